// The callbacks of the service lookup: the open's search for one ServerID,
// and the relay of every name to the application's ServerNameCallback.
#pragma once

#include <quillon/qlclient.h>

#include <cstdint>

// What the search for one ServerID fills.
struct OpenLookup {
    const char* serverID;
    uint8_t address[128];
    bool found;
};

// Matches an advertised name with the wanted ServerID (an OpenLookup in
// `value`), letter case aside, and copies the address of the match. Only a
// 12-byte IPX address can be connected to: other addresses are passed over.
bool openEnumCB(const char* name, const uint8_t* address, uint16_t length, uintptr_t value);

// The application's callback and its value, relayed by servEnumCB.
struct NameEnumeration {
    ServerNameCallback callback;
    uint32_t userParam;
};
bool servEnumCB(const char* name, const uint8_t* address, uint16_t length, uintptr_t value);

// How the library compares two names without regard to case; each library
// defines it.
int compareNamesNoCase(const char* a, const char* b);
