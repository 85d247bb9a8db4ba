// Data exchange between a dialog's members and its controls, and the
// checks on what the user entered.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include <mfc/afxwin.h>

namespace {

// Thrown by CDataExchange::Fail and caught by UpdateData.
struct ExchangeFailed {};

// hwnd must be a real window; the exchange functions get theirs from PrepareCtrl, which throws
// rather than return null.
CString textOf(HWND hwnd)
{
    CString text;
    CWnd::FromHandle(hwnd)->GetWindowText(text);
    return text;
}

// Writes the text unless the control shows it already: a write sends
// EN_CHANGE, whose handler may itself exchange data.
void writeText(HWND hwnd, const char *text)
{
    if (textOf(hwnd) != text) {
        SetWindowTextA(hwnd, text);
    }
}

// Reads a whole number: blanks around it, a sign only when signed.
bool parse(const CString &text, bool isSigned, long long min, long long max, long long &value)
{
    std::string s = text.str();
    size_t a = s.find_first_not_of(" \t");
    size_t b = s.find_last_not_of(" \t");
    if (a == std::string::npos) {
        return false;
    }
    s = s.substr(a, b - a + 1);
    // Refuses "-0" as well, since the sign is checked before the value.
    if (!isSigned && s[0] == '-') {
        return false;
    }
    char *end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // The tests reject, in turn, text without digits ("abc"), trailing characters ("12x"),
    // overflow of long long, and values outside the range. value is not touched on failure.
    if (end == s.c_str() || *end != '\0' || errno != 0 || v < min || v > max) {
        return false;
    }
    value = v;
    return true;
}

// Exchanges one whole number with an edit control for the DDX_Text overloads. min and max must lie
// within T's range, because they are what keeps the final cast from losing digits.
template <typename T>
void exchangeNumber(CDataExchange *dx, int id, T &value, bool isSigned, long long min, long long max)
{
    HWND hwnd = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        writeText(hwnd, std::to_string(value).c_str());
        return;
    }
    long long v = 0;
    if (!parse(textOf(hwnd), isSigned, min, max, v)) {
        AfxMessageBox(isSigned ? "Please enter an integer." : "Please enter a positive integer.",
                      MB_ICONEXCLAMATION);
        // Fail throws, so the assignment below is not reached and the member keeps its old value.
        dx->Fail();
    }
    value = static_cast<T>(v);
}

// Does not return: Fail ends it with an exception. The message box comes first, so the focus moves
// to the offending control after the user has closed it.
void failRange(CDataExchange *dx, const std::string &min, const std::string &max)
{
    CString text;
    const char *texts[] = {min.c_str(), max.c_str()};
    AfxFormatStrings(text, "Please enter an integer between %1 and %2.", texts, 2);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    dx->Fail();
}

bool isRadio(HWND hwnd)
{
    DWORD kind = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)) & BS_TYPEMASK;
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND hwnd = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    // Recorded before the null test and kept after the exchange, because Fail and DDV_MaxChars
    // find the control by this id.
    m_idLastControl = id;
    m_bEditLastControl = FALSE;
    if (hwnd == nullptr) {
        // A member bound to a control the template lacks: the exchange
        // cannot go on.
        throw ExchangeFailed{};
    }
    return hwnd;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND hwnd = PrepareCtrl(id);
    // Must follow PrepareCtrl, which resets the flag. It makes Fail select the whole text for
    // retyping.
    m_bEditLastControl = TRUE;
    return hwnd;
}

void CDataExchange::Fail()
{
    // The focus moves only when saving; while the controls are being filled, a failure just ends
    // the exchange.
    if (m_bSaveAndValidate && m_idLastControl != 0) {
        HWND hwnd = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl);
        if (hwnd != nullptr) {
            ::SetFocus(hwnd);
            if (m_bEditLastControl) {
                ::SendMessageA(hwnd, EM_SETSEL, 0, -1);
            }
        }
    }
    // Unwinds through DoDataExchange up to UpdateData, so the exchanges listed after the failing
    // one do not run.
    throw ExchangeFailed{};
}

// Runs DoDataExchange in one direction: TRUE copies controls to members and checks them, FALSE
// copies members to controls. On failure it returns FALSE, and members exchanged before that point
// keep their new values.
BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const ExchangeFailed &) {
        return FALSE;
    }
    return TRUE;
}

// Exchanges nothing, so UpdateData succeeds for a class that does not override it. An override
// calls the DDX_ functions, each DDV_ check right after the exchange of its value.
void CWnd::DoDataExchange(CDataExchange *) {}

void AFXAPI DDX_Text(CDataExchange *dx, int id, CString &value)
{
    HWND hwnd = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = textOf(hwnd);
    } else {
        writeText(hwnd, value);
    }
}

void AFXAPI DDX_Text(CDataExchange *dx, int id, int &value)
{
    exchangeNumber(dx, id, value, true, INT_MIN, INT_MAX);
}

void AFXAPI DDX_Text(CDataExchange *dx, int id, UINT &value)
{
    // UINT_MAX fits in the long long that parse works with, so the full unsigned range is
    // accepted.
    exchangeNumber(dx, id, value, false, 0, UINT_MAX);
}

void AFXAPI DDX_Text(CDataExchange *dx, int id, long &value)
{
    exchangeNumber(dx, id, value, true, LONG_MIN, LONG_MAX);
}

void AFXAPI DDX_Check(CDataExchange *dx, int id, int &value)
{
    HWND hwnd = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = static_cast<int>(SendMessageA(hwnd, BM_GETCHECK, 0, 0));
    } else {
        SendMessageA(hwnd, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

// Maps a group of radio buttons to one index. id names the first control of the group, and the
// group runs through the following siblings up to the next one with WS_GROUP.
void AFXAPI DDX_Radio(CDataExchange *dx, int id, int &value)
{
    HWND first = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        // Stays -1 when no button of the group is checked.
        value = -1;
    }
    int index = 0;
    for (HWND w = first; w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        bool groupStart = (GetWindowLongPtrA(w, GWL_STYLE) & WS_GROUP) != 0;
        // The first control usually carries WS_GROUP itself, so it must not end its own group.
        if (w != first && groupStart) {
            break;
        }
        // Other controls are skipped without using up an index: in the order radio, label, radio,
        // the second radio is index 1.
        if (!isRadio(w)) {
            continue;
        }
        if (dx->m_bSaveAndValidate) {
            if (SendMessageA(w, BM_GETCHECK, 0, 0) == BST_CHECKED) {
                value = index;
            }
        } else {
            // Sets each button explicitly, so a value of -1 unchecks the whole group.
            SendMessageA(w, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void AFXAPI DDX_CBString(CDataExchange *dx, int id, CString &value)
{
    HWND hwnd = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = textOf(hwnd);
    } else {
        // The first entry that begins with the text; none leaves the selection.
        SendMessageA(hwnd, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    }
}

void AFXAPI DDX_CBIndex(CDataExchange *dx, int id, int &index)
{
    HWND hwnd = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        index = static_cast<int>(SendMessageA(hwnd, CB_GETCURSEL, 0, 0));
    } else {
        // An index of -1 clears the selection.
        SendMessageA(hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

void AFXAPI DDX_LBString(CDataExchange *dx, int id, CString &value)
{
    HWND hwnd = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        int i = static_cast<int>(SendMessageA(hwnd, LB_GETCURSEL, 0, 0));
        // Emptied first, so that no selection yields an empty string.
        value.Empty();
        if (i >= 0) {
            LRESULT n = SendMessageA(hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
            // Room for the NUL that LB_GETTEXT writes; ReleaseBuffer then cuts the string at it.
            SendMessageA(hwnd, LB_GETTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(value.GetBufferSetLength(static_cast<int>(n) + 1)));
            value.ReleaseBuffer();
        }
    } else if (value.IsEmpty()) {
        SendMessageA(hwnd, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    } else {
        SendMessageA(hwnd, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    }
}

void AFXAPI DDX_LBIndex(CDataExchange *dx, int id, int &index)
{
    HWND hwnd = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        index = static_cast<int>(SendMessageA(hwnd, LB_GETCURSEL, 0, 0));
    } else {
        SendMessageA(hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

void AFXAPI DDX_Control(CDataExchange *dx, int id, CWnd &control)
{
    // Binds once: on later exchanges the object already has its window and nothing happens, in
    // either direction.
    if (control.m_hWnd == nullptr) {
        control.SubclassWindow(dx->PrepareCtrl(id));
    }
}

// Has to come straight after the exchange of the same control, because filling uses
// m_idLastControl to find it.
void AFXAPI DDV_MaxChars(CDataExchange *dx, const CString &value, int count)
{
    if (dx->m_bSaveAndValidate) {
        // The limit itself is allowed: with count 5, five characters pass and six fail.
        if (value.GetLength() > count) {
            CString text;
            std::string n = std::to_string(count);
            const char *texts[] = {n.c_str()};
            AfxFormatStrings(text, "Please enter no more than %1 characters.", texts, 1);
            AfxMessageBox(text, MB_ICONEXCLAMATION);
            dx->Fail();
        }
        return;
    }
    // On the way in, the control itself is held to the limit.
    HWND hwnd = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, dx->m_idLastControl);
    if (hwnd != nullptr) {
        char name[32];
        GetClassNameA(hwnd, name, sizeof name);
        // Combo boxes and edit controls use different message numbers for the limit, so the class
        // name decides.
        UINT message = std::string(name) == WC_COMBOBOX ? CB_LIMITTEXT : EM_LIMITTEXT;
        SendMessageA(hwnd, message, static_cast<WPARAM>(count), 0);
    }
}

void AFXAPI DDV_MinMaxInt(CDataExchange *dx, int value, int min, int max)
{
    // Checked only when saving, so an out-of-range member can still be shown. DDX_Text has already
    // stored the value by then, and a failure here does not restore the old one.
    if (dx->m_bSaveAndValidate && (value < min || value > max)) {
        failRange(dx, std::to_string(min), std::to_string(max));
    }
}

void AFXAPI DDV_MinMaxUInt(CDataExchange *dx, UINT value, UINT min, UINT max)
{
    if (dx->m_bSaveAndValidate && (value < min || value > max)) {
        failRange(dx, std::to_string(min), std::to_string(max));
    }
}

void AFXAPI DDV_MinMaxLong(CDataExchange *dx, long value, long min, long max)
{
    if (dx->m_bSaveAndValidate && (value < min || value > max)) {
        failRange(dx, std::to_string(min), std::to_string(max));
    }
}

void AFXAPI DDV_MinMaxDWord(CDataExchange *dx, DWORD value, DWORD min, DWORD max)
{
    if (dx->m_bSaveAndValidate && (value < min || value > max)) {
        failRange(dx, std::to_string(min), std::to_string(max));
    }
}
