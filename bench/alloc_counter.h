// Counts every allocation of the process (operator new's included), so that
// a benchmark can show that its measured path allocates nothing.
#pragma once

#include <benchmark/benchmark.h>

long allocationCount();

// Sets the counter "allocs/iter" from the allocations since `before`.
inline void reportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/iter"] = benchmark::Counter(
        static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations()));
}
