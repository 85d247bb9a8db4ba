// The bulk operations: templates, backups, flat files built from simple
// files, the database updated from a flat file, and conversions. Their
// files lie in the Qserver's own bulk directory (`bulk-dir`) and are named
// by plain names only: a name with a path in it, a drive or a ".." would
// reach outside that directory and is refused before anything is read.
// The simulator's simple and flat files both have its database's file form.
#include "sim/sdb_call.h"

#include <strings.h>
#include <unistd.h>

#include <fstream>
#include <initializer_list>
#include <set>

namespace qlsim::sdb {
namespace {

constexpr uint8_t kUpdateSdb = 0x08, kBuildFlat = 0x10, kOverwrite = 0x20, kStopOnError = 0x40;

bool plainName(const std::string& name) {
    return !name.empty() && name.find_first_of("\\/:") == std::string::npos &&
           name.find("..") == std::string::npos;
}

// Every required name present and plain, the others plain when given, and
// no file named twice.
std::optional<Failure> checkNames(std::initializer_list<const char*> required,
                                  std::initializer_list<const char*> optional = {}) {
    std::set<std::string, bool (*)(const std::string&, const std::string&)> seen(
        [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    for (const char* name : required)
        if (!plainName(name)) return Failure{SDBERR_INVALID_FILE_NAME};
    for (const char* name : optional)
        if (name[0] && !plainName(name)) return Failure{SDBERR_INVALID_FILE_NAME};
    for (auto list : {required, optional})
        for (const char* name : list)
            if (name[0] && !seen.insert(name).second) return Failure{SDBERR_DUPLICATE_FILE_NAMES};
    return std::nullopt;
}

std::string pathOf(const Call& call, const char* name) { return call.s.config.bulkDir + "/" + name; }

// Whether an object's context is `context` or lies below it; an empty
// context takes every object.
bool inContext(const std::string& objectContext, const std::string& context) {
    if (context.empty()) return true;
    const size_t n = objectContext.size(), m = context.size();
    if (n < m || strcasecmp(objectContext.c_str() + (n - m), context.c_str()) != 0) return false;
    return n == m || objectContext[n - m - 1] == '.';
}

std::optional<Failure> readObjects(const std::string& path, std::vector<SdbObject>& out) {
    if (::access(path.c_str(), R_OK) != 0) return Failure{SDBERR_FILE_NOT_PRESENT};
    SdbStore file(path);
    std::string error;
    if (!file.load(error)) return Failure{SDBERR_INVALID_FILE_FORMAT};
    out = std::move(file.objects());
    return std::nullopt;
}

std::optional<Failure> writeObjects(const std::string& path, std::vector<SdbObject> objects, int32_t failure) {
    SdbStore file(path);
    file.objects() = std::move(objects);
    return file.save() ? std::nullopt : std::optional<Failure>{Failure{failure}};
}

// The non-fatal errors of one run, written to its error file; with the
// stop option the first one ends the run.
struct ErrorLog {
    bool stopOnError = false;
    std::vector<std::string> lines;
    // False when the run must stop.
    bool note(const std::string& line) {
        lines.push_back(line);
        return !stopOnError;
    }
    bool stopped() const { return stopOnError && !lines.empty(); }
    bool write(const std::string& path) const {
        std::ofstream out(path, std::ios::trunc);
        for (const std::string& line : lines) out << line << '\n';
        return static_cast<bool>(out.flush());
    }
};

// Objects of a file moved into `context` (their own when empty); an object
// without a name, or with an attribute the database would refuse, is a
// non-fatal error and left out.
bool prepare(std::vector<SdbObject>& objects, const std::string& context, ErrorLog& log) {
    std::vector<SdbObject> kept;
    for (size_t i = 0; i < objects.size(); ++i) {
        SdbObject& o = objects[i];
        const SdbKind& kind = *sdbKind(o.fileType);  // a file holds known kinds only
        std::optional<Failure> bad = checkAttributes(kind, o.attributes);
        if (!bad) bad = checkQlinkNames(kind, o.attributes);
        if (o.key().empty() || bad) {
            const std::string why = bad ? "attribute " + std::to_string(bad->attrID) + " refused with " +
                                              std::to_string(bad->error)
                                        : "no name";
            if (!log.note("object " + std::to_string(i + 1) + ": " + why)) return false;
            continue;
        }
        if (!context.empty()) o.context = context;
        kept.push_back(std::move(o));
    }
    objects = std::move(kept);
    return true;
}

// Adds the objects to the database; one already there is replaced with the
// overwrite option, else a non-fatal error (lock held).
bool merge(AdminState& a, std::vector<SdbObject>& objects, bool overwrite, ErrorLog& log) {
    for (SdbObject& o : objects) {
        const SdbKind& kind = *sdbKind(o.fileType);
        const auto found = a.sdb.match(o.context, o.fileType, {{kind.firstAttribute, o.key()}});
        if (found.empty()) {
            a.sdb.objects().push_back(std::move(o));
        } else if (overwrite) {
            a.sdb.objects()[found.front()].attributes = std::move(o.attributes);
        } else if (!log.note(o.key() + "." + o.context + ": already present")) {
            return false;
        }
    }
    return true;
}

template <class Request>
std::string contextOf(const Request& r) {
    if constexpr (requires { r.context; })
        return r.context;
    else
        return {};
}

Next templateRequest(Call& call, const SDBCreateTemplate& r) {
    if (auto f = checkNames({r.flatFile, r.simpleFile})) return call.refuse(*f);
    if (call.s.config.bulkDir.empty()) return call.confirm();
    auto f = writeObjects(pathOf(call, r.simpleFile), {}, SDBERR_CREATE_TEMPLATE_FAILED);
    if (!f) f = writeObjects(pathOf(call, r.flatFile), {}, SDBERR_CREATE_TEMPLATE_FAILED);
    return call.answer(f);
}

template <class Request>
Next backupRequest(Call& call, const Request& r) {
    if (auto f = checkNames({r.fileNm})) return call.refuse(*f);
    if (call.s.config.bulkDir.empty()) return call.confirm();
    const std::string context = contextOf(r);
    std::vector<SdbObject> objects;
    {
        std::lock_guard<std::mutex> l(call.a.lock);
        for (const SdbObject& o : call.a.sdb.objects())
            if (inContext(o.context, context)) objects.push_back(o);
    }
    return call.answer(writeObjects(pathOf(call, r.fileNm), std::move(objects), SDBERR_SDB_BACKUP_FAILED));
}

// A flat file built from the simple file, then (or only) the database
// updated from the flat file.
template <class Request>
Next updateRequest(Call& call, const Request& r) {
    const bool build = r.options & kBuildFlat, update = r.options & kUpdateSdb;
    if (!build && !update) return call.refuse({SDBERR_INVALID_DATA});
    auto f = build && update ? checkNames({r.flatFile, r.simpleFile, r.errorFile})
             : build         ? checkNames({r.flatFile, r.simpleFile}, {r.errorFile})
                             : checkNames({r.flatFile, r.errorFile}, {r.simpleFile});
    if (f) return call.refuse(*f);
    if (call.s.config.bulkDir.empty()) return call.confirm();
    ErrorLog log{(r.options & kStopOnError) != 0, {}};
    std::vector<SdbObject> objects;
    bool stoppedInBuild = false;
    if (build) {
        if ((f = readObjects(pathOf(call, r.simpleFile), objects))) return call.refuse(*f);
        stoppedInBuild = !prepare(objects, {}, log);
        if (!stoppedInBuild &&
            (f = writeObjects(pathOf(call, r.flatFile), objects, SDBERR_UPDATE_FROM_SIMPLE_FILE_FAILED)))
            return call.refuse(*f);
    }
    if (update && !log.stopped()) {
        if ((f = readObjects(pathOf(call, r.flatFile), objects))) return call.refuse(*f);
        std::lock_guard<std::mutex> l(call.a.lock);
        const std::vector<SdbObject> before = call.a.sdb.objects();
        if (prepare(objects, contextOf(r), log)) merge(call.a, objects, r.options & kOverwrite, log);
        if (!call.a.sdb.save()) {
            call.a.sdb.objects() = before;
            f = Failure{SDBERR_WRITE_FAILED};
        }
    }
    if (r.errorFile[0] && !log.write(pathOf(call, r.errorFile)) && !f) f = Failure{SDBERR_WRITE_FAILED};
    if (!f && log.stopped())
        f = Failure{stoppedInBuild ? SDBERR_UPDATE_FROM_SIMPLE_FILE_FAILED : SDBERR_UPDATE_FROM_FLAT_FILE_FAILED};
    return call.answer(f);
}

// An older flat file written again as a flat file of the directory
// database, its objects moved into the request's context.
Next convertRequest(Call& call, const SDBConvertDataBase& r) {
    if (auto f = checkNames({r.flatFile, r.finalFile, r.errorFile})) return call.refuse(*f);
    if (call.s.config.bulkDir.empty()) return call.confirm();
    std::vector<SdbObject> objects;
    if (auto f = readObjects(pathOf(call, r.flatFile), objects)) return call.refuse(*f);
    ErrorLog log{(r.options & kStopOnError) != 0, {}};
    std::optional<Failure> f;
    if (!prepare(objects, r.context, log)) f = Failure{SDBERR_INVALID_FILE_FORMAT};
    if (!f) f = writeObjects(pathOf(call, r.finalFile), std::move(objects), SDBERR_WRITE_FAILED);
    if (!log.write(pathOf(call, r.errorFile)) && !f) f = Failure{SDBERR_WRITE_FAILED};
    return call.answer(f);
}

}  // namespace

Next bulkRequest(Call& call, const void* value) {
    switch (call.v.header.messageType) {
    case SDBCreateTemplate_PDU: return templateRequest(call, *static_cast<const SDBCreateTemplate*>(value));
    case SDBBackupDataBase_PDU: return backupRequest(call, *static_cast<const SDBBackupDataBase*>(value));
    case SDBBackupPdsDataBase_PDU: return backupRequest(call, *static_cast<const SDBBackupPdsDataBase*>(value));
    case SDBUpdateDataBase_PDU: return updateRequest(call, *static_cast<const SDBUpdateDataBase*>(value));
    case SDBUpdatePdsDataBase_PDU: return updateRequest(call, *static_cast<const SDBUpdatePdsDataBase*>(value));
    case SDBConvertDataBase_PDU: return convertRequest(call, *static_cast<const SDBConvertDataBase*>(value));
    default: return call.refuse({SDBERR_INVALID_COMMAND});
    }
}

}  // namespace qlsim::sdb
