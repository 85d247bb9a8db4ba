// libqlclient's receive path, from the bytes a Qserver writes on its SPX
// connection to the caller's event buffer: the TLI transport reading whole
// messages into its growing buffer, the session layer's frame checks, and
// the event calls' decoding. Every input ends with the connection lost,
// which the event calls deliver last; the stream is then gone.
#include "fuzz_check.h"

#include "fake_qserver.h"

#include "unix/acs_stream.h"

#include <quillon/libqlclient.h>

#include <cstdint>
#include <cstring>

using fuzzcheck::check;

namespace {

// The stream record an open leaves, without the lookup and the login.
StreamHandle openStream(fuzzserver::Connection& c) {
    AcsStream* s = newStream();
    check(s != nullptr);
    s->handle = allocHandle(s);
    check(s->handle != 0);
    c = fuzzserver::connect(s);
    s->session = c.client;
    scSetAppStream(s->session);
    s->magic = ACS_MAGIC_OPEN;
    return s->handle;
}

// Takes every event until the stream is gone, with buffers small enough to
// be too small now and then. A buffer found too small is offered again as
// large as the call said it must be, as an application grows it: the event
// buffer after its size came back larger, the private block after its
// length did.
void drain(StreamHandle h) {
    alignas(8) static uint8_t event[UINT16_MAX];
    alignas(4) static uint8_t priv[QL_PRIVATE_HEAD_SIZE + UINT16_MAX];
    uint16_t eventRoom = 600, privateRoom = 64;
    for (int calls = 0;; ++calls) {
        check(calls < 100000);
        const uint16_t offered = calls % 7 == 3 ? 10 : eventRoom;
        uint16_t size = offered, pending = 0;
        auto* pd = reinterpret_cast<PrivateData*>(priv);
        pd->length = privateRoom;
        const ResultCode rc = acsGetEventBlock(h, event, &size, pd, &pending);
        if (rc == badHandle) return;
        if (rc == 0) {
            uint32_t handle;
            std::memcpy(&handle, event, 4);
            check(handle == h);
            check(size <= offered);
            check(pd->length <= privateRoom);
        } else if (rc == bufferTooSmall && pd->length > privateRoom) {
            check(size == offered);
            privateRoom = pd->length;
        } else if (rc == bufferTooSmall) {
            check(size > offered);
            if (size > eventRoom) eventRoom = size;
        } else {
            check(rc == streamError || rc == noResources);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzserver::Connection c;
    const StreamHandle h = openStream(c);
    fuzzserver::writeAndEnd(*c.server, data, size);
    drain(h);
    return 0;
}
