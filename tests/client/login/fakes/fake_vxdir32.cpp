// Fake VXDIR32: directory authentication, connection slots, contexts,
// buffers and the partition list. Built a second time without
// VXDSListPartitions (FAKE_WITHOUT_LIST_PARTITIONS) for a library that
// lacks an entry point.
#include "tests/client/login/fakes/fake_netos.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

struct VXDirBuffer {
    uint32_t size;
    uint32_t context;
    uint32_t operation;
};

namespace {

int32_t findSlot(uint32_t connectionType, uint32_t transportType, uint32_t addressLength,
                 const uint8_t* address, uint32_t* connection)
{
    FakeNetOs* s = fakeNetOs();
    if (addressLength != sizeof s->slotAddress)
        return 1;
    std::memcpy(s->slotAddress, address, sizeof s->slotAddress);
    if (s->failing == fakeGetConnectionSlot || connectionType != 1 || transportType != 1 ||
        std::memcmp(address, s->serverAddress, sizeof s->serverAddress) != 0)
        return 1;
    *connection = kFakeConnection;
    return 0;
}

}  // namespace

extern "C" {

int32_t VXIsDSAuthenticated()
{
    return fakeNetOs()->authenticated;
}

int32_t _VXDSGetConnectionSlot(uint32_t connectionType, uint32_t transportType,
                               uint32_t addressLength, const uint8_t* address, uint32_t* connection)
{
    return findSlot(connectionType, transportType, addressLength, address, connection);
}

// Bound but never called: it refuses, so a caller that used it would fail.
int32_t VXDSGetConnectionSlot(uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t*)
{
    return 1;
}

uint32_t VXDSCreateContext()
{
    ++fakeNetOs()->contextsHeld;
    return kFakeContext;
}

int32_t VXDSFreeContext(uint32_t context)
{
    if (context != kFakeContext)
        return 1;
    --fakeNetOs()->contextsHeld;
    return 0;
}

int32_t VXDSGetServerDN(uint32_t context, uint32_t connection, char* name, uint32_t size)
{
    if (context != kFakeContext || connection != kFakeConnection)
        return 1;
    std::snprintf(name, size, "%s", kFakeServerName);
    return 0;
}

int32_t VXDSAllocBuf(uint32_t size, VXDirBuffer** buffer)
{
    FakeNetOs* s = fakeNetOs();
    if (s->failing == fakeAllocBuf)
        return 1;
    *buffer = new VXDirBuffer{size, 0, 0};
    ++s->buffersHeld;
    return 0;
}

int32_t VXDSInitBuf(uint32_t context, uint32_t operation, VXDirBuffer* buffer)
{
    if (fakeNetOs()->failing == fakeInitBuf)
        return 1;
    buffer->context = context;
    buffer->operation = operation;
    return 0;
}

int32_t VXDSFreeBuf(VXDirBuffer* buffer)
{
    delete buffer;
    --fakeNetOs()->buffersHeld;
    return 0;
}

#ifndef FAKE_WITHOUT_LIST_PARTITIONS
// Succeeds only for a call made as the directory expects it: a fresh
// iteration, the server's own name and a 4096-byte buffer prepared for this
// operation (3) with the same context.
int32_t VXDSListPartitions(uint32_t context, uint32_t* iteration, const char* serverName,
                           VXDirBuffer* buffer)
{
    if (fakeNetOs()->failing == fakeListPartitions)
        return 1;
    bool expected = context == kFakeContext && *iteration == 0xFFFFFFFF &&
                    std::strcmp(serverName, kFakeServerName) == 0 && buffer->size == 4096 &&
                    buffer->context == context && buffer->operation == 3;
    return expected ? 0 : 1;
}
static_assert(std::is_same_v<decltype(&VXDSListPartitions), VXDSListPartitionsFn>);
#endif

}  // extern "C"

static_assert(std::is_same_v<decltype(&VXIsDSAuthenticated), VXIsDSAuthenticatedFn>);
static_assert(std::is_same_v<decltype(&_VXDSGetConnectionSlot), VXDSGetConnectionSlotFn>);
static_assert(std::is_same_v<decltype(&VXDSGetConnectionSlot), VXDSGetConnectionSlotFn>);
static_assert(std::is_same_v<decltype(&VXDSCreateContext), VXDSCreateContextFn>);
static_assert(std::is_same_v<decltype(&VXDSFreeContext), VXDSFreeContextFn>);
static_assert(std::is_same_v<decltype(&VXDSGetServerDN), VXDSGetServerDNFn>);
static_assert(std::is_same_v<decltype(&VXDSAllocBuf), VXDSAllocBufFn>);
static_assert(std::is_same_v<decltype(&VXDSInitBuf), VXDSInitBufFn>);
static_assert(std::is_same_v<decltype(&VXDSFreeBuf), VXDSFreeBufFn>);
