// What the security database's request handlers share: the request being
// answered, its refusal, and the lists of the request records.
#pragma once

#include "sim/admin.h"

#include <quillon/sdb.h>

#include <optional>

namespace qlsim::sdb {

using ql::frame::FrameView;
using Impl = Simulator::Impl;

// What one answer may carry: a message's PDU is encoded into 4096 octets.
inline constexpr size_t kMaxAnswerOctets = 3800;

struct Failure {
    int32_t error;
    int32_t attrID = SDB_NO_ATTRIBUTE;
};

// One request being answered; every confirmation but those that carry
// records is a bare NULL, numbered after its request.
struct Call : AdminCall {
    Next confirm() const { return AdminCall::confirm(v.header.messageType + 1); }
    Next refuse(Failure f) const {
        const SDBUniversalFailureConfEvent conf{f.error, f.attrID};
        return send(SDBUniversalFailureConfEvent_PDU, &conf);
    }
    Next answer(const std::optional<Failure>& f) const { return f ? refuse(*f) : confirm(); }
};

// A key or attribute list of a request (the two list types have one form).
template <class List>
SdbKeys keysOf(const List* list) {
    SdbKeys keys;
    if (!list) return keys;
    for (uint32_t i = 0; i < list->count; ++i)
        keys.push_back({list->list[i].attrID, list->list[i].attrDesc ? list->list[i].attrDesc : ""});
    return keys;
}

// The connection a request names, if it belongs to the stream (lock held).
inline SdbConnection* connectionOf(Call& call, SDBConnectionID id) {
    const auto it = call.a.sdbConnections.find(id);
    return it != call.a.sdbConnections.end() && it->second.owner == &call.c ? &it->second : nullptr;
}

// The refusal of a request naming a connection the stream does not hold: the
// code of the reset that took it (once), else 515 (lock held).
inline Failure lostConnection(Call& call, SDBConnectionID id) {
    const auto it = call.a.resetSdbConnections.find(id);
    if (it == call.a.resetSdbConnections.end() || it->second.owner != &call.c)
        return {SDBERR_CONNECTION_LOST};
    const int32_t error = it->second.error;
    call.a.resetSdbConnections.erase(it);
    return {error};
}

// The request handlers: the changes (sdb_changes.cpp) and the queries
// (sdb_queries.cpp); `value` is the decoded request.
Next insertObjectRequest(Call& call, const void* value);
Next deleteObjectRequest(Call& call, const void* value);
Next insertAttributeRequest(Call& call, const void* value);
Next deleteAttributeRequest(Call& call, const void* value);
Next modifyObjectRequest(Call& call, const void* value);
Next versionsRequest(Call& call, const void* value);
Next filesRequest(Call& call, const void* value);
Next attributesRequest(Call& call, const void* value);
Next selectKeyRequest(Call& call, const void* value);
Next statusRequest(Call& call, const void* value);
Next bulkRequest(Call& call, const void* value);

// Every attribute must belong to the kind; names have no dots.
std::optional<Failure> checkAttributes(const SdbKind& kind, const SdbKeys& attributes);
// Qlink names written (as a Qlink's name or a Qlink group's member) must be
// of a form the Qserver serves (sdb_qlink_names.cpp).
std::optional<Failure> checkQlinkNames(const SdbKind& kind, const SdbKeys& attributes);

}  // namespace qlsim::sdb
