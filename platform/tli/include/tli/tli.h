/* Transport endpoints over the emulated IPX network: connection-mode SPX
 * ("/dev/nspx") and IPX datagrams ("/dev/ipx"). Addresses are the 12-byte IPX
 * form (network 4, node 6, socket 2, network byte order), mapped onto IPv4 as
 * platform/winsock/README.md describes, with the same settings.
 *
 * An endpoint is a real file descriptor: poll and select see it readable when
 * t_rcv (or t_rcvudata, t_rcvconnect) has something to hand out or an event
 * is waiting for t_look (while an SPX packet arrives in parts, its header
 * alone may wake the caller once; platform/tli/README.md). O_NONBLOCK on the descriptor (given to t_open or set
 * later with fcntl) makes the calls fail with TNODATA or TFLOW instead of
 * waiting. Usable from C. */
#ifndef QL_TLI_TLI_H
#define QL_TLI_TLI_H

#ifdef __cplusplus
extern "C" {
#endif

/* Error codes left in t_errno by a failed call (-1). */
#define TBADADDR    1  /* address of a wrong format or length */
#define TBADOPT     2  /* options of a wrong format or length */
#define TACCES      3  /* no permission for the address */
#define TBADF       4  /* not an endpoint */
#define TNOADDR     5  /* no address could be given */
#define TOUTSTATE   6  /* the call is not valid in the endpoint's state */
#define TBADSEQ     7  /* wrong sequence number */
#define TSYSERR     8  /* system error: see errno */
#define TLOOK       9  /* an event needs attention: see t_look */
#define TBADDATA   10  /* user data of a wrong length */
#define TBUFOVFLW  11  /* a buffer given for results is too small */
#define TFLOW      12  /* non-blocking endpoint: the provider cannot take data now */
#define TNODATA    13  /* non-blocking endpoint: nothing to return yet */
#define TNODIS     14  /* no disconnect indication waiting */
#define TNOUDERR   15  /* no unit-data error waiting */
#define TBADFLAG   16  /* flags not valid here */
#define TNOREL     17  /* no orderly release waiting */
#define TNOTSUPPORT 18 /* not offered by this provider */
#define TSTATECHNG 19  /* the endpoint is changing state */

/* The error of the calling thread's last failed call. */
int *ql_t_errno_location(void);
#define t_errno (*ql_t_errno_location())

/* Events reported by t_look. */
#define T_LISTEN     0x0001  /* connection indication */
#define T_CONNECT    0x0002  /* connection confirmation */
#define T_DATA       0x0004  /* normal data */
#define T_EXDATA     0x0008  /* expedited data */
#define T_DISCONNECT 0x0010  /* disconnect: the connection is lost or was refused */
#define T_UDERR      0x0040  /* unit-data error */
#define T_ORDREL     0x0080  /* orderly release */

/* Flags of t_snd, t_rcv and t_rcvudata. */
#define T_MORE       0x0001  /* the data unit goes on in the next call */
#define T_EXPEDITED  0x0002

/* Service types (t_info.servtype). */
#define T_COTS       1  /* connection mode */
#define T_COTS_ORD   2  /* connection mode with orderly release */
#define T_CLTS       3  /* datagrams */

/* A caller's buffer. On input `maxlen` is its size (0: the caller wants none
 * of it back) and `len` the bytes it holds; results set `len`. */
struct netbuf {
    unsigned int maxlen;
    unsigned int len;
    char *buf;
};

struct t_info {
    long addr;     /* bytes of an address: 12 */
    long options;  /* bytes of the options: 4 for SPX, 1 for IPX */
    long tsdu;     /* largest data unit: 0 (no limit) for SPX, 65535 for IPX */
    long etsdu;    /* expedited data: -2 (none) */
    long connect;  /* user data with a connect: -2 (none) */
    long discon;   /* user data with a disconnect: -2 (none) */
    long servtype; /* T_COTS or T_CLTS */
};

struct t_bind {
    struct netbuf addr;
    unsigned int qlen; /* connection indications to queue: only 0 is offered */
};

/* SPX connection options: 4 bytes, of which the first 16-bit word (host byte
 * order) is the connection identifier the accepting side sent. */
struct t_call {
    struct netbuf addr;
    struct netbuf opt;
    struct netbuf udata;
    int sequence;
};

/* IPX datagram options: 1 byte, the packet type (0 when none is given). */
struct t_unitdata {
    struct netbuf addr;
    struct netbuf opt;
    struct netbuf udata;
};

/* Opens an endpoint of the provider named by `path` ("/dev/nspx" or
 * "/dev/ipx") with `oflag` O_RDWR, optionally | O_NONBLOCK. `info` may be null. */
int t_open(const char *path, int oflag, struct t_info *info);
/* Binds the endpoint. `req` null or with addr.len 0: a socket the system
 * picks; otherwise a 12-byte address of this host. `ret` may be null. */
int t_bind(int fd, struct t_bind *req, struct t_bind *ret);
int t_unbind(int fd);
int t_close(int fd);

/* Connects an SPX endpoint to sndcall->addr. Blocking: waits for the
 * confirmation and fills `rcvcall` (may be null). Non-blocking: fails with
 * TNODATA; the descriptor turns readable when t_rcvconnect can complete. */
int t_connect(int fd, struct t_call *sndcall, struct t_call *rcvcall);
int t_rcvconnect(int fd, struct t_call *call);

/* Sends `nbytes` as (the rest of) one data unit; T_MORE in `flags` leaves
 * the unit open for the next t_snd. Returns the bytes accepted. */
int t_snd(int fd, char *buf, unsigned int nbytes, int flags);
/* Receives bytes of the current data unit; T_MORE is set in *flags while the
 * unit goes on. 0 bytes without T_MORE is an empty unit. */
int t_rcv(int fd, char *buf, unsigned int nbytes, int *flags);
/* Ends the connection at once; `call` may be null (no user data is sent). */
int t_snddis(int fd, struct t_call *call);

int t_sndudata(int fd, struct t_unitdata *unitdata);
/* T_MORE in *flags: the datagram was longer than udata.maxlen; its rest
 * comes with the next calls. */
int t_rcvudata(int fd, struct t_unitdata *unitdata, int *flags);

/* The event waiting on the endpoint, 0 for none, -1 with t_errno. */
int t_look(int fd);

#ifdef __cplusplus
}
#endif

#endif
