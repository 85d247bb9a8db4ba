// The call-control service's state and the request being handled, shared
// by its source files: csta_service.cpp (call control, features, monitors,
// system status) and csta_routing.cpp (the routing dialogue).
#pragma once

#include "sim/csta_switch.h"
#include "sim/internal.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qlsim {

using Impl = Simulator::Impl;

// A monitor of a device, of the calls via a device, or of one call.
struct Monitor {
    enum class Kind { device, call, callsViaDevice };
    int32_t crossRefID = 0;
    Kind kind = Kind::device;
    std::string device;
    int32_t callID = 0;
    MonitorFilter filter{};
    std::weak_ptr<Connection> owner;
};

struct SystemStatusWatch {
    std::weak_ptr<Connection> owner;
    SystemStatusFilter filter = 0;
};

// A stream's routing registration: for one routing device, or for every
// one when `device` is empty.
struct RouteRegistration {
    int32_t id = 0;
    std::string device;
    std::weak_ptr<Connection> owner;
    int32_t nextCrossRefID = 1;
};

// A call waiting at a routing device for the application to name a route.
struct RouteDialogue {
    int32_t registration = 0;
    int32_t crossRefID = 0;
    int32_t callID = 0;
    std::string routingDevice;
    std::string calling;
};

struct CstaState {
    explicit CstaState(const Config& config) : calls(config.devices) {}
    std::mutex lock;
    Switch calls;
    std::vector<Monitor> monitors;
    int32_t nextCrossRefID = 1;
    std::vector<SystemStatusWatch> statusWatches;
    int32_t systemStatus = 2;  // SystemStatus: the switch works normally
    std::vector<RouteRegistration> registrations;
    int32_t nextRegistration = 1;
    std::vector<RouteDialogue> dialogues;
    // Requests are decoded here; the largest holds a few thousand octets of
    // set-up information.
    alignas(8) uint8_t requestRoom[2 * QL_MAX_ENCODED_PDU];
};

// A request being handled: where it came from and how to answer it.
struct Request {
    Impl& s;
    CstaState& csta;
    Connection& c;
    const MessageHeader& header;

    Next sent(Sent how) const { return how == Sent::dropped ? Next::end : Next::read; }

    // The confirmation: the PDU after the request's, with its invokeID. One
    // that cannot be encoded (a snapshot too long for a message) is refused
    // rather than left unanswered.
    Next confirm(const void* value) const {
        return confirmAs(static_cast<uint16_t>(header.messageType + 1), value);
    }

    // A confirmation whose PDU is not the one after the request's (the three
    // monitor requests share CSTAMonitorConfEvent).
    Next confirmAs(uint16_t type, const void* value) const {
        MessageHeader h{};
        h.messageClass = cstaConf;
        h.messageType = type;
        h.invokeID = header.invokeID;
        Bytes probe;
        if (!buildMessage(h, ql::asn1::csta_asn_tbl, value, nullptr, probe))
            return refuse(CSTAERR_RESOURCE_LIMITATION_REJECTION);
        return sent(s.answer(c, header.messageType, h, value, ql::asn1::csta_asn_tbl));
    }

    Next refuse(int32_t error) const {
        MessageHeader h{};
        h.messageClass = cstaConf;
        h.messageType = UniversalFailureConfEvent_PDU;
        h.invokeID = header.invokeID;
        const UniversalFailureConfEvent failure{error};
        return sent(s.answer(c, header.messageType, h, &failure, ql::asn1::csta_asn_tbl));
    }

    Next confirmNull() const {
        const unsigned char null = 0;  // every NULL-only confirmation has this one field
        return confirm(&null);
    }

    std::shared_ptr<Connection> self() const {
        std::lock_guard<std::mutex> l(s.lock);
        for (const auto& p : s.connections)
            if (p.get() == &c) return p;
        return nullptr;
    }
};

// Sends the reports to the monitors they concern.
void deliver(Impl& s, CstaState& csta, const std::vector<Report>& reports);

inline bool ownerGone(const std::shared_ptr<Connection>& owner) {
    return !owner || owner->finished;
}

// Confirms a call-control request with `conf` or refuses it, then reports.
template <class Conf>
Next settle(const Request& r, const Outcome& out, const Conf* conf) {
    if (!out) return r.refuse(out.failure);
    const Next next = conf ? r.confirm(conf) : r.confirmNull();
    deliver(r.s, r.csta, out.reports);
    return next;
}
inline Next settle(const Request& r, const Outcome& out) { return settle<char>(r, out, nullptr); }

template <class T>
const T& as(const void* value) { return *static_cast<const T*>(value); }
inline Switch& sw(const Request& r) { return r.csta.calls; }

// Features, snapshots, capabilities, the device list, call monitoring,
// escape and system status (csta_devices.cpp).
Next setMwi(const Request& r, const void* value);
Next setDnd(const Request& r, const void* value);
Next setFwd(const Request& r, const void* value);
Next setAgentState(const Request& r, const void* value);
Next queryMwi(const Request& r, const void* value);
Next queryDnd(const Request& r, const void* value);
Next queryFwd(const Request& r, const void* value);
Next queryAgentState(const Request& r, const void* value);
Next queryLastNumber(const Request& r, const void* value);
Next queryDeviceInfo(const Request& r, const void* value);
Next snapshotCall(const Request& r, const void* value);
Next snapshotDevice(const Request& r, const void* value);
Next getAPICaps(const Request& r, const void* value);
Next getDeviceList(const Request& r, const void* value);
Next queryCallMonitor(const Request& r, const void* value);
Next escapeService(const Request& r, const void* value);
Next reqSysStat(const Request& r, const void* value);
Next sysStatStart(const Request& r, const void* value);
Next sysStatStop(const Request& r, const void* value);
Next changeSysStatFilter(const Request& r, const void* value);
Next noAnswer(const Request& r, const void* value);

// Routing requests (csta_routing.cpp).
Next routeRegister(const Request& r, const void* value);
Next routeRegisterCancel(const Request& r, const void* value);
Next routeSelect(const Request& r, const void* value);
Next routeEnd(const Request& r, const void* value);
// A call to a routing device: the registration that routes it asks for a
// route. False (nothing sent) when no registration covers the device.
bool canRoute(CstaState& csta, const std::string& device);
void askForRoute(const Request& r, const Call& call, const std::string& routingDevice);

}  // namespace qlsim
