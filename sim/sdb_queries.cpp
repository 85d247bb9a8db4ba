// The security database's queries: versions, files, the attributes of a
// kind, key selections and the status (the bulk requests are in
// sdb_bulk.cpp).
#include "sim/sdb_call.h"

#include <algorithm>
#include <cstdio>

namespace qlsim::sdb {

// Answers from the configuration and fixed texts alone, so it takes no lock and needs no
// connection.
Next versionsRequest(Call& call, const void*) {
    SDBQueryVersionsConfEvent conf{};
    char* texts[] = {conf.dataDictionaryVersion, conf.oldDictionaryVersion, conf.overallVersion,
                     conf.userVersion, conf.worktopVersion, conf.deviceVersion, conf.dlistVersion,
                     conf.qlinkVersion, conf.qlistVersion, conf.oamlistVersion, conf.qservVersion,
                     conf.driverVersion, conf.qsrvvxmVersion};
    // The array holds bare pointers, so the bound has to be the size of the SDBVersion type;
    // `sizeof t` would give only the size of a pointer.
    for (char* t : texts) std::snprintf(t, sizeof(SDBVersion), "%s", "QSIM-SDB-1.0");
    // Must follow the loop, which has already put the common text into this field too.
    std::snprintf(conf.qservVersion, sizeof conf.qservVersion, "%s", call.s.config.qsrvVer.c_str());
    std::snprintf(conf.klvrVersion, sizeof conf.klvrVersion, "%s", "QSIM1");
    conf.driverType = call.s.config.sdbDriverType;
    conf.driverState = call.s.config.sdbDriverState;
    return call.send(SDBQueryVersionsConfEvent_PDU, &conf);
}

// Reads only the table of kinds, not the database, hence no lock. The order of the entries is the
// table's, the same one statusRequest follows for its counts.
Next filesRequest(Call& call, const void*) {
    std::vector<SDBFileHdr> files;
    for (const SdbKind& k : sdbKinds()) {
        SDBFileHdr f{};
        f.fileType = k.fileType;
        std::snprintf(f.fileName, sizeof f.fileName, "%s", k.fileName);
        files.push_back(f);
    }
    // The list points into the vector's storage, so it is made only after the last push_back, and
    // `files` has to live until the send.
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
    // `retrnCnt` is the offset to go on from; -1 and 0 both begin at the key attribute. An offset
    // equal to `count` is accepted and gives an empty last part.
    const int start = r.retrnCnt < 0 ? 0 : r.retrnCnt;
    if (r.retrnCnt < -1 || start > count) return call.refuse({SDBERR_INVALID_RETURN_COUNT});
    constexpr size_t kOctetsPerAttribute = 64;  // what one SDBQryAttr takes at most
    // Whole entries only: a buffer of 200 octets takes 200 / 64 = 3, and the cap of 3800 limits
    // any answer to 59.
    const int room = static_cast<int>(std::min<size_t>(r.bufSize, kMaxAnswerOctets) / kOctetsPerAttribute);
    // Without room for one entry the answer would carry the same offset with more records to come,
    // and a client following it would never advance.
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
    // `end` is the offset at which the next part starts. With 10 attributes, room for 3 and an
    // offset of 3, entries 3 to 5 go out and 6 is returned with more records to come.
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
        // Held from the connection lookup until the values are copied, as `conn`, the matched
        // indexes and the objects are valid only while nothing else changes them.
        std::lock_guard<std::mutex> l(call.a.lock);
        SdbConnection* conn = connectionOf(call, r.connID);
        const SdbKind* kind = sdbKind(r.fileType);
        // Tested before the kind, so a reset connection is reported with its own code first; that
        // lookup also uses the stored code up.
        if (!conn) return call.refuse(lostConnection(call, r.connID));
        if (!kind) return call.refuse({SDBERR_INVALID_FILE_TYPE});
        if (r.key < kind->firstAttribute || r.key > kind->lastAttribute)
            return call.refuse({SDBERR_ATTRIBUTE_NOT_IN_FILE, r.key});
        SdbKeys filter;
        // With no attribute named the filter stays empty and puts no condition on the match.
        if (r.filter.attrID != SDB_NO_ATTRIBUTE)
            filter.push_back({r.filter.attrID, r.filter.attrDesc ? r.filter.attrDesc : ""});
        const size_t room = std::min<size_t>(r.bufSize, kMaxAnswerOctets);
        for (size_t i : call.a.sdb.match(conn->context, r.fileType, filter))
            for (const SdbAttribute& at : call.a.sdb.objects()[i].attributes) {
                if (at.id != r.key) continue;
                // A value that does not fit is passed over, not the end of the scan, so a shorter
                // one after it may still go in. With room for 10, values of 6, 5 and 2 characters
                // take 7, are skipped (13), and fill it to 10.
                if (octets.size() + at.value.size() + 1 > room) cut = true;
                else octets.append(at.value).push_back('\0');
            }
    }
    SDBSelectKeyConfEvent conf{};
    conf.status = cut ? SDB_MORE_RECORDS : SDB_NO_MORE_RECORDS;
    // At most kMaxAnswerOctets, so the cast loses nothing.
    conf.keyList.length = static_cast<uint16_t>(octets.size());
    // Borrowed from `octets`, which is declared outside the locked block so that it lasts until
    // the send.
    conf.keyList.value = reinterpret_cast<unsigned char*>(octets.data());
    return call.send(SDBSelectKeyConfEvent_PDU, &conf);
}

// The connections, the database's size and the objects of each kind.
Next statusRequest(Call& call, const void*) {
    std::vector<SDBFileReadCount> counts;
    SDBQueryStatusConfEvent conf{};
    {
        // One lock for all the figures, so that they describe the same moment.
        std::lock_guard<std::mutex> l(call.a.lock);
        conf.sdbConns = static_cast<SDBConnectCount>(call.a.sdbConnections.size());
        size_t bytes = 0;
        for (const SdbKind& k : sdbKinds()) {
            int16_t n = 0;
            for (const SdbObject& o : call.a.sdb.objects())
                if (o.fileType == k.fileType) ++n;
            // Pushed for a count of zero too, since an entry is told apart only by its position
            // among the kinds.
            counts.push_back(n);
        }
        for (const SdbObject& o : call.a.sdb.objects())
            for (const SdbAttribute& at : o.attributes) bytes += sizeof at + at.value.size();
        // An estimate from attribute records and their text, without the objects' contexts; held
        // at INT32_MAX so that a large sum cannot turn negative.
        conf.memUsed = static_cast<int32_t>(std::min<size_t>(bytes, INT32_MAX));
    }
    conf.fileRd = {static_cast<uint32_t>(counts.size()), counts.data()};
    return call.send(SDBQueryStatusConfEvent_PDU, &conf);
}

}  // namespace qlsim::sdb
