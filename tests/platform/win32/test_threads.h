// Threads for the tests, started with CreateThread so that the stand-in's
// own thread handles are what the tests wait on.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <win32/windows.h>

namespace win32test {

class Threads {
public:
    // Returns the new thread's identity.
    DWORD start(std::function<void()> fn)
    {
        bodies_.push_back(std::make_unique<std::function<void()>>(std::move(fn)));
        auto trampoline = [](LPVOID arg) -> DWORD {
            (*static_cast<std::function<void()> *>(arg))();
            return 0;
        };
        DWORD id = 0;
        handles_.push_back(CreateThread(nullptr, 0, trampoline, bodies_.back().get(), 0, &id));
        return id;
    }

    // WAIT_OBJECT_0 when all have ended within the time.
    DWORD join(DWORD milliseconds)
    {
        return WaitForMultipleObjects(static_cast<DWORD>(handles_.size()), handles_.data(), TRUE,
                                      milliseconds);
    }

    // A thread that is stuck (the fault a test looks for) is left behind
    // with what it uses, so that the test fails instead of hanging.
    ~Threads()
    {
        if (join(60000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "threads still running after 60 s";
            for (auto &body : bodies_) {
                body.release();
            }
            return;
        }
        for (HANDLE h : handles_) {
            CloseHandle(h);
        }
    }

private:
    std::vector<std::unique_ptr<std::function<void()>>> bodies_;
    std::vector<HANDLE> handles_;
};

// Runs fn on another thread and returns what it returned.
template <class Fn>
DWORD onOtherThread(Fn fn)
{
    DWORD result = 0;
    {
        Threads thread;
        thread.start([&] { result = fn(); });
    }
    return result;
}

}  // namespace win32test
