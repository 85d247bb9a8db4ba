// The Qserver's Version Info page: the snap-in's version and that of every
// component the Qserver reports. It only reads.
#pragma once

#include "admin/pages/qserver_page.h"

namespace qladmin {

class VersionPage : public QserverPage {
public:
    explicit VersionPage(QserverPageHost& host);

    BOOL OnInitDialog() override;
    // Frees the component records; nothing is stored.
    int SaveData(WPARAM wParam, LPARAM lParam) override;

    // QsrvGetAbout records, held from the load to the next PAGE_SAVE.
    PageRecordSet components;
    CListBox list;  // 348

    // The snap-in's own version, the first line's text before the tab.
    static constexpr const char* kSnapinVersion = "2.21g.1.0";

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    void setTabStop();
    void addComponents();
};

}  // namespace qladmin
