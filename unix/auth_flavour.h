// The key request's private data by which libqlclient names its login
// flavour: vendor "NT_TCP" and seven data bytes. A Qserver that sees it may
// answer with ACSAuthReplyTwo, which only this library decodes.
#pragma once

#include <cstdint>

namespace qlunix {

inline constexpr char kFlavourVendor[] = "NT_TCP";
inline constexpr uint8_t kFlavourData[7] = {0x80, 0x01, 0x01, 0x01, 0x03, 0x01, 0x01};

}  // namespace qlunix
