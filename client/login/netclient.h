// Binding to the network OS client libraries VXINTL32 (locale and unicode
// tables), VXDIR32 (directory calls) and VXFUNC32 (connection calls).
//
// They belong to the network operating system, not to this library: they are
// loaded at run time when installed, and the library works without them. When
// the workstation is logged into the directory through the Qserver's own
// server, the stream open announces the directory form of its login, with the
// workstation's connection number on that server; otherwise the bindery form.
//
// Nothing here fails an open and nothing is reported to the user: an absent
// binding or any failed call only means "not logged into the directory".
#pragma once

#include <win32/windows.h>

#include <cstdint>

// ---- The network OS entry points ------------------------------------------
//
// The argument lists below are the ones this library calls the network OS
// with; only what the binding needs is passed. Every call returns 0 for
// success unless said otherwise.

// Opaque directory buffer of VXDIR32.
struct VXDirBuffer;

// What VXLlocaleconv reports of the workstation's locale: the unicode tables
// are loaded for its country and code page.
struct VXLocale {
    int32_t country;
    int32_t codePage;
};

extern "C" {
// VXFUNC32: initialises the client's call layer; both arguments are reserved
// and passed as null.
using VXCallsInitFn = int32_t (*)(void* reserved1, void* reserved2);
// VXINTL32: writes the handle of the loaded local-to-unicode table, 0 when the
// tables are not loaded.
using VXGetLocalToUnicodeHandleFn = int32_t (*)(uint32_t* handle);
// VXINTL32: fills the locale record and returns it, or null on failure.
using VXLlocaleconvFn = VXLocale* (*)(VXLocale* locale);
// VXINTL32: loads the unicode tables for a country and code page.
using VXInitUnicodeTablesFn = int32_t (*)(int32_t country, int32_t codePage);
// VXINTL32: frees the unicode tables.
using VXFreeUnicodeTablesFn = int32_t (*)();
// VXFUNC32: the workstation's connection number on a connection.
using VXGetConnectionNumberFn = int32_t (*)(uint32_t connection, uint32_t* number);
// VXDIR32: non-zero when the workstation is logged into the directory.
using VXIsDSAuthenticatedFn = int32_t (*)();
// VXDIR32: the connection to the server at an address (`connectionType` and
// `transportType` are passed as 1 and 1: by address, over IPX).
using VXDSGetConnectionSlotFn = int32_t (*)(uint32_t connectionType, uint32_t transportType,
                                            uint32_t addressLength, const uint8_t* address,
                                            uint32_t* connection);
// VXDIR32: a new directory context, or 0xFFFFFFFF when none could be made.
using VXDSCreateContextFn = uint32_t (*)();
using VXDSFreeContextFn = int32_t (*)(uint32_t context);
// VXDIR32: the directory name of the server on a connection, NUL-terminated
// within `size` bytes.
using VXDSGetServerDNFn = int32_t (*)(uint32_t context, uint32_t connection, char* name,
                                      uint32_t size);
// VXDIR32: directory buffers of `size` bytes, prepared for one operation.
using VXDSAllocBufFn = int32_t (*)(uint32_t size, VXDirBuffer** buffer);
using VXDSInitBufFn = int32_t (*)(uint32_t context, uint32_t operation, VXDirBuffer* buffer);
using VXDSFreeBufFn = int32_t (*)(VXDirBuffer* buffer);
// VXDIR32: reads the partitions of a server into the buffer; `iteration`
// starts at 0xFFFFFFFF and is advanced by the call.
using VXDSListPartitionsFn = int32_t (*)(uint32_t context, uint32_t* iteration,
                                         const char* serverName, VXDirBuffer* buffer);

// The bindery calls of VXFUNC32, bound by the server discovery on its own.
// Object types are passed in the bindery's order, high byte first in memory.
// VXFUNC32: the connection the bindery calls go to.
using VXGetDefaultConnectionIDFn = int32_t (*)(uint32_t* connection);
// VXFUNC32: the next object after `*objectID` (0xFFFFFFFF: the first) whose
// name matches `searchName` and whose type is `objectType`; writes its name
// (at most 48 bytes) and advances `*objectID`. The four outputs after the
// name may be null.
using VXScanObjectFn = int32_t (*)(uint32_t connection, const char* searchName,
                                   uint16_t objectType, uint32_t* objectID, char* objectName,
                                   uint16_t* foundType, uint8_t* hasProperties,
                                   uint8_t* objectFlags, uint8_t* objectSecurity);
// VXFUNC32: one 128-byte segment (numbered from 1) of an object's property.
using VXReadPropertyValueFn = int32_t (*)(uint32_t connection, const char* objectName,
                                          uint16_t objectType, const char* propertyName,
                                          uint8_t segment, uint8_t* value,
                                          uint8_t* moreSegments, uint8_t* propertyFlags);
}

// ---- The binding ----------------------------------------------------------

// What a passed directory test holds until releaseDirContext.
struct DirLoginContext {
    uint32_t connection = 0;         // connection to the Qserver's server, 0 none
    uint32_t connectionNumber = 0;   // reported to the Qserver
    uint32_t context = 0xFFFFFFFF;   // directory context, 0xFFFFFFFF none
    VXDirBuffer* buffer = nullptr;   // directory buffer, or none
    uint8_t tablesLoaded = 0;        // 1 when this test loaded the unicode tables
};

// True when the binding is complete: all three libraries loaded and every
// entry point resolved. The load is tried once per process; a library or
// entry point that is missing leaves nothing loaded, for good.
bool loadNetClient();

// Frees the three libraries (at process detach).
void unloadNetClient();

// Whether the workstation is logged into the directory through the server of
// the Qserver at `address` (12-byte IPX address: network, node, socket). The
// server is asked at socket 0x0451 of the same network and node. True leaves
// the context held, with the connection number; false leaves nothing held.
bool testDirectoryLogin(const uint8_t address[12], DirLoginContext* context);

// Frees what a test holds; releasing twice is harmless.
void releaseDirContext(DirLoginContext* context);
