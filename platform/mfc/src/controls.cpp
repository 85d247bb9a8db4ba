// The standard control classes and what they share.
#include "control_state.h"
#include "controls_internal.h"

namespace mfc {

// Registers the window classes of the standard controls and gives their procedures one way to
// notify a parent; a control without a parent notifies nobody.
void notifyParent(HWND control, UINT code)
{
    HWND parent = GetParent(control);
    if (parent == nullptr) {
        return;
    }
    int id = GetDlgCtrlID(control);
    // Id in the low word, code in the high word: id 5 with code 7 gives 0x00070005.
    SendMessageA(parent, WM_COMMAND, MAKELONG(id, code), reinterpret_cast<LPARAM>(control));
}

void registerControlClasses()
{
    static const struct {
        const char *name;
        WNDPROC proc;
    } classes[] = {
        {WC_STATIC, staticProc}, {WC_EDIT, editProc},         {WC_BUTTON, buttonProc},
        {WC_LISTBOX, listBoxProc}, {WC_COMBOBOX, comboBoxProc},
    };
    // The classes belong to the module containing this function.
    HINSTANCE self = QlModuleOfAddress(reinterpret_cast<const void *>(&registerControlClasses));
    for (const auto &c : classes) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = c.proc;
        wc.hInstance = self;
        wc.lpszClassName = c.name;
        RegisterClassA(&wc);
    }
}

}  // namespace mfc
