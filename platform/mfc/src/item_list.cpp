/*
 * Keeps an ordered list of text items and places and searches them without regard to case. Sorted
 * adding and both kinds of search go through one comparison, so they agree on which texts are
 * equal. Positions are plain indexes, and -1 reports failure.
 */
#include "item_list.h"

#include <cctype>

namespace mfc {

int compareNoCase(const std::string &a, const std::string &b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int x = std::tolower(static_cast<unsigned char>(a[i]));
        int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // When one text begins the other the shorter comes first: "ab" before "ABC".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool startsWithNoCase(const std::string &text, const std::string &prefix)
{
    return text.size() >= prefix.size() && compareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

int ItemList::add(const char *text, bool sorted)
{
    ListItem item{text != nullptr ? text : "", 0, false};
    size_t at = items.size();
    if (sorted) {
        at = 0;
        // Passing equal texts as well puts a new one after them, in the order of adding. The list
        // must already be sorted.
        while (at < items.size() && compareNoCase(items[at].text, item.text) <= 0) {
            ++at;
        }
    }
    items.insert(items.begin() + static_cast<long>(at), std::move(item));
    return static_cast<int>(at);
}

int ItemList::insert(int index, const char *text)
{
    if (index == -1) {
        index = count();
    }
    if (index < 0 || index > count()) {
        return -1;
    }
    items.insert(items.begin() + index, ListItem{text != nullptr ? text : "", 0, false});
    return index;
}

int ItemList::find(int start, const char *text, bool exact) const
{
    if (text == nullptr || items.empty()) {
        return -1;
    }
    std::string wanted = text;
    // The search begins after `start` and wraps round, testing `start` last: with 4 items and
    // start 2 the order is 3, 0, 1, 2.
    int first = valid(start) ? start + 1 : 0;
    for (int n = 0; n < count(); ++n) {
        int i = (first + n) % count();
        const std::string &t = items[static_cast<size_t>(i)].text;
        if (exact ? compareNoCase(t, wanted) == 0 : startsWithNoCase(t, wanted)) {
            return i;
        }
    }
    return -1;
}

}  // namespace mfc
