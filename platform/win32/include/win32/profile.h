/* The user's profile store: text files of sections and entries
 *
 *     [section]
 *     entry=value
 *
 * in the user's profile directory: QL_PROFILE_DIR, else $HOME/.quillon
 * (created on the first write). A file name without a slash names a file
 * of that directory; the Get/WriteProfile calls use its "win.ini", where
 * the "intl" section lives. Sections and entries are found without regard
 * to letter case. A value is one line: a value with a line break, or a
 * section or entry name with a line break, "]" or "=", is refused with
 * ERROR_INVALID_PARAMETER, so that no write can add sections or entries of
 * its own; so is any write that the next read would not find as written
 * (an entry "[a" of value "]" would read as a section). Lines end in LF or
 * CRLF; a write keeps every line of the file, each with its own break, and
 * a removal takes the name out of every section of that name. Writes
 * replace the file in one step (win32/file_store.h), so a reader sees the
 * old file or the new one. */
#ifndef QL_WIN32_PROFILE_H
#define QL_WIN32_PROFILE_H

#include <win32/types.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QL_PROFILE_DIR_VARIABLE "QL_PROFILE_DIR"

/* Copies the value (or `defaultValue`) into `buffer`, cut to fit; returns
 * the length copied. */
DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR entry, LPCSTR defaultValue, LPSTR buffer,
                                      DWORD size, LPCSTR file);
/* The value read as a whole number (leading digits), or `defaultValue`. */
UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR entry, INT defaultValue, LPCSTR file);
/* A NULL value removes the entry; a NULL entry removes the section. */
BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR entry, LPCSTR value, LPCSTR file);

DWORD WINAPI GetProfileStringA(LPCSTR section, LPCSTR entry, LPCSTR defaultValue, LPSTR buffer, DWORD size);
UINT WINAPI GetProfileIntA(LPCSTR section, LPCSTR entry, INT defaultValue);
BOOL WINAPI WriteProfileStringA(LPCSTR section, LPCSTR entry, LPCSTR value);

#define GetPrivateProfileString GetPrivateProfileStringA
#define GetPrivateProfileInt GetPrivateProfileIntA
#define WritePrivateProfileString WritePrivateProfileStringA
#define GetProfileString GetProfileStringA
#define GetProfileInt GetProfileIntA
#define WriteProfileString WriteProfileStringA

#ifdef __cplusplus
}
#endif

#endif
