// VXPLUG32 as a snap-in meets it: its calls imported by ordinal, what they
// register for the console, and the browse dialog's round trip through the
// snap-in's callback.
#include <console/host.h>

#include <win32/windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each test loads the library, fetches its calls by ordinal and checks their effect from the
// console's side, in the lists of registered classes and menu items or through a chooser that
// takes the place of the browse dialog. Registrations and the chooser outlive a single call, so
// the fixture clears them around each test. A browse runs through browseCallback, which answers
// the library's questions from a BrowseData and collects the choices in it; the library carries
// that object only as an opaque pointer.
class VxPlug : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryA("VXPLUG32.DLL");
        ASSERT_NE(module, nullptr);
        // The exact counts of classes and menu items below hold only when the test starts with no
        // registrations.
        console::clearRegistrations();
    }
    void TearDown() override {
        // A chooser may capture a test's locals by reference. Resetting it here keeps it from
        // outliving them when an assertion ends the test early.
        console::setBrowseChooser(nullptr);
        console::clearRegistrations();
        // TearDown also runs after a failed SetUp, when module is still null.
        if (module) FreeLibrary(module);
    }
    // F must match the real signature and calling convention, since the casts check nothing. An
    // ordinal that is not exported gives null, so callers test the result before they call it.
    template <class F>
    F byOrdinal(WORD ordinal) {
        // Through void (*)(void), the cast every loader user makes.
        return reinterpret_cast<F>(
            reinterpret_cast<void (*)()>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
    }
    HMODULE module = nullptr;
};

LONG CALLBACK classCallback(LPCSTR, UINT, LPARAM, LPARAM) { return 0; }
void CALLBACK menuAction() {}
void CALLBACK menuState(DWORD* state) { *state = 0; }

TEST_F(VxPlug, EveryCallIsImportedByItsOrdinalAndByName) {
    const struct {
        WORD ordinal;
        const char* name;
    } calls[] = {{277, "ConsoleRegisterClass"},  {276, "ConsoleRegisterMenuItem"},
                 {399, "ConsoleRegisterBitmaps"}, {398, "ConsoleReleaseBitmaps"},
                 {325, "ConsoleBrowse"}};
    for (const auto& c : calls) {
        SCOPED_TRACE(c.name);
        FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(c.ordinal));
        ASSERT_NE(byOrdinal, nullptr);
        // Comparing the two addresses catches an ordinal that is exported but leads to a different
        // call.
        EXPECT_EQ(byOrdinal, GetProcAddress(module, c.name));
    }
    // 300 lies between the exported 277 and 325: a gap in the ordinals gives null, not a
    // neighbouring call.
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(300)), nullptr);
}

TEST_F(VxPlug, RegistrationsReachTheConsole) {
    auto registerClass = byOrdinal<CONSOLE_REGISTER_CLASS>(CONSOLE_ORDINAL_REGISTER_CLASS);
    auto registerMenu = byOrdinal<CONSOLE_REGISTER_MENU_ITEM>(CONSOLE_ORDINAL_REGISTER_MENU_ITEM);
    auto registerBitmaps = byOrdinal<CONSOLE_REGISTER_BITMAPS>(CONSOLE_ORDINAL_REGISTER_BITMAPS);
    auto releaseBitmaps = byOrdinal<CONSOLE_RELEASE_BITMAPS>(CONSOLE_ORDINAL_RELEASE_BITMAPS);
    ASSERT_TRUE(registerClass && registerMenu && registerBitmaps && releaseBitmaps);

    EXPECT_EQ(registerClass("DS", "PBX Device", "notice", module, classCallback, 0x01010000), 0);
    EXPECT_EQ(registerClass("DS", "User", "", module, classCallback, 0x01010000), 0);
    // The same kind and name as the first call, with another notice: the count stays 2, entry 0
    // now carries "again", and "User" stays at index 1.
    EXPECT_EQ(registerClass("DS", "PBX Device", "again", module, classCallback, 0x01010000), 0);
    const auto classes = console::registeredClasses();
    ASSERT_EQ(classes.size(), 2u);  // registered again: replaced, in its place
    EXPECT_EQ(classes[0].name, "PBX Device");
    EXPECT_EQ(classes[0].notice, "again");
    EXPECT_EQ(classes[0].kind, "DS");
    EXPECT_EQ(classes[0].callback, &classCallback);
    EXPECT_EQ(classes[1].name, "User");

    // These handles are mere numbers to compare; no bitmap stands behind them.
    HANDLE b[3] = {reinterpret_cast<HANDLE>(1), reinterpret_cast<HANDLE>(2), reinterpret_cast<HANDLE>(3)};
    registerBitmaps("User", "User", b[0], b[1], b[2]);
    console::RegisteredClass user;
    ASSERT_TRUE(console::findClass("User", user));
    EXPECT_TRUE(user.hasBitmaps);
    EXPECT_EQ(user.bitmaps[2], b[2]);
    // Releasing takes the addresses of the handles, where registering took their values.
    releaseBitmaps("User", &b[0], &b[1], &b[2]);
    // user is the test's own object, filled by findClass, so the class has to be looked up again
    // to see the release.
    ASSERT_TRUE(console::findClass("User", user));
    EXPECT_FALSE(user.hasBitmaps);
    registerBitmaps("Nobody", "Nobody", b[0], b[1], b[2]);  // no such class: nothing happens

    // Starting from 0 lets the check below show that the call wrote an identifier here.
    DWORD menuId = 0;
    registerMenu("BROWSER", 0, 0, 0, &menuId, "&Qserver Utility", "hint", menuAction, menuState,
                 0x01010000);
    const auto items = console::registeredMenuItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NE(menuId, 0u);
    EXPECT_EQ(items[0].id, menuId);
    EXPECT_EQ(items[0].text, "&Qserver Utility");
    EXPECT_EQ(items[0].action, &menuAction);
}

// A snap-in's browse data: its filters, and what the console handed back.
struct BrowseData {
    std::vector<std::string> filters;
    std::vector<std::string> chosen;
    // Kept in order of arrival, so that a test can check the whole conversation and not just its
    // result.
    std::vector<UINT> messages;
};

// The meaning of the last two parameters depends on the message: for BROWSE_COUNT third is the
// address of a DWORD, for BROWSE_ITEM third is an index from 0 and fourth a text buffer, and for
// BROWSE_OBJECT fourth is the chosen record.
LONG CALLBACK browseCallback(LPVOID data, UINT message, LPARAM third, LPARAM fourth) {
    auto& d = *static_cast<BrowseData*>(data);
    d.messages.push_back(message);
    if (message == BROWSE_COUNT) *reinterpret_cast<DWORD*>(third) = DWORD(d.filters.size());
    if (message == BROWSE_ITEM)
        std::strcpy(reinterpret_cast<char*>(fourth), d.filters[size_t(third)].c_str());
    if (message == BROWSE_OBJECT)  // the snap-in reads the name at its offset
        d.chosen.push_back(reinterpret_cast<const char*>(fourth) + CONSOLE_BROWSE_NAME_OFFSET);
    return 0;
}

TEST_F(VxPlug, BrowseAsksForTheFiltersAndHandsBackEachChoice) {
    auto browse = byOrdinal<CONSOLE_BROWSE>(CONSOLE_ORDINAL_BROWSE);
    ASSERT_TRUE(browse);
    std::vector<std::string> seenClasses;
    std::string seenContext;
    DWORD seenFlags = 0;
    // Notes what the dialog would have been given and answers with three choices, the middle one
    // with a name of 304 characters.
    console::setBrowseChooser([&](HWND, const std::vector<std::string>& classes,
                                  const std::string& context, DWORD flags) {
        seenClasses = classes;
        seenContext = context;
        seenFlags = flags;
        return std::vector<console::BrowseChoice>{
            {"PBX Device", "dev2.SDB.SALES"},
            {"PBX Device", std::string(300, 'x') + ".SDB"},  // does not fit the record
            {"PBX Device", "dev1.SDB.SALES"}};
    });
    BrowseData data{{"PBX Device", "PBX Device Group"}, {}, {}};
    // A start context that fills its buffer without a NUL is read only so far.
    char context[CONSOLE_CONTEXT_BUFFER + 8];
    // The eight bytes beyond the limit are filled too, so reading even one character too many
    // would make seenContext longer than expected.
    std::memset(context, 'C', sizeof context);
    browse(nullptr, &data, context, 0, 0, 0, CONSOLE_BROWSE_SEVERAL, browseCallback);

    EXPECT_EQ(seenClasses, data.filters);
    EXPECT_EQ(seenContext, std::string(CONSOLE_CONTEXT_BUFFER, 'C'));
    EXPECT_EQ(seenFlags, CONSOLE_BROWSE_SEVERAL);
    // The name that is too long is left out whole, not cut, and the choices around it still arrive
    // in the chooser's order.
    EXPECT_EQ(data.chosen, (std::vector<std::string>{"dev2.SDB.SALES", "dev1.SDB.SALES"}));
    // Two filters give one count and two item requests; three choices less the one that does not
    // fit give two objects.
    EXPECT_EQ(data.messages, (std::vector<UINT>{BROWSE_COUNT, BROWSE_ITEM, BROWSE_ITEM,
                                                BROWSE_OBJECT, BROWSE_OBJECT}));

    // Cancelled (no dialog at all): the filters are asked for, nothing comes back.
    console::setBrowseChooser(nullptr);
    BrowseData cancelled{{"User"}, {}, {}};
    char start[CONSOLE_CONTEXT_BUFFER] = "SDB.SALES";
    browse(nullptr, &cancelled, start, 0, 0, 0, CONSOLE_BROWSE_ONE, browseCallback);
    EXPECT_TRUE(cancelled.chosen.empty());
}

}  // namespace
