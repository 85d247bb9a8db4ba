/*
 * Works out which members a group gains and loses by an edit and sends the result as delete and
 * insert requests. memberChange reduces the entries of both lists to one comparable name and
 * collects the differences; sendMemberChange then passes them in batches to sendValues. The
 * caller's stored list is altered batch by batch, only after the request for a batch returned 0,
 * so it can serve as the base of the next comparison.
 */
#include "admin/pages/group_members.h"

#include "admin/core/requests.h"
#include "admin/core/stream_records.h"


#include <algorithm>
#include <cctype>

namespace qladmin {
namespace {

std::string lower(std::string s) {
    // The cast keeps characters above 127 from reaching tolower as negative numbers, for which its
    // behaviour is undefined.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The member an entry names: its own name, in lower case.
std::string memberOf(const std::string& entry, const std::string& suffix) {
    std::string m = lower(entry);
    // With the context "Sales" the suffix is ".sales", so "Dev1.SALES" and "dev1" both give
    // "dev1". An entry that is nothing but the suffix stays whole, as no name would be left.
    if (!suffix.empty() && m.size() > suffix.size() && m.compare(m.size() - suffix.size(), suffix.size(), suffix) == 0)
        m.resize(m.size() - suffix.size());
    return m;
}

// One request with `values` of `member`: the insert or the delete.
int sendValues(bool adding, SDBFileType fileType, SDBAttributeID key, const std::string& name,
               SDBAttributeID member, std::vector<std::string>::const_iterator from, size_t count) {
    std::string keyText = name;
    SDBAttrHdr keyEntry{key, keyText.data()};
    const SDBKeyList keys{1, &keyEntry};
    std::vector<std::string> texts(from, from + std::ptrdiff_t(count));
    std::vector<SDBAttrHdr> entries;
    // The entries point into texts, so texts must be complete before this loop and outlive the
    // request.
    for (std::string& t : texts) entries.push_back({member, t.data()});
    const SDBAttributeList attrs{uint32_t(entries.size()), entries.data()};
    return adding ? SdbInsertAttrRequest(fileType, &keys, &attrs) : SdbDeleteAttrRequest(fileType, &keys, &attrs);
}

}  // namespace

MemberChange memberChange(const std::vector<std::string>& edited, const std::vector<std::string>& stored,
                          const std::string& context) {
    const std::string suffix = context.empty() ? std::string() : "." + lower(context);
    std::vector<std::string> editedMembers, storedMembers;
    for (const std::string& s : stored) storedMembers.push_back(memberOf(s, suffix));
    MemberChange change;
    for (const std::string& e : edited) {
        const std::string m = memberOf(e, suffix);
        if (std::find(editedMembers.begin(), editedMembers.end(), m) != editedMembers.end()) continue;
        editedMembers.push_back(m);
        if (std::find(storedMembers.begin(), storedMembers.end(), m) == storedMembers.end()) change.add.push_back(e);
    }
    // storedMembers runs parallel to stored, so one index serves both; the removal carries the
    // stored spelling, not the reduced name.
    for (size_t i = 0; i < stored.size(); ++i) {
        if (std::find(editedMembers.begin(), editedMembers.end(), storedMembers[i]) != editedMembers.end()) continue;
        // One request takes every value of that text away.
        const bool listed = std::any_of(change.remove.begin(), change.remove.end(),
                                        [&](const std::string& r) { return sameName(r, stored[i]); });
        if (!listed) change.remove.push_back(stored[i]);
    }
    return change;
}

int sendMemberChange(SDBFileType fileType, SDBAttributeID key, const std::string& name, SDBAttributeID member,
                     const MemberChange& change, std::vector<std::string>& stored) {
    // Twelve removals go as 5, 5 and 2; an empty list sends nothing.
    for (size_t at = 0; at < change.remove.size(); at += kMembersPerRequest) {
        const size_t n = std::min(kMembersPerRequest, change.remove.size() - at);
        if (sendValues(false, fileType, key, name, member, change.remove.begin() + std::ptrdiff_t(at), n) != 0)
            return -1;
        for (size_t i = at; i < at + n; ++i)
            std::erase_if(stored, [&](const std::string& s) { return sameName(s, change.remove[i]); });
    }
    for (size_t at = 0; at < change.add.size(); at += kMembersPerRequest) {
        const size_t n = std::min(kMembersPerRequest, change.add.size() - at);
        if (sendValues(true, fileType, key, name, member, change.add.begin() + std::ptrdiff_t(at), n) != 0)
            return -1;
        stored.insert(stored.end(), change.add.begin() + std::ptrdiff_t(at), change.add.begin() + std::ptrdiff_t(at + n));
    }
    return 0;
}

}  // namespace qladmin
