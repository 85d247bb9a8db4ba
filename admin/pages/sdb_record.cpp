#include "admin/pages/sdb_record.h"

#include "admin/core/event_window.h"
#include "admin/core/requests.h"

#include <cstring>

namespace qladmin {

SdbPartReader::Step SdbPartReader::take(const SDBSelectObjectConfEvent& part) {
    const SDBAttributeList& list = part.attrList ? *part.attrList : SDBAttributeList{0, nullptr};
    for (uint32_t i = 0; list.list && i < list.count; ++i) {
        const SDBAttrHdr& a = list.list[i];
        // Never read further than one character past what any field holds.
        const char* text = a.attrDesc ? a.attrDesc : "";
        const std::string_view value(text, strnlen(text, kSdbTextLimit + 1));
        if (value.size() > kSdbTextLimit || !take_(a.attrID, value)) {
            error_ = SDBERR_DATA_TOO_LARGE;
            attribute_ = a.attrID;
            return failed;
        }
    }
    if (part.status != SDB_MORE_RECORDS) return done;
    if (asked_.test(slot(part.retrnCnt))) {
        error_ = SDBERR_INVALID_RETURN_COUNT;
        return failed;
    }
    asked_.set(slot(part.retrnCnt));
    next_ = part.retrnCnt;
    return again;
}

int ReadSdbObject(SDBFileType fileType, SDBAttributeID key, const std::string& name,
                  const std::vector<SDBAttributeID>& wanted, const SdbValueSink& take) {
    SDBAttrHdr keyEntry{key, const_cast<char*>(name.c_str())};
    const SDBKeyList keys{1, &keyEntry};
    const SDBSelectAttrList select{uint32_t(wanted.size()), const_cast<SDBAttributeID*>(wanted.data())};
    SdbPartReader reader(take);
    for (;;) {
        const SDBSelectObjectConfEvent* part = nullptr;
        const int rc = SdbSelectRequest(fileType, SDBSelectOpcodes(2), &keys, &select, reader.next(), &part,
                                        true);
        if (rc != 0) return rc;
        if (!part) return -1;
        switch (reader.take(*part)) {
        case SdbPartReader::done: return 0;
        case SdbPartReader::again: continue;
        case SdbPartReader::failed:
            eventWindow().reportError(ErrSdb, 9, reader.error(),
                                      reader.attribute() ? std::to_string(reader.attribute()) : "");
            return reader.error();
        }
    }
}

}  // namespace qladmin
