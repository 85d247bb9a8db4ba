// The Worktop class.
#include "admin/classes/classes.h"
#include "admin/classes/pageless_handler.h"

namespace qladmin {

ClassHandler& worktopClass() {
    static PagelessHandler handler(228, 2, 108, 121, 122, 205, -1);
    return handler;
}

}  // namespace qladmin
