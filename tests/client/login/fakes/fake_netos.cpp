// The control block of the fake network OS libraries.
#include "tests/client/login/fakes/fake_netos.h"

#include <cstring>

namespace {
FakeNetOs state;
}

FakeNetOs* fakeNetOs()
{
    return &state;
}

void fakeNetOsReset()
{
    state = FakeNetOs{};
    state.authenticated = 1;
    std::memcpy(state.serverAddress, kFakeServerAddress, sizeof state.serverAddress);
    state.connectionNumber = 17;
}
