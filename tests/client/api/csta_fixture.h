// Fixture of the call-control request tests: a callerAssigned stream to the
// simulator, and the csta requests the simulator received on it.
#pragma once

#include "acs_fixture.h"

#include <quillon/csta_api.h>

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"

#include <sys/mman.h>

#include <vector>

namespace cstatest {

using Bytes = std::vector<uint8_t>;

// A page that cannot be read, right behind one of ours whose last bytes are
// '7's without a NUL: a text or record that starts there runs into the
// unreadable page.
inline const char* unreadablePage() {
    static char* guard = [] {
        auto* two = static_cast<char*>(mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        std::memset(two, '7', 4096);
        mprotect(two + 4096, 4096, PROT_NONE);
        return two + 4096;
    }();
    return guard;
}

// The BER octets of a csta value record.
inline Bytes encoded(uint16_t pdu, const void* record) {
    uint8_t buf[QL_MAX_ENCODED_PDU];
    const uint8_t* out = nullptr;
    size_t n = 0;
    if (ql::asn1::encodePDU(ql::asn1::csta_asn_tbl, pdu, record, buf, sizeof buf, &out, &n) !=
        ql::asn1::CodecStatus::ok)
        return {};
    return Bytes(out, out + n);
}

class CstaTest : public acstest::AcsTest {
protected:
    // The switch's devices, besides the services and users of the stream
    // tests.
    static constexpr const char* kDevices = "device 201\ndevice 202\n";

    // One stream for the whole suite: opening and aborting one per test
    // would cost more than the tests themselves.
    static void SetUpTestSuite() {
        std::string error;
        auto config = qlsim::Config::parse(std::string(acstest::kConfig) + kDevices, error);
        ASSERT_TRUE(config) << error;
        sim = qlsim::Simulator::startOnFreeOffset(*config, error);
        ASSERT_TRUE(sim) << error;
        setenv("QL_IPX_PORT_OFFSET", std::to_string(sim->portOffset()).c_str(), 1);
        handle = openStream(callerAssigned);
        connection = newestConnection();
    }
    static void TearDownTestSuite() {
        if (handle) acsAbortStream(handle, nullptr);
        handle = 0;
        AcsTest::TearDownTestSuite();
    }

    static StreamHandle openStream(InvokeIDType type) {
        StreamHandle h = 0;
        EXPECT_GE(acsOpenStream(&h, type, 0, cstaStream, acstest::kCsta, "demo", "demo", "tests", 1, "QL1-2", 0,
                                0, 4, 2, nullptr),
                  0);
        EXPECT_EQ(next(h).header().messageType, ACSOpenStreamConfEvent_PDU);
        return h;
    }

    // The csta requests received on this test's stream, once there are at
    // least `count` (fewer after 5 s). Answers the simulator may send are
    // dropped so that they never fill the stream's queue.
    static std::vector<qlsim::ReceivedMessage> requests(size_t count) {
        std::vector<qlsim::ReceivedMessage> found;
        acstest::eventually([&] {
            acsFlushEventQueue(handle);
            found.clear();
            for (auto& m : sim->received())
                if (m.connection == connection && m.wellFormed && m.header.messageClass == cstaRequest)
                    found.push_back(std::move(m));
            return found.size() >= count;
        });
        return found;
    }

    static inline StreamHandle handle = 0;
    static inline uint16_t connection = 0;
};

}  // namespace cstatest
