// A second process for the trace tests, linked with the client library:
//   trace_peer register         registers as trace receiver, says
//                               "registered <result>"
//   trace_peer open <ServerID>  opens a stream, says "open <handle>"
// then holds on until its standard input ends, closes what it opened and
// exits, which unloads the library.
#include <quillon/acs_trace.h>
#include <quillon/qlclient.h>

#include <cstdio>
#include <cstring>

namespace {

void waitForEnd() {
    while (std::getchar() != EOF) {
    }
}

ResultCode nextEvent(StreamHandle h, uint16_t* type) {
    alignas(8) unsigned char buffer[1024];
    uint16_t size = sizeof buffer;
    const ResultCode rc = acsGetEventBlock(h, buffer, &size, nullptr, nullptr);
    EventHeader header;
    std::memcpy(&header, buffer, sizeof header);
    *type = header.messageType;
    return rc;
}

int openAndHold(const char* serverID) {
    StreamHandle h = 0;
    if (acsOpenStream(&h, libraryAssigned, 0, cstaStream, serverID, "demo", "demo", "peer", 1, "QL1-2",
                      0, 0, 4, 2, nullptr) < 0)
        return 1;
    uint16_t type = 0;
    if (nextEvent(h, &type) != 0 || type != ACSOpenStreamConfEvent_PDU) return 1;
    std::printf("open %u\n", h);
    std::fflush(stdout);
    waitForEnd();
    if (acsCloseStream(h, 0, nullptr) < 0) return 1;
    return nextEvent(h, &type) == 0 && type == ACSCloseStreamConfEvent_PDU ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "register") == 0) {
        std::printf("registered %d\n", acsTraceRegister(99));
        std::fflush(stdout);
        waitForEnd();
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "open") == 0) return openAndHold(argv[2]);
    return 2;
}
