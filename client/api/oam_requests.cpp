// The administration requests: a qoam or csrv record the caller built, or a
// switch driver's own octets, framed and sent on an administration stream.
#include <quillon/drvr.h>
#include <quillon/oam_api.h>

#include "client/api/request_send.h"
#include "client/asn1/modules.h"

namespace {

using ql::asn1::Module;

// The record is not ours, so before the encoder reads it the whole record of
// the PDU it names must be readable; what it points to the encoder bounds
// itself (texts inside their fields, no null pointer where a count says
// there is data, no list beyond its bound). Every such failure is
// streamError, as for a PDU number the module lacks: nothing is sent.
ResultCode sendCallerRecord(StreamHandle handle, InvokeID invokeID, uint16_t messageClass,
                            uint16_t messageType, const void* body, const Module& module) {
    AcsStream* s = acsFindStream(handle, false);
    if (!s) return badHandle;
    const ql::asn1::Type* pdu = ql::asn1::pduType(module, messageType);
    if (!pdu || IsBadReadPtr(body, pdu->size)) return streamError;
    return sendRequest(s, messageClass, messageType, invokeID, body, nullptr, module);
}

}  // namespace

extern "C" ResultCode qOamRequest(StreamHandle acsHandle, InvokeID invokeID, uint16_t messageType,
                                  const void* body) {
    return sendCallerRecord(acsHandle, invokeID, qoamRequest, messageType, body,
                            ql::asn1::qoam_asn_tbl);
}

extern "C" ResultCode cOamRequest(StreamHandle acsHandle, InvokeID invokeID, uint16_t messageType,
                                  const void* body) {
    return sendCallerRecord(acsHandle, invokeID, csrvRequest, messageType, body,
                            ql::asn1::csrv_asn_tbl);
}

extern "C" ResultCode qsrvDriverRequest(StreamHandle acsHandle, InvokeID invokeID, const void* data,
                                        uint32_t length) {
    AcsStream* s = acsFindStream(acsHandle, false);
    if (!s) return badHandle;
    if (IsBadReadPtr(data, length)) return badParameter;  // a length of 0 is never bad
    QSRVDriverOAMReq request{};
    request.length = length;
    request.value = static_cast<unsigned char*>(const_cast<void*>(data));  // only read
    return sendRequest(s, drvrRequest, QSRVDriverOAMReq_PDU, invokeID, &request, nullptr,
                       ql::asn1::drvr_asn_tbl);
}
