// The raw framed TCP side of the wire benchmarks: the same frame sizes as
// the library's messages, against bench_raw_peer in a process of its own.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "raw_frames.h"
#include "wire_sizes.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads frames out of large reads into a buffer of its own.
class FrameReader {
public:
    explicit FrameReader(int fd) : fd_(fd), buffer_(1 << 16) {}
    // Unread bytes lie between at_ and have_. Whole frames already buffered are consumed without a
    // system call; the socket is read only when the remainder is less than one frame.
    bool next() {
        for (;;) {
            if (have_ - at_ >= rawframes::kHeader) {
                const uint8_t* h = buffer_.data() + at_;
                // Both lengths are little-endian and follow each other in the header. Bytes 82, 0,
                // 0, 0 give 18 + 82 + 0 = 100.
                const size_t total = rawframes::kHeader + (h[14] | h[15] << 8) + (h[16] | h[17] << 8);
                if (have_ - at_ >= total) {
                    at_ += total;
                    return true;
                }
            }
            // Moves the partial frame to the front so that the read has the rest of the buffer.
            // With have_ 100 and at_ 90, ten bytes move and have_ becomes 10. The ranges may
            // overlap, hence memmove.
            std::memmove(buffer_.data(), buffer_.data() + at_, have_ - at_);
            have_ -= at_;
            at_ = 0;
            const ssize_t n = ::read(fd_, buffer_.data() + have_, buffer_.size() - have_);
            // Zero means the peer closed and a negative value an error; a partial frame is then
            // given up.
            if (n <= 0) return false;
            have_ += static_cast<size_t>(n);
        }
    }

private:
    int fd_;
    std::vector<uint8_t> buffer_;
    size_t have_ = 0, at_ = 0;
};

// Connects and sends the hello that selects the peer's mode. The caller owns the returned
// descriptor; on failure it gets -1 and has nothing to close.
int openConnection(uint16_t port, uint32_t mode, uint32_t count, uint32_t size) {
    const int fd = rawframes::connectLoopback(port);
    uint8_t hello[12];
    const uint32_t words[3] = {mode, count, size};
    // Shifting fixes the byte order whatever the host's: a count of 1000 goes out as E8 03 00 00.
    for (int w = 0; w < 3; ++w)
        for (int b = 0; b < 4; ++b) hello[4 * w + b] = static_cast<uint8_t>(words[w] >> (8 * b));
    if (fd >= 0 && !rawframes::writeAll(fd, hello, sizeof hello)) {
        close(fd);
        return -1;
    }
    return fd;
}

// One request of `request` bytes answered by one of `reply` bytes.
bool roundTrip(int fd, FrameReader& reader, size_t request, size_t reply) {
    // makeFrame does not check bounds, so a request must be between 18 and 256 bytes long.
    uint8_t frame[256];
    // The invokeID carries the wanted reply length, from which the peer sizes its answer.
    rawframes::makeFrame(frame, request, static_cast<uint32_t>(reply));
    return rawframes::writeAll(fd, frame, request) && reader.next();
}

void rawRoundTrip(benchmark::State& state, WireSizes sizes, uint16_t port) {
    const int fd = openConnection(port, rawframes::kAnswer, 0, 0);
    if (fd < 0) return state.SkipWithError("no raw peer");
    FrameReader reader(fd);
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool made = roundTrip(fd, reader, sizes.makeCall, sizes.makeCallConf);
        // Only the first exchange is timed. The second stands for clearing the call and runs
        // outside the measured interval, as in the library's benchmark.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!made || !roundTrip(fd, reader, sizes.clearCall, sizes.clearCallConf)) {
            state.SkipWithError("raw peer lost");
            // Leaves the loop instead of returning, so that the descriptor is closed below.
            break;
        }
    }
    close(fd);
}

// Runs on every benchmark thread, each with a connection and reader of its own, so the threads
// share no socket.
void rawMakeAndClear(benchmark::State& state, WireSizes sizes, uint16_t port) {
    const int fd = openConnection(port, rawframes::kAnswer, 0, 0);
    if (fd < 0) return state.SkipWithError("no raw peer");
    FrameReader reader(fd);
    for (auto _ : state)
        if (!roundTrip(fd, reader, sizes.makeCall, sizes.makeCallConf) ||
            !roundTrip(fd, reader, sizes.clearCall, sizes.clearCallConf)) {
            state.SkipWithError("raw peer lost");
            break;
        }
    // An item is a full cycle of two round trips, not a frame.
    state.SetItemsProcessed(state.iterations());
    close(fd);
}

// Reads each frame with two plain reads, its header and then the rest.
class PlainReader {
public:
    explicit PlainReader(int fd) : fd_(fd), frame_(65535 + rawframes::kHeader) {}
    bool next() { return rawframes::readFrame(fd_, frame_.data()) != 0; }

private:
    int fd_;
    std::vector<uint8_t> frame_;
};

// The flood read by one of the two readers; which one is faster depends on
// the machine (a reader that always catches up sleeps and is woken for
// every write), so both are run and the faster is the baseline.
template <class Reader>
void rawFlood(benchmark::State& state, WireSizes sizes, uint16_t port, int count) {
    const int fd = openConnection(port, rawframes::kFlood, static_cast<uint32_t>(count),
                                  static_cast<uint32_t>(sizes.monitorEvent));
    if (fd < 0) return state.SkipWithError("no raw peer");
    Reader reader(fd);
    for (auto _ : state)
        if (!reader.next()) {
            state.SkipWithError("flood cut short");
            break;
        }
    state.SetItemsProcessed(state.iterations());
    close(fd);
}

}  // namespace

void registerRawBenchmarks(const WireSizes& sizes, uint16_t port, int floodCount) {
    benchmark::RegisterBenchmark("a/raw_round_trip", rawRoundTrip, sizes, port)->UseManualTime();
    for (int threads : {1, kStreams})
        benchmark::RegisterBenchmark("b/raw_make_and_clear", rawMakeAndClear, sizes, port)
            ->Threads(threads)
            ->UseRealTime();
    benchmark::RegisterBenchmark("c/raw_flood_buffered", rawFlood<FrameReader>, sizes, port, floodCount)
        ->Iterations(floodCount)
        ->UseRealTime();
    benchmark::RegisterBenchmark("c/raw_flood_plain", rawFlood<PlainReader>, sizes, port, floodCount)
        ->Iterations(floodCount)
        ->UseRealTime();
}
