// The discovery's own binding of the network OS library VXFUNC32 for the
// bindery scan: tried once per process, and once bound, kept until the
// process ends.
#pragma once

#include "client/login/netclient.h"

#include <win32/windows.h>

#include <cstdint>
#include <mutex>

class BinderyBinding {
public:
    constexpr BinderyBinding() = default;
    BinderyBinding(const BinderyBinding&) = delete;
    BinderyBinding& operator=(const BinderyBinding&) = delete;

    // Binds the library the first time it is called and tells whether it is
    // bound. A library that is present but unusable (an entry point missing,
    // or its start-up or default-connection call failing) prints the
    // library's one diagnostic line and is unloaded, for good.
    bool bound();

    // Frees the library and forgets the attempt, as in a process that has
    // not tried yet (tests start each case from there).
    void reset();

    // The bindery calls; only valid while bound.
    int32_t scanObject(uint16_t objectType, uint32_t* objectID, char* name) const;
    int32_t readAddress(const char* name, uint16_t objectType, uint8_t* value) const;

private:
    bool bind();
    void unload();

    // Two threads running their first discovery at once bind it once.
    std::mutex lock_;
    bool tried_ = false;
    HMODULE library_ = nullptr;
    VXScanObjectFn scanObject_ = nullptr;
    VXReadPropertyValueFn readPropertyValue_ = nullptr;
    uint32_t connection_ = 0;  // the default connection the calls go to
};

BinderyBinding& processBindery();
