// The PBX Device class.
#include "admin/classes/classes.h"
#include "admin/classes/pageless_handler.h"

namespace qladmin {

ClassHandler& deviceClass() {
    static PagelessHandler handler(142, 4, 104, 113, 114, 205, -1);
    return handler;
}

}  // namespace qladmin
