// The Qlink group class.
#include "admin/classes/classes.h"
#include "admin/classes/pageless_handler.h"

namespace qladmin {

ClassHandler& qlinkGroupClass() {
    static PagelessHandler handler(233, 32, 105, 115, 116, 221, 0);
    return handler;
}

}  // namespace qladmin
