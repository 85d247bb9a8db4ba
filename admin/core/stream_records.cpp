/*
 * Orders, groups and formats the records that the status and tracing lists show. The lists are
 * arrays of record pointers, and sorting or grouping moves the pointers, not the records. To rank
 * users or applications, sort by the name, group by that same name, then sort the leading group
 * entries by count. Names compare here through one folding of ASCII letters, so sorting and
 * grouping agree on which are equal.
 */
#include "admin/core/stream_records.h"

#include <win32/profile.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace qladmin {
namespace {

// Only A to Z are folded, whatever the locale. Other bytes compare by their unsigned value, so
// accented letters keep their case distinction.
int lower(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? u - 'A' + 'a' : u;
}

// Compares two fixed fields of `n` bytes up to their first NUL.
int compareFields(const char* a, const char* b, size_t n) {
    // A field filled to its last byte has no NUL, so the loop stops at `n`. Bytes after a common
    // NUL are never compared.
    for (size_t i = 0; i < n; ++i) {
        const int x = lower(a[i]), y = lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
    return 0;
}

// The sort routine passes the address of an array element, and the element is itself a pointer,
// hence the two dereferences.
template <class T>
const T& recordAt(const void* pointerToPointer) {
    return **static_cast<const T* const*>(pointerToPointer);
}

// Walks sorted records in groups of an equal `key`, as groupByLogin says.
template <size_t N>
int groupBy(void** records, int count, int* total, char (ConnectListEntry::*key)[N]) {
    // Sorted logins a, a, b, b, b, c give 3 groups, with sizes 2, 3 and 1 in the first three
    // places and a total of 6. Behind the front places the remaining pointers are no longer in
    // sorted order.
    int groups = 0, grouped = 0;
    for (int start = 0; start < count;) {
        const auto& first = *static_cast<ConnectListEntry*>(records[start]);
        int end = start + 1;
        while (end < count &&
               compareFields(first.*key, static_cast<ConnectListEntry*>(records[end])->*key, N) == 0)
            ++end;
        // `groups` never exceeds `start`, so the exchange touches no record still to be scanned.
        std::swap(records[groups], records[start]);
        // The size replaces the record's real connection ID, which can't be read from it
        // afterwards.
        static_cast<ConnectListEntry*>(records[groups])->connectionID = end - start;
        grouped += end - start;
        ++groups;
        start = end;
    }
    if (total) *total = grouped;
    return groups;
}

}  // namespace

int compareNames(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = lower(a[i]), y = lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // When one name is the beginning of the other, the shorter sorts first: "ab" comes before
    // "ABC".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool sameName(const std::string& a, const std::string& b) { return compareNames(a, b) == 0; }

bool beginsWithName(const std::string& name, const char* prefix) {
    const size_t n = std::strlen(prefix);
    // The length check comes first, so a name shorter than the prefix never matches; an empty
    // prefix matches every name.
    return name.size() >= n && sameName(name.substr(0, n), prefix);
}

int CompareAppName(const void* a, const void* b) {
    return compareFields(recordAt<ConnectListEntry>(a).appName, recordAt<ConnectListEntry>(b).appName,
                         sizeof(QAppName));
}

int CompareLogin(const void* a, const void* b) {
    return compareFields(recordAt<ConnectListEntry>(a).login, recordAt<ConnectListEntry>(b).login,
                         sizeof(QLoginID));
}

// Both Qlink records begin {int16 driverID; char name[49]}: the name is at
// offset 2 in either.
int CompareDriverName(const void* a, const void* b) {
    // One comparator serves both record types only while offset and size agree; a change to either
    // layout stops the build here.
    static_assert(offsetof(QsrvDriverInfo, drvrAdvName) == offsetof(CsrvDriverInfo, drvrName));
    static_assert(sizeof(DriverName) == sizeof(CsrvDriverName));
    // By offset: a CsrvDriverInfo is aligned to 2 bytes only, so it is never
    // read as the other record.
    const auto name = [](const void* p) {
        return *static_cast<const char* const*>(p) + offsetof(QsrvDriverInfo, drvrAdvName);
    };
    return compareFields(name(a), name(b), sizeof(DriverName));
}

int CompareTimeOpened(const void* a, const void* b) {
    const OAMDate& x = recordAt<ConnectListEntry>(a).timeOpened;
    const OAMDate& y = recordAt<ConnectListEntry>(b).timeOpened;
    // The fields run from year down to second, so the first difference decides.
    const int16_t left[] = {x.year, x.month, x.date, x.hour, x.min, x.sec};
    const int16_t right[] = {y.year, y.month, y.date, y.hour, y.min, y.sec};
    for (size_t i = 0; i < 6; ++i)
        if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
    return 0;
}

int CompareCountDescending(const void* a, const void* b) {
    int32_t x = 0, y = 0;
    // The word is copied out bytewise, so the record needs no particular type or alignment.
    // Comparing instead of subtracting keeps large values from overflowing.
    std::memcpy(&x, *static_cast<const void* const*>(a), sizeof x);
    std::memcpy(&y, *static_cast<const void* const*>(b), sizeof y);
    return x == y ? 0 : x > y ? -1 : 1;
}

void sortRecords(void** records, int count, RecordCompare compare) {
    // Records that compare equal may end in any order, since qsort is not stable.
    if (records && count > 1) std::qsort(records, size_t(count), sizeof *records, compare);
}

int groupByLogin(void** records, int count, int* total) {
    return groupBy(records, count, total, &ConnectListEntry::login);
}

int groupByAppName(void** records, int count, int* total) {
    return groupBy(records, count, total, &ConnectListEntry::appName);
}

IntlFormat readIntlFormat() {
    IntlFormat f;
    char text[4] = {};  // at most 3 characters each
    GetProfileStringA("intl", "stime", ":", text, sizeof text);
    f.timeSeparator = text;
    GetProfileStringA("intl", "sdate", "/", text, sizeof text);
    f.dateSeparator = text;
    f.dateOrder = static_cast<int>(GetProfileIntA("intl", "idate", 0));
    return f;
}

std::string formatStreamTime(const OAMDate& d, const IntlFormat& f) {
    // For 7 March, 09:05, the default layout gives "03/07 09:05" and order 1 gives "07/03 09:05".
    // Any other order value also puts the month first.
    const int first = f.dateOrder == 1 ? d.date : d.month;
    const int second = f.dateOrder == 1 ? d.month : d.date;
    char text[64];
    std::snprintf(text, sizeof text, "%02d%s%02d %02d%s%02d", first, f.dateSeparator.c_str(), second,
                  int(d.hour), f.timeSeparator.c_str(), int(d.min));
    return text;
}

int tabStopUnits(int pixels, int unitWidth) {
    if (unitWidth <= 0) return 0;
    // Adding half the divisor rounds to the nearest unit: 100 pixels at a unit width of 150 give
    // 10075 / 150, which is 67, where plain division would give 66. This holds for distances that
    // are not negative.
    return (pixels * 100 + unitWidth / 2) / unitWidth;
}

}  // namespace qladmin
