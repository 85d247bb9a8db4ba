/*
 * The security-database requests of the client library (message class 22),
 * sent on an administration stream. Each call tests its handle (badHandle),
 * then its pointer, text and size arguments (badParameter), builds the
 * request's record (sdb.h) and sends it without private data. It returns 0
 * (callerAssigned), the invoke identifier the request went out with
 * (libraryAssigned), or a negative ResultCode. The answers arrive as events
 * of class 24; a refusal as SDBUniversalFailureConfEvent.
 *
 * Arguments:
 *   - connID and bufSize: at most 32767 (they travel as 16-bit INTEGERs);
 *   - texts: readable, with their NUL inside their field (file names 22
 *     bytes, comments 256, context 512, login 49);
 *   - key and attribute lists: readable records whose elements, and the
 *     attribute texts those point to, are readable too (a null attrDesc
 *     is sent as an empty text). The lists are read while the call runs
 *     and are not kept. A list too long for one message ends in
 *     streamError with nothing sent.
 */
#ifndef QUILLON_SDB_API_H
#define QUILLON_SDB_API_H

#include <quillon/framing.h>
#include <quillon/result.h>
#include <quillon/sdb.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A null context or login is sent as an empty text. */
ResultCode sdbOpenConnection(StreamHandle acsHandle, InvokeID invokeID, const char *context,
                             const char *login);
ResultCode sdbCloseConnection(StreamHandle acsHandle, InvokeID invokeID, SDBConnectionID connID);

ResultCode sdbInsertObject(StreamHandle acsHandle, InvokeID invokeID, SDBConnectionID connID,
                           SDBFileType fileType, const SDBAttributeList *attrList);
ResultCode sdbInsertAttribute(StreamHandle acsHandle, InvokeID invokeID, SDBConnectionID connID,
                              SDBFileType fileType, const SDBKeyList *keyList,
                              const SDBAttributeList *attrList);
ResultCode sdbDeleteObject(StreamHandle acsHandle, InvokeID invokeID, SDBConnectionID connID,
                           SDBFileType fileType, const SDBKeyList *keyList);
ResultCode sdbDeleteAttribute(StreamHandle acsHandle, InvokeID invokeID, SDBConnectionID connID,
                              SDBFileType fileType, const SDBKeyList *keyList,
                              const SDBAttributeList *attrList);
ResultCode sdbModifyObject(StreamHandle acsHandle, InvokeID invokeID, SDBConnectionID connID,
                           SDBFileType fileType, const SDBKeyList *keyList,
                           const SDBAttributeList *attrList);

/* retrnCnt is -1 for a new selection, then the value of the previous
 * answer while its status says more records remain. */
ResultCode sdbSelectObject(StreamHandle acsHandle, InvokeID invokeID, SDBConnectionID connID,
                           SDBFileType fileType, SDBSelectOpcodes opcode, const SDBKeyList *keyList,
                           const SDBSelectAttrList *attrList, SDBReturnedCount retrnCnt,
                           SDBBufferSize bufSize);
/* A null filter sends attrID 0 with an empty attrDesc. */
ResultCode sdbSelectKey(StreamHandle acsHandle, InvokeID invokeID, SDBConnectionID connID,
                        SDBFileType fileType, SDBAttributeID key, const SDBAttrHdr *filter,
                        SDBBufferSize bufSize);

ResultCode sdbOpenCursor(StreamHandle acsHandle, InvokeID invokeID, SDBConnectionID connID);
ResultCode sdbFetchCursor(StreamHandle acsHandle, InvokeID invokeID, SDBConnectionID connID,
                          SDBReturnedCount retrnCnt, SDBBufferSize bufSize);
ResultCode sdbCloseCursor(StreamHandle acsHandle, InvokeID invokeID, SDBConnectionID connID);

ResultCode sdbStartTrans(StreamHandle acsHandle, InvokeID invokeID, SDBConnectionID connID);
ResultCode sdbCommitTrans(StreamHandle acsHandle, InvokeID invokeID, SDBConnectionID connID);
ResultCode sdbRollbackTrans(StreamHandle acsHandle, InvokeID invokeID, SDBConnectionID connID);

ResultCode sdbBackupDataBase(StreamHandle acsHandle, InvokeID invokeID, const char *fileNm,
                             const char *comments);
ResultCode sdbUpdateDataBase(StreamHandle acsHandle, InvokeID invokeID, const char *flatFile,
                             const char *simpleFile, const char *errorFile, SDBOptions options);
ResultCode sdbCreateTemplate(StreamHandle acsHandle, InvokeID invokeID, const char *flatFile,
                             const char *simpleFile);
ResultCode sdbConvertDataBase(StreamHandle acsHandle, InvokeID invokeID, const char *flatFile,
                              const char *finalFile, const char *errorFile,
                              SDBConvertOptions options, const char *context);
ResultCode sdbBackupPdsDataBase(StreamHandle acsHandle, InvokeID invokeID, const char *fileNm,
                                const char *comments, const char *context);
ResultCode sdbUpdatePdsDataBase(StreamHandle acsHandle, InvokeID invokeID, const char *flatFile,
                                const char *simpleFile, const char *errorFile, SDBOptions options,
                                const char *context);

ResultCode sdbQueryVersions(StreamHandle acsHandle, InvokeID invokeID);
ResultCode sdbQueryFiles(StreamHandle acsHandle, InvokeID invokeID, SDBBufferSize bufSize);
ResultCode sdbQueryAttributes(StreamHandle acsHandle, InvokeID invokeID, SDBFileType fileType,
                              SDBBufferSize bufSize, SDBReturnedCount retrnCnt);

/* Requests the sdb module has no message for: on an open stream each returns
 * streamError and sends nothing; their other arguments are not read. */
ResultCode sdbSetSdbLogOptions(StreamHandle acsHandle, InvokeID invokeID, unsigned char logChanges,
                               const char *logPath, uint32_t logSize);
ResultCode sdbGetSdbLogOptions(StreamHandle acsHandle, InvokeID invokeID);
ResultCode sdbGetConnections(StreamHandle acsHandle, InvokeID invokeID);
ResultCode sdbGetAboutInfo(StreamHandle acsHandle, InvokeID invokeID);
ResultCode sdbGetAdminInfo(StreamHandle acsHandle, InvokeID invokeID);
ResultCode sdbSetAdminInfo(StreamHandle acsHandle, InvokeID invokeID, unsigned char first,
                           unsigned char second);
ResultCode sdbGetTcpInfo(StreamHandle acsHandle, InvokeID invokeID);
ResultCode sdbSetTcpInfo(StreamHandle acsHandle, InvokeID invokeID, uint32_t value);

#ifdef __cplusplus
}
#endif

#endif
