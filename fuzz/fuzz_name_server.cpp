// The name-server reply path of discovery: the lookup's request to one name
// server, then whatever that server answers, read from the socket, checked,
// decoded, and handed name by name to the caller's callback.
#include "fake_qserver.h"

#include "client/session/sc_names.h"

#include <quillon/acs.h>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

int gNames = 0;

bool takeName(const char* name, const uint8_t* address, uint16_t length, uintptr_t stopAfter) {
    if (strnlen(name, 50) > 49 || length != 12 || !address) std::abort();
    return ++gNames < static_cast<int>(stopAfter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    spxserver::SpxListener& listener = fuzzserver::listener();
    const ipxnet::IpxAddress address = listener.address();
    // The first byte says after how many names the callback stops.
    const uintptr_t stopAfter = size ? data[0] % 8 + 1 : 8;
    ScNameLookup lookup{cstaStream, takeName, stopAfter};
    gNames = 0;
    std::thread server([&] {
        int error = 0;
        auto connection = listener.accept(5000, error);
        if (!connection) std::abort();
        fuzzserver::readRequest(*connection);
        if (size) fuzzserver::writeAndEnd(*connection, data + 1, size - 1);
        else connection->abort();
    });
    scAskNameServer(reinterpret_cast<const uint8_t*>(&address), lookup);
    server.join();
    if (lookup.found != (gNames > 0)) std::abort();
    return 0;
}
