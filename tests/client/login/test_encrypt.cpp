// The password answer: answers computed by a separate rendering of the
// algorithm pin it (the Qserver computes the same), and its edge cases.
#include "client/login/encrypt.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace ql::login {
namespace {

using Answer = std::array<uint8_t, 8>;

Answer answer(uint32_t objectID, const char* password, std::array<uint8_t, 8> key) {
    Answer a{};
    scramblePassword(objectID, password, key.data(), a.data());
    return a;
}

TEST(PasswordAnswer, KnownAnswers) {
    EXPECT_EQ(answer(0x01020304, "secret", {1, 2, 3, 4, 5, 6, 7, 8}),
              (Answer{0x51, 0x9C, 0x61, 0x1A, 0x1C, 0x0E, 0xE0, 0xA3}));
    EXPECT_EQ(answer(0xFFFFFFFF, std::string(32, 'A').c_str(), {0xFF, 0, 0xFF, 0, 1, 2, 3, 4}),
              (Answer{0xC3, 0xDB, 0xFB, 0xFF, 0xDF, 0xE4, 0x52, 0xB6}));
    // An empty password folds the identifier alone; it is defined, not an error.
    EXPECT_EQ(answer(0, "", {}), Answer{});
    EXPECT_EQ(answer(0, nullptr, {}), Answer{});
}

TEST(PasswordAnswer, LetterCaseDoesNotMatterAndTheCallersTextStays) {
    char mixed[] = "Pass-Word_9";
    const Answer upper = answer(77, "PASS-WORD_9", {9, 8, 7, 6, 5, 4, 3, 2});
    EXPECT_EQ(answer(77, mixed, {9, 8, 7, 6, 5, 4, 3, 2}), upper);
    EXPECT_STREQ(mixed, "Pass-Word_9");
    EXPECT_NE(answer(78, mixed, {9, 8, 7, 6, 5, 4, 3, 2}), upper);
    EXPECT_NE(answer(77, mixed, {9, 8, 7, 6, 5, 4, 3, 3}), upper);
}

TEST(PasswordAnswer, FoldDropsTrailingZeroBytes) {
    const uint8_t id[4] = {1, 2, 3, 4};
    const uint8_t data[6] = {'a', 'b', 'c', 0, 0, 0};
    uint8_t withZeros[16], without[16];
    encryptPassword(id, data, sizeof data, withZeros);
    encryptPassword(id, data, 3, without);
    EXPECT_EQ(std::memcmp(withZeros, without, 16), 0);
    // All zeros is the empty input.
    uint8_t empty[16], zeros[16];
    encryptPassword(id, data, 0, empty);
    const uint8_t allZero[4] = {};
    encryptPassword(id, allZero, 4, zeros);
    EXPECT_EQ(std::memcmp(empty, zeros, 16), 0);
}

TEST(PasswordAnswer, WholeBlocksNeedNoPositionFill) {
    // 32 bytes fold as one whole block; the same 32 bytes followed by a
    // 32-byte block of zeros differ only by nothing (trailing zeros drop).
    const uint8_t id[4] = {5, 6, 7, 8};
    uint8_t data[64] = {};
    for (int i = 0; i < 32; ++i) data[i] = static_cast<uint8_t>('A' + i % 26);
    uint8_t one[16], two[16];
    encryptPassword(id, data, 32, one);
    encryptPassword(id, data, 64, two);
    EXPECT_EQ(std::memcmp(one, two, 16), 0);
    // A 33rd byte brings a tail, and with it the position fill.
    data[32] = 'Z';
    encryptPassword(id, data, 33, two);
    EXPECT_NE(std::memcmp(one, two, 16), 0);
}

}  // namespace
}  // namespace ql::login
