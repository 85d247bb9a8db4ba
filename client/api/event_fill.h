// One received message into the caller's EventBuffer: the EventHeader, the
// identifiers its class carries and the PDU decoded by the class's module,
// measured and placed in one pass. Shared by both libraries' event calls.
#pragma once

#include "client/asn1/msgclass.h"
#include "client/asn1/schema.h"

#include <quillon/framing.h>
#include <quillon/result.h>

#include <cstdint>

enum class EventFill {
    ok,        // *size: the bytes used; *module: the module it was decoded by
    tooSmall,  // *size: the bytes needed; the message should stay queued
    refused,   // a class this library does not receive, or a value too big
               // for any buffer: the message should be dropped
    failed,    // the PDU does not decode
};

EventFill fillEvent(ql::asn1::Library library, StreamHandle handle, const MessageHeader& header,
                    const uint8_t* pdu, uint8_t* event, uint16_t* size, const ql::asn1::Module** module);

struct ScStream;

// Delivers the message just received on `session` (its header `h`, its PDU
// `pdu`) into the caller's EventBuffer and traces it, then releases it, or
// rewinds it when the buffer is too small. A close confirmation is neither:
// `*ended` turns true and the caller tears the stream down. The result is
// 0, bufferTooSmall or streamError.
ResultCode deliverEvent(ql::asn1::Library library, StreamHandle handle, ScStream* session,
                        const MessageHeader& h, const uint8_t* pdu, uint8_t* event, uint16_t* size,
                        const PrivateData* pd, uint16_t* pending, bool* ended);
