// The service-advertising replies of discovery: a datagram as the emulated
// network delivers it, read from a socket by the network's datagram reader,
// then taken apart into the entries the lookup would pass on.
#include "fuzz_check.h"

#include "client/transport/srvrname.h"

#include <ipxnet/wire.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int pair[2];
    check(socketpair(AF_UNIX, SOCK_DGRAM, 0, pair) == 0);
    if (send(pair[0], data, size, 0) != static_cast<ssize_t>(size)) {  // longer than a datagram may be
        close(pair[0]);
        close(pair[1]);
        return 0;
    }
    uint8_t reply[450];  // the lookup's reply buffer
    ipxnet::Datagram datagram{};
    if (ipxnet::receive_datagram(pair[1], reply, sizeof reply, MSG_DONTWAIT, datagram) == 0) {
        check(datagram.length <= sizeof reply);
        CxiSapEntry entries[CXI_SAP_MAX_ENTRIES];
        const int count = cxiSapReplyEntries(reply, static_cast<int>(datagram.length), entries);
        check(count >= 0 && count <= CXI_SAP_MAX_ENTRIES);
        for (int i = 0; i < count; ++i) check(strnlen(entries[i].name, sizeof entries[i].name) < sizeof entries[i].name);
    }
    close(pair[0]);
    close(pair[1]);
    return 0;
}
