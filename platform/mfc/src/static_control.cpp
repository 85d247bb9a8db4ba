// Static controls: a label, or an icon set with STM_SETICON.
#include "control_state.h"
#include "controls_internal.h"

namespace mfc {
namespace {

// Remembers the icon of one static control and hands every message other than the two icon ones to
// the default window procedure, the label's text included.
struct StaticControl {
    explicit StaticControl(HWND h) : hwnd(h) {}
    HWND hwnd;
    HICON icon = nullptr;

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case STM_SETICON: {
            // The previous icon goes back to the sender, null the first time; neither it nor the
            // new one is destroyed here.
            HICON old = icon;
            icon = reinterpret_cast<HICON>(wParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(icon);
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
    }
};

}  // namespace

LRESULT CALLBACK staticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return controlProc<StaticControl>(hwnd, message, wParam, lParam);
}

}  // namespace mfc
