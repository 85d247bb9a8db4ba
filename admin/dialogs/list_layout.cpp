/*
 * Measures controls and text in pixels to line up list rows with their headings, and falls back
 * quietly when a window is not there: a width of 0, zero edges or no tab stops set.
 */
#include "admin/dialogs/list_layout.h"

#include "admin/core/stream_records.h"

#include <mfc/dialogs.h>

#include <vector>

namespace qladmin {

int hundredUnitsWidth(CWnd& dialog) {
    RECT r{0, 0, 100, 100};
    if (!dialog.m_hWnd || !MapDialogRect(dialog.m_hWnd, &r)) return 0;
    return r.right - r.left;
}

Edges controlEdges(CWnd& dialog, int id) {
    CWnd* control = dialog.GetDlgItem(id);
    if (!control) return {};
    RECT r{};
    control->GetWindowRect(&r);
    return {r.left, r.right};
}

void setTabStopsAt(CWnd& dialog, CListBox& list, int origin, std::initializer_list<int> stops) {
    const int width = hundredUnitsWidth(dialog);
    if (width <= 0 || !list.m_hWnd) return;
    std::vector<int> units;
    // With an origin of 20, a stop at 120 is passed on as 100 pixels, with the width of 100 units
    // as the scale.
    for (const int x : stops) units.push_back(tabStopUnits(x - origin, width));
    list.SetTabStops(int(units.size()), units.data());
}

std::string shortenToWidth(CDC* dc, std::string text, int width) {
    if (!dc || width <= 0) return text;
    while (text.size() > 1 && dc->GetTextExtent(text.c_str(), int(text.size())).cx >= width) text.pop_back();
    return text;
}

}  // namespace qladmin
