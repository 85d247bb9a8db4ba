#include "tools/qltest32/event_wait.h"

#include <cstring>

#include <win32/sync.h>
#include <win32/window.h>

namespace qltest {

namespace {

constexpr size_t kInvokeIdOffset = 8;  // after the EventHeader, in classes 2 and 5
constexpr UINT kTickMs = 100;          // how often a wait without notices looks again

// Dispatches the next message of the thread's queue, waiting for one.
// False for WM_QUIT, which is put back for the loop that owns it.
bool dispatchNext()
{
    MSG msg;
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

}  // namespace

int32_t EventBuffer::valueAt(size_t offset) const
{
    int32_t value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

bool isOpenAnswer(const EventBuffer &event)
{
    const EventHeader &h = event.header();
    return h.messageClass == acsEvent ||
           (h.messageClass == acsConf && event.valueAt(kInvokeIdOffset) == 0);
}

bool isRequestAnswer(const EventBuffer &event)
{
    const EventHeader &h = event.header();
    return h.messageClass == acsEvent || h.messageClass == acsConf ||
           (h.messageClass == cstaConf && event.valueAt(kInvokeIdOffset) == 0);
}

ResultCode waitForAnswer(const qltools::ClientCalls &calls, StreamHandle stream, HWND window,
                         AnswerTest isAnswer, EventBuffer &event, DWORD boundMs)
{
    static const UINT notice = RegisterWindowMessageA("QLTEST32_EVENT");
    // Without the notice the timer still wakes the wait.
    calls.eventNotify(stream, window, notice, TRUE);
    SetTimer(window, kWaitTimer, kTickMs, nullptr);
    const DWORD start = GetTickCount();
    ResultCode rc;
    for (;;) {
        uint16_t size = kEventBufferSize;
        uint16_t pending = 0;
        rc = calls.getEventPoll(stream, event.bytes, &size, nullptr, &pending);
        if (rc == 0 && isAnswer(event))
            break;
        if (rc != 0 && rc != noMessage)
            break;
        // Events that are not the answer count against the bound too.
        if (GetTickCount() - start >= boundMs) {
            rc = noMessage;
            break;
        }
        if (rc == noMessage && !dispatchNext())
            break;
    }
    KillTimer(window, kWaitTimer);
    // After a lost connection the stream is gone and this fails harmlessly.
    calls.eventNotify(stream, nullptr, 0, FALSE);
    return rc;
}

}  // namespace qltest
