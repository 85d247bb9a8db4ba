/* A library loaded by the module tests: it reports its process attach and
 * detach to the test program and exports entry points by name and by
 * ordinal. */
#include <win32/module.h>
#include <win32/process.h>

/* Defined by the test program, which exports its symbols. */
void testRecordEntry(const char *library, HINSTANCE instance, DWORD reason);

static BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    testRecordEntry("entry", instance, reason);
    return TRUE;
}
QL_DLL_ENTRY(DllMain)

int WEP(int unused)
{
    (void)unused;
    return 1;
}

int TestAnswer(void)
{
    return 42;
}

/* Listed under an ordinal but not exported under that name. */
QL_ORDINAL_TABLE = {{1, "WEP"}, {10, "TestAnswer"}, {11, "NotExported"}, {0, NULL}};
