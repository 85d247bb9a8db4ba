// The changes of the security database: insert, modify and delete of
// objects and of attribute values, each tested, made and saved under the
// lock, and taken back when the file cannot be written.
#include "sim/sdb_call.h"

#include <strings.h>

#include <algorithm>

namespace qlsim::sdb {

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

namespace {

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

// The objects whose values change: the name is no value to add or take
// away (`nameFailure`), and some object must match the keys.
std::optional<Failure> valueTargets(const AdminState& a, const SdbConnection& conn,
                                    const SdbKind& kind, const SdbKeys& keys,
                                    const SdbKeys& attributes, int32_t nameFailure,
                                    std::vector<size_t>& found) {
    for (const SdbAttribute& at : attributes)
        if (at.id == kind.firstAttribute) return Failure{nameFailure, at.id};
    found = a.sdb.match(conn.context, kind.fileType, keys);
    if (found.empty()) return Failure{SDBERR_RECORD_NOT_FOUND};
    return std::nullopt;
}

// Adds values; the key attribute has one value only.
std::optional<Failure> insertAttribute(AdminState& a, SdbConnection& conn, const SdbKind& kind,
                                       const SdbKeys& keys, const SdbKeys& attributes) {
    std::vector<size_t> found;
    if (auto f = valueTargets(a, conn, kind, keys, attributes, SDBERR_NOT_MULTI_VALUED, found)) return f;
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
    std::vector<size_t> found;
    if (auto f = valueTargets(a, conn, kind, keys, attributes, SDBERR_MISSING_PRIMARY_KEY, found)) return f;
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
        if (!conn) failure = lostConnection(call, id);
        else if (!kind) failure = Failure{SDBERR_INVALID_FILE_TYPE};
        else if (!(failure = checkAttributes(*kind, attributes)) &&
                 !(failure = checkAttributes(*kind, keys)) &&
                 !(failure = what == deleteAttribute ? std::nullopt : checkQlinkNames(*kind, attributes))) {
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

// Insert and delete of attributes and modify share one record form.
Next keyedChange(Call& call, const void* value, Change what) {
    const auto& r = *static_cast<const SDBModifyObject*>(value);
    return change(call, r.connID, r.fileType, keysOf(r.keyList), keysOf(r.attrList), what);
}

}  // namespace

Next insertObjectRequest(Call& call, const void* value) {
    const auto& r = *static_cast<const SDBInsertObject*>(value);
    return change(call, r.connID, r.fileType, {}, keysOf(r.attrList), insertObject);
}

Next deleteObjectRequest(Call& call, const void* value) {
    const auto& r = *static_cast<const SDBDeleteObject*>(value);
    return change(call, r.connID, r.fileType, keysOf(r.keyList), {}, deleteObject);
}

Next insertAttributeRequest(Call& call, const void* value) {
    return keyedChange(call, value, insertAttribute);
}

Next deleteAttributeRequest(Call& call, const void* value) {
    return keyedChange(call, value, deleteAttribute);
}

Next modifyObjectRequest(Call& call, const void* value) { return keyedChange(call, value, modifyObject); }

}  // namespace qlsim::sdb
