// Fake VXFUNC32: the call layer and connection numbers.
#include "tests/client/login/fakes/fake_netos.h"

#include <type_traits>

extern "C" {

int32_t VXCallsInit(void* reserved1, void* reserved2)
{
    FakeNetOs* s = fakeNetOs();
    ++s->callsInitCalls;
    return s->failing == fakeCallsInit || reserved1 || reserved2 ? 1 : 0;
}

int32_t VXGetConnectionNumber(uint32_t connection, uint32_t* number)
{
    FakeNetOs* s = fakeNetOs();
    if (s->failing == fakeConnectionNumber || connection != kFakeConnection)
        return 1;
    *number = s->connectionNumber;
    return 0;
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&VXCallsInit), VXCallsInitFn>);
static_assert(std::is_same_v<decltype(&VXGetConnectionNumber), VXGetConnectionNumberFn>);
