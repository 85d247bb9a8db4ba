// A trace receiver for the tests: the mailslot in a private directory of
// the test's own, and the records read back from it.
#pragma once

#include <quillon/acs_trace.h>

#include <win32/windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace tracetest {

struct Record {
    uint32_t identifier, code, stream, info;
    std::vector<uint8_t> data;

    // The text of a PDU text block, after the 18-byte header copy.
    std::string text() const {
        if (data.size() < 18) return {};
        return std::string(reinterpret_cast<const char*>(data.data()) + 18);
    }
    // A NUL-terminated field of the open block.
    std::string openField(size_t offset) const {
        return offset < data.size() ? std::string(reinterpret_cast<const char*>(data.data()) + offset) : "";
    }
};

constexpr uint32_t kClose = QL_TRACE_CLOSE, kSent = QL_TRACE_SENT, kReceived = QL_TRACE_RECEIVED,
                   kRaw = QL_TRACE_RAW, kLoss = QL_TRACE_LOSS, kOpen = QL_TRACE_OPEN;

inline uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

class Receiver {
public:
    // Mailslots live under $XDG_RUNTIME_DIR: a directory of this receiver's
    // own keeps it apart from any other receiver of the user.
    Receiver() {
        char pattern[] = "/tmp/qltrace-test-XXXXXX";
        const char* dir = mkdtemp(pattern);
        EXPECT_NE(dir, nullptr);
        dir_ = dir ? dir : "";
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        slot_ = CreateMailslotA(QL_TRACE_MAILSLOT, 0, 0, nullptr);
        EXPECT_NE(slot_, INVALID_HANDLE_VALUE) << GetLastError();
    }
    ~Receiver() {
        if (slot_ != INVALID_HANDLE_VALUE) CloseHandle(slot_);
        std::string cmd = "rm -rf '" + dir_ + "'";
        if (!dir_.empty() && std::system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
    }

    // Every record written so far; waits up to `waitMs` for the first one.
    std::vector<Record> drain(DWORD waitMs = 0) {
        std::vector<Record> out;
        std::vector<uint8_t> buffer(70000);
        for (DWORD waited = 0;;) {
            DWORD next = 0;
            if (!GetMailslotInfo(slot_, nullptr, &next, nullptr, nullptr)) break;
            if (next == MAILSLOT_NO_MESSAGE) {
                if (!out.empty() || waited >= waitMs) break;
                Sleep(5);
                waited += 5;
                continue;
            }
            DWORD got = 0;
            if (!ReadFile(slot_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) break;
            EXPECT_GE(got, uint32_t{QL_TRACE_HEAD_SIZE});
            if (got < QL_TRACE_HEAD_SIZE) break;
            const uint8_t* b = buffer.data();
            Record r{get32(b), get32(b + 4), get32(b + 8), get32(b + 12), {}};
            EXPECT_EQ(get32(b + 16), got - QL_TRACE_HEAD_SIZE) << "length field of code " << r.code;
            r.data.assign(b + QL_TRACE_HEAD_SIZE, b + got);
            out.push_back(std::move(r));
        }
        return out;
    }

private:
    std::string dir_;
    HANDLE slot_ = INVALID_HANDLE_VALUE;
};

inline std::vector<uint32_t> codes(const std::vector<Record>& records) {
    std::vector<uint32_t> out;
    for (const Record& r : records) out.push_back(r.code);
    return out;
}

}  // namespace tracetest
