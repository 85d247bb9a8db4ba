// Sending an administration record the caller built, shared by the qoam
// and the CSTA-server administration requests.
#pragma once

#include "client/asn1/schema.h"

#include <quillon/qlclient.h>

ResultCode sendCallerRecord(StreamHandle handle, InvokeID invokeID, uint16_t messageClass,
                            uint16_t messageType, const void* body, const ql::asn1::Module& module);
