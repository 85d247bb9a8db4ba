#include "tools/qltest32/code_texts.h"

#include "tools/qltest32/resource.h"

namespace qltest {

namespace {

// The text of string base + offset with the code for "%1". Offsets outside
// the family's range would reach another family's strings (or none), so
// they give no text at all.
CString codeText(UINT base, int64_t offset, int64_t last, int32_t code)
{
    if (offset < 0 || offset > last)
        return CString();
    CString number;
    number.Format("%ld", static_cast<long>(code));
    CString text;
    AfxFormatString1(text, base + static_cast<UINT>(offset), number);
    return text;
}

}  // namespace

CString libraryText(ResultCode rc)
{
    return codeText(IDS_LIBRARY_TEXT, -static_cast<int64_t>(rc), IDS_LIBRARY_TEXT_LAST - IDS_LIBRARY_TEXT, rc);
}

CString acsText(int32_t error)
{
    // 0 to 117 are the Qserver's own codes, 1000 to 1008 the link's.
    return codeText(IDS_ACS_TEXT, error, IDS_LINK_TEXT_LAST - IDS_ACS_TEXT, error);
}

CString cstaText(int32_t error)
{
    return codeText(IDS_CSTA_TEXT, error, IDS_CSTA_TEXT_LAST - IDS_CSTA_TEXT, error);
}

}  // namespace qltest
