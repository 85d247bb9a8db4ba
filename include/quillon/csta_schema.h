/*
 * The csta module (call control, monitoring, routing and system status): its
 * named types, records and PDUs, in the notation of asn1_forms.h. The C value
 * records are made from these lists by csta.h, the codec's tables by
 * client/asn1/cstadefs.cpp. Both libraries carry the same 133 PDUs.
 */
#ifndef QUILLON_CSTA_SCHEMA_H
#define QUILLON_CSTA_SCHEMA_H

/* ---- Records of the named types ---------------------------------------- */

/* One record form under five names (see QL_CSTA_TYPES). */
#define QL_FIELDS_ExtendedDeviceID(F)            \
    F(deviceID, TYPE, DeviceID, _)               \
    F(deviceIDType, TYPE, DeviceIDType, _)       \
    F(deviceIDStatus, TYPE, DeviceIDStatus, _)

/* devIDType has the bound 1, which matches the request functions' rule that it must be 0 or 1.
   deviceID is a 64-byte text, so it holds at most 63 characters and the NUL. The C record and the
   codec's table are both made from this list, so adding or reordering a field changes the two
   together, in all the PDUs that hold a ConnectionID. */
#define QL_FIELDS_ConnectionID(F)                \
    F(callID, INT32, _, _)                       \
    F(deviceID, TYPE, DeviceID, _)               \
    F(devIDType, TYPE, ConnectionIdDevice, _)

/* Element of ConnectionList, the list that conference and transfer confirmations and events carry.
   It pairs a connection with the extended form of the device, so the device's type and status come
   along, which a bare ConnectionID does not hold. */
#define QL_FIELDS_Connection(F)                  \
    F(party, TYPE, ConnectionID, _)              \
    F(staticDevice, TYPE, SubjectDeviceID, _)

/* Four bit sets of different sizes and one private 32-bit number: CallFilter has 14 bits and needs
   a 16-bit type, while the feature, agent and maintenance sets have 4, 6 and 2 bits and fit in 8.
   Giving CallFilter an 8-bit type would lose its last six bits. The request functions copy the
   record whole and do not check its bits. */
#define QL_FIELDS_MonitorFilter(F)               \
    F(call, TYPE, CallFilter, _)                 \
    F(feature, TYPE, FeatureFilter, _)           \
    F(agent, TYPE, AgentFilter, _)               \
    F(maintenance, TYPE, MaintenanceFilter, _)   \
    F(privateFilter, INT32, _, _)

/* localCallState is itself a list: CallState is a sequence of LocalConnectionState, so one call
   seen from a device can report several connection states. These records are the elements of
   SnapshotDeviceData. */
#define QL_FIELDS_SnapshotDeviceResponseInfo(F)  \
    F(callIdentifier, TYPE, ConnectionID, _)     \
    F(localCallState, TYPE, CallState, _)

/* Element of SnapshotCallData. Here the state is a single LocalConnectionState, because each
   element describes one device on the call, unlike the state list in SnapshotDeviceResponseInfo. */
#define QL_FIELDS_SnapshotCallResponseInfo(F)    \
    F(deviceOnCall, TYPE, SubjectDeviceID, _)    \
    F(callIdentifier, TYPE, ConnectionID, _)     \
    F(localConnectionState, TYPE, LocalConnectionState, _)

/* One forwarding setting: its type, whether it is on, and the target. The same record is sent by
   CSTASetFwd, reported by ForwardingEvent and repeated in ListForwardParameters, so a change here
   reaches all three. forwardDN is a DeviceID and takes at most 63 characters. */
#define QL_FIELDS_ForwardParameter(F)            \
    F(forwardingType, TYPE, ForwardingType, _)   \
    F(forwardingOn, BOOL, _, _)                  \
    F(forwardDN, TYPE, DeviceID, _)

/* ---- Call-control requests and their confirmations (PDUs 1-53) --------- */

#define QL_FIELDS_CSTAAlternateCall(F)           \
    F(activeCall, TYPE, ConnectionID, _)         \
    F(otherCall, TYPE, ConnectionID, _)
/* A confirmation with nothing to report still needs a field list, because a record is made for
   every row of QL_CSTA_PDUS from the list of its name. The single NIL field fills that place. What
   the answer belongs to is told by the invoke identifier that travels with the event, not by this
   body. */
#define QL_FIELDS_CSTAAlternateCallConfEvent(F)  F(null, NIL, _, _)
/* The field name is also the argument name in the request rows of csta_api.h, where each argument
   stands for the field of that name. Renaming alertingCall here therefore means renaming it in
   that row as well. */
#define QL_FIELDS_CSTAAnswerCall(F)              F(alertingCall, TYPE, ConnectionID, _)
#define QL_FIELDS_CSTAAnswerCallConfEvent(F)     F(null, NIL, _, _)
/* The feature comes before the call, which is the argument order of cstaCallCompletion too; most
   other requests that name a call put it first. */
#define QL_FIELDS_CSTACallCompletion(F)          \
    F(feature, TYPE, Feature, _)                 \
    F(call, TYPE, ConnectionID, _)
#define QL_FIELDS_CSTACallCompletionConfEvent(F) F(null, NIL, _, _)
/* Same body as CSTAClearConnection: one ConnectionID in a field named call. The difference between
   the two requests lies in the PDU number, 7 here and 9 there, so a decoded body alone does not
   tell which was meant. */
#define QL_FIELDS_CSTAClearCall(F)               F(call, TYPE, ConnectionID, _)
#define QL_FIELDS_CSTAClearCallConfEvent(F)      F(null, NIL, _, _)
#define QL_FIELDS_CSTAClearConnection(F)         F(call, TYPE, ConnectionID, _)
#define QL_FIELDS_CSTAClearConnectionConfEvent(F) F(null, NIL, _, _)
/* The held call comes first and the active one second, as in CSTATransferCall but the reverse of
   CSTAReconnectCall. Both fields have the same type, so the compiler accepts them swapped; check
   the order by name when adding code that fills them. */
#define QL_FIELDS_CSTAConferenceCall(F)          \
    F(heldCall, TYPE, ConnectionID, _)           \
    F(activeCall, TYPE, ConnectionID, _)
/* Returns the connection of the resulting call together with a list of the connections in it.
   ConnectionList is declared with a pointer form and a bound of 0, unlike the device and
   forwarding lists, which have fixed bounds of 20 and 7. */
#define QL_FIELDS_CSTAConferenceCallConfEvent(F) \
    F(newCall, TYPE, ConnectionID, _)            \
    F(connList, TYPE, ConnectionList, _)
/* Names a call in progress and the device to consult. The confirmation gives back one new
   ConnectionID and, unlike those of conference and transfer, no connection list. */
#define QL_FIELDS_CSTAConsultationCall(F)        \
    F(activeCall, TYPE, ConnectionID, _)         \
    F(calledDevice, TYPE, DeviceID, _)
#define QL_FIELDS_CSTAConsultationCallConfEvent(F) F(newCall, TYPE, ConnectionID, _)
/* CSTAPickupCall has the same two fields under the same names, deflectCall included, so code that
   fills one reads like code that fills the other. The PDU number, 15 or 17, decides which service
   is asked for. */
#define QL_FIELDS_CSTADeflectCall(F)             \
    F(deflectCall, TYPE, ConnectionID, _)        \
    F(calledDevice, TYPE, DeviceID, _)
#define QL_FIELDS_CSTADeflectCallConfEvent(F)    F(null, NIL, _, _)
#define QL_FIELDS_CSTAPickupCall(F)              \
    F(deflectCall, TYPE, ConnectionID, _)        \
    F(calledDevice, TYPE, DeviceID, _)
#define QL_FIELDS_CSTAPickupCallConfEvent(F)     F(null, NIL, _, _)
/* deflectCall has to stay in the record although cstaGroupPickupCall ignores its argument of that
   name: the request sends the field with no call named. Dropping it would change the layout of PDU
   19 for the codec. */
#define QL_FIELDS_CSTAGroupPickupCall(F)         \
    F(deflectCall, TYPE, ConnectionID, _)        \
    F(pickupDevice, TYPE, DeviceID, _)
#define QL_FIELDS_CSTAGroupPickupCallConfEvent(F) F(null, NIL, _, _)
/* reservation is a Boolean of one byte where 0 means FALSE, and cstaHoldCall passes on whatever
   value it is given without checking it. */
#define QL_FIELDS_CSTAHoldCall(F)                \
    F(activeCall, TYPE, ConnectionID, _)         \
    F(reservation, BOOL, _, _)
#define QL_FIELDS_CSTAHoldCallConfEvent(F)       F(null, NIL, _, _)
/* Both fields are DeviceID texts, with the calling device first. In cstaMakeCall both arguments
   are plain character pointers, so swapped numbers compile without a complaint and ask for the
   call in the other direction. */
#define QL_FIELDS_CSTAMakeCall(F)                \
    F(callingDevice, TYPE, DeviceID, _)          \
    F(calledDevice, TYPE, DeviceID, _)
#define QL_FIELDS_CSTAMakeCallConfEvent(F)       F(newCall, TYPE, ConnectionID, _)
/* CSTAMakeCall with one more field. Its three arguments fit none of the row shapes in csta_api.h,
   which stop at two, so cstaMakePredictiveCall is declared by hand there and a change to this list
   must be carried over by hand. */
#define QL_FIELDS_CSTAMakePredictiveCall(F)      \
    F(callingDevice, TYPE, DeviceID, _)          \
    F(calledDevice, TYPE, DeviceID, _)           \
    F(allocationState, TYPE, AllocationState, _)
#define QL_FIELDS_CSTAMakePredictiveCallConfEvent(F) F(newCall, TYPE, ConnectionID, _)
/* The query requests up to CSTAQueryDeviceInfo all send a single DeviceID named device. They
   differ in PDU number and in the type of their answer, so each answer has its own record. */
#define QL_FIELDS_CSTAQueryMwi(F)                F(device, TYPE, DeviceID, _)
#define QL_FIELDS_CSTAQueryMwiConfEvent(F)       F(messages, BOOL, _, _)
#define QL_FIELDS_CSTAQueryDnd(F)                F(device, TYPE, DeviceID, _)
#define QL_FIELDS_CSTAQueryDndConfEvent(F)       F(doNotDisturb, BOOL, _, _)
#define QL_FIELDS_CSTAQueryFwd(F)                F(device, TYPE, DeviceID, _)
/* The answer is a list of up to 7 settings, whereas CSTASetFwd sends one. ForwardingType has the
   bound 6, so with values counted from 0 the list has room for one setting of each type. */
#define QL_FIELDS_CSTAQueryFwdConfEvent(F)       F(forward, TYPE, ListForwardParameters, _)
#define QL_FIELDS_CSTAQueryAgentState(F)         F(device, TYPE, DeviceID, _)
#define QL_FIELDS_CSTAQueryAgentStateConfEvent(F) F(agentState, TYPE, AgentState, _)
#define QL_FIELDS_CSTAQueryLastNumber(F)         F(device, TYPE, DeviceID, _)
/* The last number is carried as a DeviceID, so the limit of 63 characters and a NUL applies to it
   as to any device text. */
#define QL_FIELDS_CSTAQueryLastNumberConfEvent(F) F(lastNumber, TYPE, DeviceID, _)
#define QL_FIELDS_CSTAQueryDeviceInfo(F)         F(device, TYPE, DeviceID, _)
/* The device is repeated in the answer, so the reader does not have to look it up from the
   request. deviceType is an enumeration and holds one value, while deviceClass is a set of 4 bits,
   so several classes can be set at once; test it with a mask, not with equality. */
#define QL_FIELDS_CSTAQueryDeviceInfoConfEvent(F) \
    F(device, TYPE, DeviceID, _)                 \
    F(deviceType, TYPE, DeviceType, _)           \
    F(deviceClass, TYPE, DeviceClass, _)
/* The active call comes first here and the held call second, the opposite of CSTAConferenceCall
   and CSTATransferCall. Copying the filling code from either of those would exchange the two
   calls. */
#define QL_FIELDS_CSTAReconnectCall(F)           \
    F(activeCall, TYPE, ConnectionID, _)         \
    F(heldCall, TYPE, ConnectionID, _)
#define QL_FIELDS_CSTAReconnectCallConfEvent(F)  F(null, NIL, _, _)
#define QL_FIELDS_CSTARetrieveCall(F)            F(heldCall, TYPE, ConnectionID, _)
#define QL_FIELDS_CSTARetrieveCallConfEvent(F)   F(null, NIL, _, _)
/* The set request uses the same Boolean, messages, that CSTAQueryMwiConfEvent gives back, so a
   value read by the query can be written again as it is. */
#define QL_FIELDS_CSTASetMwi(F)                  \
    F(device, TYPE, DeviceID, _)                 \
    F(messages, BOOL, _, _)
#define QL_FIELDS_CSTASetMwiConfEvent(F)         F(null, NIL, _, _)
#define QL_FIELDS_CSTASetDnd(F)                  \
    F(device, TYPE, DeviceID, _)                 \
    F(doNotDisturb, BOOL, _, _)
#define QL_FIELDS_CSTASetDndConfEvent(F)         F(null, NIL, _, _)
/* The setting is one nested ForwardParameter, which cstaSetForwarding puts together from three
   separate arguments. A request therefore changes one forwarding type; to set two types, send two
   requests. */
#define QL_FIELDS_CSTASetFwd(F)                  \
    F(device, TYPE, DeviceID, _)                 \
    F(forward, TYPE, ForwardParameter, _)
#define QL_FIELDS_CSTASetFwdConfEvent(F)         F(null, NIL, _, _)
/* The four texts have two different sizes: device and agentGroup hold 63 characters, agentID and
   agentPassword 31, each with room for the NUL. agentMode is an AgentMode with the bound 5 and is
   not the AgentState of the query's answer, which has the bound 4, so the two values must not be
   mixed. */
#define QL_FIELDS_CSTASetAgentState(F)           \
    F(device, TYPE, DeviceID, _)                 \
    F(agentMode, TYPE, AgentMode, _)             \
    F(agentID, TYPE, AgentID, _)                 \
    F(agentGroup, TYPE, AgentGroup, _)           \
    F(agentPassword, TYPE, AgentPassword, _)
#define QL_FIELDS_CSTASetAgentStateConfEvent(F)  F(null, NIL, _, _)
/* Same fields in the same order as CSTAConferenceCall, and the confirmation has the same shape as
   well, a new call and its connection list. */
#define QL_FIELDS_CSTATransferCall(F)            \
    F(heldCall, TYPE, ConnectionID, _)           \
    F(activeCall, TYPE, ConnectionID, _)
#define QL_FIELDS_CSTATransferCallConfEvent(F)   \
    F(newCall, TYPE, ConnectionID, _)            \
    F(connList, TYPE, ConnectionList, _)
/* The common negative answer: a request that fails is answered by this PDU, number 53, in place of
   its own confirmation. A handler waiting for an invoke identifier must therefore accept either
   one. UniversalFailure is also the type sent when the application itself ends a routing dialogue
   or answers an escape service. */
#define QL_FIELDS_UniversalFailureConfEvent(F)   F(error, TYPE, UniversalFailure, _)

/* ---- Event reports (PDUs 54-77) ----------------------------------------- */

#define QL_FIELDS_CallClearedEvent(F)            \
    F(clearedCall, TYPE, ConnectionID, _)        \
    F(localConnectionInfo, TYPE, LocalConnectionState, _) \
    F(cause, TYPE, EventCause, _)
/* Names both earlier calls and gives the resulting connections as a list, so a client that tracks
   calls can retire the two old identifiers and take up the new ones from a single event. Like the
   other reports from PDU 54 to 67, it ends with localConnectionInfo and cause. */
#define QL_FIELDS_ConferencedEvent(F)            \
    F(primaryOldCall, TYPE, ConnectionID, _)     \
    F(secondaryOldCall, TYPE, ConnectionID, _)   \
    F(confController, TYPE, SubjectDeviceID, _)  \
    F(addedParty, TYPE, SubjectDeviceID, _)      \
    F(conferenceConnections, TYPE, ConnectionList, _) \
    F(localConnectionInfo, TYPE, LocalConnectionState, _) \
    F(cause, TYPE, EventCause, _)
/* droppedConnection identifies the party that left, and releasingDevice the device that released
   it. They are separate fields because they need not be the same device. */
#define QL_FIELDS_ConnectionClearedEvent(F)      \
    F(droppedConnection, TYPE, ConnectionID, _)  \
    F(releasingDevice, TYPE, SubjectDeviceID, _) \
    F(localConnectionInfo, TYPE, LocalConnectionState, _) \
    F(cause, TYPE, EventCause, _)
/* The four devices have different type names, but all stand for the one ExtendedDeviceID form, so
   the names document the role and should not be relied on to catch a mix-up. Each device carries a
   status next to its text. */
#define QL_FIELDS_DeliveredEvent(F)              \
    F(connection, TYPE, ConnectionID, _)         \
    F(alertingDevice, TYPE, SubjectDeviceID, _)  \
    F(callingDevice, TYPE, CallingDeviceID, _)   \
    F(calledDevice, TYPE, CalledDeviceID, _)     \
    F(lastRedirectionDevice, TYPE, RedirectionDeviceID, _) \
    F(localConnectionInfo, TYPE, LocalConnectionState, _) \
    F(cause, TYPE, EventCause, _)
#define QL_FIELDS_DivertedEvent(F)               \
    F(connection, TYPE, ConnectionID, _)         \
    F(divertingDevice, TYPE, SubjectDeviceID, _) \
    F(newDestination, TYPE, CalledDeviceID, _)   \
    F(localConnectionInfo, TYPE, LocalConnectionState, _) \
    F(cause, TYPE, EventCause, _)
/* The field sequence matches DeliveredEvent type for type; just the first two names differ,
   establishedConnection and answeringDevice for connection and alertingDevice. A handler for both
   cannot share field names for those two. */
#define QL_FIELDS_EstablishedEvent(F)            \
    F(establishedConnection, TYPE, ConnectionID, _) \
    F(answeringDevice, TYPE, SubjectDeviceID, _) \
    F(callingDevice, TYPE, CallingDeviceID, _)   \
    F(calledDevice, TYPE, CalledDeviceID, _)     \
    F(lastRedirectionDevice, TYPE, RedirectionDeviceID, _) \
    F(localConnectionInfo, TYPE, LocalConnectionState, _) \
    F(cause, TYPE, EventCause, _)
#define QL_FIELDS_FailedEvent(F)                 \
    F(failedConnection, TYPE, ConnectionID, _)   \
    F(failingDevice, TYPE, SubjectDeviceID, _)   \
    F(calledDevice, TYPE, CalledDeviceID, _)     \
    F(localConnectionInfo, TYPE, LocalConnectionState, _) \
    F(cause, TYPE, EventCause, _)
#define QL_FIELDS_HeldEvent(F)                   \
    F(heldConnection, TYPE, ConnectionID, _)     \
    F(holdingDevice, TYPE, SubjectDeviceID, _)   \
    F(localConnectionInfo, TYPE, LocalConnectionState, _) \
    F(cause, TYPE, EventCause, _)
/* trunkUsed is reported as a SubjectDeviceID, so a trunk is described in the same form as a
   station device. */
#define QL_FIELDS_NetworkReachedEvent(F)         \
    F(connection, TYPE, ConnectionID, _)         \
    F(trunkUsed, TYPE, SubjectDeviceID, _)       \
    F(calledDevice, TYPE, CalledDeviceID, _)     \
    F(localConnectionInfo, TYPE, LocalConnectionState, _) \
    F(cause, TYPE, EventCause, _)
/* callingDevice has the type SubjectDeviceID here and CallingDeviceID in DeliveredEvent,
   EstablishedEvent and QueuedEvent. Both are names for the same ExtendedDeviceID form, so the
   value reads alike in either. */
#define QL_FIELDS_OriginatedEvent(F)             \
    F(originatedConnection, TYPE, ConnectionID, _) \
    F(callingDevice, TYPE, SubjectDeviceID, _)   \
    F(calledDevice, TYPE, CalledDeviceID, _)     \
    F(localConnectionInfo, TYPE, LocalConnectionState, _) \
    F(cause, TYPE, EventCause, _)
/* numberQueued is a 16-bit count placed before the usual closing pair of localConnectionInfo and
   cause. Copying the layout of DeliveredEvent would miss it and shift the last two fields. */
#define QL_FIELDS_QueuedEvent(F)                 \
    F(queuedConnection, TYPE, ConnectionID, _)   \
    F(queue, TYPE, SubjectDeviceID, _)           \
    F(callingDevice, TYPE, CallingDeviceID, _)   \
    F(calledDevice, TYPE, CalledDeviceID, _)     \
    F(lastRedirectionDevice, TYPE, RedirectionDeviceID, _) \
    F(numberQueued, INT16, _, _)                 \
    F(localConnectionInfo, TYPE, LocalConnectionState, _) \
    F(cause, TYPE, EventCause, _)
#define QL_FIELDS_RetrievedEvent(F)              \
    F(retrievedConnection, TYPE, ConnectionID, _) \
    F(retrievingDevice, TYPE, SubjectDeviceID, _) \
    F(localConnectionInfo, TYPE, LocalConnectionState, _) \
    F(cause, TYPE, EventCause, _)
/* Reports a connection with no separate device field. The device involved can be read from the
   deviceID inside initiatedConnection. */
#define QL_FIELDS_ServiceInitiatedEvent(F)       \
    F(initiatedConnection, TYPE, ConnectionID, _) \
    F(localConnectionInfo, TYPE, LocalConnectionState, _) \
    F(cause, TYPE, EventCause, _)
/* The name is spelt with a single r, and the row for PDU 67 must use the same spelling, since the
   row's name is joined to QL_FIELDS_ to find this list. The fields inside, and transferredEvent in
   the capabilities answer, have the double r. */
#define QL_FIELDS_TransferedEvent(F)             \
    F(primaryOldCall, TYPE, ConnectionID, _)     \
    F(secondaryOldCall, TYPE, ConnectionID, _)   \
    F(transferringDevice, TYPE, SubjectDeviceID, _) \
    F(transferredDevice, TYPE, SubjectDeviceID, _) \
    F(transferredConnections, TYPE, ConnectionList, _) \
    F(localConnectionInfo, TYPE, LocalConnectionState, _) \
    F(cause, TYPE, EventCause, _)
/* From here to WorkReadyEvent the reports no longer end with localConnectionInfo and cause, so
   code that reads those two from every event must stop at PDU 67. accountInfo and
   authorisationCode are texts of 32 bytes, at most 31 characters each. */
#define QL_FIELDS_CallInformationEvent(F)        \
    F(connection, TYPE, ConnectionID, _)         \
    F(device, TYPE, SubjectDeviceID, _)          \
    F(accountInfo, TYPE, AccountInfo, _)         \
    F(authorisationCode, TYPE, AuthCode, _)
#define QL_FIELDS_DoNotDisturbEvent(F)           \
    F(device, TYPE, SubjectDeviceID, _)          \
    F(doNotDisturbOn, BOOL, _, _)
/* Carries one ForwardParameter, not the list that CSTAQueryFwdConfEvent returns, so an event
   updates a single forwarding type in a client's copy of the settings. */
#define QL_FIELDS_ForwardingEvent(F)             \
    F(device, TYPE, SubjectDeviceID, _)          \
    F(forwardingInformation, TYPE, ForwardParameter, _)
/* The device that has the message comes first and the device that set or cleared the indication
   second, a different order from the neighbouring events, which begin with the device they report
   on as a SubjectDeviceID. */
#define QL_FIELDS_MessageWaitingEvent(F)         \
    F(deviceForMessage, TYPE, CalledDeviceID, _) \
    F(invokingDevice, TYPE, SubjectDeviceID, _)  \
    F(messageWaitingOn, BOOL, _, _)
/* The last field is named password here but agentPassword in CSTASetAgentState, with the same
   32-byte type. LoggedOffEvent has the first three fields and no password. */
#define QL_FIELDS_LoggedOnEvent(F)               \
    F(agentDevice, TYPE, SubjectDeviceID, _)     \
    F(agentID, TYPE, AgentID, _)                 \
    F(agentGroup, TYPE, AgentGroup, _)           \
    F(password, TYPE, AgentPassword, _)
#define QL_FIELDS_LoggedOffEvent(F)              \
    F(agentDevice, TYPE, SubjectDeviceID, _)     \
    F(agentID, TYPE, AgentID, _)                 \
    F(agentGroup, TYPE, AgentGroup, _)
/* The four agent-state events carry the same two fields. */
#define QL_FIELDS_AgentStateEvent_(F)            \
    F(agentDevice, TYPE, SubjectDeviceID, _)     \
    F(agentID, TYPE, AgentID, _)
/* Each event keeps a list of its own name because its row in QL_CSTA_PDUS needs one; the shared
   helper is no PDU itself. The bodies are identical, so the new agent state is known from the PDU
   number alone, 74 to 77. */
#define QL_FIELDS_NotReadyEvent(F)               QL_FIELDS_AgentStateEvent_(F)
#define QL_FIELDS_ReadyEvent(F)                  QL_FIELDS_AgentStateEvent_(F)
#define QL_FIELDS_WorkNotReadyEvent(F)           QL_FIELDS_AgentStateEvent_(F)
#define QL_FIELDS_WorkReadyEvent(F)              QL_FIELDS_AgentStateEvent_(F)

/* ---- Routing (PDUs 78-88 and 130-133) ----------------------------------- */

/* Every message of a routing dialogue names its registration and dialogue. */
#define QL_FIELDS_RouteDialogue_(F)              \
    F(routeRegisterReqID, TYPE, RouteRegisterReqID, _) \
    F(routingCrossRefID, TYPE, RoutingCrossRefID, _)

#define QL_FIELDS_CSTARouteRegister(F)           F(routingDevice, TYPE, DeviceID, _)
/* The identifier returned here, named registerReqID, is the value the application later passes as
   routeRegisterReqID when it selects a route, ends a dialogue or cancels the registration. It has
   to be kept for as long as the registration lasts. */
#define QL_FIELDS_CSTARouteRegisterConfEvent(F)  F(registerReqID, TYPE, RouteRegisterReqID, _)
#define QL_FIELDS_RouteRegisterCancel(F)         F(routeRegisterReqID, TYPE, RouteRegisterReqID, _)
#define QL_FIELDS_RouteRegisterCancelConfEvent(F) F(routeRegisterReqID, TYPE, RouteRegisterReqID, _)
/* Arrives without a request and has the same body as the cancel confirmation. The identifier in it
   tells which registration has ended, which matters when an application holds several. */
#define QL_FIELDS_RouteRegisterAbortEvent(F)     F(routeRegisterReqID, TYPE, RouteRegisterReqID, _)
/* The devices are plain DeviceID texts here, while CSTARouteRequestExt carries the extended form.
   Keep both identifiers from the head of the record: the route selection or the end of the
   dialogue must repeat them. setupInformation is a run of octets of variable length, not a text,
   so it must be handled by its length. */
#define QL_FIELDS_CSTARouteRequest(F)            \
    QL_FIELDS_RouteDialogue_(F)                  \
    F(currentRoute, TYPE, DeviceID, _)           \
    F(callingDevice, TYPE, DeviceID, _)          \
    F(routedCall, TYPE, ConnectionID, _)         \
    F(routedSelAlgorithm, TYPE, SelectValue, _)  \
    F(priority, BOOL, _, _)                      \
    F(setupInformation, TYPE, SetUpValues, _)
/* CSTARouteSelectInvRequest takes its fields from this list, so an edit changes PDUs 84 and 132
   together. remainRetry is a signed 16-bit number type, and a null setupInformation passed to the
   request functions is sent as empty octets. */
#define QL_FIELDS_CSTARouteSelectRequest(F)      \
    QL_FIELDS_RouteDialogue_(F)                  \
    F(routeSelected, TYPE, DeviceID, _)          \
    F(remainRetry, TYPE, RetryValue, _)          \
    F(setupInformation, TYPE, SetUpValues, _)    \
    F(routeUsedReq, BOOL, _, _)
/* Nothing but the two identifiers: it asks for another route in a dialogue already open, so the
   call's details have to come from the earlier route request. */
#define QL_FIELDS_CSTAReRouteRequest(F)          QL_FIELDS_RouteDialogue_(F)
#define QL_FIELDS_CSTARouteUsedRequest(F)        \
    QL_FIELDS_RouteDialogue_(F)                  \
    F(routeUsed, TYPE, DeviceID, _)              \
    F(callingDevice, TYPE, DeviceID, _)          \
    F(domain, BOOL, _, _)
#define QL_FIELDS_RouteEnd_(F)                   \
    QL_FIELDS_RouteDialogue_(F)                  \
    F(errorValue, TYPE, UniversalFailure, _)
/* The event and the request that end a dialogue have the same body and are told apart by number,
   87 for the event and 88 for the request. Both carry a UniversalFailure as the reason. */
#define QL_FIELDS_CSTARouteEndEvent(F)           QL_FIELDS_RouteEnd_(F)
#define QL_FIELDS_CSTARouteEndRequest(F)         QL_FIELDS_RouteEnd_(F)

/* Same field names as CSTARouteRequest, but currentRoute and callingDevice are ExtendedDeviceID
   records here and plain texts there. The two C records are not interchangeable, so a reader must
   pick the record by PDU number, 130 or 83, before touching those fields. */
#define QL_FIELDS_CSTARouteRequestExt(F)         \
    QL_FIELDS_RouteDialogue_(F)                  \
    F(currentRoute, TYPE, CalledDeviceID, _)     \
    F(callingDevice, TYPE, CallingDeviceID, _)   \
    F(routedCall, TYPE, ConnectionID, _)         \
    F(routedSelAlgorithm, TYPE, SelectValue, _)  \
    F(priority, BOOL, _, _)                      \
    F(setupInformation, TYPE, SetUpValues, _)
#define QL_FIELDS_CSTARouteUsedRequestExt(F)     \
    QL_FIELDS_RouteDialogue_(F)                  \
    F(routeUsed, TYPE, CalledDeviceID, _)        \
    F(callingDevice, TYPE, CallingDeviceID, _)   \
    F(domain, BOOL, _, _)
/* The invoke identifier that sets this form apart from the plain one is not in the body:
   cstaRouteSelectInv takes it as an argument, while the plain function sends 0. That is why the
   plain request's list can be reused unchanged. */
#define QL_FIELDS_CSTARouteSelectInvRequest(F)   QL_FIELDS_CSTARouteSelectRequest(F)
#define QL_FIELDS_CSTARouteEndInvRequest(F)      QL_FIELDS_RouteEnd_(F)

/* ---- Escape, private and maintenance (PDUs 89-97) ----------------------- */

#define QL_FIELDS_CSTAEscapeService(F)           F(null, NIL, _, _)
/* The escape and private PDUs with a NIL body have nothing of their own to say; whatever the
   application needs from them is in the private data that goes with the message. */
#define QL_FIELDS_CSTAEscapeServiceConfEvent(F)  F(null, NIL, _, _)
#define QL_FIELDS_CSTAEscapeServiceEvent(F)      F(null, NIL, _, _)
/* This is the application's own answer to an escape service, sent with cstaEscapeServiceConf, and
   it carries an error value. CSTAEscapeServiceConfEvent, with nearly the same name, is the empty
   confirmation received for a request the application made. */
#define QL_FIELDS_CSTAEscapeServiceConf(F)       F(errorValue, TYPE, UniversalFailure, _)
#define QL_FIELDS_PrivateEvent(F)                F(null, NIL, _, _)
#define QL_FIELDS_PrivateStatusEvent(F)          F(null, NIL, _, _)
#define QL_FIELDS_SendPrivateEvent(F)            F(null, NIL, _, _)
/* The device is a plain DeviceID text, not the extended SubjectDeviceID of the call events, so it
   has no type or status beside it. OutOfServiceEvent has the same two fields. */
#define QL_FIELDS_BackInServiceEvent(F)          \
    F(device, TYPE, DeviceID, _)                 \
    F(cause, TYPE, EventCause, _)
#define QL_FIELDS_OutOfServiceEvent(F)           \
    F(device, TYPE, DeviceID, _)                 \
    F(cause, TYPE, EventCause, _)

/* ---- System status (PDUs 98-110) ----------------------------------------- */

#define QL_FIELDS_CSTAReqSysStat(F)              F(null, NIL, _, _)
/* The word order differs from the request: CSTAReqSysStat is answered by CSTASysStatReqConfEvent,
   and cstaSysStatReq is the function that sends the request. Search for both spellings when
   tracing this pair. */
#define QL_FIELDS_CSTASysStatReqConfEvent(F)     F(systemStatus, TYPE, SystemStatus, _)
#define QL_FIELDS_CSTASysStatStart(F)            F(statusFilter, TYPE, SystemStatusFilter, _)
/* Gives a filter back rather than an empty confirmation, so the caller can see which one was
   taken. The filter has 8 bits, and SystemStatus, with the bound 7, has as many values when
   counted from 0. */
#define QL_FIELDS_CSTASysStatStartConfEvent(F)   F(statusFilter, TYPE, SystemStatusFilter, _)
#define QL_FIELDS_CSTASysStatStop(F)             F(null, NIL, _, _)
#define QL_FIELDS_CSTASysStatStopConfEvent(F)    F(null, NIL, _, _)
#define QL_FIELDS_CSTAChangeSysStatFilter(F)     F(statusFilter, TYPE, SystemStatusFilter, _)
/* Two filters of the same type come back, one selected and one active. They are separate fields,
   so the caller should not take one for the other. */
#define QL_FIELDS_CSTAChangeSysStatFilterConfEvent(F) \
    F(statusFilterSelected, TYPE, SystemStatusFilter, _) \
    F(statusFilterActive, TYPE, SystemStatusFilter, _)
#define QL_FIELDS_CSTASysStatEvent(F)            F(systemStatus, TYPE, SystemStatus, _)
#define QL_FIELDS_CSTASysStatEndedEvent(F)       F(null, NIL, _, _)
/* The reverse of CSTAReqSysStat: here the application is asked for its status and answers with
   cstaSysStatReqConf, which sends CSTAReqSysStatConf with the invoke identifier given to it. */
#define QL_FIELDS_CSTASysStatReqEvent(F)         F(null, NIL, _, _)
#define QL_FIELDS_CSTAReqSysStatConf(F)          F(systemStatus, TYPE, SystemStatus, _)
/* Same body as CSTASysStatEvent under a number of its own, 110 against 106, so the two can be told
   apart although they carry the same status. */
#define QL_FIELDS_CSTASysStatEventSend(F)        F(systemStatus, TYPE, SystemStatus, _)

/* ---- Monitoring (PDUs 111-119) -------------------------------------------- */

#define QL_FIELDS_CSTAMonitorDevice(F)           \
    F(deviceID, TYPE, DeviceID, _)               \
    F(monitorFilter, TYPE, MonitorFilter, _)
/* The monitored object is a connection, where the other two monitor requests name a device by
   text. The filter follows it in all three. */
#define QL_FIELDS_CSTAMonitorCall(F)             \
    F(call, TYPE, ConnectionID, _)               \
    F(monitorFilter, TYPE, MonitorFilter, _)
/* Shares the list of CSTAMonitorDevice, field name deviceID included, so an edit there changes
   PDUs 111 and 113 at once. Whether the device or the calls passing through it are monitored is
   settled by the PDU number. */
#define QL_FIELDS_CSTAMonitorCallsViaDevice(F)   QL_FIELDS_CSTAMonitorDevice(F)
#define QL_FIELDS_MonitorOfRef_(F)               \
    F(monitorCrossRefID, TYPE, MonitorCrossRefID, _) \
    F(monitorFilter, TYPE, MonitorFilter, _)
/* One confirmation, PDU 114, serves the three requests 111 to 113. Its monitorCrossRefID must be
   kept, since changing the filter and stopping the monitor both need it. The filter is returned
   beside it, so it can be compared with the one that was asked for. */
#define QL_FIELDS_CSTAMonitorConfEvent(F)        QL_FIELDS_MonitorOfRef_(F)
#define QL_FIELDS_CSTAChangeMonitorFilter(F)     QL_FIELDS_MonitorOfRef_(F)
/* Returns the filter without the monitorCrossRefID, so the answer has to be matched to its monitor
   through the invoke identifier of the request. */
#define QL_FIELDS_CSTAChangeMonitorFilterConfEvent(F) F(monitorFilter, TYPE, MonitorFilter, _)
#define QL_FIELDS_CSTAMonitorStop(F)             F(monitorCrossRefID, TYPE, MonitorCrossRefID, _)
#define QL_FIELDS_CSTAMonitorStopConfEvent(F)    F(null, NIL, _, _)
/* The body holds the cause and does not name the monitor that ended, unlike CSTAMonitorStop, which
   must name the monitor to stop. */
#define QL_FIELDS_CSTAMonitorEndedEvent(F)       F(cause, TYPE, EventCause, _)

/* ---- Snapshots (PDUs 120-123) --------------------------------------------- */

#define QL_FIELDS_CSTASnapshotCall(F)            F(snapshotObject, TYPE, ConnectionID, _)
/* One element for each device on the call, each with its own connection and state. The device
   snapshot returns a list of another element type, so the two snapshotData fields cannot be read
   by the same code. */
#define QL_FIELDS_CSTASnapshotCallConfEvent(F)   F(snapshotData, TYPE, SnapshotCallData, _)
/* snapshotObject is a DeviceID text here and a ConnectionID in CSTASnapshotCall. The shared name
   hides that difference, which also shows in the argument types of the two request functions. */
#define QL_FIELDS_CSTASnapshotDevice(F)          F(snapshotObject, TYPE, DeviceID, _)
#define QL_FIELDS_CSTASnapshotDeviceConfEvent(F) F(snapshotData, TYPE, SnapshotDeviceData, _)

/* ---- Capabilities, device list and call monitoring (PDUs 124-129) ------- */

#define QL_FIELDS_CSTAGetAPICaps(F)              F(null, NIL, _, _)
/* One value per service or event of the field's name. */
#define QL_FIELDS_CSTAGetAPICapsConfEvent(F)     \
    F(alternateCall, INT16, _, _)          F(answerCall, INT16, _, _)             \
    F(callCompletion, INT16, _, _)         F(clearCall, INT16, _, _)              \
    F(clearConnection, INT16, _, _)        F(conferenceCall, INT16, _, _)         \
    F(consultationCall, INT16, _, _)       F(deflectCall, INT16, _, _)            \
    F(pickupCall, INT16, _, _)             F(groupPickupCall, INT16, _, _)        \
    F(holdCall, INT16, _, _)               F(makeCall, INT16, _, _)               \
    F(makePredictiveCall, INT16, _, _)     F(queryMwi, INT16, _, _)               \
    F(queryDnd, INT16, _, _)               F(queryFwd, INT16, _, _)               \
    F(queryAgentState, INT16, _, _)        F(queryLastNumber, INT16, _, _)        \
    F(queryDeviceInfo, INT16, _, _)        F(reconnectCall, INT16, _, _)          \
    F(retrieveCall, INT16, _, _)           F(setMwi, INT16, _, _)                 \
    F(setDnd, INT16, _, _)                 F(setFwd, INT16, _, _)                 \
    F(setAgentState, INT16, _, _)          F(transferCall, INT16, _, _)           \
    F(eventReport, INT16, _, _)            F(callClearedEvent, INT16, _, _)       \
    F(conferencedEvent, INT16, _, _)       F(connectionClearedEvent, INT16, _, _) \
    F(deliveredEvent, INT16, _, _)         F(divertedEvent, INT16, _, _)          \
    F(establishedEvent, INT16, _, _)       F(failedEvent, INT16, _, _)            \
    F(heldEvent, INT16, _, _)              F(networkReachedEvent, INT16, _, _)    \
    F(originatedEvent, INT16, _, _)        F(queuedEvent, INT16, _, _)            \
    F(retrievedEvent, INT16, _, _)         F(serviceInitiatedEvent, INT16, _, _)  \
    F(transferredEvent, INT16, _, _)       F(callInformationEvent, INT16, _, _)   \
    F(doNotDisturbEvent, INT16, _, _)      F(forwardingEvent, INT16, _, _)        \
    F(messageWaitingEvent, INT16, _, _)    F(loggedOnEvent, INT16, _, _)          \
    F(loggedOffEvent, INT16, _, _)         F(notReadyEvent, INT16, _, _)          \
    F(readyEvent, INT16, _, _)             F(workNotReadyEvent, INT16, _, _)      \
    F(workReadyEvent, INT16, _, _)         F(backInServiceEvent, INT16, _, _)     \
    F(outOfServiceEvent, INT16, _, _)      F(privateEvent, INT16, _, _)           \
    F(routeRequestEvent, INT16, _, _)      F(reRoute, INT16, _, _)                \
    F(routeSelect, INT16, _, _)            F(routeUsedEvent, INT16, _, _)         \
    F(routeEndEvent, INT16, _, _)          F(monitorDevice, INT16, _, _)          \
    F(monitorCall, INT16, _, _)            F(monitorCallsViaDevice, INT16, _, _)  \
    F(changeMonitorFilter, INT16, _, _)    F(monitorStop, INT16, _, _)            \
    F(monitorEnded, INT16, _, _)           F(snapshotDeviceReq, INT16, _, _)      \
    F(snapshotCallReq, INT16, _, _)        F(escapeService, INT16, _, _)          \
    F(privateStatusEvent, INT16, _, _)     F(escapeServiceEvent, INT16, _, _)     \
    F(escapeServiceConf, INT16, _, _)      F(sendPrivateEvent, INT16, _, _)       \
    F(sysStatReq, INT16, _, _)             F(sysStatStart, INT16, _, _)           \
    F(sysStatStop, INT16, _, _)            F(changeSysStatFilter, INT16, _, _)    \
    F(sysStatReqEvent, INT16, _, _)        F(sysStatReqConf, INT16, _, _)         \
    F(sysStatEvent, INT16, _, _)
/* index says where the next part of the list begins, as an answer holds at most 20 devices.
   Fetching 45 devices takes at least three requests, for example with 20, 20 and 5 devices in the
   answers. */
#define QL_FIELDS_CSTAGetDeviceList(F)           \
    F(index, INT32, _, _)                        \
    F(level, TYPE, CSTALevel, _)
/* index is the value to put into the next CSTAGetDeviceList to go on with the list; asking again
   with the old index does not move forward. level comes back as well, so it can be reused for that
   request. DeviceList has a fixed bound of 20 texts. */
#define QL_FIELDS_CSTAGetDeviceListConfEvent(F)  \
    F(driverSdbLevel, TYPE, SDBLevel, _)         \
    F(level, TYPE, CSTALevel, _)                 \
    F(index, INT32, _, _)                        \
    F(devList, TYPE, DeviceList, _)
#define QL_FIELDS_CSTAQueryCallMonitor(F)        F(null, NIL, _, _)
/* A plain yes or no. The request has no arguments, so the answer is about the stream's user as a
   whole and not about a particular call or device. */
#define QL_FIELDS_CSTAQueryCallMonitorConfEvent(F) F(callMonitor, BOOL, _, _)

/* ---- Named types, each after the types it uses ------------------------- */

#define QL_CSTA_TYPES(X)                                  \
    X(ENUM, UniversalFailure, 100, _)                     \
    X(ENUM, EventCause, 34, _)                            \
    X(TEXT, DeviceID, 64, _)                              \
    X(ENUM, DeviceIDType, 71, _)                          \
    X(ENUM, DeviceIDStatus, 2, _)                         \
    X(RECORD, ExtendedDeviceID, _, _)                     \
    X(TYPE, CallingDeviceID, ExtendedDeviceID, _)         \
    X(TYPE, CalledDeviceID, ExtendedDeviceID, _)          \
    X(TYPE, SubjectDeviceID, ExtendedDeviceID, _)         \
    X(TYPE, RedirectionDeviceID, ExtendedDeviceID, _)     \
    X(ENUM, ConnectionIdDevice, 1, _)                     \
    X(RECORD, ConnectionID, _, _)                         \
    X(RECORD, Connection, _, _)                           \
    X(SEQOFPTR32, ConnectionList, Connection, 0)          \
    X(ENUM, LocalConnectionState, 6, _)                   \
    X(INT32, MonitorCrossRefID, _, _)                     \
    X(BITS16, CallFilter, 14, _)                          \
    X(BITS8, FeatureFilter, 4, _)                         \
    X(BITS8, AgentFilter, 6, _)                           \
    X(BITS8, MaintenanceFilter, 2, _)                     \
    X(RECORD, MonitorFilter, _, _)                        \
    X(SEQOFPTR32, CallState, LocalConnectionState, 0)     \
    X(RECORD, SnapshotDeviceResponseInfo, _, _)           \
    X(SEQOFPTR32, SnapshotDeviceData, SnapshotDeviceResponseInfo, 0) \
    X(RECORD, SnapshotCallResponseInfo, _, _)             \
    X(SEQOFPTR32, SnapshotCallData, SnapshotCallResponseInfo, 0) \
    X(TEXT, AccountInfo, 32, _)                           \
    X(TEXT, AgentID, 32, _)                               \
    X(TEXT, AgentGroup, 64, _)                            \
    X(TEXT, AgentPassword, 32, _)                         \
    X(TEXT, AuthCode, 32, _)                              \
    X(ENUM, ForwardingType, 6, _)                         \
    X(RECORD, ForwardParameter, _, _)                     \
    X(SEQOF, ListForwardParameters, ForwardParameter, 7)  \
    X(ENUM, SelectValue, 4, _)                            \
    X(OCTETSPTR32, SetUpValues, 0, _)                     \
    X(INT16, RetryValue, _, _)                            \
    X(INT32, RoutingCrossRefID, _, _)                     \
    X(INT32, RouteRegisterReqID, _, _)                    \
    X(ENUM, Feature, 2, _)                                \
    X(ENUM, AllocationState, 1, _)                        \
    X(ENUM, AgentState, 4, _)                             \
    X(ENUM, DeviceType, 255, _)                           \
    X(BITS8, DeviceClass, 4, _)                           \
    X(ENUM, AgentMode, 5, _)                              \
    X(ENUM, SystemStatus, 7, _)                           \
    X(BITS8, SystemStatusFilter, 8, _)                    \
    X(ENUM, CSTALevel, 7, _)                              \
    X(ENUM, SDBLevel, 1, _)                               \
    X(SEQOF, DeviceList, DeviceID, 20)

/* PDUs by number; the same in both libraries. Every PDU is a record of its
 * QL_FIELDS_<Name> list, made after all of QL_CSTA_TYPES. */
#define QL_CSTA_PDUS(P)                          \
    P(1, CSTAAlternateCall)                      \
    P(2, CSTAAlternateCallConfEvent)             \
    P(3, CSTAAnswerCall)                         \
    P(4, CSTAAnswerCallConfEvent)                \
    P(5, CSTACallCompletion)                     \
    P(6, CSTACallCompletionConfEvent)            \
    P(7, CSTAClearCall)                          \
    P(8, CSTAClearCallConfEvent)                 \
    P(9, CSTAClearConnection)                    \
    P(10, CSTAClearConnectionConfEvent)          \
    P(11, CSTAConferenceCall)                    \
    P(12, CSTAConferenceCallConfEvent)           \
    P(13, CSTAConsultationCall)                  \
    P(14, CSTAConsultationCallConfEvent)         \
    P(15, CSTADeflectCall)                       \
    P(16, CSTADeflectCallConfEvent)              \
    P(17, CSTAPickupCall)                        \
    P(18, CSTAPickupCallConfEvent)               \
    P(19, CSTAGroupPickupCall)                   \
    P(20, CSTAGroupPickupCallConfEvent)          \
    P(21, CSTAHoldCall)                          \
    P(22, CSTAHoldCallConfEvent)                 \
    P(23, CSTAMakeCall)                          \
    P(24, CSTAMakeCallConfEvent)                 \
    P(25, CSTAMakePredictiveCall)                \
    P(26, CSTAMakePredictiveCallConfEvent)       \
    P(27, CSTAQueryMwi)                          \
    P(28, CSTAQueryMwiConfEvent)                 \
    P(29, CSTAQueryDnd)                          \
    P(30, CSTAQueryDndConfEvent)                 \
    P(31, CSTAQueryFwd)                          \
    P(32, CSTAQueryFwdConfEvent)                 \
    P(33, CSTAQueryAgentState)                   \
    P(34, CSTAQueryAgentStateConfEvent)          \
    P(35, CSTAQueryLastNumber)                   \
    P(36, CSTAQueryLastNumberConfEvent)          \
    P(37, CSTAQueryDeviceInfo)                   \
    P(38, CSTAQueryDeviceInfoConfEvent)          \
    P(39, CSTAReconnectCall)                     \
    P(40, CSTAReconnectCallConfEvent)            \
    P(41, CSTARetrieveCall)                      \
    P(42, CSTARetrieveCallConfEvent)             \
    P(43, CSTASetMwi)                            \
    P(44, CSTASetMwiConfEvent)                   \
    P(45, CSTASetDnd)                            \
    P(46, CSTASetDndConfEvent)                   \
    P(47, CSTASetFwd)                            \
    P(48, CSTASetFwdConfEvent)                   \
    P(49, CSTASetAgentState)                     \
    P(50, CSTASetAgentStateConfEvent)            \
    P(51, CSTATransferCall)                      \
    P(52, CSTATransferCallConfEvent)             \
    P(53, UniversalFailureConfEvent)             \
    P(54, CallClearedEvent)                      \
    P(55, ConferencedEvent)                      \
    P(56, ConnectionClearedEvent)                \
    P(57, DeliveredEvent)                        \
    P(58, DivertedEvent)                         \
    P(59, EstablishedEvent)                      \
    P(60, FailedEvent)                           \
    P(61, HeldEvent)                             \
    P(62, NetworkReachedEvent)                   \
    P(63, OriginatedEvent)                       \
    P(64, QueuedEvent)                           \
    P(65, RetrievedEvent)                        \
    P(66, ServiceInitiatedEvent)                 \
    P(67, TransferedEvent)                       \
    P(68, CallInformationEvent)                  \
    P(69, DoNotDisturbEvent)                     \
    P(70, ForwardingEvent)                       \
    P(71, MessageWaitingEvent)                   \
    P(72, LoggedOnEvent)                         \
    P(73, LoggedOffEvent)                        \
    P(74, NotReadyEvent)                         \
    P(75, ReadyEvent)                            \
    P(76, WorkNotReadyEvent)                     \
    P(77, WorkReadyEvent)                        \
    P(78, CSTARouteRegister)                     \
    P(79, CSTARouteRegisterConfEvent)            \
    P(80, RouteRegisterCancel)                   \
    P(81, RouteRegisterCancelConfEvent)          \
    P(82, RouteRegisterAbortEvent)               \
    P(83, CSTARouteRequest)                      \
    P(84, CSTARouteSelectRequest)                \
    P(85, CSTAReRouteRequest)                    \
    P(86, CSTARouteUsedRequest)                  \
    P(87, CSTARouteEndEvent)                     \
    P(88, CSTARouteEndRequest)                   \
    P(89, CSTAEscapeService)                     \
    P(90, CSTAEscapeServiceConfEvent)            \
    P(91, CSTAEscapeServiceEvent)                \
    P(92, CSTAEscapeServiceConf)                 \
    P(93, PrivateEvent)                          \
    P(94, PrivateStatusEvent)                    \
    P(95, SendPrivateEvent)                      \
    P(96, BackInServiceEvent)                    \
    P(97, OutOfServiceEvent)                     \
    P(98, CSTAReqSysStat)                        \
    P(99, CSTASysStatReqConfEvent)               \
    P(100, CSTASysStatStart)                     \
    P(101, CSTASysStatStartConfEvent)            \
    P(102, CSTASysStatStop)                      \
    P(103, CSTASysStatStopConfEvent)             \
    P(104, CSTAChangeSysStatFilter)              \
    P(105, CSTAChangeSysStatFilterConfEvent)     \
    P(106, CSTASysStatEvent)                     \
    P(107, CSTASysStatEndedEvent)                \
    P(108, CSTASysStatReqEvent)                  \
    P(109, CSTAReqSysStatConf)                   \
    P(110, CSTASysStatEventSend)                 \
    P(111, CSTAMonitorDevice)                    \
    P(112, CSTAMonitorCall)                      \
    P(113, CSTAMonitorCallsViaDevice)            \
    P(114, CSTAMonitorConfEvent)                 \
    P(115, CSTAChangeMonitorFilter)              \
    P(116, CSTAChangeMonitorFilterConfEvent)     \
    P(117, CSTAMonitorStop)                      \
    P(118, CSTAMonitorStopConfEvent)             \
    P(119, CSTAMonitorEndedEvent)                \
    P(120, CSTASnapshotCall)                     \
    P(121, CSTASnapshotCallConfEvent)            \
    P(122, CSTASnapshotDevice)                   \
    P(123, CSTASnapshotDeviceConfEvent)          \
    P(124, CSTAGetAPICaps)                       \
    P(125, CSTAGetAPICapsConfEvent)              \
    P(126, CSTAGetDeviceList)                    \
    P(127, CSTAGetDeviceListConfEvent)           \
    P(128, CSTAQueryCallMonitor)                 \
    P(129, CSTAQueryCallMonitorConfEvent)        \
    P(130, CSTARouteRequestExt)                  \
    P(131, CSTARouteUsedRequestExt)              \
    P(132, CSTARouteSelectInvRequest)            \
    P(133, CSTARouteEndInvRequest)

/* Must equal the number of rows in QL_CSTA_PDUS. Nothing in this header ties the two together, so
   adding P(134, ...) means raising this as well. The numbers run from 1 to 133 without a gap, so a
   table of this size indexed by PDU number needs the number less one: PDU 1 is at 0 and PDU 133 at
   132. */
#define QL_CSTA_PDU_COUNT 133

#endif
