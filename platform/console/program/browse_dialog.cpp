/*
 * Filters the directory's objects by class, lists their full names in a modal dialog and returns
 * the ones selected. browseDirectory builds the filtered list and hands it to BrowseDialog, which
 * collects the selection when OK is pressed. The caller gets an empty vector both on cancel and on
 * OK with nothing selected.
 */
#include "browse_dialog.h"

#include <mfc/afxwin.h>

#include <algorithm>

namespace console {
namespace {

constexpr UINT kChooseOne = 3, kChooseSeveral = 4;
constexpr int kObjects = 10;

class BrowseDialog : public CDialog {
public:
    BrowseDialog(CWnd* owner, std::vector<BrowseChoice> offered, bool several)
        : CDialog(several ? kChooseSeveral : kChooseOne, owner), offered_(std::move(offered)) {}

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        list_.SubclassDlgItem(kObjects, this);
        for (size_t i = 0; i < offered_.size(); ++i) {
            const int at = list_.AddString(offered_[i].fullName.c_str());
            // The row number need not equal the index in offered_ if the list box sorts, so each
            // row carries its index for OnOK.
            if (at >= 0) list_.SetItemData(at, DWORD_PTR(i));
        }
        return TRUE;
    }
    void OnOK() override {
        for (int i = 0, n = list_.GetCount(); i < n; ++i)
            if (list_.GetSel(i) > 0) chosen.push_back(offered_[list_.GetItemData(i)]);
        CDialog::OnOK();
    }

    std::vector<BrowseChoice> chosen;

private:
    std::vector<BrowseChoice> offered_;
    CListBox list_;
};

}  // namespace

std::vector<BrowseChoice> browseDirectory(HWND owner, const Directory& directory,
                                          const std::vector<std::string>& classes, DWORD flags) {
    std::vector<BrowseChoice> offered;
    for (const DirectoryObject& o : directory.objects)
        if (classes.empty() || std::find(classes.begin(), classes.end(), o.objectClass) != classes.end())
            offered.push_back({o.objectClass, o.fullName});
    // Only the CONSOLE_BROWSE_SEVERAL bit is tested; any other flags give the single-choice
    // template.
    BrowseDialog dialog(CWnd::FromHandle(owner), std::move(offered), (flags & CONSOLE_BROWSE_SEVERAL) != 0);
    if (dialog.DoModal() != IDOK) return {};
    return dialog.chosen;
}

}  // namespace console
