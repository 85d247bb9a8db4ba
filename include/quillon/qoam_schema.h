/*
 * The qoam module (administration of the Qserver itself): its named types,
 * records and PDUs, in the notation of asn1_forms.h. The C value records are
 * made from these lists by qoam.h, the codec's tables by
 * client/asn1/qoamdefs.cpp.
 */
#ifndef QUILLON_QOAM_SCHEMA_H
#define QUILLON_QOAM_SCHEMA_H

/* ---- Records of the named types ---------------------------------------- */

#define QL_FIELDS_OAMDate(F)                     \
    F(year, INT16, _, _)                         \
    F(month, INT16, _, _)                        \
    F(date, INT16, _, _)                         \
    F(hour, INT16, _, _)                         \
    F(min, INT16, _, _)                          \
    F(sec, INT16, _, _)                          \
    F(day, INT16, _, _)

/* Counts of one message type: up to 23 hourly values, up to 20 of the last
 * hour. */
#define QL_FIELDS_MsgRateEntry(F)                \
    F(typename_, TYPE, TypeName, _)              \
    F(hourly, TYPE, Hourly, _)                   \
    F(lastHour, TYPE, LastHour, _)

/* Nested bounds multiply: at most 3 entries of 23 hourly and 20 last-hour values give 3 * 43 = 129
   counts, and sumLastIntv follows the list as a single number. The entry bound of 3 stands at the
   field itself, while those of Hourly and LastHour stand in QL_QOAM_TYPES. This record is embedded
   by value in driver and connection entries, so raising a bound enlarges those too. */
#define QL_FIELDS_MsgRate(F)                     \
    F(msgRate, SEQOF, MsgRateEntry, 3)           \
    F(sumLastIntv, INT32, _, _)

/* One element of QsrvDriverOAMInfo, the list in the answer to QsrvGetDriverInfo. It embeds two
   complete MsgRate records, one per direction, so an element has room for 2 * 129 = 258 counts and
   two sums however few are in use. The order of this list is the order of the C members and of the
   codec's table, so a field inserted in the middle moves those after it in both. */
#define QL_FIELDS_QsrvDriverInfo(F)              \
    F(driverID, INT16, _, _)                     \
    F(drvrAdvName, TYPE, DriverName, _)          \
    F(drvrSecurity, INT16, _, _)                 \
    F(maxBytes, INT32, _, _)                     \
    F(queToDrv, INT32, _, _)                     \
    F(queToQsrv, INT32, _, _)                    \
    F(allocByDrv, INT32, _, _)                   \
    F(allocByQsrv, INT32, _, _)                  \
    F(drvToQsrv, TYPE, MsgRate, _)               \
    F(qsrvToDrv, TYPE, MsgRate, _)               \
    F(msgTrace, BOOL, _, _)

/* Who a client connection is and when it was open; the older list entry
 * adds its message rates before the trace flag and state. */
#define QL_QOAM_CONNECTION_HEAD_(F)              \
    F(connectionID, INT32, _, _)                 \
    F(driverID, INT16, _, _)                     \
    F(login, TYPE, QLoginID, _)                  \
    F(clientNet, INT32, _, _)                    \
    F(clientNode, TYPE, ClientNode, _)           \
    F(appName, TYPE, QAppName, _)                \
    F(timeOpened, TYPE, OAMDate, _)              \
    F(timeClosed, TYPE, OAMDate, _)

/* The head macro expands in place, so its eight fields become direct members (entry.login, not
   entry.head.login), followed by these four, twelve in all. A change to the head therefore reaches
   ConnectListEntryNew as well, and with it four confirmations: PDUs 13, 15, 51 and 53. */
#define QL_FIELDS_ConnectListEntry(F)            \
    QL_QOAM_CONNECTION_HEAD_(F)                  \
    F(qsrvToClient, TYPE, MsgRate, _)            \
    F(clientToQsrv, TYPE, MsgRate, _)            \
    F(msgTrace, BOOL, _, _)                      \
    F(connState, INT16, _, _)

/* Fields are matched by position, and the three Ecb groups are not ordered alike: the conn group
   ends with Admined then Max, the rcv and send groups with Max then Admined. All are INT16, so
   bringing the groups into one order would still compile but would exchange two values. The msgs
   and bytes groups do run in parallel, five INT32 fields each in the same sequence. */
#define QL_FIELDS_QsrvDriverResource(F)          \
    F(driverID, INT16, _, _)                     \
    F(drvrAdvName, TYPE, DriverName, _)          \
    F(connections, INT32, _, _)                  \
    F(qldiSize, INT32, _, _)                     \
    F(hwMark, INT32, _, _)                       \
    F(qldiBufSize, INT32, _, _)                  \
    F(qldiBufMax, INT32, _, _)                   \
    F(connSem, INT16, _, _)                      \
    F(rcvSem, INT16, _, _)                       \
    F(sendSem, INT16, _, _)                      \
    F(freeSem, INT16, _, _)                      \
    F(connEcbFail, INT16, _, _)                  \
    F(connEcbIdle, INT16, _, _)                  \
    F(connEcbBusy, INT16, _, _)                  \
    F(connEcbAdmined, INT16, _, _)               \
    F(connEcbMax, INT16, _, _)                   \
    F(rcvEcbFail, INT16, _, _)                   \
    F(rcvEcbIdle, INT16, _, _)                   \
    F(rcvEcbBusy, INT16, _, _)                   \
    F(rcvEcbMax, INT16, _, _)                    \
    F(rcvEcbAdmined, INT16, _, _)                \
    F(sendEcbFail, INT16, _, _)                  \
    F(sendEcbIdle, INT16, _, _)                  \
    F(sendEcbBusy, INT16, _, _)                  \
    F(sendEcbMax, INT16, _, _)                   \
    F(sendEcbAdmined, INT16, _, _)               \
    F(msgsQueToDrv, INT32, _, _)                 \
    F(msgsQueToQsrv, INT32, _, _)                \
    F(msgsAllocByDrv, INT32, _, _)               \
    F(msgsAllocByQsrv, INT32, _, _)              \
    F(msgsQserverPriv, INT32, _, _)              \
    F(bytesQueToDrv, INT32, _, _)                \
    F(bytesQueToQsrv, INT32, _, _)               \
    F(bytesAllocByDrv, INT32, _, _)              \
    F(bytesAllocByQsrv, INT32, _, _)             \
    F(bytesQserverPriv, INT32, _, _)             \
    F(invokeInUse, INT16, _, _)                  \
    F(invokeMax, INT16, _, _)

/* The basic resource record is nested here as the member drvRes, not expanded, so its fields are
   reached one level down: element.drvRes.driverID, where the basic list has element.driverID.
   QsrvDriverResourcePro expands this list, so a field added here also appears there, ahead of
   flowControl. */
#define QL_FIELDS_QsrvDriverResourceExt(F)       \
    F(drvRes, TYPE, QsrvDriverResource, _)       \
    F(tcpMaxConns, INT16, _, _)                  \
    F(tcpMaxConnsUsed, INT16, _, _)              \
    F(drvrVersion, TYPE, QsrvVersion, _)         \
    F(streamType, TYPE, QsrvStreamType, _)       \
    F(protocols, INT16, _, _)

/* Despite its name this is no request and has no PDU number: it is the element of
   QsrvGetAboutList. The request is QsrvGetAboutInfo (PDU 36), and the elements arrive in
   QsrvGetAboutConfEvent (PDU 37). */
#define QL_FIELDS_QsrvGetAbout(F)                \
    F(aboutVer, TYPE, QsrvVersion, _)            \
    F(aboutString, TYPE, QsrvAboutString, _)

/* The same eight leading fields as ConnectListEntry without the two MsgRate records, ten fields in
   all. After timeClosed the two layouts part: msgTrace comes next here, qsrvToClient there. An
   element must therefore be read as the type its PDU number calls for. */
#define QL_FIELDS_ConnectListEntryNew(F)         \
    QL_QOAM_CONNECTION_HEAD_(F)                  \
    F(msgTrace, BOOL, _, _)                      \
    F(connState, INT16, _, _)

/* The fuller resource record: the extended one and five more settings. */
#define QL_FIELDS_QsrvDriverResourcePro(F)       \
    QL_FIELDS_QsrvDriverResourceExt(F)           \
    F(flowControl, INT16, _, _)                  \
    F(drvrSecurity, INT16, _, _)                 \
    F(maxBytes, INT32, _, _)                     \
    F(msgTrace, BOOL, _, _)                      \
    F(qldiVersion, TYPE, QsrvVersion, _)

/* Element of the list in QsrvGetPbxDllConfEvent. The autoLoad value is the one QsrvSetAutoLoad
   carries for the same name; status has no counterpart in the requests of this module and is
   reported here alone. */
#define QL_FIELDS_PbxDLLInfo(F)                  \
    F(pbxDLLName, TYPE, PbxDLLid, _)             \
    F(autoLoad, BOOL, _, _)                      \
    F(status, TYPE, PbxDLLStatus, _)

/* ---- Records of the PDUs ------------------------------------------------ */

#define QL_FIELDS_QsrvBelieveWorkStationID(F)    F(workStation, BOOL, _, _)
/* Has the same shape as QsrvBelieveWorkStationID, a single BOOL, so nothing in the body tells the
   two apart. The body goes to qOamRequest as a void pointer, which leaves the messageType argument
   (1 or 2) to decide which setting is meant. */
#define QL_FIELDS_QsrvSetAlarmNotify(F)          F(alarmNotify, BOOL, _, _)
/* The one text whose size is given at the field instead of through a named TEXT type. QsrvFileName
   has the same 256 but is a separate entry, so changing one leaves the other as it is. */
#define QL_FIELDS_QsrvAlarmInfoEvent(F)          F(message, TEXT, 256, _)
/* This INT16 is the server's highWMark, reported back in QsrvGetQsrvInfoConfEvent. The hwMark of
   the driver resource records is a different setting, INT32 and given per driver in
   QsrvSetDriverResource. */
#define QL_FIELDS_QsrvSetHighWaterMark(F)        F(highWMark, INT16, _, _)

/* Three trace switches travel in one request: msgTypeTrace, driverTrace and clientTrace, with the
   identifiers and flags they go with ahead of them. The list marks no field as optional, so the
   caller fills in the nine of them even to change a single switch. Note that driverFlag and
   clientFlag are INT16 numbers, not BOOL. */
#define QL_FIELDS_QsrvSetMsgTrace(F)             \
    F(driverID, INT16, _, _)                     \
    F(clntDrvID, INT16, _, _)                    \
    F(driverFlag, INT16, _, _)                   \
    F(clientID, INT32, _, _)                     \
    F(clientFlag, INT16, _, _)                   \
    F(msgType, INT32, _, _)                      \
    F(msgTypeTrace, BOOL, _, _)                  \
    F(driverTrace, BOOL, _, _)                   \
    F(clientTrace, BOOL, _, _)

/* Destinations is a list of up to six INTEGER16 values, held in the record itself. The same named
   type closes QsrvGetQsrvInfoConfEvent, so its bound in QL_QOAM_TYPES governs both what can be set
   and what can be reported. */
#define QL_FIELDS_QsrvSetErrLevelMask(F)         F(destinations, TYPE, Destinations, _)
/* A request without content still has a record, with the one placeholder field null. qOamRequest
   refuses a null body with streamError, so the caller passes the address of such a record here
   too. The same holds for the other requests whose sole field is NIL. */
#define QL_FIELDS_QsrvGetQsrvInfo(F)             F(null, NIL, _, _)

/* Gathers settings that separate requests change: workStation (PDU 1), alarmNotify (2), highWMark
   (4), destinations (6) and sdbCheck (16). Those fields have the same name and form in both
   places. To alter one of them, send its own request; there is no request that takes this whole
   record. */
#define QL_FIELDS_QsrvGetQsrvInfoConfEvent(F)    \
    F(workStation, BOOL, _, _)                   \
    F(alarmNotify, BOOL, _, _)                   \
    F(traceDrivers, BOOL, _, _)                  \
    F(traceClients, BOOL, _, _)                  \
    F(qsrvVersion, TYPE, QsrvVersion, _)         \
    F(highWMark, INT16, _, _)                    \
    F(levelMask, INT16, _, _)                    \
    F(sdbCheck, BOOL, _, _)                      \
    F(destinations, TYPE, Destinations, _)

#define QL_FIELDS_QsrvGetDriverInfo(F)           F(null, NIL, _, _)

/* The two OAMDate stamps come first, then numLeft, then the list of drivers. The list is in
   pointer form and has its own count, so numLeft must not be used as the number of elements in
   this message. */
#define QL_FIELDS_QsrvGetDriverInfoConfEvent(F)  \
    F(minUpd, TYPE, OAMDate, _)                  \
    F(hourUpd, TYPE, OAMDate, _)                 \
    F(numLeft, INT32, _, _)                      \
    F(drvInfo, TYPE, QsrvDriverOAMInfo, _)

/* Both fields have the names and forms of the first two in a connection list entry, so they can be
   copied straight from the entry of the client to drop. The module has no confirmation record for
   this request. */
#define QL_FIELDS_QsrvDropClient(F)              \
    F(connectionID, INT32, _, _)                 \
    F(driverID, INT16, _, _)

#define QL_FIELDS_QsrvGetConnectIDList(F)        F(null, NIL, _, _)

/* The same beginning as QsrvGetDriverInfoConfEvent, two stamps and numLeft, but the elements are
   ConnectListEntry records, each with two MsgRate records inside. */
#define QL_FIELDS_QsrvGetConnectIDConfEvent(F)   \
    F(minUpd, TYPE, OAMDate, _)                  \
    F(hourUpd, TYPE, OAMDate, _)                 \
    F(numLeft, INT32, _, _)                      \
    F(clientInfo, TYPE, QsrvClientOAMInfo, _)

#define QL_FIELDS_QsrvGetOldConnectIDList(F)     F(null, NIL, _, _)

/* Carries the same element type as QsrvGetConnectIDConfEvent but without the two stamps, so
   numLeft is the first member here and the third there. Code that handles PDUs 13 and 15 together
   can share the loop over clientInfo, not the access to the outer record. */
#define QL_FIELDS_QsrvGetOldConnectIDConfEvent(F) \
    F(numLeft, INT32, _, _)                      \
    F(clientInfo, TYPE, QsrvClientOAMInfo, _)

/* The value comes back as sdbCheck in QsrvGetQsrvInfoConfEvent. No confirmation of this request is
   listed among the PDUs, so a new value can be checked by asking with QsrvGetQsrvInfo. */
#define QL_FIELDS_QsrvSetSDBCheck(F)             F(sdbCheck, BOOL, _, _)
#define QL_FIELDS_QsrvGetDriverResources(F)      F(null, NIL, _, _)

/* First of three answers about driver resources, PDUs 18, 33 and 55. Their outer records look
   alike, numLeft and drvInfo, but the elements grow from the basic record to the extended and the
   fuller one. The PDU number must select the element type before the list is walked, since the
   element sizes differ. */
#define QL_FIELDS_QsrvGetDriverResConfEvent(F)   \
    F(numLeft, INT32, _, _)                      \
    F(drvInfo, TYPE, QsrvDriverResInfo, _)

/* The driver is named by its advertised name, not by the driverID that QsrvDropClient and
   QsrvSetMsgTrace use. The other requests that change driver resources, PDUs 21 and 34, name it in
   the same way. */
#define QL_FIELDS_QsrvDeleteDriverResource(F)    F(drvrAdvName, TYPE, DriverName, _)
#define QL_FIELDS_QsrvDeleteDriverResourceConfEvent(F) F(null, NIL, _, _)

/* The three ECB amounts come first and their three maxima after them, in the order conn, rcv,
   send. QsrvDriverResource groups its fields by kind instead and spells them connEcb, so values
   read there have to be copied field by field, not as a block. The list marks no field as
   optional: all twelve are part of the request. */
#define QL_FIELDS_QsrvSetDriverResource(F)       \
    F(drvrAdvName, TYPE, DriverName, _)          \
    F(qldiSize, INT32, _, _)                     \
    F(hwMark, INT32, _, _)                       \
    F(qldiBufSize, INT32, _, _)                  \
    F(qldiBufMax, INT32, _, _)                   \
    F(connECB, INT16, _, _)                      \
    F(rcvECB, INT16, _, _)                       \
    F(sendECB, INT16, _, _)                      \
    F(connECBMax, INT16, _, _)                   \
    F(rcvECBMax, INT16, _, _)                    \
    F(sendECBMax, INT16, _, _)                   \
    F(invokeMax, INT16, _, _)

#define QL_FIELDS_QsrvSetDriverResourceConfEvent(F) F(null, NIL, _, _)
#define QL_FIELDS_QsrvGetFileSize(F)             F(null, NIL, _, _)

/* Both sizes have the same names, forms and order as in QsrvSetFileSize. To change one of them,
   read this answer, alter that value and send both back, because the request has no way to leave
   one out. */
#define QL_FIELDS_QsrvGetFileSizeConfEvent(F)    \
    F(elogSize, INT32, _, _)                     \
    F(mtrSize, INT32, _, _)

/* Confirmations exist for reading the sizes (PDU 24) but none is listed for setting them, so
   QsrvGetFileSize is the way to see the result. */
#define QL_FIELDS_QsrvSetFileSize(F)             \
    F(elogSize, INT32, _, _)                     \
    F(mtrSize, INT32, _, _)

#define QL_FIELDS_QsrvGetQsrvInfoExt(F)          F(null, NIL, _, _)

/* Collects what five requests set: maxTcpConns, tcpEnabled, tcpAddress and tcpNameFormat (PDU 28),
   advertiseNS (29), supplementPDS (30), spxEnabled (31) and autoAdmin (38). tcpPort is reported
   here but appears in no request of this module. */
#define QL_FIELDS_QsrvGetQsrvInfoExtConfEvent(F) \
    F(maxTcpConns, INT16, _, _)                  \
    F(advertiseNS, BOOL, _, _)                   \
    F(supplementPDS, BOOL, _, _)                 \
    F(spxEnabled, BOOL, _, _)                    \
    F(tcpEnabled, BOOL, _, _)                    \
    F(tcpPort, INT16, _, _)                      \
    F(tcpAddress, TYPE, IPAddress, _)            \
    F(tcpNameFormat, TYPE, IPNameFormat, _)      \
    F(autoAdmin, BOOL, _, _)

/* Four of the nine fields of QsrvGetQsrvInfoExtConfEvent, sent together, so a caller that wants to
   change one first reads the other three from that answer. The confirmation is PDU 39, not the
   next number: 29 is another request. */
#define QL_FIELDS_QsrvSetTcpOptions(F)           \
    F(maxTcpConns, INT16, _, _)                  \
    F(tcpEnabled, BOOL, _, _)                    \
    F(tcpAddress, TYPE, IPAddress, _)            \
    F(tcpNameFormat, TYPE, IPNameFormat, _)

#define QL_FIELDS_QsrvSetAdvertiseNs(F)          F(advertiseNS, BOOL, _, _)
#define QL_FIELDS_QsrvSetPdsAdvertising(F)       F(supplementPDS, BOOL, _, _)
/* Confirmed by QsrvSetSpxOptionsConfEvent, PDU 40, away from this request's number 31. The rule
   that an answer has the request's number plus one does not hold throughout the module, so pair
   them by name. */
#define QL_FIELDS_QsrvSetSpxOptions(F)           F(spxEnabled, BOOL, _, _)
#define QL_FIELDS_QsrvGetDriverResourcesExt(F)   F(null, NIL, _, _)

/* Elements are QsrvDriverResourceExt records, whose basic part lies in the member drvRes. */
#define QL_FIELDS_QsrvGetDriverResExtConfEvent(F) \
    F(numLeft, INT32, _, _)                      \
    F(drvInfo, TYPE, QsrvDriverResInfoExt, _)

/* Sets tcpMaxConnsUsed, one of the two TCP figures in QsrvDriverResourceExt. The other,
   tcpMaxConns, is reported there but cannot be set through this module. */
#define QL_FIELDS_QsrvSetDriverTcpResource(F)    \
    F(drvrAdvName, TYPE, DriverName, _)          \
    F(tcpMaxConnsUsed, INT16, _, _)

#define QL_FIELDS_QsrvSetDriverTcpResConfEvent(F) F(null, NIL, _, _)
#define QL_FIELDS_QsrvGetAboutInfo(F)            F(null, NIL, _, _)

/* Elements are QsrvGetAbout records, a version text and a description text. As in the other
   answers with numLeft, the number of elements present is the list's own count. */
#define QL_FIELDS_QsrvGetAboutConfEvent(F)       \
    F(numLeft, INT32, _, _)                      \
    F(aboutInfo, TYPE, QsrvGetAboutList, _)

/* Reported back as autoAdmin in QsrvGetQsrvInfoExtConfEvent. Like PDUs 29 and 30, this request has
   no confirmation record in the list of PDUs. */
#define QL_FIELDS_QsrvSetAutoAdmin(F)            F(autoAdmin, BOOL, _, _)
#define QL_FIELDS_QsrvSetTcpOptionsConfEvent(F)  F(null, NIL, _, _)
#define QL_FIELDS_QsrvSetSpxOptionsConfEvent(F)  F(null, NIL, _, _)

/* The flag and the size are set together, with the same two fields that
   QsrvGetSdbLogOptionsConfEvent returns. Switching the log on or off therefore also sends a size,
   best taken from that answer if it is to stay the same. */
#define QL_FIELDS_QsrvSetSdbLogOptions(F)        \
    F(logSdbChanges, BOOL, _, _)                 \
    F(sdbLogSize, INT32, _, _)

#define QL_FIELDS_QsrvSetSdbLogOptionsConfEvent(F) F(null, NIL, _, _)
#define QL_FIELDS_QsrvGetSdbLogOptions(F)        F(null, NIL, _, _)

#define QL_FIELDS_QsrvGetSdbLogOptionsConfEvent(F) \
    F(logSdbChanges, BOOL, _, _)                 \
    F(sdbLogSize, INT32, _, _)

/* The Unix library's PDUs 45-69. */
#define QL_FIELDS_QsrvGetServerType(F)           F(null, NIL, _, _)

/* serverType is an ENUM and holds one value, whereas transportType is a bit set (BITS8), so test
   its bits instead of comparing the whole value: several transports can be marked at once. */
#define QL_FIELDS_QsrvGetServerTypeConfEvent(F)  \
    F(serverType, TYPE, QLServerType, _)         \
    F(transportType, TYPE, QLTransportType, _)

#define QL_FIELDS_QsrvGetStatInfo(F)             F(null, NIL, _, _)

/* The counters known of this answer. A Qserver that sends more is refused
 * as malformed; nothing in the system asks for this answer. */
#define QL_FIELDS_QsrvGetStatInfoConfEvent(F)    \
    F(totalMemory, INT32, _, _)                  \
    F(maxMemory, INT32, _, _)                    \
    F(numQlinks, INT32, _, _)                    \
    F(usedSpxConns, INT32, _, _)                 \
    F(spxLogins, INT32, _, _)                    \
    F(maxSpxLogins, INT32, _, _)                 \
    F(tcpLogins, INT32, _, _)                    \
    F(maxTcpLogins, INT32, _, _)

/* Has no content and no confirmation record of its own; 50, the number after it, is already the
   next request. */
#define QL_FIELDS_QsrvResetMax(F)                F(null, NIL, _, _)
#define QL_FIELDS_QsrvGetConnectIDListNew(F)     F(null, NIL, _, _)

/* Has no stamps, unlike QsrvGetConnectIDConfEvent, and its elements are the shorter
   ConnectListEntryNew. Its fields are identical to those of QsrvGetOldConnectIDNewConfEvent, so
   the message type, 51 or 53, is what tells the two lists apart. */
#define QL_FIELDS_QsrvGetConnectIDNewConfEvent(F) \
    F(numLeft, INT32, _, _)                      \
    F(clientInfo, TYPE, QsrvClientOAMInfoNew, _)

#define QL_FIELDS_QsrvGetOldConnectIDNew(F)      F(null, NIL, _, _)

#define QL_FIELDS_QsrvGetOldConnectIDNewConfEvent(F) \
    F(numLeft, INT32, _, _)                      \
    F(clientInfo, TYPE, QsrvClientOAMInfoNew, _)

#define QL_FIELDS_QsrvGetDriverResourcesPro(F)   F(null, NIL, _, _)

/* Elements are QsrvDriverResourcePro records. Because that record expands the extended one in
   place, the basic fields are at element.drvRes and tcpMaxConns is a direct member, just as in PDU
   33; the five additional settings follow protocols. */
#define QL_FIELDS_QsrvGetDriverResProConfEvent(F) \
    F(numLeft, INT32, _, _)                      \
    F(drvInfo, TYPE, QsrvDriverResInfoPro, _)

#define QL_FIELDS_QsrvGetFileInfo(F)             F(null, NIL, _, _)

/* Starts with the same two sizes as QsrvGetFileSizeConfEvent and adds the two paths, each a
   QsrvFileName text held in the record. */
#define QL_FIELDS_QsrvGetFileInfoConfEvent(F)    \
    F(elogSize, INT32, _, _)                     \
    F(mtrSize, INT32, _, _)                      \
    F(elogPath, TYPE, QsrvFileName, _)           \
    F(msgLogPath, TYPE, QsrvFileName, _)

#define QL_FIELDS_QsrvGetPbxDll(F)               F(null, NIL, _, _)

/* Differs from the other list answers in two ways. A BOOL, more, stands where they have the number
   numLeft, and the list is declared at the field, in the PTR16 form with a bound of 256 elements,
   instead of through a named list type in QL_QOAM_TYPES. */
#define QL_FIELDS_QsrvGetPbxDllConfEvent(F)      \
    F(more, BOOL, _, _)                          \
    F(list, SEQOFPTR16, PbxDLLInfo, 256)

/* Both fields have the names and forms of the first two in PbxDLLInfo, so an entry of the answer
   to QsrvGetPbxDll supplies the name to send. */
#define QL_FIELDS_QsrvSetAutoLoad(F)             \
    F(pbxDLLName, TYPE, PbxDLLid, _)             \
    F(autoLoad, BOOL, _, _)

#define QL_FIELDS_QsrvSetAutoLoadConfEvent(F)    F(null, NIL, _, _)
/* The add, load, remove and unload requests have the same single field, so their bodies are
   interchangeable and only the PDU number says what is to be done. A QsrvLoadPbx record sent as 68
   instead of 64 is encoded without complaint and asks for an unload. Use the _PDU constant that
   belongs to the record. */
#define QL_FIELDS_QsrvAddPbx(F)                  F(pbxDLLName, TYPE, PbxDLLid, _)
#define QL_FIELDS_QsrvAddPbxConfEvent(F)         F(null, NIL, _, _)
#define QL_FIELDS_QsrvLoadPbx(F)                 F(pbxDLLName, TYPE, PbxDLLid, _)
#define QL_FIELDS_QsrvLoadPbxConfEvent(F)        F(null, NIL, _, _)
#define QL_FIELDS_QsrvRemovePbx(F)               F(pbxDLLName, TYPE, PbxDLLid, _)
#define QL_FIELDS_QsrvRemovePbxConfEvent(F)      F(null, NIL, _, _)
#define QL_FIELDS_QsrvUnloadPbx(F)               F(pbxDLLName, TYPE, PbxDLLid, _)
#define QL_FIELDS_QsrvUnloadPbxConfEvent(F)      F(null, NIL, _, _)

/* ---- Named types, each after the types it uses -------------------------- */

#define QL_QOAM_TYPES(X)                              \
    X(TEXT, QLoginID, 49, _)                          \
    X(TEXT, QAppName, 21, _)                          \
    X(TEXT, DriverName, 49, _)                        \
    X(TEXT, QsrvVersion, 21, _)                       \
    X(TEXT, TypeName, 16, _)                          \
    X(SEQOF, Hourly, INTEGER32, 23)                   \
    X(SEQOF, LastHour, INTEGER32, 20)                 \
    X(TEXT, ClientNode, 7, _)                         \
    X(SEQOF, Destinations, INTEGER16, 6)              \
    X(RECORD, OAMDate, _, _)                          \
    X(RECORD, MsgRateEntry, _, _)                     \
    X(RECORD, MsgRate, _, _)                          \
    X(TEXT, IPAddress, 16, _)                         \
    X(ENUM, IPNameFormat, 2, _)                       \
    X(ENUM, QsrvStreamType, 3, _)                     \
    X(TEXT, QsrvAboutString, 41, _)                   \
    X(RECORD, QsrvDriverInfo, _, _)                   \
    X(SEQOFPTR32, QsrvDriverOAMInfo, QsrvDriverInfo, 0) \
    X(RECORD, ConnectListEntry, _, _)                 \
    X(SEQOFPTR32, QsrvClientOAMInfo, ConnectListEntry, 0) \
    X(RECORD, QsrvDriverResource, _, _)               \
    X(SEQOFPTR32, QsrvDriverResInfo, QsrvDriverResource, 0) \
    X(RECORD, QsrvDriverResourceExt, _, _)            \
    X(SEQOFPTR32, QsrvDriverResInfoExt, QsrvDriverResourceExt, 0) \
    X(RECORD, QsrvGetAbout, _, _)                     \
    X(SEQOFPTR32, QsrvGetAboutList, QsrvGetAbout, 0)  \
    X(ENUM, QLServerType, 2, _)                       \
    X(BITS8, QLTransportType, 3, _)                   \
    X(RECORD, ConnectListEntryNew, _, _)              \
    X(SEQOFPTR32, QsrvClientOAMInfoNew, ConnectListEntryNew, 0) \
    X(RECORD, QsrvDriverResourcePro, _, _)            \
    X(SEQOFPTR32, QsrvDriverResInfoPro, QsrvDriverResourcePro, 0) \
    X(TEXT, QsrvFileName, 256, _)                     \
    X(TEXT, PbxDLLid, 21, _)                          \
    X(ENUM, PbxDLLStatus, 5, _)                       \
    X(RECORD, PbxDLLInfo, _, _)                       \
    X(RECORD, QsrvBelieveWorkStationID, _, _)         \
    X(RECORD, QsrvSetAlarmNotify, _, _)               \
    X(RECORD, QsrvAlarmInfoEvent, _, _)               \
    X(RECORD, QsrvSetHighWaterMark, _, _)             \
    X(RECORD, QsrvSetMsgTrace, _, _)                  \
    X(RECORD, QsrvSetErrLevelMask, _, _)              \
    X(RECORD, QsrvGetQsrvInfo, _, _)                  \
    X(RECORD, QsrvGetQsrvInfoConfEvent, _, _)         \
    X(RECORD, QsrvGetDriverInfo, _, _)                \
    X(RECORD, QsrvGetDriverInfoConfEvent, _, _)       \
    X(RECORD, QsrvDropClient, _, _)                   \
    X(RECORD, QsrvGetConnectIDList, _, _)             \
    X(RECORD, QsrvGetConnectIDConfEvent, _, _)        \
    X(RECORD, QsrvGetOldConnectIDList, _, _)          \
    X(RECORD, QsrvGetOldConnectIDConfEvent, _, _)     \
    X(RECORD, QsrvSetSDBCheck, _, _)                  \
    X(RECORD, QsrvGetDriverResources, _, _)           \
    X(RECORD, QsrvGetDriverResConfEvent, _, _)        \
    X(RECORD, QsrvDeleteDriverResource, _, _)         \
    X(RECORD, QsrvDeleteDriverResourceConfEvent, _, _)\
    X(RECORD, QsrvSetDriverResource, _, _)            \
    X(RECORD, QsrvSetDriverResourceConfEvent, _, _)   \
    X(RECORD, QsrvGetFileSize, _, _)                  \
    X(RECORD, QsrvGetFileSizeConfEvent, _, _)         \
    X(RECORD, QsrvSetFileSize, _, _)                  \
    X(RECORD, QsrvGetQsrvInfoExt, _, _)               \
    X(RECORD, QsrvGetQsrvInfoExtConfEvent, _, _)      \
    X(RECORD, QsrvSetTcpOptions, _, _)                \
    X(RECORD, QsrvSetAdvertiseNs, _, _)               \
    X(RECORD, QsrvSetPdsAdvertising, _, _)            \
    X(RECORD, QsrvSetSpxOptions, _, _)                \
    X(RECORD, QsrvGetDriverResourcesExt, _, _)        \
    X(RECORD, QsrvGetDriverResExtConfEvent, _, _)     \
    X(RECORD, QsrvSetDriverTcpResource, _, _)         \
    X(RECORD, QsrvSetDriverTcpResConfEvent, _, _)     \
    X(RECORD, QsrvGetAboutInfo, _, _)                 \
    X(RECORD, QsrvGetAboutConfEvent, _, _)            \
    X(RECORD, QsrvSetAutoAdmin, _, _)                 \
    X(RECORD, QsrvSetTcpOptionsConfEvent, _, _)       \
    X(RECORD, QsrvSetSpxOptionsConfEvent, _, _)       \
    X(RECORD, QsrvSetSdbLogOptions, _, _)             \
    X(RECORD, QsrvSetSdbLogOptionsConfEvent, _, _)    \
    X(RECORD, QsrvGetSdbLogOptions, _, _)             \
    X(RECORD, QsrvGetSdbLogOptionsConfEvent, _, _)    \
    X(RECORD, QsrvGetServerType, _, _)                \
    X(RECORD, QsrvGetServerTypeConfEvent, _, _)       \
    X(RECORD, QsrvGetStatInfo, _, _)                  \
    X(RECORD, QsrvGetStatInfoConfEvent, _, _)         \
    X(RECORD, QsrvResetMax, _, _)                     \
    X(RECORD, QsrvGetConnectIDListNew, _, _)          \
    X(RECORD, QsrvGetConnectIDNewConfEvent, _, _)     \
    X(RECORD, QsrvGetOldConnectIDNew, _, _)           \
    X(RECORD, QsrvGetOldConnectIDNewConfEvent, _, _)  \
    X(RECORD, QsrvGetDriverResourcesPro, _, _)        \
    X(RECORD, QsrvGetDriverResProConfEvent, _, _)     \
    X(RECORD, QsrvGetFileInfo, _, _)                  \
    X(RECORD, QsrvGetFileInfoConfEvent, _, _)         \
    X(RECORD, QsrvGetPbxDll, _, _)                    \
    X(RECORD, QsrvGetPbxDllConfEvent, _, _)           \
    X(RECORD, QsrvSetAutoLoad, _, _)                  \
    X(RECORD, QsrvSetAutoLoadConfEvent, _, _)         \
    X(RECORD, QsrvAddPbx, _, _)                       \
    X(RECORD, QsrvAddPbxConfEvent, _, _)              \
    X(RECORD, QsrvLoadPbx, _, _)                      \
    X(RECORD, QsrvLoadPbxConfEvent, _, _)             \
    X(RECORD, QsrvRemovePbx, _, _)                    \
    X(RECORD, QsrvRemovePbxConfEvent, _, _)           \
    X(RECORD, QsrvUnloadPbx, _, _)                    \
    X(RECORD, QsrvUnloadPbxConfEvent, _, _)

/* PDUs by number. The client library carries 1-44; the Unix library also
 * 45-69. */
#define QL_QOAM_PDUS(P)                               \
    P(1, QsrvBelieveWorkStationID)                    \
    P(2, QsrvSetAlarmNotify)                          \
    P(3, QsrvAlarmInfoEvent)                          \
    P(4, QsrvSetHighWaterMark)                        \
    P(5, QsrvSetMsgTrace)                             \
    P(6, QsrvSetErrLevelMask)                         \
    P(7, QsrvGetQsrvInfo)                             \
    P(8, QsrvGetQsrvInfoConfEvent)                    \
    P(9, QsrvGetDriverInfo)                           \
    P(10, QsrvGetDriverInfoConfEvent)                 \
    P(11, QsrvDropClient)                             \
    P(12, QsrvGetConnectIDList)                       \
    P(13, QsrvGetConnectIDConfEvent)                  \
    P(14, QsrvGetOldConnectIDList)                    \
    P(15, QsrvGetOldConnectIDConfEvent)               \
    P(16, QsrvSetSDBCheck)                            \
    P(17, QsrvGetDriverResources)                     \
    P(18, QsrvGetDriverResConfEvent)                  \
    P(19, QsrvDeleteDriverResource)                   \
    P(20, QsrvDeleteDriverResourceConfEvent)          \
    P(21, QsrvSetDriverResource)                      \
    P(22, QsrvSetDriverResourceConfEvent)             \
    P(23, QsrvGetFileSize)                            \
    P(24, QsrvGetFileSizeConfEvent)                   \
    P(25, QsrvSetFileSize)                            \
    P(26, QsrvGetQsrvInfoExt)                         \
    P(27, QsrvGetQsrvInfoExtConfEvent)                \
    P(28, QsrvSetTcpOptions)                          \
    P(29, QsrvSetAdvertiseNs)                         \
    P(30, QsrvSetPdsAdvertising)                      \
    P(31, QsrvSetSpxOptions)                          \
    P(32, QsrvGetDriverResourcesExt)                  \
    P(33, QsrvGetDriverResExtConfEvent)               \
    P(34, QsrvSetDriverTcpResource)                   \
    P(35, QsrvSetDriverTcpResConfEvent)               \
    P(36, QsrvGetAboutInfo)                           \
    P(37, QsrvGetAboutConfEvent)                      \
    P(38, QsrvSetAutoAdmin)                           \
    P(39, QsrvSetTcpOptionsConfEvent)                 \
    P(40, QsrvSetSpxOptionsConfEvent)                 \
    P(41, QsrvSetSdbLogOptions)                       \
    P(42, QsrvSetSdbLogOptionsConfEvent)              \
    P(43, QsrvGetSdbLogOptions)                       \
    P(44, QsrvGetSdbLogOptionsConfEvent)              \
    P(45, QsrvGetServerType)                          \
    P(46, QsrvGetServerTypeConfEvent)                 \
    P(47, QsrvGetStatInfo)                            \
    P(48, QsrvGetStatInfoConfEvent)                   \
    P(49, QsrvResetMax)                               \
    P(50, QsrvGetConnectIDListNew)                    \
    P(51, QsrvGetConnectIDNewConfEvent)               \
    P(52, QsrvGetOldConnectIDNew)                     \
    P(53, QsrvGetOldConnectIDNewConfEvent)            \
    P(54, QsrvGetDriverResourcesPro)                  \
    P(55, QsrvGetDriverResProConfEvent)               \
    P(56, QsrvGetFileInfo)                            \
    P(57, QsrvGetFileInfoConfEvent)                   \
    P(58, QsrvGetPbxDll)                              \
    P(59, QsrvGetPbxDllConfEvent)                     \
    P(60, QsrvSetAutoLoad)                            \
    P(61, QsrvSetAutoLoadConfEvent)                   \
    P(62, QsrvAddPbx)                                 \
    P(63, QsrvAddPbxConfEvent)                        \
    P(64, QsrvLoadPbx)                                \
    P(65, QsrvLoadPbxConfEvent)                       \
    P(66, QsrvRemovePbx)                              \
    P(67, QsrvRemovePbxConfEvent)                     \
    P(68, QsrvUnloadPbx)                              \
    P(69, QsrvUnloadPbxConfEvent)

/* Equals the last number the client library carries, since QL_QOAM_PDUS runs from 1 without gaps.
   The enum in qoam.h is made from the whole list, so a constant such as QsrvGetPbxDll_PDU (58)
   compiles there too, although it lies above this count and is outside that library's module. */
#define QL_QOAM_PDU_COUNT_CLIENT 44
/* Has to match the last line of QL_QOAM_PDUS. A PDU appended as 70 needs its field list, a RECORD
   line in QL_QOAM_TYPES after the types it uses, its P line, and this count raised to 70. Existing
   numbers are the messageType on the wire and must keep their meaning. */
#define QL_QOAM_PDU_COUNT_UNIX   69

#endif
