// The password answer of the login handshake. The password never travels:
// the Qserver's challenge (an object identifier and an 8-byte key) is folded
// with the upper-cased password into an 8-byte answer, which the Qserver,
// knowing the password, computes too. The simulator uses the same code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ql::login {

// The 8-byte answer for `password` (NUL-terminated) and the challenge.
void scramblePassword(uint32_t objectID, const char* password, const uint8_t key[8], uint8_t answer[8]);

// Folds `length` bytes of `input` with a 4-byte identifier into 16 bytes.
void encryptPassword(const uint8_t identifier[4], const uint8_t* input, size_t length, uint8_t out[16]);

// Mixes a 32-byte working block (changed) down to 16 bytes.
void encrypt(uint8_t block[32], uint8_t out[16]);

}  // namespace ql::login
