// A worktop record read in parts as a hostile Qserver might answer it: any
// sequence of parts ends (done or failed), no value longer than its field
// is taken, and a LAN address that splits is composed back into the same
// network and node.
#include "admin/pages/lan_address.h"
#include "admin/pages/sdb_record.h"

#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Reads bytes from the input; zeros once it is used up.
struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool left() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
};

void checkAddress(std::string_view value) {
    const qladmin::LanAddress a = qladmin::LanAddress::parse(value);
    if (!a.split || value.empty() || a.network.size() > 8 || a.node.size() > 12) return;
    const qladmin::LanAddress again = qladmin::LanAddress::parse(a.compose());
    const qladmin::LanAddress padded = a.padded();
    fuzzcheck::check(again.split && again.network == padded.network && again.node == padded.node);
    fuzzcheck::check(again.socket == (a.socket.empty() ? "ffff" : a.socket));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    qladmin::SdbPartReader reader([](SDBAttributeID id, std::string_view v) {
        fuzzcheck::check(v.size() <= qladmin::kSdbTextLimit);
        if (id == 202) checkAddress(v);
        return true;
    });
    // One part: status, continuation value, then up to 7 values of
    // attributes 200-207, each a length and its text.
    for (int parts = 0; in.left(); ++parts) {
        fuzzcheck::check(parts <= 65536);
        const uint8_t head = in.byte();
        const int16_t next = int16_t(in.byte() | (in.byte() << 8));
        std::vector<std::string> texts;
        std::vector<SDBAttrHdr> values;
        for (int i = 0, n = head >> 5; i < n; ++i) {
            const SDBAttributeID id = 200 + (in.byte() & 7);
            std::string text;
            for (size_t len = in.byte() * 3u; len > 0 && in.left(); --len) text += char(in.byte());
            texts.push_back(text);
            values.push_back({id, nullptr});
        }
        for (size_t i = 0; i < values.size(); ++i) values[i].attrDesc = texts[i].data();
        SDBAttributeList list{uint32_t(values.size()), values.data()};
        SDBSelectObjectConfEvent part{};
        part.attrList = (head & 2) ? nullptr : &list;
        part.status = SDBRetrievalStatus(head & 1);
        part.retrnCnt = SDBReturnedCount(next);
        if (reader.take(part) != qladmin::SdbPartReader::again) break;
        fuzzcheck::check(reader.next() == next);
    }
    return 0;
}
