// Small helpers for the fields that more than one thread reads: the broken
// flag (set by the socket-window thread, read by senders) and the reader.
#pragma once

#include "client/transport/cxi_records.h"

inline bool cxiIsBroken(const TransportStream* s) { return __atomic_load_n(&s->broken, __ATOMIC_ACQUIRE) != 0; }
inline void cxiSetBroken(TransportStream* s) { __atomic_store_n(&s->broken, uint16_t{1}, __ATOMIC_RELEASE); }
inline DWORD cxiReader(const TransportStream* s) { return __atomic_load_n(&s->reader, __ATOMIC_ACQUIRE); }
inline void cxiSetReader(TransportStream* s, DWORD thread) { __atomic_store_n(&s->reader, thread, __ATOMIC_RELEASE); }
