// The library's per-process state, set up at process attach and torn down
// at detach (dllmain.cpp).
#pragma once

#include <win32/windows.h>

#include <cstddef>
#include <cstdint>

// The words of the data section that every process which has the library
// loaded shares; all 0 when the first process loads it.
enum SharedWord : size_t {
    sharedAttachCount,      // process attachments less detachments
    sharedTraceRegistrant,  // the trace registration
    sharedTraceIdentifier,
    sharedTraceEnable,
    sharedWordCount
};

// The shared section, or null when the system refused it; without it the
// attachments are not counted and no trace can be registered.
SharedSection* librarySharedSection();

// The system's wait cursor, shown while services are looked up. A shared
// system cursor: never destroyed.
HCURSOR libraryWaitCursor();

// The library's exit procedure, kept for callers that still call one; it
// does nothing and returns 1.
extern "C" int32_t WEP(int32_t unused);
