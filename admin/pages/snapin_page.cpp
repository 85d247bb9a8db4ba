#include "admin/pages/snapin_page.h"

#include "admin/dialogs/wait_cursor.h"

#include "admin/core/event_window.h"
#include "admin/glue/class_handler.h"
#include "admin/glue/console_imports.h"

#include <win32/help.h>
#include <win32/process.h>

#include <console/vxplug.h>

#include <cstdio>

namespace qladmin {

std::string snapinHelpFile() {
    char path[260] = {};
    GetModuleFileNameA(snapinInstance(), path, sizeof path);
    std::string file = path;
    const size_t slash = file.find_last_of('/');
    const size_t dot = file.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (dot != std::string::npos) file.erase(dot);
    return file + ".HLP";
}

BEGIN_MESSAGE_MAP(SnapinPage, CDialog)
    ON_MESSAGE(PAGE_SAVE, OnPageSave)
    ON_MESSAGE(PAGE_HELP, OnPageHelp)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

SnapinPage::SnapinPage(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

void SnapinPage::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // Templates of pages still to come may lack the static.
    if (notAvailable.m_hWnd == nullptr && GetDlgItem(1021) == nullptr) return;
    DDX_Control(dx, 1021, notAvailable);
}

int SnapinPage::SaveData(WPARAM, LPARAM) { return UpdateData(TRUE) ? 1 : 0; }

LRESULT SnapinPage::OnPageSave(WPARAM wParam, LPARAM lParam) { return SaveData(wParam, lParam); }

LRESULT SnapinPage::OnPageHelp(WPARAM, LPARAM) {
    ::WinHelpA(m_hWnd, snapinHelpFile().c_str(), HELP_CONTEXT, ULONG_PTR(helpContext));
    return TRUE;
}

BOOL SnapinPage::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    return keepWaitCursor() || CDialog::OnSetCursor(wnd, hitTest, message);
}

void SnapinPage::MarkModified() {
    if (eventWindow().oamStream == 0) {
        unsentChange = 1;
        return;
    }
    modified = 1;
    SendMessage(PAGE_MODIFIED, reinterpret_cast<WPARAM>(m_hWnd), 0x10000);
}

std::vector<std::string> SnapinPage::browse(const char* className, DWORD flags, bool& exchanged) {
    exchanged = UpdateData(TRUE) != FALSE;
    if (!exchanged) return {};
    // SDB contexts run up to 512 characters: the console's buffer takes 256.
    char start[CONSOLE_CONTEXT_BUFFER];
    std::snprintf(start, sizeof start, "%s", eventWindow().sdbContext.c_str());
    BrowseData data{{className ? className : ""}, {}};
    if (const CONSOLE_BROWSE call = consoleApi().browse)
        call(m_hWnd, &data, start, 0, 0, 0, flags, BrowseCallback);
    return std::move(data.results);
}

void SnapinPage::BrowseObject(const char* className, CString& target, BOOL mark) {
    bool exchanged = false;
    const std::vector<std::string> chosen = browse(className, CONSOLE_BROWSE_ONE, exchanged);
    if (!exchanged) return;
    if (!chosen.empty()) {
        target = chosen.front().c_str();
        if (mark) MarkModified();
    }
    UpdateData(FALSE);
}

void SnapinPage::BrowseObjects(const char* className, CListBox& list, BOOL mark) {
    bool exchanged = false;
    const std::vector<std::string> chosen = browse(className, CONSOLE_BROWSE_SEVERAL, exchanged);
    for (const std::string& name : chosen) list.AddString(name.c_str());
    if (!chosen.empty() && mark) MarkModified();
}

}  // namespace qladmin
