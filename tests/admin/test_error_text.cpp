// The error dialog's caption and line, made from the four kinds of report.
#include "admin/core/error_text.h"

#include <gtest/gtest.h>

namespace {

using qladmin::composeError;
using qladmin::ErrorReport;

// The two numbers of a report change meaning with its kind. For the library kind the first picks
// the operation and the second is the error, shown negated: 2 and 5 give the stream opening line
// and (-5). The database kind also takes operation and error, but shows the error as it is. For
// the server kind the first is the error and the second a stream handle. For the application kind
// the first picks the sentence, and a nonzero second is added as a failure code.
TEST(ErrorText, EachKindComposesItsLine) {
    // The handle composeError is told is the CSTA Server stream. The row with error 0 and handle
    // 77 gets the suffix naming that stream; the same row with 78 does not.
    const StreamHandle csrv = 77;
    const struct {
        ErrorReport report;
        const char* caption;
        const char* message;
    } cases[] = {
        {{qladmin::ErrLibrary, 2, 5, ""}, "System Error",
         "Opening stream to Qserver - Requested server not found (-5)."},
        {{qladmin::ErrLibrary, 22, 11, "LINK1"}, "System Error",
         "Updating trace setting for Qlink [LINK1] - Stream failed due to network problems (-11)."},
        {{qladmin::ErrLibrary, 2, 99, ""}, "System Error",
         "Opening stream to Qserver - Undefined error reported (-99)."},
        {{qladmin::ErrServer, 1003, 0, ""}, "System Error", "Invalid class rejected by Qlink (1003)."},
        {{qladmin::ErrServer, 1008, 0, ""}, "System Error",
         "Another Admin Session is already open to the selected Qlink (1008)."},
        {{qladmin::ErrServer, 150, 0, ""}, "System Error", "Undefined error reported (150)."},
        {{qladmin::ErrServer, 42, 0, ""}, "System Error", "Undefined error reported (42)."},
        {{qladmin::ErrServer, 85, 0, ""}, "System Error", "Version mismatch (85)."},
        {{qladmin::ErrServer, -1, 0, ""}, "System Error", "Undefined error reported (-1)."},
        {{qladmin::ErrServer, 0, 77, ""}, "System Error", "Stream failed (0). ( CSTA Server stream )"},
        {{qladmin::ErrServer, 0, 78, ""}, "System Error", "Stream failed (0)."},
        {{qladmin::ErrSdb, 11, 526, "300"}, "SDB Access Error",
         "Modify object failed - Duplicate SDB Key (526), Field = Device ID."},
        {{qladmin::ErrSdb, 11, 526, "201"}, "SDB Access Error",
         "Modify object failed - Duplicate SDB Key (526), Field = 201."},
        {{qladmin::ErrSdb, 12, 526, ""}, "SDB Access Error", "Insert object failed - Duplicate SDB Key (526)."},
        {{qladmin::ErrSdb, 12, 585, "601"}, "SDB Access Error",
         "Insert object failed - Only CSTA type Qlinks are allowed in a Qlink Group (585), Field = Qlink Name."},
        {{qladmin::ErrSdb, 12, 547, ""}, "SDB Access Error", "Insert object failed - Key specification (547)."},
        {{qladmin::ErrSdb, 12, 580, ""}, "SDB Access Error", "Insert object failed - Alloc resource error (580)."},
        {{qladmin::ErrSdb, 12, 562, ""}, "SDB Access Error", "Insert object failed - File already exists (562)."},
        {{qladmin::ErrSdb, 12, 588, ""}, "SDB Access Error", "Insert object failed - Undefined error reported (588)."},
        {{qladmin::ErrApplication, 242, 0, ""}, "Application Error", "SDB not ready."},
        {{qladmin::ErrApplication, 242, 3, ""}, "Application Error", "SDB not ready - failure code (3)."},
        {{qladmin::ErrApplication, 244, 0, "LINK1"}, "Application Error",
         "Qlink [LINK1] is actively registered with a Qserver and may not be modified."},
        {{7, 242, 0, ""}, "Application Error", "SDB not ready."},  // an unknown kind
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Numbers without a text of their own, such as 99, 150 and 588, must still give a full
        // line that shows the number.
        const auto e = composeError(c.report, csrv);
        EXPECT_EQ(e.caption, c.caption);
        EXPECT_EQ(e.message, c.message);
    }
}

// The text has to match a known number as a whole. 201 has no name, 30x is not a number and the
// empty text names nothing, so these three come back unchanged.
TEST(ErrorText, FieldNamesReplaceOnlyTheirNumbers) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {{"402", "Device ID"}, {"600", "Qlink Group Name"}, {"202", "IPX Network / Node"},
                 {"201", "201"},       {"30x", "30x"},               {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(qladmin::sdbFieldName(c.text), c.shown) << c.text;
}

}  // namespace
