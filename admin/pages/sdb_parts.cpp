// The reading of a record's parts that needs no request: what the read
// does with each reply.
#include "admin/pages/sdb_record.h"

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

}  // namespace qladmin
