// The receive path of a stream, from the bytes a Qserver writes on its SPX
// connection to the caller's event buffer: the socket-window thread's
// receive handler and the receive ring, the session layer's frame checks,
// and the event calls' decoding. Every input ends with the connection lost,
// which the event calls deliver last; the stream is then gone.
#include "fuzz_check.h"

#include "fake_qserver.h"

#include "client/api/acs_stream.h"

#include <quillon/qlclient.h>

#include <cstdlib>
#include <cstring>

using fuzzcheck::check;

namespace {

// The stream record an open leaves, without the lookup and the login.
AcsStream* openStream(fuzzserver::Connection& c) {
    AcsStream* s = acsNewStream();
    check(s != nullptr);
    c = fuzzserver::connect(s);
    s->session = c.client;
    scSetNotify(s->session, notifyStream);
    scSetAppStream(s->session);
    s->marker.store(ACS_MARKER_OPEN);
    return s;
}

// Takes every event until the stream is gone; one event at a time, with a
// private-data block and a buffer of 600 bytes, so that both are sometimes
// too small and the message stays queued.
void drain(StreamHandle h) {
    alignas(8) uint8_t event[600];
    alignas(4) uint8_t priv[QL_PRIVATE_HEAD_SIZE + 64];
    for (int calls = 0;; ++calls) {
        check(calls < 100000);
        uint16_t size = sizeof event, pending = 0;
        auto* pd = reinterpret_cast<PrivateData*>(priv);
        pd->length = 64;
        const ResultCode rc = acsGetEventBlock(h, event, &size, pd, &pending);
        if (rc == badHandle) return;
        if (rc == 0) {
            check(size <= sizeof event);
            uint32_t handle;
            std::memcpy(&handle, event, 4);
            check(handle == h);
            check(pd->length <= 64);
        } else if (rc == bufferTooSmall) {
            check(acsGetEventPoll(h, nullptr, nullptr, nullptr, nullptr) != badHandle);
        } else {
            check(rc == streamError || rc == noResources);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzserver::Connection c;
    AcsStream* s = openStream(c);
    const StreamHandle h = s->handle;
    fuzzserver::writeAndEnd(*c.server, data, size);
    drain(h);
    return 0;
}
