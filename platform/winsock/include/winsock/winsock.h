/* Winsock 1.1 stand-in: the subset the client side uses, over the system's
 * own sockets. IPX and SPX (see winsock/ipx.h) run on the emulated IPX
 * network described in platform/winsock/README.md; AF_INET sockets pass
 * through to TCP and UDP.
 *
 * The functions have C++ linkage on purpose: their names (socket, bind, send,
 * ...) are also the C library's, and must not replace them in the process.
 * So a source file includes either this header or the system's socket
 * headers, never both. */
#ifndef QL_WINSOCK_WINSOCK_H
#define QL_WINSOCK_WINSOCK_H

#ifndef __cplusplus
#error "the Winsock stand-in is used from C++"
#endif

#include <sys/types.h> /* u_char, u_short, u_int, u_long */

#include <win32/types.h>
#include <winsock/codes.h>

typedef UINT_PTR SOCKET;
#define INVALID_SOCKET ((SOCKET)(~(UINT_PTR)0))
#define SOCKET_ERROR (-1)

#define AF_UNSPEC 0
#define AF_INET 2
#define AF_IPX 6

#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define SOCK_SEQPACKET 5

#define IPPROTO_IP 0
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17

#define INADDR_ANY ((ULONG)0x00000000)
#define INADDR_LOOPBACK ((ULONG)0x7F000001)
#define INADDR_BROADCAST ((ULONG)0xFFFFFFFF)
#define INADDR_NONE ((ULONG)0xFFFFFFFF)

/* Send and receive flags. MSG_PARTIAL on an SPX send says "not the end of
 * the message": the next send continues the same message. */
#define MSG_OOB 0x1
#define MSG_PEEK 0x2
#define MSG_DONTROUTE 0x4
#define MSG_PARTIAL 0x8000

/* Socket options. */
#define SOL_SOCKET 0xFFFF
#define SO_BROADCAST 0x0020
#define SO_TYPE 0x1008

/* ioctlsocket commands: bytes readable now, and non-blocking mode. */
#define FIONREAD 0x4004667FL
#define FIONBIO ((long)0x8004667EUL)

struct in_addr {
    ULONG s_addr; /* network byte order */
};

struct sockaddr {
    u_short sa_family;
    char sa_data[14];
};

struct sockaddr_in {
    SHORT sin_family;
    u_short sin_port; /* network byte order */
    struct in_addr sin_addr;
    char sin_zero[8];
};

/* A host found by gethostbyname. The record and what it points to belong to
 * the calling thread and stay valid until its next gethostbyname. */
struct hostent {
    char *h_name;
    char **h_aliases;
    short h_addrtype;
    short h_length;
    char **h_addr_list; /* NULL-ended list of addresses, network byte order */
};
#define h_addr h_addr_list[0]

typedef struct hostent HOSTENT, *PHOSTENT, *LPHOSTENT;

typedef struct sockaddr SOCKADDR, *PSOCKADDR, *LPSOCKADDR;
typedef struct sockaddr_in SOCKADDR_IN, *PSOCKADDR_IN, *LPSOCKADDR_IN;

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

typedef struct WSAData {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
    u_short iMaxSockets;
    u_short iMaxUdpDg;
    char *lpVendorInfo;
} WSADATA, *LPWSADATA;

/* Notification parameters of WSAAsyncSelect: event in the low word of
 * lParam, error in the high word. */
#define WSAMAKESELECTREPLY(event, error) ((LPARAM)(DWORD)MAKELONG(event, error))
#define WSAGETSELECTEVENT(lParam) LOWORD(lParam)
#define WSAGETSELECTERROR(lParam) HIWORD(lParam)

#define MAKEWORD(low, high) ((WORD)(((BYTE)(low)) | ((WORD)((BYTE)(high))) << 8))

/* Starts Winsock for the caller. Counted: each successful call needs one
 * WSACleanup. Version 1.1 and above are accepted (1.1 is what is offered);
 * below 1.1 gives WSAVERNOTSUPPORTED. Returns 0 or the error number. */
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup(void);
int WSAGetLastError(void);

SOCKET socket(int family, int type, int protocol);
int closesocket(SOCKET s);
int bind(SOCKET s, const struct sockaddr *address, int length);
/* Always blocking. An SPX connect returns once the accepting side has sent
 * its connection identifier (WSAETIMEDOUT after 10 s without it). */
int connect(SOCKET s, const struct sockaddr *address, int length);
/* SPX: one whole message, or SOCKET_ERROR with WSAEWOULDBLOCK on a
 * non-blocking socket that cannot take it now; never a part. With
 * MSG_PARTIAL the message continues in the next send. At most 65535 bytes. */
int send(SOCKET s, const char *buffer, int length, int flags);
/* SPX: bytes of one message at most. */
int recv(SOCKET s, char *buffer, int length, int flags);
/* As recv; *flags gets MSG_PARTIAL when the message goes on after these
 * bytes. */
int WSARecvEx(SOCKET s, char *buffer, int length, int *flags);
int sendto(SOCKET s, const char *buffer, int length, int flags, const struct sockaddr *to,
           int toLength);
int recvfrom(SOCKET s, char *buffer, int length, int flags, struct sockaddr *from,
             int *fromLength);
int ioctlsocket(SOCKET s, long command, u_long *argument);
int setsockopt(SOCKET s, int level, int option, const char *value, int length);
int getsockopt(SOCKET s, int level, int option, char *value, int *length);
/* Posts `message` to `window` as (socket, WSAMAKESELECTREPLY(event, error))
 * for the events asked; events 0 cancels. The socket becomes non-blocking. */
int WSAAsyncSelect(SOCKET s, HWND window, UINT message, long events);

/* The IPv4 address of a dotted text ("a.b.c.d" and its shorter forms), in
 * network byte order; INADDR_NONE for any other text, NULL included. Looks
 * nothing up. */
ULONG inet_addr(const char *text);
/* The IPv4 addresses of a host name, from the system's name services; NULL
 * with WSAHOST_NOT_FOUND when none knows it (NULL or an empty name
 * included), WSANOTINITIALISED before WSAStartup. */
struct hostent *gethostbyname(const char *name);

u_short htons(u_short value);
u_short ntohs(u_short value);
ULONG htonl(ULONG value);
ULONG ntohl(ULONG value);

#endif
