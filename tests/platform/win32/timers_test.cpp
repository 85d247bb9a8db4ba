// SetTimer, KillTimer and WM_TIMER.
#include <gtest/gtest.h>

#include <atomic>

#include <win32/windows.h>

#include "window_thread.h"

namespace {

using win32test::WindowThread;

// Takes every WM_TIMER of `hwnd` that arrives within `ms` milliseconds.
int countTimerMessages(HWND hwnd, DWORD ms)
{
    int count = 0;
    DWORD start = GetTickCount();
    MSG msg;
    // Unsigned subtraction keeps the elapsed time right even if the tick count wraps past zero.
    while (GetTickCount() - start < ms) {
        if (PeekMessageA(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            // A window filter also lets through messages of child windows, so the handle is
            // compared before counting.
            count += msg.hwnd == hwnd;
        } else {
            Sleep(1);
        }
    }
    return count;
}

class TimerTest : public testing::Test {
protected:
    void SetUp() override { hwnd_ = WindowThread::createTestWindow(nullptr); }
    void TearDown() override { DestroyWindow(hwnd_); }
    HWND hwnd_ = nullptr;
};

TEST_F(TimerTest, FiresRepeatedlyWithItsIdUntilKilled)
{
    ASSERT_EQ(SetTimer(hwnd_, 7, 20, nullptr), 7u);
    DWORD start = GetTickCount();
    MSG msg;
    for (int i = 0; i < 3; ++i) {
        // With 0, 0 as the range no message type is filtered out, so anything other than a timer
        // message would show up here.
        ASSERT_EQ(GetMessageA(&msg, hwnd_, 0, 0), TRUE);
        EXPECT_EQ(msg.message, WM_TIMER);
        EXPECT_EQ(msg.wParam, 7u);
        EXPECT_EQ(msg.hwnd, hwnd_);
    }
    // Three periods of 20 ms make 60 ms, and the bound leaves 5 ms for coarse ticks.
    EXPECT_GE(GetTickCount() - start, 55u);
    EXPECT_TRUE(KillTimer(hwnd_, 7));
    // 80 ms is four periods, long enough for a surviving timer to show itself.
    EXPECT_EQ(countTimerMessages(hwnd_, 80), 0);
    EXPECT_FALSE(KillTimer(hwnd_, 7));
}

TEST_F(TimerTest, UnreadExpiriesBecomeOneMessage)
{
    SetTimer(hwnd_, 1, 10, nullptr);
    Sleep(120);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, hwnd_, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, hwnd_, WM_TIMER, WM_TIMER, PM_REMOVE));
    KillTimer(hwnd_, 1);
}

TEST_F(TimerTest, PostedMessagesComeBeforeADueTimer)
{
    SetTimer(hwnd_, 1, 10, nullptr);
    // The timer is already due when the message is posted, so the order below comes from priority
    // and not from arrival.
    Sleep(30);
    PostMessageA(hwnd_, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, hwnd_, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(GetMessageA(&msg, hwnd_, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    KillTimer(hwnd_, 1);
}

std::atomic<UINT_PTR> callbackId{0};
void CALLBACK onTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    callbackId = id;
}

TEST(Timer, ThreadTimerWithCallbackRunsThroughDispatch)
{
    // Without a window the call picks the id itself, and KillTimer needs that returned value.
    UINT_PTR id = SetTimer(nullptr, 0, 10, onTimer);
    ASSERT_NE(id, 0u);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.hwnd, nullptr);
    // Fetching the message does not run the callback; dispatching it does.
    DispatchMessageA(&msg);
    EXPECT_EQ(callbackId.load(), id);
    EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST(Timer, SetFromAnotherThreadWakesTheWindowThread)
{
    std::atomic<int> ticks{0};
    WindowThread window([&](HWND hwnd, UINT msg, WPARAM id, LPARAM, LRESULT &) {
        // The second tick kills the timer from inside the handler, so the count can be checked for
        // exactly 2.
        if (msg == WM_TIMER && ++ticks == 2) {
            KillTimer(hwnd, id);
        }
        return msg == WM_TIMER;
    });
    Sleep(20);  // the window thread now sleeps in GetMessage with no timer
    ASSERT_NE(SetTimer(window.hwnd(), 3, 15, nullptr), 0u);
    // Waits at least 2.5 s before giving up, but stops as soon as both ticks are in.
    for (int i = 0; i < 500 && ticks < 2; ++i) {
        Sleep(5);
    }
    EXPECT_EQ(ticks.load(), 2);
    // The handle is saved first because it is used once more after the window is gone.
    HWND gone = window.hwnd();
    window.stop();
    EXPECT_EQ(SetTimer(gone, 3, 15, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// A test moves the clock on instead of waiting: a minute-long timer falls
// due at once, GetTickCount moves with it, and a timer not yet due stays so.
TEST_F(TimerTest, AnAdvancedClockMakesALongTimerDueAtOnce)
{
    ASSERT_NE(SetTimer(hwnd_, 1, 60000, nullptr), 0u);
    ASSERT_NE(SetTimer(hwnd_, 2, 120000, nullptr), 0u);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, hwnd_, WM_TIMER, WM_TIMER, PM_REMOVE));
    // The nearest timer is 60000 ms away, so the bound allows almost 10 s for a slow run.
    EXPECT_GT(QlIdleTime(), 50000u);
    const DWORD before = GetTickCount();
    QlAdvanceTickCount(60000);
    EXPECT_GE(GetTickCount() - before, 60000u);
    EXPECT_EQ(QlIdleTime(), 0u);
    ASSERT_TRUE(PeekMessageA(&msg, hwnd_, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    // Timer 2 still has about a minute to go, and timer 1 must not be reported twice for one
    // expiry.
    EXPECT_FALSE(PeekMessageA(&msg, hwnd_, WM_TIMER, WM_TIMER, PM_REMOVE));
    KillTimer(hwnd_, 1);
    KillTimer(hwnd_, 2);
}

}  // namespace
