// Message boxes as the framework shows them: a small dialog made on the
// spot (icon, text, the buttons of the type) that runs modally like any
// other, so that every front end shows and answers it the same way.
#include <string>
#include <vector>

#include <mfc/frontend.h>

#include "dialog_manager.h"
#include "message_box.h"

namespace mfc {
namespace {

constexpr int kIconId = 20;
constexpr int kTextId = 0xFFFF;

struct Button {
    int id;
    const char *text;
};

std::vector<Button> buttonsOf(UINT type)
{
    switch (type & 0x0F) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

const char *iconOf(UINT type)
{
    switch (type & 0xF0) {
    case MB_ICONSTOP: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONINFORMATION: return IDI_ASTERISK;
    default: return nullptr;
    }
}

INT_PTR CALLBACK messageBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        return TRUE;
    }
    if (message != WM_COMMAND) {
        return FALSE;
    }
    auto type = static_cast<UINT>(GetWindowLongPtrA(hwnd, kMessageBoxType) - 1);
    int id = LOWORD(wParam);
    if (id == IDCANCEL) {
        // Escape: Cancel where the box has one, OK in a box of OK alone;
        // a box of Yes and No must be answered.
        UINT buttons = type & 0x0F;
        if (buttons == MB_OK) {
            id = IDOK;
        } else if (buttons == MB_YESNO || buttons == MB_ABORTRETRYIGNORE) {
            return TRUE;
        }
    }
    EndDialog(hwnd, id);
    return TRUE;
}

}  // namespace

int showMessageBox(HWND owner, const char *text, const char *caption, UINT type)
{
    std::vector<QL_DIALOG_ITEM> items;
    const char *icon = iconOf(type);
    if (icon != nullptr) {
        items.push_back({kIconId, WC_STATIC, SS_ICON | WS_VISIBLE, QlImageName(LoadIconA(nullptr, icon)), 0, 0, 0, 0});
    }
    items.push_back({kTextId, WC_STATIC, SS_LEFT | SS_NOPREFIX | WS_VISIBLE, text != nullptr ? text : "", 0, 0, 0, 0});
    std::vector<Button> buttons = buttonsOf(type);
    for (size_t i = 0; i < buttons.size(); ++i) {
        DWORD style = (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | WS_VISIBLE;
        items.push_back({buttons[i].id, WC_BUTTON, style, buttons[i].text, 0, 0, 0, 0});
    }
    QL_DIALOG_TEMPLATE t{0, caption != nullptr ? caption : "Error", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 8,
                         "MS Sans Serif", static_cast<int>(items.size()), items.data()};
    HINSTANCE self = QlModuleOfAddress(reinterpret_cast<const void *>(&showMessageBox));
    HWND box = createDialog(self, &t, owner, messageBoxProc, 0);
    if (box == nullptr) {
        return 0;
    }
    SetWindowLongPtrA(box, kMessageBoxType, static_cast<LONG_PTR>(type) + 1);
    if (icon != nullptr) {
        SendMessageA(GetDlgItem(box, kIconId), STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, icon)), 0);
    }
    return static_cast<int>(runModalDialog(box, owner));
}

bool isMessageBox(HWND window)
{
    return IsWindow(window) && GetWindowLongPtrA(window, kMessageBoxType) != 0;
}

}  // namespace mfc
