/*
 * Shows the first alarm with its service and counts those that follow, whether they arrive by
 * message or by a direct call of FurtherAlarm. On OK with the check box ticked, a timer is started
 * on the event window rather than on the dialog, so it outlives the pop-up.
 */
#include "admin/dialogs/alarm_dialog.h"

#include "admin/core/event_window.h"

namespace qladmin {

BEGIN_MESSAGE_MAP(AlarmDialog, CDialog)
    ON_BN_CLICKED(460, OnDisableClicked)
    ON_MESSAGE(EventWindow::kFurtherAlarmMessage, OnFurtherAlarm)
END_MESSAGE_MAP()

AlarmDialog::AlarmDialog(CWnd* parent) : CDialog(kTemplate, parent) {}

void AlarmDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, 462, furtherCount);
    DDX_Control(dx, 461, furtherNotice);
    DDX_Text(dx, 372, alarmText);
    DDX_Text(dx, 371, service);
    DDX_Check(dx, 460, disable);
    DDX_Text(dx, 462, further);
}

BOOL AlarmDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow(CWnd::FromHandle(GetDesktopWindow()));
    EventWindow& ew = eventWindow();
    ew.alarmWindow = m_hWnd;
    ew.errorOwner = m_hWnd;
    // Alarms that came between the first one and the dialog's opening.
    if (further > 0) {
        furtherNotice.ShowWindow(SW_SHOW);
        furtherCount.ShowWindow(SW_SHOW);
    }
    return TRUE;
}

void AlarmDialog::FurtherAlarm() {
    furtherNotice.ShowWindow(SW_SHOW);
    furtherCount.ShowWindow(SW_SHOW);
    ++further;
    UpdateData(FALSE);
}

LRESULT AlarmDialog::OnFurtherAlarm(WPARAM, LPARAM) {
    FurtherAlarm();
    return 0;
}

// Copies the tick into `disable` at once, because the next FurtherAlarm writes the fields back and
// would otherwise clear it.
void AlarmDialog::OnDisableClicked() { UpdateData(TRUE); }

void AlarmDialog::OnOK() {
    // A failed exchange keeps the pop-up open and starts no timer.
    if (!UpdateData(TRUE)) return;
    EventWindow& ew = eventWindow();
    if (disable) ew.alarmTimer = ::SetTimer(ew.window(), kSuppressionTimer, kSuppressionMs, nullptr);
    EndDialog(IDOK);
}

}  // namespace qladmin
