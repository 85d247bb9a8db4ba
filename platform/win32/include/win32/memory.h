/* Global memory blocks and the pointer checks of the Win32 stand-in. */
#ifndef QL_WIN32_MEMORY_H
#define QL_WIN32_MEMORY_H

#include <win32/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* GlobalAlloc flags. GMEM_SHARE is accepted and has no effect: a block is
 * always private to the process that allocated it. */
#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_SHARE 0x2000u
#define GMEM_DDESHARE GMEM_SHARE
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

/* A fixed block's handle is its address; a moveable block's handle is an
 * opaque value that GlobalLock turns into the address. Every call checks the
 * handle against the live blocks: a freed or foreign handle fails with
 * ERROR_INVALID_HANDLE instead of corrupting memory. */
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID WINAPI GlobalLock(HGLOBAL memory);
/* Nonzero while the block is still locked; 0 with NO_ERROR when this call
 * unlocked it, 0 with ERROR_NOT_LOCKED when it was not locked. */
BOOL WINAPI GlobalUnlock(HGLOBAL memory);
/* An unlocked moveable block may move. A locked moveable block or a fixed
 * block moves only with GMEM_MOVEABLE in the flags (a fixed block then gets
 * a new handle, its new address); otherwise it may shrink but not grow.
 * GMEM_ZEROINIT zeroes the bytes a block grows by. */
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags);
SIZE_T WINAPI GlobalSize(HGLOBAL memory);
/* NULL on success, the handle itself when it was not a live block. */
HGLOBAL WINAPI GlobalFree(HGLOBAL memory);

/* Pointer checks against the memory as it is at the moment of the call.
 * The kernel probes it for them, so a bad pointer never raises a fault, and
 * a write check leaves the memory's contents as they are. Nonzero means
 * bad: a null pointer, a range that wraps, or a byte that is not mapped
 * with the access asked. A length of 0 is never bad. */
BOOL WINAPI IsBadReadPtr(const void *pointer, UINT_PTR bytes);
BOOL WINAPI IsBadWritePtr(LPVOID pointer, UINT_PTR bytes);
/* Bad unless every byte up to the terminating NUL, or up to maxChars bytes
 * when no NUL comes first, is readable. */
BOOL WINAPI IsBadStringPtrA(LPCSTR text, UINT_PTR maxChars);
/* Bad unless the address lies in executable memory. */
BOOL WINAPI IsBadCodePtr(FARPROC code);
#define IsBadStringPtr IsBadStringPtrA

#ifdef __cplusplus
}
#endif

#endif
