// The routing answers, the messages sent unasked, and the queries that carry
// no private data.
#include "client/api/csta_request.h"

using csta::Request;

namespace {

// A route for a routing dialogue; the plain form carries invoke identifier 0.
template <class Record>
ResultCode routeSelect(StreamHandle h, InvokeID id, RouteRegisterReqID registration, RoutingCrossRefID dialogue,
                       const char* routeSelected, RetryValue remainRetry, const SetUpValues* setupInformation,
                       Boolean routeUsedReq, const PrivateData* priv) {
    // Serves two record types that share these field names; the Record argument also selects the
    // PDU number that send uses.
    Request<Record> q(h);
    q.arg(q->routeRegisterReqID, registration).arg(q->routingCrossRefID, dialogue);
    q.arg(q->routeSelected, routeSelected).arg(q->remainRetry, remainRetry);
    // Only the set-up record is copied, not its octets, so the caller's buffer must stay valid
    // until send returns. A null pointer is accepted and sends empty set-up values.
    q.arg(q->setupInformation, setupInformation).arg(q->routeUsedReq, routeUsedReq);
    return q.send(id, priv);
}

// Every argument is a number copied unchecked, so badHandle is the one error found before sending.
// The registration and dialogue numbers are not compared with any earlier route request here.
template <class Record>
ResultCode routeEnd(StreamHandle h, InvokeID id, RouteRegisterReqID registration, RoutingCrossRefID dialogue,
                    UniversalFailure errorValue, const PrivateData* priv) {
    Request<Record> q(h);
    q.arg(q->routeRegisterReqID, registration).arg(q->routingCrossRefID, dialogue);
    return q.arg(q->errorValue, errorValue).send(id, priv);
}

}  // namespace

extern "C" ResultCode cstaRouteSelect(StreamHandle h, RouteRegisterReqID routeRegisterReqID,
                                      RoutingCrossRefID routingCrossRefID, const char* routeSelected,
                                      RetryValue remainRetry, const SetUpValues* setupInformation,
                                      Boolean routeUsedReq, const PrivateData* priv) {
    // This form has no identifier parameter, so the caller has no number of its own to match an
    // answer by; cstaRouteSelectInv takes one and uses a different record.
    return routeSelect<CSTARouteSelectRequest>(h, 0, routeRegisterReqID, routingCrossRefID, routeSelected,
                                               remainRetry, setupInformation, routeUsedReq, priv);
}

extern "C" ResultCode cstaRouteSelectInv(StreamHandle h, InvokeID id, RouteRegisterReqID routeRegisterReqID,
                                         RoutingCrossRefID routingCrossRefID, const char* routeSelected,
                                         RetryValue remainRetry, const SetUpValues* setupInformation,
                                         Boolean routeUsedReq, const PrivateData* priv) {
    // If routeSelected doesn't fit its field, the result becomes badParameter, the set-up check is
    // skipped and nothing is sent.
    return routeSelect<CSTARouteSelectInvRequest>(h, id, routeRegisterReqID, routingCrossRefID, routeSelected,
                                                  remainRetry, setupInformation, routeUsedReq, priv);
}

extern "C" ResultCode cstaRouteEnd(StreamHandle h, RouteRegisterReqID routeRegisterReqID,
                                   RoutingCrossRefID routingCrossRefID, UniversalFailure errorValue,
                                   const PrivateData* priv) {
    // The 0 is the invoke identifier, not an error value; errorValue is passed on as the caller
    // gave it.
    return routeEnd<CSTARouteEndRequest>(h, 0, routeRegisterReqID, routingCrossRefID, errorValue, priv);
}

extern "C" ResultCode cstaRouteEndInv(StreamHandle h, InvokeID id, RouteRegisterReqID routeRegisterReqID,
                                      RoutingCrossRefID routingCrossRefID, UniversalFailure errorValue,
                                      const PrivateData* priv) {
    // Same fields as cstaRouteEnd, but the record type differs and with it the PDU number, so the
    // two can't be swapped by changing the identifier alone.
    return routeEnd<CSTARouteEndInvRequest>(h, id, routeRegisterReqID, routingCrossRefID, errorValue, priv);
}

// Sent unasked, so without an invoke identifier.
extern "C" ResultCode cstaSendPrivateEvent(StreamHandle h, const PrivateData* priv) {
    // The request record has no fields set here; what the caller has to say travels in the private
    // data.
    return Request<SendPrivateEvent>(h).send(0, priv);
}

extern "C" ResultCode cstaSysStatEvent(StreamHandle h, SystemStatus systemStatus, const PrivateData* priv) {
    // The status is copied without a range test, and 0 stands in for the invoke identifier.
    Request<CSTASysStatEventSend> q(h);
    return q.arg(q->systemStatus, systemStatus).send(0, priv);
}

extern "C" ResultCode cstaGetAPICaps(StreamHandle h, InvokeID id) {
    // There is no private data parameter; sendWithoutPrivateData passes null in its place. The
    // handle is still tested in the constructor.
    return Request<CSTAGetAPICaps>(h).sendWithoutPrivateData(id);
}

extern "C" ResultCode cstaGetDeviceList(StreamHandle h, InvokeID id, INTEGER32 index, CSTALevel level) {
    // Both index and level are plain numbers copied as given, so no value of either is refused
    // here.
    Request<CSTAGetDeviceList> q(h);
    return q.arg(q->index, index).arg(q->level, level).sendWithoutPrivateData(id);
}

extern "C" ResultCode cstaQueryCallMonitor(StreamHandle h, InvokeID id) {
    // Carries nothing but the invoke identifier, and a handle that isn't open returns badHandle
    // without a send.
    return Request<CSTAQueryCallMonitor>(h).sendWithoutPrivateData(id);
}
