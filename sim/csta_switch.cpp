/*
 * Keeps calls as lists of parties, each party a device with a connection state, and carries out
 * requests that change them. A request looks up its devices or connections, checks them, changes
 * the party lists, and records in an Outcome either a failure code or the reports to send. Each
 * report copies the party states at the moment it is built, so a state change has to come before
 * the report that shows it. Consultation, alternation and reconnection are built from the
 * single-call operations and join their reports in order. Nothing here takes a lock, so callers
 * must serialise access.
 */
#include "sim/csta_switch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qlsim {

::ConnectionID connectionID(int32_t callID, const std::string& device) {
    ::ConnectionID c{};
    c.callID = callID;
    // An over-long number is cut to fit the field, and the result is terminated either way.
    std::snprintf(c.deviceID, sizeof c.deviceID, "%s", device.c_str());
    return c;
}

ExtendedDeviceID deviceRecord(const std::string& device) {
    ExtendedDeviceID d{};
    std::snprintf(d.deviceID, sizeof d.deviceID, "%s", device.c_str());
    return d;
}

// The pointer leads into `parties`, so adding or removing a party can leave it dangling. Callers
// copy the device name before they change the list.
Party* Call::find(const std::string& device) {
    for (Party& p : parties)
        if (p.device == device) return &p;
    return nullptr;
}

namespace {

// Lists the parties in the order they hold in the call. It is a copy, so it stays valid after the
// call changes or ends.
std::vector<::Connection> connectionsOf(const Call& call) {
    std::vector<::Connection> list;
    for (const Party& p : call.parties)
        list.push_back({connectionID(call.id, p.device), deviceRecord(p.device)});
    return list;
}

}  // namespace

Switch::Switch(const std::vector<Device>& devices) {
    for (const Device& d : devices) {
        DeviceState state;
        // Keeps the address of the configured device, not a copy, so the vector passed in must
        // outlive the switch and must not be resized.
        state.device = &d;
        devices_.push_back(state);
    }
}

// Gives null for an unknown number. isStation accepts that null, so callers can test the result of
// both in one step.
DeviceState* Switch::device(const char* number) {
    for (DeviceState& d : devices_)
        if (d.device->number == number) return &d;
    return nullptr;
}

const Call* Switch::call(int32_t id) const {
    for (const Call& c : calls_)
        if (c.id == id) return &c;
    return nullptr;
}

// The pointers refer to the stored calls and hold only until one of those calls ends.
std::vector<const Call*> Switch::callsAt(const std::string& device) const {
    std::vector<const Call*> found;
    for (const Call& c : calls_)
        if (std::any_of(c.parties.begin(), c.parties.end(),
                        [&](const Party& p) { return p.device == device; }))
            found.push_back(&c);
    return found;
}

// Looks for the call first, then the party, then compares the state, so the failure names the
// first thing that did not match. A negative `state` accepts any state, which is why some callers
// pass -1 with a meaningless `wrongState`. `failure` counts as an error when it is zero or above.
Switch::Found Switch::find(const ::ConnectionID& id, int32_t state, int32_t wrongState) {
    Found f;
    for (Call& c : calls_)
        if (c.id == id.callID) f.call = &c;
    if (!f.call) return f.failure = CSTAERR_INVALID_CALL_IDENTIFIER, f;
    f.party = f.call->find(id.deviceID);
    if (!f.party) return f.failure = CSTAERR_INVALID_CONNECTION_IDENTIFIER, f;
    // A wrong state still leaves `call` and `party` filled in. Only `failure` tells the caller
    // that the request must not go on.
    if (state >= 0 && f.party->state != state) f.failure = wrongState;
    return f;
}

Call& Switch::newCall() {
    // The call starts with no parties; the caller has to add the first one. Numbers are handed out
    // in rising order and not reused when a call ends.
    calls_.push_back({nextCallID_++, {}});
    return calls_.back();
}

// Destroys the call, so references and party pointers into it are dead afterwards. Callers read
// what they need for the reports first and make this their last step.
void Switch::endCall(int32_t id) {
    calls_.remove_if([id](const Call& c) { return c.id == id; });
}

// Parties still in the call are listed with their present state, and the devices in `gone` follow
// with the null state. A device that left must therefore be out of `parties` already, or it would
// appear twice.
Report Switch::report(const Call& call, uint16_t pdu, EventRecord record,
                      const std::vector<std::string>& gone) const {
    Report r{pdu, std::move(record), {}, {}, {call.id}};
    for (const Party& p : call.parties) r.devices.push_back({p.device, p.state});
    for (const std::string& d : gone) r.devices.push_back({d, conn_state::null});
    return r;
}

namespace {

// A station that can take part in a call.
bool isStation(DeviceState* d) { return d && d->device->kind == DeviceKind::station; }

}  // namespace

// ---- Parties arriving and leaving --------------------------------------

void Switch::delivered(Outcome& out, Call& call, std::string calling,
                       const std::string& to, const std::string& redirectedFrom) {
    // The new party joins before the report is built, so the report lists it as alerting.
    // `calling` is taken by value because callers pass a name stored in this same vector, which
    // may move its elements as it grows.
    call.parties.push_back({to, conn_state::alerting});
    DeliveredEvent e{};
    e.connection = connectionID(call.id, to);
    e.alertingDevice = deviceRecord(to);
    e.callingDevice = deviceRecord(calling);
    // After a redirection the called device remains the one first dialled. If B sends a call on to
    // C, C is alerting, B is both the called and the last redirection device, and the cause is
    // redirected. Without one, the called device is `to` and the cause is a new call.
    e.calledDevice = deviceRecord(redirectedFrom.empty() ? to : redirectedFrom);
    e.lastRedirectionDevice = deviceRecord(redirectedFrom);
    e.cause = redirectedFrom.empty() ? cause::newCall : cause::redirected;
    out.reports.push_back(report(call, DeliveredEvent_PDU, e));
}

// Expects the party to be removed already; the device is added back to the report as gone.
void Switch::connectionCleared(Outcome& out, Call& call, const std::string& device) {
    ConnectionClearedEvent e{};
    e.droppedConnection = connectionID(call.id, device);
    e.releasingDevice = deviceRecord(device);
    out.reports.push_back(report(call, ConnectionClearedEvent_PDU, e, {device}));
}

// The party leaves; a call left with one party ends with it.
void Switch::clearParty(Outcome& out, Call& call, std::string device) {
    // `device` is a copy because callers pass the name held in the very party erased here.
    std::erase_if(call.parties, [&](const Party& p) { return p.device == device; });
    connectionCleared(out, call, device);
    // With A, B and C in a call, A leaving gives one report and the call goes on. With A and B
    // alone, B cannot stay by itself: a second report clears the call with both devices in the
    // null state. B gets no connection-cleared report of its own.
    if (call.parties.size() > 1) return;
    std::vector<std::string> gone{device};
    for (const Party& p : call.parties) gone.push_back(p.device);
    call.parties.clear();
    CallClearedEvent e{};
    e.clearedCall = connectionID(call.id, device);
    out.reports.push_back(report(call, CallClearedEvent_PDU, e, gone));
    endCall(call.id);
}

// ---- Making calls ----------------------------------------------------------

Outcome Switch::makeCall(const char* calling, const char* called) {
    Outcome out;
    DeviceState* from = device(calling);
    DeviceState* to = device(called);
    if (!isStation(from)) return out.failure = CSTAERR_INVALID_CALLING_DEVICE, out;
    const bool routed = to && to->device->kind == DeviceKind::route;
    // The called device must be a station or a routing device and not the caller itself. All
    // checks come before newCall, so a refused request uses up no call number.
    if (!(isStation(to) || routed) || to == from)
        return out.failure = CSTAERR_INVALID_CALLED_DEVICE, out;
    Call& call = newCall();
    call.parties.push_back({calling, conn_state::initiate});
    ServiceInitiatedEvent initiated{};
    initiated.initiatedConnection = connectionID(call.id, calling);
    initiated.cause = cause::newCall;
    out.reports.push_back(report(call, ServiceInitiatedEvent_PDU, initiated));
    // The caller passes through two states within one request. The first report shows it as
    // initiating, and the state changes here so that the next shows it as connected.
    call.parties[0].state = conn_state::connect;
    OriginatedEvent originated{};
    originated.originatedConnection = connectionID(call.id, calling);
    originated.callingDevice = deviceRecord(calling);
    originated.calledDevice = deviceRecord(called);
    originated.cause = cause::newCall;
    out.reports.push_back(report(call, OriginatedEvent_PDU, originated));
    // A call to a routing device stops here with the caller as its one party. routeCall adds the
    // destination later.
    if (!routed) {
        const std::string to = destinationOf(called, calling);
        // An empty last argument tells delivered that no forwarding took place. If B forwards to
        // C, C alerts and B is passed as the device the call was redirected from.
        delivered(out, call, calling, to, to == called ? "" : called);
    }
    // The number as dialled is remembered, not the station that forwarding led to.
    from->lastNumber = called;
    out.newCall = connectionID(call.id, calling);
    return out;
}

// Where a call to `called` alerts: immediate forwarding that is on is
// followed from station to station, stopping before the caller and before
// a device already passed.
std::string Switch::destinationOf(const std::string& called, const std::string& calling) {
    constexpr int32_t kImmediate = 0;
    std::vector<std::string> passed{called};
    for (;;) {
        // Never null: makeCall has checked the first number, and later ones are added only after
        // isStation accepts them.
        const DeviceState* d = device(passed.back().c_str());
        const auto f = std::find_if(d->forwarding.begin(), d->forwarding.end(),
                                    [](const ForwardParameter& p) {
                                        return p.forwardingType == kImmediate && p.forwardingOn;
                                    });
        if (f == d->forwarding.end()) return passed.back();
        const std::string next = f->forwardDN;
        // Refusing devices already passed also ends the loop. If B forwards to C and C back to B,
        // the list grows to B, C, then B is found in it and the call alerts at C. If B forwards to
        // the caller A, it alerts at B.
        if (next == calling || !isStation(device(next.c_str())) ||
            std::find(passed.begin(), passed.end(), next) != passed.end())
            return passed.back();
        passed.push_back(next);
    }
}

Outcome Switch::consult(const ::ConnectionID& active, const char* called) {
    Outcome out;
    Found f = find(active, conn_state::connect, CSTAERR_NO_ACTIVE_CALL);
    if (f.failure >= 0) return out.failure = f.failure, out;
    DeviceState* to = device(called);
    // The target is checked before the active call is touched, since a refusal from makeCall after
    // the hold would leave the caller held with no new call. A routing device is not accepted as
    // target.
    if (!isStation(to) || to->device->number == active.deviceID)
        return out.failure = CSTAERR_INVALID_CALLED_DEVICE, out;
    Outcome held = hold(active);
    Outcome made = makeCall(active.deviceID, called);
    // The new call's outcome becomes the result because it carries the new connection. The hold
    // happened first, so its reports go in front.
    out = std::move(made);
    out.reports.insert(out.reports.begin(), held.reports.begin(), held.reports.end());
    return out;
}

Outcome Switch::routeCall(int32_t callID, const char* to, const std::string& routingDevice) {
    Outcome out;
    Call* call = nullptr;
    for (Call& c : calls_)
        if (c.id == callID) call = &c;
    if (!call || call->parties.empty()) return out.failure = CSTAERR_INVALID_CALL_IDENTIFIER, out;
    // A station already in the call is refused, as a device can be only one party of a call.
    if (!isStation(device(to)) || call->find(to)) return out.failure = CSTAERR_INVALID_DESTINATION, out;
    // The first party stands for the caller. The routing device is passed as the redirecting one,
    // so the event names it as the called device.
    delivered(out, *call, call->parties.front().device, to, routingDevice);
    return out;
}

// ---- One party's state -------------------------------------------------------

Outcome Switch::answer(const ::ConnectionID& alerting) {
    Outcome out;
    Found f = find(alerting, conn_state::alerting, CSTAERR_NO_CALL_TO_ANSWER);
    if (f.failure >= 0) return out.failure = f.failure, out;
    // Set before the report is built, so that the report shows the answering device as connected.
    f.party->state = conn_state::connect;
    EstablishedEvent e{};
    e.establishedConnection = connectionID(f.call->id, f.party->device);
    e.answeringDevice = deviceRecord(f.party->device);
    e.callingDevice = deviceRecord(f.call->parties.front().device);
    e.calledDevice = deviceRecord(f.party->device);
    e.cause = cause::newCall;
    out.reports.push_back(report(*f.call, EstablishedEvent_PDU, e));
    return out;
}

// Hold and retrieve: one party moves between two states, reported by an
// event of {its connection, its device, local state, cause}.
template <class Event>
Outcome Switch::moveParty(const ::ConnectionID& id, int32_t from, int32_t to, int32_t wrongState,
                          uint16_t pdu) {
    Outcome out;
    Found f = find(id, from, wrongState);
    if (f.failure >= 0) return out.failure = f.failure, out;
    // find has already confirmed the `from` state, so a refused request changes nothing and
    // reports nothing.
    f.party->state = to;
    const Event e{connectionID(f.call->id, f.party->device), deviceRecord(f.party->device),
                  conn_state::null, cause::none};
    out.reports.push_back(report(*f.call, pdu, e));
    return out;
}

Outcome Switch::hold(const ::ConnectionID& active) {
    return moveParty<HeldEvent>(active, conn_state::connect, conn_state::hold,
                                CSTAERR_NO_ACTIVE_CALL, HeldEvent_PDU);
}

Outcome Switch::retrieve(const ::ConnectionID& held) {
    return moveParty<RetrievedEvent>(held, conn_state::hold, conn_state::connect,
                                     CSTAERR_NO_HELD_CALL, RetrievedEvent_PDU);
}

Outcome Switch::clearConnection(const ::ConnectionID& party) {
    Outcome out;
    Found f = find(party, -1, 0);
    if (f.failure >= 0) return out.failure = f.failure, out;
    // The party may be in any state. The call itself may be gone after this, so nothing from `f`
    // is used again.
    clearParty(out, *f.call, f.party->device);
    return out;
}

Outcome Switch::clearCall(const ::ConnectionID& id) {
    Outcome out;
    Found f = find(id, -1, 0);
    // Only an unknown call is refused. A device that is not in the call gives a different failure,
    // which is passed over on purpose of the call number alone: `f.call` is set in that case.
    if (f.failure == CSTAERR_INVALID_CALL_IDENTIFIER) return out.failure = CSTAERR_NO_CALL_TO_CLEAR, out;
    Call& call = *f.call;
    std::vector<std::string> gone;
    // Parties leave from the front, one report each. For A and B, the first report shows A gone
    // and B still present, the second shows B gone, and the final one lists both as gone.
    // clearParty would not do here, because it ends the call as soon as one party is left and
    // `call` would dangle.
    while (!call.parties.empty()) {
        gone.push_back(call.parties.front().device);
        call.parties.erase(call.parties.begin());
        connectionCleared(out, call, gone.back());
    }
    CallClearedEvent e{};
    e.clearedCall = connectionID(call.id, id.deviceID);
    out.reports.push_back(report(call, CallClearedEvent_PDU, e, gone));
    endCall(call.id);
    return out;
}

Outcome Switch::callCompletion(const ::ConnectionID& call) {
    Outcome out;
    const Found f = find(call, -1, 0);
    // An unknown call and an unknown party give the same error.
    if (f.failure >= 0) out.failure = CSTAERR_NO_CALL_TO_COMPLETE;
    return out;
}

// ---- Two calls at one device --------------------------------------------

int32_t Switch::firstFailure(const Found& a, const Found& b) {
    // When both lookups fail, the first argument's failure wins; a negative result means that both
    // succeeded.
    return a.failure >= 0 ? a.failure : b.failure;
}

Outcome Switch::alternate(const ::ConnectionID& active, const ::ConnectionID& other) {
    Outcome out;
    if (std::strcmp(active.deviceID, other.deviceID) != 0)
        return out.failure = CSTAERR_INVALID_CONNECTION_IDENTIFIER, out;
    // Both connections are checked before either changes, so the swap cannot stop halfway. One
    // connection given twice is also refused, since it cannot be connected and held at once.
    Found a = find(active, conn_state::connect, CSTAERR_NO_ACTIVE_CALL);
    Found b = find(other, conn_state::hold, CSTAERR_NO_HELD_CALL);
    if (const int32_t e = firstFailure(a, b); e >= 0) return out.failure = e, out;
    out = hold(active);
    Outcome back = retrieve(other);
    // hold and retrieve set no cause, so it is filled in here. std::get throws if the record is of
    // another type, which makes this depend on hold reporting only held events and retrieve only
    // retrieved ones.
    for (Report& r : out.reports) std::get<HeldEvent>(r.record).cause = cause::alternate;
    for (Report& r : back.reports) std::get<RetrievedEvent>(r.record).cause = cause::alternate;
    out.reports.insert(out.reports.end(), back.reports.begin(), back.reports.end());
    return out;
}

Outcome Switch::reconnect(const ::ConnectionID& active, const ::ConnectionID& held) {
    Outcome out;
    // The active connection is accepted in any state, so one held connection given for both would
    // pass the lookups. Comparing the call numbers stops the request from clearing the call it is
    // about to retrieve.
    if (std::strcmp(active.deviceID, held.deviceID) != 0 || active.callID == held.callID)
        return out.failure = CSTAERR_INVALID_CONNECTION_IDENTIFIER, out;
    Found a = find(active, -1, 0);
    Found b = find(held, conn_state::hold, CSTAERR_NO_HELD_CALL);
    if (const int32_t e = firstFailure(a, b); e >= 0) return out.failure = e, out;
    // May end the first call and leave `a` dangling. The held call is a different one and is
    // looked up afresh by retrieve.
    clearParty(out, *a.call, a.party->device);
    Outcome back = retrieve(held);
    out.reports.insert(out.reports.end(), back.reports.begin(), back.reports.end());
    return out;
}

// Transfer and conference join the active call's other parties to the held
// call, which lives on; the active call ends. A transfer takes the
// controlling device out, a conference keeps it.
Outcome Switch::merge(const ::ConnectionID& held, const ::ConnectionID& active, bool conference) {
    Outcome out;
    if (std::strcmp(active.deviceID, held.deviceID) != 0 || active.callID == held.callID)
        return out.failure = CSTAERR_INVALID_CONNECTION_IDENTIFIER, out;
    Found h = find(held, conn_state::hold, CSTAERR_NO_HELD_CALL);
    Found a = find(active, conn_state::connect, CSTAERR_NO_ACTIVE_CALL);
    if (const int32_t e = firstFailure(h, a); e >= 0) return out.failure = e, out;
    const std::string controller = held.deviceID;
    // Adding parties can move the vector's elements and leave `h.party` dangling, so this is its
    // last use.
    if (conference) h.party->state = conn_state::connect;  // before the parties grow
    std::string added;
    // Each party moves over with its state, so one that was alerting still alerts. Suppose B holds
    // call 1 with A and is active in call 2 with C. Call 1 gains C and `added` is C; a transfer
    // leaves A and C, a conference A, B and C.
    for (const Party& p : a.call->parties)
        if (p.device != controller) {
            if (added.empty()) added = p.device;
            h.call->parties.push_back(p);
        }
    if (!conference)
        std::erase_if(h.call->parties, [&](const Party& p) { return p.device == controller; });
    out.connList = connectionsOf(*h.call);
    // The connection returned always lies in the surviving call: in that example, C in call 1
    // after a transfer, B in call 1 after a conference.
    out.newCall = connectionID(h.call->id, conference ? controller : added);
    Report r;
    if (conference) {
        ConferencedEvent e{};
        e.primaryOldCall = held;
        e.secondaryOldCall = active;
        e.confController = deviceRecord(controller);
        e.addedParty = deviceRecord(added);
        e.cause = cause::conference;
        r = report(*h.call, ConferencedEvent_PDU, e);
    } else {
        TransferedEvent e{};
        e.primaryOldCall = held;
        e.secondaryOldCall = active;
        e.transferringDevice = deviceRecord(controller);
        e.transferredDevice = deviceRecord(added);
        e.cause = cause::transfer;
        r = report(*h.call, TransferedEvent_PDU, e, {controller});
    }
    r.connections = out.connList;
    // The report names both calls, the surviving one first, because it concerns each of them. The
    // number is read here, before the active call is destroyed.
    r.calls.push_back(a.call->id);
    out.reports.push_back(std::move(r));
    endCall(a.call->id);
    return out;
}

Outcome Switch::transfer(const ::ConnectionID& held, const ::ConnectionID& active) {
    return merge(held, active, false);
}

Outcome Switch::conference(const ::ConnectionID& held, const ::ConnectionID& active) {
    return merge(held, active, true);
}

// ---- An alerting call moves ------------------------------------------------

Outcome Switch::deflect(const ::ConnectionID& alerting, const char* to) {
    Outcome out;
    Found f = find(alerting, conn_state::alerting, CSTAERR_INVALID_OBJECT_STATE);
    if (f.failure >= 0) return out.failure = f.failure, out;
    // Any device already in the call is refused, which includes the alerting one itself.
    if (!isStation(device(to)) || f.call->find(to)) return out.failure = CSTAERR_INVALID_DESTINATION, out;
    Call& call = *f.call;
    // Copied because the next step erases the party it comes from.
    const std::string from = f.party->device;
    std::erase_if(call.parties, [&](const Party& p) { return p.device == from; });
    DivertedEvent e{};
    e.connection = alerting;
    e.divertingDevice = deviceRecord(from);
    e.newDestination = deviceRecord(to);
    e.cause = cause::redirected;
    out.reports.push_back(report(call, DivertedEvent_PDU, e, {from}));
    // The new destination joins only now, so the diversion report does not list it. A call from A
    // deflected from B to C reports B gone with A present, then C alerting.
    delivered(out, call, call.parties.front().device, to, from);
    return out;
}

Outcome Switch::pickup(const ::ConnectionID& alerting, const char* by) {
    Outcome out;
    Found f = find(alerting, conn_state::alerting, CSTAERR_INVALID_OBJECT_STATE);
    if (f.failure >= 0) return out.failure = f.failure, out;
    if (!isStation(device(by)) || f.call->find(by))
        return out.failure = CSTAERR_INVALID_DEVICE_IDENTIFIER, out;
    Call& call = *f.call;
    const std::string from = f.party->device;
    // The diversion concerns the device the call leaves, the answer the one
    // that picked it up.
    std::erase_if(call.parties, [&](const Party& p) { return p.device == from; });
    DivertedEvent d{};
    d.connection = alerting;
    d.divertingDevice = deviceRecord(from);
    d.newDestination = deviceRecord(by);
    d.cause = cause::callPickup;
    out.reports.push_back(report(call, DivertedEvent_PDU, d, {from}));
    // The device joins already connected, without an alerting report, and after the diversion
    // report so that this one does not list it.
    call.parties.push_back({by, conn_state::connect});
    EstablishedEvent e{};
    e.establishedConnection = connectionID(call.id, by);
    e.answeringDevice = deviceRecord(by);
    e.callingDevice = deviceRecord(call.parties.front().device);
    e.calledDevice = deviceRecord(from);
    e.lastRedirectionDevice = deviceRecord(from);
    e.cause = cause::callPickup;
    out.reports.push_back(report(call, EstablishedEvent_PDU, e));
    return out;
}

// The first call alerting at another member of a pickup group of `by`.
Outcome Switch::groupPickup(const char* by) {
    Outcome out;
    if (!isStation(device(by))) return out.failure = CSTAERR_INVALID_DEVICE_IDENTIFIER, out;
    // Groups are tried in configured order, then calls from the oldest on, then parties in their
    // order within the call.
    for (const DeviceState& g : devices_) {
        const auto& members = g.device->members;
        if (std::find(members.begin(), members.end(), by) == members.end()) continue;
        for (Call& c : calls_)
            for (const Party& p : c.parties)
                if (p.state == conn_state::alerting && p.device != by &&
                    std::find(members.begin(), members.end(), p.device) != members.end())
                    return pickup(connectionID(c.id, p.device), by);
    }
    return out.failure = CSTAERR_NO_CALL_TO_ANSWER, out;
}

// ---- Features ------------------------------------------------------------------

namespace {

// Lists the device with no call number. The null state here means that no connection is involved,
// not that the device left a call.
Report deviceReport(const std::string& device, uint16_t pdu, EventRecord record) {
    return Report{pdu, std::move(record), {}, {{device, conn_state::null}}, {}};
}

}  // namespace

Outcome Switch::setDoNotDisturb(const char* number, bool on) {
    Outcome out;
    DeviceState* d = device(number);
    if (!isStation(d)) return out.failure = CSTAERR_INVALID_DEVICE_IDENTIFIER, out;
    d->doNotDisturb = on;
    DoNotDisturbEvent e{deviceRecord(number), on};
    out.reports.push_back(deviceReport(number, DoNotDisturbEvent_PDU, e));
    return out;
}

Outcome Switch::setMessageWaiting(const char* number, bool on) {
    Outcome out;
    DeviceState* d = device(number);
    if (!isStation(d)) return out.failure = CSTAERR_INVALID_DEVICE_IDENTIFIER, out;
    d->messageWaiting = on;
    // The same station fills both device fields.
    MessageWaitingEvent e{deviceRecord(number), deviceRecord(number), on};
    out.reports.push_back(deviceReport(number, MessageWaitingEvent_PDU, e));
    return out;
}

// One setting per forwarding type: a new one replaces the old.
Outcome Switch::setForwarding(const char* number, const ForwardParameter& forward) {
    Outcome out;
    DeviceState* d = device(number);
    if (!isStation(d)) return out.failure = CSTAERR_INVALID_DEVICE_IDENTIFIER, out;
    constexpr int32_t kLastForwardingType = 6;
    if (forward.forwardingType < 0 || forward.forwardingType > kLastForwardingType)
        return out.failure = CSTAERR_VALUE_OUT_OF_RANGE, out;
    // The destination is checked only when forwarding is turned on, so it can be turned off
    // without a valid one.
    if (forward.forwardingOn && !isStation(device(forward.forwardDN)))
        return out.failure = CSTAERR_INVALID_FORWARDING_DESTINATION, out;
    std::erase_if(d->forwarding, [&](const ForwardParameter& f) {
        return f.forwardingType == forward.forwardingType;
    });
    // A setting that is off is stored too, and destinationOf passes over it. Turning type 0 on and
    // then off leaves one entry for type 0, marked off.
    d->forwarding.push_back(forward);
    ForwardingEvent e{deviceRecord(number), forward};
    out.reports.push_back(deviceReport(number, ForwardingEvent_PDU, e));
    return out;
}

Outcome Switch::setAgentState(const CSTASetAgentState& r) {
    Outcome out;
    DeviceState* d = device(r.device);
    if (!isStation(d)) return out.failure = CSTAERR_INVALID_DEVICE_IDENTIFIER, out;
    const bool loggedOn = d->agentState != agent_state::null;
    // The switch below relies on this range: whatever is neither log-in nor log-out falls to its
    // default branch as a working state.
    if (r.agentMode < agent_mode::logIn || r.agentMode > agent_mode::workReady)
        return out.failure = CSTAERR_VALUE_OUT_OF_RANGE, out;
    // Logging in needs an agent who is logged off, and every other mode one who is logged on.
    // Logging in twice compares true with true and is refused; asking for ready while logged off
    // compares false with false and is refused as well.
    if ((r.agentMode == agent_mode::logIn) == loggedOn)
        return out.failure = CSTAERR_INVALID_OBJECT_STATE, out;
    const ExtendedDeviceID who = deviceRecord(r.device);
    EventRecord e;
    uint16_t pdu = 0;
    switch (r.agentMode) {
    case agent_mode::logIn: {
        LoggedOnEvent on{who, {}, {}, {}};
        std::memcpy(on.agentID, r.agentID, sizeof on.agentID);
        std::memcpy(on.agentGroup, r.agentGroup, sizeof on.agentGroup);
        std::memcpy(on.password, r.agentPassword, sizeof on.password);
        // A fresh log-in leaves the agent not ready; a further request is needed to become ready.
        e = on, pdu = LoggedOnEvent_PDU, d->agentState = agent_state::notReady;
        break;
    }
    case agent_mode::logOut: {
        LoggedOffEvent off{who, {}, {}};
        std::memcpy(off.agentID, r.agentID, sizeof off.agentID);
        std::memcpy(off.agentGroup, r.agentGroup, sizeof off.agentGroup);
        e = off, pdu = LoggedOffEvent_PDU, d->agentState = agent_state::null;
        break;
    }
    default: {
        // The four working states: the same two fields, one event each.
        auto state = [&](auto event, uint16_t number, int32_t next) {
            event.agentDevice = who;
            std::memcpy(event.agentID, r.agentID, sizeof event.agentID);
            e = event, pdu = number, d->agentState = next;
        };
        if (r.agentMode == agent_mode::notReady)
            state(NotReadyEvent{}, NotReadyEvent_PDU, agent_state::notReady);
        else if (r.agentMode == agent_mode::ready)
            state(ReadyEvent{}, ReadyEvent_PDU, agent_state::ready);
        else if (r.agentMode == agent_mode::workNotReady)
            state(WorkNotReadyEvent{}, WorkNotReadyEvent_PDU, agent_state::workNotReady);
        else
            state(WorkReadyEvent{}, WorkReadyEvent_PDU, agent_state::workReady);
    }
    }
    // One report goes out for each accepted request, even if the agent was already in that state.
    out.reports.push_back(deviceReport(r.device, pdu, std::move(e)));
    return out;
}

}  // namespace qlsim
