// What the snap-in's core asks of its dialogs and of the class library:
// the error, progress and alarm dialogs run modally, the wait cursor and the
// application's idle processing. The snap-in module supplies the real ones;
// tests supply their own.
#pragma once

#include "admin/core/error_text.h"

#include <win32/types.h>

#include <string>

namespace qladmin {

class CreateObjectModel;

class SnapinUi {
public:
    virtual ~SnapinUi() = default;
    // Runs the SystemErrorDialog modally with `owner` (none: no owner).
    virtual void showError(HWND owner, const ErrorReport& report) = 0;
    // Runs the ProgressDialog modally over `parent` with status text
    // `status`: on opening it calls EventWindow::progressOpened with its
    // window, on destruction progressClosed. Answers IDOK or IDCANCEL.
    virtual int runProgress(HWND parent, const std::string& status) = 0;
    // Runs the AlarmDialog modally, without a parent; `further` alarms came
    // after this one before it could be shown.
    virtual void runAlarm(const std::string& qserverObject, const std::string& text, int further) = 0;
    // Runs the Create Object dialog modally over `parent`: -1 when
    // cancelled, else what CreateObjectModel::create ended it with.
    virtual int runCreateObject(HWND /*parent*/, CreateObjectModel&) { return -1; }
    // Runs the Qserver Utility dialog modally over `parent`.
    virtual void runQserverUtility(HWND /*parent*/) {}
    // The percent text of the running progress dialog changed.
    virtual void showProgress(const std::string&) {}
    virtual void beginWaitCursor() {}
    virtual void endWaitCursor() {}
    // During a wait: has the front end put an Escape typed meanwhile into
    // the thread's queue (WM_KEYDOWN), where the wait looks for it.
    virtual void takeInputDuringWait() {}
    virtual void idle(long /*count*/) {}
};

}  // namespace qladmin
