// The 40-byte password answer: the password in 40 bytes, each 8-byte block
// enciphered under the Qserver's challenge key. The tables are constants of
// the protocol; the simulator checks an answer with this same code.
#pragma once

#include <cstdint>

namespace qlunix {

enum : unsigned { kEncodedPasswordSize = 40, kMaxEncodedPassword = 40 };

// Enciphers one 8-byte block in place under `key`, which is left as it was.
void encodeData(const uint8_t key[8], uint8_t block[8]);

// The password (at most 40 characters, NUL-padded to 40 bytes) enciphered
// block by block. False, with `out` zeroed, for a longer password.
bool encodePassword(const char* password, const uint8_t key[8], uint8_t out[kEncodedPasswordSize]);

}  // namespace qlunix
