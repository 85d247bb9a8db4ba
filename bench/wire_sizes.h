// The wire sizes the raw baseline copies from the library's messages, and
// the raw benchmarks (bench_wire_raw.cpp, which sees the system's sockets
// and not the library's headers).
#pragma once

#include <cstddef>
#include <cstdint>

struct WireSizes {
    size_t makeCall = 0, makeCallConf = 0;    // request and confirmation frames
    size_t clearCall = 0, clearCallConf = 0;
    size_t monitorEvent = 0;                  // one event of the simulator's flood
};

inline constexpr int kStreams = 16;

void registerRawBenchmarks(const WireSizes& sizes, uint16_t rawPort, int floodCount);
