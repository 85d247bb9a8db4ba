// The snap-in's core against the fake library: an EventWindow with a UI
// that records what the dialogs would show, and a Qserver that answers.
#pragma once

#include "fake_client.h"

#include "admin/core/event_window.h"
#include "admin/core/requests.h"

#include <quillon/acs.h>
#include <quillon/sdb.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace admintest {

// What the dialogs show: the composed error lines, the progress dialog run
// as a real modal loop that ends with IDOK or IDCANCEL.
class RecordingUi : public qladmin::SnapinUi {
public:
    std::vector<std::string> errors;  // caption + ": " + message
    std::vector<std::string> percents;
    int waitCursor = 0;  // begun minus ended
    // Runs inside the progress dialog's loop once it is open.
    std::function<void()> onProgressOpen;

    void showError(HWND, const qladmin::ErrorReport& r) override;
    int runProgress(HWND parent, const std::string& status) override;
    void runAlarm(const std::string&, const std::string& text, int further) override {
        alarms.push_back(text);
        alarmFurther.push_back(further);
        if (onAlarm) onAlarm();
    }
    void showProgress(const std::string& p) override { percents.push_back(p); }
    void beginWaitCursor() override { ++waitCursor; }
    void endWaitCursor() override { --waitCursor; }
    // The front end asked for the keys typed during a wait.
    void takeInputDuringWait() override {
        if (onTakeInput) onTakeInput();
    }
    std::function<void()> onTakeInput;
    std::vector<std::string> alarms;
    std::vector<int> alarmFurther;
    // Runs while the alarm dialog would be open.
    std::function<void()> onAlarm;
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the OAM stream to ALPHA with the primary connection in
    // SDB.SALES, as ConnectDefaultQserver does.
    void connect();
    // Answers the next SDB request of type `request` with its confirmation.
    void confirmSdb(const Call& c, const void* body = nullptr, size_t size = 0);
    void failSdb(const Call& c, int32_t error, int32_t attrID = 0);
    // A Qserver that confirms opens, versions, SDB opens (connection 7 in
    // the asked context, or SDB.SALES) and SDB closes.
    void answerHousekeeping(const Call& c);

    FakeClient lib;
    RecordingUi ui;
    qladmin::EventWindow& ew = qladmin::eventWindow();
    SDBConnectionID nextConn = 7;
};

}  // namespace admintest
