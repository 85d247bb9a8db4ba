/*
 * Answers, from one constant table indexed by message class number, which module's PDUs a class
 * carries, whether a library accepts it, and how its event is laid out. A receiver can go from the
 * class to its row, take the module description for decoding, and use the row's identifier layout
 * both to place the decoded body and to write the header identifiers before it. Nothing here
 * changes after start-up, so the lookups need no order among themselves.
 */
#include "client/asn1/msgclass.h"

#include <cstring>

namespace ql::asn1 {
namespace {

using M = ModuleId;
using D = Direction;
using I = EventIds;

// The position of a row is its class number, so rows cannot be reordered or dropped; the unused
// number 23 keeps a placeholder whose null name marks it as absent.
constexpr MessageClassInfo classes[] = {
    {"acsRequest", M::acs, D::toServer, I::none},              // 0
    {"acsEvent", M::acs, D::toClient, I::none},                // 1
    {"acsConf", M::acs, D::toClient, I::invoke},               // 2
    {"cstaRequest", M::csta, D::both, I::invoke},              // 3
    {"cstaMonitorEvent", M::csta, D::toClient, I::monitorRef}, // 4
    {"cstaConf", M::csta, D::toClient, I::invoke},             // 5
    {"cstaEvent", M::csta, D::toClient, I::none},              // 6
    {"drvrRequest", M::drvr, D::toServer, I::none},            // 7
    {"drvrEvent", M::drvr, D::toClient, I::none},              // 8
    {"drvrConf", M::drvr, D::toClient, I::invoke},             // 9
    {"qoamRequest", M::qoam, D::toServer, I::none},            // 10
    {"qoamEvent", M::qoam, D::toClient, I::none},              // 11
    {"qoamConf", M::qoam, D::toClient, I::invoke},             // 12
    {"acsRequestXref", M::acs, D::toClient, I::xrefInvoke},    // 13
    {"acsConfXref", M::acs, D::toClient, I::xrefInvoke},       // 14
    {"cstaRequestXref", M::csta, D::toClient, I::xrefInvoke},  // 15
    {"cstaMonitorEventXref", M::csta, D::toClient, I::xrefTwice}, // 16
    {"cstaConfXref", M::csta, D::toClient, I::xrefInvoke},     // 17
    {"drvrRequestXref", M::drvr, D::toClient, I::xrefInvoke},  // 18
    {"drvrConfXref", M::drvr, D::toClient, I::xrefInvoke},     // 19
    {"cstaEventXref", M::csta, D::toClient, I::xref},          // 20
    {"drvrEventXref", M::drvr, D::toClient, I::xref},          // 21
    {"sdbRequest", M::sdb, D::toServer, I::none},              // 22
    {nullptr, M::none, D::unused, I::none},                    // 23
    {"sdbConf", M::sdb, D::toClient, I::invoke},               // 24
    {"csrvRequest", M::csrv, D::toServer, I::none},            // 25
    {"csrvEvent", M::csrv, D::toClient, I::none},              // 26
    {"csrvConf", M::csrv, D::toClient, I::invoke},             // 27
};

constexpr uint16_t classCount = sizeof classes / sizeof classes[0];
// Catches a missing or extra row at compile time, but not two rows that have changed places.
static_assert(classCount == csrvConf + 1);

// Copies in host byte order; memcpy lets the target have any alignment.
void put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

const MessageClassInfo* messageClassInfo(uint16_t messageClass) {
    if (messageClass >= classCount || !classes[messageClass].name) return nullptr;
    return &classes[messageClass];
}

// Unknown classes and 23 have no row and are refused. A class that travels both ways, such as 3,
// passes the direction test.
bool classIsReceived(uint16_t messageClass, Library library) {
    const MessageClassInfo* info = messageClassInfo(messageClass);
    if (!info || info->direction == Direction::toServer) return false;
    // The Unix library has no SDB or CSTA-server administration modules.
    return library == Library::client || messageClass <= drvrConfXref;
}

// The 8 octets of the header plus 4 for each identifier: xrefTwice gives 8 + 4 + 4 = 16. Must
// agree with what putEventIds writes.
unsigned eventBodyOffset(EventIds ids) {
    switch (ids) {
    case EventIds::none: return 8;
    case EventIds::invoke:
    case EventIds::monitorRef:
    case EventIds::xref: return 12;
    case EventIds::xrefInvoke:
    case EventIds::xrefTwice: return 16;
    }
    // Reached only by a value outside the enumerators.
    return 8;
}

void putEventIds(EventIds ids, const MessageHeader& h, uint8_t* event) {
    switch (ids) {
    case EventIds::none: break;
    case EventIds::invoke: put32(event + 8, h.invokeID); break;
    case EventIds::monitorRef:
    case EventIds::xref: put32(event + 8, h.crossRefID); break;
    case EventIds::xrefInvoke:
        put32(event + 8, h.crossRefID);
        put32(event + 12, h.invokeID);
        break;
    case EventIds::xrefTwice:
        put32(event + 8, h.crossRefID);
        put32(event + 12, h.crossRefID);
        break;
    }
}

}  // namespace ql::asn1

#include "client/asn1/modules.h"

namespace ql::asn1 {

// The two qoam descriptions share one PDU array and differ in its count, so the choice of library
// decides which PDU numbers are valid. ModuleId::none yields nullptr.
const Module* moduleDescription(ModuleId id, Library library) {
    switch (id) {
    case ModuleId::acs: return library == Library::client ? &acs_asn_tbl : &acs_unix_asn_tbl;
    case ModuleId::csta: return &csta_asn_tbl;
    case ModuleId::drvr: return &drvr_asn_tbl;
    case ModuleId::qoam: return library == Library::client ? &qoam_asn_tbl : &qoam_unix_asn_tbl;
    case ModuleId::csrv: return library == Library::client ? &csrv_asn_tbl : nullptr;
    case ModuleId::sdb: return library == Library::client ? &sdb_asn_tbl : nullptr;
    default: return nullptr;
    }
}

}  // namespace ql::asn1
