// The page of a group record (PBX Device Group, Qserver PBX): the members
// in a sorted list box with "&Add..." (the console's browse for objects of
// the member class) and "&Delete" (the selected entries), on the shape of
// the SDB object pages. It remembers what the database holds, read at
// opening and kept by every request of storing, and stores the members as
// the difference between that and the list.
#pragma once

#include "admin/pages/group_members.h"
#include "admin/pages/sdb_page.h"

namespace qladmin {

struct GroupControls {
    int list, add, remove;
};

class GroupPage : public SdbPage {
public:
    GroupPage(UINT templateId, SdbRecordKind kind, const std::string& objectName, GroupControls controls,
              SDBAttributeID memberAttribute, unsigned memberClassString);

    // The members the database holds, as far as the page knows.
    std::vector<std::string> stored;

    // Sends the member change the list makes: 0, or -1 after a reported
    // failure (the page stays changed; `stored` says what the group holds).
    int storeMembers();
    // PAGE_SAVE: the fields, and the list as it stands, for a store made
    // after the page's window is gone.
    int SaveData(WPARAM wParam, LPARAM lParam) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void beforeRead() override {
        stored.clear();
        saved_.clear();
        hasSaved_ = false;
    }
    void afterRead() override;
    // A value of the reply taken as a member.
    bool takeMember(std::string_view value);

    // The handlers every group page routes its controls' messages to.
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnSelectionChanged();
    afx_msg void OnDoubleClick();

    CListBox members_;
    CButton add_, remove_;

private:
    void deleteSelected();
    std::vector<std::string> listed() const;

    std::vector<std::string> saved_;  // the list at the last PAGE_SAVE
    bool hasSaved_ = false;
    GroupControls controls_;
    SDBAttributeID memberAttribute_;
    unsigned memberClassString_;
};

}  // namespace qladmin
