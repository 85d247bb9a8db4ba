// Descriptor tables of the acs module, generated from its schema lists.
#include <quillon/acs.h>

#include "client/asn1/modules.h"

namespace ql::asn1 {
namespace {

QL_ACS_TYPES(QL_DEFINE_TYPE)

constexpr const Type* acsPdus[] = {QL_ACS_PDUS(QL_PDU_ENTRY)};
constexpr int acsPduNumbers[] = {QL_ACS_PDUS(QL_PDU_NUMBER)};
static_assert(pdusNumberedInOrder(acsPduNumbers), "acs PDUs must be numbered from 1 without gaps");
static_assert(sizeof(acsPdus) / sizeof(acsPdus[0]) == QL_ACS_PDU_COUNT_UNIX);

}  // namespace

void acs_asn_init() {}
void acs_unix_asn_init() {}

const Module acs_asn_tbl{"acs", acsPdus, QL_ACS_PDU_COUNT_CLIENT, acs_asn_init};
const Module acs_unix_asn_tbl{"acs", acsPdus, QL_ACS_PDU_COUNT_UNIX, acs_unix_asn_init};

}  // namespace ql::asn1
