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

// Asks the database whether the Qlink named by the directory object name
// `objectName` is registered with a Qserver: true when it is free to be
// renamed or deleted; false (after a report) when registered or when the
// question could not be asked.
bool CheckQlinkRegistration(const std::string& objectName);

// The User class's page object, which the page procedure treats apart.
const void* userPageObject();

// Gives the glue the seven handlers in registration order.
void installClassHandlers();

}  // namespace qladmin
