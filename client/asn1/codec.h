// The BER codec shared by all message modules. It keeps no state between
// calls; every operation takes the module description and a PDU number.
#pragma once

#include "client/asn1/schema.h"

#include <cstddef>
#include <cstdint>

namespace ql::asn1 {

enum class CodecStatus {
    ok,
    badPdu,          // PDU number outside the module
    badValue,        // a text, octet string or list beyond its bound, or a
                     // pointer that is null where data is counted
    noRoom,          // the encoding does not fit the buffer
    malformed,       // received octets that do not fit the schema
    bufferTooSmall,  // decoding: the caller's buffer cannot hold the value
    noMemory,        // decoding into own memory: allocation failed
};

// Optional explanation of a failure, for the message trace.
struct CodecError {
    char text[96] = {};
};

// Encodes the value record `value` of PDU `pdu`. The encoder fills `buf` from
// its end towards its start; on success `*out` points at the first octet and
// `*outLength` gives the count, both inside `buf`.
CodecStatus encodePDU(const Module& module, unsigned pdu, const void* value, uint8_t* buf,
                      size_t capacity, const uint8_t** out, size_t* outLength,
                      CodecError* error = nullptr);

// Decodes `length` BER octets into the caller's buffer: the value record
// first, then every text, list and octet string it points to. `*needed`
// always receives the size the whole value takes (also on bufferTooSmall,
// when nothing useful is left in the buffer). Alignment is counted from the
// start of `buf`.
CodecStatus decodePDU(const Module& module, unsigned pdu, const uint8_t* ber, size_t length,
                      void* buf, size_t capacity, size_t* needed, CodecError* error = nullptr);

// Decodes into memory of the codec's own; give the value back with
// releasePDU. `*needed`, when given, receives the value's size.
CodecStatus decodePDUAlloc(const Module& module, unsigned pdu, const uint8_t* ber,
                           size_t length, void** value, size_t* needed = nullptr,
                           CodecError* error = nullptr);
void releasePDU(const Module& module, unsigned pdu, void* value);

// Value notation: a printf-like routine receives the text piece by piece. A
// negative return stops the printing (the sink is full).
using PrintHook = int (*)(void* context, const char* format, ...);

// Renders PDU `pdu`'s value as "value Name ::= {...}" followed by a newline.
// Returns the sum of the hook's results, or -1 when the hook stopped it.
int printPDU(const Module& module, unsigned pdu, const void* value, PrintHook hook,
             void* context);

// A sink for printPDU that writes into a fixed buffer and never past it: the
// text is cut where the buffer ends and always NUL-terminated.
struct BufferSink {
    char* buf;
    size_t capacity;
    size_t used = 0;
    bool cut = false;
};
int bufferSinkPrint(void* sink, const char* format, ...);

}  // namespace ql::asn1
