#include "alloc_counter.h"

#include <atomic>
#include <cstddef>

namespace {
std::atomic<long> allocations{0};
}

// Every allocation of the process passes here on its way to the C library.
extern "C" void* __libc_malloc(size_t);
extern "C" void* malloc(size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}

long allocationCount() { return allocations.load(std::memory_order_relaxed); }
