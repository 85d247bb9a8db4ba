#include "admin/pages/error_log_page.h"

#include "admin/core/requests.h"

#include <algorithm>

namespace qladmin {
namespace {

// Bits of a destination word: 1 the error log file, 2 the server console,
// 8 alarm generation.
constexpr int kLog = 1, kConsole = 2, kAlarm = 8;
constexpr int kLevels = 6;
// The bits of each level that the page shows or fixes; the others of a
// word read from the Qserver are written back as read.
constexpr int kShown[kLevels] = {kLog | kConsole | kAlarm, kLog | kConsole | kAlarm, kLog | kConsole | kAlarm,
                                 kLog | kConsole | kAlarm, kLog | kConsole | kAlarm, kLog | kConsole};
// The selectable boxes; 401, 402, 405 and 406 are always set and disabled.
constexpr int kSelectable[] = {409, 407, 410, 399, 403, 593, 419, 590, 415, 591, 413, 411, 414};

// Turns any non-zero check state into exactly the given bit, so the sums in destinations() cannot
// spill into other bits.
int16_t bit(int check, int value) { return int16_t(check ? value : 0); }

}  // namespace

BEGIN_MESSAGE_MAP(ErrorLogPage, QserverPage)
    ON_BN_CLICKED(409, OnBoxClicked)
    ON_BN_CLICKED(407, OnBoxClicked)
    ON_BN_CLICKED(410, OnBoxClicked)
    ON_BN_CLICKED(399, OnBoxClicked)
    ON_BN_CLICKED(403, OnBoxClicked)
    ON_BN_CLICKED(593, OnBoxClicked)
    ON_BN_CLICKED(419, OnBoxClicked)
    ON_BN_CLICKED(590, OnBoxClicked)
    ON_BN_CLICKED(415, OnBoxClicked)
    ON_BN_CLICKED(591, OnBoxClicked)
    ON_BN_CLICKED(413, OnBoxClicked)
    ON_BN_CLICKED(411, OnBoxClicked)
    ON_BN_CLICKED(414, OnBoxClicked)
END_MESSAGE_MAP()

ErrorLogPage::ErrorLogPage(QserverPageHost& host) : QserverPage(host, 139, 14) {}

void ErrorLogPage::DoDataExchange(CDataExchange* dx) {
    QserverPage::DoDataExchange(dx);
    DDX_Check(dx, 414, auditAlarm);
    DDX_Check(dx, 411, auditConsole);
    DDX_Check(dx, 413, auditLog);
    DDX_Check(dx, 591, cautionAlarm);
    DDX_Check(dx, 415, cautionConsole);
    DDX_Check(dx, 590, cautionLog);
    DDX_Check(dx, 419, traceConsole);
    DDX_Check(dx, 593, traceLog);
    DDX_Check(dx, 406, errorAlarm);
    DDX_Check(dx, 403, errorConsole);
    DDX_Check(dx, 405, errorLog);
    DDX_Check(dx, 402, fatalAlarm);
    DDX_Check(dx, 399, fatalConsole);
    DDX_Check(dx, 401, fatalLog);
    DDX_Check(dx, 410, warningAlarm);
    DDX_Check(dx, 407, warningConsole);
    DDX_Check(dx, 409, warningLog);
}

void ErrorLogPage::clearChecks() {
    for (int* v : {&auditAlarm, &auditConsole, &auditLog, &cautionAlarm, &cautionConsole, &cautionLog,
                   &traceConsole, &traceLog, &errorAlarm, &errorConsole, &errorLog, &fatalAlarm,
                   &fatalConsole, &fatalLog, &warningAlarm, &warningConsole, &warningLog})
        *v = 0;
}

BOOL ErrorLogPage::OnInitDialog() {
    clearChecks();
    loaded = {};
    QserverPage::OnInitDialog();
    if (!readyToLoad() || loadRequest(QsrvGetQsrvInfo_PDU, waitReply) != 0) {
        ShowNoData();
        return TRUE;
    }
    load(replyBody<QsrvGetQsrvInfoConfEvent>().destinations);
    UpdateData(FALSE);
    ownErrorReports();
    return TRUE;
}

void ErrorLogPage::load(const Destinations& reply) {
    // Only the words the reply counts are the Qserver's; the rest of the
    // record is no setting of it.
    loaded = {};
    // A count above six is cut down, which keeps the copy and the later loops inside the list.
    loaded.count = std::min<decltype(loaded.count)>(reply.count, kLevels);
    std::copy_n(reply.list, loaded.count, loaded.list);
    const Destinations& words = loaded;
    // Set whatever the reply says, as these boxes cannot be changed; destinations() adds the same
    // four bits unconditionally.
    fatalLog = fatalAlarm = errorLog = errorAlarm = 1;
    // A level beyond the reply's count reads as 0. With four words sent, the caution and trace
    // boxes come up clear.
    const auto word = [&](int level) { return level < int(words.count) ? int(words.list[level]) : 0; };
    // A word of 10 at level 2 is 8 + 2, so the warning alarm and console boxes are set and the log
    // box is clear.
    const auto has = [&](int level, int value) { return (word(level) & value) ? 1 : 0; };
    fatalConsole = has(0, kConsole);
    errorConsole = has(1, kConsole);
    warningConsole = has(2, kConsole);
    auditConsole = has(3, kConsole);
    cautionConsole = has(4, kConsole);
    traceConsole = has(5, kConsole);
    warningLog = has(2, kLog);
    auditLog = has(3, kLog);
    cautionLog = has(4, kLog);
    traceLog = has(5, kLog);
    warningAlarm = has(2, kAlarm);
    auditAlarm = has(3, kAlarm);
    cautionAlarm = has(4, kAlarm);
}

// Works from the members, not the controls: a click only marks the page modified, so the caller
// needs an UpdateData(TRUE) beforehand to pick up the current ticks.
void ErrorLogPage::destinations(Destinations& out) const {
    out = {};
    out.count = kLevels;
    // Each bit is added at most once, so the sum equals an OR. With the console ticked this is 1 +
    // 8 + 2 = 11, without it 9.
    out.list[0] = int16_t(kLog + kAlarm + bit(fatalConsole, kConsole));
    out.list[1] = int16_t(kLog + kAlarm + bit(errorConsole, kConsole));
    out.list[2] = int16_t(bit(warningAlarm, kAlarm) + bit(warningConsole, kConsole) + bit(warningLog, kLog));
    out.list[3] = int16_t(bit(auditAlarm, kAlarm) + bit(auditConsole, kConsole) + bit(auditLog, kLog));
    out.list[4] = int16_t(bit(cautionAlarm, kAlarm) + bit(cautionConsole, kConsole) + bit(cautionLog, kLog));
    // Tracing has no alarm box, so its alarm bit can only come from the loaded word, through the
    // loop below.
    out.list[5] = int16_t(bit(traceConsole, kConsole) + bit(traceLog, kLog));
    // Puts back the bits the page does not show. If trace was loaded as 9 and only its console box
    // is now ticked, the sum is 2, the kept part is 9 & ~3 = 8, and the word becomes 10. Levels
    // the reply did not count have nothing to keep.
    for (int level = 0; level < kLevels && level < int(loaded.count); ++level)
        out.list[level] = int16_t(out.list[level] | (loaded.list[level] & ~kShown[level]));
}

void ErrorLogPage::ShowNoData() {
    QserverPage::ShowNoData();
    for (const int id : kSelectable)
        if (CWnd* box = GetDlgItem(id)) box->ShowWindow(SW_HIDE);
}

void ErrorLogPage::OnBoxClicked() { MarkModified(); }

}  // namespace qladmin
