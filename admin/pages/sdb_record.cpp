#include "admin/pages/sdb_record.h"

#include "admin/core/event_window.h"
#include "admin/core/requests.h"


namespace qladmin {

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
