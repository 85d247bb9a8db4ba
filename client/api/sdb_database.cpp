// Security-database requests on the database as a whole: backups, updates
// from files, templates and conversions, the queries of versions, files and
// attributes, and the requests the sdb module has no message for.
#include <quillon/sdb_api.h>

#include "client/api/sdb_request.h"

using namespace sdbreq;

namespace {

// Numbers above the module's last PDU: the encoder refuses them, so once the
// handle has passed, the call ends in streamError with nothing sent. The
// record is never read.
ResultCode unnumbered(StreamHandle h, InvokeID id, uint16_t type) {
    return request(h, id, type, [] { return true; }, [] { return SDBQueryVersions{}; });
}

}  // namespace

extern "C" ResultCode sdbUpdateDataBase(StreamHandle h, InvokeID id, const char* flatFile,
                                        const char* simpleFile, const char* errorFile,
                                        SDBOptions options) {
    using R = SDBUpdateDataBase;
    return textRequest<R>(h, id, SDBUpdateDataBase_PDU, [&](R& r) { r.options = options; },
                          text(&R::flatFile, flatFile), text(&R::simpleFile, simpleFile),
                          text(&R::errorFile, errorFile));
}

// Requests of two texts.
#define QL_SDB_TWO_TEXTS(function, Record, first, second)                                          \
    extern "C" ResultCode function(StreamHandle h, InvokeID id, const char* first,                 \
                                   const char* second) {                                           \
        return textRequest<Record>(h, id, Record##_PDU, noOptions, text(&Record::first, first),    \
                                   text(&Record::second, second));                                 \
    }
QL_SDB_TWO_TEXTS(sdbBackupDataBase, SDBBackupDataBase, fileNm, comments)
QL_SDB_TWO_TEXTS(sdbCreateTemplate, SDBCreateTemplate, flatFile, simpleFile)
#undef QL_SDB_TWO_TEXTS

// Requests of three files, option bits and a directory context.
#define QL_SDB_FILES_IN_CONTEXT(function, Record, second, Options)                                 \
    extern "C" ResultCode function(StreamHandle h, InvokeID id, const char* flatFile,              \
                                   const char* second, const char* errorFile, Options options,     \
                                   const char* context) {                                          \
        return textRequest<Record>(h, id, Record##_PDU, [&](Record& r) { r.options = options; },   \
                                   text(&Record::flatFile, flatFile), text(&Record::second, second), \
                                   text(&Record::errorFile, errorFile), text(&Record::context, context)); \
    }
QL_SDB_FILES_IN_CONTEXT(sdbConvertDataBase, SDBConvertDataBase, finalFile, SDBConvertOptions)
QL_SDB_FILES_IN_CONTEXT(sdbUpdatePdsDataBase, SDBUpdatePdsDataBase, simpleFile, SDBOptions)
#undef QL_SDB_FILES_IN_CONTEXT

// The context is tested before the comments, out of argument order.
extern "C" ResultCode sdbBackupPdsDataBase(StreamHandle h, InvokeID id, const char* fileNm,
                                           const char* comments, const char* context) {
    using R = SDBBackupPdsDataBase;
    return textRequest<R>(h, id, SDBBackupPdsDataBase_PDU, noOptions, text(&R::fileNm, fileNm),
                          text(&R::context, context), text(&R::comments, comments));
}

extern "C" ResultCode sdbQueryVersions(StreamHandle h, InvokeID id) {
    return request(h, id, SDBQueryVersions_PDU, [] { return true; }, [] { return SDBQueryVersions{}; });
}

extern "C" ResultCode sdbQueryFiles(StreamHandle h, InvokeID id, SDBBufferSize bufSize) {
    return request(h, id, SDBQueryFiles_PDU, [] { return true; },
                   [&] { return SDBQueryFiles{.bufSize = bufSize}; });
}

extern "C" ResultCode sdbQueryAttributes(StreamHandle h, InvokeID id, SDBFileType fileType,
                                         SDBBufferSize bufSize, SDBReturnedCount retrnCnt) {
    return request(
        h, id, SDBQueryAttributes_PDU, [] { return true; },
        [&] { return SDBQueryAttributes{.fileType = fileType, .bufSize = bufSize, .retrnCnt = retrnCnt}; });
}

// The numbers these would go out with run from 53 to 67, past the module's 52.
extern "C" ResultCode sdbSetSdbLogOptions(StreamHandle h, InvokeID id, unsigned char, const char*, uint32_t) {
    return unnumbered(h, id, 53);
}
extern "C" ResultCode sdbGetSdbLogOptions(StreamHandle h, InvokeID id) { return unnumbered(h, id, 55); }
extern "C" ResultCode sdbGetConnections(StreamHandle h, InvokeID id) { return unnumbered(h, id, 57); }
extern "C" ResultCode sdbGetAboutInfo(StreamHandle h, InvokeID id) { return unnumbered(h, id, 59); }
extern "C" ResultCode sdbGetAdminInfo(StreamHandle h, InvokeID id) { return unnumbered(h, id, 61); }
extern "C" ResultCode sdbSetAdminInfo(StreamHandle h, InvokeID id, unsigned char, unsigned char) {
    return unnumbered(h, id, 63);
}
extern "C" ResultCode sdbGetTcpInfo(StreamHandle h, InvokeID id) { return unnumbered(h, id, 65); }
extern "C" ResultCode sdbSetTcpInfo(StreamHandle h, InvokeID id, uint32_t) { return unnumbered(h, id, 67); }
