// The csta requests of an open call-control stream: each is answered with
// its confirmation (class 5, the PDU after the request's, its invokeID) or a
// UniversalFailureConfEvent, and the event reports the switch made go to
// the monitors they concern (class 4, the header's crossRefID naming the
// monitor). One request is handled at a time across all streams, answer and
// reports included, so every monitor sees the events in the switch's order.
#include "sim/csta_service.h"

#include "client/asn1/codec.h"

#include <quillon/acs.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <type_traits>

namespace qlsim {

std::shared_ptr<CstaState> makeCstaState(const Config& config) {
    return std::make_shared<CstaState>(config);
}

namespace {

using ql::frame::FrameView;

constexpr int32_t kSystemNormal = 2;        // SystemStatus: the switch works normally
constexpr size_t kDeviceListPage = 20;      // a DeviceList holds at most 20
constexpr DeviceType kStationType = 0, kGroupType = 16, kRouteType = 3;
constexpr DeviceClass kVoiceClass = 0x80;

// ---- Event reports to monitors ---------------------------------------------

// A set bit of a monitor's filter keeps that event away. The bits follow the
// PDU order from the first bit of each group's word: call events 54-67 in
// the 16-bit call filter, feature events 68-71, agent events 72-77 and the
// maintenance events 96-97 in their 8-bit words.
bool filteredOut(const MonitorFilter& f, uint16_t pdu) {
    if (pdu >= CallClearedEvent_PDU && pdu <= TransferedEvent_PDU)
        return f.call & (0x8000u >> (pdu - CallClearedEvent_PDU));
    if (pdu >= CallInformationEvent_PDU && pdu <= MessageWaitingEvent_PDU)
        return f.feature & (0x80u >> (pdu - CallInformationEvent_PDU));
    if (pdu >= LoggedOnEvent_PDU && pdu <= WorkReadyEvent_PDU)
        return f.agent & (0x80u >> (pdu - LoggedOnEvent_PDU));
    if (pdu >= BackInServiceEvent_PDU && pdu <= OutOfServiceEvent_PDU)
        return f.maintenance & (0x80u >> (pdu - BackInServiceEvent_PDU));
    return false;
}

// Whether the report concerns the monitor, and the state of the monitored
// device's connection it then carries.
bool concerns(const Monitor& m, const Report& r, int32_t& localState) {
    if (m.kind == Monitor::Kind::call)
        return std::find(r.calls.begin(), r.calls.end(), m.callID) != r.calls.end();
    // A monitor of the calls via a device sees only call events.
    if (m.kind == Monitor::Kind::callsViaDevice && r.calls.empty()) return false;
    for (const Concerned& d : r.devices)
        if (d.device == m.device) return localState = d.localState, true;
    return false;
}

// The report's record for one monitor: its local state, its list in place.
EventRecord recordFor(const Report& r, int32_t localState, std::vector<::Connection>& list) {
    EventRecord record = r.record;
    list = r.connections;
    std::visit(
        [&](auto& e) {
            if constexpr (requires { e.localConnectionInfo; }) e.localConnectionInfo = localState;
            if constexpr (std::is_same_v<std::decay_t<decltype(e)>, TransferedEvent>)
                e.transferredConnections = {static_cast<uint32_t>(list.size()), list.data()};
            if constexpr (std::is_same_v<std::decay_t<decltype(e)>, ConferencedEvent>)
                e.conferenceConnections = {static_cast<uint32_t>(list.size()), list.data()};
        },
        record);
    return record;
}

bool ownerGone(const std::shared_ptr<Connection>& owner) { return !owner || owner->finished; }

void sendToMonitor(Impl& s, const Monitor& m, uint16_t pdu, const void* value) {
    const auto owner = m.owner.lock();
    if (ownerGone(owner)) return;
    MessageHeader h{};
    h.messageClass = cstaMonitorEvent;
    h.messageType = pdu;
    h.crossRefID = static_cast<uint32_t>(m.crossRefID);
    Bytes message;
    if (buildMessage(h, ql::asn1::csta_asn_tbl, value, nullptr, message)) s.send(*owner, message);
}

}  // namespace

// A monitor of a call that has ended (cleared, or joined to another by a
// transfer or conference) ends with CSTAMonitorEndedEvent.
void deliver(Impl& s, CstaState& csta, const std::vector<Report>& reports) {
    for (const Report& r : reports)
        for (const Monitor& m : csta.monitors) {
            int32_t localState = conn_state::null;
            if (!concerns(m, r, localState) || filteredOut(m.filter, r.pdu)) continue;
            std::vector<::Connection> list;
            const EventRecord record = recordFor(r, localState, list);
            sendToMonitor(s, m, r.pdu,
                          std::visit([](const auto& e) -> const void* { return &e; }, record));
        }
    auto ended = [&](const Monitor& m) {
        if (ownerGone(m.owner.lock())) return true;
        if (m.kind != Monitor::Kind::call || csta.calls.call(m.callID)) return false;
        const CSTAMonitorEndedEvent event{cause::none};
        sendToMonitor(s, m, CSTAMonitorEndedEvent_PDU, &event);
        return true;
    };
    std::erase_if(csta.monitors, ended);
}

namespace {

// Confirms a call-control request with `conf` or refuses it, then reports.
template <class Conf>
Next settle(const Request& r, const Outcome& out, const Conf* conf) {
    if (!out) return r.refuse(out.failure);
    const Next next = conf ? r.confirm(conf) : r.confirmNull();
    deliver(r.s, r.csta, out.reports);
    return next;
}
Next settle(const Request& r, const Outcome& out) { return settle<char>(r, out, nullptr); }

// The confirmations that carry the new call, and those with its parties too.
template <class Conf>
Next settleNewCall(const Request& r, const Outcome& out) {
    Conf conf{};
    conf.newCall = out.newCall;
    return settle(r, out, &conf);
}
template <class Conf>
Next settleMerged(const Request& r, Outcome out) {
    Conf conf{};
    conf.newCall = out.newCall;
    conf.connList = {static_cast<uint32_t>(out.connList.size()), out.connList.data()};
    return settle(r, out, &conf);
}

template <class T>
const T& as(const void* value) { return *static_cast<const T*>(value); }

// ---- Call control -------------------------------------------------------------

Switch& sw(const Request& r) { return r.csta.calls; }

Next alternateCall(const Request& r, const void* v) {
    const auto& q = as<CSTAAlternateCall>(v);
    return settle(r, sw(r).alternate(q.activeCall, q.otherCall));
}
Next answerCall(const Request& r, const void* v) {
    return settle(r, sw(r).answer(as<CSTAAnswerCall>(v).alertingCall));
}
Next callCompletion(const Request& r, const void* v) {
    return settle(r, sw(r).callCompletion(as<CSTACallCompletion>(v).call));
}
Next clearCall(const Request& r, const void* v) {
    return settle(r, sw(r).clearCall(as<CSTAClearCall>(v).call));
}
Next clearConnection(const Request& r, const void* v) {
    return settle(r, sw(r).clearConnection(as<CSTAClearConnection>(v).call));
}
Next conferenceCall(const Request& r, const void* v) {
    const auto& q = as<CSTAConferenceCall>(v);
    return settleMerged<CSTAConferenceCallConfEvent>(r, sw(r).conference(q.heldCall, q.activeCall));
}
Next consultationCall(const Request& r, const void* v) {
    const auto& q = as<CSTAConsultationCall>(v);
    return settleNewCall<CSTAConsultationCallConfEvent>(r, sw(r).consult(q.activeCall, q.calledDevice));
}
Next deflectCall(const Request& r, const void* v) {
    const auto& q = as<CSTADeflectCall>(v);
    return settle(r, sw(r).deflect(q.deflectCall, q.calledDevice));
}
Next pickupCall(const Request& r, const void* v) {
    const auto& q = as<CSTAPickupCall>(v);
    return settle(r, sw(r).pickup(q.deflectCall, q.calledDevice));
}
Next groupPickupCall(const Request& r, const void* v) {
    return settle(r, sw(r).groupPickup(as<CSTAGroupPickupCall>(v).pickupDevice));
}
Next holdCall(const Request& r, const void* v) {
    return settle(r, sw(r).hold(as<CSTAHoldCall>(v).activeCall));
}
// A call to a route device needs a routing application to ask.
template <class Conf>
Next placeCall(const Request& r, const char* calling, const char* called) {
    const DeviceState* to = sw(r).device(called);
    const bool routed = to && to->device->kind == DeviceKind::route;
    if (routed && !canRoute(r.csta, called)) return r.refuse(CSTAERR_INVALID_CALLED_DEVICE);
    const Outcome out = sw(r).makeCall(calling, called);
    const Next next = settleNewCall<Conf>(r, out);
    if (out && routed) askForRoute(r, *sw(r).call(out.newCall.callID), called);
    return next;
}
Next makeCall(const Request& r, const void* v) {
    const auto& q = as<CSTAMakeCall>(v);
    return placeCall<CSTAMakeCallConfEvent>(r, q.callingDevice, q.calledDevice);
}
// The switch places a predictive call as it places any other.
Next makePredictiveCall(const Request& r, const void* v) {
    const auto& q = as<CSTAMakePredictiveCall>(v);
    return placeCall<CSTAMakePredictiveCallConfEvent>(r, q.callingDevice, q.calledDevice);
}
Next reconnectCall(const Request& r, const void* v) {
    const auto& q = as<CSTAReconnectCall>(v);
    return settle(r, sw(r).reconnect(q.activeCall, q.heldCall));
}
Next retrieveCall(const Request& r, const void* v) {
    return settle(r, sw(r).retrieve(as<CSTARetrieveCall>(v).heldCall));
}
Next transferCall(const Request& r, const void* v) {
    const auto& q = as<CSTATransferCall>(v);
    return settleMerged<CSTATransferCallConfEvent>(r, sw(r).transfer(q.heldCall, q.activeCall));
}

// ---- Features: set and query ------------------------------------------------

Next setMwi(const Request& r, const void* v) {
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

// Every query names a device first; an unknown one is refused.
template <class Conf, class Fill>
Next query(const Request& r, const void* v, Fill fill) {
    const DeviceState* d = sw(r).device(static_cast<const char*>(v));
    if (!d) return r.refuse(CSTAERR_INVALID_DEVICE_IDENTIFIER);
    Conf conf{};
    fill(*d, conf);
    return r.confirm(&conf);
}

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
        c.deviceType = d.device->kind == DeviceKind::station ? kStationType
                       : d.device->kind == DeviceKind::group ? kGroupType
                                                             : kRouteType;
        c.deviceClass = kVoiceClass;
    });
}

// ---- Monitors -----------------------------------------------------------------

Next startMonitor(const Request& r, Monitor m, const MonitorFilter& filter) {
    m.crossRefID = r.csta.nextCrossRefID++;
    m.filter = filter;
    m.owner = r.self();
    r.csta.monitors.push_back(m);
    const CSTAMonitorConfEvent conf{m.crossRefID, filter};
    return r.confirm(&conf);
}

Next monitorDevice(const Request& r, const void* v) {
    const auto& q = as<CSTAMonitorDevice>(v);  // the same form as CSTAMonitorCallsViaDevice
    if (!sw(r).device(q.deviceID)) return r.refuse(CSTAERR_INVALID_DEVICE_IDENTIFIER);
    Monitor m;
    m.kind = r.header.messageType == CSTAMonitorDevice_PDU ? Monitor::Kind::device
                                                            : Monitor::Kind::callsViaDevice;
    m.device = q.deviceID;
    return startMonitor(r, m, q.monitorFilter);
}

Next monitorCall(const Request& r, const void* v) {
    const auto& q = as<CSTAMonitorCall>(v);
    if (!sw(r).call(q.call.callID)) return r.refuse(CSTAERR_INVALID_CALL_IDENTIFIER);
    Monitor m;
    m.kind = Monitor::Kind::call;
    m.callID = q.call.callID;
    return startMonitor(r, m, q.monitorFilter);
}

// A monitor of this stream, or nullptr.
Monitor* ownMonitor(const Request& r, int32_t crossRefID) {
    for (Monitor& m : r.csta.monitors)
        if (m.crossRefID == crossRefID && m.owner.lock().get() == &r.c) return &m;
    return nullptr;
}

Next changeMonitorFilter(const Request& r, const void* v) {
    const auto& q = as<CSTAChangeMonitorFilter>(v);
    Monitor* m = ownMonitor(r, q.monitorCrossRefID);
    if (!m) return r.refuse(CSTAERR_INVALID_CROSS_REF_ID);
    m->filter = q.monitorFilter;
    const CSTAChangeMonitorFilterConfEvent conf{q.monitorFilter};
    return r.confirm(&conf);
}

Next monitorStop(const Request& r, const void* v) {
    const int32_t id = as<CSTAMonitorStop>(v).monitorCrossRefID;
    if (!ownMonitor(r, id)) return r.refuse(CSTAERR_INVALID_CROSS_REF_ID);
    std::erase_if(r.csta.monitors, [id](const Monitor& m) { return m.crossRefID == id; });
    return r.confirmNull();
}

// ---- Snapshots ------------------------------------------------------------------

Next snapshotCall(const Request& r, const void* v) {
    const Call* call = sw(r).call(as<CSTASnapshotCall>(v).snapshotObject.callID);
    if (!call) return r.refuse(CSTAERR_INVALID_CALL_IDENTIFIER);
    std::vector<SnapshotCallResponseInfo> parties;
    for (const Party& p : call->parties)
        parties.push_back({deviceRecord(p.device), connectionID(call->id, p.device), p.state});
    const CSTASnapshotCallConfEvent conf{{static_cast<uint32_t>(parties.size()), parties.data()}};
    return r.confirm(&conf);
}

// Each call at the device with the state of the device's one connection in it.
Next snapshotDevice(const Request& r, const void* v) {
    const char* device = as<CSTASnapshotDevice>(v).snapshotObject;
    if (!sw(r).device(device)) return r.refuse(CSTAERR_INVALID_DEVICE_IDENTIFIER);
    const auto calls = sw(r).callsAt(device);
    std::vector<LocalConnectionState> states;
    for (const Call* c : calls)
        for (const Party& p : c->parties)
            if (p.device == device) states.push_back(p.state);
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
    static_assert(sizeof caps == 79 * sizeof(int16_t));
    std::fill(values, values + 79, int16_t{1});
    for (int16_t* none :
         {&caps.failedEvent, &caps.networkReachedEvent, &caps.queuedEvent,
          &caps.callInformationEvent, &caps.backInServiceEvent, &caps.outOfServiceEvent,
          &caps.privateEvent,
          &caps.privateStatusEvent, &caps.escapeServiceEvent, &caps.sysStatReqEvent,
          &caps.sysStatEvent})
        *none = 0;
    return r.confirm(&caps);
}

// Up to 20 devices from `index` on; the answer's index is where the next
// answer starts, -1 when none is left.
Next getDeviceList(const Request& r, const void* v) {
    const auto& q = as<CSTAGetDeviceList>(v);
    const auto& all = sw(r).devices();
    if (q.index < 0) return r.refuse(CSTAERR_VALUE_OUT_OF_RANGE);
    CSTAGetDeviceListConfEvent conf{};
    conf.level = q.level;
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

Next escapeService(const Request& r, const void*) { return r.confirmNull(); }

// ---- System status ----------------------------------------------------------------

SystemStatusWatch* ownWatch(const Request& r) {
    for (SystemStatusWatch& w : r.csta.statusWatches)
        if (w.owner.lock().get() == &r.c) return &w;
    return nullptr;
}

Next reqSysStat(const Request& r, const void*) {
    const CSTASysStatReqConfEvent conf{kSystemNormal};
    return r.confirm(&conf);
}
Next sysStatStart(const Request& r, const void* v) {
    const SystemStatusFilter filter = as<CSTASysStatStart>(v).statusFilter;
    if (SystemStatusWatch* w = ownWatch(r))
        w->filter = filter;
    else
        r.csta.statusWatches.push_back({r.self(), filter});
    const CSTASysStatStartConfEvent conf{filter};
    return r.confirm(&conf);
}
Next sysStatStop(const Request& r, const void*) {
    std::erase_if(r.csta.statusWatches,
                  [&](const SystemStatusWatch& w) { return w.owner.lock().get() == &r.c; });
    return r.confirmNull();
}
Next changeSysStatFilter(const Request& r, const void* v) {
    SystemStatusWatch* w = ownWatch(r);
    if (!w) return r.refuse(CSTAERR_GENERIC_STATE_INCOMPATIBILITY);
    w->filter = as<CSTAChangeSysStatFilter>(v).statusFilter;
    const CSTAChangeSysStatFilterConfEvent conf{w->filter, w->filter};
    return r.confirm(&conf);
}

// Answers and reports of the application that need nothing back.
Next noAnswer(const Request&, const void*) { return Next::read; }

// ---- Dispatch by request type ----------------------------------------------------

struct Operation {
    uint16_t type;
    Next (*run)(const Request&, const void*);
};

const Operation kOperations[] = {
    {CSTAAlternateCall_PDU, alternateCall},
    {CSTAAnswerCall_PDU, answerCall},
    {CSTACallCompletion_PDU, callCompletion},
    {CSTAClearCall_PDU, clearCall},
    {CSTAClearConnection_PDU, clearConnection},
    {CSTAConferenceCall_PDU, conferenceCall},
    {CSTAConsultationCall_PDU, consultationCall},
    {CSTADeflectCall_PDU, deflectCall},
    {CSTAPickupCall_PDU, pickupCall},
    {CSTAGroupPickupCall_PDU, groupPickupCall},
    {CSTAHoldCall_PDU, holdCall},
    {CSTAMakeCall_PDU, makeCall},
    {CSTAMakePredictiveCall_PDU, makePredictiveCall},
    {CSTAQueryMwi_PDU, queryMwi},
    {CSTAQueryDnd_PDU, queryDnd},
    {CSTAQueryFwd_PDU, queryFwd},
    {CSTAQueryAgentState_PDU, queryAgentState},
    {CSTAQueryLastNumber_PDU, queryLastNumber},
    {CSTAQueryDeviceInfo_PDU, queryDeviceInfo},
    {CSTAReconnectCall_PDU, reconnectCall},
    {CSTARetrieveCall_PDU, retrieveCall},
    {CSTASetMwi_PDU, setMwi},
    {CSTASetDnd_PDU, setDnd},
    {CSTASetFwd_PDU, setFwd},
    {CSTASetAgentState_PDU, setAgentState},
    {CSTATransferCall_PDU, transferCall},
    {CSTAEscapeService_PDU, escapeService},
    {CSTAEscapeServiceConf_PDU, noAnswer},
    {SendPrivateEvent_PDU, noAnswer},
    {CSTAReqSysStat_PDU, reqSysStat},
    {CSTASysStatStart_PDU, sysStatStart},
    {CSTASysStatStop_PDU, sysStatStop},
    {CSTAChangeSysStatFilter_PDU, changeSysStatFilter},
    {CSTAReqSysStatConf_PDU, noAnswer},
    {CSTASysStatEventSend_PDU, noAnswer},
    {CSTAMonitorDevice_PDU, monitorDevice},
    {CSTAMonitorCall_PDU, monitorCall},
    {CSTAMonitorCallsViaDevice_PDU, monitorDevice},
    {CSTAChangeMonitorFilter_PDU, changeMonitorFilter},
    {CSTAMonitorStop_PDU, monitorStop},
    {CSTASnapshotCall_PDU, snapshotCall},
    {CSTASnapshotDevice_PDU, snapshotDevice},
    {CSTAGetAPICaps_PDU, getAPICaps},
    {CSTAGetDeviceList_PDU, getDeviceList},
    {CSTAQueryCallMonitor_PDU, queryCallMonitor},
    {CSTARouteRegister_PDU, routeRegister},
    {RouteRegisterCancel_PDU, routeRegisterCancel},
    {CSTARouteSelectRequest_PDU, routeSelect},
    {CSTARouteEndRequest_PDU, routeEnd},
    {CSTARouteSelectInvRequest_PDU, routeSelect},
    {CSTARouteEndInvRequest_PDU, routeEnd},
};

// Requests are decoded into this much room; the largest holds a few
// thousand octets of set-up information.
constexpr size_t kRequestRoom = 2 * QL_MAX_ENCODED_PDU;

Next handleCstaRequest(Impl& s, Connection& c, const FrameView& v) {
    CstaState& csta = *s.csta;
    std::lock_guard<std::mutex> l(csta.lock);
    const Request r{s, csta, c, v.header};
    // Only an open call-control stream may ask; the state is this thread's own.
    if (c.state != StreamState::open || s.config.services[c.service].streamType != cstaStream)
        return r.refuse(CSTAERR_GENERIC_STATE_INCOMPATIBILITY);
    const Operation* op = nullptr;
    for (const Operation& o : kOperations)
        if (o.type == v.header.messageType) op = &o;
    if (!op) return r.refuse(CSTAERR_UNRECOGNIZED_OPERATION_REJECTION);
    alignas(8) static uint8_t room[kRequestRoom];  // guarded by csta.lock
    size_t needed = 0;
    if (ql::asn1::decodePDU(ql::asn1::csta_asn_tbl, v.header.messageType, v.pdu,
                            v.header.pduLength, room, sizeof room,
                            &needed) != ql::asn1::CodecStatus::ok)
        return r.refuse(CSTAERR_MISTYPED_ARGUMENT_REJECTION);
    return op->run(r, room);
}

}  // namespace

void forgetCstaStream(Impl& s, Connection& c) {
    CstaState& csta = *s.csta;
    std::lock_guard<std::mutex> l(csta.lock);
    auto own = [&c](const auto& entry) { return entry.owner.lock().get() == &c; };
    std::erase_if(csta.monitors, own);
    std::erase_if(csta.statusWatches, own);
    for (const RouteRegistration& g : csta.registrations)
        if (own(g))
            std::erase_if(csta.dialogues,
                          [&g](const RouteDialogue& d) { return d.registration == g.id; });
    std::erase_if(csta.registrations, own);
}

Handler findCstaHandler(Source source, uint16_t messageClass) {
    return source == Source::service && messageClass == cstaRequest ? handleCstaRequest : nullptr;
}

}  // namespace qlsim
