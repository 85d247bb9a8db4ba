// The EventWindow's window, its event handling by message class, and the
// streams it holds.
#include "admin/core/event_window.h"

#include "admin/core/client_api.h"

#include <quillon/acs.h>
#include <quillon/csrv.h>
#include <quillon/qoam.h>

#include <algorithm>
#include <cstring>

namespace qladmin {
namespace {

constexpr const char* kWindowClass = "QlAdminEventWindow";
#ifndef CS_GLOBALCLASS
constexpr UINT CS_GLOBALCLASS = 0x4000;
#endif

// A UI that shows nothing, until the snap-in gives its own.
class NoUi : public SnapinUi {
public:
    void showError(HWND, const ErrorReport&) override {}
    int runProgress(HWND, const std::string&) override { return IDCANCEL; }
    void runAlarm(const std::string&, const std::string&, int) override {}
};

NoUi noUi;

LRESULT CALLBACK eventWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    EventWindow& ew = eventWindow();
    if (message == ew.eventMessage() && message != 0) return ew.onLibraryEvent(wParam, lParam);
    if (message == WM_TIMER) {
        ew.onTimer(wParam);
        return 0;
    }
    if (message == EventWindow::kShowAlarmMessage) {
        ew.onShowAlarm();
        return 0;
    }
    const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_DESTROY) {
        ew.abortOamStream();
        ew.abortCsrvStream();
    }
    return result;
}

// Whether the library still holds an open stream. The same event, class 1
// type 7, is the library's own report of a lost connection, delivered as
// the stream is freed (its handle refused from then on), and a failure the
// server sent, after which the stream stays open until it is aborted: only
// the abort ends the session at the server. Flushing the queue tells the
// two apart without touching a freed stream; what it drops of an open one
// would never be read, as that stream is aborted next.
bool heldByLibrary(StreamHandle stream) { return clientApi().acsFlushEventQueue(stream) != badHandle; }

// The single replies of the qoam and csrv modules, by request.
struct ReplyOf {
    uint16_t request, reply;
};
constexpr ReplyOf kQoamReplies[] = {{7, 8},   {9, 10},  {12, 13}, {14, 15}, {17, 18}, {19, 20},
                                    {21, 22}, {23, 24}, {26, 27}, {28, 39}, {31, 40}, {32, 33},
                                    {34, 35}, {36, 37}, {41, 42}, {43, 44}};
constexpr ReplyOf kCsrvReplies[] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}};

template <size_t N>
uint16_t replyOf(const ReplyOf (&table)[N], uint16_t request) {
    for (const ReplyOf& r : table)
        if (r.request == request) return r.reply;
    return 0;
}

}  // namespace

uint16_t qoamReplyOf(uint16_t request) { return replyOf(kQoamReplies, request); }
uint16_t csrvReplyOf(uint16_t request) { return replyOf(kCsrvReplies, request); }

EventWindow& eventWindow() {
    static EventWindow ew;  // goes with the module
    return ew;
}

EventWindow::EventWindow() : ui_(&noUi) { eventMessage_ = RegisterWindowMessageA("QLLIB"); }

bool EventWindow::create(HINSTANCE instance) {
    if (hwnd_) return true;
    WNDCLASSA cls{};
    cls.style = CS_GLOBALCLASS;
    cls.lpfnWndProc = eventWindowProc;
    cls.hInstance = instance;
    cls.lpszClassName = kWindowClass;
    RegisterClassA(&cls);  // registered by an earlier start: kept
    hwnd_ = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    return hwnd_ != nullptr;
}

void EventWindow::destroy() {
    abortOamStream();
    abortCsrvStream();
    if (hwnd_) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

void EventWindow::reset() {
    oamStream = csrvStream = 0;
    sdbConnection = secondConnection = 0;
    serverName.clear();
    qserverObject.clear();
    sdbContext.clear();
    primaryContext.clear();
    serverContext.clear();
    reportErrors = 1;
    completion = waitMode = 0;
    errorShown = false;
    alarmPending = alarmDeferred_ = false;
    pendingAlarm.clear();
    pendingFurther = 0;
    expected_ = {};
    errorOwner = consoleMain = consolePage = nullptr;
    dropRecords();
    useFixedBuffer();
    currentSize_ = 0;
}

void EventWindow::abortOamStream() {
    if (oamStream) clientApi().acsAbortStream(oamStream, nullptr);
    oamStream = 0;
    sdbConnection = secondConnection = 0;
}

void EventWindow::abortCsrvStream() {
    if (csrvStream) clientApi().acsAbortStream(csrvStream, nullptr);
    csrvStream = 0;
}

void EventWindow::useFixedBuffer() {
    current_ = buffer_;
    large_.clear();
    large_.shrink_to_fit();
}

void EventWindow::copyOut(void* out, size_t size, size_t offset) const {
    if (offset >= currentSize_) return;
    std::memcpy(out, current_ + offset, std::min(size, currentSize_ - offset));
}

// ---- Taking events ------------------------------------------------------------

ResultCode EventWindow::onLibraryEvent(WPARAM wParam, LPARAM lParam) {
    if (!oamStream) return 0;
    uint16_t pending = 0;
    uint16_t size = kEventBufferSize;
    // The last event stays readable until this one is taken: only now is a
    // larger block given up.
    useFixedBuffer();
    currentSize_ = 0;
    ResultCode rc = clientApi().acsGetEventPoll(0, buffer_, &size, nullptr, &pending);
    if (rc == noMessage) return rc;
    if (rc == bufferTooSmall) {
        // The size the library needs, as it wrote it back.
        try {
            large_.assign(size, 0);
        } catch (...) {
            large_.clear();
        }
        if (large_.empty()) {
            rc = clientApi().acsGetEventPoll(0, nullptr, nullptr, nullptr, &pending);  // drops it
            failWait();
            if (rc < 0)
                abortOamStream();
            else if (pending)
                PostMessageA(hwnd_, eventMessage_, wParam, lParam);
            if (reportErrors) reportError(ErrApplication, 138, 0);
            return rc;
        }
        rc = clientApi().acsGetEventPoll(0, large_.data(), &size, nullptr, &pending);
        if (rc >= 0) current_ = large_.data();
        else useFixedBuffer();
    }
    if (rc < 0) {
        failWait();
        // A stream the library has given up is freed already: forget it.
        if (rc == streamFailed || rc == badHandle) {
            oamStream = 0;
            sdbConnection = secondConnection = 0;
        } else {
            abortOamStream();
        }
        if (reportErrors) reportError(ErrLibrary, 139, -rc);
        return rc;
    }
    currentSize_ = current_ == buffer_ ? std::min<size_t>(size, kEventBufferSize) : large_.size();
    if (currentSize_ >= sizeof(EventHeader)) dispatchEvent();
    if (pending) PostMessageA(hwnd_, eventMessage_, wParam, lParam);
    return 0;
}

void EventWindow::dispatchEvent() {
    switch (currentHeader().messageClass) {
    case acsEvent: onAcsEvent(); break;
    case acsConf: onAcsConf(); break;
    case qoamEvent: onQoamEvent(); break;
    case qoamConf: onQoamConf(); break;
    case sdbConf: onSdbConf(); break;
    case csrvConf: onCsrvConf(); break;
    default: break;  // csrv events and every other class
    }
}

// ---- Completing and failing the wait -------------------------------------------

bool EventWindow::answersWait() const {
    const EventHeader& h = currentHeader();
    return expected_.active && h.streamHandle == expected_.stream &&
           h.messageClass == expected_.messageClass &&
           (h.messageType == expected_.messageType ||
            (expected_.failureType != 0 && h.messageType == expected_.failureType));
}

void EventWindow::completeWait() {
    expected_.active = false;
    completion = 1;
}

// A running WaitForCompletion ends failed even when an error report has
// cleared the wait mode meanwhile; a progress dialog is cancelled.
void EventWindow::failWait() {
    expected_.active = false;
    if (progress_) {
        SendMessageA(progress_, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (waitMode == 1 || waitsRunning_ > 0) completion = 2;
}

// ---- The handlers by class ----------------------------------------------------------

void EventWindow::onAcsEvent() {
    const EventHeader h = currentHeader();
    if (h.messageType != ACSAbortStream_PDU && h.messageType != ACSUniversalFailureEvent_PDU) return;
    // Failed first: the report clears the wait mode.
    if (h.streamHandle == oamStream || h.streamHandle == csrvStream) failWait();
    if (reportErrors) reportError(ErrServer, body<int32_t>(8), static_cast<intptr_t>(h.streamHandle));
    // A freed stream is forgotten, never aborted; every other is aborted.
    if (h.streamHandle == oamStream && oamStream) {
        if (!heldByLibrary(oamStream)) oamStream = 0;
        abortOamStream();
        abortCsrvStream();
    } else if (h.streamHandle == csrvStream && csrvStream) {
        if (!heldByLibrary(csrvStream)) csrvStream = 0;
        abortCsrvStream();
    }
}

void EventWindow::onAcsConf() {
    const EventHeader h = currentHeader();
    if (h.messageType == ACSOpenStreamConfEvent_PDU || h.messageType == ACSCloseStreamConfEvent_PDU) {
        if (answersWait()) completeWait();
    } else if (h.messageType == ACSUniversalFailureConfEvent_PDU) {
        if (expected_.active && h.streamHandle == expected_.stream) failWait();
        if (reportErrors) reportError(ErrServer, body<int32_t>(12), static_cast<intptr_t>(h.streamHandle));
    }
}

// An alarm is not shown here: its dialog's modal loop would run inside
// this handler, and so inside any wait that took the event, which could then
// not end before the administrator closed the dialog. It is posted and shown
// once the loop that took it has returned to an ordinary one.
void EventWindow::onQoamEvent() {
    if (currentHeader().messageType != QsrvAlarmInfoEvent_PDU || alarmTimer != 0) return;
    if (alarmWindow) {
        SendMessageA(alarmWindow, kFurtherAlarmMessage, 0, 0);
        return;
    }
    if (alarmPending) {
        ++pendingFurther;  // counted by the dialog when it opens
        return;
    }
    const auto alarm = body<QsrvAlarmInfoEvent>(8);
    pendingAlarm.assign(alarm.message, strnlen(alarm.message, sizeof alarm.message));
    pendingFurther = 0;
    alarmPending = true;
    if (!PostMessageA(hwnd_, kShowAlarmMessage, 0, 0)) alarmPending = false;
}

void EventWindow::onShowAlarm() {
    if (!alarmPending || alarmWindow) return;
    // A wait's own loop dispatches only the event message, but a dialog
    // opened inside a wait (an error report, the progress dialog) runs every
    // message: the alarm then waits until no wait runs.
    if (waitsRunning_ > 0 || progress_) {
        alarmDeferred_ = true;
        return;
    }
    alarmPending = false;
    const std::string text = std::move(pendingAlarm);
    const int further = pendingFurther;
    pendingFurther = 0;
    const HWND owner = errorOwner;
    ui_->runAlarm(qserverObject, text, further);
    errorOwner = owner;
    alarmWindow = nullptr;
}

void EventWindow::resumeAlarm() {
    if (!alarmDeferred_ || waitsRunning_ > 0 || progress_) return;
    alarmDeferred_ = false;
    if (alarmPending && hwnd_) PostMessageA(hwnd_, kShowAlarmMessage, 0, 0);
}

void EventWindow::onTimer(UINT_PTR id) {
    if (id == kProgressTimer) {
        // No part came for the whole wait limit.
        if (!progress_) return;
        KillTimer(hwnd_, kProgressTimer);
        const StreamHandle stream = expected_.stream;
        dropRecords();
        failWait();
        timedOut(stream);
        return;
    }
    onAlarmTimer();
}

void EventWindow::onAlarmTimer() {
    if (alarmTimer) KillTimer(hwnd_, alarmTimer);
    alarmTimer = 0;
}

// Whether a part answers the running mode-2 request. A part of another
// series on its stream breaks it: the request fails and keeps nothing.
bool EventWindow::answersPart() {
    const EventHeader& h = currentHeader();
    if (!progress_ || !expected_.active || h.streamHandle != expected_.stream ||
        h.messageClass != expected_.messageClass)
        return false;
    if (h.messageType == expected_.messageType) return true;
    dropRecords();
    failWait();
    return false;
}

// Gathers the records of one part of reply `Conf`, whose member `list`
// holds {count, list}.
template <class Conf, class List>
void gather(EventWindow& ew, List Conf::*list) {
    const Conf c = ew.body<Conf>();
    ew.collectRecords((c.*list).list, c.numLeft, (c.*list).count, sizeof *(c.*list).list);
}

void EventWindow::onQoamConf() {
    const uint16_t type = currentHeader().messageType;
    switch (type) {
    case 8: case 20: case 22: case 24: case 27: case 35: case 39: case 40: case 42: case 44:
        if (answersWait()) completeWait();
        return;
    default: break;
    }
    if (!answersPart()) return;  // the rest of a cancelled reply, or a stray one
    switch (type) {
    case QsrvGetDriverInfoConfEvent_PDU: return gather(*this, &QsrvGetDriverInfoConfEvent::drvInfo);
    case QsrvGetConnectIDConfEvent_PDU: return gather(*this, &QsrvGetConnectIDConfEvent::clientInfo);
    case QsrvGetOldConnectIDConfEvent_PDU: return gather(*this, &QsrvGetOldConnectIDConfEvent::clientInfo);
    case QsrvGetDriverResConfEvent_PDU: return gather(*this, &QsrvGetDriverResConfEvent::drvInfo);
    case QsrvGetDriverResExtConfEvent_PDU: return gather(*this, &QsrvGetDriverResExtConfEvent::drvInfo);
    case QsrvGetAboutConfEvent_PDU: return gather(*this, &QsrvGetAboutConfEvent::aboutInfo);
    default: return;
    }
}

void EventWindow::onCsrvConf() {
    const uint16_t type = currentHeader().messageType;
    if (type == 2 || type == 8 || type == 10) {
        if (answersWait()) completeWait();
        return;
    }
    if (!answersPart()) return;
    if (type == CsrvGetDriverInfoConfEvent_PDU) gather(*this, &CsrvGetDriverInfoConfEvent::drvInfo);
    else if (type == CsrvGetDriverResConfEvent_PDU) gather(*this, &CsrvGetDriverResConfEvent::drvInfo);
}

}  // namespace qladmin
