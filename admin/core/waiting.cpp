// Waiting for a reply: the local message loop of WaitForCompletion, the
// progress dialog's share of it, and the error report that interrupts both.
#include "admin/core/event_window.h"

#include "admin/core/strings.h"

#if defined(__has_include)
#if __has_include(<win32/window_state.h>)
#include <win32/window_state.h>
#define QL_ADMIN_HAVE_WAIT_MESSAGE 1
#endif
#endif

namespace qladmin {
namespace {

constexpr WPARAM kEscape = 0x1B;
constexpr unsigned kNoAnswer = 31650;  // "The Qserver did not answer within %1 seconds..."

// Blocks until a message for the thread arrives, at most `ms`.
void waitForMessages(DWORD ms) {
#ifdef QL_ADMIN_HAVE_WAIT_MESSAGE
    QlWaitMessage(ms);
#else
    Sleep(ms < 5 ? ms : 5);
#endif
}

// An Escape typed during the wait cancels it; other input waits its turn.
// The front end reads the keys only when asked, so it is asked first.
bool escapeTyped(SnapinUi& ui) {
    ui.takeInputDuringWait();
    MSG m;
    if (!PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) || m.wParam != kEscape)
        return false;
    PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
    return true;
}

}  // namespace

int EventWindow::waitForCompletion() {
    ui_->beginWaitCursor();
    completion = 0;
    waitMode = 1;
    ++waitsRunning_;
    const DWORD start = GetTickCount();
    bool late = false;
    while (completion == 0) {
        MSG m;
        if (PeekMessageA(&m, nullptr, eventMessage_, eventMessage_, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
            continue;
        }
        if (escapeTyped(*ui_)) {
            completion = 2;
            break;
        }
        ui_->idle(0);
        ui_->idle(1);
        const DWORD spent = GetTickCount() - start;
        if (spent >= waitLimitMs_) {
            late = true;
            completion = 2;
            break;
        }
        if (completion == 0) waitForMessages(waitLimitMs_ - spent);
    }
    --waitsRunning_;
    if (waitMode != 0) {
        waitMode = 0;
        ui_->endWaitCursor();
    }
    if (late) timedOut(expected_.stream);
    resumeAlarm();
    return completion;
}

// The Qserver did not answer in time: what it still sends would answer
// nothing, so the stream is given up and the administrator told why, in
// words that do not blame the network (the Qserver may be stopped or hung).
void EventWindow::timedOut(StreamHandle stream) {
    expected_.active = false;
    if (stream != 0 && stream == csrvStream) abortCsrvStream();
    else abortOamStream();
    const DWORD seconds = (waitLimitMs_ + 999) / 1000;
    reportError(ErrApplication, kNoAnswer, 0, std::to_string(seconds));
}

void EventWindow::progressOpened(HWND dialog) {
    ui_->beginWaitCursor();
    progress_ = dialog;
    waitMode = 2;
    // A new series starts at 0%, whatever an earlier one (perhaps broken
    // off) reached.
    if (!collecting_) progressDone_ = progressTotal_ = 0;
    if (hwnd_) SetTimer(hwnd_, kProgressTimer, waitLimitMs_, nullptr);
    ui_->showProgress(percentText());
}

void EventWindow::progressClosed() {
    progress_ = nullptr;
    if (hwnd_) KillTimer(hwnd_, kProgressTimer);
    if (waitMode != 0) {
        waitMode = 0;
        ui_->endWaitCursor();
    }
    resumeAlarm();
}

std::string EventWindow::percentText() const {
    const int percent = progressTotal_ > 0 ? int(int64_t(progressDone_) * 100 / progressTotal_) : 0;
    return formatString1(137, std::to_string(percent));
}

void EventWindow::reportError(int kind, int32_t idOrCode, intptr_t codeOrHandle,
                              const std::string& text) {
    if (errorShown) return;
    // Events go on being taken while the dialog is up.
    if (hwnd_) PostMessageA(hwnd_, eventMessage_, 0, 0);
    if (waitMode != 0) {
        waitMode = 0;
        ui_->endWaitCursor();
    }
    const HWND owner = errorOwner ? errorOwner : consolePage ? consolePage : consoleMain;
    errorShown = true;
    ErrorReport report;
    report.kind = kind;
    report.idOrCode = idOrCode;
    report.codeOrHandle = codeOrHandle;
    report.text = text;
    ui_->showError(owner, report);
    errorShown = false;
}

}  // namespace qladmin
