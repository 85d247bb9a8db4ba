// Descriptor tables of the qoam module, generated from its schema lists.
#include <quillon/qoam.h>

#include "client/asn1/modules.h"

namespace ql::asn1 {
namespace {

QL_QOAM_TYPES(QL_DEFINE_TYPE)

constexpr const Type* qoamPdus[] = {QL_QOAM_PDUS(QL_PDU_ENTRY)};
constexpr int qoamPduNumbers[] = {QL_QOAM_PDUS(QL_PDU_NUMBER)};
static_assert(pdusNumberedInOrder(qoamPduNumbers), "qoam PDUs must be numbered from 1 without gaps");
static_assert(sizeof(qoamPdus) / sizeof(qoamPdus[0]) == QL_QOAM_PDU_COUNT_UNIX);

}  // namespace

void qoam_asn_init() {}
void qoam_unix_asn_init() {}

const Module qoam_asn_tbl{"qoam", qoamPdus, QL_QOAM_PDU_COUNT_CLIENT, qoam_asn_init};
const Module qoam_unix_asn_tbl{"qoam", qoamPdus, QL_QOAM_PDU_COUNT_UNIX, qoam_unix_asn_init};

}  // namespace ql::asn1
