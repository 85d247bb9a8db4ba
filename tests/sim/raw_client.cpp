#include "raw_client.h"

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"
#include "client/login/encrypt.h"

#include <quillon/acs.h>

#include <ipxnet/address.h>
#include <ipxnet/wire.h>
#include <spxserver/server.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace simtest {

// Returns a client only once the peer's control packet has given the connection identifier, so id_
// is set in every client handed out. Any failure before that gives null.
std::unique_ptr<SpxClient> SpxClient::connect(const ipxnet::Settings& settings,
                                              const ipxnet::IpxAddress& to) {
    const auto destination = ipxnet::destination_of(to, settings);
    if (!destination) return nullptr;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    // From here the client owns the descriptor, so the early returns below close it.
    std::unique_ptr<SpxClient> client(new SpxClient(fd));
    const int on = 1;
    // Sends small packets at once instead of holding them back until earlier data is acknowledged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*destination), sizeof *destination) != 0)
        return nullptr;
    while (!client->receiver_.control_id()) {
        // The identifier is looked at again after a fill that reports something other than data,
        // since it may have been read by then; only without it is the connection given up.
        if (client->receiver_.fill(fd, true) != ipxnet::SpxReceiver::Fill::data &&
            !client->receiver_.control_id())
            return nullptr;
    }
    client->id_ = *client->receiver_.control_id();
    return client;
}

SpxClient::~SpxClient() { close(); }

void SpxClient::close() {
    if (fd_ >= 0) ::close(fd_);
    // Marks the descriptor as gone, so the destructor after an explicit close does not close a
    // number that the process may have reused.
    fd_ = -1;
}

// Without endOfMessage the packet goes out unmarked and the peer goes on waiting; the next packets
// then continue the same message.
bool SpxClient::send(const Bytes& message, bool endOfMessage) {
    return ipxnet::send_packet_blocking(fd_, sender_, message.data(), message.size(),
                                        endOfMessage ? ipxnet::kEndOfMessage : 0) == 0;
}

bool SpxClient::request(uint16_t type, const void* value, uint32_t invokeID,
                        const PrivateData* priv) {
    MessageHeader h{};
    h.messageClass = acsRequest;
    h.messageType = type;
    h.invokeID = invokeID;
    Bytes message;
    // If the value cannot be encoded, nothing is sent and the result is false.
    return qlsim::buildMessage(h, ql::asn1::acs_asn_tbl, value, priv, message) && send(message);
}

SpxClient::Got SpxClient::receive(Bytes& out, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole message, so bytes trickling in do not extend it. It is looked
    // at only when a fill would block, so a timeout of 0 still takes what has already arrived.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    out.clear();
    uint8_t chunk[4096];
    for (;;) {
        while (!receiver_.deliverable()) {
            // Checked only when nothing is deliverable, so data that came before the end of the
            // connection is handed out first.
            if (receiver_.closed() || receiver_.error()) return Got::closed;
            if (receiver_.fill(fd_, false) != ipxnet::SpxReceiver::Fill::would_block) continue;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - Clock::now());
            if (left.count() <= 0 || !ipxnet::wait_readable(fd_, static_cast<int>(left.count())))
                return Got::timedOut;
        }
        bool ended = false;
        const size_t n = receiver_.take(chunk, sizeof chunk, ended);
        out.insert(out.end(), chunk, chunk + n);
        if (ended) return Got::message;
    }
}

Reply::~Reply() {
    // The codec needs the message type to release the value, so the header must stay as it was
    // decoded.
    if (value) ql::asn1::releasePDU(ql::asn1::acs_asn_tbl, header.messageType, value);
}

// True means a whole frame, not a decoded one: when the PDU does not decode, value is null while
// header and raw are still filled. It expects a fresh Reply, because value is overwritten.
bool parseReply(const Bytes& message, Reply& out) {
    ql::frame::FrameView view{};
    if (ql::frame::checkFrame(message.data(), message.size(), &view) != ql::frame::FrameStatus::ok)
        return false;
    out.header = view.header;
    out.raw = message;
    if (ql::asn1::decodePDUAlloc(ql::asn1::acs_asn_tbl, view.header.messageType, view.pdu,
                                 view.header.pduLength, &out.value) != ql::asn1::CodecStatus::ok)
        out.value = nullptr;
    return true;
}

bool receiveReply(SpxClient& client, Reply& out, int timeoutMs) {
    Bytes message;
    const auto got = client.receive(message, timeoutMs);
    if (got != SpxClient::Got::message) {
        ADD_FAILURE() << (got == SpxClient::Got::closed ? "connection ended" : "no message");
        return false;
    }
    if (!parseReply(message, out)) {
        ADD_FAILURE() << "not a whole frame: " << message.size() << " bytes";
        return false;
    }
    return true;
}

std::vector<Bytes> sapQuery(const ipxnet::Settings& settings, uint16_t queryType,
                            uint16_t serviceType, int ms) {
    int error = 0;
    auto endpoint = spxserver::IpxEndpoint::open(settings, 0, error);
    if (!endpoint) {
        ADD_FAILURE() << "IPX endpoint: errno " << error;
        return {};
    }
    ipxnet::IpxAddress broadcast{};
    for (uint8_t& b : broadcast.node) b = 0xFF;
    ipxnet::set_socket_number(broadcast, 0x0452);
    // Both numbers go out high byte first: types 1 and 4 become 00 01 00 04.
    const uint8_t query[4] = {uint8_t(queryType >> 8), uint8_t(queryType),
                              uint8_t(serviceType >> 8), uint8_t(serviceType)};
    EXPECT_EQ(endpoint->send_to(broadcast, query, sizeof query), 0);
    std::vector<Bytes> replies;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Several servers may answer one broadcast, so replies are collected until the time is up
        // and not just until the first.
        if (left.count() <= 0) return replies;
        uint8_t datagram[1024];
        spxserver::IpxEndpoint::Received r;
        if (endpoint->receive(datagram, sizeof datagram, static_cast<int>(left.count()), r) != 0)
            return replies;
        replies.emplace_back(datagram, datagram + r.bytes);
    }
}

std::unique_ptr<SpxClient> openStream(const qlsim::Simulator& sim, const std::string& serverID,
                                      int32_t streamType, const char* login,
                                      const char* password, const char* apiVer) {
    const auto address = sim.serviceAddress(serverID);
    if (!address) return ADD_FAILURE() << "no service " << serverID, nullptr;
    return openStream(sim.settings(), *address, serverID, streamType, login, password, apiVer);
}

std::unique_ptr<SpxClient> openStream(const ipxnet::Settings& settings, const ipxnet::IpxAddress& address,
                                      const std::string& serverID, int32_t streamType, const char* login,
                                      const char* password, const char* apiVer) {
    auto client = SpxClient::connect(settings, address);
    if (!client) return ADD_FAILURE() << "cannot reach " << serverID, nullptr;
    ACSKeyRequest key{};
    std::snprintf(key.loginID, sizeof key.loginID, "%s", login);
    Reply challenge;
    if (!client->request(ACSKeyRequest_PDU, &key) || !receiveReply(*client, challenge) ||
        !challenge.value)
        return ADD_FAILURE() << "no challenge", nullptr;
    const auto& k = challenge.as<ACSKeyReply>();  // ACSAuthReply begins alike
    ACSOpenStream open{};
    open.streamType = streamType;
    std::snprintf(open.serverID, sizeof open.serverID, "%s", serverID.c_str());
    std::snprintf(open.loginID, sizeof open.loginID, "%s", login);
    open.cryptPass.length = 8;
    ql::login::scramblePassword(static_cast<uint32_t>(k.objectID), password, k.key.value,
                                open.cryptPass.value);
    open.level = 1;
    std::snprintf(open.apiVer, sizeof open.apiVer, "%s", apiVer);
    Reply opened;
    if (!client->request(ACSOpenStream_PDU, &open) || !receiveReply(*client, opened) ||
        opened.header.messageType != ACSOpenStreamConfEvent_PDU)
        return ADD_FAILURE() << "open of " << serverID << " not confirmed", nullptr;
    return client;
}

// A bad configuration and a failed start both end in null with the reason recorded, so the caller
// should assert the result before using it.
std::unique_ptr<qlsim::Simulator> startSim(const std::string& configText) {
    std::string error;
    const auto config = qlsim::Config::parse(configText, error);
    if (!config) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    auto sim = qlsim::Simulator::startOnFreeOffset(*config, error);
    if (!sim) ADD_FAILURE() << error;
    return sim;
}

}  // namespace simtest
