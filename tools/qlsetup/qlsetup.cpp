// libqlsetup.so: two network checks for the product's installer. Winsock is
// bound at run time for each call, so the library loads, and answers, on a
// machine without it.
#include <cstring>

#include <win32/module.h>
#include <win32/process.h>
#include <win32/window.h>
#include <winsock/winsock.h>  // the records only: every call goes through the loader

#include "tools/qlsetup/qlsetup.h"

namespace {

constexpr WORD kWinsockVersion = MAKEWORD(1, 1);
// The longest text that can be a host name; anything longer is not one.
constexpr size_t kMaxHostName = 255;

using StartupFn = int (*)(WORD, LPWSADATA);
using CleanupFn = int (*)();
using SocketFn = SOCKET (*)(int, int, int);
using CloseSocketFn = int (*)(SOCKET);
using InetAddrFn = ULONG (*)(const char *);
using GetHostByNameFn = struct hostent *(*)(const char *);

template <typename Fn>
Fn entry(HMODULE module, const char *name)
{
    // Through void (*)(): the one pointer type any function pointer may pass.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Winsock for the length of one check: loaded, and freed again on every path.
class Winsock {
public:
    Winsock() : module_(LoadLibraryA("WSOCK32.DLL")) {}
    ~Winsock()
    {
        if (module_)
            FreeLibrary(module_);
    }
    Winsock(const Winsock &) = delete;
    Winsock &operator=(const Winsock &) = delete;

    HMODULE module() const { return module_; }

private:
    HMODULE module_;
};

// Starts Winsock 1.1 and stops it again when it goes.
class Started {
public:
    Started(StartupFn startup, CleanupFn cleanup) : cleanup_(cleanup)
    {
        WSADATA data;
        started_ = startup(kWinsockVersion, &data) == 0;
    }
    ~Started()
    {
        if (started_)
            cleanup_();
    }
    Started(const Started &) = delete;
    Started &operator=(const Started &) = delete;

    explicit operator bool() const { return started_; }

private:
    CleanupFn cleanup_;
    bool started_ = false;
};

// Shows the wait cursor while it lives, when there is one to show.
class WaitCursor {
public:
    WaitCursor()
    {
        if (HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT)) {
            previous_ = SetCursor(wait);
            shown_ = true;
        }
    }
    ~WaitCursor()
    {
        if (shown_)
            SetCursor(previous_);
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    HCURSOR previous_ = nullptr;
    bool shown_ = false;
};

bool protocolPresent(int family, int type, int protocol)
{
    Winsock winsock;
    if (!winsock.module())
        return false;
    auto startup = entry<StartupFn>(winsock.module(), "WSAStartup");
    auto cleanup = entry<CleanupFn>(winsock.module(), "WSACleanup");
    auto open = entry<SocketFn>(winsock.module(), "socket");
    auto close = entry<CloseSocketFn>(winsock.module(), "closesocket");
    if (!startup || !cleanup || !open || !close)
        return false;
    Started started(startup, cleanup);
    if (!started)
        return false;
    SOCKET s = open(family, type, protocol);
    if (s == INVALID_SOCKET)
        return false;
    close(s);
    return true;
}

// False only when Winsock says so: a dotted address is valid without a
// look-up, any other text when a name service knows the host.
bool validAddress(const char *text)
{
    WaitCursor cursor;
    Winsock winsock;
    if (!winsock.module())
        return true;
    auto startup = entry<StartupFn>(winsock.module(), "WSAStartup");
    auto cleanup = entry<CleanupFn>(winsock.module(), "WSACleanup");
    auto inetAddr = entry<InetAddrFn>(winsock.module(), "inet_addr");
    auto lookUp = entry<GetHostByNameFn>(winsock.module(), "gethostbyname");
    if (!startup || !cleanup || !inetAddr || !lookUp)
        return true;
    Started started(startup, cleanup);
    if (!started)
        return true;
    return inetAddr(text) != INADDR_NONE || lookUp(text) != nullptr;
}

BOOL WINAPI entryRoutine(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}

}  // namespace

QL_DLL_ENTRY(entryRoutine)

QL_ORDINAL_TABLE = {{1, "IsValidInternetAddress"}, {2, "IsWinsockProtocolPresent"}, {0, nullptr}};

extern "C" {

BOOL WINAPI IsWinsockProtocolPresent(INT family, INT type, INT protocol)
{
    return protocolPresent(family, type, protocol) ? TRUE : FALSE;
}

BOOL WINAPI IsValidInternetAddress(LPCSTR text)
{
    // No text, or one too long to name a host, is no address; neither needs
    // Winsock to tell.
    if (!text || strnlen(text, kMaxHostName + 1) > kMaxHostName)
        return FALSE;
    return validAddress(text) ? TRUE : FALSE;
}

}  // extern "C"
