// The control block shared by the fake network OS libraries and the tests
// that load them. It lives in a library of its own that the test program
// links, so it outlasts every load and unload of the fakes: a test sets what
// the fakes answer and reads back what they were called with.
#pragma once

#include "client/login/netclient.h"

#include <cstdint>

// The calls a test can make fail.
enum FakeNetOsCall : int32_t {
    fakeNoFailure,
    fakeCallsInit,
    fakeLocaleconv,
    fakeInitTables,
    fakeGetConnectionSlot,
    fakeAllocBuf,
    fakeInitBuf,
    fakeListPartitions,
    fakeConnectionNumber,
    fakeDefaultConnection,
    fakeReadProperty,
};

// One object of the fake bindery.
struct FakeBinderyObject {
    char name[48];            // as the bindery keeps it: all 48 bytes may be used
    uint16_t type;            // host order
    uint8_t netAddress[128];  // segment 1 of its NET_ADDRESS property
};
enum { fakeBinderyCapacity = 4 };

struct FakeNetOs {
    // Set by the test.
    FakeNetOsCall failing;          // the call that fails
    int32_t authenticated;          // what VXIsDSAuthenticated answers
    int32_t tablesPreloaded;        // tables loaded before the test ran
    uint8_t serverAddress[12];      // the only address a connection slot is found for
    uint32_t connectionNumber;      // reported for that connection
    FakeBinderyObject bindery[fakeBinderyCapacity];  // what the bindery scan finds
    int32_t binderyCount;

    // Kept by the fakes.
    int32_t tablesLoaded;           // the tables the fakes were asked to load, less those freed
    int32_t contextsHeld;           // directory contexts created and not freed
    int32_t buffersHeld;            // directory buffers allocated and not freed
    int32_t callsInitCalls;
    int32_t tableLoads;             // calls of VXInitUnicodeTables
    uint8_t slotAddress[12];        // the address of the last connection slot asked for
    int32_t scans;                  // calls of VXScanObject
    uint8_t scannedType[2];         // the object type of the last scan, as it lay in memory
};

extern "C" {
FakeNetOs* fakeNetOs();
// Back to a workstation logged into the directory through the server at
// the default address, with no call failing and nothing held.
void fakeNetOsReset();
}

// The server the fakes know when the test does not say otherwise.
constexpr uint8_t kFakeServerAddress[12] = {0x00, 0x00, 0x12, 0x34,              // network
                                            0x00, 0x1B, 0x21, 0x0A, 0x0B, 0x0C,  // node
                                            0x04, 0x51};                         // socket
constexpr uint32_t kFakeConnection = 0x00C0FFEE;
constexpr uint32_t kFakeContext = 0x00000700;
constexpr const char* kFakeServerName = "SERVER-1.SITE";
