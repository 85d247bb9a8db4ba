// Listing the advertised services of a stream type: the name servers first,
// then the bindery or a general service query when no name server answers.
#pragma once

#include <quillon/result.h>

#include <cstdint>

// Told of each advertised service, in the order the network gives them:
// `serverName` is a NUL-terminated text (never more than 49 characters, so a
// name that does not fit a ServerID can be told apart), `address` the
// `addressLength` bytes of its IPX address (always 12: network 4, node 6,
// socket 2, network byte order, ready for scOpen), and `value` the caller's
// value unchanged (pointer-sized, so a caller may pass the address of its
// own state). The callback copies what it keeps; the pointers are valid
// for the call only. Returning false stops the enumeration at once.
using ServerEnumCallback = bool (*)(const char* serverName, const uint8_t* address,
                                    uint16_t addressLength, uintptr_t value);

// Enumerates the services of `streamType` (1 call control, 2 administration;
// a name server is asked for any type, 0 included). The name servers that
// answer the nearest-service query are asked over SPX; only when none
// answers does the lookup fall back, for stream types 1 and 2, to the bindery
// or a general service query.
//   0   at least one name was passed (or a callback stopped the listing, or
//       the bindery was scanned);
//   -2  no name server and a stream type other than 1 or 2;
//   -5  nothing advertised, or only empty lists;
//   -9  a name server answered with something other than a name list;
//   the session layer's code when no name server could be reached or read.
ResultCode scEnumServerNames(int32_t streamType, ServerEnumCallback callback, uintptr_t value);

// What one lookup has learnt so far, across the name servers it asks.
struct ScNameLookup {
    int32_t streamType;
    ServerEnumCallback callback;
    uintptr_t value;
    ResultCode result = serverNotFound;  // the last failure
    bool found = false;                  // a name was passed to the callback
};

// The dialogue with the one name server at `address` (12 bytes): the
// request for `lookup.streamType`, then every reply until one says no more.
// False when the callback stopped the lookup.
bool scAskNameServer(const uint8_t* address, ScNameLookup& lookup);
