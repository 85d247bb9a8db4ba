// A small program of the class library for the terminal test: one dialog
// with an upper-case edit limited to 8 characters, a password, a sorted
// drop-down list and a check box; OK, enabled only once a name is typed,
// reports what was entered in a message box; Help asks for a help topic.
#include <cstdio>
#include <string>

#include <mfc/dialogs.h>
#include <mfc/frontend.h>

namespace {

constexpr int kName = 101;
constexpr int kSecret = 102;
constexpr int kColour = 103;
constexpr int kLoud = 104;
constexpr int kHelp = 3;

std::string itemText(HWND dialog, int id)
{
    char text[64] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void report(HWND dialog)
{
    std::string text = "Name " + itemText(dialog, kName) + ", a secret of " +
                       std::to_string(itemText(dialog, kSecret).size()) + " letters, colour " +
                       itemText(dialog, kColour) +
                       (IsDlgButtonChecked(dialog, kLoud) == BST_CHECKED ? ", loud." : ", quiet.");
    MessageBoxA(dialog, text.c_str(), "Terminal Demo", MB_ICONINFORMATION);
}

INT_PTR CALLBACK demoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(dialog, kName, EM_LIMITTEXT, 8, 0);
        for (const char *colour : {"red", "green", "blue"}) {
            SendDlgItemMessageA(dialog, kColour, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(colour));
        }
        SendDlgItemMessageA(dialog, kColour, CB_SETCURSEL, 0, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kName && HIWORD(wParam) == EN_CHANGE) {
            EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthA(GetDlgItem(dialog, kName)) > 0);
        } else if (LOWORD(wParam) == IDOK) {
            report(dialog);
            EndDialog(dialog, IDOK);
        } else if (LOWORD(wParam) == kHelp) {
            WinHelpA(dialog, "demo.hlp", HELP_CONTEXT, 7);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (int failed = mfc::startFrontEnd(argc, argv)) {
        return failed;
    }
    INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(100), nullptr, demoProc, 0);
    int scriptResult = mfc::stopFrontEnd();
    std::printf("the demo ended with %d\n", static_cast<int>(result));
    return scriptResult;
}
