/*
 * Both callbacks find their context behind `value` and return true to go on to the next name or
 * false to stop.
 */
#include "client/api/server_names.h"

#include <cstring>

bool openEnumCB(const char* name, const uint8_t* address, uint16_t length, uintptr_t value) {
    auto* lookup = reinterpret_cast<OpenLookup*>(value);
    if (strnlen(name, sizeof(ServerID)) >= sizeof(ServerID)) return true;  // longer than any ServerID
    if (compareNamesNoCase(name, lookup->serverID) != 0 || length != 12) return true;
    std::memcpy(lookup->address, address, 12);
    lookup->found = true;
    return false;
}

bool servEnumCB(const char* name, const uint8_t*, uint16_t, uintptr_t value) {
    // Only the low byte counts: 0x100 stops, 0x101 goes on.
    const auto* e = reinterpret_cast<const NameEnumeration*>(value);
    return (e->callback(name, e->userParam) & 0xFF) != 0;
}
