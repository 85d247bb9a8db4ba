// The Qserver class: its pages, the table the console asks for them by, the
// QLAdmin object, and bringing a page to the front in the console.
#include "admin/classes/qserver_class.h"

#include "admin/classes/classes.h"
#include "admin/core/event_window.h"
#include "admin/core/requests.h"
#include "admin/core/strings.h"

#include <mfc/dialogs.h>

namespace qladmin {

QserverHandler::QserverHandler()
    : infoPage(*this),
      errorLogPage(*this),
      sdbLogPage(*this),
      messageTracePage(*this),
      csrvTracePage(*this),
      logSizesPage(*this),
      bulkAdminPage(*this),
      qserverStatusPage(*this),
      userStatusPage(*this),
      qlinkStatusPage(*this),
      versionPage(*this) {}

void QserverHandler::Init() {
    load(232, 106, 117, 118);
    // Every Qserver request goes to the Qserver of the object shown.
    setQserverSelector([this] {
        bool reported = false;
        const int rc = SelectQserver(objectName, reported);
        if (reported) errorReported = 1;
        return rc;
    });
}

bool QserverHandler::isQLAdmin(const std::string& name) {
    const size_t dot = name.find('.');
    return dot != std::string::npos && name.compare(0, dot, loadString(247)) == 0;
}

int QserverHandler::GetPageCount() { return isQLAdmin(objectName) ? 0 : 10; }

int QserverHandler::GetOperations() { return isQLAdmin(objectName) ? 1 : 9; }

void QserverHandler::GetPage(int index, CONSOLE_PAGE_INFO& info) {
    errorReported = 0;
    struct Entry {
        UINT dialog;
        unsigned title;
        SnapinPage* page;
    };
    const Entry table[] = {
        {172, 214, &infoPage},          {139, 245, &errorLogPage},     {134, 246, &messageTracePage},
        {102, 248, &csrvTracePage},     {30724, 249, &logSizesPage},   {176, 236, &bulkAdminPage},
        {121, 271, &qserverStatusPage}, {122, 272, &userStatusPage},   {30730, 277, &qlinkStatusPage},
        {175, 234, &versionPage},
    };
    if (index < 0 || index >= int(std::size(table))) return;
    const Entry& e = table[index];
    e.page->title = loadString(e.title);
    info.templateId = e.dialog;
    info.title = e.page->title;
    info.pageObject = e.page;
    e.page->modified = 0;
}

int QserverHandler::CheckDelete() {
    eventWindow().reportError(ErrApplication, 143, 0, "");
    return 0;
}

int QserverHandler::CheckMove() {
    eventWindow().reportError(ErrApplication, 235, 0, "");
    return -1;
}

LRESULT QserverHandler::SelectPageInHost(const CString& title, bool& sent) {
    sent = false;
    const HWND host = eventWindow().consolePage;
    if (!host) return 0;
    const HWND list = ::GetDlgItem(host, 100);
    const LRESULT found = ::SendMessageA(list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(LPCSTR(title)));
    // The selection answers the index chosen: the first tab's is 0, and it
    // is brought to the front like every other.
    if (::SendMessageA(list, LB_SETCURSEL, WPARAM(found), 0) == LB_ERR) return 0;
    sent = true;
    const LPARAM lParam = 0x10000 + LPARAM(uintptr_t(list) & 0xFFFF);
    return ::SendMessageA(host, WM_COMMAND, 100, lParam);
}

QserverHandler& qserverHandler() {
    static QserverHandler handler;
    return handler;
}

ClassHandler& qserverClass() { return qserverHandler(); }

}  // namespace qladmin
