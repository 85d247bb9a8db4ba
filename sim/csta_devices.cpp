// A device's features set and queried, snapshots, the capabilities, the
// device list, call monitoring, escape service and system status.
#include "sim/csta_service.h"

#include "client/asn1/codec.h"

#include <algorithm>
#include <cstdio>

namespace qlsim {
namespace {

constexpr size_t kDeviceListPage = 20;      // a DeviceList holds at most 20
// The deviceType numbers that queryDeviceInfo reports for the three DeviceKinds.
constexpr DeviceType kStationType = 0, kGroupType = 16, kRouteType = 3;
constexpr DeviceClass kVoiceClass = 0x80;

}  // namespace

// ---- Features: set and query ------------------------------------------------

Next setMwi(const Request& r, const void* v) {
    // Like the other set requests below, this one changes the switch and hands the outcome to
    // settle, which answers the client. The feature is stored in the DeviceState that the queries
    // read back.
    const auto& q = as<CSTASetMwi>(v);
    return settle(r, sw(r).setMessageWaiting(q.device, q.messages));
}
Next setDnd(const Request& r, const void* v) {
    const auto& q = as<CSTASetDnd>(v);
    return settle(r, sw(r).setDoNotDisturb(q.device, q.doNotDisturb));
}
Next setFwd(const Request& r, const void* v) {
    const auto& q = as<CSTASetFwd>(v);
    return settle(r, sw(r).setForwarding(q.device, q.forward));
}
Next setAgentState(const Request& r, const void* v) {
    return settle(r, sw(r).setAgentState(as<CSTASetAgentState>(v)));
}

namespace {

// Every query names a device first; an unknown one is refused.
template <class Conf, class Fill>
Next query(const Request& r, const void* v, Fill fill) {
    // Reading the value as text works only for request structs that begin with the device's
    // characters. A query with another first member cannot use this template.
    const DeviceState* d = sw(r).device(static_cast<const char*>(v));
    if (!d) return r.refuse(CSTAERR_INVALID_DEVICE_IDENTIFIER);
    // Zeroed first, so whatever fill does not set goes out as 0 or as an empty text.
    Conf conf{};
    fill(*d, conf);
    return r.confirm(&conf);
}

}  // namespace

Next queryMwi(const Request& r, const void* v) {
    return query<CSTAQueryMwiConfEvent>(
        r, v, [](const DeviceState& d, auto& c) { c.messages = d.messageWaiting; });
}
Next queryDnd(const Request& r, const void* v) {
    return query<CSTAQueryDndConfEvent>(
        r, v, [](const DeviceState& d, auto& c) { c.doNotDisturb = d.doNotDisturb; });
}
Next queryFwd(const Request& r, const void* v) {
    return query<CSTAQueryFwdConfEvent>(r, v, [](const DeviceState& d, auto& c) {
        // The count tells the reader how many entries of the list are meant; the others keep the
        // zeros query gave them.
        c.forward.count = static_cast<uint16_t>(d.forwarding.size());
        std::copy(d.forwarding.begin(), d.forwarding.end(), c.forward.list);
    });
}
Next queryAgentState(const Request& r, const void* v) {
    return query<CSTAQueryAgentStateConfEvent>(
        r, v, [](const DeviceState& d, auto& c) { c.agentState = d.agentState; });
}
Next queryLastNumber(const Request& r, const void* v) {
    return query<CSTAQueryLastNumberConfEvent>(r, v, [](const DeviceState& d, auto& c) {
        std::snprintf(c.lastNumber, sizeof c.lastNumber, "%s", d.lastNumber.c_str());
    });
}
Next queryDeviceInfo(const Request& r, const void* v) {
    return query<CSTAQueryDeviceInfoConfEvent>(r, v, [](const DeviceState& d, auto& c) {
        std::snprintf(c.device, sizeof c.device, "%s", d.device->number.c_str());
        // Anything that is neither a station nor a group is reported as a route device, so a new
        // DeviceKind needs its own branch here.
        c.deviceType = d.device->kind == DeviceKind::station ? kStationType
                       : d.device->kind == DeviceKind::group ? kGroupType
                                                             : kRouteType;
        c.deviceClass = kVoiceClass;
    });
}

// ---- Snapshots ------------------------------------------------------------------

Next snapshotCall(const Request& r, const void* v) {
    // Only the callID of the connection in the request is used; its device plays no part in the
    // lookup.
    const Call* call = sw(r).call(as<CSTASnapshotCall>(v).snapshotObject.callID);
    if (!call) return r.refuse(CSTAERR_INVALID_CALL_IDENTIFIER);
    std::vector<SnapshotCallResponseInfo> parties;
    for (const Party& p : call->parties)
        parties.push_back({deviceRecord(p.device), connectionID(call->id, p.device), p.state});
    // The confirmation points into parties instead of holding the entries, so the vector must stay
    // alive and unchanged until confirm returns.
    const CSTASnapshotCallConfEvent conf{{static_cast<uint32_t>(parties.size()), parties.data()}};
    return r.confirm(&conf);
}

// Each call at the device with the state of the device's one connection in it.
Next snapshotDevice(const Request& r, const void* v) {
    const char* device = as<CSTASnapshotDevice>(v).snapshotObject;
    if (!sw(r).device(device)) return r.refuse(CSTAERR_INVALID_DEVICE_IDENTIFIER);
    // The lists calls and states run in parallel: state i belongs to call i. This holds because a
    // device has one connection in a call, so the loops below add one state per call.
    const auto calls = sw(r).callsAt(device);
    std::vector<LocalConnectionState> states;
    for (const Call* c : calls)
        for (const Party& p : c->parties)
            if (p.device == device) states.push_back(p.state);
    // This needs a second loop. The entries hold the addresses of elements of states, and a
    // push_back there could move the elements and leave earlier addresses dangling. Both vectors
    // must outlive the confirm.
    std::vector<SnapshotDeviceResponseInfo> info;
    for (size_t i = 0; i < calls.size(); ++i)
        info.push_back({connectionID(calls[i]->id, device), {1, &states[i]}});
    const CSTASnapshotDeviceConfEvent conf{{static_cast<uint32_t>(info.size()), info.data()}};
    return r.confirm(&conf);
}

// ---- Capabilities, the device list, call monitoring ------------------------------

Next getAPICaps(const Request& r, const void*) {
    CSTAGetAPICapsConfEvent caps{};
    // Every service and event is offered but the reports this switch never
    // makes.
    auto* values = reinterpret_cast<int16_t*>(&caps);
    // The struct is filled as a plain row of 79 numbers. If a capability is added or removed, this
    // stops the build until the count here and in the fill is adapted.
    static_assert(sizeof caps == 79 * sizeof(int16_t));
    std::fill(values, values + 79, int16_t{1});
    // Has to come after the fill, which would otherwise set these six back to 1.
    for (int16_t* none :
         {&caps.failedEvent, &caps.networkReachedEvent, &caps.queuedEvent,
          &caps.callInformationEvent, &caps.backInServiceEvent, &caps.outOfServiceEvent})
        *none = 0;
    return r.confirm(&caps);
}

// Up to 20 devices from `index` on; the answer's index is where the next
// answer starts, -1 when none is left.
Next getDeviceList(const Request& r, const void* v) {
    const auto& q = as<CSTAGetDeviceList>(v);
    const auto& all = sw(r).devices();
    // Must come before the cast to size_t: -1 would become a huge index, be clamped to the end and
    // yield an empty list instead of a refusal.
    if (q.index < 0) return r.refuse(CSTAERR_VALUE_OUT_OF_RANGE);
    CSTAGetDeviceListConfEvent conf{};
    conf.level = q.level;
    // Clamping the start keeps the subtraction on the next line from wrapping below zero. With 45
    // devices, index 40 gives first 40, n 5 and a next index of -1; index 20 gives n 20 and a next
    // index of 40; index 99 gives first 45, n 0 and -1.
    const size_t first = std::min(static_cast<size_t>(q.index), all.size());
    const size_t n = std::min(kDeviceListPage, all.size() - first);
    for (size_t i = 0; i < n; ++i)
        std::snprintf(conf.devList.list[i], sizeof conf.devList.list[i], "%s",
                      all[first + i].device->number.c_str());
    conf.devList.count = static_cast<uint16_t>(n);
    conf.index = first + n < all.size() ? static_cast<int32_t>(first + n) : -1;
    return r.confirm(&conf);
}

Next queryCallMonitor(const Request& r, const void*) {
    const CSTAQueryCallMonitorConfEvent conf{1};  // calls may be monitored
    return r.confirm(&conf);
}

// Confirms without looking at the request's content.
Next escapeService(const Request& r, const void*) { return r.confirmNull(); }

// ---- System status ----------------------------------------------------------------

namespace {

// A watch belongs to the stream whose Connection it locks to; the owner of a stream that has gone
// locks to null and matches nobody. The pointer returned goes into the vector, so it is valid only
// until statusWatches grows or shrinks.
SystemStatusWatch* ownWatch(const Request& r) {
    for (SystemStatusWatch& w : r.csta.statusWatches)
        if (w.owner.lock().get() == &r.c) return &w;
    return nullptr;
}

}  // namespace

Next reqSysStat(const Request& r, const void*) {
    const CSTASysStatReqConfEvent conf{r.csta.systemStatus};
    return r.confirm(&conf);
}
Next sysStatStart(const Request& r, const void* v) {
    const SystemStatusFilter filter = as<CSTASysStatStart>(v).statusFilter;
    // A stream has at most one watch. A second start replaces the filter instead of adding an
    // entry, which would make setSystemStatus report each change twice to the same client.
    if (SystemStatusWatch* w = ownWatch(r))
        w->filter = filter;
    else
        r.csta.statusWatches.push_back({r.self(), filter});
    const CSTASysStatStartConfEvent conf{filter};
    return r.confirm(&conf);
}
Next sysStatStop(const Request& r, const void*) {
    // Stopping without a watch erases nothing and is confirmed as well.
    std::erase_if(r.csta.statusWatches,
                  [&](const SystemStatusWatch& w) { return w.owner.lock().get() == &r.c; });
    return r.confirmNull();
}
Next changeSysStatFilter(const Request& r, const void* v) {
    SystemStatusWatch* w = ownWatch(r);
    // Unlike a start, a change does not create the watch.
    if (!w) return r.refuse(CSTAERR_GENERIC_STATE_INCOMPATIBILITY);
    w->filter = as<CSTAChangeSysStatFilter>(v).statusFilter;
    const CSTAChangeSysStatFilterConfEvent conf{w->filter, w->filter};
    return r.confirm(&conf);
}

// Answers and reports of the application that need nothing back.
Next noAnswer(const Request&, const void*) { return Next::read; }

// A set bit of a watch's filter keeps its status away: 0x80 for status 0,
// down to 0x01 for status 7.
size_t Simulator::setSystemStatus(int32_t status) {
    CstaState& csta = *impl_->csta;
    // This is the lock handleCstaRequest holds while it works, so a status change falls between
    // two requests and the watch list cannot change during the loop. Calling this from a request's
    // operation would lock the same mutex twice.
    std::lock_guard<std::mutex> l(csta.lock);
    csta.systemStatus = status;
    const CSTASysStatEvent event{status};
    MessageHeader h{};
    h.messageClass = cstaEvent;
    h.messageType = CSTASysStatEvent_PDU;
    Bytes message;
    // One encoded message serves all watches, as nothing in it depends on the receiver. If
    // encoding fails the result is 0, yet the new status is already stored and reqSysStat reports
    // it.
    if (!buildMessage(h, ql::asn1::csta_asn_tbl, &event, nullptr, message)) return 0;
    size_t sent = 0;
    for (const SystemStatusWatch& w : csta.statusWatches) {
        const auto owner = w.owner.lock();
        // The range test comes first because shifting by a negative or too large count is
        // undefined; a status outside 0 to 7 has no bit and cannot be blocked. Status 2 gives 0x80
        // >> 2 = 0x20, so a filter of 0x20 blocks it and one of 0x40 blocks status 1 instead.
        const bool blocked = status >= 0 && status <= 7 && (w.filter & (0x80u >> status));
        // ownerGone must be asked before owner is dereferenced. The count returned takes in only
        // the streams whose send succeeded.
        if (!ownerGone(owner) && !blocked && impl_->send(*owner, message)) ++sent;
    }
    return sent;
}

}  // namespace qlsim
