// Laying out the rows of the status lists: tab stops under heading
// controls and texts shortened to a heading's width, measured on a window
// of the snap-in.
#pragma once

#include <mfc/afxwin.h>

#include <initializer_list>
#include <string>

namespace qladmin {

// The width in pixels of 100 horizontal dialog units of `dialog`; 0 when
// it cannot be mapped.
int hundredUnitsWidth(CWnd& dialog);
// The left and right edges (screen pixels) of control `id` of `dialog`.
struct Edges {
    int left = 0, right = 0;
};
Edges controlEdges(CWnd& dialog, int id);
// Sets the tab stops of list `list` at the pixel positions `stops`, each
// taken from `origin` and turned into dialog units of `dialog`.
void setTabStopsAt(CWnd& dialog, CListBox& list, int origin, std::initializer_list<int> stops);
// Drops the last character of `text` while it has more than one and is not
// narrower than `width` pixels on `dc`; without a device context or a
// width the text stays whole.
std::string shortenToWidth(CDC* dc, std::string text, int width);

}  // namespace qladmin
