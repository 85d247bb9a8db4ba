// The setup helper's two checks, on a machine with the Winsock stand-in and
// on one without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <win32/module.h>
#include <win32/window.h>
#include <winsock/ipx.h>
#include <winsock/winsock.h>

namespace {

using ProtocolFn = BOOL (*)(INT, INT, INT);
using AddressFn = BOOL (*)(LPCSTR);

// Loads the setup helper as a library and calls its two exported checks through function pointers,
// so the exports are tested together with the answers. SetUp fills module_ and both pointers
// before every test, and TearDown releases them. A test that calls a check first picks withWinsock
// or withoutWinsock, because the helper looks for Winsock along a path held in the environment.
class SetupHelper : public ::testing::Test {
protected:
    void SetUp() override
    {
        module_ = LoadLibraryA(QL_QLSETUP);
        ASSERT_NE(module_, nullptr);
        // The step through void (*)() is the neutral function type by which GCC accepts a cast
        // between unlike signatures without a warning.
        protocolPresent_ = reinterpret_cast<ProtocolFn>(reinterpret_cast<void (*)()>(GetProcAddress(module_, "IsWinsockProtocolPresent")));
        validAddress_ = reinterpret_cast<AddressFn>(reinterpret_cast<void (*)()>(GetProcAddress(module_, "IsValidInternetAddress")));
        ASSERT_NE(protocolPresent_, nullptr);
        ASSERT_NE(validAddress_, nullptr);
    }
    void TearDown() override
    {
        // googletest runs TearDown even after a fatal failure in SetUp, so the module may never
        // have been loaded.
        if (module_)
            FreeLibrary(module_);
        // The variable belongs to the whole process; left set, it would decide where the next test
        // finds Winsock.
        unsetenv(QL_LIBRARY_PATH_VARIABLE);
    }

    // Winsock is found along the library path, or (an empty directory, and
    // nothing beside the helper or on the loader's path) not at all.
    static void withWinsock() { setenv(QL_LIBRARY_PATH_VARIABLE, QL_WSOCK32_DIR, 1); }
    static void withoutWinsock() { setenv(QL_LIBRARY_PATH_VARIABLE, "/nonexistent-ql-library-dir", 1); }

    HMODULE module_ = nullptr;
    ProtocolFn protocolPresent_ = nullptr;
    AddressFn validAddress_ = nullptr;
};

TEST_F(SetupHelper, ExportsTheTwoEntriesByOrdinal)
{
    // Setup programs may bind by number, so the order is part of the interface: 1 is the address
    // check, 2 the protocol check, and 3 must find nothing.
    EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(module_, MAKEINTRESOURCE(1))),
              reinterpret_cast<void *>(validAddress_));
    EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(module_, MAKEINTRESOURCE(2))),
              reinterpret_cast<void *>(protocolPresent_));
    EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCE(3)), nullptr);
}

TEST_F(SetupHelper, ProtocolPresentOnlyWhereASocketCanBeMade)
{
    withWinsock();
    struct Case {
        int family, type, protocol;
        BOOL present;
    } cases[] = {
        {AF_IPX, SOCK_SEQPACKET, NSPROTO_SPX, TRUE},
        {AF_IPX, SOCK_DGRAM, NSPROTO_IPX, TRUE},
        {AF_INET, SOCK_STREAM, 0, TRUE},
        {AF_IPX, SOCK_STREAM, 0, FALSE},
        {AF_INET, SOCK_STREAM, NSPROTO_SPX, FALSE},
        {99, SOCK_STREAM, 0, FALSE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(protocolPresent_(c.family, c.type, c.protocol), c.present)
            << c.family << "/" << c.type << "/" << c.protocol;
}

TEST_F(SetupHelper, AddressValidWhenDottedOrKnownToANameService)
{
    withWinsock();
    // WithoutWinsockNoProtocolAndNoTextDisproved shows that 256 letters are turned down on length,
    // before any look-up.
    const std::string tooLong(256, 'a');
    struct Case {
        const char *text;
        BOOL valid;
    } cases[] = {
        {"127.0.0.1", TRUE},
        {"10.1.2.3", TRUE},
        {"localhost", TRUE},
        {"no-such-host.invalid", FALSE},
        {"", FALSE},
        {nullptr, FALSE},
        {tooLong.c_str(), FALSE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(validAddress_(c.text), c.valid) << (c.text ? c.text : "(null)");
}

TEST_F(SetupHelper, WithoutWinsockNoProtocolAndNoTextDisproved)
{
    withoutWinsock();
    EXPECT_EQ(protocolPresent_(AF_IPX, SOCK_SEQPACKET, NSPROTO_SPX), FALSE);
    // The same name is FALSE with Winsock present; with nobody to ask, the check lets the text
    // pass.
    EXPECT_EQ(validAddress_("no-such-host.invalid"), TRUE);
    EXPECT_EQ(validAddress_("127.0.0.1"), TRUE);
    // These are refused before Winsock is asked at all.
    EXPECT_EQ(validAddress_(nullptr), FALSE);
    EXPECT_EQ(validAddress_(std::string(256, 'a').c_str()), FALSE);
}

TEST_F(SetupHelper, EachCheckLeavesWinsockStoppedAndFreed)
{
    withWinsock();
    // Both answers must be TRUE first: they show that Winsock was really loaded, without which the
    // missing module below would prove nothing.
    ASSERT_EQ(protocolPresent_(AF_INET, SOCK_DGRAM, 0), TRUE);
    ASSERT_EQ(validAddress_("127.0.0.1"), TRUE);
    EXPECT_EQ(GetModuleHandleA("WSOCK32.DLL"), nullptr);
}

TEST_F(SetupHelper, WaitCursorIsPutBack)
{
    withWinsock();
    // SetCursor returns the previous cursor, kept to be restored at the end; the arrow is read
    // back with GetCursor so that like is compared with like.
    HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    HCURSOR arrow = GetCursor();
    validAddress_("localhost");
    EXPECT_EQ(GetCursor(), arrow);
    SetCursor(before);
}

}  // namespace
