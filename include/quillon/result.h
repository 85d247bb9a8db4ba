/*
 * ResultCode: the signed 32-bit result of every stream, request and event
 * call. 0 or a positive invoke identifier is success.
 */
#ifndef QUILLON_RESULT_H
#define QUILLON_RESULT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t ResultCode;

enum {
    versionRefused = -1,
    badParameter = -2,
    streamExists = -3,   /* texts of the tools only; no call returns it */
    noDriver = -4,       /* texts of the tools only; no call returns it */
    serverNotFound = -5,
    noResources = -6,
    bufferTooSmall = -7,
    noMessage = -8,
    streamError = -9,
    badHandle = -10,
    streamFailed = -11,
    noSendBuffer = -12,
    sendQueueFull = -13
};

#ifdef __cplusplus
}
#endif

#endif
