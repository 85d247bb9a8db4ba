// qlconsole: the directory administration console. It loads the snap-in
// QLADMIN32, keeps the directory of containers and objects, and drives the
// snap-in's classes through their callbacks: create, property pages,
// rename, delete, move and the tool menu, as commands typed into its
// command line (by a person in the terminal, or by a script).
#include "browse_dialog.h"
#include "directory.h"

#include <console/host.h>

#include <mfc/afxwin.h>
#include <mfc/dialogs.h>

#include <win32/module.h>
#include <win32/profile.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace console {
namespace {

// Control ids in dialog template 1, the directory window.
constexpr int kDirectoryList = 10, kCommand = 11, kStatus = 12;

// ---- The property sheet ---------------------------------------------------------

class PropertySheet : public CDialog {
public:
    PropertySheet(CWnd* parent, const RegisteredClass& cls, const std::string& object)
        : CDialog(2, parent), class_(cls), object_(object) {}

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        SetWindowText(("Properties of " + object_).c_str());
        tabs_.SubclassDlgItem(CONSOLE_TAB_LIST, this);
        // The class decides how many pages there are. A zero or negative answer leaves the sheet
        // without pages, and the loop below takes at most 16: an answer of 20 yields pages 0 to
        // 15.
        const LONG count = class_.callback(object_.c_str(), SNAPIN_PAGE_COUNT, 0, 0);
        // All pages are asked for before any window is made, as a property
        // sheet does.
        std::vector<CONSOLE_PAGE_INFO> infos;
        for (LONG i = 0; i < count && i < 16; ++i) {
            // Zeroed first, so a field the snap-in leaves alone reads as null, which the title
            // check below relies on.
            CONSOLE_PAGE_INFO info{};
            class_.callback(object_.c_str(), SNAPIN_PAGE_INFO, i, reinterpret_cast<LPARAM>(&info));
            infos.push_back(info);
        }
        for (const CONSOLE_PAGE_INFO& info : infos) {
            // The sheet is the parent, which is how a page reaches the tab list box. pageObject
            // arrives as the lParam of the page's WM_INITDIALOG.
            HWND page = CreateDialogParamA(info.instance, MAKEINTRESOURCEA(info.templateId), m_hWnd,
                                           reinterpret_cast<DLGPROC>(info.dialogProc),
                                           reinterpret_cast<LPARAM>(info.pageObject));
            // A page that cannot be created gets neither an entry in pages_ nor a tab, so the two
            // stay paired by index. If the second of three fails, the third becomes pages_[1] and
            // the second tab.
            if (!page) continue;
            pages_.push_back(page);
            tabs_.AddString(info.title ? info.title : "");
        }
        // Setting the selection from code sends no LBN_SELCHANGE, so the first page has to be
        // shown here explicitly.
        if (!pages_.empty() && tabs_.SetCurSel(0) != LB_ERR) showPage(0);
        return TRUE;
    }

protected:
    // Shows one page and hides the rest. An index beyond pages_ hides them all.
    void showPage(int index) {
        for (int i = 0; i < int(pages_.size()); ++i) {
            ::ShowWindow(pages_[i], i == index ? SW_SHOW : SW_HIDE);
            if (i != index) continue;
            // The chosen page is also sent WM_WINDOWPOSCHANGED directly, so a page that reacts to
            // SWP_SHOWWINDOW hears of every selection, even when it was visible already. The zero
            // position and size carry no meaning because of the NOMOVE and NOSIZE flags.
            WINDOWPOS pos{pages_[i], nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE};
            ::SendMessageA(pages_[i], WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
        }
    }
    // A snap-in selects a tab as the console's interface has it: the list
    // box's id alone in wParam, the notification (LBN_SELCHANGE) in the
    // high word of lParam beside the low 16 bits of its window.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // An ordinary list box notification has wParam 0x10064 (100 with LBN_SELCHANGE, 1, in the
        // high word), so it fails this test and reaches OnTab through the message map instead.
        if (wParam == CONSOLE_TAB_LIST && HIWORD(lParam) == LBN_SELCHANGE) {
            OnTab();
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    afx_msg void OnTab() {
        const int index = tabs_.GetCurSel();
        if (index != LB_ERR) showPage(index);
    }
    afx_msg void OnHelp() {
        const int index = tabs_.GetCurSel();
        if (index != LB_ERR && index < int(pages_.size())) ::SendMessageA(pages_[index], PAGE_HELP, 0, 0);
    }
    // Saves in two stages: each page stores its controls, then the class applies the result. The
    // first page to answer 0 to PAGE_SAVE ends the attempt, so the later pages are not asked and
    // SNAPIN_APPLY is not sent.
    void OnOK() override {
        // A page that cannot store what was typed (a number out of range,
        // say) has told why; nothing is applied and the sheet stays open.
        for (HWND page : pages_)
            if (::SendMessageA(page, PAGE_SAVE, 0, 0) == 0) return;
        if (class_.callback(object_.c_str(), SNAPIN_APPLY, 0, 0) != 0) return;  // the sheet stays open
        closePages();
        CDialog::OnOK();
    }
    // Neither PAGE_SAVE nor SNAPIN_APPLY is sent, so the class is not told of the cancel beyond
    // the destruction of its pages.
    void OnCancel() override {
        closePages();
        CDialog::OnCancel();
    }
    // Runs before the base class ends the dialog, so the pages are destroyed while their parent
    // and its tab list still exist. Clearing the vector keeps stale handles from being used
    // afterwards.
    void closePages() {
        for (HWND page : pages_) ::DestroyWindow(page);
        pages_.clear();
    }
    DECLARE_MESSAGE_MAP()

private:
    // A copy of the registration, so the sheet does not depend on the console's table while it is
    // open.
    RegisteredClass class_;
    std::string object_;
    CListBox tabs_;
    std::vector<HWND> pages_;
};

BEGIN_MESSAGE_MAP(PropertySheet, CDialog)
    ON_LBN_SELCHANGE(CONSOLE_TAB_LIST, OnTab)
    ON_BN_CLICKED(3, OnHelp)
END_MESSAGE_MAP()

// ---- The directory window ----------------------------------------------------------

class ConsoleDialog : public CDialog {
public:
    ConsoleDialog(CWnd* parent, Directory& directory, std::string path)
        : CDialog(1, parent), directory_(directory), path_(std::move(path)) {}

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        list_.SubclassDlgItem(kDirectoryList, this);
        refresh();
        GetDlgItem(kCommand)->SetFocus();
        // FALSE tells the dialog manager to leave the focus on the command line, where it was just
        // set.
        return FALSE;
    }

protected:
    // Run: one command of the command line.
    void OnOK() override {
        CString text;
        GetDlgItemText(kCommand, text);
        const std::string line = static_cast<const char*>(text);
        // Emptied before the command runs, since a command may open a modal dialog and stay inside
        // run for a long time.
        SetDlgItemText(kCommand, "");
        if (!line.empty()) status(run(line));
    }

private:
    std::string run(const std::string& line);
    std::string create(const std::string& className, const std::string& container);
    std::string properties(const std::string& name);
    std::string rename(const std::string& name, const std::string& to);
    std::string remove(const std::string& name);
    std::string move(const std::string& name, const std::string& to);
    std::string tool(const std::string& text);

    void status(const std::string& s) { SetDlgItemText(kStatus, s.c_str()); }
    void refresh() {
        list_.ResetContent();
        for (const std::string& c : directory_.containers) list_.AddString(("[" + c + "]").c_str());
        for (const DirectoryObject& o : directory_.objects)
            list_.AddString(("  " + o.fullName + " (" + o.objectClass + ")").c_str());
    }
    // The change is made to the file as it is now, which other consoles
    // may share; the list shows what the file then holds.
    bool commit(const Directory::Change& change, std::string& error) {
        const bool done = directory_.update(path_, change, error);
        refresh();
        return done;
    }

    // Owned by InitInstance, which also lends it to the browse chooser, so a browse sees objects
    // created or renamed in this session.
    Directory& directory_;
    std::string path_;
    CListBox list_;
};

// A rename or a move: made to the object as the file holds it, unless
// another console took it out (or renamed it) while the snap-in's dialog ran.
Directory::Change replacing(const std::string& from, const DirectoryObject& to) {
    return [from, to](Directory& d) {
        return d.replace(from, to) ? std::string() : from + " is no longer in the directory: another console changed it";
    };
}

// "a b in c" → {"a b", "c"} for `word` " in ".
bool splitAt(const std::string& text, const std::string& word, std::string& left, std::string& right) {
    // The last occurrence splits the text, so "a to b to c" at " to " gives "a to b" and "c". An
    // object name may therefore contain the word, but the target may not.
    const size_t at = text.rfind(word);
    if (at == std::string::npos) return false;
    left = text.substr(0, at);
    right = text.substr(at + word.size());
    return !left.empty() && !right.empty();
}

std::string ConsoleDialog::run(const std::string& line) {
    // Another console may have changed the file: a command acts on what it holds now.
    std::string error;
    if (!directory_.load(path_, error)) return error;
    refresh();
    std::string a, b;
    auto after = [&](const char* prefix) -> const char* {
        return line.rfind(prefix, 0) == 0 ? line.c_str() + std::strlen(prefix) : nullptr;
    };
    if (const char* rest = after("create ")) {
        if (!splitAt(rest, " in ", a, b)) return "create <class> in <container>";
        return create(a, b);
    }
    if (const char* rest = after("open the pages of ")) return properties(rest);
    if (const char* rest = after("properties ")) return properties(rest);
    if (const char* rest = after("rename ")) {
        if (!splitAt(rest, " to ", a, b)) return "rename <object> to <name>";
        return rename(a, b);
    }
    if (const char* rest = after("delete ")) return remove(rest);
    if (const char* rest = after("move ")) {
        if (!splitAt(rest, " to ", a, b)) return "move <object> to <container>";
        return move(a, b);
    }
    if (const char* rest = after("tool ")) return tool(rest);
    return "unknown command: " + line;
}

std::string ConsoleDialog::create(const std::string& className, const std::string& container) {
    // "create PBX Device dev1 in SDB.SALES": a name after the class is the
    // one the administrator will type; the class is the longest registered
    // name the words begin with.
    RegisteredClass cls;
    bool found = false;
    for (const RegisteredClass& c : registeredClasses())
        if ((className == c.name || className.rfind(c.name + " ", 0) == 0) &&
            (!found || c.name.size() > cls.name.size()))
            cls = c, found = true;
    if (!found) return "no class " + className;
    if (!directory_.hasContainer(container)) return "no container " + container;
    for (;;) {
        char buffer[CONSOLE_NAME_BUFFER] = {};
        const LONG result = cls.callback(container.c_str(), SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer), 0);
        if (result == -1) return "create cancelled";
        buffer[sizeof buffer - 1] = '\0';
        const std::string full = buffer;
        if (full.empty()) return "create gave no name";
        std::string error;
        const DirectoryObject created{cls.name, full};
        if (!commit([&created](Directory& d) {
            d.put(created);
            return std::string();
        }, error)) return error;
        if (result == SNAPIN_CREATE_OPEN_PAGES) return properties(full);
        if (result != SNAPIN_CREATE_ANOTHER) return "created " + full;
    }
}

std::string ConsoleDialog::properties(const std::string& name) {
    DirectoryObject* o = directory_.find(name);
    RegisteredClass cls;
    if (!o || !findClass(o->objectClass, cls)) return "no object " + name;
    // The class is asked for this particular object, so two objects of one class may offer
    // different operations.
    if (!(cls.callback(o->fullName.c_str(), SNAPIN_OPERATIONS, 0, 0) & SNAPIN_OP_PROPERTIES))
        return "no properties for " + o->fullName;
    if (cls.callback(o->fullName.c_str(), SNAPIN_PAGE_COUNT, 0, 0) <= 0) return "no pages for " + o->fullName;
    PropertySheet sheet(this, cls, o->fullName);
    return sheet.DoModal() == IDOK ? "applied " + o->fullName : "closed " + o->fullName;
}

std::string ConsoleDialog::rename(const std::string& name, const std::string& to) {
    DirectoryObject* o = directory_.find(name);
    RegisteredClass cls;
    if (!o || !findClass(o->objectClass, cls)) return "no object " + name;
    char buffer[CONSOLE_NAME_BUFFER] = {};
    const LONG result = cls.callback(o->fullName.c_str(), SNAPIN_RENAME, reinterpret_cast<LPARAM>(buffer), 0);
    buffer[sizeof buffer - 1] = '\0';
    if (result < 0) return "rename refused";
    // 0: the class named it; otherwise the console gives the new own name.
    const std::string full = result == 0 ? std::string(buffer) : to + "." + contextOf(o->fullName);
    std::string error;
    return commit(replacing(o->fullName, {o->objectClass, full}), error) ? "renamed to " + full : error;
}

std::string ConsoleDialog::remove(const std::string& name) {
    DirectoryObject* o = directory_.find(name);
    RegisteredClass cls;
    if (!o || !findClass(o->objectClass, cls)) return "no object " + name;
    if (!(cls.callback(o->fullName.c_str(), SNAPIN_OPERATIONS, 0, 0) & SNAPIN_OP_DELETE))
        return "delete not offered for " + o->fullName;
    if (cls.callback(o->fullName.c_str(), SNAPIN_DELETE, 0, 0) != 0) return "delete refused";
    const std::string full = o->fullName;
    std::string error;
    return commit([&full](Directory& d) {
        d.remove(full);
        return std::string();
    }, error) ? "deleted " + full : error;
}

std::string ConsoleDialog::move(const std::string& name, const std::string& to) {
    DirectoryObject* o = directory_.find(name);
    RegisteredClass cls;
    if (!o || !findClass(o->objectClass, cls)) return "no object " + name;
    if (!directory_.hasContainer(to)) return "no container " + to;
    if (cls.callback(o->fullName.c_str(), SNAPIN_MOVE, 0, 0) != 0) return "move refused";
    const std::string full = ownName(o->fullName) + "." + to;
    std::string error;
    return commit(replacing(o->fullName, {o->objectClass, full}), error) ? "moved to " + full : error;
}

std::string ConsoleDialog::tool(const std::string& text) {
    for (const RegisteredMenuItem& item : registeredMenuItems()) {
        // '&' marks the menu's access key, so "&Browse" can be typed as "Browse" or exactly as
        // registered. The first item that matches decides the outcome.
        std::string plain = item.text;
        plain.erase(std::remove(plain.begin(), plain.end(), '&'), plain.end());
        if (plain != text && item.text != text) continue;
        // Starts as disabled, so the action runs only when the state callback has written 0.
        DWORD state = 1;
        if (item.state) item.state(&state);
        if (state != 0) return text + " is not available";
        item.action();
        // An empty status clears the previous message.
        return "";
    }
    return "no tool " + text;
}

// ---- The application ------------------------------------------------------------------

// The console's main window: the owner of every dialog, found by the
// snap-in through its class.
class MainWindow : public CWnd {
public:
    bool create() {
        WNDCLASSA cls{};
        cls.lpfnWndProc = ::DefWindowProcA;
        cls.lpszClassName = CONSOLE_MAIN_WINDOW_CLASS;
        RegisterClassA(&cls);
        if (!CreateEx(0, CONSOLE_MAIN_WINDOW_CLASS, "Directory Administration Console", 0, 0, 0, 0, 0,
                      nullptr, nullptr))
            return false;
        ShowWindow(SW_SHOW);
        return true;
    }
};

// Owns the snap-in's lifetime: InitInstance loads it and runs the whole session modally, and
// ExitInstance shuts it down and unloads it.
class ConsoleApp : public CWinApp {
public:
    BOOL InitInstance() override;
    int ExitInstance() override;

private:
    MainWindow main_;
    HMODULE snapin_ = nullptr;
    void (*shutDown_)() = nullptr;
};

// MFC finds the application through this global object, which must exist before its startup code
// calls InitInstance.
ConsoleApp theConsole;

template <class F>
F procOf(HMODULE module, const char* name) {
    // A missing export stays null through both casts, so callers can test the result.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

BOOL ConsoleApp::InitInstance() {
    const std::string args = m_lpCmdLine ? m_lpCmdLine : "";
    const std::string path = Directory::defaultPath();
    Directory directory;
    std::string error;
    if (args.find("--demo") != std::string::npos) {
        // The simulator's default Qserver, as its pages would have stored it.
        WritePrivateProfileStringA("Software\\Pelmora\\qladmin32\\QLA Snap-In Initialization",
                                   "Default-Qserver", "QLALPHA", "registry.ini");
        const auto demo = [](Directory& d) {
            d = Directory::demo();
            return std::string();
        };
        if (!directory.update(path, demo, error)) return AfxMessageBox(error.c_str(), MB_ICONSTOP), FALSE;
    } else if (!directory.load(path, error)) {
        AfxMessageBox(error.c_str(), MB_ICONSTOP);
        return FALSE;
    }
    if (!main_.create()) return FALSE;
    m_pMainWnd = &main_;
    snapin_ = LoadLibraryA("QLADMIN32.DLL");
    auto init = snapin_ ? procOf<int (*)()>(snapin_, "InitSnapin") : nullptr;
    shutDown_ = snapin_ ? procOf<void (*)()>(snapin_, "ShutDown") : nullptr;
    if (!init || !shutDown_) {
        AfxMessageBox("The snap-in QLADMIN32 cannot be loaded.", MB_ICONSTOP);
        return FALSE;
    }
    init();
    for (const RegisteredClass& c : registeredClasses()) c.callback("", SNAPIN_INIT, 0, 0);
    ConsoleDialog dialog(&main_, directory, path);
    // The snap-in's browses choose among the directory's objects.
    setBrowseChooser([&directory](HWND owner, const std::vector<std::string>& classes, const std::string&,
                                  DWORD flags) { return browseDirectory(owner, directory, classes, flags); });
    dialog.DoModal();
    setBrowseChooser(nullptr);
    for (const RegisteredClass& c : registeredClasses()) c.callback("", SNAPIN_CLOSE, 0, 0);
    return FALSE;  // the console ends with its window
}

// Also copes with a start that failed early, hence the null checks. The order matters: ShutDown is
// code inside the module, and the registrations hold pointers into it, so both are dealt with
// before FreeLibrary.
int ConsoleApp::ExitInstance() {
    if (shutDown_) shutDown_();
    clearRegistrations();
    if (snapin_) FreeLibrary(snapin_);
    snapin_ = nullptr;
    shutDown_ = nullptr;
    // MFC may already have destroyed the main window after InitInstance answered FALSE, so the
    // handle is tested first.
    if (main_.m_hWnd) main_.DestroyWindow();
    return CWinApp::ExitInstance();
}

}  // namespace
}  // namespace console
