// The simulator's switch: its devices, the calls between them with one
// connection per party, and the features each device keeps. It only keeps
// state: every operation says whether it was refused (a UniversalFailure
// value) and which event reports it caused, in the order a switch would
// send them; csta_service.cpp turns those into messages for the monitors.
// Not thread-safe: its owner serialises the calls.
#pragma once

#include "sim/config.h"

#include <quillon/csta.h>

#include <cstdint>
#include <list>
#include <string>
#include <variant>
#include <vector>

namespace qlsim {

// LocalConnectionState: the state of one party's connection.
namespace conn_state {
enum : int32_t { null = 0, initiate = 1, alerting = 2, connect = 3, hold = 4, queued = 5, fail = 6 };
}

// EventCause values the switch reports.
namespace cause {
enum : int32_t {
    none = 0, alternate = 2, callPickup = 11, conference = 17, newCall = 22,
    redirected = 28, transfer = 32
};
}

// AgentState values, and the AgentMode requests that lead to them.
namespace agent_state {
enum : int32_t { notReady = 0, null = 1, ready = 2, workNotReady = 3, workReady = 4 };
}
namespace agent_mode {
enum : int32_t { logIn = 0, logOut = 1, notReady = 2, ready = 3, workNotReady = 4, workReady = 5 };
}

using EventRecord =
    std::variant<CallClearedEvent, ConferencedEvent, ConnectionClearedEvent, DeliveredEvent,
                 DivertedEvent, EstablishedEvent, HeldEvent, OriginatedEvent, RetrievedEvent,
                 ServiceInitiatedEvent, TransferedEvent, DoNotDisturbEvent, ForwardingEvent,
                 MessageWaitingEvent, LoggedOnEvent, LoggedOffEvent, NotReadyEvent, ReadyEvent,
                 WorkNotReadyEvent, WorkReadyEvent>;

// A device an event concerns, with the state of its own connection in the
// call right after the event (null when it has left the call).
struct Concerned {
    std::string device;
    int32_t localState = conn_state::null;
};

// One event report: monitors of the concerned devices receive it, and so do
// monitors of the calls named.
struct Report {
    uint16_t pdu = 0;
    EventRecord record;
    std::vector<::Connection> connections;  // the list of a transfer or conference
    std::vector<Concerned> devices;
    std::vector<int32_t> calls;
};

// A refusal, or the data of a confirmation, and the reports.
struct Outcome {
    int32_t failure = -1;  // a UniversalFailure value; -1: done
    ::ConnectionID newCall{};
    std::vector<::Connection> connList;
    std::vector<Report> reports;
    explicit operator bool() const { return failure < 0; }
};

struct Party {
    std::string device;
    int32_t state = conn_state::null;
};

struct Call {
    int32_t id = 0;
    std::vector<Party> parties;
    Party* find(const std::string& device);
};

// What a device remembers between calls.
struct DeviceState {
    const Device* device = nullptr;
    bool doNotDisturb = false;
    bool messageWaiting = false;
    std::vector<ForwardParameter> forwarding;  // at most one per forwarding type
    int32_t agentState = agent_state::null;
    std::string lastNumber;                    // the last device it called
};

class Switch {
public:
    explicit Switch(const std::vector<Device>& devices);

    DeviceState* device(const char* number);
    const std::vector<DeviceState>& devices() const { return devices_; }
    const Call* call(int32_t id) const;
    // The calls a device takes part in, in the order they began.
    std::vector<const Call*> callsAt(const std::string& device) const;

    // Call control. A call to a route device waits there, with no party
    // but the caller, until routeCall. Connections are checked against the calls: a call that
    // does not exist, a device that is no party, a party in the wrong state.
    Outcome makeCall(const char* calling, const char* called);
    Outcome answer(const ::ConnectionID& alerting);
    Outcome clearConnection(const ::ConnectionID& party);
    Outcome clearCall(const ::ConnectionID& call);
    Outcome hold(const ::ConnectionID& active);
    Outcome retrieve(const ::ConnectionID& held);
    Outcome consult(const ::ConnectionID& active, const char* called);
    Outcome alternate(const ::ConnectionID& active, const ::ConnectionID& other);
    Outcome reconnect(const ::ConnectionID& active, const ::ConnectionID& held);
    Outcome transfer(const ::ConnectionID& held, const ::ConnectionID& active);
    Outcome conference(const ::ConnectionID& held, const ::ConnectionID& active);
    Outcome deflect(const ::ConnectionID& alerting, const char* to);
    Outcome pickup(const ::ConnectionID& alerting, const char* by);
    Outcome groupPickup(const char* by);
    Outcome callCompletion(const ::ConnectionID& call);
    // The route a routing application chose for a call waiting at
    // `routingDevice`: the station alerts.
    Outcome routeCall(int32_t callID, const char* to, const std::string& routingDevice);

    // Features of a device, each reported to the device's monitors.
    Outcome setDoNotDisturb(const char* device, bool on);
    Outcome setMessageWaiting(const char* device, bool on);
    Outcome setForwarding(const char* device, const ForwardParameter& forward);
    Outcome setAgentState(const CSTASetAgentState& request);

private:
    struct Found {
        Call* call = nullptr;
        Party* party = nullptr;
        int32_t failure = -1;
    };
    // The call and party a ConnectionID names; `state` >= 0 demands that state.
    Found find(const ::ConnectionID& id, int32_t state, int32_t wrongState);
    static int32_t firstFailure(const Found& a, const Found& b);  // -1: neither failed
    template <class Event>
    Outcome moveParty(const ::ConnectionID& id, int32_t from, int32_t to, int32_t wrongState,
                      uint16_t pdu);
    std::string destinationOf(const std::string& called, const std::string& calling);
    Call& newCall();
    void endCall(int32_t id);

    // Reports about a call: every party (and `gone`, who just left) concerned.
    Report report(const Call& call, uint16_t pdu, EventRecord record,
                  const std::vector<std::string>& gone = {}) const;
    void connectionCleared(Outcome& out, Call& call, const std::string& device);
    // `calling` is a copy: the parties may move as `to` joins them.
    void delivered(Outcome& out, Call& call, std::string calling, const std::string& to,
                   const std::string& redirectedFrom);
    void clearParty(Outcome& out, Call& call, std::string device);
    Outcome merge(const ::ConnectionID& held, const ::ConnectionID& active, bool conference);

    std::vector<DeviceState> devices_;
    std::list<Call> calls_;  // parties of other calls stay put while one ends
    int32_t nextCallID_ = 1;
};

// A ConnectionID of `callID` at `device`, and the record form the events
// use for a device.
::ConnectionID connectionID(int32_t callID, const std::string& device);
ExtendedDeviceID deviceRecord(const std::string& device);

}  // namespace qlsim
