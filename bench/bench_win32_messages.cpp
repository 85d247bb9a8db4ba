// PostMessage on one thread to GetMessage on another: throughput of a
// stream of posts, and the round trip of a ping-pong between two windows.
#include <benchmark/benchmark.h>

#include <win32/windows.h>

namespace {

constexpr UINT kPing = WM_USER + 1;
constexpr UINT kBatchEnd = WM_USER + 2;

LRESULT CALLBACK echoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case kPing:  // answer to the window named in wParam
        PostMessageA(reinterpret_cast<HWND>(wParam), kPing, 0, lParam);
        return 0;
    case kBatchEnd:  // the batch has been read: tell the poster
        SetEvent(reinterpret_cast<HANDLE>(lParam));
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

HWND createWindow()
{
    static const ATOM atom = [] {
        WNDCLASSA cls{};
        cls.lpfnWndProc = echoProc;
        cls.lpszClassName = "QlBenchWindow";
        return RegisterClassA(&cls);
    }();
    return CreateWindowExA(0, MAKEINTATOM(atom), "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                           nullptr);
}

// A window on a thread of its own with the usual message loop.
class Echo {
public:
    Echo()
    {
        ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr);
        WaitForSingleObject(ready_, INFINITE);
    }
    ~Echo()
    {
        PostMessageA(hwnd_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        CloseHandle(ready_);
    }
    HWND hwnd() const { return hwnd_; }

private:
    static DWORD WINAPI run(LPVOID arg)
    {
        auto *self = static_cast<Echo *>(arg);
        self->hwnd_ = createWindow();
        SetEvent(self->ready_);
        MSG msg;
        while (GetMessageA(&msg, self->hwnd_, 0, 0) > 0) {
            DispatchMessageA(&msg);
        }
        return 0;
    }

    HANDLE ready_;
    HANDLE thread_;
    HWND hwnd_ = nullptr;
};

void BM_PostToOtherThread(benchmark::State &state)
{
    const auto batch = static_cast<int>(state.range(0));
    Echo echo;
    HANDLE done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            PostMessageA(echo.hwnd(), WM_USER + 3, 0, i);
        }
        PostMessageA(echo.hwnd(), kBatchEnd, 0, reinterpret_cast<LPARAM>(done));
        WaitForSingleObject(done, INFINITE);
    }
    state.SetItemsProcessed(state.iterations() * (batch + 1));
    CloseHandle(done);
}
BENCHMARK(BM_PostToOtherThread)->Arg(1000)->UseRealTime();

void BM_PingPongBetweenThreads(benchmark::State &state)
{
    Echo echo;
    HWND self = createWindow();
    MSG msg;
    for (auto _ : state) {
        PostMessageA(echo.hwnd(), kPing, reinterpret_cast<WPARAM>(self), 0);
        GetMessageA(&msg, self, 0, 0);
    }
    DestroyWindow(self);
}
BENCHMARK(BM_PingPongBetweenThreads)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
