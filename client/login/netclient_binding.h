// The state behind loadNetClient and its companions (netclient.h): one
// object per process holds the three library handles and the 16 entry
// points. Tests make their own objects to start from a process that has not
// tried the load yet.
#pragma once

#include "client/login/netclient.h"

#include <cstddef>
#include <mutex>

class NetClientBinding {
public:
    // The entry points, in the order they are resolved.
    enum Entry : size_t {
        callsInit,
        getLocalToUnicodeHandle,
        llocaleconv,
        initUnicodeTables,
        freeUnicodeTables,
        getConnectionNumber,
        isDSAuthenticated,
        dsGetConnectionSlotInternal,
        dsGetConnectionSlot,
        dsCreateContext,
        dsFreeContext,
        dsGetServerDN,
        dsAllocBuf,
        dsInitBuf,
        dsFreeBuf,
        dsListPartitions,
        entryCount
    };

    constexpr NetClientBinding() = default;
    NetClientBinding(const NetClientBinding&) = delete;
    NetClientBinding& operator=(const NetClientBinding&) = delete;

    bool load();
    void unload();
    bool testDirectoryLogin(const uint8_t address[12], DirLoginContext* context);
    void release(DirLoginContext* context);

private:
    enum Library : size_t { intl, dir, func, libraryCount };
    using Proc = void (*)();

    bool bind();
    void freeLibraries();
    bool bound();
    template <typename Fn>
    Fn entry(Entry which) const
    {
        return reinterpret_cast<Fn>(entries_[which]);
    }
    bool runTest(const uint8_t address[12], DirLoginContext* context);
    bool ensureUnicodeTables(DirLoginContext* context);
    bool listServerPartitions(DirLoginContext* context);

    // Taken by load and unload, so that two threads opening their first
    // streams at once load the libraries once and both see the result.
    std::mutex lock_;
    bool tried_ = false;
    HMODULE libraries_[libraryCount] = {};
    Proc entries_[entryCount] = {};
};

// The process's binding, used by the functions of netclient.h.
NetClientBinding& processNetClient();
