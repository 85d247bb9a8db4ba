// tracewatch: a trace receiver. Creates the trace mailslot, registers as the
// receiver, enables PDU tracing (unless -n) and prints every record read:
// its code, stream and info, the texts of an open record and the text of a
// PDU record. Ends after `-c COUNT` records, or never.
//
//   tracewatch [-n] [-c COUNT] [-i IDENTIFIER]
#include "trace_record.h"

#include <quillon/acs_trace.h>

#include <win32/windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// A record longer than the buffer stays at the head of the mailslot: read it
// into storage of its own size and let it go, so that reading goes on with
// the record behind it.
bool skipLongRecord(HANDLE slot, size_t bufferSize) {
    DWORD next = MAILSLOT_NO_MESSAGE;
    if (!GetMailslotInfo(slot, nullptr, &next, nullptr, nullptr) || next == MAILSLOT_NO_MESSAGE) return false;
    std::vector<uint8_t> record(next);
    DWORD got = 0;
    if (!ReadFile(slot, record.data(), next, &got, nullptr)) return false;
    std::printf("tracewatch: skipped a record of %u bytes, longer than the %zu this reader takes\n", got,
                bufferSize);
    std::fflush(stdout);
    return true;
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
            if (GetLastError() == ERROR_INSUFFICIENT_BUFFER && skipLongRecord(slot, buffer.size())) {
                --n;  // the skipped record is not counted
                continue;
            }
            std::fprintf(stderr, "tracewatch: read failed (error %u)\n", GetLastError());
            return 1;
        }
        tracewatch::printRecord(stdout, buffer.data(), got);
    }
    CloseHandle(slot);
    return 0;
}
