// Writes the seed corpora of fuzz_frame, fuzz_trace_record and
// fuzz_sap_reply from real messages: value records encoded by the message
// modules and framed by the session layer's header packing, the trace
// records the trace itself writes for them (read back from a mailslot of
// this program's own), and service-advertising replies laid out as the
// lookup reads them. Run it again after a change of the formats:
//
//   cmake --build --preset fuzz --target seed_writer
//   build/fuzz/fuzz/seed_writer fuzz/corpus
#include "fuzz_message.h"
#include "trace_receiver.h"

#include "client/api/acs_stream.h"
#include "client/api/dllmain.h"
#include "client/asn1/codec.h"
#include "client/asn1/modules.h"
#include "client/session/frame.h"
#include "client/trace/trace.h"

#include <quillon/acs.h>
#include <quillon/csta.h>

#include <win32/windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace ql;

namespace {

using Bytes = std::vector<uint8_t>;

std::string corpus;

void save(const char* target, const char* name, const Bytes& bytes) {
    const std::string directory = corpus + "/" + target;
    mkdir(directory.c_str(), 0755);  // there already, mostly
    const std::string path = directory + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "seed_writer: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// One message: the header, the value encoded as PDU `type` of `module`, and
// a private block when a vendor is given.
struct Message {
    MessageHeader header;
    const asn1::Module* module;
    const void* value;
    Bytes frame;
};

Message frameMessage(uint16_t cls, uint16_t type, uint32_t invokeID, uint32_t crossRefID,
                     const asn1::Module& module, const void* value, const char* vendor = nullptr,
                     const Bytes& data = {}) {
    uint8_t buffer[QL_MAX_ENCODED_PDU];
    const uint8_t* pdu = nullptr;
    size_t length = 0;
    if (asn1::encodePDU(module, type, value, buffer, sizeof buffer, &pdu, &length) != asn1::CodecStatus::ok) {
        std::fprintf(stderr, "seed_writer: PDU %u of class %u does not encode\n", type, cls);
        std::exit(1);
    }
    Bytes block;
    if (vendor) {
        block.resize(QL_PRIVATE_HEAD_SIZE);
        std::strncpy(reinterpret_cast<char*>(block.data()), vendor, 31);
        fuzzmessage::putPrivateDataLength(block.data(), data.size());
        block.insert(block.end(), data.begin(), data.end());
    }
    MessageHeader h{1, invokeID, crossRefID, cls, type, static_cast<uint16_t>(length),
                    static_cast<uint16_t>(block.size())};
    Bytes frame(QL_HEADER_SIZE);
    frame::packHeader(h, frame.data());
    frame.insert(frame.end(), pdu, pdu + length);
    frame.insert(frame.end(), block.begin(), block.end());
    return {h, &module, value, frame};
}

std::vector<Message> messages() {
    static ACSOpenStreamConfEvent open{};
    std::strcpy(open.apiVer, "QL3");
    std::strcpy(open.libVer, "QL3:1-2");
    std::strcpy(open.qsrvVer, "QL3");
    std::strcpy(open.drvrVer, "1.4");

    static unsigned char address1[12] = {0, 0, 0, 1, 0x7F, 0, 0, 1, 0, 0, 0x40, 0x00};
    static unsigned char address2[12] = {0, 0, 0, 1, 0x7F, 0, 0, 2, 0, 0, 0x40, 0x01};
    static char name1[] = "PELMORA#CSTA#CSTA#QSIM", name2[] = "PELMORA#QSRV_OAM#OAM#QSIM";
    static ACSNameAddr names[2] = {{name1, {12, address1}}, {name2, {12, address2}}};
    static ACSNameSrvReply reply{};
    reply.more = 0;
    reply.list.count = 2;
    reply.list.list = names;

    static ACSUniversalFailureEvent lost{};
    static ACSCloseStreamConfEvent closed{};

    static CSTAMakeCallConfEvent made{};
    made.newCall.callID = 7;
    std::strcpy(made.newCall.deviceID, "2001");

    static UniversalFailureConfEvent failed{};
    failed.error = 12;

    return {
        frameMessage(acsConf, ACSOpenStreamConfEvent_PDU, 1, 0, asn1::acs_asn_tbl, &open),
        frameMessage(acsConf, ACSNameSrvReply_PDU, 0, 0, asn1::acs_asn_tbl, &reply),
        frameMessage(acsEvent, ACSUniversalFailureEvent_PDU, 0, 0, asn1::acs_asn_tbl, &lost),
        frameMessage(acsConf, ACSCloseStreamConfEvent_PDU, 3, 0, asn1::acs_asn_tbl, &closed),
        frameMessage(cstaConf, CSTAMakeCallConfEvent_PDU, 9, 0, asn1::csta_asn_tbl, &made, "PELMORA",
                     {1, 2, 3, 4, 5}),
        frameMessage(cstaConfXref, UniversalFailureConfEvent_PDU, 9, 0x51, asn1::csta_asn_tbl, &failed, "PELMORA"),
    };
}
const char* const kMessageNames[] = {"open_conf", "name_reply", "lost_event", "close_conf",
                                     "make_call_conf_private", "failure_conf_xref_private"};

void writeFrames(const std::vector<Message>& all) {
    for (size_t i = 0; i < all.size(); ++i) save("fuzz_frame", kMessageNames[i], all[i].frame);
}

// The trace's records of the messages, read from a mailslot in a directory
// of this run's own, with a registration no other program sees.
void writeTraceRecords(const std::vector<Message>& all) {
    fuzztrace::Receiver receiver;
    if (!fuzztrace::start(receiver, "seed-writer")) std::exit(1);
    const HANDLE slot = receiver.slot;

    auto next = [&](const char* seed) {
        std::vector<uint8_t> record(QL_TRACE_HEAD_SIZE + QL_TRACE_TEXT_SIZE);
        DWORD got = 0;
        if (!ReadFile(slot, record.data(), static_cast<DWORD>(record.size()), &got, nullptr)) std::exit(1);
        record.resize(got);
        save("fuzz_trace_record", seed, record);
    };
    char server[] = "PELMORA#CSTA#CSTA#QSIM", login[] = "alice", app[] = "calltest";
    AcsStream stream{};
    stream.serverID = server;
    stream.loginID = login;
    stream.appName = app;
    stream.handle = 0x10001;
    traceOpenNotify(&stream);
    next("open");
    traceCloseNotify(&stream);
    next("close");
    for (size_t i : {1u, 4u}) {
        const Message& m = all[i];
        void* value = nullptr;
        const uint8_t* pdu = m.frame.data() + QL_HEADER_SIZE;
        if (asn1::decodePDUAlloc(*m.module, m.header.messageType, pdu, m.header.pduLength, &value) !=
            asn1::CodecStatus::ok)
            std::exit(1);
        Bytes block;
        const PrivateData* pd = fuzztrace::privateData(pdu + m.header.pduLength, m.header.privateLength, block);
        tracePDU(stream.handle, QL_TRACE_RECEIVED, m.header, value, *m.module, pd, nullptr);
        asn1::releasePDU(*m.module, m.header.messageType, value);
        next((std::string("received_") + kMessageNames[i]).c_str());
        // The fuzzer also traces messages of its own: two to start from.
        save("fuzz_trace_record", (std::string("message_") + kMessageNames[i]).c_str(), m.frame);
    }
    fuzztrace::stop(receiver);
}

struct SapEntry {
    const char* name;
    uint8_t address[12];
    uint16_t hops;
};

// A reply datagram as the emulated network carries it: the IPX packet type
// (4), the response type (2, general service), then one 64-byte entry each.
Bytes sapReply(std::initializer_list<SapEntry> entries) {
    Bytes out = {4, 0x00, 0x02};
    for (const SapEntry& e : entries) {
        uint8_t entry[64] = {0x05, 0x59};
        std::strncpy(reinterpret_cast<char*>(entry + 2), e.name, 48);
        std::memcpy(entry + 50, e.address, 12);
        entry[62] = static_cast<uint8_t>(e.hops >> 8);
        entry[63] = static_cast<uint8_t>(e.hops);
        out.insert(out.end(), entry, entry + sizeof entry);
    }
    return out;
}

void writeSapReplies() {
    const SapEntry near{"PELMORA#NAMESRV#NS#QSIM", {0, 0, 0, 1, 0x7F, 0, 0, 1, 0, 0, 0x40, 0x00}, 1};
    const SapEntry far{"PELMORA#CSTA#CSTA#FAR", {0, 0, 0, 2, 0x0A, 0, 0, 9, 0, 0, 0x40, 0x00}, 16};
    const SapEntry csta{"PELMORA#CSTA#CSTA#QSIM", {0, 0, 0, 1, 0x7F, 0, 0, 1, 0, 0, 0x40, 0x01}, 2};
    const SapEntry oam{"pelmora#qsrv_oam#oam#qsim", {0, 0, 0, 1, 0x7F, 0, 0, 1, 0, 0, 0x40, 0x02}, 0};
    save("fuzz_sap_reply", "one_entry", sapReply({near}));
    save("fuzz_sap_reply", "far_then_near", sapReply({far, near, csta}));
    save("fuzz_sap_reply", "seven_entries", sapReply({csta, far, oam, near, csta, far, oam}));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS-DIRECTORY\n", argv[0]);
        return 2;
    }
    corpus = argv[1];
    const std::vector<Message> all = messages();
    writeFrames(all);
    writeTraceRecords(all);
    writeSapReplies();
    return 0;
}
