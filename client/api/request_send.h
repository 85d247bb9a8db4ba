// The last step of every request call: a header that starts zeroed gets the
// message class, the PDU number and the caller's invoke identifier, and the
// session layer fills the rest, encodes the record and sends it.
#pragma once

#include "client/asn1/msgclass.h"
#include "client/asn1/schema.h"
#include "client/session/sc.h"

#include <quillon/qlclient.h>

inline ResultCode sendRequest(ScStream* session, uint16_t messageClass, uint16_t messageType,
                              InvokeID invokeID, const void* record, const PrivateData* privateData,
                              const ql::asn1::Module& module) {
    MessageHeader h{};
    h.messageClass = messageClass;
    h.messageType = messageType;
    h.invokeID = invokeID;
    return scSend(session, &h, record, privateData, module);
}

// The session stream of a handle whose stream is open (not closing); null
// for any other handle. Each library has its own handle table and defines it.
ScStream* acsOpenSession(StreamHandle handle);

// The library this code is built into, which decides the PDUs of a module
// it carries (the Unix library's acs and qoam modules have more).
extern const ql::asn1::Library kThisLibrary;
