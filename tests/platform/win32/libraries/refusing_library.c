/* A library whose entry routine refuses the process attach. */
#include <win32/process.h>

void testRecordEntry(const char *library, HINSTANCE instance, DWORD reason);

static BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    testRecordEntry("refusing", instance, reason);
    return reason != DLL_PROCESS_ATTACH;
}
QL_DLL_ENTRY(DllMain)
