// The table of message classes: for each class, the module of its PDUs, its
// direction, and where the EventBuffer receives the header's identifiers and
// the decoded PDU.
#pragma once

#include "client/asn1/schema.h"

#include <quillon/framing.h>

#include <cstdint>

namespace ql::asn1 {

enum class ModuleId : uint8_t { none, acs, csta, drvr, qoam, csrv, sdb };

enum class Direction : uint8_t { unused, toServer, toClient, both };

// Which header identifiers follow the EventHeader, in order.
enum class EventIds : uint8_t {
    none,           // body at 8
    invoke,         // invokeID at 8, body at 12
    monitorRef,     // crossRefID (the monitor's) at 8, body at 12
    xref,           // crossRefID at 8, body at 12
    xrefInvoke,     // crossRefID at 8, invokeID at 12, body at 16
    xrefTwice,      // crossRefID at 8 and again at 12, body at 16
};

struct MessageClassInfo {
    const char* name;
    ModuleId module;
    Direction direction;
    EventIds ids;
};

// The library a received class is checked for.
enum class Library : uint8_t { client, unixClient };

// nullptr for 23 and for classes above 27.
const MessageClassInfo* messageClassInfo(uint16_t messageClass);

// Whether `library` decodes a received message of this class; every other
// class is refused.
bool classIsReceived(uint16_t messageClass, Library library);

// Offset of the decoded PDU in the EventBuffer.
unsigned eventBodyOffset(EventIds ids);

// Writes the identifiers the class carries after the EventHeader (offsets 8
// and 12 of `event`); the caller has checked the buffer holds the body offset.
void putEventIds(EventIds ids, const MessageHeader& header, uint8_t* event);

}  // namespace ql::asn1
