// Pages: dialogs a host makes from a template with a dialog procedure of
// its own, which binds the page object at WM_INITDIALOG and lets go of it
// (without deleting it) at WM_NCDESTROY.
#include <gtest/gtest.h>

#include <mfc/afxwin.h>

#include "script_fixture.h"

namespace {

class Page : public CDialog {
public:
    bool initialized = false;
    int nameChanges = 0;

    BOOL OnInitDialog() override
    {
        initialized = true;
        return CDialog::OnInitDialog();
    }

protected:
    afx_msg void OnNameChange() { ++nameChanges; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Page, CDialog)
    ON_EN_CHANGE(141, OnNameChange)
END_MESSAGE_MAP()

// The host's procedure: only WM_COMMAND reaches the page object.
INT_PTR CALLBACK pageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        reinterpret_cast<Page *>(lParam)->Attach(hwnd);
        return CDialog::AfxDlgProc(hwnd, message, wParam, lParam);
    }
    CWnd *page = CWnd::FromHandlePermanent(hwnd);
    if (page == nullptr) {
        return FALSE;
    }
    if (message == WM_NCDESTROY) {
        page->Detach();
        return FALSE;
    }
    if (message == WM_COMMAND) {
        page->WindowProc(message, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

class HostDialog : public CDialog {
public:
    explicit HostDialog(Page &p) : CDialog(100), page(p) {}
    Page &page;
    HWND pageWindow = nullptr;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        pageWindow = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(140), m_hWnd, pageProc,
                                        reinterpret_cast<LPARAM>(&page));
        ::ShowWindow(pageWindow, SW_SHOW);
        return TRUE;
    }
};

TEST(Pages, AHostMadePageIsBoundDrivenAndReleased)
{
    ScriptRun run("type 141 abc\ncheck 142\nenter");
    Page page;
    HostDialog host(page);
    ASSERT_EQ(host.DoModal(), IDOK);
    EXPECT_TRUE(page.initialized);
    EXPECT_EQ(page.nameChanges, 3);
    EXPECT_EQ(page.m_hWnd, nullptr);  // released with its window, the object lives on
    std::string t = run.transcript();
    // The page and its controls follow the host's own controls.
    size_t pageAt = t.find("  page          0 \"Page\"\n  static       -1 \"&Name:\"\n  edit        141 \"\"");
    EXPECT_NE(pageAt, std::string::npos) << t;
    EXPECT_LT(t.find("  button        2 \"&Cancel\"\n"), pageAt);
}

// Two pages of one host with the same controls: the script reaches those of
// the page that is shown.
class TwoPageHost : public CDialog {
public:
    TwoPageHost(Page &hidden, Page &shown) : CDialog(100), hidden_(hidden), shown_(shown) {}

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        CreateDialogParamA(nullptr, MAKEINTRESOURCEA(140), m_hWnd, pageProc, reinterpret_cast<LPARAM>(&hidden_));
        HWND shown = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(140), m_hWnd, pageProc,
                                        reinterpret_cast<LPARAM>(&shown_));
        ::ShowWindow(shown, SW_SHOW);
        return TRUE;
    }

private:
    Page &hidden_, &shown_;
};

TEST(Pages, AnIdOfSeveralPagesNamesTheShownPagesControl)
{
    ScriptRun run("type 141 ab\nenter");
    Page hidden, shown;
    TwoPageHost host(hidden, shown);
    ASSERT_EQ(host.DoModal(), IDOK) << run.transcript();
    EXPECT_EQ(hidden.nameChanges, 0);
    EXPECT_EQ(shown.nameChanges, 2);
}

}  // namespace
