// The texts of the codes a test call can fail with, from the string table:
// the library's result codes, the ACS failures and the CSTA failures, each
// with its code in it. A code the table has no text for gives "".
#pragma once

#include <mfc/afxwin.h>

#include <quillon/result.h>

namespace qltest {

CString libraryText(ResultCode rc);
CString acsText(int32_t error);
CString cstaText(int32_t error);

}  // namespace qltest
