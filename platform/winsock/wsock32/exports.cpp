// libwsock32.so: the Winsock stand-in under the C names a program finds with
// GetProcAddress after LoadLibraryA("WSOCK32.DLL").
//
// The stand-in's own functions have C++ linkage (see winsock/winsock.h), so
// that nothing linked with it replaces the C library's socket calls. This
// module is only ever loaded at run time, with its symbols kept local, so it
// can export the plain names: each one forwards to the stand-in. The assembler
// names give the exports the plain names while the C++ declarations of the
// same names stay visible here.
#include <winsock/winsock.h>

#define QL_EXPORT_AS(name) __asm__(#name) __attribute__((visibility("default")))

int exportWSAStartup(WORD version, LPWSADATA data) QL_EXPORT_AS(WSAStartup);
int exportWSACleanup(void) QL_EXPORT_AS(WSACleanup);
int exportWSAGetLastError(void) QL_EXPORT_AS(WSAGetLastError);
SOCKET exportSocket(int family, int type, int protocol) QL_EXPORT_AS(socket);
int exportCloseSocket(SOCKET s) QL_EXPORT_AS(closesocket);
ULONG exportInetAddr(const char *text) QL_EXPORT_AS(inet_addr);
struct hostent *exportGetHostByName(const char *name) QL_EXPORT_AS(gethostbyname);

int exportWSAStartup(WORD version, LPWSADATA data) { return WSAStartup(version, data); }
int exportWSACleanup(void) { return WSACleanup(); }
int exportWSAGetLastError(void) { return WSAGetLastError(); }
SOCKET exportSocket(int family, int type, int protocol) { return socket(family, type, protocol); }
int exportCloseSocket(SOCKET s) { return closesocket(s); }
ULONG exportInetAddr(const char *text) { return inet_addr(text); }
struct hostent *exportGetHostByName(const char *name) { return gethostbyname(name); }
