/*
 * Who numbers a stream's requests: the application (each request carries the
 * invoke identifier its caller chose) or the library (1 to 32767, then 1
 * again, returned by the request call).
 */
#ifndef QUILLON_INVOKE_H
#define QUILLON_INVOKE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t InvokeIDType;

enum { callerAssigned = 0, libraryAssigned = 1 };

#ifdef __cplusplus
}
#endif

#endif
