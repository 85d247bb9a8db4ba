// The Qserver class.
#include "admin/classes/classes.h"
#include "admin/classes/pageless_handler.h"

namespace qladmin {

ClassHandler& qserverClass() {
    static PagelessHandler handler(232, 0, 106, 117, 118, 9, -1);
    return handler;
}

}  // namespace qladmin
