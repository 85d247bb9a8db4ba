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

/* Commands of WinHelp. */
#define HELP_CONTEXT 0x0001u
#define HELP_QUIT 0x0002u
#define HELP_INDEX 0x0003u
#define HELP_FINDER 0x000Bu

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
