// The control classes: the control messages under their names.
#include <mfc/afxwin.h>

// Wraps the messages of static, button, edit, list box and combo box controls in typed methods.
// The objects keep no copy of the control's state here: a call turns its arguments into wParam and
// lParam, sends them to m_hWnd and narrows the answer to the method's return type. The list and
// combo box methods share small helpers for sending, for passing indexes and texts, and for
// fetching an entry into a CString. Because SendMessageA returns after the control has answered,
// pointers passed along need to live only for the call. Error codes of the control come back to
// the caller unchanged.
HICON CStatic::SetIcon(HICON icon)
{
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
}

HICON CStatic::GetIcon() const
{
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, STM_GETICON, 0, 0));
}

int CButton::GetCheck() const
{
    return static_cast<int>(::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0));
}

void CButton::SetCheck(int check)
{
    ::SendMessageA(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0);
}

UINT CButton::GetState() const
{
    return static_cast<UINT>(::SendMessageA(m_hWnd, BM_GETSTATE, 0, 0));
}

// Reads the window style directly instead of sending a message; the mask drops the style bits that
// are not part of the button type.
UINT CButton::GetButtonStyle() const
{
    return GetStyle() & BS_TYPEMASK;
}

void CButton::SetButtonStyle(UINT style, BOOL redraw)
{
    ::SendMessageA(m_hWnd, BM_SETSTYLE, style, redraw);
}

void CEdit::LimitText(int limit)
{
    ::SendMessageA(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

UINT CEdit::GetLimitText() const
{
    return static_cast<UINT>(::SendMessageA(m_hWnd, EM_GETLIMITTEXT, 0, 0));
}

// The third argument is ignored. start travels in wParam and end in lParam, so SetSel(0, -1) sends
// the same select-all request as CDataExchange::Fail does.
void CEdit::SetSel(int start, int end, BOOL)
{
    ::SendMessageA(m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), end);
}

// The second argument is ignored: wParam is 0 whatever the caller passes, which asks for a
// replacement that cannot be undone.
void CEdit::ReplaceSel(const char *text, BOOL)
{
    ::SendMessageA(m_hWnd, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text));
}

// The cast to unsigned char stops sign extension where char is signed: the byte 0xB7 is sent as
// 0xB7, not as a huge wParam.
void CEdit::SetPasswordChar(char c)
{
    ::SendMessageA(m_hWnd, EM_SETPASSWORDCHAR, static_cast<unsigned char>(c), 0);
}

char CEdit::GetPasswordChar() const
{
    return static_cast<char>(::SendMessageA(m_hWnd, EM_GETPASSWORDCHAR, 0, 0));
}

BOOL CEdit::SetReadOnly(BOOL readOnly)
{
    return static_cast<BOOL>(::SendMessageA(m_hWnd, EM_SETREADONLY, readOnly, 0));
}

namespace {

// The defaults let messages without parameters be sent by name alone. The result keeps its full
// width here, which GetItemData relies on; the other callers narrow it.
LRESULT send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return ::SendMessageA(hwnd, message, wParam, lParam);
}

LPARAM text(const char *t)
{
    return reinterpret_cast<LPARAM>(t);
}

// Keeps the sign while widening, so -1 becomes an all-ones wParam that ComboBox::handle turns back
// into -1.
WPARAM index(int i)
{
    return static_cast<WPARAM>(static_cast<intptr_t>(i));
}

// Shared by the list box and the combo box, which differ just in the two message numbers. It asks
// for the length first, then lets the control write into the string's own buffer.
void entryText(HWND hwnd, UINT lengthMessage, UINT textMessage, int i, CString &out)
{
    LRESULT n = send(hwnd, lengthMessage, index(i));
    // A negative length is the control's error answer, as for an index out of range; the caller
    // then gets an empty string.
    if (n < 0) {
        out.Empty();
        return;
    }
    // One character more than the length, for the NUL the control writes. For "abc", n is 3 and
    // the buffer 4; ReleaseBuffer then cuts the string back to 3.
    send(hwnd, textMessage, index(i), reinterpret_cast<LPARAM>(out.GetBufferSetLength(static_cast<int>(n) + 1)));
    out.ReleaseBuffer();
}

}  // namespace

int CListBox::AddString(const char *t) { return static_cast<int>(send(m_hWnd, LB_ADDSTRING, 0, text(t))); }
int CListBox::InsertString(int i, const char *t) { return static_cast<int>(send(m_hWnd, LB_INSERTSTRING, index(i), text(t))); }
int CListBox::DeleteString(UINT i) { return static_cast<int>(send(m_hWnd, LB_DELETESTRING, i)); }
void CListBox::ResetContent() { send(m_hWnd, LB_RESETCONTENT); }
int CListBox::GetCount() const { return static_cast<int>(send(m_hWnd, LB_GETCOUNT)); }
// The caller's buffer must hold GetTextLen(i) + 1 characters, as no size is passed on.
int CListBox::GetText(int i, char *out) const { return static_cast<int>(send(m_hWnd, LB_GETTEXT, index(i), reinterpret_cast<LPARAM>(out))); }
void CListBox::GetText(int i, CString &out) const { entryText(m_hWnd, LB_GETTEXTLEN, LB_GETTEXT, i, out); }
int CListBox::GetTextLen(int i) const { return static_cast<int>(send(m_hWnd, LB_GETTEXTLEN, index(i))); }
int CListBox::GetCurSel() const { return static_cast<int>(send(m_hWnd, LB_GETCURSEL)); }
int CListBox::SetCurSel(int i) { return static_cast<int>(send(m_hWnd, LB_SETCURSEL, index(i))); }
int CListBox::GetSel(int i) const { return static_cast<int>(send(m_hWnd, LB_GETSEL, index(i))); }
// LB_SETSEL takes its parameters the other way round from the neighbouring messages: the flag in
// wParam, the index in lParam.
int CListBox::SetSel(int i, BOOL select) { return static_cast<int>(send(m_hWnd, LB_SETSEL, select, i)); }
int CListBox::GetSelCount() const { return static_cast<int>(send(m_hWnd, LB_GETSELCOUNT)); }
// max is the number of ints that items has room for.
int CListBox::GetSelItems(int max, int *items) const { return static_cast<int>(send(m_hWnd, LB_GETSELITEMS, index(max), reinterpret_cast<LPARAM>(items))); }
int CListBox::FindString(int start, const char *t) const { return static_cast<int>(send(m_hWnd, LB_FINDSTRING, index(start), text(t))); }
int CListBox::FindStringExact(int start, const char *t) const { return static_cast<int>(send(m_hWnd, LB_FINDSTRINGEXACT, index(start), text(t))); }
int CListBox::SelectString(int start, const char *t) { return static_cast<int>(send(m_hWnd, LB_SELECTSTRING, index(start), text(t))); }
BOOL CListBox::SetTabStops(int count, const int *stops) { return static_cast<BOOL>(send(m_hWnd, LB_SETTABSTOPS, index(count), reinterpret_cast<LPARAM>(stops))); }
// The address of the parameter is good only until the call returns, which is enough because the
// send is synchronous.
BOOL CListBox::SetTabStops(int stop) { return SetTabStops(1, &stop); }
int CListBox::SetItemData(int i, DWORD_PTR data) { return static_cast<int>(send(m_hWnd, LB_SETITEMDATA, index(i), static_cast<LPARAM>(data))); }
// Keeps the pointer width, so data may hold a pointer. An error arrives as all ones and looks the
// same as stored data of -1.
DWORD_PTR CListBox::GetItemData(int i) const { return static_cast<DWORD_PTR>(send(m_hWnd, LB_GETITEMDATA, index(i))); }

int CComboBox::AddString(const char *t) { return static_cast<int>(send(m_hWnd, CB_ADDSTRING, 0, text(t))); }
int CComboBox::InsertString(int i, const char *t) { return static_cast<int>(send(m_hWnd, CB_INSERTSTRING, index(i), text(t))); }
// Returns the number of entries left, not the index deleted, or CB_ERR for a bad index.
int CComboBox::DeleteString(UINT i) { return static_cast<int>(send(m_hWnd, CB_DELETESTRING, i)); }
void CComboBox::ResetContent() { send(m_hWnd, CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(send(m_hWnd, CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(send(m_hWnd, CB_GETCURSEL)); }
// SetCurSel(-1) clears the selection and still returns CB_ERR.
int CComboBox::SetCurSel(int i) { return static_cast<int>(send(m_hWnd, CB_SETCURSEL, index(i))); }
int CComboBox::GetLBText(int i, char *out) const { return static_cast<int>(send(m_hWnd, CB_GETLBTEXT, index(i), reinterpret_cast<LPARAM>(out))); }
void CComboBox::GetLBText(int i, CString &out) const { entryText(m_hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, i, out); }
int CComboBox::GetLBTextLen(int i) const { return static_cast<int>(send(m_hWnd, CB_GETLBTEXTLEN, index(i))); }
int CComboBox::FindString(int start, const char *t) const { return static_cast<int>(send(m_hWnd, CB_FINDSTRING, index(start), text(t))); }
int CComboBox::FindStringExact(int start, const char *t) const { return static_cast<int>(send(m_hWnd, CB_FINDSTRINGEXACT, index(start), text(t))); }
// When nothing matches it returns CB_ERR and the old selection stays.
int CComboBox::SelectString(int start, const char *t) { return static_cast<int>(send(m_hWnd, CB_SELECTSTRING, index(start), text(t))); }
int CComboBox::SetItemData(int i, DWORD_PTR data) { return static_cast<int>(send(m_hWnd, CB_SETITEMDATA, index(i), static_cast<LPARAM>(data))); }
DWORD_PTR CComboBox::GetItemData(int i) const { return static_cast<DWORD_PTR>(send(m_hWnd, CB_GETITEMDATA, index(i))); }
void CComboBox::ShowDropDown(BOOL show) { send(m_hWnd, CB_SHOWDROPDOWN, show); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(send(m_hWnd, CB_GETDROPPEDSTATE)); }
BOOL CComboBox::LimitText(int limit) { return static_cast<BOOL>(send(m_hWnd, CB_LIMITTEXT, index(limit))); }
