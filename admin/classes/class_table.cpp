/*
 * Fills a local table with the handlers' addresses, constructing each handler not yet used, and
 * passes it to setClassHandlers.
 */
#include "admin/classes/classes.h"

namespace qladmin {

void installClassHandlers() {
    ClassHandler* const handlers[kClassCount] = {&deviceClass(),      &userClass(),  &worktopClass(),
                                                 &deviceGroupClass(), &qlinkClass(), &qlinkGroupClass(),
                                                 &qserverClass()};
    setClassHandlers(handlers);
}

}  // namespace qladmin
