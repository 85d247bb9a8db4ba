/*
 * The call-control requests of the client library: each builds one csta
 * request, sends it on an open stream and returns at once. Its answer (a
 * confirmation, or UniversalFailureConfEvent) arrives later as an event
 * carrying the request's invoke identifier.
 *
 * Every call returns a ResultCode: 0 on a callerAssigned stream, the invoke
 * identifier the library gave the request on a libraryAssigned one, or
 *   badHandle     the handle names no open stream (nothing else is checked);
 *   badParameter  a pointer is null or unreadable, a text has no NUL inside
 *                 its field (device texts: at most 63 characters; agent
 *                 identifiers and passwords: 31; agent groups: 63), a
 *                 ConnectionID's devIDType is not 0 or 1, or the private data
 *                 is unreadable;
 *   streamError   the request cannot be encoded;
 *   and the send failures of the stream (noResources, noSendBuffer,
 *   sendQueueFull, streamFailed).
 * Arguments are checked in their order; numbers, enumerations, Booleans and
 * filters are passed on unchecked. ConnectionID and MonitorFilter records are
 * copied whole. privateData may be null.
 */
#ifndef QUILLON_CSTA_API_H
#define QUILLON_CSTA_API_H

#include <quillon/csta.h>
#include <quillon/framing.h>
#include <quillon/result.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One byte, 0 = FALSE. */
typedef unsigned char Boolean;

/* ---- Requests of one shape, one row each -------------------------------
 * Each row names the function, the record it sends and its arguments between
 * the invoke identifier and the private data, each the field of that name. */

/* ResultCode function(StreamHandle acsHandle, InvokeID invokeID,
 *                     const PrivateData *privateData); */
#define QL_CSTA_EMPTY_REQUESTS(R)                                   \
    R(cstaEscapeService, CSTAEscapeService)                         \
    R(cstaSysStatReq, CSTAReqSysStat)                               \
    R(cstaSysStatStop, CSTASysStatStop)

/* ResultCode function(StreamHandle acsHandle, InvokeID invokeID, Type argument,
 *                     const PrivateData *privateData); */
#define QL_CSTA_ONE_ARGUMENT_REQUESTS(R)                                                        \
    R(cstaAnswerCall, CSTAAnswerCall, const ConnectionID *, alertingCall)                       \
    R(cstaClearCall, CSTAClearCall, const ConnectionID *, call)                                 \
    R(cstaClearConnection, CSTAClearConnection, const ConnectionID *, call)                     \
    R(cstaRetrieveCall, CSTARetrieveCall, const ConnectionID *, heldCall)                       \
    R(cstaSnapshotCallReq, CSTASnapshotCall, const ConnectionID *, snapshotObject)              \
    R(cstaRouteRegisterCancel, RouteRegisterCancel, RouteRegisterReqID, routeRegisterReqID)     \
    R(cstaEscapeServiceConf, CSTAEscapeServiceConf, UniversalFailure, errorValue)               \
    R(cstaSysStatStart, CSTASysStatStart, SystemStatusFilter, statusFilter)                     \
    R(cstaChangeSysStatFilter, CSTAChangeSysStatFilter, SystemStatusFilter, statusFilter)       \
    R(cstaSysStatReqConf, CSTAReqSysStatConf, SystemStatus, systemStatus)                       \
    R(cstaMonitorStop, CSTAMonitorStop, MonitorCrossRefID, monitorCrossRefID)                   \
    R(cstaQueryMsgWaitingInd, CSTAQueryMwi, const char *, device)                               \
    R(cstaQueryDoNotDisturb, CSTAQueryDnd, const char *, device)                                \
    R(cstaQueryForwarding, CSTAQueryFwd, const char *, device)                                  \
    R(cstaQueryAgentState, CSTAQueryAgentState, const char *, device)                           \
    R(cstaQueryLastNumber, CSTAQueryLastNumber, const char *, device)                           \
    R(cstaQueryDeviceInfo, CSTAQueryDeviceInfo, const char *, device)                           \
    R(cstaRouteRegisterReq, CSTARouteRegister, const char *, routingDevice)                     \
    R(cstaSnapshotDeviceReq, CSTASnapshotDevice, const char *, snapshotObject)

/* ResultCode function(StreamHandle acsHandle, InvokeID invokeID, Type1 argument1,
 *                     Type2 argument2, const PrivateData *privateData); */
#define QL_CSTA_TWO_ARGUMENT_REQUESTS(R)                                                                        \
    R(cstaAlternateCall, CSTAAlternateCall, const ConnectionID *, activeCall, const ConnectionID *, otherCall)  \
    R(cstaConferenceCall, CSTAConferenceCall, const ConnectionID *, heldCall, const ConnectionID *, activeCall) \
    R(cstaReconnectCall, CSTAReconnectCall, const ConnectionID *, activeCall, const ConnectionID *, heldCall)   \
    R(cstaTransferCall, CSTATransferCall, const ConnectionID *, heldCall, const ConnectionID *, activeCall)     \
    R(cstaConsultationCall, CSTAConsultationCall, const ConnectionID *, activeCall, const char *, calledDevice) \
    R(cstaDeflectCall, CSTADeflectCall, const ConnectionID *, deflectCall, const char *, calledDevice)          \
    R(cstaPickupCall, CSTAPickupCall, const ConnectionID *, deflectCall, const char *, calledDevice)            \
    R(cstaCallCompletion, CSTACallCompletion, Feature, feature, const ConnectionID *, call)                     \
    R(cstaHoldCall, CSTAHoldCall, const ConnectionID *, activeCall, Boolean, reservation)                       \
    R(cstaMakeCall, CSTAMakeCall, const char *, callingDevice, const char *, calledDevice)                      \
    R(cstaSetMsgWaitingInd, CSTASetMwi, const char *, device, Boolean, messages)                                \
    R(cstaSetDoNotDisturb, CSTASetDnd, const char *, device, Boolean, doNotDisturb)                             \
    R(cstaMonitorDevice, CSTAMonitorDevice, const char *, deviceID, const MonitorFilter *, monitorFilter)       \
    R(cstaMonitorCallsViaDevice, CSTAMonitorCallsViaDevice, const char *, deviceID,                             \
      const MonitorFilter *, monitorFilter)                                                                     \
    R(cstaMonitorCall, CSTAMonitorCall, const ConnectionID *, call, const MonitorFilter *, monitorFilter)       \
    R(cstaChangeMonitorFilter, CSTAChangeMonitorFilter, MonitorCrossRefID, monitorCrossRefID,                   \
      const MonitorFilter *, monitorFilter)

#define QL_CSTA_DECLARE_EMPTY_(function, Record) \
    ResultCode function(StreamHandle acsHandle, InvokeID invokeID, const PrivateData *privateData);
#define QL_CSTA_DECLARE_ONE_(function, Record, Type, argument) \
    ResultCode function(StreamHandle acsHandle, InvokeID invokeID, Type argument, const PrivateData *privateData);
#define QL_CSTA_DECLARE_TWO_(function, Record, Type1, argument1, Type2, argument2)                        \
    ResultCode function(StreamHandle acsHandle, InvokeID invokeID, Type1 argument1, Type2 argument2, \
                        const PrivateData *privateData);
QL_CSTA_EMPTY_REQUESTS(QL_CSTA_DECLARE_EMPTY_)
QL_CSTA_ONE_ARGUMENT_REQUESTS(QL_CSTA_DECLARE_ONE_)
QL_CSTA_TWO_ARGUMENT_REQUESTS(QL_CSTA_DECLARE_TWO_)

/* ---- The other requests ---------------------------------------------------- */

/* deflectCall is not read: the request always names no call. */
ResultCode cstaGroupPickupCall(StreamHandle acsHandle, InvokeID invokeID, const ConnectionID *deflectCall,
                               const char *pickupDevice, const PrivateData *privateData);
ResultCode cstaMakePredictiveCall(StreamHandle acsHandle, InvokeID invokeID, const char *callingDevice,
                                  const char *calledDevice, AllocationState allocationState,
                                  const PrivateData *privateData);
/* forwardingType, forwardingOn and forwardDN make the one setting sent. */
ResultCode cstaSetForwarding(StreamHandle acsHandle, InvokeID invokeID, const char *device,
                             ForwardingType forwardingType, Boolean forwardingOn, const char *forwardDN,
                             const PrivateData *privateData);
ResultCode cstaSetAgentState(StreamHandle acsHandle, InvokeID invokeID, const char *device,
                             AgentMode agentMode, const char *agentID, const char *agentGroup,
                             const char *agentPassword, const PrivateData *privateData);

/* Routing. A null setupInformation sends empty set-up information. The plain
 * forms answer a dialogue the Qserver opened and carry invoke identifier 0. */
ResultCode cstaRouteSelect(StreamHandle acsHandle, RouteRegisterReqID routeRegisterReqID,
                           RoutingCrossRefID routingCrossRefID, const char *routeSelected,
                           RetryValue remainRetry, const SetUpValues *setupInformation,
                           Boolean routeUsedReq, const PrivateData *privateData);
ResultCode cstaRouteSelectInv(StreamHandle acsHandle, InvokeID invokeID, RouteRegisterReqID routeRegisterReqID,
                              RoutingCrossRefID routingCrossRefID, const char *routeSelected,
                              RetryValue remainRetry, const SetUpValues *setupInformation,
                              Boolean routeUsedReq, const PrivateData *privateData);
ResultCode cstaRouteEnd(StreamHandle acsHandle, RouteRegisterReqID routeRegisterReqID,
                        RoutingCrossRefID routingCrossRefID, UniversalFailure errorValue,
                        const PrivateData *privateData);
ResultCode cstaRouteEndInv(StreamHandle acsHandle, InvokeID invokeID, RouteRegisterReqID routeRegisterReqID,
                           RoutingCrossRefID routingCrossRefID, UniversalFailure errorValue,
                           const PrivateData *privateData);

/* Sent unasked, with invoke identifier 0. */
ResultCode cstaSendPrivateEvent(StreamHandle acsHandle, const PrivateData *privateData);
ResultCode cstaSysStatEvent(StreamHandle acsHandle, SystemStatus systemStatus, const PrivateData *privateData);

/* These three never carry private data. The device list comes in answers of
 * up to 20 devices; ask again with the answer's index for more. */
ResultCode cstaGetAPICaps(StreamHandle acsHandle, InvokeID invokeID);
ResultCode cstaGetDeviceList(StreamHandle acsHandle, InvokeID invokeID, INTEGER32 index, CSTALevel level);
ResultCode cstaQueryCallMonitor(StreamHandle acsHandle, InvokeID invokeID);

#ifdef __cplusplus
}
#endif

#endif
