// What the fuzz targets share: a failed expectation ends the run as a crash,
// so libFuzzer keeps the input.
#pragma once

#include <cstdlib>

namespace fuzzcheck {

inline void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace fuzzcheck
