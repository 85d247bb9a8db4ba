// Finding services on the IPX network: the Service Advertising Protocol
// queries (nearest service for the name server, general service for the
// fallback) and the network OS bindery scan.
//
// Everything runs on the calling thread. Each query opens, polls and closes
// a non-blocking datagram socket of its own (never registered with the
// socket window) and pairs its readiness check with one WSACleanup.
#pragma once

#include "client/session/sc_names.h"

#include <quillon/result.h>

#include <cstdint>

// Service types, as advertised and as bindery object types.
enum : uint16_t {
    CXI_NAME_SERVER_SERVICE = 0x055B,
    CXI_CSTA_SERVICE = 0x0559,
    CXI_OAM_SERVICE = 0x055A,
};

// The nearest name server: a null-ended list of pointers to 12-byte
// addresses holding at most one (the first entry of a reply that is fewer
// than 16 hops away), or nullptr when none answers. The list belongs to the
// calling thread and is overwritten by its next call; do not free it.
const uint8_t* const* cxiGetNameServerAddrs();

// The fallback when no name server answers: the bindery when the network OS
// library can be bound (tried once per process), else the general query.
ResultCode cxiEnumServerNames(uint16_t serviceType, ServerEnumCallback callback, uintptr_t value);

// Every bindery object of `serviceType` with its NET_ADDRESS, until the scan
// or the callback ends it. Always 0. Needs the bindery bound.
ResultCode cxiScanBindery(uint16_t serviceType, ServerEnumCallback callback, uintptr_t value);

// The general-service query: every entry fewer than 16 hops away of every
// reply, in arrival order and duplicates included, until the reads are used
// up or the callback returns false. 0 when an entry was passed, else -5.
ResultCode cxiQueryServices(uint16_t serviceType, ServerEnumCallback callback, uintptr_t value);

// One acceptable entry of a service-advertising reply. The name field has
// room for a NUL after the 48 bytes of the reply, so a name that fills them
// still ends.
enum { CXI_SAP_NAME_SIZE = 48, CXI_SAP_MAX_ENTRIES = 7 };
struct CxiSapEntry {
    char name[CXI_SAP_NAME_SIZE + 1];
    uint8_t address[12];
};

// The acceptable entries (fewer than 16 hops away) of one reply datagram of
// `length` bytes, in order, at most 7; how many were written to `out`.
int cxiSapReplyEntries(const uint8_t* reply, int length, CxiSapEntry out[CXI_SAP_MAX_ENTRIES]);
