/*
 * The sdb module (the security database; the client library only): its
 * named types, records and PDUs, in the notation of asn1_forms.h. C records
 * from sdb.h, the codec's tables from client/asn1/sdbdefs.cpp.
 */
#ifndef QUILLON_SDB_SCHEMA_H
#define QUILLON_SDB_SCHEMA_H

/* ---- Records of the named types ---------------------------------------- */

/* One attribute and its value, which always travels as text. */
#define QL_FIELDS_SDBAttrHdr(F)                  \
    F(attrID, TYPE, SDBAttributeID, _)           \
    F(attrDesc, TYPE, SDBAttrVariable, _)

/* One entry of the SDBFileList that answers SDBQueryFiles. fileType is the 32-bit kind mask, so
   worktopFile (2) travels as bit 30 of the BIT STRING. fileName is a 22-byte field that includes
   the NUL, which leaves 21 characters for the name. */
#define QL_FIELDS_SDBFileHdr(F)                  \
    F(fileType, TYPE, SDBFileType, _)            \
    F(fileName, TYPE, SDBFileName, _)

/* One entry of the SDBQryAttrList: it describes an attribute rather than holding a value of one.
   attrID and rootID share one enumeration, and flag1 and flag2 share one type, so only position
   tells the members of each pair apart. Because the C record and the codec's table both come from
   this list, a swap here would still build and would quietly exchange the two meanings. */
#define QL_FIELDS_SDBQryAttr(F)                  \
    F(attrID, TYPE, SDBAttributeID, _)           \
    F(attrName, TYPE, SDBAttributeName, _)       \
    F(rootID, TYPE, SDBAttributeID, _)           \
    F(dataLen, TYPE, SDBAttrDataLength, _)       \
    F(dataType, TYPE, SDBAttrDataType, _)        \
    F(primaryKey, TYPE, SDBPrimaryKeyOpt, _)     \
    F(multiVal, TYPE, SDBMultiValOpt, _)         \
    F(baIgnore, TYPE, SDBBulkAddIgnore, _)       \
    F(flag1, TYPE, SDBQueryFlg, _)               \
    F(flag2, TYPE, SDBQueryFlg, _)

/* ---- Records of the PDUs ------------------------------------------------ */
/* Requests hold pointers to their list records (PTR), not the lists. */

#define QL_FIELDS_SDBOpenConnection(F)           \
    F(context, TYPE, SDBContext, _)              \
    F(login, TYPE, SDBLoginName, _)

/* connID is the number that later requests on this database connection must carry, so the client
   has to keep it from this event. The field is an unsigned 16-bit number, but the request calls
   take it back only up to 32767. */
#define QL_FIELDS_SDBOpenConnConfEvent(F)        \
    F(connID, TYPE, SDBConnectionID, _)          \
    F(context, TYPE, SDBContext, _)

/* The connection number is the whole request. Backup, update, template, convert and query requests
   have no connID field, so they do not depend on an opened database connection. */
#define QL_FIELDS_SDBCloseConnection(F)          F(connID, TYPE, SDBConnectionID, _)
/* The answer carries no data: the arrival of PDU 4 is itself the report of success, and a refusal
   comes as PDU 43 instead. The NIL entry keeps the field list from being empty; the other
   confirmations written this way work alike. */
#define QL_FIELDS_SDBCloseConnConfEvent(F)       F(null, NIL, _, _)

/* There is no key list because the object does not exist yet, so whatever identifies it has to be
   among the attributes. The record holds only the address of the caller's list, which must
   therefore stay readable until the message is built. */
#define QL_FIELDS_SDBInsertObject(F)             \
    F(connID, TYPE, SDBConnectionID, _)          \
    F(fileType, TYPE, SDBFileType, _)            \
    F(attrList, PTR, SDBAttributeList, _)

/* Nothing about the new object comes back, not even its key. A client that needs to find it again
   must remember the attributes it sent. */
#define QL_FIELDS_SDBInsertObjectConfEvent(F)    F(null, NIL, _, _)

/* A change to the attributes of the objects a key list selects. */
#define QL_SDB_KEYED_CHANGE_(F)                  \
    F(connID, TYPE, SDBConnectionID, _)          \
    F(fileType, TYPE, SDBFileType, _)            \
    F(keyList, PTR, SDBKeyList, _)               \
    F(attrList, PTR, SDBAttributeList, _)

/* Inserting attributes, deleting attributes and modifying an object have identical fields, and
   only the PDU number (7, 11 or 21) tells the Qserver which change is meant. A field added to the
   shared macro changes all three messages at once. */
#define QL_FIELDS_SDBInsertAttribute(F)         QL_SDB_KEYED_CHANGE_(F)

#define QL_FIELDS_SDBInsertAttributeConfEvent(F) F(null, NIL, _, _)

/* keyList is declared as SDBAttributeList here, while the keyed changes use SDBKeyList.
   QL_SDB_TYPES gives both the same form, element type and last argument, so the two describe the
   same content under different C type names. */
#define QL_FIELDS_SDBDeleteObject(F)             \
    F(connID, TYPE, SDBConnectionID, _)          \
    F(fileType, TYPE, SDBFileType, _)            \
    F(keyList, PTR, SDBAttributeList, _)

#define QL_FIELDS_SDBDeleteObjectConfEvent(F)    F(null, NIL, _, _)

/* The attributes to delete travel as SDBAttrHdr entries, the same as for an insertion, so each has
   a text beside its identifier. An entry whose attrDesc is null goes out with an empty text. */
#define QL_FIELDS_SDBDeleteAttribute(F)         QL_SDB_KEYED_CHANGE_(F)

#define QL_FIELDS_SDBDeleteAttributeConfEvent(F) F(null, NIL, _, _)

/* attrList differs from the other attribute lists: its elements are plain INTEGER32 values, not
   SDBAttrHdr records, since a selection names the attributes it wants and supplies no values. The
   field order is not the parameter order of sdbSelectObject, which takes opcode before keyList and
   retrnCnt before bufSize, so the record must be filled by field name. retrnCnt has to stay signed
   because -1 starts a new selection. */
#define QL_FIELDS_SDBSelectObject(F)             \
    F(connID, TYPE, SDBConnectionID, _)          \
    F(fileType, TYPE, SDBFileType, _)            \
    F(keyList, PTR, SDBKeyList, _)               \
    F(opcode, TYPE, SDBSelectOpcodes, _)         \
    F(attrList, PTR, SDBSelectAttrList, _)       \
    F(bufSize, TYPE, SDBBufferSize, _)           \
    F(retrnCnt, TYPE, SDBReturnedCount, _)

/* Answers may come in parts. If a request with retrnCnt -1 is answered with retrnCnt 40 and status
   1, the next request sends 40, and so on until status is 0. The attributes arrive as one flat
   list, and no field here marks where one object's attributes end and the next one's begin. */
#define QL_FIELDS_SDBSelectObjectConfEvent(F)    \
    F(attrList, PTR, SDBAttributeList, _)        \
    F(retrnCnt, TYPE, SDBReturnedCount, _)       \
    F(status, TYPE, SDBRetrievalStatus, _)

/* A cursor has no number of its own: opening, fetching and closing all refer to it by the
   connection number alone. */
#define QL_FIELDS_SDBOpenCursor(F)               F(connID, TYPE, SDBConnectionID, _)
#define QL_FIELDS_SDBOpenCursorConfEvent(F)      F(null, NIL, _, _)

/* The request names no file type, keys or attributes, only the connection and how much to return.
   As in a selection, bufSize comes before retrnCnt here, whereas sdbFetchCursor takes them the
   other way round. */
#define QL_FIELDS_SDBFetchCursor(F)              \
    F(connID, TYPE, SDBConnectionID, _)          \
    F(bufSize, TYPE, SDBBufferSize, _)           \
    F(retrnCnt, TYPE, SDBReturnedCount, _)

/* A cursor's answer is a selection's answer. */
#define QL_FIELDS_SDBFetchCursorConfEvent(F)     QL_FIELDS_SDBSelectObjectConfEvent(F)

#define QL_FIELDS_SDBCloseCursor(F)              F(connID, TYPE, SDBConnectionID, _)
#define QL_FIELDS_SDBCloseCursorConfEvent(F)     F(null, NIL, _, _)

/* attrList holds the new values and keyList picks the objects they apply to. Both have SDBAttrHdr
   elements, so exchanging the two lists would still give a well-formed message with a different
   meaning. */
#define QL_FIELDS_SDBModifyObject(F)            QL_SDB_KEYED_CHANGE_(F)

#define QL_FIELDS_SDBModifyObjectConfEvent(F)    F(null, NIL, _, _)
/* A transaction is likewise known only by its connection. Start, commit and rollback have the same
   single field and differ only in their PDU numbers: 23, 25 and 27. */
#define QL_FIELDS_SDBStartTrans(F)               F(connID, TYPE, SDBConnectionID, _)
#define QL_FIELDS_SDBStartTransConfEvent(F)      F(null, NIL, _, _)
#define QL_FIELDS_SDBCommitTrans(F)              F(connID, TYPE, SDBConnectionID, _)
#define QL_FIELDS_SDBCommitTransConfEvent(F)     F(null, NIL, _, _)
#define QL_FIELDS_SDBRollbackTrans(F)            F(connID, TYPE, SDBConnectionID, _)
#define QL_FIELDS_SDBRollbackTransConfEvent(F)   F(null, NIL, _, _)

/* This list is also the beginning of SDBBackupPdsDataBase, so a field added here appears in that
   message too, ahead of its context. */
#define QL_FIELDS_SDBBackupDataBase(F)           \
    F(fileNm, TYPE, SDBFileName, _)              \
    F(comments, TYPE, SDBComments, _)

#define QL_FIELDS_SDBBackupDataBaseConfEvent(F)  F(null, NIL, _, _)

/* options is a bit string of 5 bits kept in a byte. SDB_DRIVER_DIRECTORY shows how the form places
   bits: bit 2 is 0x20, so bit 0 is 0x80. The five options thus occupy 0x80 down to 0x08.
   SDBUpdatePdsDataBase reuses this list. */
#define QL_FIELDS_SDBUpdateDataBase(F)           \
    F(flatFile, TYPE, SDBFlatFileName, _)        \
    F(simpleFile, TYPE, SDBSimpleFileName, _)    \
    F(errorFile, TYPE, SDBErrorFileName, _)      \
    F(options, TYPE, SDBOptions, _)

#define QL_FIELDS_SDBUpdateDataBaseConfEvent(F)  F(null, NIL, _, _)

#define QL_FIELDS_SDBCreateTemplate(F)           \
    F(flatFile, TYPE, SDBFlatFileName, _)        \
    F(simpleFile, TYPE, SDBSimpleFileName, _)

#define QL_FIELDS_SDBCreateTemplateConfEvent(F)  F(null, NIL, _, _)
#define QL_FIELDS_SDBQueryVersions(F)            F(null, NIL, _, _)

/* The record cannot be walked as an array of version texts: driverType, a bit byte, and
   driverState, an enumeration, sit between them, and klvrVersion is an 8-byte text where the
   others have 22. A directory-based database that is ready reports driverType with 0x20 and
   driverState 1. */
#define QL_FIELDS_SDBQueryVersionsConfEvent(F)   \
    F(dataDictionaryVersion, TYPE, SDBVersion, _) \
    F(oldDictionaryVersion, TYPE, SDBVersion, _) \
    F(overallVersion, TYPE, SDBVersion, _)       \
    F(userVersion, TYPE, SDBVersion, _)          \
    F(worktopVersion, TYPE, SDBVersion, _)       \
    F(deviceVersion, TYPE, SDBVersion, _)        \
    F(dlistVersion, TYPE, SDBVersion, _)         \
    F(qlinkVersion, TYPE, SDBVersion, _)         \
    F(qlistVersion, TYPE, SDBVersion, _)         \
    F(oamlistVersion, TYPE, SDBVersion, _)       \
    F(qservVersion, TYPE, SDBVersion, _)         \
    F(driverType, TYPE, SDBDriverType, _)        \
    F(driverVersion, TYPE, SDBVersion, _)        \
    F(qsrvvxmVersion, TYPE, SDBVersion, _)       \
    F(driverState, TYPE, SDBDriverState, _)      \
    F(klvrVersion, TYPE, SDBKlvrVersion, _)

/* There is no retrnCnt here and no status in the answer, so unlike an attribute query a file list
   cannot be continued with a second request. bufSize has to allow for the whole list. */
#define QL_FIELDS_SDBQueryFiles(F)               F(bufSize, TYPE, SDBBufferSize, _)
#define QL_FIELDS_SDBQueryFilesConfEvent(F)      F(fileList, PTR, SDBFileList, _)

/* retrnCnt works as in a selection, continuing an earlier answer. Here the field order does match
   the parameters of sdbQueryAttributes. */
#define QL_FIELDS_SDBQueryAttributes(F)          \
    F(fileType, TYPE, SDBFileType, _)            \
    F(bufSize, TYPE, SDBBufferSize, _)           \
    F(retrnCnt, TYPE, SDBReturnedCount, _)

/* This has the shape of a selection's answer, but the list elements are SDBQryAttr descriptions,
   so code that reads one answer cannot be used on the other. */
#define QL_FIELDS_SDBQueryAttributesConfEvent(F) \
    F(attrList, PTR, SDBQryAttrList, _)          \
    F(retrnCnt, TYPE, SDBReturnedCount, _)       \
    F(status, TYPE, SDBRetrievalStatus, _)

#define QL_FIELDS_SDBQueryStatus(F)              F(null, NIL, _, _)

/* fileRd is a TYPE field, not PTR: the list record lies inside this record, and only its elements
   are reached through a pointer. Its elements are bare 16-bit counts with no file kind beside
   them. */
#define QL_FIELDS_SDBQueryStatusConfEvent(F)     \
    F(sdbConns, TYPE, SDBConnectCount, _)        \
    F(memUsed, TYPE, SDBMemoryUsed, _)           \
    F(fileRd, TYPE, SDBFileReadList, _)

/* This takes the place of the normal confirmation of whichever request was refused. attrID is 0
   when the failure concerns no particular attribute, so test it before using it to explain the
   error. */
#define QL_FIELDS_SDBUniversalFailureConfEvent(F) \
    F(error, TYPE, SDBFailureCodes, _)           \
    F(attrID, TYPE, SDBAttributeID, _)

/* Only the code is present, with the same values as in the confirmation form. A handler shared by
   both must not look for attrID here. */
#define QL_FIELDS_SDBUniversalFailureEvent(F)    F(error, TYPE, SDBFailureCodes, _)

/* filter is embedded rather than pointed to, so it is part of every request; the absence of a
   filter is expressed as attrID 0 with an empty attrDesc. key names the attribute by its
   identifier and is not a key value. */
#define QL_FIELDS_SDBSelectKey(F)                \
    F(connID, TYPE, SDBConnectionID, _)          \
    F(fileType, TYPE, SDBFileType, _)            \
    F(key, TYPE, SDBAttributeID, _)              \
    F(filter, TYPE, SDBAttrHdr, _)               \
    F(bufSize, TYPE, SDBBufferSize, _)

/* The key octets are the Qserver's own; the client does not read them. */
#define QL_FIELDS_SDBSelectKeyConfEvent(F)       \
    F(status, TYPE, SDBRetrievalStatus, _)       \
    F(keyList, OCTETSPTR16, 4096, _)

/* finalFile borrows the flat file name type, so it has the same 22-byte limit. options has its own
   3-bit type, occupying 0x80, 0x40 and 0x20, and must not be mixed with the 5-bit SDBOptions of an
   update. */
#define QL_FIELDS_SDBConvertDataBase(F)          \
    F(flatFile, TYPE, SDBFlatFileName, _)        \
    F(finalFile, TYPE, SDBFlatFileName, _)       \
    F(errorFile, TYPE, SDBErrorFileName, _)      \
    F(options, TYPE, SDBConvertOptions, _)       \
    F(context, TYPE, SDBContext, _)

#define QL_FIELDS_SDBConvertDataBaseConfEvent(F) F(null, NIL, _, _)

/* The directory-database forms name the directory context last. */
#define QL_FIELDS_SDBBackupPdsDataBase(F)        \
    QL_FIELDS_SDBBackupDataBase(F)               \
    F(context, TYPE, SDBContext, _)

#define QL_FIELDS_SDBBackupPdsDataBaseConfEvent(F) F(null, NIL, _, _)

/* Expands to flatFile, simpleFile, errorFile, options and then context, five fields in all.
   Keeping context outside the shared list is what lets the plain update go without it. */
#define QL_FIELDS_SDBUpdatePdsDataBase(F)        \
    QL_FIELDS_SDBUpdateDataBase(F)               \
    F(context, TYPE, SDBContext, _)

#define QL_FIELDS_SDBUpdatePdsDataBaseConfEvent(F) F(null, NIL, _, _)

/* ---- Named types -------------------------------------------------------- */

/* Named types, each after the types it uses. Connection numbers and answer
 * sizes are unsigned 16-bit numbers that travel as INTEGER. */
#define QL_SDB_TYPES(X)                                   \
    X(UINT16, SDBConnectionID, _, _)                      \
    X(UINT16, SDBBufferSize, _, _)                        \
    X(TEXT, SDBContext, 512, _)                           \
    X(TEXT, SDBVersion, 22, _)                            \
    X(TEXT, SDBKlvrVersion, 8, _)                         \
    X(BITS32, SDBFileType, 32, _)                         \
    X(ENUM, SDBAttributeID, 911, _)                       \
    X(TEXT, SDBFileName, 22, _)                           \
    X(TEXT, SDBFlatFileName, 22, _)                       \
    X(TEXT, SDBSimpleFileName, 22, _)                     \
    X(TEXT, SDBErrorFileName, 22, _)                      \
    X(INT16, SDBAttrDataLength, _, _)                     \
    X(TEXT, SDBComments, 256, _)                          \
    X(TEXT, SDBAttributeName, 22, _)                      \
    X(TEXT, SDBLoginName, 49, _)                          \
    X(INT16, SDBConnectCount, _, _)                       \
    X(INT16, SDBFileReadCount, _, _)                      \
    X(INT32, SDBMemoryUsed, _, _)                         \
    X(INT16, SDBReturnedCount, _, _)                      \
    X(BITS8, SDBDriverType, 3, _)                         \
    X(ENUM, SDBRetrievalStatus, 2, _)                     \
    X(ENUM, SDBDriverState, 5, _)                         \
    X(ENUM, SDBAttrDataType, 900, _)                      \
    X(INT16, SDBBulkAddIgnore, _, _)                      \
    X(INT16, SDBMultiValOpt, _, _)                        \
    X(INT16, SDBPrimaryKeyOpt, _, _)                      \
    X(INT16, SDBQueryFlg, _, _)                           \
    X(TEXTPTR, SDBAttrVariable, 0, _)                     \
    X(RECORD, SDBAttrHdr, _, _)                           \
    X(SEQOFPTR32, SDBAttributeList, SDBAttrHdr, 0)        \
    X(SEQOFPTR32, SDBKeyList, SDBAttrHdr, 0)              \
    X(SEQOFPTR32, SDBSelectAttrList, INTEGER32, 0)        \
    X(RECORD, SDBFileHdr, _, _)                           \
    X(SEQOFPTR32, SDBFileList, SDBFileHdr, 0)             \
    X(RECORD, SDBQryAttr, _, _)                           \
    X(SEQOFPTR32, SDBQryAttrList, SDBQryAttr, 0)          \
    X(ENUM, SDBSelectOpcodes, 5, _)                       \
    X(ENUM, SDBFailureCodes, 599, _)                      \
    X(BITS8, SDBOptions, 5, _)                            \
    X(BITS8, SDBConvertOptions, 3, _)                     \
    X(SEQOFPTR32, SDBFileReadList, SDBFileReadCount, 0)   \
    X(RECORD, SDBOpenConnection, _, _)                    \
    X(RECORD, SDBOpenConnConfEvent, _, _)                 \
    X(RECORD, SDBCloseConnection, _, _)                   \
    X(RECORD, SDBCloseConnConfEvent, _, _)                \
    X(RECORD, SDBInsertObject, _, _)                      \
    X(RECORD, SDBInsertObjectConfEvent, _, _)             \
    X(RECORD, SDBInsertAttribute, _, _)                   \
    X(RECORD, SDBInsertAttributeConfEvent, _, _)          \
    X(RECORD, SDBDeleteObject, _, _)                      \
    X(RECORD, SDBDeleteObjectConfEvent, _, _)             \
    X(RECORD, SDBDeleteAttribute, _, _)                   \
    X(RECORD, SDBDeleteAttributeConfEvent, _, _)          \
    X(RECORD, SDBSelectObject, _, _)                      \
    X(RECORD, SDBSelectObjectConfEvent, _, _)             \
    X(RECORD, SDBOpenCursor, _, _)                        \
    X(RECORD, SDBOpenCursorConfEvent, _, _)               \
    X(RECORD, SDBFetchCursor, _, _)                       \
    X(RECORD, SDBFetchCursorConfEvent, _, _)              \
    X(RECORD, SDBCloseCursor, _, _)                       \
    X(RECORD, SDBCloseCursorConfEvent, _, _)              \
    X(RECORD, SDBModifyObject, _, _)                      \
    X(RECORD, SDBModifyObjectConfEvent, _, _)             \
    X(RECORD, SDBStartTrans, _, _)                        \
    X(RECORD, SDBStartTransConfEvent, _, _)               \
    X(RECORD, SDBCommitTrans, _, _)                       \
    X(RECORD, SDBCommitTransConfEvent, _, _)              \
    X(RECORD, SDBRollbackTrans, _, _)                     \
    X(RECORD, SDBRollbackTransConfEvent, _, _)            \
    X(RECORD, SDBBackupDataBase, _, _)                    \
    X(RECORD, SDBBackupDataBaseConfEvent, _, _)           \
    X(RECORD, SDBUpdateDataBase, _, _)                    \
    X(RECORD, SDBUpdateDataBaseConfEvent, _, _)           \
    X(RECORD, SDBCreateTemplate, _, _)                    \
    X(RECORD, SDBCreateTemplateConfEvent, _, _)           \
    X(RECORD, SDBQueryVersions, _, _)                     \
    X(RECORD, SDBQueryVersionsConfEvent, _, _)            \
    X(RECORD, SDBQueryFiles, _, _)                        \
    X(RECORD, SDBQueryFilesConfEvent, _, _)               \
    X(RECORD, SDBQueryAttributes, _, _)                   \
    X(RECORD, SDBQueryAttributesConfEvent, _, _)          \
    X(RECORD, SDBQueryStatus, _, _)                       \
    X(RECORD, SDBQueryStatusConfEvent, _, _)              \
    X(RECORD, SDBUniversalFailureConfEvent, _, _)         \
    X(RECORD, SDBUniversalFailureEvent, _, _)             \
    X(RECORD, SDBSelectKey, _, _)                         \
    X(RECORD, SDBSelectKeyConfEvent, _, _)                \
    X(RECORD, SDBConvertDataBase, _, _)                   \
    X(RECORD, SDBConvertDataBaseConfEvent, _, _)          \
    X(RECORD, SDBBackupPdsDataBase, _, _)                 \
    X(RECORD, SDBBackupPdsDataBaseConfEvent, _, _)        \
    X(RECORD, SDBUpdatePdsDataBase, _, _)                 \
    X(RECORD, SDBUpdatePdsDataBaseConfEvent, _, _)

/* PDUs by number. */
#define QL_SDB_PDUS(P)                                    \
    P(1, SDBOpenConnection)                               \
    P(2, SDBOpenConnConfEvent)                            \
    P(3, SDBCloseConnection)                              \
    P(4, SDBCloseConnConfEvent)                           \
    P(5, SDBInsertObject)                                 \
    P(6, SDBInsertObjectConfEvent)                        \
    P(7, SDBInsertAttribute)                              \
    P(8, SDBInsertAttributeConfEvent)                     \
    P(9, SDBDeleteObject)                                 \
    P(10, SDBDeleteObjectConfEvent)                       \
    P(11, SDBDeleteAttribute)                             \
    P(12, SDBDeleteAttributeConfEvent)                    \
    P(13, SDBSelectObject)                                \
    P(14, SDBSelectObjectConfEvent)                       \
    P(15, SDBOpenCursor)                                  \
    P(16, SDBOpenCursorConfEvent)                         \
    P(17, SDBFetchCursor)                                 \
    P(18, SDBFetchCursorConfEvent)                        \
    P(19, SDBCloseCursor)                                 \
    P(20, SDBCloseCursorConfEvent)                        \
    P(21, SDBModifyObject)                                \
    P(22, SDBModifyObjectConfEvent)                       \
    P(23, SDBStartTrans)                                  \
    P(24, SDBStartTransConfEvent)                         \
    P(25, SDBCommitTrans)                                 \
    P(26, SDBCommitTransConfEvent)                        \
    P(27, SDBRollbackTrans)                               \
    P(28, SDBRollbackTransConfEvent)                      \
    P(29, SDBBackupDataBase)                              \
    P(30, SDBBackupDataBaseConfEvent)                     \
    P(31, SDBUpdateDataBase)                              \
    P(32, SDBUpdateDataBaseConfEvent)                     \
    P(33, SDBCreateTemplate)                              \
    P(34, SDBCreateTemplateConfEvent)                     \
    P(35, SDBQueryVersions)                               \
    P(36, SDBQueryVersionsConfEvent)                      \
    P(37, SDBQueryFiles)                                  \
    P(38, SDBQueryFilesConfEvent)                         \
    P(39, SDBQueryAttributes)                             \
    P(40, SDBQueryAttributesConfEvent)                    \
    P(41, SDBQueryStatus)                                 \
    P(42, SDBQueryStatusConfEvent)                        \
    P(43, SDBUniversalFailureConfEvent)                   \
    P(44, SDBUniversalFailureEvent)                       \
    P(45, SDBSelectKey)                                   \
    P(46, SDBSelectKeyConfEvent)                          \
    P(47, SDBConvertDataBase)                             \
    P(48, SDBConvertDataBaseConfEvent)                    \
    P(49, SDBBackupPdsDataBase)                           \
    P(50, SDBBackupPdsDataBaseConfEvent)                  \
    P(51, SDBUpdatePdsDataBase)                           \
    P(52, SDBUpdatePdsDataBaseConfEvent)

/* Must equal the number of entries in QL_SDB_PDUS, which run from 1 to 52 without gaps;
   SDB_PDU_END_ in sdb.h then comes to 53. The count is kept by hand. A new message needs its
   QL_FIELDS_ list, a RECORD entry in QL_SDB_TYPES after the types it uses, a line in QL_SDB_PDUS
   with the next number, and this count raised. */
#define QL_SDB_PDU_COUNT 52

#endif
