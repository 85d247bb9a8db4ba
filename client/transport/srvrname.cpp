// The Service Advertising Protocol queries: the nearest name server, and the
// general query of the fallback.
#include "client/transport/srvrname.h"

#include "client/transport/cxi.h"

#include <win32/windows.h>
#include <winsock/ipx.h>
#include <winsock/winsock.h>

#include <cstring>

namespace {

constexpr uint16_t kSapSocket = 0x0452;
constexpr uint16_t kGeneralQuery = 1;
constexpr uint16_t kNearestQuery = 3;

// Replies are polled: a first wait for them to come, then up to 32 reads
// with a short sleep after each that finds nothing, about 3.45 s in all.
constexpr DWORD kFirstWaitMs = 250;
constexpr DWORD kRetryWaitMs = 100;
constexpr int kReadAttempts = 32;
// Only reads that find nothing count as attempts, so a network that never
// stops sending would keep a query reading for ever: it ends after this
// many datagrams all the same.
constexpr int kMaxDatagrams = 256;

// Reply layout: a 2-byte response type, then 64-byte entries of service
// type (2), name (48, NUL-padded), address (12) and hops (2, big-endian).
constexpr int kReplyBufferSize = 450;
constexpr int kEntriesAt = 2;
constexpr int kEntrySize = 64;
constexpr int kNameAt = 2;
constexpr int kNameSize = CXI_SAP_NAME_SIZE;
constexpr int kAddressAt = 50;
constexpr int kAddressSize = sizeof(CxiSapEntry::address);
constexpr int kHopsAt = 62;
constexpr int kMaxEntries = CXI_SAP_MAX_ENTRIES;
constexpr uint16_t kUnreachableHops = 16;


// The calling thread's name-server list; see cxiGetNameServerAddrs.
thread_local uint8_t tNameServer[kAddressSize];
thread_local const uint8_t* tNameServerList[2];

// The entries a datagram of `length` bytes holds, at most 7.
int entryCount(int length) {
    if (length < kEntriesAt) return 0;
    const int count = (length - kEntriesAt) / kEntrySize;
    return count < kMaxEntries ? count : kMaxEntries;
}

// Entry `i` of a reply when it is acceptable (fewer than 16 hops away).
bool readEntry(const uint8_t* reply, int i, CxiSapEntry* out) {
    const uint8_t* entry = reply + kEntriesAt + i * kEntrySize;
    const uint16_t hops = static_cast<uint16_t>(entry[kHopsAt] << 8 | entry[kHopsAt + 1]);
    if (hops >= kUnreachableHops) return false;
    std::memcpy(out->name, entry + kNameAt, kNameSize);
    out->name[kNameSize] = '\0';
    std::memcpy(out->address, entry + kAddressAt, kAddressSize);
    return true;
}

// A non-blocking broadcast datagram socket that has sent the query, or
// INVALID_SOCKET. On success Winsock stays started for closeQuery.
SOCKET openQuery(uint16_t queryType, uint16_t serviceType) {
    if (!cxiWaitReady()) return INVALID_SOCKET;
    SOCKET s = socket(AF_IPX, SOCK_DGRAM, NSPROTO_IPX);
    const BOOL broadcast = TRUE;
    u_long nonBlocking = 1;
    SOCKADDR_IPX any{};
    any.sa_family = AF_IPX;
    bool ok = s != INVALID_SOCKET &&
              setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&broadcast),
                         sizeof broadcast) == 0 &&
              ioctlsocket(s, FIONBIO, &nonBlocking) == 0 &&
              bind(s, reinterpret_cast<const sockaddr*>(&any), sizeof any) == 0;
    if (ok) {
        const uint8_t query[4] = {static_cast<uint8_t>(queryType >> 8),
                                  static_cast<uint8_t>(queryType),
                                  static_cast<uint8_t>(serviceType >> 8),
                                  static_cast<uint8_t>(serviceType)};
        SOCKADDR_IPX to{};
        to.sa_family = AF_IPX;
        std::memset(to.sa_nodenum, 0xFF, sizeof to.sa_nodenum);
        to.sa_socket = htons(kSapSocket);
        ok = sendto(s, reinterpret_cast<const char*>(query), sizeof query, 0,
                    reinterpret_cast<const sockaddr*>(&to), sizeof to) == sizeof query;
    }
    if (ok) return s;
    if (s != INVALID_SOCKET) closesocket(s);
    WSACleanup();
    return INVALID_SOCKET;
}

void closeQuery(SOCKET s) {
    closesocket(s);
    WSACleanup();
}

// Polls the query's replies and hands each acceptable entry, in order, to
// `take`; stops when `take` returns false, on a read error, or when the
// attempts or the datagrams allowed are used up. Returns false when `take`
// stopped it.
template <class Take>
bool readReplies(SOCKET s, Take take) {
    Sleep(kFirstWaitMs);
    uint8_t reply[kReplyBufferSize];
    int datagrams = 0;
    for (int attempt = 0; attempt < kReadAttempts && datagrams < kMaxDatagrams;) {
        const int got = recvfrom(s, reinterpret_cast<char*>(reply), sizeof reply, 0, nullptr,
                                 nullptr);
        if (got == SOCKET_ERROR) {
            if (WSAGetLastError() != WSAEWOULDBLOCK) return true;
            Sleep(kRetryWaitMs);
            ++attempt;
            continue;
        }
        ++datagrams;
        CxiSapEntry entries[CXI_SAP_MAX_ENTRIES];
        const int count = cxiSapReplyEntries(reply, got, entries);
        for (int i = 0; i < count; ++i)
            if (!take(entries[i])) return false;
    }
    return true;
}

}  // namespace

int cxiSapReplyEntries(const uint8_t* reply, int length, CxiSapEntry out[CXI_SAP_MAX_ENTRIES]) {
    int taken = 0;
    for (int i = 0, count = entryCount(length); i < count; ++i)
        if (readEntry(reply, i, &out[taken])) ++taken;
    return taken;
}

const uint8_t* const* cxiGetNameServerAddrs() {
    tNameServerList[0] = tNameServer;
    tNameServerList[1] = nullptr;
    const SOCKET s = openQuery(kNearestQuery, CXI_NAME_SERVER_SERVICE);
    if (s == INVALID_SOCKET) return nullptr;
    const bool found = !readReplies(s, [](const CxiSapEntry& entry) {
        std::memcpy(tNameServer, entry.address, sizeof tNameServer);
        return false;  // the first acceptable entry is the answer
    });
    closeQuery(s);
    return found ? tNameServerList : nullptr;
}

ResultCode cxiQueryServices(uint16_t serviceType, ServerEnumCallback callback, uintptr_t value) {
    const SOCKET s = openQuery(kGeneralQuery, serviceType);
    if (s == INVALID_SOCKET) return serverNotFound;
    bool passed = false;
    readReplies(s, [&](const CxiSapEntry& entry) {
        passed = true;
        return callback(entry.name, entry.address, kAddressSize, value);
    });
    closeQuery(s);
    return passed ? 0 : serverNotFound;
}
