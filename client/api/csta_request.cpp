// The argument checks and the send shared by the call-control requests.
#include "client/api/csta_request.h"
#include "client/api/request_send.h"

#include "client/asn1/modules.h"

#include "client/session/sc_platform.h"

#include <cstring>

namespace csta {

namespace {

// A readable text whose NUL lies inside a field of `size` bytes.
bool endsInside(const char* text, size_t size) {
    return scCanReadText(text, size) && strnlen(text, size) < size;
}

}  // namespace

bool copyText(char* field, size_t size, const char* text) {
    if (!endsInside(text, size)) return false;
    std::memcpy(field, text, strnlen(text, size) + 1);
    return true;
}

bool copyConnection(ConnectionID& field, const ConnectionID* call) {
    if (!scCanRead(call, sizeof *call)) return false;
    // The whole record is readable now, so the NUL can be looked for directly.
    if (!std::memchr(call->deviceID, 0, sizeof call->deviceID)) return false;
    if (call->devIDType != 0 && call->devIDType != 1) return false;
    field = *call;
    return true;
}

bool copyFilter(MonitorFilter& field, const MonitorFilter* filter) {
    if (!scCanRead(filter, sizeof *filter)) return false;
    field = *filter;
    return true;
}

bool copySetUp(SetUpValues& field, const SetUpValues* setUp) {
    if (!setUp) {
        field = SetUpValues{};
        return true;
    }
    if (!scCanRead(setUp, sizeof *setUp) || !scCanRead(setUp->value, setUp->length)) return false;
    field = *setUp;
    return true;
}

ResultCode sendRequest(ScStream* session, uint16_t pdu, InvokeID invokeID, const void* record,
                       const PrivateData* privateData) {
    return ::sendRequest(session, cstaRequest, pdu, invokeID, record, privateData, ql::asn1::csta_asn_tbl);
}

}  // namespace csta
