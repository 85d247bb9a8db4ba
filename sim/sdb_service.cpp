// The security database's requests (class 22) on an open administration
// stream, answered in class 24: connections, objects and their attributes,
// selections continued by a returned count, cursors, transactions, and the
// queries of versions and files. A refusal is SDBUniversalFailureConfEvent
// with the failure code and the attribute it concerns.
#include "sim/admin.h"

#include <quillon/sdb.h>

#include <strings.h>

#include <algorithm>
#include <cstdio>

namespace qlsim {
namespace {

using ql::frame::FrameView;
using Impl = Simulator::Impl;

constexpr size_t kMaxSdbConnections = 32;
// What one answer may carry: a message's PDU is encoded into 4096 octets.
constexpr size_t kMaxAnswerOctets = 3800;

struct Failure {
    int32_t error;
    int32_t attrID = SDB_NO_ATTRIBUTE;
};

// One request being answered.
struct Call {
    Impl& s;
    Connection& c;
    const FrameView& v;
    AdminState& a;

    Next send(uint16_t type, const void* value) {
        const Sent sent = s.answer(c, v.header.messageType, answerHeader(v.header, sdbConf, type),
                                   value, ql::asn1::sdb_asn_tbl);
        return sent == Sent::dropped ? Next::end : Next::read;
    }
    Next confirm() {
        const uint8_t null = 0;  // every other confirmation is a bare NULL
        return send(v.header.messageType + 1, &null);
    }
    Next refuse(Failure f) {
        const SDBUniversalFailureConfEvent conf{f.error, f.attrID};
        return send(SDBUniversalFailureConfEvent_PDU, &conf);
    }
    Next answer(const std::optional<Failure>& f) { return f ? refuse(*f) : confirm(); }
};

// A key or attribute list of a request (the two list types have one form).
template <class List>
SdbKeys keysOf(const List* list) {
    SdbKeys keys;
    if (!list) return keys;
    for (uint32_t i = 0; i < list->count; ++i)
        keys.push_back({list->list[i].attrID, list->list[i].attrDesc ? list->list[i].attrDesc : ""});
    return keys;
}

// The connection a request names, if it belongs to the stream (lock held).
SdbConnection* connectionOf(Call& call, SDBConnectionID id) {
    const auto it = call.a.sdbConnections.find(id);
    return it != call.a.sdbConnections.end() && it->second.owner == &call.c ? &it->second : nullptr;
}

// Every attribute must belong to the kind; keys are names without dots.
std::optional<Failure> checkAttributes(const SdbKind& kind, const SdbKeys& attributes) {
    for (const SdbAttribute& at : attributes) {
        if (at.id < kind.firstAttribute || at.id > kind.lastAttribute)
            return Failure{SDBERR_ATTRIBUTE_NOT_IN_FILE, at.id};
        if (at.id == kind.firstAttribute && at.value.find('.') != std::string::npos)
            return Failure{SDBERR_DOT_IN_KEY, at.id};
        if (at.id == kind.firstAttribute && at.value.empty())
            return Failure{SDBERR_INVALID_PRIMARY_KEY, at.id};
    }
    return std::nullopt;
}

bool keyTaken(const AdminState& a, const SdbConnection& conn, const SdbKind& kind,
              const std::string& key) {
    return !a.sdb.match(conn.context, kind.fileType, {{kind.firstAttribute, key}}).empty();
}

// ---- Changes -----------------------------------------------------------------

// A change of the database, made under the lock: the failure, or nothing
// after the change was saved.
using Change = std::optional<Failure> (*)(AdminState&, SdbConnection&, const SdbKind&,
                                          const SdbKeys& keys, const SdbKeys& attributes);

std::optional<Failure> insertObject(AdminState& a, SdbConnection& conn, const SdbKind& kind,
                                    const SdbKeys&, const SdbKeys& attributes) {
    SdbObject o{conn.context, kind.fileType, attributes};
    if (o.key().empty()) return Failure{SDBERR_MISSING_PRIMARY_KEY, kind.firstAttribute};
    if (keyTaken(a, conn, kind, o.key())) return Failure{SDBERR_DUPLICATE_SDB_KEY, kind.firstAttribute};
    a.sdb.objects().push_back(std::move(o));
    return std::nullopt;
}

std::optional<Failure> deleteObject(AdminState& a, SdbConnection& conn, const SdbKind& kind,
                                    const SdbKeys& keys, const SdbKeys&) {
    const auto found = a.sdb.match(conn.context, kind.fileType, keys);
    if (found.empty()) return Failure{SDBERR_RECORD_NOT_FOUND};
    auto& all = a.sdb.objects();
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(*it));
    return std::nullopt;
}

// Each named attribute takes its new value (all earlier values go); an
// empty value removes it. A new name must not be another object's.
std::optional<Failure> modifyObject(AdminState& a, SdbConnection& conn, const SdbKind& kind,
                                    const SdbKeys& keys, const SdbKeys& attributes) {
    const auto found = a.sdb.match(conn.context, kind.fileType, keys);
    if (found.empty()) return Failure{SDBERR_RECORD_NOT_FOUND};
    for (const SdbAttribute& at : attributes)
        if (at.id == kind.firstAttribute) {
            const bool same = found.size() == 1 && strcasecmp(a.sdb.objects()[found[0]].key().c_str(),
                                                              at.value.c_str()) == 0;
            if (found.size() > 1) return Failure{SDBERR_DUPLICATE_SDB_KEY, at.id};
            if (!same && keyTaken(a, conn, kind, at.value))
                return Failure{SDBERR_DUPLICATE_SDB_KEY, at.id};
        }
    for (size_t i : found) {
        auto& list = a.sdb.objects()[i].attributes;
        for (const SdbAttribute& at : attributes) {
            std::erase_if(list, [&](const SdbAttribute& old) { return old.id == at.id; });
            if (!at.value.empty()) list.push_back(at);
        }
    }
    return std::nullopt;
}

// Adds values; the key attribute has one value only.
std::optional<Failure> insertAttribute(AdminState& a, SdbConnection& conn, const SdbKind& kind,
                                       const SdbKeys& keys, const SdbKeys& attributes) {
    for (const SdbAttribute& at : attributes)
        if (at.id == kind.firstAttribute) return Failure{SDBERR_NOT_MULTI_VALUED, at.id};
    const auto found = a.sdb.match(conn.context, kind.fileType, keys);
    if (found.empty()) return Failure{SDBERR_RECORD_NOT_FOUND};
    for (size_t i : found) {
        auto& list = a.sdb.objects()[i].attributes;
        list.insert(list.end(), attributes.begin(), attributes.end());
    }
    return std::nullopt;
}

// Removes the given values (every value of an attribute given with an
// empty text); the key attribute stays.
std::optional<Failure> deleteAttribute(AdminState& a, SdbConnection& conn, const SdbKind& kind,
                                       const SdbKeys& keys, const SdbKeys& attributes) {
    for (const SdbAttribute& at : attributes)
        if (at.id == kind.firstAttribute) return Failure{SDBERR_MISSING_PRIMARY_KEY, at.id};
    const auto found = a.sdb.match(conn.context, kind.fileType, keys);
    if (found.empty()) return Failure{SDBERR_RECORD_NOT_FOUND};
    for (size_t i : found)
        for (const SdbAttribute& at : attributes)
            std::erase_if(a.sdb.objects()[i].attributes, [&](const SdbAttribute& old) {
                return old.id == at.id &&
                       (at.value.empty() || strcasecmp(old.value.c_str(), at.value.c_str()) == 0);
            });
    return std::nullopt;
}

// Tests, changes and saves; a change that cannot be saved is taken back.
Next change(Call& call, SDBConnectionID id, uint32_t fileType, const SdbKeys& keys,
            const SdbKeys& attributes, Change what) {
    std::optional<Failure> failure;
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        SdbConnection* conn = connectionOf(call, id);
        const SdbKind* kind = sdbKind(fileType);
        if (!conn) failure = Failure{SDBERR_CONNECTION_LOST};
        else if (!kind) failure = Failure{SDBERR_INVALID_FILE_TYPE};
        else if (!(failure = checkAttributes(*kind, attributes)) &&
                 !(failure = checkAttributes(*kind, keys))) {
            const auto before = call.a.sdb.objects();
            failure = what(call.a, *conn, *kind, keys, attributes);
            if (!failure && !call.a.sdb.save()) {
                call.a.sdb.objects() = before;
                failure = Failure{SDBERR_WRITE_FAILED};
            }
        }
    }
    return call.answer(failure);
}

Next insertObjectRequest(Call& call, const void* value) {
    const auto& r = *static_cast<const SDBInsertObject*>(value);
    return change(call, r.connID, r.fileType, {}, keysOf(r.attrList), insertObject);
}

Next deleteObjectRequest(Call& call, const void* value) {
    const auto& r = *static_cast<const SDBDeleteObject*>(value);
    return change(call, r.connID, r.fileType, keysOf(r.keyList), {}, deleteObject);
}

template <Change What>
Next keyedChangeRequest(Call& call, const void* value) {
    // Insert and delete of attributes and modify share one record form.
    const auto& r = *static_cast<const SDBModifyObject*>(value);
    return change(call, r.connID, r.fileType, keysOf(r.keyList), keysOf(r.attrList), What);
}

// ---- Selections ------------------------------------------------------------------

// One answer's worth of a selection's objects, from the returned count on.
// An object's record is its attributes in the object's order, each value of
// an asked attribute (every attribute when none is asked); its name comes
// first when asked for, or when every attribute is. Nothing else is added:
// a caller may take every value of the answer as one of the asked ones.
struct Page {
    std::vector<SdbAttribute> attributes;
    int16_t next = 0;
    bool more = false;
};

std::optional<Failure> pageOf(const AdminState& a, const SdbConnection& conn,
                              const SdbSelection& sel, int16_t returned, uint16_t bufSize,
                              Page& page) {
    const SdbKind* kind = sdbKind(sel.fileType);
    if (!kind) return Failure{SDBERR_INVALID_FILE_TYPE};
    const auto found = a.sdb.match(conn.context, sel.fileType, sel.keys);
    if (found.empty() && !sel.keys.empty()) return Failure{SDBERR_RECORD_NOT_FOUND};
    const size_t start = returned < 0 ? 0 : static_cast<size_t>(returned);
    if (returned < -1 || start > found.size()) return Failure{SDBERR_INVALID_RETURN_COUNT};
    const size_t room = std::min<size_t>(bufSize, kMaxAnswerOctets);
    size_t used = 16, i = start;
    for (; i < found.size() && i - start < INT16_MAX; ++i) {
        const SdbObject& o = a.sdb.objects()[found[i]];
        auto asked = [&](int32_t id) {
            return sel.attributes.empty() ||
                   std::find(sel.attributes.begin(), sel.attributes.end(), id) != sel.attributes.end();
        };
        std::vector<SdbAttribute> record;
        if (asked(kind->firstAttribute)) record.push_back({kind->firstAttribute, o.key()});
        for (const SdbAttribute& at : o.attributes)
            if (at.id != kind->firstAttribute && asked(at.id)) record.push_back(at);
        size_t size = 0;
        for (const SdbAttribute& at : record) size += 16 + at.value.size();
        if (used + size > room) break;
        used += size;
        page.attributes.insert(page.attributes.end(), record.begin(), record.end());
    }
    if (i == start && i < found.size()) return Failure{SDBERR_SDB_BUFFER_TOO_SMALL};
    page.next = static_cast<int16_t>(i);
    page.more = i < found.size();
    return std::nullopt;
}

// Sends a page as a select or fetch answer (the two have one form).
Next sendPage(Call& call, uint16_t type, const Page& page) {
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
        std::lock_guard<std::mutex> l(call.a.lock);
        SdbConnection* conn = connectionOf(call, r.connID);
        SdbSelection sel{r.fileType, keysOf(r.keyList), {}};
        if (r.attrList)
            sel.attributes.assign(r.attrList->list, r.attrList->list + r.attrList->count);
        const SdbKind* kind = sdbKind(r.fileType);
        if (!conn) failure = Failure{SDBERR_CONNECTION_LOST};
        else if (!kind) failure = Failure{SDBERR_INVALID_FILE_TYPE};
        else if (r.opcode < 0 || r.opcode > 5) failure = Failure{SDBERR_INVALID_OPCODE};
        else if (!(failure = checkAttributes(*kind, sel.keys))) {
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
        if (!conn) failure = Failure{SDBERR_CONNECTION_LOST};
        else if (type == SDBOpenCursor_PDU && !conn->selection) failure = Failure{SDBERR_CURSOR_SELECTION_NOT_SET};
        else if (type == SDBOpenCursor_PDU && conn->cursor) failure = Failure{SDBERR_CURSOR_ALREADY_ACTIVE};
        else if (type != SDBOpenCursor_PDU && !conn->cursor) failure = Failure{SDBERR_CURSOR_NOT_ACTIVE};
        else if (type == SDBOpenCursor_PDU) conn->cursor = true;
        else if (type == SDBCloseCursor_PDU) conn->cursor = false;
        else {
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
        uint16_t id = call.a.nextSdbConnection;
        while (id == 0 || call.a.sdbConnections.count(id)) ++id;
        call.a.nextSdbConnection = static_cast<uint16_t>(id + 1);
        SdbConnection& conn = call.a.sdbConnections[id];
        conn.owner = &call.c;
        conn.context = r.context[0] ? r.context : "QSIM";
        conf.connID = id;
        std::snprintf(conf.context, sizeof conf.context, "%s", conn.context.c_str());
    }
    return call.send(SDBOpenConnConfEvent_PDU, &conf);
}

Next closeRequest(Call& call, const void* value) {
    const auto& r = *static_cast<const SDBCloseConnection*>(value);
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        if (!connectionOf(call, r.connID)) return call.refuse({SDBERR_CONNECTION_LOST});
        call.a.sdbConnections.erase(r.connID);
    }
    return call.confirm();
}

// A rollback puts back the whole database as it was at the start.
Next transactionRequest(Call& call, const void* value) {
    const uint16_t type = call.v.header.messageType;
    const SDBConnectionID id = static_cast<const SDBStartTrans*>(value)->connID;
    std::optional<Failure> failure;
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        SdbConnection* conn = connectionOf(call, id);
        if (!conn) failure = Failure{SDBERR_CONNECTION_LOST};
        else if (type == SDBStartTrans_PDU && conn->transaction) failure = Failure{SDBERR_TRANSACTION_ALREADY_ACTIVE};
        else if (type != SDBStartTrans_PDU && !conn->transaction) failure = Failure{SDBERR_NO_ACTIVE_TRANSACTION};
        else if (type == SDBStartTrans_PDU) conn->transaction = call.a.sdb.objects();
        else {
            if (type == SDBRollbackTrans_PDU) {
                call.a.sdb.objects() = std::move(*conn->transaction);
                if (!call.a.sdb.save()) failure = Failure{SDBERR_WRITE_FAILED};
            }
            conn->transaction.reset();
        }
    }
    return call.answer(failure);
}

// ---- Queries ---------------------------------------------------------------------

Next versionsRequest(Call& call, const void*) {
    SDBQueryVersionsConfEvent conf{};
    char* texts[] = {conf.dataDictionaryVersion, conf.oldDictionaryVersion, conf.overallVersion,
                     conf.userVersion, conf.worktopVersion, conf.deviceVersion, conf.dlistVersion,
                     conf.qlinkVersion, conf.qlistVersion, conf.oamlistVersion, conf.qservVersion,
                     conf.driverVersion, conf.qsrvvxmVersion};
    for (char* t : texts) std::snprintf(t, sizeof(SDBVersion), "%s", "QSIM-SDB-1.0");
    std::snprintf(conf.qservVersion, sizeof conf.qservVersion, "%s", call.s.config.qsrvVer.c_str());
    std::snprintf(conf.klvrVersion, sizeof conf.klvrVersion, "%s", "QSIM1");
    conf.driverType = SDB_DRIVER_DIRECTORY;
    conf.driverState = SDB_DRIVER_READY;
    return call.send(SDBQueryVersionsConfEvent_PDU, &conf);
}

Next filesRequest(Call& call, const void*) {
    std::vector<SDBFileHdr> files;
    for (const SdbKind& k : sdbKinds()) {
        SDBFileHdr f{};
        f.fileType = k.fileType;
        std::snprintf(f.fileName, sizeof f.fileName, "%s", k.fileName);
        files.push_back(f);
    }
    SDBFileList list{static_cast<uint32_t>(files.size()), files.data()};
    const SDBQueryFilesConfEvent conf{&list};
    return call.send(SDBQueryFilesConfEvent_PDU, &conf);
}

// The attributes of a kind: its name first (the key), the members of the
// groups multi-valued. Answered in parts as a selection is.
Next attributesRequest(Call& call, const void* value) {
    const auto& r = *static_cast<const SDBQueryAttributes*>(value);
    const SdbKind* kind = sdbKind(r.fileType);
    if (!kind) return call.refuse({SDBERR_INVALID_FILE_TYPE});
    const int count = kind->lastAttribute - kind->firstAttribute + 1;
    const int start = r.retrnCnt < 0 ? 0 : r.retrnCnt;
    if (r.retrnCnt < -1 || start > count) return call.refuse({SDBERR_INVALID_RETURN_COUNT});
    constexpr size_t kOctetsPerAttribute = 64;  // what one SDBQryAttr takes at most
    const int room = static_cast<int>(std::min<size_t>(r.bufSize, kMaxAnswerOctets) / kOctetsPerAttribute);
    if (room == 0 && start < count) return call.refuse({SDBERR_SDB_BUFFER_TOO_SMALL});
    const int end = std::min(count, start + room);
    std::vector<SDBQryAttr> attrs;
    for (int id = kind->firstAttribute + start; id < kind->firstAttribute + end; ++id) {
        SDBQryAttr a{};
        a.attrID = id;
        std::snprintf(a.attrName, sizeof a.attrName, "%s%d", kind->fileName, id);
        a.rootID = kind->firstAttribute;
        a.dataLen = id == kind->firstAttribute ? 48 : 255;
        a.primaryKey = id == kind->firstAttribute;
        a.multiVal = id == 402 || id == 601;
        attrs.push_back(a);
    }
    SDBQryAttrList list{static_cast<uint32_t>(attrs.size()), attrs.data()};
    const SDBQueryAttributesConfEvent conf{&list, static_cast<int16_t>(end),
                                           end < count ? SDB_MORE_RECORDS : SDB_NO_MORE_RECORDS};
    return call.send(SDBQueryAttributesConfEvent_PDU, &conf);
}

// The values of one attribute of the objects the filter lets through (all
// of the kind when it names no attribute), each ending with a NUL, as many
// as fit the buffer; `status` 1 says some were left out.
Next selectKeyRequest(Call& call, const void* value) {
    const auto& r = *static_cast<const SDBSelectKey*>(value);
    std::string octets;
    bool cut = false;
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        SdbConnection* conn = connectionOf(call, r.connID);
        const SdbKind* kind = sdbKind(r.fileType);
        if (!conn) return call.refuse({SDBERR_CONNECTION_LOST});
        if (!kind) return call.refuse({SDBERR_INVALID_FILE_TYPE});
        if (r.key < kind->firstAttribute || r.key > kind->lastAttribute)
            return call.refuse({SDBERR_ATTRIBUTE_NOT_IN_FILE, r.key});
        SdbKeys filter;
        if (r.filter.attrID != SDB_NO_ATTRIBUTE)
            filter.push_back({r.filter.attrID, r.filter.attrDesc ? r.filter.attrDesc : ""});
        const size_t room = std::min<size_t>(r.bufSize, kMaxAnswerOctets);
        for (size_t i : call.a.sdb.match(conn->context, r.fileType, filter))
            for (const SdbAttribute& at : call.a.sdb.objects()[i].attributes) {
                if (at.id != r.key) continue;
                if (octets.size() + at.value.size() + 1 > room) cut = true;
                else octets.append(at.value).push_back('\0');
            }
    }
    SDBSelectKeyConfEvent conf{};
    conf.status = cut ? SDB_MORE_RECORDS : SDB_NO_MORE_RECORDS;
    conf.keyList.length = static_cast<uint16_t>(octets.size());
    conf.keyList.value = reinterpret_cast<unsigned char*>(octets.data());
    return call.send(SDBSelectKeyConfEvent_PDU, &conf);
}

// The connections, the database's size and the objects of each kind.
Next statusRequest(Call& call, const void*) {
    std::vector<SDBFileReadCount> counts;
    SDBQueryStatusConfEvent conf{};
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        conf.sdbConns = static_cast<SDBConnectCount>(call.a.sdbConnections.size());
        size_t bytes = 0;
        for (const SdbKind& k : sdbKinds()) {
            int16_t n = 0;
            for (const SdbObject& o : call.a.sdb.objects())
                if (o.fileType == k.fileType) ++n;
            counts.push_back(n);
        }
        for (const SdbObject& o : call.a.sdb.objects())
            for (const SdbAttribute& at : o.attributes) bytes += sizeof at + at.value.size();
        conf.memUsed = static_cast<int32_t>(std::min<size_t>(bytes, INT32_MAX));
    }
    conf.fileRd = {static_cast<uint32_t>(counts.size()), counts.data()};
    return call.send(SDBQueryStatusConfEvent_PDU, &conf);
}

// The bulk operations work on files of the Qserver's own; the simulator
// keeps none, so it checks the names and confirms.
Next bulkRequest(Call& call, const void* value) {
    // Every bulk request begins with a file name.
    const char* name = static_cast<const char*>(value);
    if (!name[0]) return call.refuse({SDBERR_INVALID_FILE_NAME});
    return call.confirm();
}

using Operation = Next (*)(Call&, const void*);

struct Route {
    uint16_t type;
    Operation operation;
};

const Route kRequests[] = {
    {SDBOpenConnection_PDU, openRequest},
    {SDBCloseConnection_PDU, closeRequest},
    {SDBInsertObject_PDU, insertObjectRequest},
    {SDBInsertAttribute_PDU, keyedChangeRequest<insertAttribute>},
    {SDBDeleteObject_PDU, deleteObjectRequest},
    {SDBDeleteAttribute_PDU, keyedChangeRequest<deleteAttribute>},
    {SDBSelectObject_PDU, selectRequest},
    {SDBOpenCursor_PDU, cursorRequest},
    {SDBFetchCursor_PDU, cursorRequest},
    {SDBCloseCursor_PDU, cursorRequest},
    {SDBModifyObject_PDU, keyedChangeRequest<modifyObject>},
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

Next sdbRequestHandler(Impl& s, Connection& c, const FrameView& v) {
    Call call{s, c, v, *s.admin};
    if (!isOpenOamStream(s, c)) return call.refuse({SDBERR_INVALID_STATE});
    const Route* route = nullptr;
    for (const Route& r : kRequests)
        if (r.type == v.header.messageType) route = &r;
    if (!route) return call.refuse({SDBERR_INVALID_COMMAND});
    ModuleValue value(ql::asn1::sdb_asn_tbl, v);
    if (!value) return call.refuse({SDBERR_INVALID_COMMAND});
    return route->operation(call, &value.as<uint8_t>());
}

}  // namespace qlsim
