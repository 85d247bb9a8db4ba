// The seven directory object classes of the snap-in, each in its own file
// with its pages, and the table the glue dispatches through.
#pragma once

#include "admin/glue/class_handler.h"

namespace qladmin {

ClassHandler& deviceClass();
ClassHandler& userClass();
ClassHandler& worktopClass();
ClassHandler& deviceGroupClass();
ClassHandler& qlinkClass();
ClassHandler& qlinkGroupClass();
ClassHandler& qserverClass();

// Gives the glue the seven handlers in registration order.
void installClassHandlers();

}  // namespace qladmin
