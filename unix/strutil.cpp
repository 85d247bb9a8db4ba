/*
 * Case-blind comparison runs both strings byte by byte through one table built at compile time,
 * and every compare function ends in the loop of strNCaseCmp.
 */
#include "unix/strutil.h"

#include <array>
#include <cstdint>

namespace qlunix {
namespace {

constexpr std::array<uint8_t, 256> makeCharmap() {
    std::array<uint8_t, 256> map{};
    for (int i = 0; i < 256; ++i) {
        const bool folds = (i >= 'A' && i <= 'Z') || (i >= 193 && i <= 218);
        map[i] = static_cast<uint8_t>(folds ? i + 32 : i);
    }
    return map;
}
constexpr std::array<uint8_t, 256> charmap = makeCharmap();

// Bytes from 128 up come out negative: 193 folds to 225, read as -31, so it sorts before 'A' (97).
int folded(char c) { return static_cast<int8_t>(charmap[static_cast<uint8_t>(c)]); }

}  // namespace

void strUpper(char* text) {
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 32);
}

int strNCaseCmp(const char* a, const char* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const int x = folded(a[i]), y = folded(b[i]);
        if (x != y) return x - y;
        // Only 0 folds to 0, so b ends here too; strCaseCmp relies on this stop.
        if (a[i] == '\0') return 0;
    }
    return 0;
}

int strCaseCmp(const char* a, const char* b) { return strNCaseCmp(a, b, SIZE_MAX); }

int strICmp(const char* a, const char* b) { return static_cast<int16_t>(strCaseCmp(a, b)); }

int strNICmp(const char* a, const char* b, size_t count) {
    // Differences stay within -255 to 255, so the narrowing keeps their value.
    return static_cast<int16_t>(strNCaseCmp(a, b, count));
}

}  // namespace qlunix
