// End-to-end fixture of libqlclient: the stream calls of the shared fixture,
// against a simulator whose services answer the Unix library's flavour
// with ACSAuthReplyTwo. The library's own objects are linked, so a test may
// also reach its handle table.
#pragma once

#include <quillon/libqlclient.h>

#include "acs_fixture.h"
#include "client/asn1/codec.h"
#include "client/asn1/modules.h"

#include <poll.h>

namespace unixtest {

using acstest::Event;

inline const char* kTwo = "PELMORA#CSTA#CSTA#QTWO";     // ACSAuthReplyTwo, encodeType 3
inline const char* kTwoHash = "PELMORA#CSTA#CSTA#QTWO2"; // ACSAuthReplyTwo, encodeType 2

inline const char* kUnixConfig =
    "name-server socket=0x4000 page=16\n"
    "service csta PELMORA#CSTA#CSTA#QSIM socket=0x4001 versions=1-2 auth=key\n"
    "service oam PELMORA#QSRV_OAM#OAM#QSIM socket=0x4002 versions=1-5 auth=key\n"
    "service csta PELMORA#CSTA#CSTA#QTWO socket=0x4003 versions=1-2 auth=two encode-type=3\n"
    "service csta PELMORA#CSTA#CSTA#QTWO2 socket=0x4004 versions=1-2 auth=two encode-type=2\n"
    "user demo demo\n"
    "user carol Secret9\n"
    "device 201\n"
    "device 202\n";

class UnixTest : public acstest::AcsTest {
protected:
    static void SetUpTestSuite() { startSimulator(kUnixConfig); }
    void SetUp() override {
        sim->setNameServerFaults({});
        for (const char* s : {acstest::kCsta, acstest::kOam, kTwo, kTwoHash}) sim->setServiceFaults(s, {});
        sim->setSapFaults({});
        sim->clearReceived();
    }

    // Whether the stream's descriptor turns readable within `ms`.
    static bool readable(int fd, int ms = 5000) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, ms) == 1 && (p.revents & (POLLIN | POLLHUP));
    }

    // The last request of `type` in class `cls` the simulator received.
    static const qlsim::ReceivedMessage* lastRequest(const std::vector<qlsim::ReceivedMessage>& all,
                                                     uint16_t cls, uint16_t type) {
        const qlsim::ReceivedMessage* found = nullptr;
        for (const auto& m : all)
            if (m.wellFormed && m.header.messageClass == cls && m.header.messageType == type) found = &m;
        return found;
    }
};

}  // namespace unixtest
