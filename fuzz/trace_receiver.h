// A trace receiver of a program's own, for the fuzz target of trace records
// and the seed writer: a mailslot in a directory of the run's own and a
// registration in a shared section no other program uses, so that no other
// receiver sees the records and no other library writes there.
#pragma once

#include "client/api/dllmain.h"
#include "client/trace/trace.h"

#include <quillon/acs.h>

#include <win32/windows.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzztrace {

struct Receiver {
    std::string directory;
    SharedSection* section = nullptr;
    HANDLE slot = INVALID_HANDLE_VALUE;
};

// Registers `r` as the process's trace receiver, its names made from
// `prefix`; false when a step fails.
inline bool start(Receiver& r, const char* prefix) {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return false;
    r.directory = pattern;
    setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    r.slot = CreateMailslotA(QL_TRACE_MAILSLOT, 0, 0, nullptr);
    const std::string name = std::string(prefix) + "-" + std::to_string(getpid());
    r.section = OpenSharedSection(name.c_str(), sharedWordCount);
    if (r.slot == INVALID_HANDLE_VALUE || r.section == nullptr) return false;
    traceAttach(r.section);
    if (!traceClaim(1)) return false;
    traceSetEnable(1);
    return true;
}

// Gives the registration up and removes the mailslot's directory whole.
inline void stop(Receiver& r) {
    traceCleanup();
    CloseHandle(r.slot);
    CloseSharedSection(r.section);
    std::error_code ignored;
    std::filesystem::remove_all(r.directory, ignored);
}

// A received private block as a caller's PrivateData, whose data[] is as
// long as it states: copied into `storage`, at least a whole record long.
inline const PrivateData* privateData(const uint8_t* block, size_t length, std::vector<uint8_t>& storage) {
    if (block == nullptr || length == 0) return nullptr;
    storage.assign(block, block + length);
    if (storage.size() < sizeof(PrivateData)) storage.resize(sizeof(PrivateData));
    return reinterpret_cast<const PrivateData*>(storage.data());
}

}  // namespace fuzztrace
