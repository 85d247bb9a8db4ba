// The EventWindow: every piece of the snap-in's connection state (the two
// streams, the SDB connections and contexts, the request being waited for,
// the records of a multi-part reply) and the hidden window on which the
// client library announces arriving messages. One static object.
#pragma once

#include "admin/core/error_text.h"
#include "admin/core/snapin_ui.h"

#include <quillon/framing.h>
#include <quillon/result.h>
#include <quillon/sdb.h>

#include <win32/windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qladmin {

// The reply a request waits for: only it (or a failure of its stream)
// completes the wait. Replies that answer nothing being waited for are
// dropped.
struct ExpectedReply {
    StreamHandle stream = 0;
    uint16_t messageClass = 0;
    uint16_t messageType = 0;
    uint16_t failureType = 0;  // a failure reply of the same class, or 0
    bool active = false;
};

class EventWindow {
public:
    static constexpr size_t kEventBufferSize = 5000;
    static constexpr DWORD kDefaultWaitLimitMs = 60000;

    EventWindow();

    // Creates and destroys the hidden window (start-up and exit of the app).
    bool create(HINSTANCE instance);
    void destroy();
    HWND window() const { return hwnd_; }
    UINT eventMessage() const { return eventMessage_; }

    void setUi(SnapinUi* ui) { ui_ = ui; }
    SnapinUi& ui() { return *ui_; }

    // ---- The window's messages ----------------------------------------
    // The client library's posted message: takes one event and hands it on.
    ResultCode onLibraryEvent(WPARAM wParam, LPARAM lParam);
    void onTimer(UINT_PTR id);
    void onAlarmTimer();
    // Shows the alarm that arrived last, once the handler that took it has
    // returned: the posted kShowAlarmMessage.
    void onShowAlarm();
    static constexpr UINT_PTR kProgressTimer = 0x5157;
    // Sent to the open alarm dialog for each further alarm.
    static constexpr UINT kFurtherAlarmMessage = WM_USER;
    // Posted to this window when an alarm is to be shown.
    static constexpr UINT kShowAlarmMessage = WM_APP + 0x51;

    // ---- Waiting --------------------------------------------------------
    // A local message loop that dispatches only the event message, blocking
    // between messages, until the expected reply or a failure ends it; at
    // most the wait limit, and Escape cancels it. Answers 1 done or 2 failed.
    int waitForCompletion();
    void setWaitLimit(DWORD ms) { waitLimitMs_ = ms; }
    // The progress dialog's opening and destruction (wait mode 2).
    void progressOpened(HWND dialog);
    void progressClosed();
    // done × 100 / total as string 137.
    std::string percentText() const;

    // What the handlers do to the wait: complete it, fail it.
    void completeWait();
    void failWait();
    void expect(const ExpectedReply& e) { expected_ = e; }
    const ExpectedReply& expected() const { return expected_; }

    // ---- Errors -----------------------------------------------------------
    // Shows the error dialog modally; dropped while one is shown.
    void reportError(int kind, int32_t idOrCode, intptr_t codeOrHandle, const std::string& text = "");

    // ---- Streams ------------------------------------------------------------
    // Aborts a stream this window holds and forgets it.
    void abortOamStream();
    void abortCsrvStream();

    // ---- The current event ----------------------------------------------------
    const uint8_t* currentEvent() const { return current_; }
    size_t currentEventSize() const { return currentSize_; }
    const EventHeader& currentHeader() const { return *reinterpret_cast<const EventHeader*>(current_); }
    // Copies the body (from `offset`) into `out`, zero-filled where the event is shorter.
    template <class T>
    T body(size_t offset = 12) const {
        T out{};
        copyOut(&out, sizeof out, offset);
        return out;
    }

    // ---- State (fields of the Part, public as the request layer and the
    // pages read and set them) ----------------------------------------------------
    HWND errorOwner = nullptr;   // owner window of error reports
    HWND consoleMain = nullptr;  // the console's main window while attached
    HWND consolePage = nullptr;  // the console's page window while attached
    StreamHandle oamStream = 0;
    StreamHandle csrvStream = 0;
    SDBConnectionID sdbConnection = 0;
    SDBConnectionID secondConnection = 0;
    std::string serverName;
    std::string qserverObject;  // "QL" + server name
    std::string sdbContext;     // the current context (or the one being tried)
    std::string primaryContext; // the primary connection's own context
    std::string serverContext;  // what the Qserver returned at the last primary open
    int reportErrors = 1;
    HWND alarmWindow = nullptr;
    UINT_PTR alarmTimer = 0;
    // An alarm taken but not shown yet, and the alarms that followed it.
    bool alarmPending = false;
    std::string pendingAlarm;
    int pendingFurther = 0;
    int completion = 0;  // 0 pending, 1 done, 2 failed
    int waitMode = 0;    // 0 none, 1 WaitForCompletion, 2 progress dialog
    bool errorShown = false;

    // The records of a multi-part reply; see takeRecords.
    struct RecordSet {
        int count = 0;
        HGLOBAL pointers = nullptr;  // count pointers into `block`
        HGLOBAL block = nullptr;
    };
    // Hands the gathered records to the caller, who frees the two blocks.
    RecordSet takeRecords();
    // Frees a partial record set after a failed mode-2 request.
    void dropRecords();
    // One part of a multi-part reply: checks it against the running set.
    void collectRecords(const void* records, int32_t numLeft, uint32_t count, size_t recordSize);
    int progressTotal() const { return progressTotal_; }
    int progressDone() const { return progressDone_; }
    HWND progressDialog() const { return progress_; }

    // Forgets every connection and record (tests, exit).
    void reset();

private:
    void dispatchEvent();
    void onAcsEvent();
    void onAcsConf();
    void onQoamEvent();
    void onQoamConf();
    void onSdbConf();
    void onCsrvConf();
    bool answersWait() const;
    bool answersPart();
    void useFixedBuffer();
    void copyOut(void* out, size_t size, size_t offset) const;
    void timedOut(StreamHandle stream);
    void freeRecordBlocks();
    // Posts an alarm held back while a wait ran, once none runs.
    void resumeAlarm();

    SnapinUi* ui_;
    HWND hwnd_ = nullptr;
    UINT eventMessage_ = 0;
    DWORD waitLimitMs_ = kDefaultWaitLimitMs;
    int waitsRunning_ = 0;
    bool alarmDeferred_ = false;
    ExpectedReply expected_;

    alignas(8) uint8_t buffer_[kEventBufferSize] = {};
    std::vector<uint8_t> large_;  // a larger event; kept until the next is taken
    const uint8_t* current_ = buffer_;
    size_t currentSize_ = 0;

    HWND progress_ = nullptr;
    int progressTotal_ = 0;
    int progressDone_ = 0;
    bool collecting_ = false;
    size_t recordSize_ = 0;
    uint16_t collectingType_ = 0;
    RecordSet records_;
    uint8_t* cursor_ = nullptr;
};

// The one EventWindow of the snap-in.
EventWindow& eventWindow();

}  // namespace qladmin
