// Fake VXFUNC32: the call layer, connection numbers and a small bindery.
#include "tests/client/login/fakes/fake_netos.h"

#include <cstring>
#include <type_traits>

extern "C" {

int32_t VXCallsInit(void* reserved1, void* reserved2)
{
    FakeNetOs* s = fakeNetOs();
    // Counted before the outcome is decided, so a refused call shows too, and a count of zero
    // proves that nothing called in.
    ++s->callsInitCalls;
    return s->failing == fakeCallsInit || reserved1 || reserved2 ? 1 : 0;
}

int32_t VXGetConnectionNumber(uint32_t connection, uint32_t* number)
{
    FakeNetOs* s = fakeNetOs();
    // A refusal leaves the caller's number untouched.
    if (s->failing == fakeConnectionNumber || connection != kFakeConnection)
        return 1;
    *number = s->connectionNumber;
    return 0;
}

}  // extern "C"

// C linkage keeps no parameter types in the symbol, so this comparison is what catches a fake
// whose signature drifts from the pointer type.
static_assert(std::is_same_v<decltype(&VXCallsInit), VXCallsInitFn>);
static_assert(std::is_same_v<decltype(&VXGetConnectionNumber), VXGetConnectionNumberFn>);

// ---- The bindery ----------------------------------------------------------
// Object identifiers are positions in the test's bindery, counted from 1.

namespace {

// Reads the type as it lies in memory, high byte first, whatever the host's byte order. On a
// little-endian host 0x0400 lies as 00 04 and becomes 4.
uint16_t hostType(uint16_t binderyType)
{
    uint8_t bytes[2];
    std::memcpy(bytes, &binderyType, sizeof bytes);
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

// Takes the type in host order. The comparison stops at 48 bytes because a stored name may fill
// its array with no terminator. Of duplicate entries the first wins.
const FakeBinderyObject* findObject(const char* name, uint16_t type)
{
    FakeNetOs* s = fakeNetOs();
    for (int32_t i = 0; i < s->binderyCount; ++i)
        if (s->bindery[i].type == type && std::strncmp(s->bindery[i].name, name, 48) == 0)
            return &s->bindery[i];
    return nullptr;
}

}  // namespace

extern "C" {

int32_t VXGetDefaultConnectionID(uint32_t* connection)
{
    if (fakeNetOs()->failing == fakeDefaultConnection)
        return 1;
    *connection = kFakeConnection;
    return 0;
}

// The caller starts with an identifier of 0xFFFFFFFF and passes back the one it received to go on.
// Identifiers are positions plus one, so the last identifier is also the index to resume from: a
// match at index 0 returns 1, and the next scan begins at index 1.
int32_t VXScanObject(uint32_t connection, const char* searchName, uint16_t objectType,
                     uint32_t* objectID, char* objectName, uint16_t*, uint8_t*, uint8_t*, uint8_t*)
{
    FakeNetOs* s = fakeNetOs();
    ++s->scans;
    // Copied raw, before any check, so a test can see the byte order the caller used even when the
    // scan is refused.
    std::memcpy(s->scannedType, &objectType, sizeof s->scannedType);
    if (connection != kFakeConnection || std::strcmp(searchName, "*") != 0)
        return 1;
    const uint32_t from = *objectID == 0xFFFFFFFF ? 0 : *objectID;
    for (uint32_t i = from; i < static_cast<uint32_t>(s->binderyCount); ++i) {
        if (s->bindery[i].type != hostType(objectType))
            continue;
        // Copies all 48 bytes, so the caller's buffer must hold that many and may receive a name
        // without a terminator.
        std::memcpy(objectName, s->bindery[i].name, sizeof s->bindery[i].name);
        *objectID = i + 1;
        return 0;
    }
    return 1;  // no more objects
}

int32_t VXReadPropertyValue(uint32_t connection, const char* objectName, uint16_t objectType,
                            const char* propertyName, uint8_t segment, uint8_t* value,
                            uint8_t* moreSegments, uint8_t* propertyFlags)
{
    const FakeBinderyObject* object = findObject(objectName, hostType(objectType));
    if (fakeNetOs()->failing == fakeReadProperty || connection != kFakeConnection || !object ||
        std::strcmp(propertyName, "NET_ADDRESS") != 0 || segment != 1)
        return 1;
    // Writes a full 128-byte segment whatever the address length. Clearing moreSegments then tells
    // the caller that segment 1 was the last.
    std::memcpy(value, object->netAddress, sizeof object->netAddress);
    *moreSegments = 0;
    *propertyFlags = 0;
    return 0;
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&VXGetDefaultConnectionID), VXGetDefaultConnectionIDFn>);
static_assert(std::is_same_v<decltype(&VXScanObject), VXScanObjectFn>);
static_assert(std::is_same_v<decltype(&VXReadPropertyValue), VXReadPropertyValueFn>);
