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
#include <cstdio>
#include <cstring>
#include <mutex>
#include <type_traits>

namespace qlsim {

// Runs call-control requests against the simulated switch and passes the results on to monitors.
// findCstaHandler gives out handleCstaRequest, which takes the lock of the state made here, checks
// the stream, finds the type in kOperations, decodes the PDU into a buffer in that state and runs
// the handler on it. Handlers and deliver take no lock themselves and rely on the caller holding
// it; forgetCstaStream and sendSwitchMessage take the same lock on their own. floodMonitor works
// without it, from the fields startMonitor left on the connection.
std::shared_ptr<CstaState> makeCstaState(const Config& config) {
    return std::make_shared<CstaState>(config);
}

namespace {

using ql::frame::FrameView;


// ---- Event reports to monitors ---------------------------------------------

// A set bit of a monitor's filter keeps that event away. The bits follow the
// PDU order from the first bit of each group's word: call events 54-67 in
// the 16-bit call filter, feature events 68-71, agent events 72-77 and the
// maintenance events 96-97 in their 8-bit words.
bool filteredOut(const MonitorFilter& f, uint16_t pdu) {
    // The shift counts from the group's first PDU, so CallClearedEvent (54) tests 0x8000 and
    // TransferedEvent (67) tests 0x8000 >> 13 = 0x0004.
    if (pdu >= CallClearedEvent_PDU && pdu <= TransferedEvent_PDU)
        return f.call & (0x8000u >> (pdu - CallClearedEvent_PDU));
    // The 8-bit words start at 0x80: PDU 68 tests 0x80 and PDU 71 tests 0x10.
    if (pdu >= CallInformationEvent_PDU && pdu <= MessageWaitingEvent_PDU)
        return f.feature & (0x80u >> (pdu - CallInformationEvent_PDU));
    if (pdu >= LoggedOnEvent_PDU && pdu <= WorkReadyEvent_PDU)
        return f.agent & (0x80u >> (pdu - LoggedOnEvent_PDU));
    if (pdu >= BackInServiceEvent_PDU && pdu <= OutOfServiceEvent_PDU)
        return f.maintenance & (0x80u >> (pdu - BackInServiceEvent_PDU));
    // An event outside the four groups has no filter bit, so a monitor cannot keep it away.
    return false;
}

// Whether the report concerns the monitor, and the state of the monitored
// device's connection it then carries.
bool concerns(const Monitor& m, const Report& r, int32_t& localState) {
    // A call monitor matches by call identifier alone and leaves localState as the caller set it,
    // since it watches no single device.
    if (m.kind == Monitor::Kind::call)
        return std::find(r.calls.begin(), r.calls.end(), m.callID) != r.calls.end();
    // A monitor of the calls via a device sees only call events.
    if (m.kind == Monitor::Kind::callsViaDevice && r.calls.empty()) return false;
    // The first entry for the device decides. The comma expression stores its state and then
    // returns true; without a match localState stays untouched.
    for (const Concerned& d : r.devices)
        if (d.device == m.device) return localState = d.localState, true;
    return false;
}

// The report's record for one monitor: its local state, its list in place.
EventRecord recordFor(const Report& r, int32_t localState, std::vector<::Connection>& list) {
    // Works on a copy, because the report is shared by every monitor it concerns and each may need
    // another local state. The connection list is copied into the caller's vector: the record
    // keeps only a pointer into it, so that vector must outlive the record and must not change
    // size until the record has been encoded.
    EventRecord record = r.record;
    list = r.connections;
    std::visit(
        [&](auto& e) {
            // Decided at compile time for each event type in the variant: those without a
            // localConnectionInfo member skip the assignment.
            if constexpr (requires { e.localConnectionInfo; }) e.localConnectionInfo = localState;
            if constexpr (std::is_same_v<std::decay_t<decltype(e)>, TransferedEvent>)
                e.transferredConnections = {static_cast<uint32_t>(list.size()), list.data()};
            if constexpr (std::is_same_v<std::decay_t<decltype(e)>, ConferencedEvent>)
                e.conferenceConnections = {static_cast<uint32_t>(list.size()), list.data()};
        },
        record);
    return record;
}

// Locking the weak owner keeps the connection alive until the send is done. Nothing goes out when
// the stream has gone or the value cannot be encoded. The filter is not looked at here, so a
// caller that wants it applied must call filteredOut first.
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
    // Reports form the outer loop, so each monitor gets them in the order the switch made them.
    for (const Report& r : reports)
        for (const Monitor& m : csta.monitors) {
            // This is the state a call monitor's events carry, as concerns sets it only for a
            // device match.
            int32_t localState = conn_state::null;
            if (!concerns(m, r, localState) || filteredOut(m.filter, r.pdu)) continue;
            // Declared before the record and in the same scope, so that it is still there when the
            // record's pointer into it is encoded.
            std::vector<::Connection> list;
            const EventRecord record = recordFor(r, localState, list);
            // The encoder needs the address of the event struct itself, not of the variant around
            // it; visit yields the address of the alternative held in record.
            sendToMonitor(s, m, r.pdu,
                          std::visit([](const auto& e) -> const void* { return &e; }, record));
        }
    // Runs after all reports are out, so a monitor gets the last events of its call before the
    // notice that it has ended. Monitors of a vanished stream are dropped without a message, and
    // device monitors stay as long as their stream does. The sweep also takes place when there are
    // no reports.
    auto ended = [&](const Monitor& m) {
        if (ownerGone(m.owner.lock())) return true;
        if (m.kind != Monitor::Kind::call || csta.calls.call(m.callID)) return false;
        const CSTAMonitorEndedEvent event{cause::none};
        sendToMonitor(s, m, CSTAMonitorEndedEvent_PDU, &event);
        return true;
    };
    // The predicate sends a message, which is sound because erase_if applies it exactly once to
    // each monitor.
    std::erase_if(csta.monitors, ended);
}

namespace {

// The confirmations that carry the new call, and those with its parties too.
template <class Conf>
Next settleNewCall(const Request& r, const Outcome& out) {
    Conf conf{};
    conf.newCall = out.newCall;
    return settle(r, out, &conf);
}
// The outcome is taken by value: conf.connList points into this copy's list, which lives until
// settle has returned.
template <class Conf>
Next settleMerged(const Request& r, Outcome out) {
    Conf conf{};
    conf.newCall = out.newCall;
    conf.connList = {static_cast<uint32_t>(out.connList.size()), out.connList.data()};
    return settle(r, out, &conf);
}

// ---- Call control -------------------------------------------------------------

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
// The held call goes first to the switch, then the active one, as in transferCall; alternateCall
// and reconnectCall pass the active call first. Keep the order when editing, since it tells the
// switch which call is which.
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
// The call to be picked up arrives in the member deflectCall, the same name the deflect request
// uses.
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
    // A number the switch does not know gives a null pointer here and counts as not routed;
    // makeCall then decides what becomes of it.
    const DeviceState* to = sw(r).device(called);
    const bool routed = to && to->device->kind == DeviceKind::route;
    // Checked before the call is made: refusing afterwards would leave a call waiting at the route
    // device with nobody to ask for a route.
    if (routed && !canRoute(r.csta, called)) return r.refuse(CSTAERR_INVALID_CALLED_DEVICE);
    const Outcome out = sw(r).makeCall(calling, called);
    // The new call is settled before the routing application is asked, so the caller's request is
    // dealt with before a route dialogue on that call begins.
    const Next next = settleNewCall<Conf>(r, out);
    // A failed call has no identifier to look up, so the outcome is tested before the call is
    // dereferenced.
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

// ---- Monitors -----------------------------------------------------------------

Next startMonitor(const Request& r, Monitor m, const MonitorFilter& filter) {
    // Identifiers come from one counter for all streams, which is why monitorStop can erase by the
    // number alone.
    m.crossRefID = r.csta.nextCrossRefID++;
    m.filter = filter;
    m.owner = r.self();
    r.csta.monitors.push_back(m);
    const CSTAMonitorConfEvent conf{m.crossRefID, filter};
    // Only noted here; floodMonitor sends it later. There is one set of these fields per
    // connection, so another monitor start before the flood has gone out replaces them. For a call
    // monitor floodDevice is empty, as monitorCall sets no device.
    r.c.pendingFlood = static_cast<unsigned>(r.s.config.monitorFlood);
    r.c.floodCrossRef = m.crossRefID;
    r.c.floodDevice = m.device;
    // The type is given outright because three different requests share this one confirmation, so
    // it cannot be worked out as the PDU after the request's.
    return r.confirmAs(CSTAMonitorConfEvent_PDU, &conf);
}

Next monitorDevice(const Request& r, const void* v) {
    const auto& q = as<CSTAMonitorDevice>(v);  // the same form as CSTAMonitorCallsViaDevice
    if (!sw(r).device(q.deviceID)) return r.refuse(CSTAERR_INVALID_DEVICE_IDENTIFIER);
    Monitor m;
    // Both request types reach this handler through kOperations, and only the header tells them
    // apart. The kind matters in concerns, where callsViaDevice drops reports that name no call.
    m.kind = r.header.messageType == CSTAMonitorDevice_PDU ? Monitor::Kind::device
                                                            : Monitor::Kind::callsViaDevice;
    m.device = q.deviceID;
    return startMonitor(r, m, q.monitorFilter);
}

Next monitorCall(const Request& r, const void* v) {
    const auto& q = as<CSTAMonitorCall>(v);
    // Only the call identifier is checked and kept; the device in the request's connection plays
    // no part.
    if (!sw(r).call(q.call.callID)) return r.refuse(CSTAERR_INVALID_CALL_IDENTIFIER);
    Monitor m;
    m.kind = Monitor::Kind::call;
    m.callID = q.call.callID;
    return startMonitor(r, m, q.monitorFilter);
}

// A monitor of this stream, or nullptr.
Monitor* ownMonitor(const Request& r, int32_t crossRefID) {
    // The owner is compared by address, so another stream's monitor looks the same as one that
    // does not exist. An owner that has gone locks to null and never matches. The result points
    // into csta.monitors and must not be used after that list changes.
    for (Monitor& m : r.csta.monitors)
        if (m.crossRefID == crossRefID && m.owner.lock().get() == &r.c) return &m;
    return nullptr;
}

Next changeMonitorFilter(const Request& r, const void* v) {
    const auto& q = as<CSTAChangeMonitorFilter>(v);
    Monitor* m = ownMonitor(r, q.monitorCrossRefID);
    if (!m) return r.refuse(CSTAERR_INVALID_CROSS_REF_ID);
    // Replaces the whole filter rather than merging it with the old one, and holds from the next
    // report on.
    m->filter = q.monitorFilter;
    const CSTAChangeMonitorFilterConfEvent conf{q.monitorFilter};
    return r.confirm(&conf);
}

Next monitorStop(const Request& r, const void* v) {
    const int32_t id = as<CSTAMonitorStop>(v).monitorCrossRefID;
    // Ownership has to be settled first, because the erase below looks at the number only. The
    // stream gets a confirmation and no CSTAMonitorEndedEvent.
    if (!ownMonitor(r, id)) return r.refuse(CSTAERR_INVALID_CROSS_REF_ID);
    std::erase_if(r.csta.monitors, [id](const Monitor& m) { return m.crossRefID == id; });
    return r.confirmNull();
}

// ---- Dispatch by request type ----------------------------------------------------

struct Operation {
    // The request's PDU number, which also fixes the struct that run receives.
    uint16_t type;
    // The decoded value comes as an untyped pointer, so the compiler cannot notice a handler
    // paired with the wrong request type.
    Next (*run)(const Request&, const void*);
};

// The order of entries has no meaning. A handler may stand under several types when their decoded
// forms are the same, as monitorDevice, routeSelect and routeEnd do. A type that is not listed is
// refused as unrecognized before its PDU is decoded.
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

Next handleCstaRequest(Impl& s, Connection& c, const FrameView& v) {
    CstaState& csta = *s.csta;
    // Held until the handler has returned, its sends included. Handlers must therefore not lock it
    // again, nor call forgetCstaStream or sendSwitchMessage, which do: std::mutex is not
    // recursive.
    std::lock_guard<std::mutex> l(csta.lock);
    const Request r{s, csta, c, v.header};
    // Only an open call-control stream may ask; the state is this thread's own.
    if (c.state != StreamState::open || s.config.services[c.service].streamType != cstaStream)
        return r.refuse(CSTAERR_GENERIC_STATE_INCOMPATIBILITY);
    const Operation* op = nullptr;
    for (const Operation& o : kOperations)
        if (o.type == v.header.messageType) op = &o;
    if (!op) return r.refuse(CSTAERR_UNRECOGNIZED_OPERATION_REJECTION);
    // One decode buffer serves all streams, guarded by the lock above. The next request overwrites
    // it, so a handler must copy whatever it keeps, as monitorDevice does with the device name.
    // The reference matters too: plain auto would turn the array into a pointer, and sizeof room
    // would give the pointer's size.
    auto& room = csta.requestRoom;
    size_t needed = 0;
    if (ql::asn1::decodePDU(ql::asn1::csta_asn_tbl, v.header.messageType, v.pdu,
                            v.header.pduLength, room, sizeof room,
                            &needed) != ql::asn1::CodecStatus::ok)
        return r.refuse(CSTAERR_MISTYPED_ARGUMENT_REJECTION);
    return op->run(r, room);
}

}  // namespace

// Removes what the stream owns without sending it anything. Entries are matched by locking their
// weak owner, so this has to run while a shared_ptr to the connection still exists; later the lock
// would yield null and nothing would match.
void forgetCstaStream(Impl& s, Connection& c) {
    CstaState& csta = *s.csta;
    std::lock_guard<std::mutex> l(csta.lock);
    auto own = [&c](const auto& entry) { return entry.owner.lock().get() == &c; };
    std::erase_if(csta.monitors, own);
    std::erase_if(csta.statusWatches, own);
    // Dialogues carry no owner, only the number of their registration, so they must go while the
    // registrations can still be searched. In the reverse order they would stay behind.
    for (const RouteRegistration& g : csta.registrations)
        if (own(g))
            std::erase_if(csta.dialogues,
                          [&g](const RouteDialogue& d) { return d.registration == g.id; });
    std::erase_if(csta.registrations, own);
}

// The flood a monitor start asked for: ServiceInitiatedEvents of one call
// at the monitored device, as fast as the connection takes them (the same
// encoded message each time, so it is encoded once and written in bulk).
void floodMonitor(Impl& s, Connection& c) {
    const unsigned count = c.pendingFlood;
    // Cleared before anything can fail, so one monitor start leads to one flood at most; a further
    // call finds 0, for which sendRepeated writes no packet.
    c.pendingFlood = 0;
    MessageHeader h{};
    h.messageClass = cstaMonitorEvent;
    h.messageType = ServiceInitiatedEvent_PDU;
    h.crossRefID = static_cast<uint32_t>(c.floodCrossRef);
    ServiceInitiatedEvent event{};
    // A fixed number that is not looked up in the switch, so the flood changes no call there. The
    // monitor's filter is not consulted either.
    event.initiatedConnection.callID = 1;
    std::snprintf(event.initiatedConnection.deviceID, sizeof event.initiatedConnection.deviceID, "%s",
                  c.floodDevice.c_str());
    event.localConnectionInfo = conn_state::initiate;
    event.cause = cause::newCall;
    Bytes message;
    if (!buildMessage(h, ql::asn1::csta_asn_tbl, &event, nullptr, message)) return;
    // sendRepeated waits until the connection's queue is empty, so messages already queued leave
    // ahead of the flood. The csta lock is not taken here, so a slow client holds up its own
    // connection and not the requests of other streams.
    s.sendRepeated(c, message, count);
}

// Sends one message from the switch to a connection, outside any request. Class and invokeID go
// into the header unchecked. The result is false for a type not in the list, an unknown
// connection, or a message that cannot be encoded or sent.
bool Simulator::sendSwitchMessage(uint16_t connection, uint16_t messageClass, uint16_t type,
                                  uint32_t invokeID) {
    static const uint16_t kNullOnly[] = {PrivateEvent_PDU, PrivateStatusEvent_PDU,
                                         CSTAEscapeServiceEvent_PDU, CSTASysStatReqEvent_PDU,
                                         CSTASysStatEndedEvent_PDU};
    // The method has just a single zero byte to give as the value, so it accepts only the types
    // that need no more; any other would have the encoder read fields that are not there.
    if (std::find(std::begin(kNullOnly), std::end(kNullOnly), type) == std::end(kNullOnly))
        return false;
    const auto c = impl_->find(connection);
    if (!c) return false;
    MessageHeader h{};
    h.messageClass = messageClass;
    h.messageType = type;
    h.invokeID = invokeID;
    const unsigned char null = 0;
    Bytes message;
    std::lock_guard<std::mutex> l(impl_->csta->lock);  // after any answer being sent
    // The && keeps a message that failed to encode from being sent.
    return buildMessage(h, ql::asn1::csta_asn_tbl, &null, nullptr, message) &&
           impl_->send(*c, message);
}

// A null result means that this module does not handle the combination of source and class.
Handler findCstaHandler(Source source, uint16_t messageClass) {
    return source == Source::service && messageClass == cstaRequest ? handleCstaRequest : nullptr;
}

}  // namespace qlsim
