// Opening and closing an SPX connection through TLI, and the stream list.
#include "unix/cxi_records.h"

#include <tli/tli.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>

namespace {

constexpr int kConnectWaitMs = 3000;
// LibMain runs once per process, before the first endpoint is opened.
bool libMainCalled = false;
TransportStream* streams = nullptr;

void unlink(TransportStream* s) {
    // p points at the link that leads to the record, so the head of the list needs no case of its
    // own.
    for (TransportStream** p = &streams; *p; p = &(*p)->next)
        if (*p == s) {
            *p = s->next;
            return;
        }
}

void freeRecord(TransportStream* s) {
    std::free(s->buffer);
    std::free(s);
}

// The connection under way on a non-blocking endpoint: its confirmation
// within 3 seconds, with the connection's options.
bool awaitConnection(int fd, t_call* call) {
    pollfd p{fd, POLLIN, 0};
    int n;
    do n = poll(&p, 1, kConnectWaitMs);
    while (n < 0 && errno == EINTR);
    // Zero from poll means the time ran out. An event other than the confirmation makes
    // t_rcvconnect fail, which also counts as no connection.
    return n > 0 && t_rcvconnect(fd, call) == 0;
}

}  // namespace

TransportStream*& streamList() { return streams; }

// Compares addresses without reading through s, so a pointer whose record cxiClose has freed can
// still be asked about.
bool isValidStream(const TransportStream* s) {
    if (!s) return false;
    for (const TransportStream* t = streams; t; t = t->next)
        if (t == s) return true;
    return false;
}

ResultCode cxiOpen(TransportStream** out, ScStream* owner, const uint8_t serverAddress[12],
                   uint16_t, uint16_t, uint16_t, uint16_t) {
    if (!libMainCalled) {
        LibMain();
        libMainCalled = true;
    }
    auto* s = static_cast<TransportStream*>(std::calloc(1, sizeof(TransportStream)));
    if (!s) return noResources;
    s->buffer = static_cast<uint8_t*>(std::malloc(kReceiveStep));
    if (!s->buffer) {
        freeRecord(s);
        return noResources;
    }
    const int fd = t_open("/dev/nspx", O_RDWR | O_NONBLOCK, nullptr);
    if (fd < 0) {
        freeRecord(s);
        return noResources;
    }
    if (t_bind(fd, nullptr, nullptr) < 0) {
        t_close(fd);
        freeRecord(s);
        return streamError;
    }
    // The same t_call carries the request and receives the reply, so TLI gets a writable copy of
    // the caller's const address.
    uint8_t address[12];
    std::memcpy(address, serverAddress, sizeof address);
    uint8_t options[4] = {};
    t_call call{};
    call.addr = {sizeof address, sizeof address, reinterpret_cast<char*>(address)};
    call.opt = {sizeof options, sizeof options, reinterpret_cast<char*>(options)};
    if (t_connect(fd, &call, &call) < 0) {
        // On a non-blocking endpoint TNODATA means the connection is under way. It is noted before
        // the cleanup calls, which may change t_errno, and picks the result: serverNotFound when
        // no confirmation came, streamError when the attempt failed at once.
        const bool underWay = t_errno == TNODATA;
        if (!underWay || !awaitConnection(fd, &call)) {
            t_unbind(fd);
            t_close(fd);
            freeRecord(s);
            return underWay ? serverNotFound : streamError;
        }
    }
    // Clears O_NONBLOCK, so that later t_snd and t_rcv calls wait instead of failing with TNODATA.
    fcntl(fd, F_SETFL, O_RDWR);
    s->capacity = kReceiveStep;
    s->owner = owner;
    s->fd = fd;
    std::memcpy(&s->serverConnectionID, options, sizeof s->serverConnectionID);  // host order
    s->state = CXI_OPEN;
    // The record joins the list only once connected, which is why the failure paths above free it
    // without unlinking.
    s->next = streams;
    streams = s;
    *out = s;
    return 0;
}

// A repeated close finds the record off the list and gets badHandle instead of freeing it twice.
// t_snddis is an abortive release: data still in transit may be lost.
ResultCode cxiClose(TransportStream* s) {
    if (!isValidStream(s)) return badHandle;
    unlink(s);
    t_snddis(s->fd, nullptr);
    t_close(s->fd);
    s->state = CXI_CLOSED;
    freeRecord(s);
    return 0;
}

ResultCode cxiFlush(TransportStream*) { return 0; }

int cxiGetFile(TransportStream* s) { return s->fd; }

// The next link is read after the callback returns, so the callback must not close the stream it
// is called for.
void cxiEnumStreams(void (*callback)(ScStream* owner, void* value), void* value) {
    for (TransportStream* s = streams; s; s = s->next) callback(s->owner, value);
}

uint16_t cxiGetServerConnectionID(TransportStream* s) { return s->serverConnectionID; }

// selectAny waits only on streams marked here; before that, a stream's messages are reached by
// passing it to cxiSelect.
void cxiSetAppStream(TransportStream* s) { s->appStream = 1; }

// No thread announces messages here: the application polls the descriptor.
ResultCode cxiSetNotify(TransportStream*, CxiNotifyRoutine) { return 0; }
ResultCode cxiSetNotifyAll(TransportStream*, BOOL) { return 0; }
const uint8_t* cxiBlockData(const DataBlock*) { return nullptr; }
