// Descriptor tables of the drvr module, generated from its schema lists. The
// PDUs are bare octet strings, so the named types are the PDUs themselves.
#include <quillon/drvr.h>

#include "client/asn1/modules.h"

namespace ql::asn1 {
namespace {

QL_DRVR_TYPES(QL_DEFINE_TYPE)

constexpr const Type* drvrPdus[] = {QL_DRVR_PDUS(QL_PDU_ENTRY)};
constexpr int drvrPduNumbers[] = {QL_DRVR_PDUS(QL_PDU_NUMBER)};
static_assert(pdusNumberedInOrder(drvrPduNumbers), "drvr PDUs must be numbered from 1 without gaps");
static_assert(sizeof(drvrPdus) / sizeof(drvrPdus[0]) == QL_DRVR_PDU_COUNT);

}  // namespace

void drvr_asn_init() {}

// Both libraries carry the same three PDUs.
const Module drvr_asn_tbl{"drvr", drvrPdus, QL_DRVR_PDU_COUNT, drvr_asn_init};

}  // namespace ql::asn1
