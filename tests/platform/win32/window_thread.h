// A hidden window on a thread of its own, running the usual message loop
// until WM_QUIT, as a library's notification window does.
#pragma once

#include <functional>
#include <mutex>
#include <unordered_map>

#include <win32/windows.h>

#include "test_threads.h"

namespace win32test {

// Messages go to `handler` on the window's thread; whatever it does not
// answer (returns false) goes to DefWindowProc.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT &)>;

class WindowThread {
public:
    explicit WindowThread(Handler handler) : handler_(std::move(handler))
    {
        HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        threadId_ = threads_.start([this, ready] {
            hwnd_ = createTestWindow(&handler_);
            SetEvent(ready);
            MSG msg;
            while (GetMessageA(&msg, hwnd_, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        });
        WaitForSingleObject(ready, INFINITE);
        CloseHandle(ready);
    }

    ~WindowThread() { stop(); }

    // Ends the loop the way a library stops its thread: WM_QUIT to the window.
    void stop()
    {
        PostMessageA(hwnd_, WM_QUIT, 0, 0);
        threads_.join(INFINITE);
    }

    HWND hwnd() const { return hwnd_; }
    DWORD threadId() const { return threadId_; }

    // A window on the calling thread whose messages go to `handler` (none:
    // all to DefWindowProc).
    static HWND createTestWindow(const Handler *handler)
    {
        static const ATOM atom = [] {
            WNDCLASSA cls{};
            cls.lpfnWndProc = proc;
            cls.lpszClassName = "QlTestWindow";
            return RegisterClassA(&cls);
        }();
        return CreateWindowExA(0, MAKEINTATOM(atom), "test", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                               nullptr, const_cast<Handler *>(handler));
    }

private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        static std::mutex lock;
        static std::unordered_map<HWND, const Handler *> handlers;
        const Handler *handler = nullptr;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (message == WM_NCCREATE) {
                auto *create = reinterpret_cast<CREATESTRUCTA *>(lParam);
                handlers[hwnd] = static_cast<const Handler *>(create->lpCreateParams);
            }
            handler = handlers[hwnd];
            if (message == WM_NCDESTROY) {
                handlers.erase(hwnd);
            }
        }
        LRESULT result = 0;
        if (handler != nullptr && *handler && (*handler)(hwnd, message, wParam, lParam, result)) {
            return result;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    Handler handler_;
    HWND hwnd_ = nullptr;
    DWORD threadId_ = 0;
    Threads threads_;
};

}  // namespace win32test
