// The call-control requests made from the rows of csta_api.h, and the
// call-control requests of a shape of their own.
#include "client/api/csta_request.h"

using csta::Request;

// No argument to check, so a bad handle is the one thing that can stop this request before
// sendRequest is called.
#define QL_CSTA_DEFINE_EMPTY_(function, Record)                                              \
    extern "C" ResultCode function(StreamHandle h, InvokeID id, const PrivateData* priv) { \
        return Request<Record>(h).send(id, priv);                                          \
    }
// The row's argument name is also the record's field name, since q->a and a are both replaced by
// it. The field's type then picks the arg overload, and so the check.
#define QL_CSTA_DEFINE_ONE_(function, Record, Type, a)                                               \
    extern "C" ResultCode function(StreamHandle h, InvokeID id, Type a, const PrivateData* priv) { \
        Request<Record> q(h);                                                                      \
        return q.arg(q->a, a).send(id, priv);                                                      \
    }
// The arguments are chained in row order, and the first one to fail settles the result.
#define QL_CSTA_DEFINE_TWO_(function, Record, Type1, a, Type2, b)                                          \
    extern "C" ResultCode function(StreamHandle h, InvokeID id, Type1 a, Type2 b, const PrivateData* priv) { \
        Request<Record> q(h);                                                                            \
        return q.arg(q->a, a).arg(q->b, b).send(id, priv);                                               \
    }
// Each row of the three lists becomes one exported function here. A row whose record has no PDU
// number stops the build at the static_assert in Request::send.
QL_CSTA_EMPTY_REQUESTS(QL_CSTA_DEFINE_EMPTY_)
QL_CSTA_ONE_ARGUMENT_REQUESTS(QL_CSTA_DEFINE_ONE_)
QL_CSTA_TWO_ARGUMENT_REQUESTS(QL_CSTA_DEFINE_TWO_)

// The call argument is never read: a group pickup names only the device,
// and the request's call is sent empty (call 0, no device, type 0).
extern "C" ResultCode cstaGroupPickupCall(StreamHandle h, InvokeID id, const ConnectionID*,
                                          const char* pickupDevice, const PrivateData* priv) {
    // Request zeroes its record on construction, so leaving the call field unassigned is what
    // sends it empty.
    Request<CSTAGroupPickupCall> q(h);
    return q.arg(q->pickupDevice, pickupDevice).send(id, priv);
}

extern "C" ResultCode cstaMakePredictiveCall(StreamHandle h, InvokeID id, const char* callingDevice,
                                             const char* calledDevice, AllocationState allocationState,
                                             const PrivateData* priv) {
    // Both device texts must fit with their NUL: a 4-byte field takes "abc" but refuses "abcd",
    // where acsOpenStream would cut the text. The allocation state is copied without a range test.
    Request<CSTAMakePredictiveCall> q(h);
    q.arg(q->callingDevice, callingDevice).arg(q->calledDevice, calledDevice);
    return q.arg(q->allocationState, allocationState).send(id, priv);
}

// The last three arguments make the one forwarding setting sent.
extern "C" ResultCode cstaSetForwarding(StreamHandle h, InvokeID id, const char* device,
                                        ForwardingType forwardingType, Boolean forwardingOn,
                                        const char* forwardDN, const PrivateData* priv) {
    // The setting is a record nested in the request, filled field by field. The result is kept in
    // q, so a failure in one statement still holds when the next one runs and when send tests it.
    Request<CSTASetFwd> q(h);
    q.arg(q->device, device).arg(q->forward.forwardingType, forwardingType);
    q.arg(q->forward.forwardingOn, forwardingOn).arg(q->forward.forwardDN, forwardDN);
    return q.send(id, priv);
}

extern "C" ResultCode cstaSetAgentState(StreamHandle h, InvokeID id, const char* device, AgentMode agentMode,
                                        const char* agentID, const char* agentGroup,
                                        const char* agentPassword, const PrivateData* priv) {
    // Four texts are checked in parameter order: device, agent, group, password. An empty text
    // passes, having its NUL in the first byte; agentMode is a plain number and can't fail.
    Request<CSTASetAgentState> q(h);
    q.arg(q->device, device).arg(q->agentMode, agentMode).arg(q->agentID, agentID);
    return q.arg(q->agentGroup, agentGroup).arg(q->agentPassword, agentPassword).send(id, priv);
}
