// The entries of a list box or of a combo box's list, and the rules both
// share: sorted insertion and searches without regard to letter case.
#pragma once

#include <string>
#include <vector>

#include <win32/types.h>

namespace mfc {

int compareNoCase(const std::string &a, const std::string &b);
bool startsWithNoCase(const std::string &text, const std::string &prefix);

struct ListItem {
    std::string text;
    LPARAM data = 0;
    bool selected = false;
};

class ItemList {
public:
    std::vector<ListItem> items;

    int count() const { return static_cast<int>(items.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    // Index of the new entry; a sorted list places it after every entry
    // that compares equal or less.
    int add(const char *text, bool sorted);
    // At `index`, or at the end for -1; -1 when the index is out of range.
    int insert(int index, const char *text);
    // Search after `start` to the end, then from the top up to `start`;
    // -1 starts at the top. -1 when nothing matches.
    int find(int start, const char *text, bool exact) const;
};

}  // namespace mfc
