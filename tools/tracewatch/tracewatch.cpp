// tracewatch: a trace receiver. Creates the trace mailslot, registers as the
// receiver, enables PDU tracing (unless -n) and prints every record read:
// its code, stream and info, the texts of an open record and the text of a
// PDU record. Ends after `-c COUNT` records, or never.
//
//   tracewatch [-n] [-c COUNT] [-i IDENTIFIER]
#include <quillon/acs_trace.h>

#include <win32/windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

// A field of the open block, bounded to the block.
void printField(const char* label, const uint8_t* data, uint32_t length, size_t offset, size_t size) {
    if (offset + size > length) return;
    std::printf("  %s \"%.*s\"\n", label, static_cast<int>(strnlen(reinterpret_cast<const char*>(data + offset), size)),
                reinterpret_cast<const char*>(data + offset));
}

void printRecord(const uint8_t* r, uint32_t got) {
    const uint32_t code = get32(r + 4), length = get32(r + 16);
    const uint8_t* data = r + QL_TRACE_HEAD_SIZE;
    const uint32_t have = got - QL_TRACE_HEAD_SIZE < length ? got - QL_TRACE_HEAD_SIZE : length;
    std::printf("%u stream 0x%08x info 0x%08x length %u\n", code, get32(r + 8), get32(r + 12), length);
    if (code == QL_TRACE_OPEN) {
        printField("server", data, have, QL_TRACE_OPEN_SERVER, 49);
        printField("application", data, have, QL_TRACE_OPEN_APP, 21);
        printField("login", data, have, QL_TRACE_OPEN_LOGIN, 49);
    } else if ((code == QL_TRACE_SENT || code == QL_TRACE_RECEIVED) && have > 18) {
        std::printf("  header");
        for (int i = 0; i < 18; ++i) std::printf(" %02x", data[i]);
        std::printf("\n%.*s", static_cast<int>(strnlen(reinterpret_cast<const char*>(data + 18), have - 18)),
                    reinterpret_cast<const char*>(data + 18));
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    bool enable = true;
    long count = -1;
    uint32_t identifier = 1;
    for (int opt; (opt = getopt(argc, argv, "nc:i:")) != -1;) {
        if (opt == 'n') enable = false;
        else if (opt == 'c') count = std::strtol(optarg, nullptr, 10);
        else if (opt == 'i') identifier = static_cast<uint32_t>(std::strtoul(optarg, nullptr, 0));
        else {
            std::fprintf(stderr, "usage: %s [-n] [-c COUNT] [-i IDENTIFIER]\n", argv[0]);
            return 2;
        }
    }
    const HANDLE slot = CreateMailslotA(QL_TRACE_MAILSLOT, 0, MAILSLOT_WAIT_FOREVER, nullptr);
    if (slot == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "tracewatch: cannot create the mailslot (error %u)\n", GetLastError());
        return 1;
    }
    if (!acsTraceRegister(identifier)) {
        std::fprintf(stderr, "tracewatch: another trace receiver is registered\n");
        return 1;
    }
    acsTraceEnable(enable ? 1 : 0);
    std::printf("tracewatch: registered\n");
    std::fflush(stdout);
    std::vector<uint8_t> buffer(QL_TRACE_HEAD_SIZE + QL_TRACE_TEXT_SIZE + 1024);
    for (long n = 0; count < 0 || n < count; ++n) {
        DWORD got = 0;
        if (!ReadFile(slot, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            std::fprintf(stderr, "tracewatch: read failed (error %u)\n", GetLastError());
            return 1;
        }
        if (got >= QL_TRACE_HEAD_SIZE) printRecord(buffer.data(), got);
    }
    CloseHandle(slot);
    return 0;
}
