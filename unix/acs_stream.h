// libqlclient's stream record and the handle table that turns records into
// StreamHandles. A handle is the address of a slot of hMap (on the i386
// product; a 64-bit build, whose addresses do not fit a handle, numbers the
// slots from a fixed base instead). Single-threaded: nothing is locked.
#pragma once

#include <quillon/framing.h>

#include <cstdint>

struct ScStream;

enum : uint32_t {
    ACS_MAGIC_OPEN = 0x12345678,
    ACS_MAGIC_CLOSING = 0x87654321,
};

struct AcsStream {
    uint32_t magic;  // 0 until the open request is sent and after tear-down
    StreamHandle handle;
    ScStream* session;
    char* serverID;  // copies for the trace, freed with the record
    char* loginID;
    char* appName;
};

enum : int32_t { kHandleSlots = 1024 };

// The slot for `stream`, probing upward from the one after the slot filled
// last; 0 when every slot is taken.
StreamHandle allocHandle(AcsStream* stream);
// The record in the handle's slot; 0 for an empty slot or a value that is
// not a slot of the table.
AcsStream* mapHandle(StreamHandle handle);
void freeHandle(StreamHandle handle);
// The index of the slot filled last (-1 before the first), for the probe.
int32_t lastHandleIndex();
void setLastHandleIndex(int32_t index);

// The record of a handle whose magic is open (or, with `closingToo`, open or
// closing); null otherwise.
AcsStream* findStream(StreamHandle handle, bool closingToo);

// A new zeroed record, or null without memory.
AcsStream* newStream();
// Frees the handle (when it has one), the copies and the record.
void freeStream(AcsStream* stream);
