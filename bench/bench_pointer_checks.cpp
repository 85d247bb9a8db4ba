// The pointer checks beside a plain copy of the same bytes, on a buffer on
// the stack (second argument 0: no probe needed) and on the heap (1: one
// probe a page), with few and with many mappings in the process (a walk of
// the mapping list would grow with their number; the probes must not).
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include <win32/windows.h>

namespace {

// Maps `count` separate pages (alternating protections, so that the kernel
// cannot merge them) for the duration of a benchmark.
class ExtraMappings {
public:
    explicit ExtraMappings(int count)
    {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        for (int i = 0; i < count; ++i) {
            int prot = i % 2 ? PROT_READ : PROT_READ | PROT_WRITE;
            void *p = mmap(nullptr, page, prot, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p != MAP_FAILED)
                maps_.push_back(p);
        }
    }
    ~ExtraMappings()
    {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        for (void *p : maps_)
            munmap(p, page);
    }

private:
    std::vector<void *> maps_;
};

constexpr size_t kBytes = 64;

void BM_Memcpy(benchmark::State &state)
{
    char from[kBytes] = "sixty-four bytes of a caller's buffer";
    char to[kBytes];
    for (auto _ : state) {
        benchmark::DoNotOptimize(from);
        std::memcpy(to, from, kBytes);
        benchmark::DoNotOptimize(to);
    }
}

template <typename Check>
void runCheck(benchmark::State &state, Check check)
{
    ExtraMappings extra(static_cast<int>(state.range(0)));
    char onStack[kBytes] = "PELMORA#QSRV";
    std::vector<char> onHeap(onStack, onStack + kBytes);
    char *buffer = state.range(1) ? onHeap.data() : onStack;
    for (auto _ : state) {
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(check(buffer));
    }
}

template <typename Check>
void runCode(benchmark::State &state, Check check)
{
    ExtraMappings extra(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(check(nullptr));
    }
}

void BM_IsBadReadPtr(benchmark::State &state)
{
    runCheck(state, [](char *b) { return IsBadReadPtr(b, kBytes); });
}

void BM_IsBadWritePtr(benchmark::State &state)
{
    runCheck(state, [](char *b) { return IsBadWritePtr(b, kBytes); });
}

void BM_IsBadStringPtr(benchmark::State &state)
{
    runCheck(state, [](char *b) { return IsBadStringPtrA(b, 49); });
}

void BM_IsBadCodePtr(benchmark::State &state)
{
    runCode(state, [](char *) { return IsBadCodePtr(reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&GetTickCount))); });
}

}  // namespace

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_IsBadReadPtr)->ArgsProduct({{0, 2000}, {0, 1}});
BENCHMARK(BM_IsBadWritePtr)->ArgsProduct({{0, 2000}, {0, 1}});
BENCHMARK(BM_IsBadStringPtr)->ArgsProduct({{0, 2000}, {0, 1}});
BENCHMARK(BM_IsBadCodePtr)->Arg(0)->Arg(2000);

BENCHMARK_MAIN();
