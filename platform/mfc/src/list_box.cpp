// List boxes: sorted or unsorted, single or extended (several) selection,
// tab stops. LBN_SELCHANGE and LBN_DBLCLK go to the parent only for a
// choice of the user (see mfc/frontend.h) and only with LBS_NOTIFY.
#include <cstring>

#include "control_state.h"
#include "controls_internal.h"
#include "item_list.h"

namespace mfc {
namespace {

// Keeps the state of one list box window and answers the LB_ messages sent to it. The selection is
// held in two ways: with single selection it is `current` alone, with several it is the `selected`
// flag of each entry, and `current` is just the caret. Messages that add or remove an entry change
// `list` first, then let shifted() correct `current`, then ask for a repaint. None of the LB_
// cases notifies the parent.
struct ListBox {
    explicit ListBox(HWND h) : hwnd(h) {}
    HWND hwnd;
    ItemList list;
    int current = LB_ERR;  // the selection (single) or the caret (several)
    std::vector<int> tabStops;

    bool several() const { return (styleOf(hwnd) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0; }
    bool sorted() const { return (styleOf(hwnd) & LBS_SORT) != 0; }

    void changed() { InvalidateRect(hwnd, nullptr, TRUE); }

    // Keeps the selection on the same entry when one is inserted or removed.
    void shifted(int at, int by)
    {
        // `at` is the first index, in the old numbering, whose entry moved. With current 4, an
        // insertion at 2 gives 5, and a deletion of 2, passed as (3, -1), gives 3.
        if (current != LB_ERR && current >= at) {
            current += by;
        }
        // The count is the new one, so the list must be changed before this call; otherwise a
        // selected last entry pushed down by an insertion would lose its selection.
        if (current < 0 || current >= list.count()) {
            current = LB_ERR;
        }
    }

    LRESULT setCurrent(int index)
    {
        if (index != -1 && !list.valid(index)) {
            return LB_ERR;
        }
        // Choosing one entry drops every other selection, and -1 drops them all.
        if (several()) {
            for (ListItem &item : list.items) {
                item.selected = false;
            }
            if (index != -1) {
                list.items[static_cast<size_t>(index)].selected = true;
            }
        }
        current = index;
        changed();
        // Clearing with -1 succeeds but also returns LB_ERR, so the caller cannot tell it from a
        // bad index by the result.
        return index == -1 ? LB_ERR : index;
    }

    LRESULT setSel(bool select, int index)
    {
        if (!several() || (index != -1 && !list.valid(index))) {
            return LB_ERR;
        }
        for (int i = 0; i < list.count(); ++i) {
            // Index -1 stands for all entries; the caret then stays where it was.
            if (index == -1 || i == index) {
                list.items[static_cast<size_t>(i)].selected = select;
            }
        }
        if (index != -1) {
            current = index;
        }
        changed();
        return 0;
    }

    LRESULT selCount() const
    {
        if (!several()) {
            return LB_ERR;
        }
        int n = 0;
        for (const ListItem &item : list.items) {
            n += item.selected ? 1 : 0;
        }
        return n;
    }

    LRESULT selItems(int max, int *out) const
    {
        if (!several() || out == nullptr) {
            return LB_ERR;
        }
        int n = 0;
        // Stops at `max` entries: with 1, 3 and 4 selected and a max of 2, it writes 1 and 3 and
        // returns 2.
        for (int i = 0; i < list.count() && n < max; ++i) {
            if (list.items[static_cast<size_t>(i)].selected) {
                out[n++] = i;
            }
        }
        return n;
    }

    LRESULT getText(int index, char *out) const
    {
        if (!list.valid(index) || out == nullptr) {
            return LB_ERR;
        }
        const std::string &t = list.items[static_cast<size_t>(index)].text;
        // The extra byte is the terminating zero, which the returned length leaves out: "abc"
        // writes 4 bytes and returns 3.
        std::memcpy(out, t.c_str(), t.size() + 1);
        return static_cast<LRESULT>(t.size());
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam)
    {
        const char *text = reinterpret_cast<const char *>(lParam);
        // The signed cast keeps a -1 sent as WPARAM at -1, which several messages give a meaning
        // of its own.
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        switch (message) {
        case LB_ADDSTRING: {
            int at = list.add(text, sorted());
            shifted(at, 1);
            changed();
            return at;
        }
        case LB_INSERTSTRING: {
            // The position is the sender's even in a sorted list; -1 appends.
            int at = list.insert(index, text);
            if (at < 0) {
                return LB_ERR;
            }
            shifted(at, 1);
            changed();
            return at;
        }
        case LB_DELETESTRING:
            if (!list.valid(index)) {
                return LB_ERR;
            }
            list.items.erase(list.items.begin() + index);
            // Must come before shifted(), which starts at the next entry and would leave `current`
            // on the one that moved into the gap.
            if (current == index) {
                current = LB_ERR;
            }
            shifted(index + 1, -1);
            changed();
            return list.count();
        case LB_RESETCONTENT:
            list.items.clear();
            current = LB_ERR;
            changed();
            return 0;
        case LB_GETCOUNT:
            return list.count();
        case LB_GETTEXT:
            return getText(index, reinterpret_cast<char *>(lParam));
        case LB_GETTEXTLEN:
            return list.valid(index) ? static_cast<LRESULT>(list.items[static_cast<size_t>(index)].text.size())
                                     : LB_ERR;
        case LB_SETCURSEL:
            return setCurrent(index);
        case LB_GETCURSEL:
            return current;
        case LB_SETSEL:
            // Here the index travels in lParam, since wParam carries the select flag.
            return setSel(wParam != 0, static_cast<int>(lParam));
        case LB_GETSEL:
            if (!list.valid(index)) {
                return LB_ERR;
            }
            return several() ? list.items[static_cast<size_t>(index)].selected : index == current;
        case LB_GETSELCOUNT:
            return selCount();
        case LB_GETSELITEMS:
            return selItems(index, reinterpret_cast<int *>(lParam));
        case LB_FINDSTRING:
            return list.find(index, text, false);
        case LB_FINDSTRINGEXACT:
            return list.find(index, text, true);
        case LB_SELECTSTRING: {
            int found = list.find(index, text, false);
            // Goes through setCurrent(), so with several selections the match becomes the only one
            // selected.
            return found < 0 ? LB_ERR : setCurrent(found);
        }
        case LB_SETITEMDATA:
            if (!list.valid(index)) {
                return LB_ERR;
            }
            list.items[static_cast<size_t>(index)].data = lParam;
            return 0;
        case LB_GETITEMDATA:
            return list.valid(index) ? list.items[static_cast<size_t>(index)].data : LB_ERR;
        case LB_SETTABSTOPS: {
            const int *stops = reinterpret_cast<const int *>(lParam);
            // wParam is the number of stops. They are copied, and a null array clears them.
            tabStops.assign(stops, stops + (stops != nullptr ? index : 0));
            return TRUE;
        }
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
    }
};

}  // namespace

LRESULT CALLBACK listBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return controlProc<ListBox>(hwnd, message, wParam, lParam);
}

std::vector<int> listTabStops(HWND hwnd)
{
    char name[32] = {};
    GetClassNameA(hwnd, name, sizeof name);
    // The class name is checked first because the state is read as a ListBox; another control
    // yields no stops.
    const ListBox *box = std::strcmp(name, WC_LISTBOX) == 0 ? controlState<ListBox>(hwnd) : nullptr;
    return box != nullptr ? box->tabStops : std::vector<int>();
}

}  // namespace mfc
