// The SDB log page, which the Qserver class builds and applies but does not
// offer: its load, and the apply sending back the log size as loaded.
#include "fixture.h"

#include "admin/classes/qserver_class.h"

#include <quillon/qoam.h>

#include <cstring>

namespace admintest {
namespace {

using namespace qladmin;

TEST_F(CoreTest, TheSdbLogPageSendsBackTheLogSizeAsLoaded) {
    connect();
    QsrvSetSdbLogOptions sent{};
    int sets = 0;
    lib.onCall = [&](const Call& c) {
        if (c.name != "qOamRequest") return answerHousekeeping(c);
        if (c.type == QsrvGetSdbLogOptions_PDU) {
            const QsrvGetSdbLogOptionsConfEvent options{1, 50000};
            lib.deliver(ew.oamStream, qoamConf, QsrvGetSdbLogOptionsConfEvent_PDU, options);
        } else if (c.type == QsrvSetSdbLogOptions_PDU) {
            ++sets;
            std::memcpy(&sent, c.data, sizeof sent);
            const uint8_t null = 0;
            lib.deliver(ew.oamStream, qoamConf, QsrvSetSdbLogOptionsConfEvent_PDU, null);
        }
    };
    QserverHandler& handler = qserverHandler();
    handler.objectName = "QLALPHA.SDB.SALES";
    handler.errorReported = 0;
    SdbLogPage& page = handler.sdbLogPage;
    ASSERT_TRUE(page.Create(30723));
    EXPECT_EQ(page.logChanges, 1);
    EXPECT_EQ(page.logSize, 50000);
    EXPECT_EQ(page.IsDlgButtonChecked(1007), 1u);

    // Not changed: the apply sends nothing for it.
    page.modified = 0;
    EXPECT_EQ(handler.ApplyQserverPages(), 0);
    EXPECT_EQ(sets, 0);

    page.CheckDlgButton(1007, BST_UNCHECKED);
    ASSERT_EQ(page.SaveData(0, 0), 1);
    page.modified = 1;
    EXPECT_EQ(handler.ApplyQserverPages(), 0);
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(sent.logSdbChanges, 0);
    EXPECT_EQ(sent.sdbLogSize, 50000);
    page.modified = 0;
    page.DestroyWindow();
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
}

}  // namespace
}  // namespace admintest
