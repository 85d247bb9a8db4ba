// Descriptor tables of the sdb module, generated from its schema lists.
#include <quillon/sdb.h>

#include "client/asn1/modules.h"

namespace ql::asn1 {
namespace {

QL_SDB_TYPES(QL_DEFINE_TYPE)

constexpr const Type* sdbPdus[] = {QL_SDB_PDUS(QL_PDU_ENTRY)};
constexpr int sdbPduNumbers[] = {QL_SDB_PDUS(QL_PDU_NUMBER)};
static_assert(pdusNumberedInOrder(sdbPduNumbers), "sdb PDUs must be numbered from 1 without gaps");
static_assert(sizeof(sdbPdus) / sizeof(sdbPdus[0]) == QL_SDB_PDU_COUNT);

}  // namespace

void sdb_asn_init() {}

const Module sdb_asn_tbl{"sdb", sdbPdus, QL_SDB_PDU_COUNT, sdb_asn_init};

}  // namespace ql::asn1
