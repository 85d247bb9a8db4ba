#include "client/api/version_filter.h"

#include <quillon/acs.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr int maxVersion = 32;
constexpr long saturation = 1000000;

// Reads a signed decimal number with leading blanks and a sign. A number of
// more than seven digits is read to its end but saturates, so no number can
// overflow; anything above 32 has no place in the set and selects nothing.
bool readNumber(const char*& p, long& value) {
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        if (v < saturation) v = v * 10 + (*p - '0');
    value = negative ? -v : v;
    return true;
}

uint32_t versionsBetween(long from, long to) {
    uint32_t set = 0;
    for (long v = from; v <= to && v <= maxVersion; ++v) set |= 1u << (v - 1);
    return set;
}

// The versions a text names, or false when it is malformed.
bool parseVersions(const char* p, uint32_t& set) {
    set = 0;
    for (;;) {
        long from, to;
        if (!readNumber(p, from) || from <= 0) return false;
        to = from;
        if (*p == '-') {
            ++p;
            if (!readNumber(p, to) || to <= from) return false;
        }
        set |= versionsBetween(from, to);
        if (*p == '\0') return true;
        if (*p++ != ':') return false;
    }
}

void writeCanonical(uint32_t set, char out[21]) {
    char* w = out;
    std::memcpy(w, "QL", 2);
    w += 2;
    bool first = true;
    for (int v = 1; v <= maxVersion; ++v) {
        if (!(set & (1u << (v - 1)))) continue;
        int last = v;
        while (last < maxVersion && (set & (1u << last))) ++last;
        const int room = static_cast<int>(out + 21 - w);
        const int n = last == v ? std::snprintf(w, room, "%s%d", first ? "" : ":", v)
                                : std::snprintf(w, room, "%s%d-%d", first ? "" : ":", v, last);
        w += n;
        first = false;
        v = last;
    }
    *w = '\0';
}

}  // namespace

int filterVersion(int32_t streamType, const char* text, char out[21]) {
    if (std::strncmp(text, "QL", 2) != 0) {
        std::strcpy(out, "QL1");
        return 1;
    }
    uint32_t set;
    if (!parseVersions(text + 2, set)) return 0;
    const uint32_t offered = streamType == cstaStream ? 0x3u : streamType == oamStream ? 0x1Fu : 0u;
    set &= offered;
    if (!set) return 0;
    writeCanonical(set, out);
    return 1;
}
