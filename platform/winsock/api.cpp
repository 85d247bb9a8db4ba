// The Winsock functions: argument checks and translation between the Winsock
// records and core.h. This is the only file that sees winsock.h.
#include <winsock/ipx.h>
#include <winsock/winsock.h>

#include <cstddef>
#include <cstring>

#include "core.h"

namespace {

// Kept as int to compare with the signed lengths callers pass. A negative length then fails the
// check instead of turning into a huge unsigned size.
constexpr int kIpxAddressLength = static_cast<int>(sizeof(SOCKADDR_IPX));
constexpr int kInetAddressLength = static_cast<int>(sizeof(sockaddr_in));
// A datagram protocol of NSPROTO_IPX + n selects packet type n, and a packet type is one byte, so
// n ends at 255.
constexpr int kLastPacketTypeProtocol = NSPROTO_IPX + 255;

// Cuts text that is too long and always terminates it; strncpy alone would leave a full buffer
// open. `room` must be at least 1, or the subtraction wraps.
void copy_text(char *out, size_t room, const char *text) {
    std::strncpy(out, text, room - 1);
    out[room - 1] = '\0';
}

// Reads a caller's address; false with the error set when it is unusable.
bool read_address(const sockaddr *address, int length, qlws::Endpoint &out) {
    // The family field can be read only once the length is known to cover it; the full length is
    // checked per family afterwards.
    if (address == nullptr || length < static_cast<int>(sizeof address->sa_family))
        return qlws::fail(WSAEFAULT), false;
    if (address->sa_family == AF_IPX) {
        if (length < kIpxAddressLength) return qlws::fail(WSAEFAULT), false;
        const auto *ipx = reinterpret_cast<const SOCKADDR_IPX *>(address);
        out.ipx = true;
        // An IPX endpoint is 12 bytes in a row: network at 0-3, node at 4-9, socket number at
        // 10-11. write_address and fill_spx_status rely on the same layout. The bytes are copied
        // as they stand, without swapping.
        std::memcpy(out.ipx_address, ipx->sa_netnum, 4);
        std::memcpy(out.ipx_address + 4, ipx->sa_nodenum, 6);
        std::memcpy(out.ipx_address + 10, &ipx->sa_socket, 2);
        return true;
    }
    if (address->sa_family == AF_INET) {
        if (length < kInetAddressLength) return qlws::fail(WSAEFAULT), false;
        const auto *inet = reinterpret_cast<const sockaddr_in *>(address);
        out.ipx = false;
        // Address and port stay in the byte order the caller gave them, and write_address returns
        // them the same way, so neither side converts.
        out.ipv4 = inet->sin_addr.s_addr;
        out.port = inet->sin_port;
        return true;
    }
    return qlws::fail(WSAEAFNOSUPPORT), false;
}

// Writes an address for the caller; false with the error set when the room
// is too small.
bool write_address(const qlws::Endpoint &in, sockaddr *address, int *length) {
    // A caller that passes no address wants none, so this is success and `length` is not looked
    // at.
    if (address == nullptr) return true;
    if (length == nullptr) return qlws::fail(WSAEFAULT), false;
    const int needed = in.ipx ? kIpxAddressLength : kInetAddressLength;
    if (*length < needed) return qlws::fail(WSAEFAULT), false;
    if (in.ipx) {
        // Built in a local record and copied out whole, so the caller's buffer needs no particular
        // alignment and unset fields are zero. Nothing is written to it unless the size check has
        // passed.
        SOCKADDR_IPX ipx{};
        ipx.sa_family = AF_IPX;
        std::memcpy(ipx.sa_netnum, in.ipx_address, 4);
        std::memcpy(ipx.sa_nodenum, in.ipx_address + 4, 6);
        std::memcpy(&ipx.sa_socket, in.ipx_address + 10, 2);
        std::memcpy(address, &ipx, sizeof ipx);
    } else {
        sockaddr_in inet{};
        inet.sin_family = AF_INET;
        inet.sin_addr.s_addr = in.ipv4;
        inet.sin_port = in.port;
        std::memcpy(address, &inet, sizeof inet);
    }
    *length = needed;
    return true;
}

// A null buffer is accepted with length 0. Rejecting negative lengths here is what makes the later
// casts to size_t sound, so every transfer function calls this first.
bool buffer_ok(const void *buffer, int length) {
    if (length < 0 || (buffer == nullptr && length > 0)) return qlws::fail(WSAEFAULT), false;
    return true;
}

// Any negative count from the core becomes SOCKET_ERROR; zero and above pass through as byte
// counts.
int result_of(long value) { return value < 0 ? SOCKET_ERROR : static_cast<int>(value); }

SOCKET open_ipx(int type, int protocol) {
    if (type == SOCK_SEQPACKET) {
        if (protocol != NSPROTO_SPX && protocol != NSPROTO_SPXII)
            return qlws::fail(WSAEPROTONOSUPPORT), INVALID_SOCKET;
        return qlws::create(qlws::Kind::spx, 0);
    }
    if (type == SOCK_DGRAM) {
        if (protocol < NSPROTO_IPX || protocol > kLastPacketTypeProtocol)
            return qlws::fail(WSAEPROTONOSUPPORT), INVALID_SOCKET;
        // The range check above keeps the difference within 0 to 255, so the cast loses nothing:
        // NSPROTO_IPX + 4 gives packet type 4.
        return qlws::create(qlws::Kind::ipx_datagram, static_cast<uint8_t>(protocol - NSPROTO_IPX));
    }
    return qlws::fail(WSAESOCKTNOSUPPORT), INVALID_SOCKET;
}

// Protocol 0 means the default for the type, TCP for streams and UDP for datagrams. Naming the
// other type's protocol is an error.
SOCKET open_inet(int type, int protocol) {
    if (type == SOCK_STREAM) {
        if (protocol != 0 && protocol != IPPROTO_TCP)
            return qlws::fail(WSAEPROTONOSUPPORT), INVALID_SOCKET;
        return qlws::create(qlws::Kind::tcp, 0);
    }
    if (type == SOCK_DGRAM) {
        if (protocol != 0 && protocol != IPPROTO_UDP)
            return qlws::fail(WSAEPROTONOSUPPORT), INVALID_SOCKET;
        return qlws::create(qlws::Kind::udp, 0);
    }
    return qlws::fail(WSAESOCKTNOSUPPORT), INVALID_SOCKET;
}

int socket_type_of(qlws::Kind kind) {
    switch (kind) {
    case qlws::Kind::spx: return SOCK_SEQPACKET;
    case qlws::Kind::tcp: return SOCK_STREAM;
    // Both datagram kinds, IPX and UDP, end here. A new kind of socket with another type needs its
    // own case, or it is reported as a datagram socket.
    default: return SOCK_DGRAM;
    }
}

void fill_spx_status(const qlws::SpxStatus &in, SPX_CONNECTION_STATUS &out) {
    // Clears the whole record first, padding included, since getsockopt copies all its bytes to
    // the caller and only some fields are set below.
    std::memset(&out, 0, sizeof out);
    out.state = in.state;
    out.localConnectionId = in.local_id;
    out.remoteConnectionId = in.remote_id;
    std::memcpy(&out.localSocket, in.local_socket, 2);
    std::memcpy(out.remoteNetwork, in.remote, 4);
    std::memcpy(out.remoteNode, in.remote + 4, 6);
    std::memcpy(&out.remoteSocket, in.remote + 10, 2);
}

// Copies the bytes instead of casting the pointer, as a char buffer need not be aligned for an
// int. Callers test for a negative result, so they depend on fail returning one.
int get_int(const char *value, int length, int &out) {
    if (value == nullptr || length < static_cast<int>(sizeof(int))) return qlws::fail(WSAEFAULT);
    std::memcpy(&out, value, sizeof out);
    return 0;
}

// Needs room for a full int, and on success sets the caller's length to the number of bytes
// written.
int put_int(int in, char *value, int *length) {
    if (value == nullptr || length == nullptr || *length < static_cast<int>(sizeof(int)))
        return qlws::fail(WSAEFAULT);
    std::memcpy(value, &in, sizeof in);
    *length = sizeof in;
    return 0;
}

}  // namespace

// Callers exchange these records as raw bytes, so their layout must not shift. The address is 2
// bytes of family, 4 of network, 6 of node and 2 of socket number; any padding would break the
// build here.
static_assert(sizeof(SOCKADDR_IPX) == 14, "an IPX socket address is 14 bytes");
static_assert(sizeof(SPX_CONNECTION_STATUS) == 44, "the connection-status record is 44 bytes");
static_assert(offsetof(SPX_CONNECTION_STATUS, remoteConnectionId) == 4,
              "the remote connection identifier is at bytes 4-5");

// Errors are returned directly rather than through WSAGetLastError, which is how Winsock defines
// this call. The record is filled only after the core has accepted the version, so a refused call
// leaves it untouched.
int WSAStartup(WORD versionRequested, LPWSADATA data) {
    if (data == nullptr) return WSAEFAULT;
    WORD version = 0;
    WORD high = 0;
    const int error = qlws::startup(versionRequested, version, high);
    if (error != 0) return error;
    std::memset(data, 0, sizeof *data);
    data->wVersion = version;
    data->wHighVersion = high;
    copy_text(data->szDescription, sizeof data->szDescription,
              "Winsock 1.1 over TCP and UDP, with an emulated IPX network");
    copy_text(data->szSystemStatus, sizeof data->szSystemStatus, "Running");
    data->iMaxSockets = 1024;
    data->iMaxUdpDg = 65000;
    return 0;
}

int WSACleanup(void) { return qlws::cleanup() < 0 ? SOCKET_ERROR : 0; }

int WSAGetLastError(void) { return qlws::last_error(); }

// Checks for startup first, so an unstarted program gets WSANOTINITIALISED whatever its arguments.
// The family then picks the function that checks type and protocol.
SOCKET socket(int family, int type, int protocol) {
    if (!qlws::started()) return qlws::fail(WSANOTINITIALISED), INVALID_SOCKET;
    if (family == AF_IPX) return open_ipx(type, protocol);
    if (family == AF_INET) return open_inet(type, protocol);
    return qlws::fail(WSAEAFNOSUPPORT), INVALID_SOCKET;
}

int closesocket(SOCKET s) { return qlws::close(s) < 0 ? SOCKET_ERROR : 0; }

int bind(SOCKET s, const struct sockaddr *address, int length) {
    qlws::Endpoint endpoint;
    if (!read_address(address, length, endpoint)) return SOCKET_ERROR;
    return qlws::bind(s, endpoint) < 0 ? SOCKET_ERROR : 0;
}

int connect(SOCKET s, const struct sockaddr *address, int length) {
    qlws::Endpoint endpoint;
    if (!read_address(address, length, endpoint)) return SOCKET_ERROR;
    return qlws::connect(s, endpoint) < 0 ? SOCKET_ERROR : 0;
}

int send(SOCKET s, const char *buffer, int length, int flags) {
    if (!buffer_ok(buffer, length)) return SOCKET_ERROR;
    if ((flags & ~MSG_PARTIAL) != 0) return qlws::fail(WSAEOPNOTSUPP), SOCKET_ERROR;
    // The last argument marks the end of a message: a plain send passes true, and MSG_PARTIAL
    // passes false because more of the message follows.
    return result_of(qlws::send(s, buffer, static_cast<size_t>(length), (flags & MSG_PARTIAL) == 0));
}

int recv(SOCKET s, char *buffer, int length, int flags) {
    if (!buffer_ok(buffer, length)) return SOCKET_ERROR;
    if (flags != 0) return qlws::fail(WSAEOPNOTSUPP), SOCKET_ERROR;
    return result_of(qlws::receive(s, buffer, static_cast<size_t>(length), nullptr));
}

// Differs from recv in that `flags` is also an output: on success it becomes MSG_PARTIAL if the
// message did not end with this read, else 0. After a failure it keeps its old value.
int WSARecvEx(SOCKET s, char *buffer, int length, int *flags) {
    if (flags == nullptr || !buffer_ok(buffer, length)) return qlws::fail(WSAEFAULT), SOCKET_ERROR;
    if ((*flags & ~MSG_PARTIAL) != 0) return qlws::fail(WSAEOPNOTSUPP), SOCKET_ERROR;
    bool partial = false;
    const long got = qlws::receive(s, buffer, static_cast<size_t>(length), &partial);
    if (got >= 0) *flags = partial ? MSG_PARTIAL : 0;
    return result_of(got);
}

int sendto(SOCKET s, const char *buffer, int length, int flags, const struct sockaddr *to,
           int toLength) {
    if (!buffer_ok(buffer, length)) return SOCKET_ERROR;
    if (flags != 0) return qlws::fail(WSAEOPNOTSUPP), SOCKET_ERROR;
    // Without an address this acts as a plain send of a complete message, and `toLength` is
    // ignored.
    if (to == nullptr) return result_of(qlws::send(s, buffer, static_cast<size_t>(length), true));
    qlws::Endpoint endpoint;
    if (!read_address(to, toLength, endpoint)) return SOCKET_ERROR;
    return result_of(qlws::send_to(s, buffer, static_cast<size_t>(length), endpoint));
}

int recvfrom(SOCKET s, char *buffer, int length, int flags, struct sockaddr *from,
             int *fromLength) {
    if (!buffer_ok(buffer, length)) return SOCKET_ERROR;
    if (flags != 0) return qlws::fail(WSAEOPNOTSUPP), SOCKET_ERROR;
    // Checked before receiving, so that a call which could not report the sender does not take
    // data off the socket.
    if (from != nullptr && fromLength == nullptr) return qlws::fail(WSAEFAULT), SOCKET_ERROR;
    qlws::Endpoint endpoint;
    const long got = qlws::receive_from(s, buffer, static_cast<size_t>(length),
                                        from != nullptr ? &endpoint : nullptr);
    // The endpoint is written only after a successful receive. When `from` is null, the core was
    // given no endpoint to fill and write_address returns without using it.
    if (got >= 0 && !write_address(endpoint, from, fromLength)) return SOCKET_ERROR;
    return result_of(got);
}

int ioctlsocket(SOCKET s, long command, u_long *argument) {
    if (argument == nullptr) return qlws::fail(WSAEFAULT), SOCKET_ERROR;
    if (command == FIONREAD) {
        // Read into a local first, so the caller's value stays as it was if the query fails, and
        // the 32-bit count is widened if u_long is larger.
        uint32_t bytes = 0;
        if (qlws::readable(s, bytes) < 0) return SOCKET_ERROR;
        *argument = bytes;
        return 0;
    }
    // Any nonzero argument switches to non-blocking, zero switches back.
    if (command == FIONBIO) return qlws::set_nonblocking(s, *argument != 0) < 0 ? SOCKET_ERROR : 0;
    return qlws::fail(WSAEINVAL), SOCKET_ERROR;
}

int setsockopt(SOCKET s, int level, int option, const char *value, int length) {
    int number = 0;
    // The value is read before the option is looked at, so even an unknown option with a short or
    // null value fails with WSAEFAULT.
    if (get_int(value, length, number) < 0) return SOCKET_ERROR;
    int result;
    if (level == SOL_SOCKET && option == SO_BROADCAST) {
        result = qlws::set_broadcast(s, number != 0);
    } else if (level == NSPROTO_IPX && option == IPX_PTYPE) {
        // Checked before the cast to a byte; 256 would otherwise turn into packet type 0.
        if (number < 0 || number > 255) return qlws::fail(WSAEINVAL), SOCKET_ERROR;
        result = qlws::set_packet_type(s, static_cast<uint8_t>(number));
    } else {
        qlws::Kind kind;
        // Asks for the kind only to test the socket: a bad handle keeps the error get_kind sets,
        // and only a good one reports WSAENOPROTOOPT.
        result = qlws::get_kind(s, kind) < 0 ? -1 : qlws::fail(WSAENOPROTOOPT);
    }
    return result < 0 ? SOCKET_ERROR : 0;
}

int getsockopt(SOCKET s, int level, int option, char *value, int *length) {
    if (value == nullptr || length == nullptr) return qlws::fail(WSAEFAULT), SOCKET_ERROR;
    // The one option whose answer is a record rather than an int, so it is dealt with apart from
    // the common path through put_int. A buffer that is too short fails before the socket is
    // queried.
    if (level == NSPROTO_IPX && option == IPX_SPXGETCONNECTIONSTATUS) {
        if (*length < static_cast<int>(sizeof(SPX_CONNECTION_STATUS)))
            return qlws::fail(WSAEFAULT), SOCKET_ERROR;
        qlws::SpxStatus status;
        if (qlws::spx_status(s, status) < 0) return SOCKET_ERROR;
        SPX_CONNECTION_STATUS record;
        fill_spx_status(status, record);
        std::memcpy(value, &record, sizeof record);
        *length = sizeof record;
        return 0;
    }
    int number = 0;
    int result;
    if (level == NSPROTO_IPX && option == IPX_PTYPE) {
        uint8_t type = 0;
        result = qlws::get_packet_type(s, type);
        number = type;
    } else if (level == SOL_SOCKET && option == SO_BROADCAST) {
        bool on = false;
        result = qlws::get_broadcast(s, on);
        number = on ? 1 : 0;
    } else if (level == SOL_SOCKET && option == SO_TYPE) {
        qlws::Kind kind;
        result = qlws::get_kind(s, kind);
        number = socket_type_of(kind);
    } else {
        qlws::Kind kind;
        result = qlws::get_kind(s, kind) < 0 ? -1 : qlws::fail(WSAENOPROTOOPT);
    }
    // The order matters: a failed query returns before put_int, so the caller's buffer and length
    // are not changed.
    if (result < 0 || put_int(number, value, length) < 0) return SOCKET_ERROR;
    return 0;
}

int WSAAsyncSelect(SOCKET s, HWND window, UINT message, long events) {
    return qlws::async_select(s, window, message, events) < 0 ? SOCKET_ERROR : 0;
}

// The parsed address is returned exactly as parse_dotted leaves it; text it refuses gives
// INADDR_NONE, and no error is set here.
ULONG inet_addr(const char *text) {
    uint32_t address;
    return qlws::parse_dotted(text, address) ? address : INADDR_NONE;
}

namespace {

// The calling thread's answer of gethostbyname.
struct HostRecord {
    static constexpr int kMaxAddresses = 16;
    static constexpr size_t kMaxName = 255;
    hostent host{};
    char name[kMaxName + 1] = {};
    char *aliases[1] = {nullptr};
    uint32_t addresses[kMaxAddresses] = {};
    char *addressList[kMaxAddresses + 1] = {};
};

}  // namespace

struct hostent *gethostbyname(const char *name) {
    if (!qlws::started()) return qlws::fail(WSANOTINITIALISED), nullptr;
    // One record per thread: threads do not disturb each other, but the next call on the same
    // thread overwrites the answer, and it ends with the thread. Callers must copy what they keep
    // and free nothing.
    thread_local HostRecord record;
    int count = qlws::resolve_host(name, record.addresses, HostRecord::kMaxAddresses);
    if (count < 0) return nullptr;
    copy_text(record.name, sizeof record.name, name);
    for (int i = 0; i < count; ++i)
        record.addressList[i] = reinterpret_cast<char *>(&record.addresses[i]);
    // The array is reused, so the end must be marked each time: after an answer of three
    // addresses, one of a single address would otherwise still show the old second and third.
    record.addressList[count] = nullptr;
    record.host.h_name = record.name;
    record.host.h_aliases = record.aliases;
    record.host.h_addrtype = AF_INET;
    record.host.h_length = sizeof(uint32_t);
    record.host.h_addr_list = record.addressList;
    return &record.host;
}

// Byte order helpers, written for any host byte order.
u_short htons(u_short value) {
    // Lays out the high byte first in memory and reads that back as a number. 0x1234 becomes the
    // bytes 12 34, which a little-endian host reads as 0x3412 and a big-endian one as 0x1234.
    const unsigned char bytes[2] = {static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value)};
    u_short result;
    std::memcpy(&result, bytes, sizeof result);
    return result;
}

u_short ntohs(u_short value) {
    unsigned char bytes[2];
    std::memcpy(bytes, &value, sizeof bytes);
    // Rebuilds the number by shifting, so the host's own order does not matter: bytes 12 34 always
    // give 0x1234.
    return static_cast<u_short>((bytes[0] << 8) | bytes[1]);
}

// The four-byte form of htons: 0x01020304 is stored as 01 02 03 04. The copy back takes
// sizeof(ULONG) bytes from a four-byte array, so ULONG must be 32 bits wide.
ULONG htonl(ULONG value) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
        static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    ULONG result;
    std::memcpy(&result, bytes, sizeof result);
    return result;
}

ULONG ntohl(ULONG value) {
    unsigned char bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    // Each byte is widened to ULONG before the shift. As a plain int, a first byte of 0x80 or more
    // shifted by 24 would run into the sign bit.
    return (ULONG{bytes[0]} << 24) | (ULONG{bytes[1]} << 16) | (ULONG{bytes[2]} << 8) | bytes[3];
}
