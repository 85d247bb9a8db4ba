// Shared by the two ping-pong benchmarks, which live in separate files since
// the Winsock stand-in's names collide with the system's socket calls.
#ifndef QL_BENCH_PINGPONG_H
#define QL_BENCH_PINGPONG_H

#include <cstddef>
#include <cstdint>

inline constexpr size_t kPingPongBytes = 100;

// A loopback port that is free now.
uint16_t free_pingpong_port();

#endif
