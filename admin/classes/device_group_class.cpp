// The PBX Device Group class.
#include "admin/classes/classes.h"
#include "admin/classes/pageless_handler.h"

namespace qladmin {

ClassHandler& deviceGroupClass() {
    static PagelessHandler handler(230, 8, 103, 111, 112, 221, 0);
    return handler;
}

}  // namespace qladmin
