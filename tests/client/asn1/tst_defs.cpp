/*
 * Expands the schema's lists into the tst module's type descriptions and PDU table, and stops the
 * build if pdusNumberedInOrder rejects the numbers.
 */
#include "tst_schema.h"

namespace ql::asn1 {
namespace {

QL_TST_TYPES(QL_DEFINE_TYPE)

constexpr const Type* tstPdus[] = {QL_TST_PDUS(QL_PDU_ENTRY)};
constexpr int tstPduNumbers[] = {QL_TST_PDUS(QL_PDU_NUMBER)};
static_assert(pdusNumberedInOrder(tstPduNumbers));

void tst_asn_init() {}

}  // namespace

const Module tst_asn_tbl{"tst", tstPdus, sizeof tstPdus / sizeof tstPdus[0], tst_asn_init};

}  // namespace ql::asn1
