/* The exports of libqlsetup.so, bound by name (or by ordinal: 1
 * IsValidInternetAddress, 2 IsWinsockProtocolPresent) by the installer. */
#ifndef QL_TOOLS_QLSETUP_H
#define QL_TOOLS_QLSETUP_H

#include <win32/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* TRUE when a socket of the family, type and protocol can be created; FALSE
 * also when Winsock cannot be loaded or started. */
BOOL WINAPI IsWinsockProtocolPresent(INT family, INT type, INT protocol);

/* FALSE for no text, a text longer than a host name can be, or one that is
 * neither a dotted address nor a name that a name service knows; TRUE when
 * Winsock cannot be loaded or started (the text cannot be disproved). */
BOOL WINAPI IsValidInternetAddress(LPCSTR text);

#ifdef __cplusplus
}
#endif

#endif
