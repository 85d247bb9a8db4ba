// The text trace: every stream opened and ended and every PDU sent or
// received, appended to the file named by CSTATRACE when the first stream
// was opened. Each line carries the stream's handle. Every writer flushes.
#include "client/trace/trace.h"
#include "client/trace/trace_parts.h"

#include "client/asn1/codec.h"
#include "client/session/sc.h"
#include "unix/acs_stream.h"
#include "unix/cxi_records.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr uint32_t kSent = 202;
constexpr uint32_t kReceived = 203;
constexpr size_t kTraceBufferSize = 65536;

FILE* fpLog = nullptr;
char traceBuffer[kTraceBufferSize];
size_t traceBufPtr = 0;
bool traceCut = false;  // the current PDU's text no longer fit the buffer

void timeStampLine(uint32_t handle) {
    char stamp[32];
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    if (strftime(stamp, sizeof stamp, "[%x %X]", &local) == 0) stamp[0] = '\0';
    std::fprintf(fpLog, "%.8x: %s\n", handle, stamp);
}

// A message is the library's own when it belongs to the key exchange (the
// request and its three replies) or to the name-server dialogue.
bool libraryOwn(const MessageHeader& h) {
    if (h.messageClass != acsRequest && h.messageClass != acsConf) return false;
    switch (h.messageType) {
    case 8: case 9: case 10: case 11: case 12: case 13: return true;
    default: return false;
    }
}

void directionLine(uint32_t handle, uint32_t code, const MessageHeader& h) {
    const bool own = libraryOwn(h);
    if (code == kSent)
        std::fprintf(fpLog, own ? "%.8x: FROM LIBRARY:\n" : "%.8x: RECEIVED FROM APPLICATION:\n", handle);
    else if (code == kReceived)
        std::fprintf(fpLog, own ? "%.8x: FOR LIBRARY:\n" : "%.8x: DELIVERED TO APPLICATION:\n", handle);
}

void identifierLine(uint32_t handle, const MessageHeader& h) {
    switch (h.messageClass) {
    case 0: case 2: case 3: case 5: case 7: case 9: case 10: case 12:
    case 13: case 14: case 15: case 17: case 18: case 19:
        std::fprintf(fpLog, "%.8x: InvokeID %.8x\n", handle, h.invokeID);
        break;
    case 4: case 16:
        std::fprintf(fpLog, "%.8x: MonitorCrossRefID %.8x\n", handle, h.crossRefID);
        break;
    default:
        break;
    }
}

// Formats at the write position of the text buffer. What fits is kept;
// nothing is ever written past the buffer, and once a piece did not fit the
// rest of the text is dropped.
int appendV(const char* format, va_list ap) {
    const size_t room = kTraceBufferSize - traceBufPtr;
    const int n = traceCut ? -1 : std::vsnprintf(traceBuffer + traceBufPtr, room, format, ap);
    if (n < 0) return -1;
    if (static_cast<size_t>(n) >= room) {
        traceBufPtr = kTraceBufferSize - 1;
        traceCut = true;
        return -1;
    }
    traceBufPtr += static_cast<size_t>(n);
    return n;
}

int printHook(void*, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const int n = appendV(format, ap);
    va_end(ap);
    return n;
}

// The value notation without the printer's own "value " at its start; the
// caller's text before it is left whole.
void printValue(const ql::asn1::Module& module, const MessageHeader& h, const void* value) {
    if (!value) return;
    const size_t start = traceBufPtr;
    qltrace::ShownValue copy;
    ql::asn1::printPDU(module, h.messageType, qltrace::shownValue(module, h.messageType, value, copy),
                       printHook, nullptr);
    constexpr char prefix[] = "value ";
    constexpr size_t prefixLength = sizeof prefix - 1;
    if (traceBufPtr - start >= prefixLength && std::memcmp(traceBuffer + start, prefix, prefixLength) == 0) {
        std::memmove(traceBuffer + start, traceBuffer + start + prefixLength,
                     traceBufPtr - start - prefixLength);
        traceBufPtr -= prefixLength;
    }
}

void writeLines(uint32_t handle) {
    traceBuffer[traceBufPtr] = '\0';
    for (char* line = traceBuffer; *line;) {
        char* end = std::strchr(line, '\n');
        if (end) *end = '\0';
        if (*line) std::fprintf(fpLog, "%.8x: %s\n", handle, line);
        if (!end) break;
        line = end + 1;
    }
}

void writePDU(uint32_t handle, uint32_t code, const MessageHeader& h, const void* value,
              const ql::asn1::Module& module, const PrivateData* pd, const char* text) {
    if (!fpLog) return;
    timeStampLine(handle);
    directionLine(handle, code, h);
    identifierLine(handle, h);
    traceBufPtr = 0;
    traceCut = false;
    if (text && *text) tracePrintf("%s", text);
    printValue(module, h, value);
    qltrace::printPrivateData(pd, tracePrintf, traceCut);
    writeLines(handle);
    std::fputs("\n", fpLog);
    std::fflush(fpLog);
}

uint32_t codeOf(uint32_t code) {
    if (code == QL_TRACE_SENT) return kSent;
    if (code == QL_TRACE_RECEIVED) return kReceived;
    return code;
}

}  // namespace

// The file is created for its owner alone, and a symbolic link in its place
// is refused rather than followed: the trace holds what the streams carry.
int LibMain() {
    const char* name = std::getenv("CSTATRACE");
    if (fpLog || !name || !*name) return 1;
    const int fd = open(name, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return 1;
    fpLog = fdopen(fd, "a+");
    if (!fpLog) close(fd);
    return 1;
}

int tracePrintf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const int n = appendV(format, ap);
    va_end(ap);
    return n;
}

void traceOpenNotify(const AcsStream* s) {
    if (!fpLog) return;
    const uint32_t h = s->handle;
    timeStampLine(h);
    std::fprintf(fpLog, "%.8x: ESTABLISHED CONNECTION TO QSERVER:\n", h);
    std::fprintf(fpLog, "%.8x: %s\n", h, s->serverID ? s->serverID : "");
    std::fprintf(fpLog, "%.8x: Login: %s Application Name: %s Server Connection ID: %.4x\n\n", h,
                 s->loginID ? s->loginID : "", s->appName ? s->appName : "",
                 s->session ? scGetServerConnectionID(s->session) : 0);
    std::fflush(fpLog);
}

void traceCloseNotify(const AcsStream* s) {
    if (!fpLog) return;
    timeStampLine(s->handle);
    std::fprintf(fpLog, "%.8x: CONNECTION TO QSERVER ENDED\n\n", s->handle);
    std::fflush(fpLog);
}

void tracePDU(StreamHandle stream, uint32_t code, const MessageHeader& header, const void* value,
              const ql::asn1::Module& module, const PrivateData* privateData, const char* text) {
    writePDU(stream, codeOf(code), header, value, module, privateData, text);
}

void tracePDU(const ScStream* stream, uint32_t code, const MessageHeader& header, const void* value,
              const ql::asn1::Module& module, const PrivateData* privateData, const char* text) {
    const StreamHandle h = stream && stream->owner ? stream->owner->handle : 0;
    writePDU(h, codeOf(code), header, value, module, privateData, text);
}
