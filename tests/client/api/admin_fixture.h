// Fixture of the administration and security-database request calls: one
// administration stream to the simulator for the whole suite, the messages
// the simulator received from it, their PDUs decoded back and printed, and a
// page that cannot be read for arguments that must be refused.
#pragma once

#include "tests/client/api/acs_fixture.h"

#include "client/asn1/codec.h"

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace admintest {

using acstest::AcsTest;
using acstest::kOam;

// Value notation of a record, to compare what was sent with what was meant.
inline std::string printed(const ql::asn1::Module& module, unsigned pdu, const void* value) {
    static char text[16384];
    ql::asn1::BufferSink sink{text, sizeof text};
    ql::asn1::printPDU(module, pdu, value, ql::asn1::bufferSinkPrint, &sink);
    return text;
}

// The received PDU octets decoded and printed; the codec's failure otherwise.
inline std::string printedOctets(const ql::asn1::Module& module, unsigned pdu,
                                 const std::vector<uint8_t>& octets) {
    alignas(8) static uint8_t value[16384];
    size_t needed = 0;
    const auto status = ql::asn1::decodePDU(module, pdu, octets.data(), octets.size(), value,
                                            sizeof value, &needed);
    if (status != ql::asn1::CodecStatus::ok) return "undecodable";
    return printed(module, pdu, value);
}

// A page of no access: every pointer into it is unreadable.
inline void* unreadable() {
    static void* page = [] {
        void* p = mmap(nullptr, static_cast<size_t>(sysconf(_SC_PAGESIZE)), PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : p;
    }();
    return page;
}

class AdminTest : public AcsTest {
protected:
    static void SetUpTestSuite() {
        AcsTest::SetUpTestSuite();
        stream = openConfirmed(kOam, "demo", "demo", oamStream);
    }
    static void TearDownTestSuite() {
        acsAbortStream(stream, nullptr);
        AcsTest::TearDownTestSuite();
    }

    // What a stream has sent since the last call: a marker request goes
    // last, and once the simulator has it, everything the stream sent before
    // it has arrived too. The marker itself is not returned.
    static std::vector<qlsim::ReceivedMessage> sent(StreamHandle on = stream) {
        constexpr InvokeID kMarker = 0x7FFF0001;  // beyond what the library numbers
        const unsigned char null = 0;
        const ResultCode rc = qOamRequest(on, kMarker, 7, &null);
        EXPECT_GE(rc, 0);
        const uint32_t marker = rc > 0 ? static_cast<uint32_t>(rc) : kMarker;
        std::vector<qlsim::ReceivedMessage> before;
        const bool arrived = acstest::eventually([&] {
            const auto all = sim->received();
            for (const auto& m : all) {
                if (!m.wellFormed || m.header.messageClass != qoamRequest || m.header.invokeID != marker) continue;
                before.clear();
                for (const auto& b : all) {
                    if (&b == &m) break;
                    if (b.connection == m.connection) before.push_back(b);
                }
                return true;
            }
            return false;
        });
        EXPECT_TRUE(arrived) << "the marker request never arrived";
        sim->clearReceived();
        return before;
    }

    // A second stream, whose requests carry the invoke identifiers their
    // callers give.
    static StreamHandle openCallerAssigned() {
        StreamHandle h = 0;
        EXPECT_EQ(acsOpenStream(&h, callerAssigned, 0, oamStream, kOam, "demo", "demo", "tests", 1, "QL1-5", 0, 0,
                                4, 2, nullptr),
                  0);
        EXPECT_EQ(next(h).header().messageType, ACSOpenStreamConfEvent_PDU);
        sent(h);  // the opening's own messages
        return h;
    }

    // The one message sent since the last call.
    static qlsim::ReceivedMessage sentOne(StreamHandle on = stream) {
        auto messages = sent(on);
        EXPECT_EQ(messages.size(), 1u);
        return messages.empty() ? qlsim::ReceivedMessage{} : messages.front();
    }

    static inline StreamHandle stream = 0;
};

// A handle that names no stream.
inline constexpr StreamHandle kNoStream = 0x5A5A0001;

}  // namespace admintest
