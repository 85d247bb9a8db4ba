/* Mailslots of the Win32 stand-in: one receiver, any number of writers, one
 * whole message per write.
 *
 * A mailslot "\\.\mailslot\NAME" (the prefix in any case; NAME is compared
 * without regard to case) is a local socket in a directory that only its
 * user can enter (mode 0700): $XDG_RUNTIME_DIR/ql-mailslots when that
 * directory is the user's own, else /tmp/ql-mailslots-<uid>. So only
 * processes of the same user can reach it; with QL_SHARED_NAMESPACE set, only
 * those that set the same namespace. Messages of up to 64 KiB and
 * more are carried whole. A writer's messages arrive in the order written;
 * messages of different writers interleave in no fixed order.
 *
 * CreateFileA, ReadFile and WriteFile serve mailslots only; CloseHandle
 * closes either end. */
#ifndef QL_WIN32_MAILSLOT_H
#define QL_WIN32_MAILSLOT_H

#include <win32/types.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MAILSLOT_WAIT_FOREVER 0xFFFFFFFFu
#define MAILSLOT_NO_MESSAGE 0xFFFFFFFFu

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u

/* Asynchronous reads and writes are not offered: pass NULL. */
typedef struct _OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

/* The receiving end. maxMessageSize (0: any) is only reported by
 * GetMailslotInfo; readTimeout is how long ReadFile waits for a message, in
 * milliseconds (0: not at all, MAILSLOT_WAIT_FOREVER). INVALID_HANDLE_VALUE
 * with ERROR_ALREADY_EXISTS when a receiver of that name exists,
 * ERROR_INVALID_NAME for a name that is not a mailslot's (or too long),
 * ERROR_ACCESS_DENIED when the directory is not safely the user's own. */
HANDLE WINAPI CreateMailslotA(LPCSTR name, DWORD maxMessageSize, DWORD readTimeout,
                              LPSECURITY_ATTRIBUTES attributes);
#define CreateMailslot CreateMailslotA

/* Any argument may be NULL. nextSize is MAILSLOT_NO_MESSAGE when no
 * message waits. */
BOOL WINAPI GetMailslotInfo(HANDLE mailslot, LPDWORD maxMessageSize, LPDWORD nextSize,
                            LPDWORD messageCount, LPDWORD readTimeout);

/* Opens a mailslot for writing (access must include GENERIC_WRITE).
 * INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when it has no receiver,
 * ERROR_NOT_SUPPORTED for a name that is not a mailslot's. */
HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES attributes, DWORD creation, DWORD flags,
                          HANDLE templateFile);
#define CreateFile CreateFileA

/* Writes one whole message. When the receiver is slow to read, waits at
 * most one second for room, then fails with ERROR_NO_DATA (nothing of the
 * message is sent); ERROR_BROKEN_PIPE when the receiver has gone. */
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD written,
                      LPOVERLAPPED overlapped);

/* Reads one whole message on the receiving end, waiting as the mailslot's
 * read time-out says: FALSE with ERROR_SEM_TIMEOUT when none came, with
 * ERROR_INSUFFICIENT_BUFFER (the message stays) when it does not fit. */
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD read,
                     LPOVERLAPPED overlapped);

#ifdef __cplusplus
}
#endif

#endif
