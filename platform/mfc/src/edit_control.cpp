// Edit controls. Typed characters arrive as WM_CHAR at the end of the text
// (or replace it all after EM_SETSEL 0, -1) and obey the control's rules:
// length limit, upper or lower case, read-only, one line or several. Every
// change of the text, typed or set, sends EN_CHANGE.
#include <cctype>
#include <string>

#include "control_state.h"
#include "controls_internal.h"

namespace mfc {
namespace {

constexpr size_t kDefaultLimit = 30000;
constexpr size_t kLargestLimit = 0x7FFFFFFE;

std::string textOf(HWND hwnd)
{
    int n = GetWindowTextLengthA(hwnd);
    // One more than the length leaves room for the terminating null; the resize then drops it and
    // keeps just what was copied.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), n + 1)));
    return text;
}

// Per-window state beside the text. The text itself stays with the window and is read and written
// through the window calls, so there is no second copy to keep in step.
struct EditControl {
    explicit EditControl(HWND h) : hwnd(h)
    {
        if ((styleOf(hwnd) & ES_PASSWORD) != 0) {
            passwordChar = '*';
        }
    }
    HWND hwnd;
    size_t limit = kDefaultLimit;
    char passwordChar = 0;
    bool allSelected = false;

    char applyCase(char c) const
    {
        DWORD style = styleOf(hwnd);
        if ((style & ES_UPPERCASE) != 0) {
            // The cast to unsigned char is needed because toupper and tolower are undefined for
            // negative values, which characters above 0x7F can have.
            return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if ((style & ES_LOWERCASE) != 0) {
            return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return c;
    }

    // Applies one typed character; false when the control refuses it.
    bool type(std::string &text, char c) const
    {
        DWORD style = styleOf(hwnd);
        // Tested before the control characters below, as backspace is itself under 0x20 and would
        // be refused there.
        if (c == VK_BACK) {
            if (text.empty()) {
                return false;
            }
            text.pop_back();
            return true;
        }
        if (c == '\r' || c == '\n') {
            if ((style & ES_MULTILINE) == 0) {
                return false;
            }
            // A line break takes two characters: with a limit of 10 and 9 in the text it is
            // refused and the parent gets EN_MAXTEXT.
            if (text.size() + 2 > limit) {
                notifyParent(hwnd, EN_MAXTEXT);
                return false;
            }
            text += "\r\n";
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            return false;
        }
        // Comes before the limit test, so a letter typed into a full number field is dropped
        // without EN_MAXTEXT.
        if ((style & ES_NUMBER) != 0 && !std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        if (text.size() >= limit) {
            notifyParent(hwnd, EN_MAXTEXT);
            return false;
        }
        text += applyCase(c);
        return true;
    }

    void typed(char c)
    {
        if ((styleOf(hwnd) & ES_READONLY) != 0) {
            return;
        }
        // After EM_SETSEL 0, -1 the typed character replaces the whole text.
        bool replaceAll = allSelected;
        allSelected = false;
        std::string text = replaceAll ? std::string() : textOf(hwnd);
        // Backspace on a full selection clears the text. type() would see an empty string and
        // refuse it, so this case counts as a change directly.
        bool changed = replaceAll && c == VK_BACK ? true : type(text, c);
        if (changed) {
            // Goes through WM_SETTEXT, whose handler sends the notifications; sending EN_CHANGE
            // here as well would report each key twice.
            SetWindowTextA(hwnd, text.c_str());
        }
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_CHAR:
            typed(static_cast<char>(wParam));
            return 0;
        case WM_SETTEXT: {
            // The text is stored before the parent is told, so a handler of EN_CHANGE that reads
            // the control gets the new text.
            LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
            notifyParent(hwnd, EN_UPDATE);
            notifyParent(hwnd, EN_CHANGE);
            return r;
        }
        case EM_SETSEL:
            // Only the full selection is remembered; another range just clears the flag.
            allSelected = static_cast<LONG_PTR>(wParam) == 0 && lParam == -1;
            return 0;
        // Replaces the whole text after a full selection and otherwise appends at the end. A null
        // string adds nothing, yet still sets the text and notifies.
        case EM_REPLACESEL: {
            const char *add = reinterpret_cast<const char *>(lParam);
            std::string text = allSelected ? std::string() : textOf(hwnd);
            allSelected = false;
            text += add != nullptr ? add : "";
            SetWindowTextA(hwnd, text.c_str());
            return 0;
        }
        case EM_LIMITTEXT:
            // Zero asks for the largest limit, not for an empty field. Text already longer than a
            // new limit is not cut.
            limit = wParam == 0 ? kLargestLimit : static_cast<size_t>(wParam);
            return 0;
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(limit);
        case EM_SETPASSWORDCHAR:
            passwordChar = static_cast<char>(wParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case EM_GETPASSWORDCHAR:
            // Without the unsigned cast a mask character such as 0xB7 could come back negative
            // instead of as 183.
            return static_cast<unsigned char>(passwordChar);
        case EM_SETREADONLY: {
            DWORD style = styleOf(hwnd);
            // The state is kept in the window style, which typed() reads at each key, so the
            // change applies from the next character.
            style = wParam != 0 ? (style | ES_READONLY) : (style & ~ES_READONLY);
            SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
            return TRUE;
        }
        case WM_SETFOCUS:
            notifyParent(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            notifyParent(hwnd, EN_KILLFOCUS);
            return 0;
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
    }
};

}  // namespace

LRESULT CALLBACK editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return controlProc<EditControl>(hwnd, message, wParam, lParam);
}

}  // namespace mfc
