// The CSTA server's administration request, QLCLIENT32's alone.
#include <quillon/oam_api.h>

#include "client/api/oam_request.h"
#include "client/asn1/modules.h"

// Class and encoding table are fixed as a pair here; the caller supplies the message type and a
// body that must match it.
extern "C" ResultCode cOamRequest(StreamHandle acsHandle, InvokeID invokeID, uint16_t messageType,
                                  const void* body) {
    return sendCallerRecord(acsHandle, invokeID, csrvRequest, messageType, body,
                            ql::asn1::csrv_asn_tbl);
}
