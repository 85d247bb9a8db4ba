// Opening and closing a session stream, its receive buffer, and the calls
// that pass straight through to the transport.
#include "client/session/sc.h"
#include "client/session/sc_platform.h"

#include <new>

namespace {

constexpr SIZE_T kInitialReceiveBuffer = 4096;

void freeStream(ScStream* s) {
    scFreeBuffer(s);
    delete s;
}

// Relays each stream of the process to the caller's callback, which comes in
// `value`.
void enumOne(ScStream* owner, void* value) {
    auto callback = *static_cast<void (**)(AcsStream*)>(value);
    callback(owner ? owner->owner : nullptr);
}

}  // namespace

ResultCode scOpen(ScStream** out, AcsStream* owner, InvokeIDType type,
                  const uint8_t serverAddress[12], uint16_t sendQueueLength,
                  uint16_t sendSpareBuffers, uint16_t recvQueueLength,
                  uint16_t recvSpareBuffers) {
    auto* s = new (std::nothrow) ScStream{};
    if (!s) return noResources;
    if (!scGrowBuffer(s, kInitialReceiveBuffer)) {
        freeStream(s);
        return noResources;
    }
    // Owner and numbering are in place before the transport can announce a
    // message to this stream.
    s->owner = owner;
    s->invokeIDType = type;
    s->nextInvokeID = 1;
    const ResultCode rc = cxiOpen(&s->transport, s, serverAddress, sendQueueLength,
                                  sendSpareBuffers, recvQueueLength, recvSpareBuffers);
    if (rc != 0) {
        freeStream(s);
        return rc;
    }
    cxiSetNotify(s->transport, scNotifyCB);  // fails only on a stream lost already
    *out = s;
    return 0;
}

ResultCode scClose(ScStream* s) {
    const ResultCode rc = cxiClose(s->transport);
    if (rc == badHandle) return rc;  // another process's stream: leave it be
    freeStream(s);
    return rc;
}

uint16_t scNotifyCB(ScStream* s, const DataBlock* first, uint16_t word) {
    const ScNotifyRoutine routine = s->notify.load(std::memory_order_acquire);
    if (!routine) return word;
    return routine(s->owner, first ? cxiBlockData(first) : nullptr, word);
}

ResultCode scSetNotify(ScStream* s, ScNotifyRoutine routine) {
    s->notify.store(routine, std::memory_order_release);
    return 0;
}

ResultCode scSetNotifyAll(ScStream* s, BOOL notifyAll) {
    return cxiSetNotifyAll(s->transport, notifyAll);
}

void scSetAppStream(ScStream* s) {
    cxiSetAppStream(s->transport);
    s->appStream.store(true, std::memory_order_release);
}

uint16_t scGetServerConnectionID(ScStream* s) { return cxiGetServerConnectionID(s->transport); }

void scEnumStreams(void (*callback)(AcsStream* owner)) { cxiEnumStreams(enumOne, &callback); }
