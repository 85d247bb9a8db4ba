// Fake VXINTL32: the locale and the unicode tables.
#include "tests/client/login/fakes/fake_netos.h"

#include <type_traits>

namespace {
constexpr int32_t kCountry = 44;
constexpr int32_t kCodePage = 850;
constexpr uint32_t kTableHandle = 0x7AB1E;
}  // namespace

extern "C" {

int32_t VXGetLocalToUnicodeHandle(uint32_t* handle)
{
    // The call succeeds either way; a zero handle is how the caller learns that no tables are
    // loaded. Tables set up by the test count as well as those loaded here.
    FakeNetOs* s = fakeNetOs();
    *handle = s->tablesPreloaded || s->tablesLoaded > 0 ? kTableHandle : 0;
    return 0;
}

VXLocale* VXLlocaleconv(VXLocale* locale)
{
    if (fakeNetOs()->failing == fakeLocaleconv)
        return nullptr;
    locale->country = kCountry;
    locale->codePage = kCodePage;
    return locale;
}

int32_t VXInitUnicodeTables(int32_t country, int32_t codePage)
{
    FakeNetOs* s = fakeNetOs();
    // Counts attempts, while tablesLoaded rises only on success, so a failed load leaves nothing
    // to free.
    ++s->tableLoads;
    // Accepts only the pair that VXLlocaleconv hands out, so a caller must pass on the locale it
    // was given.
    if (s->failing == fakeInitTables || country != kCountry || codePage != kCodePage)
        return 1;
    ++s->tablesLoaded;
    return 0;
}

int32_t VXFreeUnicodeTables()
{
    // There is no floor at zero: one free too many leaves -1, which a test expecting 0 notices.
    --fakeNetOs()->tablesLoaded;
    return 0;
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&VXGetLocalToUnicodeHandle), VXGetLocalToUnicodeHandleFn>);
static_assert(std::is_same_v<decltype(&VXLlocaleconv), VXLlocaleconvFn>);
static_assert(std::is_same_v<decltype(&VXInitUnicodeTables), VXInitUnicodeTablesFn>);
static_assert(std::is_same_v<decltype(&VXFreeUnicodeTables), VXFreeUnicodeTablesFn>);
