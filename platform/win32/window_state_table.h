// The table of window state that the window-state files share.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <win32/sync.h>
#include <win32/window_state.h>

namespace win32 {

struct State {
    HWND parent = nullptr;          // of a child window; the owner of any other
    std::vector<HWND> owned;        // windows this one owns, in creation order
    LONG_PTR id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    std::string className;
    RECT rect{};
    std::map<int, LONG_PTR> extra;  // GWLP_USERDATA and the dialog slots
    std::vector<HWND> children;     // in creation order
};

struct Table {
    std::mutex lock;
    std::unordered_map<HWND, State> windows;
    std::unordered_map<DWORD, HWND> focus;   // per thread
    std::unordered_map<DWORD, HWND> active;  // per thread
};

inline Table &table()
{
    static auto *t = new Table;
    return *t;
}

// Counts every change a front end may have to draw.
std::atomic<DWORD> &changeCounter();

inline void changed()
{
    changeCounter().fetch_add(1, std::memory_order_relaxed);
}

// Runs `f` on the window's state under the lock; false for an unknown window.
template <typename F>
bool withState(HWND hwnd, F f)
{
    Table &t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.windows.find(hwnd);
    if (it == t.windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    f(it->second);
    return true;
}

}  // namespace win32
