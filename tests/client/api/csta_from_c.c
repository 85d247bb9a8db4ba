/* The call-control header as a C program sees it: this file must compile as
 * C, and its call goes through the same exports. */
#include <quillon/csta_api.h>

ResultCode makeCallFromC(StreamHandle acsHandle, InvokeID invokeID)
{
    return cstaMakeCall(acsHandle, invokeID, "1001", "2002", NULL);
}
