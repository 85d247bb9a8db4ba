// The server lookup: asks the nearest name server over a session stream of
// its own for the services of a stream type, and falls back to the bindery
// or a general service query when no name server answers.
#include "client/session/sc_names.h"

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"
#include "client/session/sc.h"
#include "client/trace/trace.h"
#include "client/transport/srvrname.h"

#include <quillon/acs.h>

namespace {

const ql::asn1::Module& acs = ql::asn1::acs_asn_tbl;
constexpr DWORD kReplyWaitMs = 10000;
constexpr uint16_t kRecvSpareBuffers = 10;
constexpr uint16_t kAddressLength = 12;
// A name server that keeps answering `more` is not read for ever: after
// this many replies the lookup stops reading it and keeps what it passed.
constexpr int kMaxReplies = 64;

enum class Read { more, done, failed, stopped };

// Hands the entries of one reply to the callback. Addresses that are not
// exactly 12 bytes are passed over: nothing else can be opened. A reply
// with nothing to pass counts as an empty list.
Read passEntries(ScNameLookup& lookup, const ACSNameSrvReply& reply) {
    bool passed = false;
    for (uint16_t i = 0; i < reply.list.count; ++i) {
        const ACSNameAddr& entry = reply.list.list[i];
        if (entry.serverAddr.length != kAddressLength || !entry.serverName) continue;
        passed = lookup.found = true;
        if (!lookup.callback(entry.serverName, entry.serverAddr.value, kAddressLength,
                             lookup.value))
            return Read::stopped;
    }
    if (!passed) lookup.result = serverNotFound;
    return reply.more ? Read::more : Read::done;
}

// Receives one reply and passes its entries on.
Read readReply(ScStream* stream, ScNameLookup& lookup) {
    MessageHeader header{};
    const uint8_t* pdu = nullptr;
    const ResultCode got = scReceive(stream, nullptr, &header, &pdu, nullptr, kReplyWaitMs);
    if (got != 0) {
        lookup.result = got;
        return Read::failed;
    }
    void* decoded = nullptr;
    const bool ok = header.messageClass == acsConf && header.messageType == ACSNameSrvReply_PDU &&
                    ql::asn1::decodePDUAlloc(acs, ACSNameSrvReply_PDU, pdu, header.pduLength,
                                             &decoded) == ql::asn1::CodecStatus::ok;
    scReleaseMsg(stream, nullptr);
    if (!ok) {
        lookup.result = streamError;
        return Read::failed;
    }
    tracePDU(StreamHandle{0}, QL_TRACE_RECEIVED, header, decoded, acs, nullptr, nullptr);
    const Read read = passEntries(lookup, *static_cast<const ACSNameSrvReply*>(decoded));
    ql::asn1::releasePDU(acs, ACSNameSrvReply_PDU, decoded);
    return read;
}

ResultCode fallback(const ScNameLookup& lookup) {
    switch (lookup.streamType) {
    case cstaStream:
        return cxiEnumServerNames(CXI_CSTA_SERVICE, lookup.callback, lookup.value);
    case oamStream:
        return cxiEnumServerNames(CXI_OAM_SERVICE, lookup.callback, lookup.value);
    default:
        return badParameter;
    }
}

}  // namespace

bool scAskNameServer(const uint8_t* address, ScNameLookup& lookup) {
    ScStream* stream = nullptr;
    const ResultCode opened =
        scOpen(&stream, nullptr, callerAssigned, address, 0, 0, 0, kRecvSpareBuffers);
    if (opened != 0) {
        lookup.result = opened;
        return true;
    }
    MessageHeader header{};
    header.messageClass = acsRequest;
    header.messageType = ACSNameSrvRequest_PDU;
    ACSNameSrvRequest request{};
    request.streamType = lookup.streamType;
    const ResultCode sent = scSend(stream, &header, &request, nullptr, acs);
    Read read = Read::failed;
    if (sent != 0) {
        lookup.result = sent;
    } else {
        read = Read::more;
        for (int replies = 0; read == Read::more && replies < kMaxReplies; ++replies)
            read = readReply(stream, lookup);
    }
    scClose(stream);
    return read != Read::stopped;
}

ResultCode scEnumServerNames(int32_t streamType, ServerEnumCallback callback, uintptr_t value) {
    ScNameLookup lookup{streamType, callback, value};
    const uint8_t* const* servers = cxiGetNameServerAddrs();
    if (!servers) return fallback(lookup);
    for (; *servers; ++servers)
        if (!scAskNameServer(*servers, lookup)) return 0;
    return lookup.found ? 0 : lookup.result;
}
