// The security-database wrappers: one request on the OAM stream, the wait
// for its reply, and the report of its failure; and the SDB replies'
// handler with the reopening of a connection the Qserver reset.
#include "admin/core/client_api.h"
#include "admin/core/event_window.h"
#include "admin/core/requests.h"

#include <quillon/acs.h>

#include <cstring>
#include <vector>

namespace qladmin {
namespace {

// Sends with `send` on the OAM stream, expecting the reply after request
// `type`; reports a failed call as ErrLibrary with `stringId` when asked.
template <class Send>
int sdbCall(uint16_t type, unsigned stringId, bool report, Send send) {
    EventWindow& ew = eventWindow();
    // The expectation goes in before the send, so the reply has something to match when it is
    // dispatched. A request's confirmation is numbered one above the request, hence `type + 1`.
    ew.expect({ew.oamStream, sdbConf, uint16_t(type + 1), SDBUniversalFailureConfEvent_PDU, true});
    // With no OAM stream open, nothing is sent and `badHandle` stands in for the library's answer.
    const ResultCode rc = ew.oamStream ? send(ew.oamStream) : ResultCode(badHandle);
    if (rc < 0) {
        // No reply will come for a call that failed, so the expectation is cleared before the
        // report.
        ew.expect({});
        if (report) ew.reportError(ErrLibrary, int32_t(stringId), -rc);
        return rc;
    }
    return WaitForSdbReply(stringId, report);
}

// Opens a connection in `context` (none when empty). The primary one keeps
// its own context apart from any context being tried.
int openSdb(bool report, bool primary, const std::string& context) {
    EventWindow& ew = eventWindow();
    // `reportErrors` is shared by the whole window, so it follows `report` only while this request
    // runs and goes back to 1 on success and failure alike.
    ew.reportErrors = report;
    const int rc = sdbCall(SDBOpenConnection_PDU, 4, report, [&](StreamHandle s) {
        return clientApi().sdbOpenConnection(s, 0, context.empty() ? nullptr : context.c_str(), "");
    });
    ew.reportErrors = 1;
    if (rc != 0) return rc;
    const auto conf = ew.body<SDBOpenConnConfEvent>();
    // The length is bounded by the field, so a context that fills it without a closing NUL is
    // still read within the record.
    const std::string opened(conf.context, strnlen(conf.context, sizeof conf.context));
    if (primary) {
        ew.sdbConnection = conf.connID;
        ew.primaryContext = ew.serverContext = opened;
    } else {
        // A second connection leaves `primaryContext` and `serverContext` alone; SelectContext
        // moves it into the primary place once the old one is closed.
        ew.secondConnection = conf.connID;
    }
    return 0;
}

}  // namespace

int WaitForSdbReply(unsigned stringId, bool report) {
    EventWindow& ew = eventWindow();
    if (ew.waitForCompletion() == 1) return 0;
    // Any end of the wait other than 1 lands here. Only an event of at least 20 bytes that carries
    // the universal failure is read as one; a cancelled wait or some other event gives -1.
    if (ew.currentEventSize() < 20 || ew.currentHeader().messageClass != sdbConf ||
        ew.currentHeader().messageType != SDBUniversalFailureConfEvent_PDU)
        return -1;
    const auto failure = ew.body<SDBUniversalFailureConfEvent>();
    // The attribute's number goes along as text only when the failure names one; zero gives an
    // empty text.
    if (report)
        ew.reportError(ErrSdb, int32_t(stringId), failure.error,
                       failure.attrID ? std::to_string(failure.attrID) : "");
    return failure.error;
}

int SdbOpenRequest(bool report, bool primary) {
    EventWindow& ew = eventWindow();
    const int rc = openSdb(report, primary, ew.sdbContext);
    // The context to use becomes the one the confirmation returned, which openSdb has just stored.
    // A second connection skips this, so the context SelectContext is trying stays as it was set.
    if (rc == 0 && primary) ew.sdbContext = ew.primaryContext;
    return rc;
}

int SdbCloseRequest(bool primary) {
    EventWindow& ew = eventWindow();
    SDBConnectionID& conn = primary ? ew.sdbConnection : ew.secondConnection;
    // `conn` refers to the window's own field, so the ID is copied before the field is zeroed. The
    // window therefore forgets the connection even when the close request fails.
    const SDBConnectionID id = conn;
    conn = 0;
    ew.expect({ew.oamStream, sdbConf, SDBCloseConnConfEvent_PDU, SDBUniversalFailureConfEvent_PDU, true});
    const ResultCode rc = clientApi().sdbCloseConnection(ew.oamStream, 0, id);
    if (rc < 0) {
        ew.expect({});
        return rc;
    }
    return ew.waitForCompletion();
}

int SdbVersionsRequest(SDBQueryVersionsConfEvent* conf, bool report) {
    EventWindow& ew = eventWindow();
    ew.reportErrors = report;
    const int rc = sdbCall(SDBQueryVersions_PDU, 6, report,
                           [](StreamHandle s) { return clientApi().sdbQueryVersions(s, 0); });
    ew.reportErrors = 1;
    // `conf` is written only on success; after a failure the caller's record keeps what it held.
    if (rc == 0 && conf) *conf = ew.body<SDBQueryVersionsConfEvent>();
    return rc;
}

int SdbSelectRequest(SDBFileType fileType, SDBSelectOpcodes opcode, const SDBKeyList* keys,
                     const SDBSelectAttrList* select, SDBReturnedCount returned,
                     const SDBSelectObjectConfEvent** conf, bool report) {
    EventWindow& ew = eventWindow();
    const int rc = sdbCall(SDBSelectObject_PDU, 9, report, [&](StreamHandle s) {
        return clientApi().sdbSelectObject(s, 0, ew.sdbConnection, fileType, opcode, keys, select,
                                           returned, 4096);
    });
    // This hands out an address inside the current event, 12 bytes in where the body starts, not a
    // copy. A caller that needs the data beyond its next request must copy it first.
    if (rc == 0 && conf)
        *conf = reinterpret_cast<const SDBSelectObjectConfEvent*>(ew.currentEvent() + 12);
    return rc;
}

int SdbModifyRequest(SDBFileType fileType, const SDBKeyList* keys, const SDBAttributeList* attrs,
                     bool reselect) {
    EventWindow& ew = eventWindow();
    // With `reselect`, the same object is first selected with exactly the attributes about to be
    // changed, and the modify follows on the same connection.
    if (reselect && attrs) {
        // The attributes' identifiers in their order, however many there are.
        std::vector<SDBAttributeID> ids;
        for (uint32_t i = 0; i < attrs->count; ++i) ids.push_back(attrs->list[i].attrID);
        // `select` only points into `ids`, so the vector must live until the select request has
        // returned.
        const SDBSelectAttrList select{uint32_t(ids.size()), ids.data()};
        const int rc = SdbSelectRequest(fileType, SDBSelectOpcodes(2), keys, &select,
                                        SDBReturnedCount(0xFFFF), nullptr, true);
        // Only a negative answer ends the request here. A positive SDB failure code has already
        // been reported by the select, and the modify is still sent.
        if (rc < 0) return rc;
    }
    return sdbCall(SDBModifyObject_PDU, 11, true, [&](StreamHandle s) {
        return clientApi().sdbModifyObject(s, 0, ew.sdbConnection, fileType, keys, attrs);
    });
}

int SdbInsertRequest(SDBFileType fileType, const SDBAttributeList* attrs) {
    // An insert takes no key list: what identifies the new object has to be among `attrs`.
    return sdbCall(SDBInsertObject_PDU, 12, true, [&](StreamHandle s) {
        return clientApi().sdbInsertObject(s, 0, eventWindow().sdbConnection, fileType, attrs);
    });
}

int SdbInsertAttrRequest(SDBFileType fileType, const SDBKeyList* keys, const SDBAttributeList* attrs) {
    return sdbCall(SDBInsertAttribute_PDU, 14, true, [&](StreamHandle s) {
        return clientApi().sdbInsertAttribute(s, 0, eventWindow().sdbConnection, fileType, keys, attrs);
    });
}

int SdbDeleteAttrRequest(SDBFileType fileType, const SDBKeyList* keys, const SDBAttributeList* attrs) {
    return sdbCall(SDBDeleteAttribute_PDU, 15, true, [&](StreamHandle s) {
        return clientApi().sdbDeleteAttribute(s, 0, eventWindow().sdbConnection, fileType, keys, attrs);
    });
}

int SdbBackupRequest(const char* file, const char* comments, const char* context) {
    // Backup, update, convert and template requests pass no connection ID; the first three name
    // their context directly instead.
    return sdbCall(SDBBackupPdsDataBase_PDU, 16, true, [&](StreamHandle s) {
        return clientApi().sdbBackupPdsDataBase(s, 0, file, comments, context);
    });
}

int SdbUpdateRequest(const char* flatFile, const char* simpleFile, const char* errorFile,
                     SDBOptions options, const char* context) {
    return sdbCall(SDBUpdatePdsDataBase_PDU, 17, true, [&](StreamHandle s) {
        return clientApi().sdbUpdatePdsDataBase(s, 0, flatFile, simpleFile, errorFile, options, context);
    });
}

int SdbConvertRequest(const char* finalFile, const char* flatFile, const char* errorFile,
                      const char* context) {
    return sdbCall(SDBConvertDataBase_PDU, 299, true, [&](StreamHandle s) {
        // The library takes the flat file before the final one, the reverse of this function's own
        // parameters, so the two must not be put in the same order.
        return clientApi().sdbConvertDataBase(s, 0, flatFile, finalFile, errorFile,
                                              SDBConvertOptions(64), context);
    });
}

int SdbTemplateRequest(const char* flatFile, const char* simpleFile) {
    return sdbCall(SDBCreateTemplate_PDU, 18, true, [&](StreamHandle s) {
        return clientApi().sdbCreateTemplate(s, 0, flatFile, simpleFile);
    });
}

int SelectContext(const std::string& context) {
    EventWindow& ew = eventWindow();
    if (context == ew.sdbContext) return 0;
    const std::string old = ew.sdbContext;
    // SdbOpenRequest opens in whatever `sdbContext` holds, so the new context is set first and the
    // old one put back if the open fails. The primary connection is untouched until then, so a
    // failed switch leaves it in use.
    ew.sdbContext = context;
    if (SdbOpenRequest(true, false) != 0) {
        ew.sdbContext = old;
        return -1;
    }
    // Closing zeroes `sdbConnection`, so the second connection's ID may be moved there only
    // afterwards.
    SdbCloseRequest(true);
    ew.sdbConnection = ew.secondConnection;
    ew.secondConnection = 0;
    ew.primaryContext = context;
    return 0;
}

// ---- The replies ----------------------------------------------------------------

void EventWindow::onSdbConf() {
    const uint16_t type = currentHeader().messageType;
    if (type != SDBUniversalFailureConfEvent_PDU) {
        // Confirmations have even numbers: type 12 passes by the range, 34 by the list, while 13
        // and 30 are ignored. One that passes still ends the wait only if it is the reply
        // expected.
        const bool confirmation = (type >= 2 && type <= 28 && type % 2 == 0) || type == 34 ||
                                  type == 36 || type == 38 || type == 40 || type == 46 ||
                                  type == 48 || type == 50 || type == 52;
        if (confirmation && answersWait()) completeWait();
        return;
    }
    if (!answersWait()) return;  // a failure of nothing being waited for
    const auto failure = body<SDBUniversalFailureConfEvent>();
    if (failure.error == SDBERR_CONNECTION_LOST || failure.error == SDBERR_CONNECTION_RESET) {
        // The Qserver reset the connection: open the primary one again, in
        // its own context, then show the waiting caller the failure.
        const std::vector<uint8_t> saved(current_, current_ + currentSize_);
        // Reopening waits for a reply of its own, and the events it takes replace the current one,
        // which is why the failure was copied. `sdbContext` may hold a context still being tried,
        // so it is kept and restored too.
        const std::string tried = sdbContext;
        const int rc = openSdb(true, true, primaryContext);
        sdbContext = tried;
        // Without its primary connection the OAM stream is given up.
        if (rc != 0) abortOamStream();
        // The saved failure becomes the current event again, because WaitForSdbReply reads its
        // error from there. It goes into the fixed buffer if it fits, else into `large_`, with
        // `current_` pointed at it.
        useFixedBuffer();
        if (saved.size() > sizeof buffer_) {
            large_ = saved;
            current_ = large_.data();
        } else {
            std::copy(saved.begin(), saved.end(), buffer_);
        }
        currentSize_ = saved.size();
    }
    // This comes after the reopening, which uses the same expectation and completion fields for
    // its own wait. Any completion other than 1 makes WaitForSdbReply look for the failure.
    expected_.active = false;
    completion = 2;
}

}  // namespace qladmin
