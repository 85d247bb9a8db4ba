// The library entry: what each process that loads the library gets, and
// what its unload takes down again.
#include "client/api/dllmain.h"

#include "client/login/netclient.h"
#include "client/trace/trace.h"
#include "client/transport/cxi.h"

namespace {

constexpr char kSharedSectionName[] = "QLCLIENT32";

SharedSection* gSharedSection = nullptr;
HCURSOR gWaitCursor = nullptr;

BOOL processAttach(HINSTANCE instance)
{
    gSharedSection = OpenSharedSection(kSharedSectionName, sharedWordCount);
    if (gSharedSection)
        SharedSectionAdd(gSharedSection, sharedAttachCount, 1);
    traceAttach(gSharedSection);
    gWaitCursor = LoadCursor(nullptr, IDC_WAIT);
    // Started now, so that every open only has to wait for it to be ready.
    return cxiStartThread(instance);
}

// Also undoes a refused attach. Other threads of the process may be blocked
// in library calls: stopping the thread and closing the sockets ends their
// waits. Stream records and rings are left, the process is ending.
void processDetach()
{
    if (gSharedSection)
        SharedSectionAdd(gSharedSection, sharedAttachCount, UINT32_MAX);
    // Waits for the thread to end; after a failed start it frees what the
    // start had made.
    cxiStopThread();
    cxiCloseAll();
    unloadNetClient();
    // Before the section that holds the registration is closed.
    traceCleanup();
    if (gSharedSection)
        CloseSharedSection(gSharedSection);
    gSharedSection = nullptr;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        return processAttach(instance);
    if (reason == DLL_PROCESS_DETACH)
        processDetach();
    return TRUE;
}

}  // namespace

QL_DLL_ENTRY(DllMain)

SharedSection* librarySharedSection()
{
    return gSharedSection;
}

HCURSOR libraryWaitCursor()
{
    return gWaitCursor;
}

int32_t WEP(int32_t)
{
    return 1;
}
