/*
 * Connects the core's event window to a recording UI and to the fake library. SetUp installs
 * answerHousekeeping as the library's onCall, so opens, version queries and SDB closes are
 * confirmed while the request is still running, and connect() relies on that. Errors are kept as
 * text, and the progress dialog is a bare window with its own message loop.
 */
#include "fixture.h"

#include "admin/core/error_text.h"

namespace admintest {

void RecordingUi::showError(HWND, const qladmin::ErrorReport& r) {
    const auto e = qladmin::composeError(r, qladmin::eventWindow().csrvStream);
    errors.push_back(e.caption + ": " + e.message);
}

namespace {

// Shared by the window procedure and the loop in runProgress; 0 means the dialog is still open,
// which works because IDOK and IDCANCEL are nonzero.
int progressResult = 0;

LRESULT CALLBACK progressProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND && (wp == IDOK || wp == IDCANCEL)) {
        progressResult = int(wp);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

}  // namespace

// A modal loop like the dialog's: every message is dispatched until the
// dialog is ended.
int RecordingUi::runProgress(HWND, const std::string&) {
    static bool registered = false;
    // The class lasts for the whole process, and registering the same name twice would fail.
    if (!registered) {
        WNDCLASSA cls{};
        cls.lpfnWndProc = progressProc;
        cls.lpszClassName = "FakeProgressDialog";
        RegisterClassA(&cls);
        registered = true;
    }
    // Cleared before the hooks run, since either may end the dialog at once; the loop is then
    // skipped instead of waiting for a message.
    progressResult = 0;
    HWND dialog = CreateWindowA("FakeProgressDialog", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    qladmin::eventWindow().progressOpened(dialog);
    if (onProgressOpen) onProgressOpen();
    MSG m;
    while (progressResult == 0 && GetMessageA(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    DestroyWindow(dialog);
    qladmin::eventWindow().progressClosed();
    return progressResult;
}

void CoreTest::SetUp() {
    // The event window is shared between tests, so state left by an earlier one is cleared first.
    ew.reset();
    ew.setUi(&ui);
    ASSERT_TRUE(ew.create(nullptr));
    ew.setWaitLimit(5000);
    lib.onCall = [this](const Call& c) { answerHousekeeping(c); };
}

void CoreTest::TearDown() {
    ew.destroy();
    ew.reset();
    // The UI belongs to this fixture and must not stay referenced once the test object is gone.
    ew.setUi(nullptr);
    // Nothing of a test may stay queued for the next.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

void CoreTest::confirmSdb(const Call& c, const void* body, size_t size) {
    const uint8_t null = 0;
    // A confirmation without a body is sent as a single zero byte.
    if (!body) body = &null, size = 1;
    // A confirmation's number is the request's plus one, so 35 is answered by 36.
    lib.deliver(c.stream, sdbConf, uint16_t(c.type + 1), body, size);
}

void CoreTest::failSdb(const Call& c, int32_t error, int32_t attrID) {
    const SDBUniversalFailureConfEvent f{error, attrID};
    lib.deliver(c.stream, sdbConf, SDBUniversalFailureConfEvent_PDU, f);
}

void CoreTest::answerHousekeeping(const Call& c) {
    // The open is confirmed here and not at acsOpenStream, because the window to notify is known
    // only now. Calls not named below get no answer.
    if (c.name == "acsEventNotify") {
        lib.confirmOpen(c.stream);
    } else if (c.name == "sdbQueryVersions") {
        SDBQueryVersionsConfEvent v{};
        v.driverType = 0x20;
        v.driverState = 1;
        confirmSdb(c, &v, sizeof v);
    } else if (c.name == "sdbOpenConnection") {
        SDBOpenConnConfEvent conf{};
        conf.connID = nextConn++;
        std::snprintf(conf.context, sizeof conf.context, "%s", c.text.empty() ? "SDB.SALES" : c.text.c_str());
        confirmSdb(c, &conf, sizeof conf);
    } else if (c.name == "sdbCloseConnection") {
        confirmSdb(c);
    }
}

void CoreTest::connect() {
    qladmin::ConnectDefaultQserver("QLALPHA");
    // A failed assertion leaves connect() only; the calling test carries on.
    ASSERT_NE(ew.oamStream, 0u);
    ASSERT_EQ(ew.sdbContext, "SDB.SALES");
    ASSERT_TRUE(ui.errors.empty());
}

}  // namespace admintest
