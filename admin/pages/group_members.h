// The members of a group record (a device group's devices, a Qlink group's
// Qlinks): one value of a multi-valued attribute per member, changed by
// sending what to take away and what to add, at most five values a request.
//
// A member is named by the directory object it stands for: its own name,
// or its full name (own name, ".", the current context), letters compared
// without regard to case, as the database compares names. Both lists, the
// one stored and the one edited, are read with that one rule, so the
// change sent is exactly the set difference: a member listed twice is
// added once, and one listed in either form is kept.
#pragma once

#include <quillon/sdb.h>

#include <string>
#include <vector>

namespace qladmin {

inline constexpr size_t kMembersPerRequest = 5;

struct MemberChange {
    std::vector<std::string> remove;  // stored values the edited list lacks
    std::vector<std::string> add;     // edited entries the stored list lacks
};

// What turns `stored` into `edited`; `context` is the current context.
MemberChange memberChange(const std::vector<std::string>& edited, const std::vector<std::string>& stored,
                          const std::string& context);

// Sends `change` for the group of `fileType` whose key attribute `key` is
// `name`: every removal first, then every addition, in requests of at most
// five values of `member`. `stored` follows every request the database
// confirmed, so that after a failure (reported by the request layer; the
// rest is not sent) it lists what the group holds now. 0 or -1.
int sendMemberChange(SDBFileType fileType, SDBAttributeID key, const std::string& name, SDBAttributeID member,
                     const MemberChange& change, std::vector<std::string>& stored);

}  // namespace qladmin
