// The last step of every request call: a header that starts zeroed gets the
// message class, the PDU number and the caller's invoke identifier, and the
// session layer fills the rest, encodes the record and sends it.
#pragma once

#include "client/api/acs_stream.h"
#include "client/asn1/schema.h"

inline ResultCode sendRequest(AcsStream* stream, uint16_t messageClass, uint16_t messageType,
                              InvokeID invokeID, const void* record, const PrivateData* privateData,
                              const ql::asn1::Module& module) {
    MessageHeader h{};
    h.messageClass = messageClass;
    h.messageType = messageType;
    h.invokeID = invokeID;
    return scSend(stream->session, &h, record, privateData, module);
}
