// Windows, posted and sent messages, the quit request and the filters.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include <win32/windows.h>

#include "window_thread.h"

namespace {

using win32test::Handler;
using win32test::Threads;
using win32test::WindowThread;

// Lies in the range from WM_USER up that is left to applications, so handlers can tell it from the
// messages the system sends to a window.
constexpr UINT kData = WM_USER + 10;

TEST(Posting, EachSenderOrderIsKeptAcrossThreads)
{
    constexpr int kSenders = 4;
    constexpr int kEach = 2000;
    // One list for each sender, indexed by wParam. Only the order within a sender is checked, as
    // messages from different senders may mix freely.
    std::vector<std::vector<LPARAM>> received(kSenders);  // written on the window thread
    {
        WindowThread window([&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT &) {
            if (msg != kData) {
                return false;
            }
            received.at(wParam).push_back(lParam);
            return true;
        });
        std::atomic<int> failed{0};
        {
            Threads senders;
            for (int s = 0; s < kSenders; ++s) {
                senders.start([&, s] {
                    for (int i = 0; i < kEach; ++i) {
                        // Adds one for each refused post. All 4 × 2000 = 8000 messages fit below
                        // the queue limit of 10000, so none may be refused even if the window
                        // thread has not read any yet.
                        failed += !PostMessageA(window.hwnd(), kData, static_cast<WPARAM>(s), i);
                    }
                });
            }
        }
        EXPECT_EQ(failed.load(), 0);
        window.stop();  // the quit comes after every message already posted
    }
    for (int s = 0; s < kSenders; ++s) {
        ASSERT_EQ(received[s].size(), static_cast<size_t>(kEach)) << "sender " << s;
        for (int i = 0; i < kEach; ++i) {
            ASSERT_EQ(received[s][i], i) << "sender " << s;
        }
    }
}

TEST(Posting, QueueThatNobodyReadsHasALimit)
{
    HWND hwnd = WindowThread::createTestWindow(nullptr);
    int accepted = 0;
    // The bound of 20000 ends the loop should there be no limit. Otherwise it stops at the first
    // refused post, whose error is the one checked below.
    while (accepted < 20000 && PostMessageA(hwnd, kData, 0, 0)) {
        ++accepted;
    }
    EXPECT_EQ(accepted, 10000);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
    MSG msg;
    // Emptying the queue makes room again, so the limit applies to waiting messages and not to the
    // total ever posted.
    while (PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE)) {
    }
    EXPECT_TRUE(PostMessageA(hwnd, kData, 0, 0));
    DestroyWindow(hwnd);
    EXPECT_FALSE(PostMessageA(hwnd, kData, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // Clears what is left in this thread's queue, since other tests on the same thread expect to
    // find it empty.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST(Sending, RunsOnTheWindowThreadWhileTheSenderWaits)
{
    std::atomic<DWORD> ranOn{0};
    std::atomic<bool> finished{false};
    WindowThread window([&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT &result) {
        if (msg != kData) {
            return false;
        }
        ranOn = GetCurrentThreadId();
        // The pause gives a sender that does not wait the time to get ahead; it would then find
        // `finished` still false.
        Sleep(30);
        finished = true;
        result = static_cast<LRESULT>(wParam * 2);
        return true;
    });
    EXPECT_EQ(SendMessageA(window.hwnd(), kData, 21, 0), 42);
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(ranOn.load(), window.threadId());
    EXPECT_NE(ranOn.load(), GetCurrentThreadId());
}

TEST(Sending, SenderRunsWhatIsSentToItWhileItWaits)
{
    // The main thread's window answers 7; the other window asks it during
    // its own handling, which would deadlock if a waiting sender ran nothing.
    Handler mainHandler = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT &result) {
        result = 7;
        return msg == kData + 1;
    };
    HWND mainWindow = WindowThread::createTestWindow(&mainHandler);
    WindowThread window([&](HWND, UINT msg, WPARAM, LPARAM, LRESULT &result) {
        if (msg != kData) {
            return false;
        }
        // The main thread is itself waiting in SendMessageA at this point and has to answer 7 from
        // inside that wait, which gives 7 + 1 = 8.
        result = SendMessageA(mainWindow, kData + 1, 0, 0) + 1;
        return true;
    });
    EXPECT_EQ(SendMessageA(window.hwnd(), kData, 0, 0), 8);
    DestroyWindow(mainWindow);
}

TEST(Sending, SameThreadIsADirectCall)
{
    int calls = 0;
    Handler handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT &result) {
        calls += msg == kData;
        result = lParam + 1;
        return msg == kData;
    };
    HWND hwnd = WindowThread::createTestWindow(&handler);
    EXPECT_EQ(SendMessageA(hwnd, kData, 0, 41), 42);
    EXPECT_EQ(calls, 1);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));  // nothing was queued
    DestroyWindow(hwnd);
}

TEST(Sending, WindowOfAnEndedThreadIsGone)
{
    // Declared outside the block so that the handle outlives the window thread and can be tried
    // once that has ended.
    HWND hwnd = nullptr;
    {
        WindowThread window(nullptr);
        hwnd = window.hwnd();
        EXPECT_TRUE(IsWindow(hwnd));
    }
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(SendMessageA(hwnd, kData, 0, 0), 0);
    EXPECT_FALSE(PostMessageA(hwnd, kData, 0, 0));
}

TEST(MessageLoop, QuitEndsTheLoopWithItsCode)
{
    HWND hwnd = WindowThread::createTestWindow(nullptr);
    MSG msg;
    PostMessageA(hwnd, kData, 1, 0);
    // The quit is requested between two posts but is delivered after both: wParam 1, then 2, then
    // WM_QUIT with the exit code 3.
    PostQuitMessage(3);
    PostMessageA(hwnd, kData, 2, 0);
    // Posted messages first, then the quit request, even with a window filter.
    ASSERT_EQ(GetMessageA(&msg, hwnd, 0, 0), TRUE);
    EXPECT_EQ(msg.wParam, 1u);
    ASSERT_EQ(GetMessageA(&msg, hwnd, 0, 0), TRUE);
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_EQ(GetMessageA(&msg, hwnd, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // taken once only
    DestroyWindow(hwnd);
    // GetMessageA has three outcomes, and -1 counts as true. A loop that tests only for non-zero
    // would keep running on this error.
    EXPECT_EQ(GetMessageA(&msg, hwnd, 0, 0), -1);  // a filter on a dead window
}

TEST(Peeking, RangeAndWindowFiltersAndRemoval)
{
    HWND first = WindowThread::createTestWindow(nullptr);
    HWND second = WindowThread::createTestWindow(nullptr);
    // The queue holds user messages 5, 1, 3 and 2 in this order. The range 2 to 4 passes over 5
    // and 1 and takes 3, then the thread's own 2, and then finds nothing. The messages passed over
    // stay in place, so 5 is still ahead of 1 for the later steps.
    PostMessageA(first, WM_USER + 5, 0, 0);
    PostMessageA(second, WM_USER + 1, 0, 0);
    PostMessageA(first, WM_USER + 3, 0, 0);
    PostMessageA(nullptr, WM_USER + 2, 0, 0);  // to the thread, no window

    // One peek with its expected result. A low and high of 0 mean no range filter, and hwnd and
    // message are compared only when a message should be found. The steps build on each other, as
    // each PM_REMOVE that finds a message changes the queue for the next.
    struct Step {
        HWND filter;
        UINT low, high, remove;
        BOOL found;
        HWND hwnd;
        UINT message;
    } steps[] = {
        {nullptr, WM_USER + 2, WM_USER + 4, PM_REMOVE, TRUE, first, WM_USER + 3},
        {nullptr, WM_USER + 2, WM_USER + 4, PM_REMOVE, TRUE, nullptr, WM_USER + 2},
        {nullptr, WM_USER + 2, WM_USER + 4, PM_REMOVE, FALSE, nullptr, 0},
        {second, 0, 0, PM_NOREMOVE, TRUE, second, WM_USER + 1},
        {nullptr, 0, 0, PM_NOREMOVE, TRUE, first, WM_USER + 5},
        {nullptr, 0, 0, PM_REMOVE, TRUE, first, WM_USER + 5},
        {first, 0, 0, PM_REMOVE, FALSE, nullptr, 0},
        {nullptr, 0, 0, PM_REMOVE, TRUE, second, WM_USER + 1},
        {nullptr, 0, 0, PM_REMOVE, FALSE, nullptr, 0},
    };
    int index = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(index++);
        MSG msg{};
        ASSERT_EQ(PeekMessageA(&msg, step.filter, step.low, step.high, step.remove), step.found);
        if (step.found) {
            EXPECT_EQ(msg.hwnd, step.hwnd);
            EXPECT_EQ(msg.message, step.message);
        }
    }
    DestroyWindow(first);
    DestroyWindow(second);
}

TEST(Window, LifecycleMessagesAndChecks)
{
    std::vector<UINT> seen;
    LPVOID createParam = nullptr;
    Handler handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT &) {
        seen.push_back(msg);
        if (msg == WM_CREATE) {
            createParam = reinterpret_cast<CREATESTRUCTA *>(lParam)->lpCreateParams;
        }
        // Nothing is claimed here, so the messages get their default handling and the window can
        // be created.
        return false;
    };
    HWND hwnd = WindowThread::createTestWindow(&handler);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(createParam, &handler);
    EXPECT_EQ(GetWindowThreadProcessId(hwnd, nullptr), GetCurrentThreadId());
    // Only the window's own thread may destroy it.
    EXPECT_EQ(win32test::onOtherThread([&]() -> DWORD { return DestroyWindow(hwnd); }), 0u);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(DestroyWindow(hwnd));
    EXPECT_EQ(seen, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(nullptr));
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(event)));  // handles are no windows
    CloseHandle(event);
}

// A procedure of the test's own, so that the address returned by GetClassInfoA can be compared
// with a known one.
LRESULT CALLBACK plainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST(WindowClass, RegistrationPerInstance)
{
    // An arbitrary non-null value that serves as the owner of the class. The same name looked up
    // under nullptr must therefore not be found.
    HINSTANCE module = reinterpret_cast<HINSTANCE>(uintptr_t{0x1000});
    WNDCLASSA cls{};
    cls.lpfnWndProc = plainProc;
    cls.hInstance = module;
    cls.lpszClassName = "QlClassTest";
    WNDCLASSA found{};
    EXPECT_FALSE(GetClassInfoA(module, "QlClassTest", &found));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
    ATOM atom = RegisterClassA(&cls);
    EXPECT_GE(atom, 0xC000);
    EXPECT_EQ(RegisterClassA(&cls), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    ASSERT_TRUE(GetClassInfoA(module, "qlclasstest", &found));  // names ignore case
    EXPECT_EQ(found.lpfnWndProc, &plainProc);
    EXPECT_FALSE(GetClassInfoA(nullptr, "QlClassTest", &found));  // another instance

    HWND hwnd = CreateWindowExA(0, "QlClassTest", "", 0, 0, 0, 0, 0, nullptr, nullptr, module, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // A class cannot be removed while a window of it exists; the same call succeeds once the
    // window has been destroyed.
    EXPECT_FALSE(UnregisterClassA("QlClassTest", module));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClassA("QlClassTest", module));
    EXPECT_EQ(CreateWindowExA(0, "QlClassTest", "", 0, 0, 0, 0, 0, nullptr, nullptr, module, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST(WindowMessageNames, OneNumberPerNameWhateverTheCase)
{
    UINT a = RegisterWindowMessageA("QlTestMessage");
    // Registered message numbers lie from 0xC000 to 0xFFFF, apart from the WM_USER range used
    // elsewhere in these tests. This leaves 0 free to report failure, as for the empty and the
    // null name below.
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessageA("qltestmessage"), a);
    EXPECT_NE(RegisterWindowMessageA("QlOtherMessage"), a);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
}

TEST(Dispatching, CallsTheProcedureAndReturnsItsResult)
{
    Handler handler = [](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT &result) {
        result = static_cast<LRESULT>(wParam) + 100;
        return msg == kData;
    };
    HWND hwnd = WindowThread::createTestWindow(&handler);
    PostMessageA(hwnd, kData, 5, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    // TranslateMessage is true only for key messages, which it turns into characters; this one
    // passes through unchanged.
    EXPECT_FALSE(TranslateMessage(&msg));
    // The handler returns wParam + 100, so the posted 5 comes back as 105.
    EXPECT_EQ(DispatchMessageA(&msg), 105);
    DestroyWindow(hwnd);
    // msg still names the destroyed window, and dispatching it must return 0 without calling the
    // handler.
    EXPECT_EQ(DispatchMessageA(&msg), 0);  // the window is gone
}

}  // namespace
