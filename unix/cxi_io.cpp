// Sending and receiving whole messages over TLI, and waiting with poll (a
// descriptor may well be 1024 or above, which select cannot watch).
#include "unix/cxi_records.h"

#include <tli/tli.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>

namespace {

// One send buffer serves every stream; it only grows.
uint8_t* sendBuffer = nullptr;
uint32_t sendCapacity = 0;

bool interrupted() { return t_errno == TSYSERR && errno == EINTR; }

// A failure of the connection: -10 when the stream was closed meanwhile,
// otherwise the stream is broken from now on.
ResultCode failed(TransportStream* s) {
    if (s->state == CXI_CLOSED) return badHandle;
    s->state = CXI_BROKEN;
    return streamFailed;
}

bool reserveSendBuffer(uint32_t total) {
    if (total <= sendCapacity) return true;
    const uint32_t size = total < kReceiveStep ? kReceiveStep : total;
    void* grown = std::realloc(sendBuffer, size);
    if (!grown) return false;
    sendBuffer = static_cast<uint8_t*>(grown);
    sendCapacity = size;
    return true;
}

// Reads one whole transport unit into the stream's buffer. A peer cannot
// grow the buffer past the largest message a header can announce: beyond it
// the stream is broken, and the loss is what the application gets.
ResultCode readMessage(TransportStream* s) {
    uint32_t used = 0;
    for (;;) {
        if (used == s->capacity) {
            if (s->capacity >= kMaxReceivedMessage) return failed(s);
            const uint32_t step = s->capacity + kReceiveStep;
            const uint32_t size = step < kMaxReceivedMessage ? step : kMaxReceivedMessage;
            void* grown = std::realloc(s->buffer, size);
            if (!grown) return noResources;
            s->buffer = static_cast<uint8_t*>(grown);
            s->capacity = size;
        }
        int flags = 0;
        const int n = t_rcv(s->fd, reinterpret_cast<char*>(s->buffer + used), s->capacity - used, &flags);
        if (n < 0) {
            if (interrupted()) continue;
            return failed(s);
        }
        used += static_cast<uint32_t>(n);
        if (!(flags & T_MORE)) break;
    }
    if (used == 0) return failed(s);  // an empty unit is no message: the peer is gone
    s->messageBytes = used;
    s->readOffset = 0;
    return 0;
}

uint64_t nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_nsec) / 1000000;
}

// Waits in slices of at most a second, so that the time-out is checked at
// least once a second. 1 when a descriptor has an event, 0 on time-out,
// -1 on a poll failure (errno tells).
int pollSlices(pollfd* fds, nfds_t count, DWORD timeout) {
    const uint64_t start = nowMs();
    for (;;) {
        const int slice = timeout < 1000 ? static_cast<int>(timeout) : 1000;
        const int n = poll(fds, count, slice);
        if (n < 0 && errno == EINTR) continue;
        if (n != 0) return n < 0 ? -1 : 1;
        if (timeout == INFINITE) continue;
        if (nowMs() - start >= timeout) return 0;
    }
}

// The first application stream in list order whose descriptor has an event.
TransportStream* selectAny(ScStream** owner, DWORD timeout, ResultCode* rc) {
    for (;;) {
        nfds_t count = 0;
        for (TransportStream* t = streamList(); t; t = t->next) count += t->appStream;
        if (count == 0) {
            *rc = badHandle;
            return nullptr;
        }
        auto* fds = static_cast<pollfd*>(std::calloc(count, sizeof(pollfd)));
        auto* list = static_cast<TransportStream**>(std::calloc(count, sizeof(TransportStream*)));
        if (!fds || !list) {
            std::free(fds);
            std::free(list);
            *rc = noResources;
            return nullptr;
        }
        nfds_t i = 0;
        for (TransportStream* t = streamList(); t; t = t->next)
            if (t->appStream) {
                // A rewound message, or a loss not yet seen, needs no wait.
                if (t->messageBytes || t->state == CXI_BROKEN) {
                    std::free(fds);
                    std::free(list);
                    if (owner) *owner = t->owner;
                    ++t->busy;
                    t->selected = 1;
                    *rc = 0;
                    return t;
                }
                list[i] = t;
                fds[i++] = {t->fd, POLLIN, 0};
            }
        const int n = pollSlices(fds, count, timeout);
        TransportStream* chosen = nullptr;
        for (i = 0; n > 0 && i < count && !chosen; ++i)
            if (fds[i].revents) chosen = list[i];
        const int err = errno;
        std::free(fds);
        std::free(list);
        if (n < 0 && err == EBADF) continue;  // a descriptor was closed: count again
        *rc = n < 0 ? streamError : n == 0 ? noMessage : 0;
        if (chosen) {
            if (owner) *owner = chosen->owner;
            ++chosen->busy;
            chosen->selected = 1;
        }
        return chosen;
    }
}

}  // namespace

ResultCode cxiSend(TransportStream* s, const SendPiece* pieces, uint16_t count) {
    if (!isValidStream(s)) return badHandle;
    if (s->state != CXI_OPEN) return streamFailed;
    uint32_t total = 0;
    for (uint16_t i = 0; i < count; ++i) total += pieces[i].length;
    if (!reserveSendBuffer(total)) return noResources;
    uint32_t at = 0;
    for (uint16_t i = 0; i < count; ++i) {
        std::memcpy(sendBuffer + at, pieces[i].data, pieces[i].length);
        at += pieces[i].length;
    }
    ++s->busy;
    // A short send is resumed where it stopped, so the peer never receives
    // a byte twice.
    for (uint32_t sent = 0; sent < total;) {
        const int n = t_snd(s->fd, reinterpret_cast<char*>(sendBuffer + sent), total - sent, 0);
        if (n < 0 && interrupted()) continue;
        if (n <= 0) {
            --s->busy;
            return failed(s);
        }
        sent += static_cast<uint32_t>(n);
    }
    --s->busy;
    return 0;
}

ResultCode cxiSelect(TransportStream* s, ScStream** owner, DWORD timeout) {
    if (!s) {
        ResultCode rc = 0;
        selectAny(owner, timeout, &rc);
        return rc;
    }
    if (!isValidStream(s)) return badHandle;
    if (s->messageBytes || s->state == CXI_BROKEN) {
        // A rewound message, or a loss the application has yet to see.
        if (owner) *owner = s->owner;
        ++s->busy;
        s->selected = 1;
        return 0;
    }
    pollfd p{s->fd, POLLIN, 0};
    ++s->busy;
    const int n = pollSlices(&p, 1, timeout);
    if (n <= 0) {
        --s->busy;
        if (n == 0) return noMessage;
        return errno == EBADF ? badHandle : streamError;
    }
    if (!isValidStream(s)) return badHandle;
    if (owner) *owner = s->owner;
    s->selected = 1;
    return 0;
}

ResultCode cxiReceive(TransportStream* s, void* buffer, uint16_t* length, uint16_t* remaining) {
    auto nothing = [&](ResultCode rc) {
        *length = 0;
        if (remaining) *remaining = 0;
        return rc;
    };
    if (!isValidStream(s)) return nothing(badHandle);
    if (s->state == CXI_BROKEN) return nothing(streamFailed);
    if (s->messageBytes == 0) {
        const ResultCode rc = readMessage(s);
        if (rc != 0) return nothing(rc);
    }
    const uint32_t left = s->messageBytes - s->readOffset;
    const uint16_t n = static_cast<uint16_t>(*length < left ? *length : left);
    if (buffer) std::memcpy(buffer, s->buffer + s->readOffset, n);
    s->readOffset += n;
    *length = n;
    if (remaining) {
        const uint32_t rest = s->messageBytes - s->readOffset;
        *remaining = static_cast<uint16_t>(rest > 0xFFFF ? 0xFFFF : rest);
    }
    return 0;
}

ResultCode cxiRewindMsg(TransportStream* s, uint16_t* count) {
    if (count) *count = 1;
    if (!isValidStream(s)) return 0;
    s->readOffset = 0;
    s->selected = 0;
    if (s->busy > 0) --s->busy;
    return 0;
}

// A message selected but not read yet (a flush drops messages so) is still
// in the connection: it is read here, or the descriptor would announce it
// again for ever. A connection that ends meanwhile leaves the stream broken,
// and its loss stays for the application to see.
ResultCode cxiReleaseMsg(TransportStream* s, uint16_t* pending) {
    if (!isValidStream(s)) {
        if (pending) *pending = 0;
        return 0;
    }
    ResultCode rc = 0;
    if (s->selected && s->messageBytes == 0 && s->state == CXI_OPEN && readMessage(s) == noResources)
        rc = noResources;
    s->selected = 0;
    s->messageBytes = 0;
    s->readOffset = 0;
    if (s->busy > 0) --s->busy;
    if (pending) {
        pollfd p{s->fd, POLLIN, 0};
        *pending = poll(&p, 1, 0) > 0 ? 1 : 0;
    }
    return rc;
}

bool cxiIsLossMsg(TransportStream* s) { return isValidStream(s) && s->state == CXI_BROKEN; }
