// The registration words: one trace receiver at a time on the machine.
#include "client/trace/trace_internal.h"

#include "client/api/dllmain.h"

#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace qltrace {
namespace {

// A receiver that crashed never cleared its registration; its process no
// longer exists, so the registration is free again.
bool processExists(uint32_t pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace
}  // namespace qltrace

using namespace qltrace;

// The word is taken by compare-and-exchange, so of two receivers registering
// at the same instant exactly one succeeds.
bool traceClaim(uint32_t identifier) {
    SharedSection* s = state.section.load(std::memory_order_acquire);
    if (!s) return false;
    const uint32_t me = GetCurrentProcessId();
    uint32_t holder = SharedSectionLoad(s, sharedTraceRegistrant);
    for (;;) {
        if (holder != 0 && (holder == me || processExists(holder))) return false;
        const uint32_t seen = SharedSectionCompareExchange(s, sharedTraceRegistrant, holder, me);
        if (seen == holder) break;
        holder = seen;
    }
    // A crashed receiver's enable flag is not the new receiver's choice.
    if (holder != 0) SharedSectionStore(s, sharedTraceEnable, 0);
    SharedSectionStore(s, sharedTraceIdentifier, identifier);
    return true;
}

uint32_t traceSetEnable(uint32_t flag) {
    if (SharedSection* s = state.section.load(std::memory_order_acquire))
        SharedSectionStore(s, sharedTraceEnable, flag);
    return flag;
}
