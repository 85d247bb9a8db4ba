// Reading one object of the security database whose answer may come in
// parts: every value of every part handed on in its order, with the two
// limits a faulty or hostile Qserver cannot get past.
//
//  - Parts: the select is sent again for as long as a reply says more
//    remain (status 1), each time from the continuation value of that
//    reply. The database has one answer per continuation value (a signed
//    16-bit number), so a reply that leads back to a value already asked
//    for can only be a loop: the read stops there as a failure instead of
//    running for ever.
//  - Texts: a value is handed on only when it fits its field (the page's
//    `take` says so); one that does not stops the read as a failure, so a
//    value is never shown, and then stored, cut short.
//
// A failure is reported as an SDB failure of "Select object failed": the
// loop as an invalid returned count, the text as data too large, naming
// its attribute.
#pragma once

#include <quillon/sdb.h>

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qladmin {

// The longest text the pages keep in one field: the longest text the
// database's own types hold (a directory context).
inline constexpr size_t kSdbTextLimit = 511;

// One value of the reply: false when it does not fit its field.
using SdbValueSink = std::function<bool(SDBAttributeID, std::string_view)>;

// The parts of one answer, walked without any request: what the read does
// with each reply, apart from sending.
class SdbPartReader {
public:
    enum Step { done, again, failed };

    explicit SdbPartReader(SdbValueSink take) : take_(std::move(take)) { asked_.set(slot(-1)); }
    // The continuation value the next select is sent with.
    SDBReturnedCount next() const { return next_; }
    // Takes one reply's values; `again` when the select must be sent once
    // more (with next()), `failed` with error() and attribute() set.
    Step take(const SDBSelectObjectConfEvent& part);
    int error() const { return error_; }
    SDBAttributeID attribute() const { return attribute_; }

private:
    static size_t slot(SDBReturnedCount c) { return uint16_t(c); }
    SdbValueSink take_;
    std::bitset<65536> asked_;
    SDBReturnedCount next_ = -1;
    int error_ = 0;
    SDBAttributeID attribute_ = 0;
};

// Reads the object of `fileType` whose key attribute `key` is `name`,
// asking for `wanted`, on the current connection: 0, or the (reported)
// result of the select that failed or of the part that could not be taken.
int ReadSdbObject(SDBFileType fileType, SDBAttributeID key, const std::string& name,
                  const std::vector<SDBAttributeID>& wanted, const SdbValueSink& take);

}  // namespace qladmin
