// The console glue: class messages by their low 16 bits, creating an
// object through the Create Object dialog into the console's buffer, the
// classes' bitmaps, the page procedure's nesting and the browse callback.
#include "fixture.h"

#include "admin/glue/create_object.h"
#include "admin/classes/classes.h"
#include "admin/glue/class_handler.h"
#include "admin/glue/console_imports.h"

#include <console/host.h>

#include <cstring>

namespace admintest {
namespace {

using namespace qladmin;

// Indexes taken by classHandler and classCallback. They follow the order in which the snap-in
// registers its classes, so a change of that order must be repeated here and in the local
// constants of the tests below.
constexpr int kDevice = 0, kUser = 1, kWorktop = 2;

// The administrator at the Create Object dialog: types each name in turn
// and presses Create until the dialog ends, or cancels when none is left.
class TypingUi : public RecordingUi {
public:
    // Stays filled after a dialog ends, so a test sets it again before each dialog that should
    // type something else.
    std::vector<std::string> names;
    // Cleared once used, so that a later dialog shows the remembered choice and not a second
    // toggle.
    std::vector<int> clicksAnother;  // toggles of the create-another box before typing
    // Zero after a refused create shows that the refusal came before any dialog was run.
    int opened = 0;
    // The choice as the dialog shows it after open() and before any toggle; -1 until a dialog has
    // run.
    int anotherAtOpen = -1;
    // Follows the order of the real dialog: open() settles the two choices, the box is toggled,
    // then names are typed. create() returns true when the dialog is to end and gives the answer
    // in result; false means the name was refused and the next one is tried.
    int runCreateObject(HWND, CreateObjectModel& dialog) override {
        ++opened;
        dialog.open();
        anotherAtOpen = dialog.createAnother;
        for (int i = 0; i < int(clicksAnother.size()) && i < 1; ++i) dialog.toggleAnother();
        clicksAnother.clear();
        for (const std::string& n : names) {
            dialog.nameChanged(n);
            int result = -1;
            if (dialog.create(result)) return result;
        }
        // With no name accepted the dialog counts as cancelled, which the create message also
        // answers with -1.
        return -1;
    }
};

// Adds the class handlers, the console library and the typing administrator to the core fixture.
// Messages shown during these tests arrive in typing.errors, because typing replaces ui as the
// window's UI.
class GlueTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        installClassHandlers();
        // Comes after the base set-up so that typing is the UI left in place when the test body
        // starts.
        ew.setUi(&typing);
        ASSERT_TRUE(bindConsoleLibrary());
        // Registrations belong to the process and not to the fixture, so entries left by an
        // earlier test would otherwise be found here.
        console::clearRegistrations();
    }
    // Undoes SetUp in reverse, with the core fixture last.
    void TearDown() override {
        console::clearRegistrations();
        unbindConsoleLibrary();
        CoreTest::TearDown();
    }
    // Calls the class's callback directly, so a test need not register the class with the console
    // first. For SNAPIN_CREATE the third argument is the buffer that receives the new object's
    // full name.
    LONG send(int cls, const char* object, UINT message, LPARAM third = 0, LPARAM fourth = 0) {
        return classCallback(cls)(object, message, third, fourth);
    }
    TypingUi typing;
    char buffer[CONSOLE_NAME_BUFFER] = {};
};

// The answer alone cannot tell a known message from an unknown one, so the object name is checked
// too: a known message stores it even when the answer is -1, as the move does, while an unknown
// one answers 0 and leaves it alone.
TEST_F(GlueTest, MessagesAreTakenByTheirLow16Bits) {
    const struct {
        UINT message;
        bool known;  // sets the handler's object name
        LONG answer;
    } cases[] = {{SNAPIN_OPERATIONS, true, 205}, {0xABCD0000u | SNAPIN_OPERATIONS, true, 205},
                 {SNAPIN_PAGE_COUNT, true, 1},   {0x10000u | SNAPIN_MOVE, true, -1},
                 {0x108, false, 0},              {0x10A, false, 0},
                 {0x10F, false, 0},              {0x111, false, 0},
                 {0xFF, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Set again for each row, or a name stored by the previous row would pass for one stored
        // by this one.
        classHandler(kDevice).objectName = "before";
        EXPECT_EQ(send(kDevice, "dev1.SDB", c.message), c.answer);
        EXPECT_EQ(classHandler(kDevice).objectName, c.known ? "dev1.SDB" : "before");
    }
    // The operations answer depends on the class: 9 for a user where the device gives 205.
    EXPECT_EQ(send(kUser, "joe.SDB", SNAPIN_OPERATIONS), 9);
}

TEST_F(GlueTest, CreatingWithoutAnOamStreamShowsHowToOpenOne) {
    // Both choices start set, so the zeros checked below prove that the failed create cleared
    // them.
    classHandler(kDevice).createAnother = 1;
    classHandler(kDevice).defineAdditional = 1;
    EXPECT_EQ(send(kDevice, "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), -1);
    ASSERT_EQ(ui.errors.size() + typing.errors.size(), 1u);
    EXPECT_EQ(typing.errors[0],
              "Application Error: No active Quillon Server connection. You must open a connection to a "
              "QServer before administering this object.  To open a connection select the QServer object "
              "\"QL<Halvex server name>\" in the SDB OU.");
    EXPECT_EQ(classHandler(kDevice).createAnother, 0);
    EXPECT_EQ(classHandler(kDevice).defineAdditional, 0);
    EXPECT_EQ(typing.opened, 0);
}

TEST_F(GlueTest, ACreatedObjectIsNamedInTheConsolesBuffer) {
    connect();
    // Inserts are confirmed here and everything else is left to answerHousekeeping, which also
    // confirms the open of a connection in another context.
    lib.onCall = [&](const Call& c) {
        if (c.name == "sdbInsertObject") return confirmSdb(c);
        answerHousekeeping(c);
    };
    typing.names = {"dev1"};
    EXPECT_EQ(send(kDevice, "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_STREQ(buffer, "dev1.SDB.SALES");
    // The record carries only the bare name; the context comes from the connection and is added
    // for the console's buffer.
    EXPECT_EQ(lib.last("sdbInsertObject")->text, "dev1");

    // In another container the context changes first.
    typing.names = {"wt1"};
    EXPECT_EQ(send(kWorktop, "SDB.OTHER", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_STREQ(buffer, "wt1.SDB.OTHER");
    EXPECT_TRUE(typing.errors.empty());

    // Devices and worktops only in an SDB container.
    typing.opened = 0;
    // The container's own first part decides: this one lies below SDB.SALES but is itself an OU,
    // so it is refused before the dialog opens.
    EXPECT_EQ(send(kWorktop, "OU.SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), -1);
    EXPECT_EQ(typing.opened, 0);
    ASSERT_EQ(typing.errors.size(), 1u);
    EXPECT_EQ(typing.errors[0], "Application Error: This object can only be created in an SDB container.");
}

TEST_F(GlueTest, ClassesWithoutACreateDialogRefuseCreatingWithAMessage) {
    // With the stream open, the message about a missing connection is ruled out and the refusal
    // can only concern the class.
    connect();
    constexpr int kQserver = 6;
    for (int cls : {kUser, kQserver}) {
        SCOPED_TRACE(cls);
        typing.errors.clear();
        EXPECT_EQ(send(cls, "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), -1);
        EXPECT_EQ(typing.opened, 0);
        EXPECT_EQ(typing.errors, std::vector<std::string>{"Application Error: Objects of this class cannot be created here."});
    }
    EXPECT_EQ(lib.count("sdbInsertObject"), 0u);
}

// Three names take three paths: dev1 is sent and refused by the Qserver, dev.2 is refused locally
// for its dot, and dev#3 is sent and accepted. The first two leave the dialog running, and only
// the last ends it with 0.
TEST_F(GlueTest, ARefusedNameKeepsTheDialogOpenUntilAnotherIsAccepted) {
    connect();
    lib.onCall = [&](const Call& c) {
        if (c.name != "sdbInsertObject") return answerHousekeeping(c);
        // Attribute 300 is what makes the error line end with the field name Device ID.
        if (c.text == "dev1") return failSdb(c, SDBERR_DUPLICATE_SDB_KEY, 300);
        confirmSdb(c);
    };
    typing.names = {"dev1", "dev.2", "dev#3"};
    EXPECT_EQ(send(kDevice, "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_STREQ(buffer, "dev#3.SDB.SALES");
    ASSERT_EQ(typing.errors.size(), 2u);
    EXPECT_EQ(typing.errors[0], "SDB Access Error: Insert object failed - Duplicate SDB Key (526), Field = Device ID.");
    EXPECT_EQ(typing.errors[1], "SDB Access Error: Insert object failed - Dot in key (551).");
    EXPECT_EQ(lib.count("sdbInsertObject"), 2u);  // the dotted name was never sent

    // A name whose full name does not fit the console's buffer is not written.
    std::memset(buffer, 'Z', sizeof buffer);
    // 250 characters, 10 for .SDB.SALES and the closing zero make 261, more than the buffer's 256.
    // It is the only name, so the dialog then ends as cancelled and the filler must still be
    // there.
    typing.names = {std::string(250, 'd')};
    EXPECT_EQ(send(kDevice, "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), -1);
    EXPECT_EQ(buffer[0], 'Z');
}

// The console takes the new object back as name, "." and context in its
// buffer: a name too long for that is refused before the record is made,
// and the dialog stays open for a shorter one, in every class it serves.
TEST_F(GlueTest, ANameTheConsoleCouldNotTakeBackIsRefusedBeforeItIsSent) {
    connect();
    std::vector<std::string> inserted;
    lib.onCall = [&](const Call& c) {
        if (c.name != "sdbInsertObject") return answerHousekeeping(c);
        inserted.push_back(c.text);
        confirmSdb(c);
    };
    constexpr int kDeviceGroup = 3, kQlinkGroup = 5;
    // In SDB.SALES a name may hold 256 - 1 - ".SDB.SALES" = 245 characters.
    const std::string longest(245, 'n'), tooLong(246, 'n'), group(250, 'g');
    const char* const message =
        "Application Error: The name is too long for this container: it may hold at most 245 characters.";
    for (const int cls : {kDevice, kWorktop, kDeviceGroup, kQlinkGroup}) {
        SCOPED_TRACE(cls);
        inserted.clear();
        typing.errors.clear();
        // 250 and 246 characters are refused, one message each, and 245 is accepted. With
        // .SDB.SALES and the closing zero the last fills the 256 bytes exactly.
        typing.names = {group, tooLong, longest};
        EXPECT_EQ(send(cls, "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), 0);
        EXPECT_EQ(typing.errors, (std::vector<std::string>{message, message}));
        EXPECT_EQ(inserted, std::vector<std::string>{longest});
        EXPECT_EQ(std::string(buffer), longest + ".SDB.SALES");
    }
    // A longer context leaves less room, and says so.
    typing.errors.clear();
    // The context has 43 characters, so 256 - 1 - 1 - 43 leaves 211. A name of 230 would have
    // fitted in SDB.SALES but is refused here.
    typing.names = {std::string(230, 'n')};
    EXPECT_EQ(send(kDevice, "SDB.SALES.SOUTH.EASTERN.REGION.HEADQUARTERS", SNAPIN_CREATE,
                   reinterpret_cast<LPARAM>(buffer)),
              -1);
    EXPECT_EQ(typing.errors, std::vector<std::string>{"Application Error: The name is too long for this "
                                                      "container: it may hold at most 211 characters."});
}

TEST_F(GlueTest, TheCreateAnotherChoiceIsRememberedForTheNextDialog) {
    connect();
    lib.onCall = [&](const Call& c) {
        if (c.name == "sdbInsertObject") return confirmSdb(c);
        answerHousekeeping(c);
    };
    typing.names = {"dev1"};
    typing.clicksAnother = {1};
    // The answer is 3 instead of 0 when the object was created with the create-another choice set.
    EXPECT_EQ(send(kDevice, "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), 3);
    typing.names = {"dev2"};
    // Nothing is toggled this time; the 3 comes from the choice kept in the class handler between
    // dialogs.
    EXPECT_EQ(send(kDevice, "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_EQ(typing.anotherAtOpen, 1);
    // Cancelled: the choice is forgotten.
    typing.names = {};
    EXPECT_EQ(send(kDevice, "SDB.SALES", SNAPIN_CREATE, reinterpret_cast<LPARAM>(buffer)), -1);
    EXPECT_EQ(classHandler(kDevice).createAnother, 0);
}

TEST(CreateObjectDialog, TheTwoChoicesExcludeEachOther) {
    CreateObjectModel d(8);
    EXPECT_EQ(d.labelString, 216u);
    EXPECT_EQ(d.titleString, 224u);
    // Both set at once is a state the dialog must not show, so open() clears both. A single choice
    // survives open(), which is what lets the remembered one reappear.
    d.createAnother = d.defineAdditional = 1;
    d.open();
    EXPECT_EQ(d.createAnother, 0);
    EXPECT_EQ(d.defineAdditional, 0);
    EXPECT_FALSE(d.createEnabled);
    // Choosing one disables only the other box; its own stays enabled so that the choice can be
    // taken back.
    d.toggleDefine();
    EXPECT_FALSE(d.anotherEnabled);
    EXPECT_TRUE(d.defineEnabled);
    d.toggleDefine();
    EXPECT_TRUE(d.anotherEnabled);
    d.nameChanged("grp");
    EXPECT_TRUE(d.createEnabled);
    d.nameChanged("");
    EXPECT_FALSE(d.createEnabled);
}

TEST_F(GlueTest, ClassesWithBitmapsRegisterThemAndOthersMakeNoBitmapCalls) {
    auto& registerClass = *consoleApi().registerClass;
    // The classes are registered before SNAPIN_INIT is sent, so that the console has an entry to
    // which the device's bitmaps can be attached.
    registerClass("DS", "PBX Device", "", nullptr, classCallback(kDevice), 0);
    registerClass("DS", "User", "", nullptr, classCallback(kUser), 0);
    send(kDevice, "", SNAPIN_INIT);
    send(kUser, "", SNAPIN_INIT);
    console::RegisteredClass device, user;
    ASSERT_TRUE(console::findClass("PBX Device", device));
    ASSERT_TRUE(console::findClass("User", user));
    EXPECT_TRUE(device.hasBitmaps);
    EXPECT_NE(device.bitmaps[0], nullptr);
    EXPECT_FALSE(user.hasBitmaps);
    send(kDevice, "", SNAPIN_CLOSE);
    // findClass fills a local copy, so the entry has to be fetched again to see the effect of
    // SNAPIN_CLOSE.
    ASSERT_TRUE(console::findClass("PBX Device", device));
    EXPECT_FALSE(device.hasBitmaps);
    EXPECT_EQ(classHandler(kDevice).bitmaps[0], nullptr);
}

// A page binding whose window procedure sends the page another message, as
// a modal report or a nested send does.
class NestingBinding : public PageBinding {
public:
    std::vector<INT_PTR> inner;
    void* bound = nullptr;
    void bind(HWND, void* page) override { bound = page; }
    void release(HWND) override { bound = nullptr; }
    LRESULT windowProc(HWND w, UINT m, WPARAM, LPARAM) override {
        // Sends PAGE_SAVE while WM_COMMAND is still being handled. The nested message is not a
        // WM_COMMAND itself, so this could not recurse even if it were passed on.
        if (m == WM_COMMAND) inner.push_back(PageDialogProc(w, PAGE_SAVE, 0, 0));
        return 1;
    }
    // Always TRUE, so a FALSE recorded in inner must come from PageDialogProc and not from the
    // binding.
    INT_PTR dialogProc(HWND, UINT, WPARAM, LPARAM) override { return TRUE; }
    bool isUserPage(void*) override { return false; }
};

TEST(PageDialogProc, ANestedCallAnswersFalseUnhandled) {
    NestingBinding b;
    setPageBinding(&b);
    int page = 0;
    // The page travels in the LPARAM of WM_INITDIALOG, and PageDialogProc hands it to bind().
    EXPECT_EQ(PageDialogProc(nullptr, 0x0110 /* WM_INITDIALOG */, 0, reinterpret_cast<LPARAM>(&page)), TRUE);
    EXPECT_EQ(b.bound, &page);
    EXPECT_EQ(PageDialogProc(nullptr, WM_COMMAND, 0, 0), TRUE);
    EXPECT_EQ(b.inner, std::vector<INT_PTR>{FALSE});
    // The count must return to zero when the outer call ends, or later messages would be answered
    // as nested ones.
    EXPECT_EQ(pageProcNesting(), 0);
    EXPECT_EQ(PageDialogProc(nullptr, PAGE_SAVE, 0, 0), TRUE);  // not nested now: handled
    EXPECT_EQ(PageDialogProc(nullptr, PAGE_MODIFIED, 0, 0x10000), FALSE);  // left to the console
    EXPECT_EQ(PageDialogProc(nullptr, WM_NCDESTROY, 0, 0), FALSE);
    EXPECT_EQ(b.bound, nullptr);
    // The binding is a plain pointer held outside the test, so it is cleared before b goes out of
    // scope.
    setPageBinding(nullptr);
}

TEST_F(GlueTest, BrowseHandsBackTheChosenNamesInOrder) {
    // Stands in for the browse dialog and checks on the way that the class list from BrowseData
    // reaches the console. PBX1 is returned before PBX0 so that any sorting of the results would
    // show.
    console::setBrowseChooser([](HWND, const std::vector<std::string>& classes, const std::string&, DWORD) {
        EXPECT_EQ(classes, std::vector<std::string>{"Qserver PBX"});
        return std::vector<console::BrowseChoice>{{"Qserver PBX", "PBX1.SDB.SALES"},
                                                  {"Qserver PBX", "PBX0.SDB.SALES"}};
    });
    BrowseData data{{"Qserver PBX"}, {}};
    char context[CONSOLE_CONTEXT_BUFFER] = "SDB.SALES";
    consoleApi().browse(nullptr, &data, context, 0, 0, 0, CONSOLE_BROWSE_ONE, BrowseCallback);
    EXPECT_EQ(data.results, (std::vector<std::string>{"PBX1.SDB.SALES", "PBX0.SDB.SALES"}));
    // The chooser is set for the whole process and would otherwise answer browses in later tests.
    console::setBrowseChooser(nullptr);
}

}  // namespace
}  // namespace admintest
