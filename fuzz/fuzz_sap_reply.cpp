// The service-advertising replies of discovery: a datagram as the emulated
// network delivers it (its first byte the IPX packet type), read from a
// socket by the network's datagram reader into the lookup's 450-byte
// buffer, taken apart into the entries the lookup passes on, and searched
// for a ServerID as the open searches them.
//
// An entry is taken only when its hops, two bytes of the 64, are below 16,
// so most entries of random bytes are passed over. Each input is therefore
// read twice: as it stands, and with the hops of every entry brought to 0
// to 31, so that about half of them are taken and replies that mix taken
// and passed-over entries are common.
#include "fuzz_check.h"

#include "client/api/server_names.h"
#include "client/transport/srvrname.h"

#include <ipxnet/wire.h>

#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

using fuzzcheck::check;

// As QLCLIENT32 compares the names of the lookup.
int compareNamesNoCase(const char* a, const char* b) { return strcasecmp(a, b); }

namespace {

// The reply layout: a 2-byte response type, then 64-byte entries of service
// type (2), name (48), address (12) and hops (2, big-endian); at most 7 are
// looked at.
constexpr size_t kReplyBuffer = 450;
constexpr size_t kEntry = 64, kName = 2, kAddress = 50, kHops = 62;

size_t rawEntries(size_t length) {
    const size_t n = length < 2 ? 0 : (length - 2) / kEntry;
    return n < CXI_SAP_MAX_ENTRIES ? n : CXI_SAP_MAX_ENTRIES;
}

const uint8_t* rawEntry(const uint8_t* reply, size_t i) { return reply + 2 + i * kEntry; }

bool acceptable(const uint8_t* entry) { return (entry[kHops] << 8 | entry[kHops + 1]) < 16; }

// The entries taken are the acceptable ones of the reply, in order, each
// name ending within its field and holding the name bytes up to their NUL.
void checkEntries(const uint8_t* reply, size_t length, const CxiSapEntry* entries, int count) {
    int taken = 0;
    for (size_t i = 0; i < rawEntries(length); ++i) {
        const uint8_t* raw = rawEntry(reply, i);
        if (!acceptable(raw)) continue;
        check(taken < count);
        const CxiSapEntry& e = entries[taken++];
        const size_t n = strnlen(e.name, sizeof e.name);
        check(n < sizeof e.name && n == strnlen(reinterpret_cast<const char*>(raw + kName), CXI_SAP_NAME_SIZE));
        check(std::memcmp(e.name, raw + kName, n) == 0);
        check(std::memcmp(e.address, raw + kAddress, sizeof e.address) == 0);
    }
    check(taken == count);
}

// The open's search for the name of the last entry finds the address of the
// first entry of that name (letter case aside) and stops there.
void checkSearch(const CxiSapEntry* entries, int count) {
    if (count == 0) return;
    OpenLookup lookup{entries[count - 1].name, {}, false};
    int first = 0;
    while (compareNamesNoCase(entries[first].name, lookup.serverID) != 0) ++first;
    int stopped = -1;
    for (int i = 0; i < count && stopped < 0; ++i)
        if (!openEnumCB(entries[i].name, entries[i].address, sizeof entries[i].address,
                        reinterpret_cast<uintptr_t>(&lookup)))
            stopped = i;
    check(stopped == first && lookup.found);
    check(std::memcmp(lookup.address, entries[first].address, sizeof entries[first].address) == 0);
}

void readReply(const uint8_t* data, size_t size) {
    int pair[2];
    check(socketpair(AF_UNIX, SOCK_DGRAM, 0, pair) == 0);
    if (send(pair[0], data, size, 0) == static_cast<ssize_t>(size)) {  // else longer than a datagram may be
        uint8_t reply[kReplyBuffer];
        ipxnet::Datagram datagram{};
        check(ipxnet::receive_datagram(pair[1], reply, sizeof reply, MSG_DONTWAIT, datagram) == 0);
        check(datagram.length <= sizeof reply && datagram.truncated == (size > 1 + sizeof reply));
        // A longer reply fails the lookup's receive (WSAEMSGSIZE) and ends its
        // reading: it is never taken apart.
        if (!datagram.truncated) {
            CxiSapEntry entries[CXI_SAP_MAX_ENTRIES];
            const int count = cxiSapReplyEntries(reply, static_cast<int>(datagram.length), entries);
            check(count >= 0 && count <= CXI_SAP_MAX_ENTRIES);
            checkEntries(reply, datagram.length, entries, count);
            checkSearch(entries, count);
        }
    }
    close(pair[0]);
    close(pair[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readReply(data, size);
    if (size < 1 + 2 + kEntry || size > 1 + kReplyBuffer) return 0;
    std::vector<uint8_t> fitted(data, data + size);
    for (size_t i = 0; i < rawEntries(size - 1); ++i) {
        uint8_t* hops = fitted.data() + 1 + 2 + i * kEntry + kHops;
        hops[0] = 0;
        hops[1] &= 0x1F;
    }
    readReply(fitted.data(), fitted.size());
    return 0;
}
