#include "admin/pages/version_page.h"

#include "admin/core/requests.h"

#include <quillon/qoam.h>

#include <mfc/dialogs.h>

#include <cstring>

namespace qladmin {
namespace {

constexpr uint16_t kGetAboutInfo = 36;
constexpr unsigned kRetrievingVersions = 237;

}  // namespace

// No just-initialized flag: the page does nothing when shown again.
VersionPage::VersionPage(QserverPageHost& host) : QserverPage(host, 175, 29, false) {}

void VersionPage::DoDataExchange(CDataExchange* dx) {
    QserverPage::DoDataExchange(dx);
    DDX_Control(dx, 348, list);
}

BOOL VersionPage::OnInitDialog() {
    components.release();
    QserverPage::OnInitDialog();
    // After a failure reported on another page the own line is still shown.
    if (!host().errorReported && !selectQserver()) {
        ShowNoData();
        return TRUE;
    }
    EventWindow& ew = eventWindow();
    if (host().errorReported) {
        ShowNoData();
    } else if (loadRequest(kGetAboutInfo, waitParts, nullptr, consolePageWindow(), kRetrievingVersions) != 0) {
        ShowNoData();
        ew.dropRecords();
    }
    if (!host().errorReported && !components.takeOver(ew.takeRecords(), sizeof(QsrvGetAbout))) ShowNoData();
    setTabStop();
    list.AddString((std::string(kSnapinVersion) + "\t" + snapinAppName()).c_str());
    if (!host().errorReported) addComponents();
    ownErrorReports();
    return TRUE;
}

// The tab stop lies under the left edge of the second heading.
void VersionPage::setTabStop() {
    RECT first{}, second{};
    if (CWnd* w = GetDlgItem(196)) w->GetWindowRect(&first);
    if (CWnd* w = GetDlgItem(569)) w->GetWindowRect(&second);
    // Tab stops count in dialog units but the headings are measured in pixels, so 100 units are
    // mapped to pixels to get the ratio. Adding w / 2 rounds to the nearest unit: with w = 150 and
    // headings 300 pixels apart, (30000 + 75) / 150 gives 200.
    RECT units{0, 0, 100, 100};
    ::MapDialogRect(m_hWnd, &units);
    const LONG w = units.right - units.left;
    if (w <= 0) return;
    const int stop = int((100 * (second.left - first.left) + w / 2) / w);
    list.SetTabStops(1, &stop);
}

// One line per component in the order received; a version wider than the
// first column loses characters from its end, keeping at least one.
void VersionPage::addComponents() {
    RECT column{};
    if (CWnd* w = GetDlgItem(196)) w->GetWindowRect(&column);
    const LONG width = column.right - column.left;
    CDC* dc = GetDC();
    for (int i = 0; i < components.count(); ++i) {
        const QsrvGetAbout& r = components.at<QsrvGetAbout>(i);
        CString version = fieldText(r.aboutVer).c_str();
        if (dc && version.GetLength() > 1) {
            // A version exactly as wide as the column is cut as well, which keeps a gap before the
            // tab. Without heading 196 the width is 0 and the version shrinks to one character.
            while (version.GetLength() > 1 && dc->GetTextExtent(version).cx >= width)
                version = version.Left(version.GetLength() - 1);
        }
        const std::string line =
            std::string(static_cast<const char*>(version)) + "\t" + fieldText(r.aboutString);
        list.AddString(line.c_str());
    }
    if (dc) ReleaseDC(dc);
}

int VersionPage::SaveData(WPARAM, LPARAM) {
    components.release();
    return TRUE;
}

}  // namespace qladmin
