// Buttons: push and default buttons, check boxes (automatic or not), radio
// buttons (automatic ones form groups) and group boxes.
#include "control_state.h"
#include "controls_internal.h"

namespace mfc {
namespace {

DWORD kind(HWND hwnd)
{
    return styleOf(hwnd) & BS_TYPEMASK;
}

bool isRadio(HWND hwnd)
{
    DWORD k = kind(hwnd);
    return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON;
}

// Unchecks the other radio buttons of the group: the siblings from the
// previous WS_GROUP control up to the next one.
void uncheckGroupOf(HWND button)
{
    HWND first = button;
    while ((styleOf(first) & WS_GROUP) == 0) {
        HWND prev = GetWindow(first, GW_HWNDPREV);
        if (prev == nullptr) {
            break;
        }
        first = prev;
    }
    for (HWND w = first; w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w != first && (styleOf(w) & WS_GROUP) != 0) {
            break;
        }
        if (w != button && isRadio(w)) {
            SendMessageA(w, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

struct ButtonControl {
    explicit ButtonControl(HWND h) : hwnd(h) {}
    HWND hwnd;
    WPARAM check = BST_UNCHECKED;

    void click()
    {
        if (!IsWindowEnabled(hwnd)) {
            return;
        }
        switch (kind(hwnd)) {
        case BS_GROUPBOX:
            return;
        case BS_AUTOCHECKBOX:
            setCheck(check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
            break;
        case BS_AUTORADIOBUTTON:
            setCheck(BST_CHECKED);
            uncheckGroupOf(hwnd);
            break;
        default:
            break;  // push buttons and the boxes the program checks itself
        }
        notifyParent(hwnd, BN_CLICKED);
    }

    void setCheck(WPARAM value)
    {
        if (check != value) {
            check = value;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case BM_CLICK:
            click();
            return 0;
        case BM_GETCHECK:
            return static_cast<LRESULT>(check);
        case BM_SETCHECK:
            setCheck(wParam);
            return 0;
        case BM_GETSTATE:
            return static_cast<LRESULT>(check);
        case BM_SETSTYLE: {
            DWORD style = (styleOf(hwnd) & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
            SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
            return 0;
        }
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
    }
};

}  // namespace

LRESULT CALLBACK buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return controlProc<ButtonControl>(hwnd, message, wParam, lParam);
}

}  // namespace mfc
