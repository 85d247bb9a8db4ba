// Descriptor tables of the csrv module, generated from its schema lists.
#include <quillon/csrv.h>

#include "client/asn1/modules.h"

namespace ql::asn1 {
namespace {

QL_CSRV_TYPES(QL_DEFINE_TYPE)

constexpr const Type* csrvPdus[] = {QL_CSRV_PDUS(QL_PDU_ENTRY)};
constexpr int csrvPduNumbers[] = {QL_CSRV_PDUS(QL_PDU_NUMBER)};
static_assert(pdusNumberedInOrder(csrvPduNumbers), "csrv PDUs must be numbered from 1 without gaps");
static_assert(sizeof(csrvPdus) / sizeof(csrvPdus[0]) == QL_CSRV_PDU_COUNT);

}  // namespace

void csrv_asn_init() {}

const Module csrv_asn_tbl{"csrv", csrvPdus, QL_CSRV_PDU_COUNT, csrv_asn_init};

}  // namespace ql::asn1
