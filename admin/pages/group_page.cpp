/*
 * Keeps a group's member list box and the database in step through two lists, the one the database
 * holds and the one on screen. Reading fills stored value by value through takeMember, and
 * afterRead copies it into the box. Deleting touches only the box; storeMembers later compares the
 * box, or the copy SaveData took of it, with stored and sends the difference.
 */
#include "admin/pages/group_page.h"

#include "admin/core/event_window.h"
#include "admin/core/strings.h"

#include <memory>
#include <new>

namespace qladmin {

GroupPage::GroupPage(UINT templateId, SdbRecordKind kind, const std::string& objectName, GroupControls controls,
                     SDBAttributeID memberAttribute, unsigned memberClassString)
    : SdbPage(templateId, std::move(kind), objectName),
      controls_(controls),
      memberAttribute_(memberAttribute),
      memberClassString_(memberClassString) {}

void GroupPage::DoDataExchange(CDataExchange* dx) {
    SdbPage::DoDataExchange(dx);
    DDX_Control(dx, controls_.list, members_);
    DDX_Control(dx, controls_.add, add_);
    DDX_Control(dx, controls_.remove, remove_);
}

bool GroupPage::takeMember(std::string_view value) {
    stored.emplace_back(value);
    return true;
}

void GroupPage::afterRead() {
    for (const std::string& m : stored) members_.AddString(m.c_str());
}

std::vector<std::string> GroupPage::listed() const {
    std::vector<std::string> out;
    if (!members_.m_hWnd) return out;
    for (int i = 0, n = members_.GetCount(); i < n; ++i) {
        CString text;
        members_.GetText(i, text);
        out.emplace_back(text.GetString());
    }
    return out;
}

int GroupPage::SaveData(WPARAM wParam, LPARAM lParam) {
    const int ok = SdbPage::SaveData(wParam, lParam);
    // The copy is taken whatever the base call returned, since storeMembers falls back on it once
    // the window is gone.
    saved_ = listed();
    hasSaved_ = true;
    return ok;
}

int GroupPage::storeMembers() {
    // Without the list or what it held, nothing is known to store: no
    // member is taken away for a list that cannot be read.
    const bool shown = members_.m_hWnd && ::IsWindow(members_.m_hWnd);
    if (!shown && !hasSaved_) return 0;
    const MemberChange change =
        memberChange(shown ? listed() : saved_, stored, eventWindow().sdbContext);
    // stored is updated as requests succeed, so a second call after a failure works out and sends
    // only what is still outstanding.
    if (sendMemberChange(kind().fileType, kind().keyAttribute, name.GetString(), memberAttribute_, change, stored) != 0)
        return -1;
    unsentChange = 0;
    return 0;
}

void GroupPage::OnAdd() { BrowseObjects(loadString(memberClassString_), members_, TRUE); }

void GroupPage::OnSelectionChanged() { remove_.EnableWindow(members_.GetSelCount() > 0); }

void GroupPage::OnDoubleClick() {
    OnSelectionChanged();
    deleteSelected();
}

void GroupPage::OnDelete() { deleteSelected(); }

void GroupPage::deleteSelected() {
    const int count = members_.GetSelCount();
    // A list box without multiple selection answers -1 here and an empty selection 0; both leave
    // the page unmodified.
    if (count <= 0) return;
    std::unique_ptr<int[]> selected(new (std::nothrow) int[size_t(count)]);
    if (!selected) {
        eventWindow().reportError(ErrApplication, 138, 0);
        return;
    }
    MarkModified();
    const int got = members_.GetSelItems(count, selected.get());
    // From the highest index down, so that the lower ones stay valid.
    for (int i = got - 1; i >= 0; --i) members_.DeleteString(UINT(selected[i]));
    // Deleting rows from code sends no selection message, so the button has to be disabled here.
    remove_.EnableWindow(FALSE);
}

}  // namespace qladmin
