// A small application of the client library: it lists the advertised
// call-control services, opens a stream to the first one with the demo
// login, prints the open confirmation, closes the stream and prints the
// close confirmation.
//
//   list_and_open [login [password]]
#include <quillon/qlclient.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> names;

BOOL collect(const char* serverName, uint32_t) {
    names.emplace_back(serverName);
    std::printf("advertised: %s\n", serverName);
    return TRUE;
}

// Waits for the next event of the stream and prints what it is. After a
// lost connection the library has ended the stream and its handle is gone:
// nothing more can be done with it.
bool nextEvent(StreamHandle stream, const char* what, uint8_t (&event)[1024]) {
    uint16_t size = sizeof event, pending = 0;
    const ResultCode rc = acsGetEventBlock(stream, event, &size, nullptr, &pending);
    if (rc != 0) {
        std::printf("%s: acsGetEventBlock failed with %d\n", what, rc);
        return false;
    }
    EventHeader header;
    std::memcpy(&header, event, sizeof header);
    std::printf("%s: class %u, type %u\n", what, header.messageClass, header.messageType);
    if (header.messageClass == acsEvent && header.messageType == ACSUniversalFailureEvent_PDU) {
        std::printf("%s: the connection to the service was lost; the stream has ended\n", what);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* login = argc > 1 ? argv[1] : "demo";
    const char* password = argc > 2 ? argv[2] : "demo";

    ResultCode rc = acsEnumServerNames(cstaStream, collect, 0);
    if (rc != 0 || names.empty()) {
        std::printf("no call-control service found (%d)\n", rc);
        return 1;
    }

    StreamHandle stream = 0;
    rc = acsOpenStream(&stream, libraryAssigned, 0, cstaStream, names.front().c_str(), login, password,
                       "list_and_open", 1, "QL1-2", 0, 0, 0, 0, nullptr);
    if (rc < 0) {
        std::printf("acsOpenStream(%s) failed with %d\n", names.front().c_str(), rc);
        return 1;
    }
    alignas(4) uint8_t event[1024];
    if (!nextEvent(stream, "open", event)) return 1;
    EventHeader header;
    std::memcpy(&header, event, sizeof header);
    if (header.messageType == ACSOpenStreamConfEvent_PDU) {
        const auto* conf = reinterpret_cast<const ACSOpenStreamConfEvent*>(event + 12);
        std::printf("opened: apiVer %s, libVer %s, qsrvVer %s, drvrVer %s\n", conf->apiVer, conf->libVer,
                    conf->qsrvVer, conf->drvrVer);
    } else if (header.messageType == ACSUniversalFailureConfEvent_PDU) {
        const auto* failure = reinterpret_cast<const ACSUniversalFailureConfEvent*>(event + 12);
        std::printf("open refused: error %d\n", failure->error);
        return 1;
    }

    rc = acsCloseStream(stream, 0, nullptr);
    if (rc < 0) {
        std::printf("acsCloseStream failed with %d\n", rc);
        return 1;
    }
    if (!nextEvent(stream, "close", event)) return 1;
    std::printf("closed\n");
    return 0;
}
