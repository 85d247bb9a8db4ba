// What the Qserver's status and tracing pages and the stream dialogs share
// about the records they list: the one rule by which names are the same,
// the texts of the records' fixed fields, the sort comparators, the
// grouping that ranks users and applications, the opening and closing
// times as the profile's "intl" section lays them out, and tab stops.
#pragma once

#include <quillon/csrv.h>
#include <quillon/qoam.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace qladmin {

// Logins, application names and Qlink names are the same when they are
// equal without regard to letter case: the Qserver matches logins and
// service names so, and every list of these pages groups and finds by it.
bool sameName(const std::string& a, const std::string& b);
// Whether `name` begins with `prefix` under the same rule.
bool beginsWithName(const std::string& name, const char* prefix);
// -1, 0 or 1 as `a` sorts before, with or after `b` under the same rule.
int compareNames(const std::string& a, const std::string& b);

// The text of a fixed record field: up to its first NUL, never past its
// end, so a field the Qserver filled to the brim stays inside the record.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The service entries a Qlink list holds beside the real Qlinks.
inline constexpr const char* kAdminServicePrefix = "PELMORA#QSRV_OAM#OAM#";
inline constexpr const char* kNameServerPrefix = "PELMORA#NSRV#NSRV#";

// The comparators, in the form the sort routine passes: two pointers to
// record pointers; negative, zero or positive.
int CompareAppName(const void* a, const void* b);   // ConnectListEntry appName
int CompareLogin(const void* a, const void* b);     // ConnectListEntry login
// The name after the 16-bit driverID heading a Qlink record
// (QsrvDriverInfo's drvrAdvName, CsrvDriverInfo's drvrName: both 49 bytes).
int CompareDriverName(const void* a, const void* b);
int CompareTimeOpened(const void* a, const void* b);  // earliest first
// The first signed 32-bit word (a group size in connectionID): largest first.
int CompareCountDescending(const void* a, const void* b);

using RecordCompare = int (*)(const void*, const void*);
void sortRecords(void** records, int count, RecordCompare compare);

// Gathers records of equal login (or application) at the front: each
// group's first record is exchanged into the next free front place with its
// size written into its connectionID. `records` must be sorted by the same
// key. Answers the number of groups; `total` (if given) receives the number
// of records grouped.
int groupByLogin(void** records, int count, int* total = nullptr);
int groupByAppName(void** records, int count, int* total = nullptr);

// The date and time layout of the "intl" section of the system profile.
struct IntlFormat {
    std::string timeSeparator = ":";  // "stime", at most 3 characters
    std::string dateSeparator = "/";  // "sdate", at most 3 characters
    int dateOrder = 0;                // "idate": 1 day before month
};
IntlFormat readIntlFormat();
// Month and day (day and month for "idate" 1) joined by the date
// separator, a blank, hour and minute joined by the time separator, two
// digits each; no year, no seconds.
std::string formatStreamTime(const OAMDate& date, const IntlFormat& format);

// A tab stop in dialog units for a distance of `pixels`, where 100 dialog
// units are `unitWidth` pixels, rounded to the nearest unit; 0 when the
// unit width is not known.
int tabStopUnits(int pixels, int unitWidth);

}  // namespace qladmin
