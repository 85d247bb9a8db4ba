// What the library sets up when it is loaded: the window classes of its
// controls and dialogs, ready before any program code runs.
#include "control_state.h"
#include "dialog_manager.h"

namespace {

struct Registration {
    Registration()
    {
        mfc::registerControlClasses();
        mfc::registerDialogClass();
    }
};

const Registration registration;

}  // namespace
