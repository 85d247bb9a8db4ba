// The class library: application, windows, dialogs, controls, data
// exchange, message boxes and strings, on the Win32 stand-in. Programs and
// snap-ins include this one header.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include <mfc/dialogs.h>

#define afx_msg
#define AFXAPI
#ifndef ASSERT
#define ASSERT(e) ((void)0)
#endif
#ifndef VERIFY
#define VERIFY(e) ((void)(e))
#endif

// Commands of WinHelp: recorded, never shown (win32/help.h).
#include <win32/help.h>

class CWnd;
class CDialog;
class CDataExchange;

// ---------------------------------------------------------------- strings

class CString {
public:
    CString() = default;
    CString(const char *text) : s_(text != nullptr ? text : "") {}
    CString(const std::string &text) : s_(text) {}
    CString(char c, int count = 1) : s_(count > 0 ? static_cast<size_t>(count) : 0, c) {}
    CString(const char *text, int length) : s_(text != nullptr ? std::string(text, static_cast<size_t>(length)) : "") {}

    int GetLength() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    operator const char *() const { return s_.c_str(); }
    const char *GetString() const { return s_.c_str(); }
    const std::string &str() const { return s_; }
    char GetAt(int i) const { return s_.at(static_cast<size_t>(i)); }
    char operator[](int i) const { return GetAt(i); }
    void SetAt(int i, char c) { s_.at(static_cast<size_t>(i)) = c; }

    CString &operator=(const char *text)
    {
        s_ = text != nullptr ? text : "";
        return *this;
    }
    CString &operator=(char c)
    {
        s_.assign(1, c);
        return *this;
    }
    CString &operator+=(const char *text)
    {
        s_ += text != nullptr ? text : "";
        return *this;
    }
    CString &operator+=(const CString &other)
    {
        s_ += other.s_;
        return *this;
    }
    CString &operator+=(char c)
    {
        s_ += c;
        return *this;
    }

    int Compare(const char *other) const;
    int CompareNoCase(const char *other) const;
    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    int Find(char c, int start = 0) const;
    int Find(const char *text, int start = 0) const;
    int ReverseFind(char c) const;
    CString &MakeUpper();
    CString &MakeLower();
    CString &TrimLeft();
    CString &TrimRight();
    CString &Trim();
    int Replace(const char *from, const char *to);
    int Remove(char c);
    void Format(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char *format, va_list args);
    // The string of the calling module's table, then of the program's.
    BOOL LoadString(UINT id);

    // A buffer of at least `minLength` characters to write into; the
    // string takes its contents with ReleaseBuffer (-1: up to the NUL).
    char *GetBuffer(int minLength = 0);
    char *GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    friend CString operator+(const CString &a, const CString &b) { return CString(a.s_ + b.s_); }
    friend CString operator+(const CString &a, const char *b) { return CString(a.s_ + (b != nullptr ? b : "")); }
    friend CString operator+(const char *a, const CString &b) { return CString((a != nullptr ? a : "") + b.s_); }
    friend CString operator+(const CString &a, char b) { return CString(a.s_ + b); }
    friend bool operator==(const CString &a, const CString &b) { return a.s_ == b.s_; }
    friend bool operator==(const CString &a, const char *b) { return a.Compare(b) == 0; }
    friend bool operator==(const char *a, const CString &b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString &a, const CString &b) { return !(a == b); }
    friend bool operator!=(const CString &a, const char *b) { return !(a == b); }
    friend bool operator!=(const char *a, const CString &b) { return !(b == a); }
    friend bool operator<(const CString &a, const CString &b) { return a.s_ < b.s_; }

private:
    std::string s_;
};

// The text of string `id` with "%1" (and "%2") replaced; empty when the
// string is missing. The calling module's table is searched first.
void AFXAPI AfxFormatString1(CString &out, UINT id, const char *s1);
void AFXAPI AfxFormatString2(CString &out, UINT id, const char *s1, const char *s2);
// Replaces %1 to %9 in `format` by the given texts.
void AFXAPI AfxFormatStrings(CString &out, const char *format, const char *const *texts, int count);

// ---------------------------------------------------------------- geometry

struct CPoint : POINT {
    CPoint() : POINT{0, 0} {}
    CPoint(LONG x0, LONG y0) : POINT{x0, y0} {}
};

struct CSize : SIZE {
    CSize() : SIZE{0, 0} {}
    CSize(LONG cx0, LONG cy0) : SIZE{cx0, cy0} {}
};

struct CRect : RECT {
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    CRect(const RECT &r) : RECT(r) {}
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
    bool operator==(const CRect &o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// Text metrics of the one fixed font every front end uses.
typedef struct tagTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
} TEXTMETRICA, TEXTMETRIC, *LPTEXTMETRIC;

class CDC {
public:
    static constexpr LONG kCharWidth = 8;  // the fixed font, in the front ends' points
    static constexpr LONG kCharHeight = 16;
    HWND m_hWnd = nullptr;
    CSize GetTextExtent(const char *text, int length) const;
    CSize GetTextExtent(const CString &text) const { return GetTextExtent(text, text.GetLength()); }
    BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;
};

// ---------------------------------------------------------------- message maps

class CCmdTarget;

// A message map entry calls its handler through a small function made for
// the handler's member pointer (see the AfxCall templates below), so every
// handler keeps its own signature.
typedef LRESULT (*AFX_THUNK)(CCmdTarget *target, UINT id, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;     // notification code of WM_COMMAND
    UINT nID;
    UINT nLastID;
    const UINT *pRegistered;  // for ON_REGISTERED_MESSAGE: the variable holding the number
    AFX_THUNK pfn;            // nullptr ends the map
};

struct AFX_MSGMAP {
    const AFX_MSGMAP *(*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY *lpEntries;
};

#define DECLARE_MESSAGE_MAP()                         \
protected:                                            \
    static const AFX_MSGMAP *GetThisMessageMap();     \
    const AFX_MSGMAP *GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                           \
    const AFX_MSGMAP *theClass::GetMessageMap() const { return GetThisMessageMap(); }   \
    const AFX_MSGMAP *theClass::GetThisMessageMap()                                      \
    {                                                                                    \
        typedef theClass ThisClass;                                                      \
        typedef baseClass TheBaseClass;                                                  \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                \
            {0, 0, 0, 0, nullptr, nullptr}};                                             \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,           \
                                              &_messageEntries[0]};                       \
        return &messageMap;                                                              \
    }

#define ON_COMMAND(id, f) {WM_COMMAND, 0, (UINT)(id), (UINT)(id), nullptr, &AfxCallVoid<&ThisClass::f>},
#define ON_COMMAND_RANGE(first, last, f) \
    {WM_COMMAND, 0, (UINT)(first), (UINT)(last), nullptr, &AfxCallId<&ThisClass::f>},
#define ON_CONTROL(code, id, f) {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), nullptr, &AfxCallVoid<&ThisClass::f>},
#define ON_BN_CLICKED(id, f) ON_CONTROL(BN_CLICKED, id, f)
#define ON_BN_DOUBLECLICKED(id, f) ON_CONTROL(BN_DOUBLECLICKED, id, f)
#define ON_EN_CHANGE(id, f) ON_CONTROL(EN_CHANGE, id, f)
#define ON_EN_UPDATE(id, f) ON_CONTROL(EN_UPDATE, id, f)
#define ON_EN_SETFOCUS(id, f) ON_CONTROL(EN_SETFOCUS, id, f)
#define ON_EN_KILLFOCUS(id, f) ON_CONTROL(EN_KILLFOCUS, id, f)
#define ON_EN_MAXTEXT(id, f) ON_CONTROL(EN_MAXTEXT, id, f)
#define ON_LBN_SELCHANGE(id, f) ON_CONTROL(LBN_SELCHANGE, id, f)
#define ON_LBN_DBLCLK(id, f) ON_CONTROL(LBN_DBLCLK, id, f)
#define ON_CBN_SELCHANGE(id, f) ON_CONTROL(CBN_SELCHANGE, id, f)
#define ON_CBN_CLOSEUP(id, f) ON_CONTROL(CBN_CLOSEUP, id, f)
#define ON_CBN_DROPDOWN(id, f) ON_CONTROL(CBN_DROPDOWN, id, f)
#define ON_CBN_DBLCLK(id, f) ON_CONTROL(CBN_DBLCLK, id, f)
#define ON_CBN_EDITCHANGE(id, f) ON_CONTROL(CBN_EDITCHANGE, id, f)
#define ON_MESSAGE(message, f) {(UINT)(message), 0, 0, 0, nullptr, &AfxCallMessage<&ThisClass::f>},
#define ON_REGISTERED_MESSAGE(variable, f) {0, 0, 0, 0, &(variable), &AfxCallMessage<&ThisClass::f>},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, nullptr, &AfxCallTimer<&ThisClass::OnTimer>},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, nullptr, &AfxCallVoid<&ThisClass::OnDestroy>},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, nullptr, &AfxCallVoid<&ThisClass::OnClose>},
#define ON_WM_SETCURSOR() {WM_SETCURSOR, 0, 0, 0, nullptr, &AfxCallSetCursor<&ThisClass::OnSetCursor>},
#define ON_WM_SHOWWINDOW() {WM_SHOWWINDOW, 0, 0, 0, nullptr, &AfxCallShowWindow<&ThisClass::OnShowWindow>},
#define ON_WM_WINDOWPOSCHANGED() \
    {WM_WINDOWPOSCHANGED, 0, 0, 0, nullptr, &AfxCallPosChanged<&ThisClass::OnWindowPosChanged>},
#define ON_WM_CREATE() {WM_CREATE, 0, 0, 0, nullptr, &AfxCallCreate<&ThisClass::OnCreate>},

// ---------------------------------------------------------------- command targets

class CObject {
public:
    virtual ~CObject() = default;
};

class CCmdTarget : public CObject {
public:
    // The wait cursor, counted: shown from the first Begin until the last End.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const AFX_MSGMAP *GetThisMessageMap();
    virtual const AFX_MSGMAP *GetMessageMap() const;
    // The first entry of this object's maps, most derived first, that takes
    // the message (and, for WM_COMMAND, the code and id); nullptr if none.
    const AFX_MSGMAP_ENTRY *FindMessageEntry(UINT message, UINT code, UINT id) const;
};

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    void Restore();
};

// ---------------------------------------------------------------- windows

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd &) = delete;
    CWnd &operator=(const CWnd &) = delete;

    HWND m_hWnd = nullptr;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object bound to the window; for a window of no object, a
    // temporary one that lives until the window is gone, of the control
    // class that goes with the window's class (CEdit for an edit, ...).
    static CWnd *FromHandle(HWND hwnd);
    static CWnd *FromHandlePermanent(HWND hwnd);
    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Binds the object and routes the window's messages through its maps.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd *parent);
    HWND UnsubclassWindow();

    BOOL CreateEx(DWORD exStyle, const char *className, const char *windowName, DWORD style, int x,
                  int y, int width, int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    BOOL Create(const char *className, const char *windowName, DWORD style, const RECT &rect,
                CWnd *parent, UINT id);
    virtual BOOL DestroyWindow();

    void SetWindowText(const char *text);
    int GetWindowText(char *text, int size) const;
    void GetWindowText(CString &text) const;
    int GetWindowTextLength() const;
    CWnd *GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    void SetDlgItemText(int id, const char *text);
    int GetDlgItemText(int id, CString &text) const;
    int GetDlgItemText(int id, char *text, int size) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL *translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int first, int last, int check);
    CWnd *GetNextDlgTabItem(CWnd *control, BOOL previous = FALSE) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    CWnd *SetFocus();
    static CWnd *GetFocus();
    CWnd *GetParent() const;
    DWORD GetStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd *after, int x, int y, int cx, int cy, UINT flags);
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();
    // Centres the window over `alternate`, else over its parent (a page's
    // host, say), else over the main window, else over the desktop.
    void CenterWindow(CWnd *alternate = nullptr);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);
    int MessageBox(const char *text, const char *caption = nullptr, UINT type = MB_OK);
    CDC *GetDC();
    int ReleaseDC(CDC *dc);
    // Records a request for the help file (the module path with ".HLP")
    // at the context, for the front ends to show.
    virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);

    // Data exchange between the members and the controls: TRUE reads the
    // controls into the members (and validates), FALSE writes them.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange *dx);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG *msg);
    // Called after the window is gone; a heap object may delete itself here.
    virtual void PostNcDestroy();

    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg BOOL OnSetCursor(CWnd *wnd, UINT hitTest, UINT message);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnWindowPosChanged(WINDOWPOS *pos);
    afx_msg int OnCreate(LPCREATESTRUCTA create);

    // The procedure of every window bound through SubclassWindow or CreateEx.
    static LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    static const AFX_MSGMAP *GetThisMessageMap();
    const AFX_MSGMAP *GetMessageMap() const override;
    // What the window does without this object: its previous procedure.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default();

    WNDPROC m_pfnSuper = nullptr;

private:
    const MSG *m_currentMsg = nullptr;
    CDC m_dc;
    friend void afxBindCreated(HWND, void *);
};

// ---------------------------------------------------------------- message map calls

template <typename M>
struct AfxMemberClass;
template <typename C, typename R, typename... A>
struct AfxMemberClass<R (C::*)(A...)> {
    using type = C;
};
template <auto F>
using AfxClassOf = typename AfxMemberClass<decltype(F)>::type;

template <auto F>
LRESULT AfxCallVoid(CCmdTarget *t, UINT, WPARAM, LPARAM)
{
    (static_cast<AfxClassOf<F> *>(t)->*F)();
    return 0;
}
template <auto F>
LRESULT AfxCallId(CCmdTarget *t, UINT id, WPARAM, LPARAM)
{
    (static_cast<AfxClassOf<F> *>(t)->*F)(id);
    return 0;
}
template <auto F>
LRESULT AfxCallTimer(CCmdTarget *t, UINT, WPARAM w, LPARAM)
{
    (static_cast<AfxClassOf<F> *>(t)->*F)(static_cast<UINT_PTR>(w));
    return 0;
}
template <auto F>
LRESULT AfxCallMessage(CCmdTarget *t, UINT, WPARAM w, LPARAM l)
{
    return (static_cast<AfxClassOf<F> *>(t)->*F)(w, l);
}
template <auto F>
LRESULT AfxCallSetCursor(CCmdTarget *t, UINT, WPARAM w, LPARAM l)
{
    return (static_cast<AfxClassOf<F> *>(t)->*F)(CWnd::FromHandle(reinterpret_cast<HWND>(w)), LOWORD(l),
                                                  HIWORD(l));
}
template <auto F>
LRESULT AfxCallShowWindow(CCmdTarget *t, UINT, WPARAM w, LPARAM l)
{
    (static_cast<AfxClassOf<F> *>(t)->*F)(static_cast<BOOL>(w), static_cast<UINT>(l));
    return 0;
}
template <auto F>
LRESULT AfxCallPosChanged(CCmdTarget *t, UINT, WPARAM, LPARAM l)
{
    (static_cast<AfxClassOf<F> *>(t)->*F)(reinterpret_cast<WINDOWPOS *>(l));
    return 0;
}
template <auto F>
LRESULT AfxCallCreate(CCmdTarget *t, UINT, WPARAM, LPARAM l)
{
    return (static_cast<AfxClassOf<F> *>(t)->*F)(reinterpret_cast<LPCREATESTRUCTA>(l));
}

// ---------------------------------------------------------------- dialogs

class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd *parent = nullptr);
    explicit CDialog(const char *templateName, CWnd *parent = nullptr);

    // Runs the dialog modally: a nested loop on the thread's queue that
    // dispatches every message until EndDialog. IDOK, IDCANCEL, the value
    // given to EndDialog, or -1 when the dialog cannot be made.
    virtual INT_PTR DoModal();
    // A modeless dialog (its object outlives the window).
    BOOL Create(UINT templateId, CWnd *parent = nullptr);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd *control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;

    // The dialog procedure of the class library's dialogs, also for dialogs a
    // host makes from a template: at WM_INITDIALOG it calls OnInitDialog of
    // the object already bound to the window.
    static INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_nIDHelp = 0;
    CWnd *m_pParentWnd = nullptr;

protected:
    static const AFX_MSGMAP *GetThisMessageMap();
    const AFX_MSGMAP *GetMessageMap() const override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDTemplate = 0;
    HINSTANCE m_hTemplateModule = nullptr;  // the module of the code that made the object
};

// ---------------------------------------------------------------- controls

class CStatic : public CWnd {
public:
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
};

class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
};

class CEdit : public CWnd {
public:
    void LimitText(int limit = 0);
    void SetLimitText(UINT limit) { LimitText(static_cast<int>(limit)); }
    UINT GetLimitText() const;
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void ReplaceSel(const char *text, BOOL canUndo = FALSE);
    void SetPasswordChar(char c);
    char GetPasswordChar() const;
    BOOL SetReadOnly(BOOL readOnly = TRUE);
};

class CListBox : public CWnd {
public:
    int AddString(const char *text);
    int InsertString(int index, const char *text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetText(int index, char *text) const;
    void GetText(int index, CString &text) const;
    int GetTextLen(int index) const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetSel(int index) const;
    int SetSel(int index, BOOL select = TRUE);
    int GetSelCount() const;
    int GetSelItems(int max, int *items) const;
    int FindString(int start, const char *text) const;
    int FindStringExact(int start, const char *text) const;
    int SelectString(int start, const char *text);
    BOOL SetTabStops(int count, const int *stops);
    BOOL SetTabStops(int stop);
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
};

class CComboBox : public CWnd {
public:
    int AddString(const char *text);
    int InsertString(int index, const char *text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetLBText(int index, char *text) const;
    void GetLBText(int index, CString &text) const;
    int GetLBTextLen(int index) const;
    int FindString(int start, const char *text) const;
    int FindStringExact(int start, const char *text) const;
    int SelectString(int start, const char *text);
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const;
    BOOL LimitText(int limit);
};

// ---------------------------------------------------------------- data exchange

class CDataExchange {
public:
    CDataExchange(CWnd *dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CWnd *m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Moves the focus to the last control prepared and ends the exchange
    // (UpdateData then answers FALSE). The message box is shown already.
    [[noreturn]] void Fail();
};

void AFXAPI DDX_Text(CDataExchange *dx, int id, CString &value);
void AFXAPI DDX_Text(CDataExchange *dx, int id, int &value);
void AFXAPI DDX_Text(CDataExchange *dx, int id, UINT &value);  // also DWORD
void AFXAPI DDX_Text(CDataExchange *dx, int id, long &value);
void AFXAPI DDX_Check(CDataExchange *dx, int id, int &value);
void AFXAPI DDX_Radio(CDataExchange *dx, int id, int &value);
void AFXAPI DDX_CBString(CDataExchange *dx, int id, CString &value);
void AFXAPI DDX_CBIndex(CDataExchange *dx, int id, int &index);
void AFXAPI DDX_LBString(CDataExchange *dx, int id, CString &value);
void AFXAPI DDX_LBIndex(CDataExchange *dx, int id, int &index);
void AFXAPI DDX_Control(CDataExchange *dx, int id, CWnd &control);
void AFXAPI DDV_MaxChars(CDataExchange *dx, const CString &value, int count);
void AFXAPI DDV_MinMaxInt(CDataExchange *dx, int value, int min, int max);
void AFXAPI DDV_MinMaxUInt(CDataExchange *dx, UINT value, UINT min, UINT max);
void AFXAPI DDV_MinMaxLong(CDataExchange *dx, long value, long min, long max);
void AFXAPI DDV_MinMaxDWord(CDataExchange *dx, DWORD value, DWORD min, DWORD max);

// ---------------------------------------------------------------- the application

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char *appName = nullptr);
    ~CWinApp() override;

    // Start-up: FALSE ends the program (after ExitInstance), as a program
    // whose one dialog has closed does.
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop of a program that returned TRUE from InitInstance.
    virtual int Run();
    // Called when the queue is empty; TRUE asks for more idle calls.
    virtual BOOL OnIdle(LONG count);
    virtual BOOL PreTranslateMessage(MSG *msg);

    // The profile: with a registry key, entries live under
    // "Software\<key>\<app name>\<section>" of the user's profile store.
    void SetRegistryKey(const char *key);
    CString GetProfileString(const char *section, const char *entry, const char *defaultValue = nullptr);
    UINT GetProfileInt(const char *section, const char *entry, int defaultValue);
    BOOL WriteProfileString(const char *section, const char *entry, const char *value);
    BOOL WriteProfileInt(const char *section, const char *entry, int value);

    virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);
    HICON LoadIcon(UINT id) const;
    HICON LoadStandardIcon(const char *id) const;
    HCURSOR LoadStandardCursor(const char *id) const;
    // Dialog colours: recorded for the front ends.
    void SetDialogBkColor(DWORD background = 0x00C0C0C0u, DWORD text = 0);
    // 1 begins, -1 ends, 0 restores the wait cursor.
    virtual void DoWaitCursor(int code);

    const char *m_pszAppName = nullptr;     // the module file name without its extension
    const char *m_pszRegistryKey = nullptr;
    const char *m_pszProfileName = nullptr;
    const char *m_pszHelpFilePath = nullptr; // the module path with ".HLP"
    const char *m_pszExeName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    const char *m_lpCmdLine = "";
    int m_nCmdShow = SW_SHOWNORMAL;
    CWnd *m_pMainWnd = nullptr;
    int m_nWaitCursorCount = 0;
    DWORD m_dialogBackground = 0x00C0C0C0u;
    DWORD m_dialogText = 0;

private:
    std::string name_, registryKey_, profileName_, helpPath_, exeName_, commandLine_;
    HCURSOR savedCursor_ = nullptr;
    friend int AfxWinMain(int argc, char **argv);
    friend BOOL AfxWinInit(CWinApp *app, HINSTANCE module, int argc, char **argv);
};

CWinApp *AFXAPI AfxGetApp();
CWnd *AFXAPI AfxGetMainWnd();
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE module);

// Sets up the application object for `module` (its name, help path and
// profile) without running it: for a snap-in, whose host runs the loop.
BOOL AfxWinInit(CWinApp *app, HINSTANCE module, int argc, char **argv);
// The program's start: chooses the front end from the arguments (see
// mfc/frontend.h), then InitInstance, Run when it answers TRUE, and
// ExitInstance. Its result is the program's exit code.
int AfxWinMain(int argc, char **argv);

// A message box owned by the active window, with the application's name
// as caption. The string form takes the text from the caller's table.
int AFXAPI AfxMessageBox(const char *text, UINT type = MB_OK, UINT helpId = 0);
int AFXAPI AfxMessageBox(UINT id, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));
