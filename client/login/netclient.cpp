// Loading the network OS client libraries and the directory login test.
#include "client/login/netclient_binding.h"

#include <cstring>

namespace {

// Where each library is looked for (win32/module.h maps the names).
const char* const kLibraryFiles[] = {"VXINTL32.DLL", "VXDIR32.DLL", "VXFUNC32.DLL"};

struct EntryName {
    size_t library;  // index into kLibraryFiles
    const char* name;
};

// Indexed by NetClientBinding::Entry: all must be present.
constexpr EntryName kEntryNames[] = {
    {2, "VXCallsInit"},
    {0, "VXGetLocalToUnicodeHandle"},
    {0, "VXLlocaleconv"},
    {0, "VXInitUnicodeTables"},
    {0, "VXFreeUnicodeTables"},
    {2, "VXGetConnectionNumber"},
    {1, "VXIsDSAuthenticated"},
    {1, "_VXDSGetConnectionSlot"},
    {1, "VXDSGetConnectionSlot"},
    {1, "VXDSCreateContext"},
    {1, "VXDSFreeContext"},
    {1, "VXDSGetServerDN"},
    {1, "VXDSAllocBuf"},
    {1, "VXDSInitBuf"},
    {1, "VXDSFreeBuf"},
    {1, "VXDSListPartitions"},
};
static_assert(sizeof kEntryNames / sizeof kEntryNames[0] == NetClientBinding::entryCount);

constexpr uint32_t kNoContext = 0xFFFFFFFF;
constexpr uint32_t kDirBufferSize = 4096;
constexpr uint32_t kListPartitionsOperation = 3;
constexpr uint32_t kConnectByAddress = 1;
constexpr uint32_t kIpxTransport = 1;
constexpr uint32_t kAddressLength = 12;
// The directory name of a server; the call is told the size and the text
// is cut to it.
constexpr size_t kServerNameSize = 260;

NetClientBinding gProcessBinding;

}  // namespace

NetClientBinding& processNetClient()
{
    return gProcessBinding;
}

bool NetClientBinding::load()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!tried_) {
        tried_ = true;
        if (!bind())
            freeLibraries();
    }
    return libraries_[dir] != nullptr;
}

void NetClientBinding::unload()
{
    std::lock_guard<std::mutex> guard(lock_);
    freeLibraries();
}

bool NetClientBinding::bound()
{
    std::lock_guard<std::mutex> guard(lock_);
    return libraries_[dir] != nullptr;
}

bool NetClientBinding::bind()
{
    for (size_t i = 0; i < libraryCount; ++i) {
        libraries_[i] = LoadLibraryA(kLibraryFiles[i]);
        if (!libraries_[i])
            return false;
    }
    for (size_t i = 0; i < entryCount; ++i) {
        FARPROC proc = GetProcAddress(libraries_[kEntryNames[i].library], kEntryNames[i].name);
        if (!proc)
            return false;
        entries_[i] = reinterpret_cast<Proc>(proc);
    }
    return true;
}

void NetClientBinding::freeLibraries()
{
    for (Library which : {dir, func, intl}) {
        if (libraries_[which])
            FreeLibrary(libraries_[which]);
        libraries_[which] = nullptr;
    }
    for (Proc& proc : entries_)
        proc = nullptr;
}

bool NetClientBinding::testDirectoryLogin(const uint8_t address[12], DirLoginContext* context)
{
    *context = DirLoginContext{};
    if (!load())
        return false;
    if (!runTest(address, context)) {
        release(context);
        context->connectionNumber = 0;
        return false;
    }
    return true;
}

// The steps of the test; the first failure ends it, and the caller frees
// what the steps before it took.
bool NetClientBinding::runTest(const uint8_t address[12], DirLoginContext* context)
{
    if (entry<VXCallsInitFn>(callsInit)(nullptr, nullptr) != 0)
        return false;
    if (!ensureUnicodeTables(context))
        return false;
    if (entry<VXIsDSAuthenticatedFn>(isDSAuthenticated)() == 0)
        return false;

    // The server's own socket on the Qserver's network and node.
    uint8_t server[kAddressLength];
    std::memcpy(server, address, 10);
    server[10] = 0x04;
    server[11] = 0x51;
    if (entry<VXDSGetConnectionSlotFn>(dsGetConnectionSlotInternal)(
            kConnectByAddress, kIpxTransport, kAddressLength, server, &context->connection) != 0)
        return false;
    if (!listServerPartitions(context))
        return false;
    return entry<VXGetConnectionNumberFn>(getConnectionNumber)(context->connection,
                                                                &context->connectionNumber) == 0;
}

// Loads the unicode tables unless they are loaded already; the context
// remembers that this test loaded them, so that its release frees them.
bool NetClientBinding::ensureUnicodeTables(DirLoginContext* context)
{
    uint32_t handle = 0;
    if (entry<VXGetLocalToUnicodeHandleFn>(getLocalToUnicodeHandle)(&handle) == 0 && handle != 0)
        return true;
    VXLocale locale{};
    if (!entry<VXLlocaleconvFn>(llocaleconv)(&locale))
        return false;
    if (entry<VXInitUnicodeTablesFn>(initUnicodeTables)(locale.country, locale.codePage) != 0)
        return false;
    context->tablesLoaded = 1;
    return true;
}

// Reading the server's partitions proves that the directory connection
// works. The context and the buffer are kept in the context as soon as they
// exist, so that a failure part-way frees them.
bool NetClientBinding::listServerPartitions(DirLoginContext* context)
{
    context->context = entry<VXDSCreateContextFn>(dsCreateContext)();
    char serverName[kServerNameSize] = {};
    entry<VXDSGetServerDNFn>(dsGetServerDN)(context->context, context->connection, serverName,
                                            sizeof serverName);
    serverName[sizeof serverName - 1] = '\0';

    VXDirBuffer* buffer = nullptr;
    if (entry<VXDSAllocBufFn>(dsAllocBuf)(kDirBufferSize, &buffer) != 0)
        return false;
    context->buffer = buffer;
    if (entry<VXDSInitBufFn>(dsInitBuf)(context->context, kListPartitionsOperation, buffer) != 0)
        return false;
    uint32_t iteration = 0xFFFFFFFF;
    return entry<VXDSListPartitionsFn>(dsListPartitions)(context->context, &iteration, serverName,
                                                         buffer) == 0;
}

void NetClientBinding::release(DirLoginContext* context)
{
    // The connection is the network OS's own; nothing closes it.
    context->connection = 0;
    if (!bound()) {
        // Nothing can be held without the libraries; just forget it.
        *context = DirLoginContext{};
        return;
    }
    if (context->tablesLoaded) {
        entry<VXFreeUnicodeTablesFn>(freeUnicodeTables)();
        context->tablesLoaded = 0;
    }
    if (context->buffer) {
        entry<VXDSFreeBufFn>(dsFreeBuf)(context->buffer);
        context->buffer = nullptr;
    }
    if (context->context != kNoContext) {
        entry<VXDSFreeContextFn>(dsFreeContext)(context->context);
        context->context = kNoContext;
    }
}

bool loadNetClient()
{
    return processNetClient().load();
}

void unloadNetClient()
{
    processNetClient().unload();
}

bool testDirectoryLogin(const uint8_t address[12], DirLoginContext* context)
{
    return processNetClient().testDirectoryLogin(address, context);
}

void releaseDirContext(DirLoginContext* context)
{
    processNetClient().release(context);
}
