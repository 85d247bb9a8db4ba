/* Help requests. There is no help viewer: each WinHelp call is recorded
 * with its file, command and data, for the front ends to show and for
 * tests to read. */
#ifndef QL_WIN32_HELP_H
#define QL_WIN32_HELP_H

#include <win32/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QL_HELP_REQUEST {
    char file[260];
    UINT command;
    ULONG_PTR data;
} QL_HELP_REQUEST;

BOOL WINAPI WinHelpA(HWND window, LPCSTR file, UINT command, ULONG_PTR data);
#define WinHelp WinHelpA

/* The requests so far, oldest first. */
UINT WINAPI QlHelpRequestCount(void);
BOOL WINAPI QlGetHelpRequest(UINT index, QL_HELP_REQUEST *request);
void WINAPI QlClearHelpRequests(void);

#ifdef __cplusplus
}
#endif

#endif
