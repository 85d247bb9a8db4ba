// The User class.
#include "admin/classes/classes.h"
#include "admin/classes/pageless_handler.h"

namespace qladmin {

ClassHandler& userClass() {
    static PagelessHandler handler(227, 0, 0, 0, 0, 9, 0);
    return handler;
}

}  // namespace qladmin
