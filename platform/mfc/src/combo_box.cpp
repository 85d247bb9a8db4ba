// Combo boxes with a drop-down list: the text is the selected entry's ("" when
// none). CB_SELECTSTRING selects the first entry that begins with the text,
// without regard to case, and leaves the selection when none does.
#include <cstring>

#include "control_state.h"
#include "controls_internal.h"
#include "item_list.h"

namespace mfc {
namespace {

// Keeps the entries and the selection of one combo box window and answers its messages.
// comboBoxProc passes them to controlProc, which creates the ComboBox at WM_NCCREATE, keeps it
// with the window and sends later messages to handle. Selecting or clearing goes through
// setCurrent and showCurrent, so the window text changes with the selection. current is CB_ERR or
// the index of an existing entry, and inserts and deletes adjust it to stay so. The parent is told
// of drop-down and focus changes, not of selections made by message.
struct ComboBox {
    explicit ComboBox(HWND h) : hwnd(h) {}
    HWND hwnd;
    ItemList list;
    int current = CB_ERR;
    bool dropped = false;

    bool sorted() const { return (styleOf(hwnd) & CBS_SORT) != 0; }

    // The window text follows the selection.
    void showCurrent()
    {
        const char *t = list.valid(current) ? list.items[static_cast<size_t>(current)].text.c_str() : "";
        DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t));
    }

    LRESULT setCurrent(int index)
    {
        // -1 is let through because it clears the selection; another invalid index leaves both
        // current and the text as they were.
        if (index != -1 && !list.valid(index)) {
            return CB_ERR;
        }
        current = index;
        showCurrent();
        // Clearing also answers CB_ERR, so for index -1 that result does not mean failure.
        return index == -1 ? CB_ERR : index;
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam)
    {
        const char *text = reinterpret_cast<const char *>(lParam);
        // Goes through a signed type so that an all-ones wParam arrives as -1.
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        switch (message) {
        case CB_ADDSTRING:
        case CB_INSERTSTRING: {
            int at = message == CB_ADDSTRING ? list.add(text, sorted()) : list.insert(index, text);
            if (at < 0) {
                return CB_ERR;
            }
            // With entry 2 selected, an insert at 1 makes current 3; the text stays, since the
            // same entry is selected.
            if (current != CB_ERR && current >= at) {
                ++current;
            }
            return at;
        }
        case CB_DELETESTRING:
            if (!list.valid(index)) {
                return CB_ERR;
            }
            list.items.erase(list.items.begin() + index);
            // Deleting the selected entry also clears the text; deleting entry 1 while 3 is
            // selected just makes current 2.
            if (current == index) {
                setCurrent(-1);
            } else if (current > index) {
                --current;
            }
            return list.count();
        case CB_RESETCONTENT:
            list.items.clear();
            setCurrent(-1);
            return 0;
        case CB_GETCOUNT:
            return list.count();
        case CB_GETCURSEL:
            return current;
        case CB_SETCURSEL:
            return setCurrent(index);
        case CB_GETLBTEXT:
            if (!list.valid(index) || text == nullptr) {
                return CB_ERR;
            }
            // The terminating NUL is copied too, so the caller's buffer needs one byte more than
            // CB_GETLBTEXTLEN reports; the result leaves the NUL out.
            std::memcpy(reinterpret_cast<char *>(lParam), list.items[static_cast<size_t>(index)].text.c_str(),
                        list.items[static_cast<size_t>(index)].text.size() + 1);
            return static_cast<LRESULT>(list.items[static_cast<size_t>(index)].text.size());
        case CB_GETLBTEXTLEN:
            return list.valid(index) ? static_cast<LRESULT>(list.items[static_cast<size_t>(index)].text.size())
                                     : CB_ERR;
        case CB_FINDSTRING:
            return list.find(index, text, false);
        case CB_FINDSTRINGEXACT:
            return list.find(index, text, true);
        case CB_SELECTSTRING: {
            int found = list.find(index, text, false);
            return found < 0 ? CB_ERR : setCurrent(found);
        }
        case CB_SETITEMDATA:
            if (!list.valid(index)) {
                return CB_ERR;
            }
            list.items[static_cast<size_t>(index)].data = lParam;
            return 0;
        case CB_GETITEMDATA:
            return list.valid(index) ? list.items[static_cast<size_t>(index)].data : CB_ERR;
        case CB_SHOWDROPDOWN:
            // Repeating the present state sends nothing. dropped is set before the notification,
            // so a handler that sends CB_GETDROPPEDSTATE gets the new state.
            if ((wParam != 0) != dropped) {
                dropped = wParam != 0;
                notifyParent(hwnd, dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
            }
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return dropped ? TRUE : FALSE;
        case CB_LIMITTEXT:
            return TRUE;
        case WM_SETFOCUS:
            notifyParent(hwnd, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            notifyParent(hwnd, CBN_KILLFOCUS);
            return 0;
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
    }
};

}  // namespace

LRESULT CALLBACK comboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return controlProc<ComboBox>(hwnd, message, wParam, lParam);
}

}  // namespace mfc
