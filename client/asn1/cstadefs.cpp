// Descriptor tables of the csta module, generated from its schema lists.
#include <quillon/csta.h>

#include "client/asn1/modules.h"

namespace ql::asn1 {
namespace {

QL_CSTA_TYPES(QL_DEFINE_TYPE)

#define QL_CSTA_PDU_DEFINE_(no, name) QL_DEFINE_TYPE_RECORD(name, _, _)
QL_CSTA_PDUS(QL_CSTA_PDU_DEFINE_)
#undef QL_CSTA_PDU_DEFINE_

constexpr const Type* cstaPdus[] = {QL_CSTA_PDUS(QL_PDU_ENTRY)};
constexpr int cstaPduNumbers[] = {QL_CSTA_PDUS(QL_PDU_NUMBER)};
static_assert(pdusNumberedInOrder(cstaPduNumbers), "csta PDUs must be numbered from 1 without gaps");
static_assert(sizeof(cstaPdus) / sizeof(cstaPdus[0]) == QL_CSTA_PDU_COUNT);

}  // namespace

void csta_asn_init() {}

// Both libraries carry the same 133 PDUs, so one description serves both.
const Module csta_asn_tbl{"csta", cstaPdus, QL_CSTA_PDU_COUNT, csta_asn_init};

}  // namespace ql::asn1
