// The routing dialogue. An application registers for a route device (or for
// every one, with an empty device); a call to that device then waits while
// the switch asks the registered stream for a route (CSTARouteRequest). A
// route select names a station, which then alerts; with routeUsedReq the
// switch tells the route it used (CSTARouteUsedRequest). A route that names
// no usable station earns a CSTAReRouteRequest, and the dialogue goes on. A
// route end from the application clears the waiting call. The requests the
// switch addresses to the application travel in class 3, CSTARouteEndEvent
// (a dialogue that no longer exists, or whose call has gone) in class 6.
#include "sim/csta_service.h"

#include "client/asn1/codec.h"

#include <algorithm>
#include <cstdio>

namespace qlsim {
namespace {

void toApplication(Impl& s, const std::weak_ptr<Connection>& owner, uint16_t messageClass,
                   uint16_t type, const void* value) {
    const auto c = owner.lock();
    if (!c || c->finished) return;
    MessageHeader h{};
    h.messageClass = messageClass;
    h.messageType = type;
    Bytes message;
    if (buildMessage(h, ql::asn1::csta_asn_tbl, value, nullptr, message)) s.send(*c, message);
}

// The registration for the device itself first, then one for every device.
RouteRegistration* registrationFor(CstaState& csta, const std::string& device) {
    RouteRegistration* general = nullptr;
    for (RouteRegistration& g : csta.registrations) {
        if (ownerGone(g.owner.lock())) continue;  // a stream that has gone routes nothing
        if (g.device == device) return &g;
        if (g.device.empty() && !general) general = &g;
    }
    return general;
}

RouteRegistration* ownRegistration(const Request& r, int32_t id) {
    for (RouteRegistration& g : r.csta.registrations)
        if (g.id == id && g.owner.lock().get() == &r.c) return &g;
    return nullptr;
}

// The dialogue `crossRefID` of the stream's registration `registration`.
RouteDialogue* ownDialogue(const Request& r, int32_t registration, int32_t crossRefID) {
    if (!ownRegistration(r, registration)) return nullptr;
    for (RouteDialogue& d : r.csta.dialogues)
        if (d.registration == registration && d.crossRefID == crossRefID) return &d;
    return nullptr;
}

void endDialogue(CstaState& csta, const RouteDialogue* d) {
    std::erase_if(csta.dialogues, [d](const RouteDialogue& x) { return &x == d; });
}

void sendRouteEnd(const Request& r, int32_t registration, int32_t crossRefID, int32_t error) {
    const CSTARouteEndEvent end{registration, crossRefID, error};
    toApplication(r.s, r.self(), cstaEvent, CSTARouteEndEvent_PDU, &end);
}

}  // namespace

Next routeRegister(const Request& r, const void* value) {
    const char* device = static_cast<const CSTARouteRegister*>(value)->routingDevice;
    const DeviceState* d = r.csta.calls.device(device);
    if (*device && (!d || d->device->kind != DeviceKind::route))
        return r.refuse(CSTAERR_INVALID_DEVICE_IDENTIFIER);
    RouteRegistration g;
    g.id = r.csta.nextRegistration++;
    g.device = device;
    g.owner = r.self();
    r.csta.registrations.push_back(g);
    const CSTARouteRegisterConfEvent conf{g.id};
    return r.confirm(&conf);
}

// The registration ends with its dialogues; their calls stay where they wait.
Next routeRegisterCancel(const Request& r, const void* value) {
    const int32_t id = static_cast<const RouteRegisterCancel*>(value)->routeRegisterReqID;
    if (!ownRegistration(r, id)) return r.refuse(CSTAERR_INVALID_CROSS_REF_ID);
    std::erase_if(r.csta.registrations, [id](const RouteRegistration& g) { return g.id == id; });
    std::erase_if(r.csta.dialogues, [id](const RouteDialogue& d) { return d.registration == id; });
    const RouteRegisterCancelConfEvent conf{id};
    return r.confirm(&conf);
}

bool canRoute(CstaState& csta, const std::string& device) {
    return registrationFor(csta, device) != nullptr;
}

void askForRoute(const Request& r, const Call& call, const std::string& routingDevice) {
    RouteRegistration* g = registrationFor(r.csta, routingDevice);
    if (!g) return;
    const RouteDialogue d{g->id, g->nextCrossRefID++, call.id, routingDevice,
                          call.parties.front().device};
    r.csta.dialogues.push_back(d);
    CSTARouteRequest ask{};
    ask.routeRegisterReqID = d.registration;
    ask.routingCrossRefID = d.crossRefID;
    std::snprintf(ask.currentRoute, sizeof ask.currentRoute, "%s", routingDevice.c_str());
    std::snprintf(ask.callingDevice, sizeof ask.callingDevice, "%s", d.calling.c_str());
    ask.routedCall = connectionID(call.id, routingDevice);
    toApplication(r.s, g->owner, cstaRequest, CSTARouteRequest_PDU, &ask);
}

// CSTARouteSelectRequest and CSTARouteSelectInvRequest have one form.
Next routeSelect(const Request& r, const void* value) {
    const auto& q = *static_cast<const CSTARouteSelectRequest*>(value);
    RouteDialogue* d = ownDialogue(r, q.routeRegisterReqID, q.routingCrossRefID);
    if (!d) {
        sendRouteEnd(r, q.routeRegisterReqID, q.routingCrossRefID, CSTAERR_INVALID_CROSS_REF_ID);
        return Next::read;
    }
    const Outcome out = r.csta.calls.routeCall(d->callID, q.routeSelected, d->routingDevice);
    if (out.failure == CSTAERR_INVALID_DESTINATION) {
        const CSTAReRouteRequest again{d->registration, d->crossRefID};
        toApplication(r.s, r.self(), cstaRequest, CSTAReRouteRequest_PDU, &again);
        return Next::read;
    }
    if (!out) {
        sendRouteEnd(r, d->registration, d->crossRefID, out.failure);
        endDialogue(r.csta, d);
        return Next::read;
    }
    deliver(r.s, r.csta, out.reports);
    if (q.routeUsedReq) {
        CSTARouteUsedRequest used{};
        used.routeRegisterReqID = d->registration;
        used.routingCrossRefID = d->crossRefID;
        std::snprintf(used.routeUsed, sizeof used.routeUsed, "%s", q.routeSelected);
        std::snprintf(used.callingDevice, sizeof used.callingDevice, "%s", d->calling.c_str());
        toApplication(r.s, r.self(), cstaRequest, CSTARouteUsedRequest_PDU, &used);
    }
    endDialogue(r.csta, d);
    return Next::read;
}

// CSTARouteEndRequest and CSTARouteEndInvRequest: the waiting call is cleared.
Next routeEnd(const Request& r, const void* value) {
    const auto& q = *static_cast<const CSTARouteEndRequest*>(value);
    RouteDialogue* d = ownDialogue(r, q.routeRegisterReqID, q.routingCrossRefID);
    if (!d) return Next::read;
    const Outcome out = r.csta.calls.clearCall(connectionID(d->callID, d->calling));
    deliver(r.s, r.csta, out.reports);
    endDialogue(r.csta, d);
    return Next::read;
}

}  // namespace qlsim
