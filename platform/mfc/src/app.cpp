// The application object, the program's start and message boxes.
#include <cstring>
#include <string>

#include <mfc/afxwin.h>
#include <mfc/frontend.h>

#include "resources_lookup.h"
#include "wait_note.h"

namespace {

// The most recently constructed application object that still exists as such; null before
// construction and after its destruction.
CWinApp *theApp = nullptr;
// Null means that resources come from the application's own module.
HINSTANCE resourceModule = nullptr;

// The file that holds the profile of an application with a registry key.
constexpr const char *kRegistryFile = "registry.ini";

std::string withoutExtension(const std::string &path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
}

std::string baseName(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The public pointer refers to the object's own string. With a null name AfxWinInit fills in the
// module's name later.
CWinApp::CWinApp(const char *appName)
{
    if (appName != nullptr) {
        name_ = appName;
        m_pszAppName = name_.c_str();
    }
    theApp = this;
}

// Another application object may have taken over since, and its registration must stay.
CWinApp::~CWinApp()
{
    if (theApp == this) {
        theApp = nullptr;
    }
}

BOOL AfxWinInit(CWinApp *app, HINSTANCE module, int argc, char **argv)
{
    if (app == nullptr) {
        return FALSE;
    }
    char path[4096];
    if (GetModuleFileNameA(module, path, sizeof path) == 0) {
        path[0] = '\0';
    }
    app->m_hInstance = module != nullptr ? module : GetModuleHandleA(nullptr);
    app->exeName_ = baseName(withoutExtension(path));
    // A leading "lib" is the platform's way of naming a library, not part of the module's name.
    if (module != nullptr && module != GetModuleHandleA(nullptr) && app->exeName_.rfind("lib", 0) == 0) {
        app->exeName_ = app->exeName_.substr(3);
    }
    app->m_pszExeName = app->exeName_.c_str();
    if (app->m_pszAppName == nullptr) {
        app->name_ = app->exeName_;
        app->m_pszAppName = app->name_.c_str();
    }
    app->helpPath_ = withoutExtension(path) + ".HLP";
    app->m_pszHelpFilePath = app->helpPath_.c_str();
    app->profileName_ = app->name_ + ".ini";
    app->m_pszProfileName = app->profileName_.c_str();
    app->commandLine_.clear();
    // Leaves out argv[0] and joins the rest with single blanks.
    for (int i = 1; i < argc; ++i) {
        app->commandLine_ += (i > 1 ? " " : "") + std::string(argv[i]);
    }
    app->m_lpCmdLine = app->commandLine_.c_str();
    return TRUE;
}

// The front end must start before the application is initialised and stops after it has finished.
// A nonzero start result is returned at once; without an application object the code is 1.
int AfxWinMain(int argc, char **argv)
{
    int failed = mfc::startFrontEnd(argc, argv);
    if (failed != 0) {
        return failed;
    }
    CWinApp *app = AfxGetApp();
    int code = 1;
    if (app != nullptr && AfxWinInit(app, nullptr, argc, argv)) {
        // Run calls ExitInstance itself, so it is called directly only when InitInstance declines
        // to run.
        code = app->InitInstance() ? app->Run() : app->ExitInstance();
    }
    mfc::stopFrontEnd();
    return code;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

int CWinApp::Run()
{
    MSG msg;
    for (;;) {
        LONG idleCount = 0;
        // Idle work goes on while the queue is empty and OnIdle asks for more. The peek leaves the
        // message queued, and the count starts at 0 again in each round.
        while (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idleCount++)) {
        }
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Nothing queued: the user's turn.
            if (mfc::FrontEnd *fe = mfc::frontEnd()) {
                fe->idle();
            } else {
                QlWaitMessage(INFINITE);
            }
            continue;
        }
        // WM_QUIT ends the loop undispatched; the exit code comes from ExitInstance.
        if (msg.message == WM_QUIT) {
            break;
        }
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG)
{
    return FALSE;
}

// Offers the message to the window object it is addressed to; TRUE means it was used up and Run
// must not dispatch it.
BOOL CWinApp::PreTranslateMessage(MSG *msg)
{
    CWnd *wnd = CWnd::FromHandlePermanent(msg->hwnd);
    return wnd != nullptr && wnd->PreTranslateMessage(msg);
}

// A key that is not empty moves the profile into the registry file; null or "" goes back to the
// application's own file.
void CWinApp::SetRegistryKey(const char *key)
{
    registryKey_ = key != nullptr ? key : "";
    m_pszRegistryKey = registryKey_.c_str();
}

namespace {

// Where an entry of the application's profile lives: a section of the
// registry file under the key, else a section of the application's file.
struct ProfilePlace {
    std::string section;
    std::string file;
};

// With key K, application Draw and section View this gives the section Software\K\Draw\View in
// registry.ini; without a key it is View in the profile file, such as Draw.ini.
ProfilePlace placeOf(const CWinApp &app, const char *section)
{
    std::string s = section != nullptr ? section : "";
    if (app.m_pszRegistryKey != nullptr && *app.m_pszRegistryKey != '\0') {
        return {std::string("Software\\") + app.m_pszRegistryKey + "\\" + app.m_pszAppName + "\\" + s,
                kRegistryFile};
    }
    return {s, app.m_pszProfileName != nullptr ? app.m_pszProfileName : "win.ini"};
}

}  // namespace

CString CWinApp::GetProfileString(const char *section, const char *entry, const char *defaultValue)
{
    ProfilePlace p = placeOf(*this, section);
    // Limits a value to 4095 characters and the terminator.
    char value[4096];
    GetPrivateProfileStringA(p.section.c_str(), entry, defaultValue, value, sizeof value, p.file.c_str());
    return CString(value);
}

UINT CWinApp::GetProfileInt(const char *section, const char *entry, int defaultValue)
{
    ProfilePlace p = placeOf(*this, section);
    return GetPrivateProfileIntA(p.section.c_str(), entry, defaultValue, p.file.c_str());
}

BOOL CWinApp::WriteProfileString(const char *section, const char *entry, const char *value)
{
    ProfilePlace p = placeOf(*this, section);
    return WritePrivateProfileStringA(p.section.c_str(), entry, value, p.file.c_str());
}

BOOL CWinApp::WriteProfileInt(const char *section, const char *entry, int value)
{
    // Stored as decimal text, which GetProfileInt finds in the same place.
    return WriteProfileString(section, entry, std::to_string(value).c_str());
}

void CWinApp::WinHelp(DWORD_PTR data, UINT command)
{
    HWND owner = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : mfc::activeWindow();
    ::WinHelpA(owner, m_pszHelpFilePath != nullptr ? m_pszHelpFilePath : "", command, data);
}

HICON CWinApp::LoadIcon(UINT id) const
{
    return ::LoadIconA(m_hInstance, MAKEINTRESOURCEA(id));
}

HICON CWinApp::LoadStandardIcon(const char *id) const
{
    return ::LoadIconA(nullptr, id);
}

HCURSOR CWinApp::LoadStandardCursor(const char *id) const
{
    return ::LoadCursorA(nullptr, id);
}

void CWinApp::SetDialogBkColor(DWORD background, DWORD text)
{
    m_dialogBackground = background;
    m_dialogText = text;
}

void CWinApp::DoWaitCursor(int code)
{
    if (code > 0) {
        if (m_nWaitCursorCount++ == 0) {
            savedCursor_ = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            mfc::waitCursorShown(true);
        }
    } else if (code < 0) {
        if (m_nWaitCursorCount > 0 && --m_nWaitCursorCount == 0) {
            SetCursor(savedCursor_ != nullptr ? savedCursor_ : LoadCursorA(nullptr, IDC_ARROW));
            mfc::waitCursorShown(false);
        }
    } else if (m_nWaitCursorCount > 0) {
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    }
}

CWinApp *AFXAPI AfxGetApp()
{
    return theApp;
}

CWnd *AFXAPI AfxGetMainWnd()
{
    return theApp != nullptr ? theApp->m_pMainWnd : nullptr;
}

HINSTANCE AFXAPI AfxGetInstanceHandle()
{
    return theApp != nullptr && theApp->m_hInstance != nullptr ? theApp->m_hInstance : GetModuleHandleA(nullptr);
}

// A module set by AfxSetResourceHandle wins, then the application's instance, then the running
// program.
HINSTANCE AFXAPI AfxGetResourceHandle()
{
    return resourceModule != nullptr ? resourceModule : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE module)
{
    resourceModule = module;
}

namespace {

// The active window owns the box, or the main window if none is active, so that it belongs to what
// the user sees.
int messageBox(const char *text, UINT type)
{
    HWND owner = mfc::activeWindow();
    if (owner == nullptr && AfxGetMainWnd() != nullptr) {
        owner = AfxGetMainWnd()->m_hWnd;
    }
    const char *caption = theApp != nullptr && theApp->m_pszAppName != nullptr ? theApp->m_pszAppName : "Error";
    return MessageBoxA(owner, text, caption, type);
}

}  // namespace

int AFXAPI AfxMessageBox(const char *text, UINT type, UINT)
{
    return messageBox(text, type);
}

int AFXAPI AfxMessageBox(UINT id, UINT type, UINT)
{
    // The return address is that of the code calling AfxMessageBox, so it must be taken here and
    // not in a helper. An unknown id shows an empty text.
    const char *text = mfc::findString(__builtin_return_address(0), id);
    return messageBox(text != nullptr ? text : "", type);
}
