// Descriptors of the plain integer element types that lists may hold.
#include "client/asn1/schema.h"

namespace ql::asn1 {

const Type qlt_INTEGER16 = named("INTEGER16", QL_FORM_INT16(INTEGER16, _, _));
const Type qlt_INTEGER32 = named("INTEGER32", QL_FORM_INT32(INTEGER32, _, _));

}  // namespace ql::asn1
