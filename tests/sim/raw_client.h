// A raw client of the simulator, written against the emulated network's
// mapping with plain sockets: SPX connections are TCP connections carrying
// the SPX packets, IPX datagrams are UDP datagrams. Tests see every byte.
#pragma once

#include "sim/message_io.h"
#include "sim/simulator.h"

#include "client/session/frame.h"

#include <ipxnet/ipx_address.h>
#include <ipxnet/settings.h>
#include <ipxnet/spx_stream.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace simtest {

using qlsim::Bytes;

class SpxClient {
public:
    // Connects and waits for the connection identifier; nullptr on failure.
    static std::unique_ptr<SpxClient> connect(const ipxnet::Settings& settings,
                                              const ipxnet::IpxAddress& to);
    ~SpxClient();

    bool send(const Bytes& message, bool endOfMessage = true);
    // Sends a request: `value` is PDU `type` of the acs module, class 0.
    bool request(uint16_t type, const void* value, uint32_t invokeID = 0,
                 const PrivateData* priv = nullptr);

    enum class Got { message, closed, timedOut };
    // One whole message. On `closed`, `out` holds what came of a message that
    // never ended.
    Got receive(Bytes& out, int timeoutMs = 5000);
    void close();

    uint16_t id() const { return id_; }

private:
    explicit SpxClient(int fd) : fd_(fd) {}
    int fd_;
    uint16_t id_ = 0;
    ipxnet::SpxReceiver receiver_;
    ipxnet::SpxSender sender_;
};

// A checked view of a received message and its decoded acs value.
struct Reply {
    MessageHeader header{};
    Bytes raw;
    void* value = nullptr;  // the decoded PDU, or nullptr when it does not decode
    Reply() = default;
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    ~Reply();
    template <class T>
    const T& as() const { return *static_cast<const T*>(value); }
};
// Expects the header's class, type and invokeID.
inline void expectHeader(const Reply& r, uint16_t messageClass, uint16_t messageType,
                         uint32_t invokeID) {
    EXPECT_EQ(r.header.messageClass, messageClass);
    EXPECT_EQ(r.header.messageType, messageType);
    EXPECT_EQ(r.header.invokeID, invokeID);
}
// False when the bytes are not a whole frame.
bool parseReply(const Bytes& message, Reply& out);

// Receives one whole message and parses it; false (with a test failure)
// when none comes within the wait or it is not a whole frame.
bool receiveReply(SpxClient& client, Reply& out, int timeoutMs = 5000);

// Sends a SAP query from a socket of its own and collects the datagrams
// that answer it within `ms`.
std::vector<Bytes> sapQuery(const ipxnet::Settings& settings, uint16_t queryType,
                            uint16_t serviceType, int ms = 300);

// Connects to service `serverID` and opens a stream of `streamType` with the
// login; nullptr (with a test failure) unless the open is confirmed.
std::unique_ptr<SpxClient> openStream(const qlsim::Simulator& sim, const std::string& serverID,
                                      int32_t streamType, const char* login = "demo",
                                      const char* password = "demo",
                                      const char* apiVer = "QL1-5");
// The same with a service at `address` on the network of `settings`.
std::unique_ptr<SpxClient> openStream(const ipxnet::Settings& settings, const ipxnet::IpxAddress& address,
                                      const std::string& serverID, int32_t streamType, const char* login = "demo",
                                      const char* password = "demo", const char* apiVer = "QL1-5");

// A simulator on a free port offset, started from configuration text.
std::unique_ptr<qlsim::Simulator> startSim(const std::string& configText);

}  // namespace simtest
