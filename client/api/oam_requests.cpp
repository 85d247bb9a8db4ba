// The administration requests: a qoam record the caller built, or a switch
// driver's own octets, framed and sent on an administration stream.
#include <quillon/drvr.h>
#include <quillon/oam_api.h>

#include "client/api/oam_request.h"
#include "client/api/request_send.h"
#include "client/asn1/modules.h"
#include "client/session/sc_platform.h"

// The record is not ours, so before the encoder reads it the whole record of
// the PDU it names must be readable; what it points to the encoder bounds
// itself (texts inside their fields, no null pointer where a count says
// there is data, no list beyond its bound). Every such failure is
// streamError, as for a PDU number the module lacks: nothing is sent.
ResultCode sendCallerRecord(StreamHandle handle, InvokeID invokeID, uint16_t messageClass,
                            uint16_t messageType, const void* body, const ql::asn1::Module& module) {
    ScStream* session = acsOpenSession(handle);
    if (!session) return badHandle;
    const ql::asn1::Type* pdu = ql::asn1::pduType(module, messageType);
    if (!pdu || !scCanRead(body, pdu->size)) return streamError;
    return sendRequest(session, messageClass, messageType, invokeID, body, nullptr, module);
}

extern "C" ResultCode qOamRequest(StreamHandle acsHandle, InvokeID invokeID, uint16_t messageType,
                                  const void* body) {
    return sendCallerRecord(acsHandle, invokeID, qoamRequest, messageType, body,
                            *ql::asn1::moduleDescription(ql::asn1::ModuleId::qoam, kThisLibrary));
}

extern "C" ResultCode qsrvDriverRequest(StreamHandle acsHandle, InvokeID invokeID, const void* data,
                                        uint32_t length) {
    ScStream* session = acsOpenSession(acsHandle);
    if (!session) return badHandle;
    if (!scCanRead(data, length)) return badParameter;  // a length of 0 is never bad
    QSRVDriverOAMReq request{};
    request.length = length;
    request.value = static_cast<unsigned char*>(const_cast<void*>(data));  // only read
    return sendRequest(session, drvrRequest, QSRVDriverOAMReq_PDU, invokeID, &request, nullptr,
                       ql::asn1::drvr_asn_tbl);
}
