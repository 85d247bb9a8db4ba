// Security-database requests on a connection: opening and closing it, the
// objects and their attributes, selections and cursors, transactions.
#include <quillon/sdb_api.h>

#include "client/api/sdb_request.h"

using namespace sdbreq;

namespace {

// The requests that carry nothing but the connection number.
template <class Record>
ResultCode onConnection(StreamHandle h, InvokeID id, uint16_t type, SDBConnectionID connID) {
    return request(h, id, type, [] { return true; },
                   [&] { return Record{.connID = connID}; });
}

// Changes to the objects a key list selects: the attribute list is tested
// before the key list.
template <class Record>
ResultCode keyedChange(StreamHandle h, InvokeID id, uint16_t type, SDBConnectionID connID,
                       SDBFileType fileType, const SDBKeyList* keyList,
                       const SDBAttributeList* attrList) {
    return request(
        h, id, type,
        [&] { return listReadable(attrList) && listReadable(keyList); },
        [&] {
            return Record{.connID = connID, .fileType = fileType, .keyList = borrow(keyList),
                          .attrList = borrow(attrList)};
        });
}

// A key list and an attribute list have the same layout; the delete record
// names its key list by the attribute list's type.
SDBAttributeList* asAttributeList(const SDBKeyList* keyList) {
    static_assert(sizeof(SDBKeyList) == sizeof(SDBAttributeList) &&
                  offsetof(SDBKeyList, list) == offsetof(SDBAttributeList, list));
    return reinterpret_cast<SDBAttributeList*>(borrow(keyList));
}

}  // namespace

extern "C" ResultCode sdbOpenConnection(StreamHandle h, InvokeID id, const char* context,
                                        const char* login) {
    using R = SDBOpenConnection;
    return textRequest<R>(h, id, SDBOpenConnection_PDU, noOptions, text(&R::context, context ? context : ""),
                          text(&R::login, login ? login : ""));
}

extern "C" ResultCode sdbInsertObject(StreamHandle h, InvokeID id, SDBConnectionID connID,
                                      SDBFileType fileType, const SDBAttributeList* attrList) {
    return request(
        h, id, SDBInsertObject_PDU, [&] { return listReadable(attrList); },
        [&] { return SDBInsertObject{.connID = connID, .fileType = fileType, .attrList = borrow(attrList)}; });
}

extern "C" ResultCode sdbDeleteObject(StreamHandle h, InvokeID id, SDBConnectionID connID,
                                      SDBFileType fileType, const SDBKeyList* keyList) {
    return request(
        h, id, SDBDeleteObject_PDU, [&] { return listReadable(keyList); },
        [&] {
            return SDBDeleteObject{.connID = connID, .fileType = fileType, .keyList = asAttributeList(keyList)};
        });
}

// The arguments come in another order than the record's fields; each is put
// in the field of its name. The list of attributes asked for is no argument
// test: a list that cannot be read fails as its encoding would (streamError),
// found before anything reads it.
extern "C" ResultCode sdbSelectObject(StreamHandle h, InvokeID id, SDBConnectionID connID,
                                      SDBFileType fileType, SDBSelectOpcodes opcode,
                                      const SDBKeyList* keyList, const SDBSelectAttrList* attrList,
                                      SDBReturnedCount retrnCnt, SDBBufferSize bufSize) {
    bool unreadableList = false;
    const ResultCode rc = request(
        h, id, SDBSelectObject_PDU,
        [&] {
            if (!listReadable(keyList)) return false;
            unreadableList = !listReadable(attrList);
            return !unreadableList;
        },
        [&] {
            return SDBSelectObject{.connID = connID, .fileType = fileType, .keyList = borrow(keyList),
                                   .opcode = opcode, .attrList = borrow(attrList), .bufSize = bufSize,
                                   .retrnCnt = retrnCnt};
        });
    return unreadableList ? streamError : rc;
}

extern "C" ResultCode sdbSelectKey(StreamHandle h, InvokeID id, SDBConnectionID connID,
                                   SDBFileType fileType, SDBAttributeID key, const SDBAttrHdr* filter,
                                   SDBBufferSize bufSize) {
    return request(
        h, id, SDBSelectKey_PDU,
        [&] { return filterReadable(filter); },
        [&] {
            const SDBAttrHdr none{};
            return SDBSelectKey{.connID = connID, .fileType = fileType, .key = key,
                                .filter = filter ? *filter : none, .bufSize = bufSize};
        });
}

extern "C" ResultCode sdbFetchCursor(StreamHandle h, InvokeID id, SDBConnectionID connID,
                                     SDBReturnedCount retrnCnt, SDBBufferSize bufSize) {
    return request(h, id, SDBFetchCursor_PDU, [] { return true; },
                   [&] { return SDBFetchCursor{.connID = connID, .bufSize = bufSize, .retrnCnt = retrnCnt}; });
}

// The requests of the same arguments, each with its record and PDU number.
#define QL_SDB_ON_CONNECTION(function, Record)                                               \
    extern "C" ResultCode function(StreamHandle h, InvokeID id, SDBConnectionID connID) {  \
        return onConnection<Record>(h, id, Record##_PDU, connID);                          \
    }
QL_SDB_ON_CONNECTION(sdbCloseConnection, SDBCloseConnection)
QL_SDB_ON_CONNECTION(sdbOpenCursor, SDBOpenCursor)
QL_SDB_ON_CONNECTION(sdbCloseCursor, SDBCloseCursor)
QL_SDB_ON_CONNECTION(sdbStartTrans, SDBStartTrans)
QL_SDB_ON_CONNECTION(sdbCommitTrans, SDBCommitTrans)
QL_SDB_ON_CONNECTION(sdbRollbackTrans, SDBRollbackTrans)
#undef QL_SDB_ON_CONNECTION

#define QL_SDB_KEYED_CHANGE(function, Record)                                                   \
    extern "C" ResultCode function(StreamHandle h, InvokeID id, SDBConnectionID connID,         \
                                   SDBFileType fileType, const SDBKeyList* keyList,             \
                                   const SDBAttributeList* attrList) {                          \
        return keyedChange<Record>(h, id, Record##_PDU, connID, fileType, keyList, attrList);   \
    }
QL_SDB_KEYED_CHANGE(sdbInsertAttribute, SDBInsertAttribute)
QL_SDB_KEYED_CHANGE(sdbDeleteAttribute, SDBDeleteAttribute)
QL_SDB_KEYED_CHANGE(sdbModifyObject, SDBModifyObject)
#undef QL_SDB_KEYED_CHANGE
