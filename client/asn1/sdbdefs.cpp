// Descriptor tables of the sdb module, generated from its schema lists.
#include <quillon/sdb.h>

#include "client/asn1/modules.h"

namespace ql::asn1 {
namespace {

// Unsigned in memory, INTEGER on the wire: the codec's 16-bit integer form
// moves the same 16 bits either way.
#define QL_SDB_DEFINE_UNSIGNED16(n) QL_NAMED_(n, QL_FORM_INT16(::n, _, _))
QL_SDB_UNSIGNED16_TYPES(QL_SDB_DEFINE_UNSIGNED16)
#undef QL_SDB_DEFINE_UNSIGNED16

QL_SDB_TYPES(QL_DEFINE_TYPE)

constexpr const Type* sdbPdus[] = {QL_SDB_PDUS(QL_PDU_ENTRY)};
constexpr int sdbPduNumbers[] = {QL_SDB_PDUS(QL_PDU_NUMBER)};
static_assert(pdusNumberedInOrder(sdbPduNumbers), "sdb PDUs must be numbered from 1 without gaps");
static_assert(sizeof(sdbPdus) / sizeof(sdbPdus[0]) == QL_SDB_PDU_COUNT);

}  // namespace

void sdb_asn_init() {}

const Module sdb_asn_tbl{"sdb", sdbPdus, QL_SDB_PDU_COUNT, sdb_asn_init};

}  // namespace ql::asn1
