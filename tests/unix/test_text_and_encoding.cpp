// The library's own case fold and the 40-byte password encoding.
#include "unix/encode.h"
#include "unix/strutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <algorithm>

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

TEST(CaseFold, ComparesThroughTheFoldAndOrdersBySignedBytes) {
    const struct {
        const char *a, *b;
        int expected;
    } cases[] = {
        {"ABC", "abc", 0},
        {"a", "B", -1},
        {"B", "a", 1},
        {"ab", "abc", -1},
        {"", "", 0},
        {"\xC1", "\xE1", 0},   // 193 folds to 225
        {"\xDB", "\xFB", -1},  // 219 is past the folded range and stays below 251
        {"\xE0", "a", -1},     // a byte above 127 counts as negative
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(qlunix::strCaseCmp(c.a, c.b)), c.expected) << c.a << " " << c.b;
        EXPECT_EQ(sign(qlunix::strICmp(c.a, c.b)), c.expected) << c.a << " " << c.b;
    }
}

TEST(CaseFold, TheCountedFormStopsAtItsCountAndAZeroCountComparesNothing) {
    EXPECT_EQ(qlunix::strNCaseCmp("abcX", "ABCy", 3), 0);
    EXPECT_NE(qlunix::strNCaseCmp("abcX", "ABCy", 4), 0);
    EXPECT_EQ(qlunix::strNCaseCmp("a", "b", 0), 0);
    // A count beyond both texts stops at their end.
    EXPECT_EQ(qlunix::strNICmp("abc", "ABC", 1000), 0);
}

TEST(CaseFold, UpperCasesOnlyTheLettersAToZ) {
    char text[] = "abz\xE1Q1";
    qlunix::strUpper(text);
    EXPECT_STREQ(text, "ABZ\xE1Q1");
}

TEST(PasswordEncoding, KeepsTheKeyAndEnciphersEachBlockAloneTheSameWayEachTime) {
    const uint8_t key[8] = {1, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    uint8_t keyCopy[8];
    std::memcpy(keyCopy, key, 8);
    uint8_t a[8] = {'s', 'e', 'c', 'r', 'e', 't', 0, 0}, b[8];
    std::memcpy(b, a, 8);
    qlunix::encodeData(key, a);
    qlunix::encodeData(key, b);
    EXPECT_EQ(std::memcmp(key, keyCopy, 8), 0);
    EXPECT_EQ(std::memcmp(a, b, 8), 0);
    EXPECT_NE(std::memcmp(a, "secret\0\0", 8), 0);

    // Five equal plaintext blocks give five equal blocks: no chaining.
    const std::string forty(40, 'x');
    uint8_t out[40];
    ASSERT_TRUE(qlunix::encodePassword(forty.c_str(), key, out));
    for (int i = 1; i < 5; ++i) EXPECT_EQ(std::memcmp(out, out + 8 * i, 8), 0);
    // Another key gives another answer.
    uint8_t other[40];
    const uint8_t key2[8] = {2, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    ASSERT_TRUE(qlunix::encodePassword(forty.c_str(), key2, other));
    EXPECT_NE(std::memcmp(out, other, 8), 0);
}

TEST(PasswordEncoding, EveryBlockValueEnciphersToADistinctBlock) {
    // The cipher is a permutation: the blocks 0-255 in the first byte all
    // give different results, so the Qserver can decipher every answer.
    const uint8_t key[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    std::vector<std::string> seen;
    for (int v = 0; v < 256; ++v) {
        uint8_t block[8] = {static_cast<uint8_t>(v)};
        qlunix::encodeData(key, block);
        seen.emplace_back(reinterpret_cast<char*>(block), 8);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
}

TEST(PasswordEncoding, APasswordLongerThanFortyIsRefusedNotCut) {
    const uint8_t key[8] = {};
    uint8_t out[40];
    EXPECT_TRUE(qlunix::encodePassword(std::string(40, 'p').c_str(), key, out));
    EXPECT_FALSE(qlunix::encodePassword(std::string(45, 'p').c_str(), key, out));
}

}  // namespace
