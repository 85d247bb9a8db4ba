// The Qserver simulator: the peer of every stream in the tests and the demo's
// server. It answers service-advertising queries, runs a name server, and
// plays each configured stream service (key exchange, login check, open,
// close, abort) on the emulated IPX network of one port offset, loopback
// only. Tests start it in-process, disturb its answers with faults and read
// back every message it received.
#pragma once

#include "sim/config.h"

#include <quillon/framing.h>

#include <ipxnet/ipx_address.h>
#include <ipxnet/settings.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qlsim {

// Ways to disturb the answers of the name server or of a stream service.
struct Faults {
    // The acs request type whose answers are disturbed; 0: every answer.
    uint16_t onRequest = 0;
    bool noAnswer = false;                 // the request is recorded, never answered
    int delayMs = 0;                       // wait this long before answering
    std::optional<uint16_t> answerClass;   // sent in the header instead of the real one
    std::optional<uint16_t> answerType;
    bool undecodable = false;              // the PDU is replaced by octets that do not decode
    size_t extraBytes = 0;                 // junk after the lengths the header states
    size_t cutBytes = 0;                   // the message ends this many bytes early
    enum class Drop { none, instead, midMessage };
    Drop drop = Drop::none;                // end the connection instead of answering, or
                                           // after the first half of the answer
    unsigned flood = 0;                    // after an open confirmation: this many
                                           // unsolicited ACSUniversalFailureEvents
    bool endlessMore = false;              // name server: every reply says `more`
};

// Ways to disturb the answers to service-advertising queries.
struct SapFaults {
    bool silent = false;
    int delayMs = 0;
    unsigned entriesPerDatagram = 7;  // a real reply never carries more than 7
    size_t cutTo = 0;                 // datagrams are cut to this many bytes (0: whole)
};

enum class Source { sap, nameServer, service };

// One message (or query datagram) as the simulator received it.
struct ReceivedMessage {
    Source source;
    uint16_t connection = 0;   // SPX connection identifier; 0 for SAP queries
    std::string service;       // ServerID of the service; empty otherwise
    bool wellFormed = false;   // a whole header whose lengths fit the message
    MessageHeader header{};    // valid when wellFormed
    std::vector<uint8_t> pdu;
    std::vector<uint8_t> privateData;  // the whole block as it travelled
    std::vector<uint8_t> raw;          // every byte of the message or datagram
};

struct ConnectionInfo {
    uint16_t id;
    Source source;           // nameServer or service
    std::string service;     // ServerID of the service
    bool open;               // an open request was confirmed
    bool live;               // the connection has not ended
};

class Simulator {
public:
    // Starts serving `config` on the network of `portOffset` (the other
    // settings from `base`). nullptr with `error` (text, and the errno of a
    // failed bind in `errnoOut` when given) on failure.
    static std::unique_ptr<Simulator> start(const Config& config, uint16_t portOffset,
                                            std::string& error,
                                            const ipxnet::Settings& base = {},
                                            int* errnoOut = nullptr);
    // Starts on a port offset no other network on this machine uses now.
    static std::unique_ptr<Simulator> startOnFreeOffset(const Config& config, std::string& error,
                                                        const ipxnet::Settings& base = {});

    ~Simulator();  // stops
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Ends every connection and thread; idempotent.
    void stop();

    const ipxnet::Settings& settings() const;
    uint16_t portOffset() const { return settings().port_offset; }
    ipxnet::IpxAddress nameServerAddress() const;
    // The address of the service with this ServerID (exact text), if any.
    std::optional<ipxnet::IpxAddress> serviceAddress(const std::string& serverID) const;

    // Faults apply to answers from now on, until replaced (Faults{} clears).
    void setNameServerFaults(const Faults& faults);
    bool setServiceFaults(const std::string& serverID, const Faults& faults);
    bool setConnectionFaults(uint16_t connection, const Faults& faults);
    void setSapFaults(const SapFaults& faults);

    std::vector<ConnectionInfo> connections() const;
    // On-demand actions on a live connection; false when there is none.
    bool sendFailureEvent(uint16_t connection, int32_t error);
    bool flood(uint16_t connection, unsigned count, int32_t error);
    bool dropConnection(uint16_t connection, bool midMessage);
    // A QsrvAlarmInfoEvent (class 11) to every open administration stream,
    // when alarm notification is on; how many streams it went to.
    size_t raiseAlarm(const std::string& message);
    // The security database loses every open connection, as after a reset:
    // each stream's next request naming one is refused with `error` (515 or
    // 516), later ones with 515. How many connections were open.
    size_t resetSdbConnections(int32_t error);
    // The switch's system status changes (SystemStatus 0-7): a
    // CSTASysStatEvent (class 6) to every stream that started status reports
    // and whose filter lets it through; how many streams it went to.
    size_t setSystemStatus(int32_t status);
    // One of the switch's messages whose only field is NULL (PrivateEvent,
    // PrivateStatusEvent, CSTAEscapeServiceEvent, CSTASysStatReqEvent,
    // CSTASysStatEndedEvent) to a live connection, in `messageClass` with
    // `invokeID`; false when there is no such connection or it is another PDU.
    bool sendSwitchMessage(uint16_t connection, uint16_t messageClass, uint16_t type,
                           uint32_t invokeID = 0);

    std::vector<ReceivedMessage> received() const;
    // Waits until at least `count` messages are recorded.
    bool waitReceived(size_t count, int timeoutMs) const;
    void clearReceived();

    struct Impl;

private:
    explicit Simulator(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace qlsim
