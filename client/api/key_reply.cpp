/*
 * Takes one message from the session and accepts it only if it is one of two acsConf PDUs that
 * decodes into the reply's fixed storage.
 */
#include "client/api/key_reply.h"

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"

ResultCode receiveKeyReply(ScStream* session, DWORD timeoutMs, KeyReply& reply) {
    const uint8_t* pdu = nullptr;
    const ResultCode rc = scReceive(session, nullptr, &reply.header, &pdu, nullptr, timeoutMs);
    if (rc < 0) return rc;
    const MessageHeader& h = reply.header;
    size_t needed = 0;
    const bool expected = h.messageClass == acsConf &&
                          (h.messageType == ACSKeyReply_PDU || h.messageType == ACSAuthReply_PDU);
    const bool decoded = expected && ql::asn1::decodePDU(ql::asn1::acs_asn_tbl, h.messageType, pdu, h.pduLength,
                                                         reply.value, sizeof reply.value,
                                                         &needed) == ql::asn1::CodecStatus::ok;
    // Comes after decoding, which still reads the message through pdu. reply.header stays filled
    // even when the result is streamError.
    scReleaseMsg(session, nullptr);
    return decoded ? 0 : streamError;
}
