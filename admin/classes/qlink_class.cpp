// The Qlink class.
#include "admin/classes/classes.h"
#include "admin/classes/pageless_handler.h"

namespace qladmin {

ClassHandler& qlinkClass() {
    static PagelessHandler handler(231, 16, 107, 119, 120, 213, -1);
    return handler;
}

}  // namespace qladmin
