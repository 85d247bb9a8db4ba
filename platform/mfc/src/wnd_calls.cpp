// The window calls of CWnd: thin forms of the window layer's functions.
#include <mfc/afxwin.h>

void CWnd::SetWindowText(const char *text)
{
    ::SetWindowTextA(m_hWnd, text);
}

int CWnd::GetWindowText(char *text, int size) const
{
    return ::GetWindowTextA(m_hWnd, text, size);
}

void CWnd::GetWindowText(CString &text) const
{
    // The extra place is for the terminating zero: "abc" has length 3 and needs 4. ReleaseBuffer
    // then sets the string's length back to the 3 characters before the zero.
    int n = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, text.GetBufferSetLength(n + 1), n + 1);
    text.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLengthA(m_hWnd);
}

// The result is the program's own object if one is bound to the control, and otherwise a temporary
// one owned by the handle map, which must not be deleted. A missing control gives nullptr.
CWnd *CWnd::GetDlgItem(int id) const
{
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

void CWnd::SetDlgItemText(int id, const char *text)
{
    ::SetDlgItemTextA(m_hWnd, id, text);
}

int CWnd::GetDlgItemText(int id, CString &text) const
{
    HWND item = ::GetDlgItem(m_hWnd, id);
    // The text is emptied first, so a missing control gives an empty string and 0 instead of
    // whatever the caller's string held before.
    text.Empty();
    if (item != nullptr) {
        FromHandle(item)->GetWindowText(text);
    }
    return text.GetLength();
}

int CWnd::GetDlgItemText(int id, char *text, int size) const
{
    return static_cast<int>(::GetDlgItemTextA(m_hWnd, id, text, size));
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    ::SetDlgItemInt(m_hWnd, id, value, isSigned);
}

// A result of 0 may be a real zero or a failed conversion. The translated flag tells them apart.
UINT CWnd::GetDlgItemInt(int id, BOOL *translated, BOOL isSigned) const
{
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    ::CheckDlgButton(m_hWnd, id, check);
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    return ::IsDlgButtonChecked(m_hWnd, id);
}

// The ids from first to last form the group: check is set and the others in that range are
// cleared.
void CWnd::CheckRadioButton(int first, int last, int check)
{
    ::CheckRadioButton(m_hWnd, first, last, check);
}

CWnd *CWnd::GetNextDlgTabItem(CWnd *control, BOOL previous) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, control != nullptr ? control->m_hWnd : nullptr, previous));
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::ShowWindow(int command)
{
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

// The result is the window that had the focus before, or nullptr if there was none. It may be a
// temporary object.
CWnd *CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd *CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

CWnd *CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    DWORD style = GetStyle();
    // Bits are removed before others are added, so a bit named in both ends up set: style 6 with
    // remove 2 and add 1 gives 5. An unchanged style is not written, and the result is FALSE.
    DWORD changed = (style & ~remove) | add;
    if (changed == style) {
        return FALSE;
    }
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
    return TRUE;
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    ::GetWindowRect(m_hWnd, rect);
}

void CWnd::GetClientRect(LPRECT rect) const
{
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    // The other form wants a size, so the edges are turned into width and height: left 20 and
    // right 120 give 100.
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd *after, int x, int y, int cx, int cy, UINT flags)
{
    return ::SetWindowPos(m_hWnd, after != nullptr ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::Invalidate(BOOL erase)
{
    ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

void CWnd::CenterWindow(CWnd *alternate)
{
    // The window is centred over the first of these that exists: the given window, the parent, the
    // main window, the desktop. The main window is passed over when it is the one being centred.
    HWND over = alternate != nullptr ? alternate->m_hWnd : ::GetParent(m_hWnd);
    if (over == nullptr && AfxGetMainWnd() != nullptr && AfxGetMainWnd()->m_hWnd != m_hWnd) {
        over = AfxGetMainWnd()->m_hWnd;
    }
    // The desktop is as large as the front ends' screen is taken to be.
    CRect area(0, 0, 640, 480);
    if (over != nullptr) {
        ::GetWindowRect(over, &area);
    }
    CRect self;
    ::GetWindowRect(m_hWnd, &self);
    // Over the 640 by 480 desktop, a window of 200 by 100 goes to (640 - 200) / 2 = 220 and (480 -
    // 100) / 2 = 190. One larger than the area gets a corner outside it: width 700 gives -30.
    int x = area.left + (area.Width() - self.Width()) / 2;
    int y = area.top + (area.Height() - self.Height()) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// The call returns after the window has handled the message, with its answer. PostMessage only
// queues the message and tells whether that worked.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    return ::SetTimer(m_hWnd, id, elapse, proc);
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    return ::KillTimer(m_hWnd, id);
}

int CWnd::MessageBox(const char *text, const char *caption, UINT type)
{
    // A box without a caption takes the application's name, or "Error" when there is no
    // application object yet.
    if (caption == nullptr) {
        caption = AfxGetApp() != nullptr ? AfxGetApp()->m_pszAppName : "Error";
    }
    return ::MessageBoxA(m_hWnd, text, caption, type);
}

CDC *CWnd::GetDC()
{
    if (!IsWindow(m_hWnd)) {
        return nullptr;
    }
    // The device context is a member of the window object, so nothing is allocated and repeated
    // calls return the same one. It must not be used after the CWnd is gone.
    m_dc.m_hWnd = m_hWnd;
    return &m_dc;
}

int CWnd::ReleaseDC(CDC *dc)
{
    // There is nothing to free. The result only tells whether dc is the one this window handed
    // out.
    return dc == &m_dc ? 1 : 0;
}

void CWnd::WinHelp(DWORD_PTR data, UINT command)
{
    if (CWinApp *app = AfxGetApp()) {
        app->WinHelp(data, command);
    }
}

CSize CDC::GetTextExtent(const char *text, int length) const
{
    // The characters themselves are not read, since each takes the same width: 5 of them measure 5
    // * kCharWidth. Null text or a negative length gives width 0 but still the full height.
    if (text == nullptr || length < 0) {
        length = 0;
    }
    return CSize(length * kCharWidth, kCharHeight);
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC metrics) const
{
    // Ascent and descent add up to the height, as kCharHeight - 3 plus 3. The average and maximum
    // widths are equal because all characters are equally wide.
    if (metrics == nullptr) {
        return FALSE;
    }
    *metrics = TEXTMETRICA{kCharHeight, kCharHeight - 3, 3, 0, 0, kCharWidth, kCharWidth};
    return TRUE;
}
