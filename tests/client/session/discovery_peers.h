// Peers and fixture of the discovery tests: raw SAP responders and a raw name
// server on the emulated IPX network, the fake bindery, and a callback that
// records what the lookup hands it.
#pragma once

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"
#include "client/session/sc_names.h"
#include "client/transport/cxi.h"
#include "client/transport/srvrname.h"
#include "client/transport/srvrname_bindery.h"
#include "raw_peer.h"
#include "tests/client/login/fakes/fake_netos.h"
#include "tests/platform/winsock/free_port.h"

#include <quillon/acs.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

constexpr uint16_t kSapSocket = 0x0452;
constexpr uint16_t kNearestQuery = 3;
constexpr uint16_t kGeneralQuery = 1;

// ---- SAP replies ------------------------------------------------------------

struct SapEntry {
    std::string name;  // up to 48 bytes; 48 leaves no room for a NUL
    Bytes address;     // 12 bytes
    uint16_t hops = 1;
};

inline Bytes ipxAddress(uint8_t last) {
    return {0x00, 0x00, 0x00, 0x01, 0x7F, 0x00, 0x00, 0x01, 0x00, 0x00, 0x90, last};
}

// A reply datagram: response type, then 64 bytes for each entry.
inline Bytes sapReply(uint16_t service, const std::vector<SapEntry>& entries) {
    Bytes out{0x00, 0x02};
    for (const SapEntry& e : entries) {
        Bytes entry(64, 0);
        entry[0] = static_cast<uint8_t>(service >> 8);
        entry[1] = static_cast<uint8_t>(service);
        std::memcpy(entry.data() + 2, e.name.data(), std::min<size_t>(e.name.size(), 48));
        std::memcpy(entry.data() + 50, e.address.data(), 12);
        entry[62] = static_cast<uint8_t>(e.hops >> 8);
        entry[63] = static_cast<uint8_t>(e.hops);
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

// Answers the queries of one type and service on IPX socket 0x0452 with its
// datagrams, in order; with `flood`, goes on sending them until it stops.
class SapResponder {
public:
    SapResponder(const ipxnet::Settings& settings, uint16_t queryType, uint16_t service,
                 std::vector<Bytes> replies, bool flood = false)
        : queryType_(queryType), service_(service), replies_(std::move(replies)), flood_(flood) {
        int error = 0;
        endpoint_ = spxserver::IpxEndpoint::open(settings, kSapSocket, error);
        if (!endpoint_) {
            ADD_FAILURE() << "SAP socket: errno " << error;
            return;
        }
        thread_ = std::thread([this] { run(); });
    }
    ~SapResponder() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

    struct Query {
        uint16_t type, service;
        uint8_t packetType;
    };
    std::vector<Query> queries() {
        std::lock_guard<std::mutex> guard(lock_);
        return queries_;
    }

private:
    void run() {
        while (!stop_) {
            uint8_t query[64];
            spxserver::IpxEndpoint::Received got;
            if (endpoint_->receive(query, sizeof query, 20, got) != 0 || got.bytes < 4) continue;
            const Query q{static_cast<uint16_t>(query[0] << 8 | query[1]),
                          static_cast<uint16_t>(query[2] << 8 | query[3]), got.packet_type};
            {
                std::lock_guard<std::mutex> guard(lock_);
                queries_.push_back(q);
            }
            if (q.type != queryType_ || q.service != service_) continue;
            do {
                for (const Bytes& reply : replies_)
                    endpoint_->send_to(got.from, reply.data(), reply.size());
            } while (flood_ && !stop_);
        }
    }

    uint16_t queryType_, service_;
    std::vector<Bytes> replies_;
    bool flood_;
    std::unique_ptr<spxserver::IpxEndpoint> endpoint_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::vector<Query> queries_;
    std::thread thread_;
};

// ---- The name server ----------------------------------------------------------

struct NameEntry {
    std::string name;
    Bytes address;
};

inline Bytes encodedPdu(unsigned pdu, const void* value) {
    uint8_t buf[4096];
    const uint8_t* out = nullptr;
    size_t length = 0;
    EXPECT_EQ(ql::asn1::encodePDU(ql::asn1::acs_asn_tbl, pdu, value, buf, sizeof buf, &out,
                                  &length),
              ql::asn1::CodecStatus::ok);
    return Bytes(out, out + length);
}

// An ACSNameSrvReply message.
inline Bytes nameReply(bool more, const std::vector<NameEntry>& entries) {
    std::vector<ACSNameAddr> list(entries.size());
    std::vector<Bytes> addresses;
    for (const NameEntry& e : entries) addresses.push_back(e.address);
    for (size_t i = 0; i < entries.size(); ++i) {
        list[i].serverName = const_cast<char*>(entries[i].name.c_str());
        list[i].serverAddr.length = static_cast<uint16_t>(addresses[i].size());
        list[i].serverAddr.value = addresses[i].data();
    }
    ACSNameSrvReply reply{};
    reply.more = more;
    reply.list.count = static_cast<uint16_t>(list.size());
    reply.list.list = list.data();
    return framedMessage(acsConf, ACSNameSrvReply_PDU, 0,
                         encodedPdu(ACSNameSrvReply_PDU, &reply));
}

// Accepts the lookup's connection, takes its request and sends the scripted
// messages; then waits for the lookup to close the connection.
class NameServer {
public:
    NameServer(const ipxnet::Settings& settings, uint16_t ipxSocket, std::vector<Bytes> messages)
        : peer_(settings, ipxSocket), messages_(std::move(messages)) {
        thread_ = std::thread([this] { run(); });
    }
    ~NameServer() { finish(); }

    void address(uint8_t out[12]) const { peer_.address(out); }

    // Waits for the dialogue's end: the request, and whether the lookup
    // closed the connection.
    const Bytes& request() {
        finish();
        return request_;
    }
    bool closedByClient() {
        finish();
        return closed_;
    }

private:
    void run() {
        request_ = peer_.receive();
        if (request_.empty()) return;
        for (const Bytes& m : messages_) peer_.send(m);
        uint8_t rest[512];
        for (;;) {
            const auto r = peer_.waitAccepted()->receive(rest, sizeof rest, 5000);
            if (r.closed || r.timed_out || r.error) {
                closed_ = r.closed;
                return;
            }
        }
    }
    void finish() {
        if (thread_.joinable()) thread_.join();
    }

    RawPeer peer_;
    std::vector<Bytes> messages_;
    Bytes request_;
    bool closed_ = false;
    std::thread thread_;
};

// ---- What the lookup passes on --------------------------------------------------

struct Seen {
    std::string name;
    size_t nameLength;  // strlen of what was passed
    Bytes address;
};

// Filled by `recordName` on the test's thread; its value is how many names
// to take before it answers "stop".
inline std::vector<Seen> gSeen;

inline bool recordName(const char* name, const uint8_t* address, uint16_t length,
                       uintptr_t stopAfter) {
    gSeen.push_back({name, std::strlen(name), Bytes(address, address + length)});
    return gSeen.size() < stopAfter;
}

constexpr uintptr_t kTakeAll = UINTPTR_MAX;

inline std::vector<std::string> seenNames() {
    std::vector<std::string> names;
    for (const Seen& s : gSeen) names.push_back(s.name);
    return names;
}

// ---- The fixture ------------------------------------------------------------------

class Discovery : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cxiStartThread(GetModuleHandleA(nullptr))); }
    static void TearDownTestSuite() { cxiStopThread(); }

    // A network of the test's own: SAP on a free port, the name server on
    // another. No bindery library unless the test asks for one.
    void SetUp() override {
        settings_.port_offset = static_cast<uint16_t>(wstest::free_port() - kSapSocket);
        setenv(ipxnet::kEnvPortOffset, std::to_string(settings_.port_offset).c_str(), 1);
        nameServerSocket_ = static_cast<uint16_t>(wstest::free_port() - settings_.port_offset);
        gSeen.clear();
        fakeNetOsReset();
        processBindery().reset();
        useBindery(false);
    }
    void TearDown() override {
        processBindery().reset();
        unsetenv(QL_LIBRARY_PATH_VARIABLE);
    }

    // The fake VXFUNC32, or a directory without it.
    static void useBindery(bool present) {
        setenv(QL_LIBRARY_PATH_VARIABLE, present ? QL_FAKE_VXFUNC32_DIR : "/nonexistent", 1);
    }

    static void addBinderyObject(const std::string& name, uint16_t type, const Bytes& address) {
        FakeNetOs* s = fakeNetOs();
        ASSERT_LT(s->binderyCount, fakeBinderyCapacity);
        FakeBinderyObject& o = s->bindery[s->binderyCount++];
        std::memcpy(o.name, name.data(), std::min<size_t>(name.size(), sizeof o.name));
        o.type = type;
        std::memcpy(o.netAddress, address.data(), address.size());
    }

    // A name server with its messages, advertised by a SAP responder.
    void startNameServer(std::vector<Bytes> messages) {
        nameServer_ =
            std::make_unique<NameServer>(settings_, nameServerSocket_, std::move(messages));
        uint8_t address[12];
        nameServer_->address(address);
        nearest_ = std::make_unique<SapResponder>(
            settings_, kNearestQuery, CXI_NAME_SERVER_SERVICE,
            std::vector<Bytes>{sapReply(CXI_NAME_SERVER_SERVICE,
                                        {{"NAMESRV", Bytes(address, address + 12), 1}})});
    }

    ipxnet::Settings settings_;
    uint16_t nameServerSocket_ = 0;
    std::unique_ptr<NameServer> nameServer_;
    std::unique_ptr<SapResponder> nearest_;
};
