/* Umbrella header of the Win32 stand-in: include this one. */
#ifndef QL_WIN32_WINDOWS_H
#define QL_WIN32_WINDOWS_H

#include <win32/types.h>
#include <win32/sync.h>
#include <win32/window.h>
#include <win32/window_state.h>
#include <win32/resources.h>
#include <win32/profile.h>
#include <win32/help.h>

#if defined(__has_include)
#if __has_include(<win32/memory.h>)
#include <win32/memory.h>
#endif
#if __has_include(<win32/module.h>)
#include <win32/module.h>
#endif
#if __has_include(<win32/process.h>)
#include <win32/process.h>
#endif
#if __has_include(<win32/mailslot.h>)
#include <win32/mailslot.h>
#endif
#endif

#endif
