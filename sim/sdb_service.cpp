// The security database's requests (class 22) on an open administration
// stream, answered in class 24: connections, selections continued by a
// returned count, cursors and transactions here; the changes and the
// queries in sdb_changes.cpp and sdb_queries.cpp. A refusal is
// SDBUniversalFailureConfEvent with the failure code and the attribute it
// concerns.
#include "sim/sdb_call.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

namespace qlsim {
namespace sdb {
namespace {

// openRequest refuses once the table holds this many entries, whichever stream owns them. The
// limit also makes its search for a free id end: at most 31 of the 65535 usable ids can be taken
// when it starts.
constexpr size_t kMaxSdbConnections = 32;

// ---- Selections ------------------------------------------------------------------

// One answer's worth of a selection's objects, from the returned count on.
// An object's record is its attributes in the object's order, each value of
// an asked attribute (every attribute when none is asked); its name comes
// first when asked for, or when every attribute is. Nothing else is added:
// a caller may take every value of the answer as one of the asked ones.
struct Page {
    // Records follow one another with nothing between them. sendPage hands out pointers into these
    // strings, so the page has to live until the send returns.
    std::vector<SdbAttribute> attributes;
    // The count the caller gives back to go on: the index, among all matches, of the first object
    // not in this page.
    int16_t next = 0;
    bool more = false;
};

// A Qlink's attribute 506 says whether it is registered with the Qserver
// now: the Qserver answers it from its own state, whatever is stored.
constexpr uint32_t kQlinkFileType = 16;
constexpr int32_t kQlinkRegistered = 506;

bool qlinkRegistered(const AdminState& a, const std::string& name) {
    return std::any_of(a.qlinks.begin(), a.qlinks.end(),
                       [&](const QlinkState& q) { return strcasecmp(q.name.c_str(), name.c_str()) == 0; });
}

// Builds one page for both select and fetch; the caller holds the admin lock, since stored objects
// are read in place. The match runs afresh for every page and no position is kept, so the returned
// count is an index into the matches as they stand at that moment.
std::optional<Failure> pageOf(const AdminState& a, const SdbConnection& conn,
                              const SdbSelection& sel, int16_t returned, uint16_t bufSize,
                              Page& page) {
    const SdbKind* kind = sdbKind(sel.fileType);
    if (!kind) return Failure{SDBERR_INVALID_FILE_TYPE};
    const auto found = a.sdb.match(conn.context, sel.fileType, sel.keys);
    // Finding nothing is a refusal only when keys were given. Without keys, an empty result is a
    // normal answer with no attributes and no more records.
    if (found.empty() && !sel.keys.empty()) return Failure{SDBERR_RECORD_NOT_FOUND};
    // A count of -1 starts at the beginning, just as 0 does. Negative counts are turned to 0
    // before the cast, which would otherwise make them huge. A count equal to the number of
    // matches passes and yields an empty last page.
    const size_t start = returned < 0 ? 0 : static_cast<size_t>(returned);
    if (returned < -1 || start > found.size()) return Failure{SDBERR_INVALID_RETURN_COUNT};
    const size_t room = std::min<size_t>(bufSize, kMaxAnswerOctets);
    // The size is reckoned, not measured: 16 to begin with, then 16 plus its length for each
    // value. A first record with values of 4 and 10 octets brings used from 16 to 62.
    size_t used = 16, i = start;
    for (; i < found.size() && i - start < INT16_MAX; ++i) {
        const SdbObject& o = a.sdb.objects()[found[i]];
        auto asked = [&](int32_t id) {
            return sel.attributes.empty() ||
                   std::find(sel.attributes.begin(), sel.attributes.end(), id) != sel.attributes.end();
        };
        std::vector<SdbAttribute> record;
        // The key goes in here, and the loop below passes over its number, so it comes first and
        // only once.
        if (asked(kind->firstAttribute)) record.push_back({kind->firstAttribute, o.key()});
        for (const SdbAttribute& at : o.attributes)
            if (at.id != kind->firstAttribute && asked(at.id)) record.push_back(at);
        if (sel.fileType == kQlinkFileType && !sel.attributes.empty() && asked(kQlinkRegistered)) {
            // Stored values are taken out first, so that the record carries exactly one, the
            // computed one, at its end.
            std::erase_if(record, [](const SdbAttribute& at) { return at.id == kQlinkRegistered; });
            record.push_back({kQlinkRegistered, qlinkRegistered(a, o.key()) ? "TRUE" : "FALSE"});
        }
        size_t size = 0;
        for (const SdbAttribute& at : record) size += 16 + at.value.size();
        // A record is taken whole or left for the next page. With room for 100 and 62 used, a
        // record of 40 ends the page and the next one begins with it.
        if (used + size > room) break;
        used += size;
        page.attributes.insert(page.attributes.end(), record.begin(), record.end());
    }
    // Not even the first object fits. An empty page that promised more would return the count it
    // was given, and the caller would ask for the same page forever. Starting at the end of the
    // matches is not this case.
    if (i == start && i < found.size()) return Failure{SDBERR_SDB_BUFFER_TOO_SMALL};
    // With 10 matches, a start at 4 and three records that fit, next is 7 and more is true.
    page.next = static_cast<int16_t>(i);
    page.more = i < found.size();
    return std::nullopt;
}

// Sends a page as a select or fetch answer (the two have one form).
Next sendPage(Call& call, uint16_t type, const Page& page) {
    // The headers borrow the page's strings. The const_cast is there because the message structure
    // takes a plain char pointer.
    std::vector<SDBAttrHdr> headers;
    for (const SdbAttribute& at : page.attributes)
        headers.push_back({at.id, const_cast<char*>(at.value.c_str())});
    SDBAttributeList list{static_cast<uint32_t>(headers.size()), headers.data()};
    SDBSelectObjectConfEvent conf{&list, page.next, page.more ? SDB_MORE_RECORDS : SDB_NO_MORE_RECORDS};
    return call.send(type, &conf);
}

Next selectRequest(Call& call, const void* value) {
    const auto& r = *static_cast<const SDBSelectObject*>(value);
    Page page;
    std::optional<Failure> failure;
    {
        // The page copies what it needs under the lock, so the answer is sent after the lock is
        // released.
        std::lock_guard<std::mutex> l(call.a.lock);
        SdbConnection* conn = connectionOf(call, r.connID);
        // The key and attribute lists are copied because the connection keeps the selection after
        // the decoded request is gone. With no attribute list the copy stays empty, which pageOf
        // reads as every attribute.
        SdbSelection sel{r.fileType, keysOf(r.keyList), {}};
        if (r.attrList)
            sel.attributes.assign(r.attrList->list, r.attrList->list + r.attrList->count);
        const SdbKind* kind = sdbKind(r.fileType);
        if (!conn) failure = lostConnection(call, r.connID);
        else if (!kind) failure = Failure{SDBERR_INVALID_FILE_TYPE};
        else if (r.opcode < 0 || r.opcode > 5) failure = Failure{SDBERR_INVALID_OPCODE};
        else if (!(failure = checkAttributes(*kind, sel.keys))) {
            // Stored before the page is built, so a selection whose first page is refused can
            // still be opened as a cursor. A cursor already open walks the new selection from then
            // on.
            conn->selection = sel;
            failure = pageOf(call.a, *conn, sel, r.retrnCnt, r.bufSize, page);
        }
    }
    return failure ? call.refuse(*failure) : sendPage(call, SDBSelectObjectConfEvent_PDU, page);
}

// A cursor walks the connection's last selection.
Next cursorRequest(Call& call, const void* value) {
    const uint16_t type = call.v.header.messageType;
    const SDBConnectionID id = *static_cast<const SDBConnectionID*>(value);  // first field of all three
    Page page;
    std::optional<Failure> failure;
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        SdbConnection* conn = connectionOf(call, id);
        // Each branch rules out a case for those after it. The last is reached only by a fetch
        // with an active cursor, and opening that cursor required a selection, so there is one to
        // read.
        if (!conn) failure = lostConnection(call, id);
        else if (type == SDBOpenCursor_PDU && !conn->selection) failure = Failure{SDBERR_CURSOR_SELECTION_NOT_SET};
        else if (type == SDBOpenCursor_PDU && conn->cursor) failure = Failure{SDBERR_CURSOR_ALREADY_ACTIVE};
        else if (type != SDBOpenCursor_PDU && !conn->cursor) failure = Failure{SDBERR_CURSOR_NOT_ACTIVE};
        else if (type == SDBOpenCursor_PDU) conn->cursor = true;
        else if (type == SDBCloseCursor_PDU) conn->cursor = false;
        else {
            // Only here is the type known to be a fetch, so only here may the value be read as
            // one. The position comes from the caller's count; the cursor itself is just a flag.
            const auto& r = *static_cast<const SDBFetchCursor*>(value);
            failure = pageOf(call.a, *conn, *conn->selection, r.retrnCnt, r.bufSize, page);
        }
    }
    if (failure) return call.refuse(*failure);
    return type == SDBFetchCursor_PDU ? sendPage(call, SDBFetchCursorConfEvent_PDU, page)
                                      : call.confirm();
}

// ---- Connections and transactions ------------------------------------------------

Next openRequest(Call& call, const void* value) {
    const auto& r = *static_cast<const SDBOpenConnection*>(value);
    SDBOpenConnConfEvent conf{};
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        if (call.a.sdbConnections.size() >= kMaxSdbConnections)
            return call.refuse({SDBERR_CONNECTION_TABLE_FULL});
        // Ids go round: after 65535 the counter wraps to 0, which is skipped, and any id still
        // open is passed over. Starting from the last one given plus one delays the reuse of a
        // closed id.
        uint16_t id = call.a.nextSdbConnection;
        while (id == 0 || call.a.sdbConnections.count(id)) ++id;
        call.a.nextSdbConnection = static_cast<uint16_t>(id + 1);
        // The id now names a live connection, so it may no longer count as a reset one.
        call.a.resetSdbConnections.erase(id);
        SdbConnection& conn = call.a.sdbConnections[id];
        conn.owner = &call.c;
        conn.context = r.context[0] ? r.context : call.s.config.sdbContext;
        conf.connID = id;
        // A context too long for the field is cut short in the answer and still terminated; the
        // connection keeps the full text.
        std::snprintf(conf.context, sizeof conf.context, "%s", conn.context.c_str());
    }
    return call.send(SDBOpenConnConfEvent_PDU, &conf);
}

Next closeRequest(Call& call, const void* value) {
    const auto& r = *static_cast<const SDBCloseConnection*>(value);
    std::optional<Failure> failure;
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        // Selection, cursor flag and transaction copy go with the entry. The copy is not put back,
        // so changes made in an open transaction stay.
        if (!connectionOf(call, r.connID)) failure = lostConnection(call, r.connID);
        else call.a.sdbConnections.erase(r.connID);
    }
    return call.answer(failure);
}

// A rollback puts back the whole database as it was at the start.
Next transactionRequest(Call& call, const void* value) {
    const uint16_t type = call.v.header.messageType;
    const SDBConnectionID id = static_cast<const SDBStartTrans*>(value)->connID;
    std::optional<Failure> failure;
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        SdbConnection* conn = connectionOf(call, id);
        if (!conn) failure = lostConnection(call, id);
        else if (type == SDBStartTrans_PDU && conn->transaction) failure = Failure{SDBERR_TRANSACTION_ALREADY_ACTIVE};
        else if (type != SDBStartTrans_PDU && !conn->transaction) failure = Failure{SDBERR_NO_ACTIVE_TRANSACTION};
        else if (type == SDBStartTrans_PDU) conn->transaction = call.a.sdb.objects();
        else {
            // Only a rollback has anything to restore and write; a commit keeps the objects as
            // they are and merely discards the copy.
            if (type == SDBRollbackTrans_PDU) {
                call.a.sdb.objects() = std::move(*conn->transaction);
                // When the save fails, memory is already rolled back and the transaction still
                // ends; the refusal tells of the file alone.
                if (!call.a.sdb.save()) failure = Failure{SDBERR_WRITE_FAILED};
            }
            conn->transaction.reset();
        }
    }
    return call.answer(failure);
}

using Operation = Next (*)(Call&, const void*);

struct Route {
    uint16_t type;
    Operation operation;
};

// Types that share an operation are told apart inside it by the header's type. Each operation
// casts an untyped pointer, so a row must pair a type with an operation that expects its
// structure.
const Route kRequests[] = {
    {SDBOpenConnection_PDU, openRequest},
    {SDBCloseConnection_PDU, closeRequest},
    {SDBInsertObject_PDU, insertObjectRequest},
    {SDBInsertAttribute_PDU, insertAttributeRequest},
    {SDBDeleteObject_PDU, deleteObjectRequest},
    {SDBDeleteAttribute_PDU, deleteAttributeRequest},
    {SDBSelectObject_PDU, selectRequest},
    {SDBOpenCursor_PDU, cursorRequest},
    {SDBFetchCursor_PDU, cursorRequest},
    {SDBCloseCursor_PDU, cursorRequest},
    {SDBModifyObject_PDU, modifyObjectRequest},
    {SDBStartTrans_PDU, transactionRequest},
    {SDBCommitTrans_PDU, transactionRequest},
    {SDBRollbackTrans_PDU, transactionRequest},
    {SDBBackupDataBase_PDU, bulkRequest},
    {SDBUpdateDataBase_PDU, bulkRequest},
    {SDBCreateTemplate_PDU, bulkRequest},
    {SDBQueryVersions_PDU, versionsRequest},
    {SDBQueryFiles_PDU, filesRequest},
    {SDBQueryAttributes_PDU, attributesRequest},
    {SDBQueryStatus_PDU, statusRequest},
    {SDBSelectKey_PDU, selectKeyRequest},
    {SDBConvertDataBase_PDU, bulkRequest},
    {SDBBackupPdsDataBase_PDU, bulkRequest},
    {SDBUpdatePdsDataBase_PDU, bulkRequest},
};

}  // namespace
}  // namespace sdb

// Checks run from the outside in: an open stream, a known type, then a body that decodes. An
// operation therefore starts with a decoded value of its own type.
Next sdbRequestHandler(Simulator::Impl& s, Connection& c, const ql::frame::FrameView& v) {
    using namespace sdb;
    Call call{{s, c, v, *s.admin, sdbConf, ql::asn1::sdb_asn_tbl}};
    if (!isOpenOamStream(s, c)) return call.refuse({SDBERR_INVALID_STATE});
    const Route* route = nullptr;
    for (const Route& r : kRequests)
        if (r.type == v.header.messageType) route = &r;
    if (!route) return call.refuse({SDBERR_INVALID_COMMAND});
    // This local owns the decoded request until the operation returns; anything needed longer has
    // to be copied.
    ModuleValue value(ql::asn1::sdb_asn_tbl, v);
    if (!value) return call.refuse({SDBERR_INVALID_COMMAND});
    return route->operation(call, &value.as<uint8_t>());
}

}  // namespace qlsim
