/* IPX and SPX definitions of the Winsock stand-in. */
#ifndef QL_WINSOCK_IPX_H
#define QL_WINSOCK_IPX_H

#include <winsock/winsock.h>

/* Protocols: IPX datagrams (NSPROTO_IPX + n sends packet type n) and SPX
 * sequenced packets. */
#define NSPROTO_IPX 1000
#define NSPROTO_SPX 1256
#define NSPROTO_SPXII 1257

/* Options at level NSPROTO_IPX. */
#define IPX_PTYPE 0x4000
#define IPX_SPXGETCONNECTIONSTATUS 0x400B

/* An IPX address: network, node and socket, each in network byte order. */
typedef struct sockaddr_ipx {
    SHORT sa_family; /* AF_IPX */
    char sa_netnum[4];
    char sa_nodenum[6];
    u_short sa_socket;
} SOCKADDR_IPX, *PSOCKADDR_IPX, *LPSOCKADDR_IPX;

#define SPX_STATE_CONNECTED 5

/* The 44-byte record of IPX_SPXGETCONNECTIONSTATUS. Connection identifiers
 * are in host byte order; the remote one is the identifier the accepting
 * side sent. */
typedef struct spx_connection_status {
    UCHAR state;                 /* 0: SPX_STATE_CONNECTED */
    UCHAR reserved0;             /* 1 */
    USHORT localConnectionId;    /* 2-3 */
    USHORT remoteConnectionId;   /* 4-5 */
    u_short localSocket;         /* 6-7, network byte order */
    char remoteNetwork[4];       /* 8-11 */
    char remoteNode[6];          /* 12-17 */
    u_short remoteSocket;        /* 18-19, network byte order */
    UCHAR reserved1[24];         /* 20-43: counters this network does not keep */
} SPX_CONNECTION_STATUS;

#endif
