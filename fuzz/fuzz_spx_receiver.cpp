// The SPX packet parser of the emulated network, fed from a socket as the
// Winsock stand-in and the server side feed it: the input is what the peer
// wrote before it closed. Every message handed out must fit what was read,
// and reading must end (closed or failed) without looping.
#include "fuzz_check.h"

#include <ipxnet/spx_stream.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int pair[2];
    check(socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0);
    // The input is small (libFuzzer's lengths): the socket takes it whole.
    check(write(pair[0], data, size) == static_cast<ssize_t>(size) || size == 0);
    close(pair[0]);

    ipxnet::SpxReceiver receiver;
    size_t delivered = 0;
    for (int rounds = 0;; ++rounds) {
        check(rounds < 100000);
        uint8_t out[700];
        bool ended = false;
        while (receiver.deliverable()) {
            const size_t got = receiver.take(out, sizeof out, ended);
            check(got <= sizeof out);
            delivered += got;
            check(delivered <= size);
            if (got == 0 && !ended) break;
        }
        if (receiver.closed() || receiver.error() != 0) break;
        const auto fill = receiver.fill(pair[1], false);
        if (fill == ipxnet::SpxReceiver::Fill::closed || fill == ipxnet::SpxReceiver::Fill::failed) {
            // What is still buffered may be read after the end is seen.
            while (receiver.deliverable()) {
                const size_t got = receiver.take(out, sizeof out, ended);
                delivered += got;
                check(delivered <= size);
                if (got == 0 && !ended) break;
            }
            break;
        }
    }
    close(pair[1]);
    return 0;
}
