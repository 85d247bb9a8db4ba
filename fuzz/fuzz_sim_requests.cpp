// The simulator's request handlers, every class it serves: a stream logs in
// to one of its services (or asks its name server), then sends the input's
// messages as they stand, and ends with a close whose confirmation says that
// every message before it was handled.
//
// Input: a service selector byte, then runs of [class][type][length]
// [PDU octets], each sent as one message with a header the target fills.
#include "fuzz_check.h"

#include "client/api/key_reply.h"
#include "client/asn1/modules.h"
#include "client/login/encrypt.h"
#include "client/session/frame.h"
#include "client/session/sc.h"
#include "sim/simulator.h"

#include <quillon/acs.h>

#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using fuzzcheck::check;

namespace {

const char* const kServices[] = {"PELMORA#CSTA#CSTA#QSIM", "PELMORA#QSRV_OAM#OAM#QSIM", "PELMORA#CSRV_OAM#OAM#QSIM"};

const char kConfig[] =
    "name-server socket=0x4000 page=16\n"
    "service csta PELMORA#CSTA#CSTA#QSIM socket=0x4001 versions=1-2 auth=key\n"
    "service oam PELMORA#QSRV_OAM#OAM#QSIM socket=0x4002 versions=1-5 auth=key\n"
    "service oam PELMORA#CSRV_OAM#OAM#QSIM socket=0x4003 versions=1 auth=key\n"
    "user demo demo\n"
    "device 201\ndevice 202\ndevice 203\ndevice 290 type=group members=202:203\n"
    "sdb-context SDB.SALES\n"
    "qlink PELMORA#LINK1#CSTA#QSIM\n"
    "stream alice app=Dialer qlink=1\nstream bob app=Dialer drop=no\n";

qlsim::Simulator& simulator() {
    static std::unique_ptr<qlsim::Simulator> sim = [] {
        std::string error;
        // The bulk operations read and write in a directory of their own.
        static char bulkDir[] = "/tmp/qlsim-fuzz-bulk-XXXXXX";
        check(::mkdtemp(bulkDir) != nullptr);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(bulkDir, ignored);
        });
        auto config = qlsim::Config::parse(std::string(kConfig) + "bulk-dir " + bulkDir + "\n", error);
        check(config.has_value());
        auto started = qlsim::Simulator::startOnFreeOffset(*config, error);
        check(started != nullptr);
        setenv("QL_IPX_PORT_OFFSET", std::to_string(started->portOffset()).c_str(), 1);
        return started;
    }();
    return *sim;
}

// The key exchange and the open, as the library's open does them.
bool logIn(ScStream* stream, const char* serverID) {
    MessageHeader header{};
    header.messageClass = acsRequest;
    header.messageType = ACSKeyRequest_PDU;
    ACSKeyRequest key{};
    std::strcpy(key.loginID, "demo");
    if (scSend(stream, &header, &key, nullptr, ql::asn1::acs_asn_tbl) < 0) return false;
    KeyReply reply{};
    if (receiveKeyReply(stream, 5000, reply) != 0) return false;
    ACSOpenStream open{};
    open.streamType = std::strstr(serverID, "#CSTA#") ? 1 : 2;
    std::strcpy(open.serverID, serverID);
    std::strcpy(open.loginID, "demo");
    open.cryptPass.length = 8;
    ql::login::scramblePassword(static_cast<uint32_t>(reply.key().objectID), "demo", reply.key().key.value,
                                open.cryptPass.value);
    std::strcpy(open.applicationName, "fuzz");
    open.level = 1;
    std::strcpy(open.apiVer, open.streamType == 1 ? "QL1-2" : "QL1-5");
    header = {};
    header.messageClass = acsRequest;
    header.messageType = ACSOpenStream_PDU;
    return scSend(stream, &header, &open, nullptr, ql::asn1::acs_asn_tbl) >= 0;
}

// Sends the input's runs, each as one message.
void sendRuns(ScStream* stream, const uint8_t* data, size_t size) {
    while (size >= 3) {
        MessageHeader h{};
        h.headerMark = 1;
        h.invokeID = 7;
        h.messageClass = data[0];
        h.messageType = data[1];
        size_t n = data[2];
        data += 3, size -= 3;
        if (n > size) n = size;
        h.pduLength = static_cast<uint16_t>(n);
        uint8_t wire[QL_HEADER_SIZE];
        ql::frame::packHeader(h, wire);
        const SendPiece pieces[2] = {{wire, QL_HEADER_SIZE}, {data, static_cast<uint16_t>(n)}};
        if (cxiSend(stream->transport, pieces, 2) != 0) return;
        data += n, size -= n;
    }
}

// Ends with a request whose answer says that every message before it was
// handled (a service's close confirmation, the name server's list), and
// reads until it comes, the connection ends or a quiet spell passes.
void syncAndWait(ScStream* stream, bool nameServer) {
    MessageHeader header{};
    header.messageClass = acsRequest;
    header.messageType = nameServer ? ACSNameSrvRequest_PDU : ACSCloseStream_PDU;
    const uint16_t answer = nameServer ? ACSNameSrvReply_PDU : ACSCloseStreamConfEvent_PDU;
    ACSNameSrvRequest names{};
    names.streamType = 1;
    const ACSCloseStream close{};
    const void* value = nameServer ? static_cast<const void*>(&names) : &close;
    if (scSend(stream, &header, value, nullptr, ql::asn1::acs_asn_tbl) < 0) return;
    for (;;) {
        MessageHeader h{};
        const uint8_t* pdu = nullptr;
        const ResultCode rc = scReceive(stream, nullptr, &h, &pdu, nullptr, 3000);
        if (rc == streamError) continue;  // a malformed answer, already released
        if (rc != 0) return;
        scReleaseMsg(stream, nullptr);
        if (h.messageClass == acsConf && h.messageType == answer) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    qlsim::Simulator& sim = simulator();
    const unsigned choice = data[0] % 4;
    const auto address = choice < 3 ? sim.serviceAddress(kServices[choice]) : sim.nameServerAddress();
    check(address.has_value());
    ScStream* stream = nullptr;
    if (scOpen(&stream, nullptr, libraryAssigned, reinterpret_cast<const uint8_t*>(&*address), 0, 0, 0, 8) != 0)
        return 0;
    if (choice == 3 || logIn(stream, kServices[choice])) {
        sendRuns(stream, data + 1, size - 1);
        syncAndWait(stream, choice == 3);
    }
    scClose(stream);
    return 0;
}
