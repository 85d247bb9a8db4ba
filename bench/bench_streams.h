// What the stream benchmarks share: an event buffer, the next event of a
// stream, and an open call-control stream of the demo login.
#pragma once

#include <quillon/qlclient.h>

#include <cstring>

namespace benchstreams {

struct Event {
    alignas(8) uint8_t buf[1024];
    EventHeader header() const {
        EventHeader h;
        std::memcpy(&h, buf, sizeof h);
        return h;
    }
};

// The stream's next event, which must be of `type`.
inline bool nextEvent(StreamHandle h, uint16_t type, Event& e) {
    uint16_t size = sizeof e.buf;
    return acsGetEventBlock(h, e.buf, &size, nullptr, nullptr) == 0 && e.header().messageType == type;
}

// A confirmed call-control stream to `service` with `receiveQueue` slots; 0 on failure.
inline StreamHandle openCstaStream(const char* service, uint16_t receiveQueue) {
    StreamHandle h = 0;
    Event e;
    if (acsOpenStream(&h, libraryAssigned, 0, cstaStream, service, "demo", "demo", "bench", 1, "QL1-2", 4, 0,
                      receiveQueue, 0, nullptr) < 0 ||
        !nextEvent(h, ACSOpenStreamConfEvent_PDU, e))
        return 0;
    return h;
}

}  // namespace benchstreams
