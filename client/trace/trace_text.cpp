// The PDU text block: the message header, an optional text, the value in
// value notation and the private data, built in the process's text buffer.
#include "client/trace/trace_internal.h"

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"
#include "client/session/frame.h"

#include "client/trace/trace_parts.h"

#include <quillon/acs.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace qltrace {
namespace {

// The last byte of the buffer is kept for the block's closing newline, so
// that even a cut text ends with "\n" and its NUL.
constexpr size_t kTextLimit = QL_TRACE_TEXT_SIZE - 1;

int appendV(const char* format, va_list ap) {
    if (state.cut || !state.text) return -1;
    const size_t room = kTextLimit - state.position;  // includes the NUL's place
    const int n = std::vsnprintf(state.text + state.position, room, format, ap);
    if (n < 0) return -1;
    if (static_cast<size_t>(n) >= room) {
        // What fits is kept; the rest of the text is cut.
        state.position = kTextLimit - 1;
        state.cut = true;
        return -1;
    }
    state.position += static_cast<size_t>(n);
    return n;
}

int printHook(void*, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const int n = appendV(format, ap);
    va_end(ap);
    return n;
}

}  // namespace

// The block's length: the header, the text and the closing "\n" and NUL.
uint32_t buildText(const MessageHeader& header, const void* value, const ql::asn1::Module& module,
                   const PrivateData* privateData, const char* text) {
    ql::frame::packHeader(header, reinterpret_cast<uint8_t*>(state.text));
    state.position = QL_HEADER_SIZE;
    state.cut = false;
    if (text && *text) tracePrintf("%s", text);
    ShownValue copy;
    ql::asn1::printPDU(module, header.messageType, shownValue(module, header.messageType, value, copy),
                       printHook, nullptr);
    printPrivateData(privateData, tracePrintf, state.cut);
    state.text[state.position++] = '\n';
    state.text[state.position++] = '\0';
    return static_cast<uint32_t>(state.position);
}

}  // namespace qltrace

int tracePrintf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const int n = qltrace::appendV(format, ap);
    va_end(ap);
    return n;
}
