#include "process_id.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

#include <win32/sync.h>

namespace win32 {
namespace {

// 0 until first asked, and again in a forked child (which has a new id).
std::atomic<pid_t> cachedId{0};

void forgetInChild()
{
    cachedId.store(0, std::memory_order_relaxed);
}

const int registered = pthread_atfork(nullptr, nullptr, forgetInChild);

}  // namespace

pid_t processId()
{
    pid_t id = cachedId.load(std::memory_order_relaxed);
    if (id == 0) {
        id = getpid();
        cachedId.store(id, std::memory_order_relaxed);
    }
    return id;
}

}  // namespace win32

extern "C" DWORD WINAPI GetCurrentProcessId(void)
{
    (void)win32::registered;
    return static_cast<DWORD>(win32::processId());
}
