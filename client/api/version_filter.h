// The API version text of an open: "QL" and a list of versions and ranges,
// cut down to the versions this library offers for the stream type.
#pragma once

#include <cstdint>

// Writes the canonical text (at most 21 bytes with its NUL) and returns 1,
// or returns 0 when no offered version is left or the text is malformed.
int filterVersion(int32_t streamType, const char* text, char out[21]);
