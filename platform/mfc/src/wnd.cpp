// Command targets and windows: the binding of objects to windows, message
// maps, and the window calls.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <mfc/afxwin.h>

namespace {

// One lock guards both maps. The permanent map points to objects it does not own, while the
// temporary map owns the objects FromHandle makes for windows without one.
struct HandleMaps {
    std::mutex lock;
    std::unordered_map<HWND, CWnd *> permanent;
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
};

HandleMaps &maps()
{
    // The maps are never destroyed, so a CWnd with static storage can still look itself up and
    // unbind when its destructor runs at exit.
    static auto *m = new HandleMaps;
    return *m;
}

void bind(HWND hwnd, CWnd *wnd)
{
    std::lock_guard<std::mutex> guard(maps().lock);
    maps().permanent[hwnd] = wnd;
}

void unbind(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(maps().lock);
    maps().permanent.erase(hwnd);
}

// A temporary object of the class that goes with the window's class, so
// that a program may take GetDlgItem's result as the control it is.
std::unique_ptr<CWnd> temporaryFor(HWND hwnd)
{
    // FromHandle calls this with the lock held, so nothing here may use the handle maps. A class
    // name that cannot be read falls through to a plain CWnd.
    char name[32];
    std::string cls = GetClassNameA(hwnd, name, sizeof name) > 0 ? name : "";
    if (cls == WC_STATIC) {
        return std::make_unique<CStatic>();
    }
    if (cls == WC_EDIT) {
        return std::make_unique<CEdit>();
    }
    if (cls == WC_BUTTON) {
        return std::make_unique<CButton>();
    }
    if (cls == WC_LISTBOX) {
        return std::make_unique<CListBox>();
    }
    if (cls == WC_COMBOBOX) {
        return std::make_unique<CComboBox>();
    }
    return std::make_unique<CWnd>();
}

}  // namespace

// CreateEx hands this to QlHookNextCreation with the object as context. The binding is entered
// before the procedure is swapped, because AfxWndProc finds its object by handle and gives an
// unbound window default handling only.
void afxBindCreated(HWND hwnd, void *context)
{
    auto *wnd = static_cast<CWnd *>(context);
    wnd->m_hWnd = hwnd;
    bind(hwnd, wnd);
    wnd->m_pfnSuper = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
}

// ---------------------------------------------------------------- CCmdTarget

const AFX_MSGMAP *CCmdTarget::GetThisMessageMap()
{
    // The entry with a null pfn ends the search of a map, and the null base function ends the
    // chain of maps. FindMessageEntry depends on both.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP *CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

// The search runs from the object's own map towards the base maps and stops at the first match, so
// a derived class's entry hides a base entry for the same message.
const AFX_MSGMAP_ENTRY *CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const
{
    for (const AFX_MSGMAP *map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY *e = map->lpEntries; e->pfn != nullptr; ++e) {
            // The number of a registered message is known only at run time, so such an entry holds
            // a pointer to it. While that number is still 0 the entry matches nothing.
            bool same = e->pRegistered != nullptr ? *e->pRegistered == message && message != 0
                                                  : e->nMessage == message;
            if (!same) {
                continue;
            }
            // A command must also match the notification code and the id range: an entry for 100
            // to 110 takes id 105 but not 111. Other messages ignore code and id, so their callers
            // pass zeros.
            if (message != WM_COMMAND || (e->nCode == code && id >= e->nID && id <= e->nLastID)) {
                return e;
            }
        }
    }
    return nullptr;
}

// Each call needs an EndWaitCursor to balance it, as the two pass 1 and -1. Without an application
// object nothing happens.
void CCmdTarget::BeginWaitCursor()
{
    if (CWinApp *app = AfxGetApp()) {
        app->DoWaitCursor(1);
    }
}

void CCmdTarget::EndWaitCursor()
{
    if (CWinApp *app = AfxGetApp()) {
        app->DoWaitCursor(-1);
    }
}

void CCmdTarget::RestoreWaitCursor()
{
    if (CWinApp *app = AfxGetApp()) {
        app->DoWaitCursor(0);
    }
}

// The wait lasts as long as the object's scope. The destructor passes the matching -1, so an early
// return ends the wait too.
CWaitCursor::CWaitCursor()
{
    if (CWinApp *app = AfxGetApp()) {
        app->DoWaitCursor(1);
    }
}

CWaitCursor::~CWaitCursor()
{
    if (CWinApp *app = AfxGetApp()) {
        app->DoWaitCursor(-1);
    }
}

void CWaitCursor::Restore()
{
    if (CWinApp *app = AfxGetApp()) {
        app->DoWaitCursor(0);
    }
}

// ---------------------------------------------------------------- binding

CWnd::~CWnd()
{
    // An object that dies before its window gives the old procedure back and leaves the window
    // alive. A temporary object is not in the permanent map, so dropping it changes no binding.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) {
        if (m_pfnSuper != nullptr) {
            UnsubclassWindow();
        } else {
            Detach();
        }
    }
}

CWnd *CWnd::FromHandlePermanent(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(maps().lock);
    auto it = maps().permanent.find(hwnd);
    return it == maps().permanent.end() ? nullptr : it->second;
}

CWnd *CWnd::FromHandle(HWND hwnd)
{
    if (hwnd == nullptr) {
        return nullptr;
    }
    // This lookup takes and releases the lock itself, so it must come before the guard below. A
    // std::mutex may not be locked twice by the same thread.
    if (CWnd *wnd = FromHandlePermanent(hwnd)) {
        return wnd;
    }
    std::vector<std::unique_ptr<CWnd>> dead;  // deleted after the lock is let go
    std::lock_guard<std::mutex> guard(maps().lock);
    auto &temp = maps().temporary;
    // Objects of windows that are gone are dropped here.
    for (auto it = temp.begin(); it != temp.end();) {
        if (IsWindow(it->first)) {
            ++it;
            continue;
        }
        // With a null handle, ~CWnd skips its lookup and touches neither the window nor the maps.
        it->second->m_hWnd = nullptr;
        dead.push_back(std::move(it->second));
        it = temp.erase(it);
    }
    // Repeated calls for a living window give the same object. The map owns it, so callers must
    // not delete it, and a pointer kept after the window is gone dies at a later sweep.
    auto &slot = temp[hwnd];
    if (!slot) {
        slot = temporaryFor(hwnd);
        slot->m_hWnd = hwnd;
    }
    return slot.get();
}

// One object holds at most one window, and a window has at most one permanent object. Attaching
// leaves the window procedure alone, so messages do not reach the object; SubclassWindow adds
// that.
BOOL CWnd::Attach(HWND hwnd)
{
    if (hwnd == nullptr || m_hWnd != nullptr || FromHandlePermanent(hwnd) != nullptr) {
        return FALSE;
    }
    m_hWnd = hwnd;
    bind(hwnd, this);
    return TRUE;
}

// Only the binding goes: the window lives on with whatever procedure it has. UnsubclassWindow
// restores the procedure first.
HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    if (hwnd != nullptr) {
        unbind(hwnd);
    }
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!Attach(hwnd)) {
        return FALSE;
    }
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
    // A null previous procedure means the swap failed, so the binding made by Attach is undone and
    // the object is free again.
    if (m_pfnSuper == nullptr) {
        Detach();
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd *parent)
{
    HWND item = parent != nullptr ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return item != nullptr && SubclassWindow(item);
}

HWND CWnd::UnsubclassWindow()
{
    // The old procedure is put back only into a window that still exists. The binding is dropped
    // in either case.
    if (m_pfnSuper != nullptr && IsWindow(m_hWnd)) {
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::CreateEx(DWORD exStyle, const char *className, const char *windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU idOrMenu, LPVOID param)
{
    if (m_hWnd != nullptr) {
        return FALSE;
    }
    // The hook is cleared right after the call. If creation failed before reaching it, it would
    // otherwise bind this object to the next window somebody creates.
    QlHookNextCreation(afxBindCreated, this);
    HWND hwnd = CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, idOrMenu,
                                AfxGetInstanceHandle(), param);
    QlHookNextCreation(nullptr, nullptr);
    // Creation can fail after the hook has bound the window. The object is released here so that
    // it does not keep a dead handle and can be used for another attempt.
    if (hwnd == nullptr && m_hWnd != nullptr) {
        Detach();
        m_pfnSuper = nullptr;
    }
    return hwnd != nullptr ? TRUE : FALSE;
}

BOOL CWnd::Create(const char *className, const char *windowName, DWORD style, const RECT &rect, CWnd *parent,
                  UINT id)
{
    // For a child window the menu argument carries the control's id. Width and height come from
    // the edges: left 10 and right 110 give 100.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)));
}

BOOL CWnd::DestroyWindow()
{
    // The handle is not cleared here. That happens in AfxWndProc, when WM_NCDESTROY arrives.
    return m_hWnd != nullptr ? ::DestroyWindow(m_hWnd) : FALSE;
}

// ---------------------------------------------------------------- messages

LRESULT CALLBACK CWnd::AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd *wnd = FromHandlePermanent(hwnd);
    if (wnd == nullptr) {
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    }
    // The last message of a window bypasses the message map. The old procedure must run while
    // m_pfnSuper and m_hWnd are still set, then the binding goes, and PostNcDestroy comes last
    // because the object may be gone afterwards.
    if (message == WM_NCDESTROY) {
        LRESULT r = wnd->DefWindowProc(message, wParam, lParam);
        wnd->m_pfnSuper = nullptr;
        wnd->Detach();
        wnd->PostNcDestroy();  // may delete the object
        return r;
    }
    MSG msg{hwnd, message, wParam, lParam, 0, {0, 0}};
    // A handler may send further messages to the same window. Saving the outer message lets
    // Default work on the right one again once the inner call returns.
    const MSG *previous = wnd->m_currentMsg;
    wnd->m_currentMsg = &msg;
    LRESULT r = wnd->WindowProc(message, wParam, lParam);
    // The handler may have destroyed the window and, with it, the object. Only a binding that
    // still stands shows that wnd may be touched.
    if (FromHandlePermanent(hwnd) == wnd) {
        wnd->m_currentMsg = previous;
    }
    return r;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed window falls back on the procedure it had before, which gives a control its
    // normal behaviour.
    if (m_pfnSuper != nullptr) {
        return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    }
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// The message being handled is passed on with its original parameters. Outside a message there is
// nothing to pass on and the result is 0.
LRESULT CWnd::Default()
{
    if (m_currentMsg == nullptr) {
        return 0;
    }
    return DefWindowProc(m_currentMsg->message, m_currentMsg->wParam, m_currentMsg->lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    // The low word is the id and the high word the notification code: 0x000103E9 is code 1 from
    // control 1001.
    const AFX_MSGMAP_ENTRY *e = FindMessageEntry(WM_COMMAND, HIWORD(wParam), id);
    if (e == nullptr) {
        return FALSE;
    }
    e->pfn(this, id, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) {
            return FALSE;
        }
        *result = 1;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY *e = FindMessageEntry(message, 0, 0);
    if (e == nullptr) {
        // This applies only to a window whose maps have no WM_SETCURSOR entry. Reporting the
        // message as handled keeps the default procedure from setting another cursor.
        if (message == WM_SETCURSOR && AfxGetApp() != nullptr && AfxGetApp()->m_nWaitCursorCount > 0) {
            // While the program waits, every window keeps the wait cursor.
            AfxGetApp()->DoWaitCursor(0);
            *result = TRUE;
            return TRUE;
        }
        return FALSE;
    }
    *result = e->pfn(this, 0, wParam, lParam);
    return TRUE;
}

const AFX_MSGMAP *CWnd::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP *CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

// FALSE means that the message was not used up here and goes on its normal way.
BOOL CWnd::PreTranslateMessage(MSG *)
{
    return FALSE;
}

// An override may delete the object here, since AfxWndProc does not touch it after this call.
void CWnd::PostNcDestroy() {}

// This handler and those below work through Default, which resends the current message. Their
// arguments are ignored, so an override that passes changed values to the base changes nothing.
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnClose()
{
    Default();
}

BOOL CWnd::OnSetCursor(CWnd *, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}

void CWnd::OnWindowPosChanged(WINDOWPOS *)
{
    Default();
}

// The default result is handed back because WM_CREATE's answer matters: -1 refuses the creation.
int CWnd::OnCreate(LPCREATESTRUCTA)
{
    return static_cast<int>(Default());
}
