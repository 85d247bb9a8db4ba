// The API version text of an open, cut down to what the library offers.
#include "client/api/version_filter.h"

#include <quillon/acs.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    int32_t streamType;
    const char* text;
    const char* want;  // nullptr: refused
};

// Runs each row through filterVersion() in turn. The stream type decides the outcome as much as
// the text does: QL1-5 comes back as QL1-2 on cstaStream, while oamStream still keeps everything
// up to 5 out of QL1-32.
TEST(FilterVersion, TextsAndTheirCanonicalForm) {
    const Case cases[] = {
        {cstaStream, "QL1-2", "QL1-2"},
        {cstaStream, "QL1-5", "QL1-2"},
        {oamStream, "QL5:1:3", "QL1:3:5"},
        {cstaStream, "QL2:1", "QL1-2"},
        {oamStream, "QL4-5:1-2", "QL1-2:4-5"},
        {oamStream, "QL1-32", "QL1-5"},
        {oamStream, "QL 2:+3", "QL2-3"},
        {cstaStream, "QL3", nullptr},
        {cstaStream, "", "QL1"},
        {oamStream, "V2", "QL1"},
        {cstaStream, "ql2", "QL1"},
        {cstaStream, "QL", nullptr},
        {cstaStream, "QL0", nullptr},
        {cstaStream, "QL2-2", nullptr},
        {cstaStream, "QL3-1", nullptr},
        {cstaStream, "QL1:", nullptr},
        {cstaStream, "QL1,2", nullptr},
        {cstaStream, "QL-1", nullptr},
        // Numbers above 32 have no place in the set and select nothing.
        {cstaStream, "QL33", nullptr},
        {cstaStream, "QL2:33-40", "QL2"},
        {cstaStream, "QL1:99999999999999999999", "QL1"},
        {oamStream, "QL1:1000000-1000001", "QL1"},
    };
    for (const Case& c : cases) {
        // Room for 20 characters and the NUL, filled afresh for each row so that an earlier row's
        // answer cannot pass for this one's.
        char out[21] = "untouched";
        const int ok = filterVersion(c.streamType, c.text, out);
        if (c.want) {
            // EXPECT rather than ASSERT lets the remaining rows run, and the streamed text tells
            // which row failed, since all of them share this line.
            EXPECT_EQ(ok, 1) << c.text;
            EXPECT_EQ(std::string(out), c.want) << c.text;
        } else {
            EXPECT_EQ(ok, 0) << c.text;
        }
    }
}

}  // namespace
