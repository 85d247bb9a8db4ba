// What the Qserver asks of the names of Qlinks: a name of the ServerID form
// (vendor#link#type#server) must have its four parts within the bounds that
// fit a 48-character ServerID, and a Qlink group lists only call-control
// Qlinks. A name without "#" is an older plain name and is taken as it is.
#include "sim/sdb_call.h"

#include <strings.h>

namespace qlsim::sdb {
namespace {

constexpr uint32_t kQlinkFile = 16, kQlinkGroupFile = 32;
constexpr int32_t kQlinkName = 500, kQlinkGroupMember = 601;
constexpr size_t kVendorMax = 12, kLinkMax = 16, kTypeMax = 5, kServerMax = 12;

// The "#"-separated parts of a name.
std::vector<std::string> partsOf(const std::string& name) {
    std::vector<std::string> parts(1);
    for (char ch : name) {
        if (ch == '#')
            parts.emplace_back();
        else
            parts.back() += ch;
    }
    return parts;
}

// A member may name its Qlink in full, the directory context after the
// first "." (no part of a Qlink's own name holds one): the own name counts.
std::string ownName(const std::string& value) { return value.substr(0, value.find('.')); }

std::optional<int32_t> nameFault(const std::string& name) {
    if (name.find('#') == std::string::npos) return std::nullopt;
    const auto parts = partsOf(name);
    if (parts.size() != 4 || parts[2].empty() || parts[2].size() > kTypeMax) return SDBERR_SERVICE_TYPE_INVALID;
    if (parts[0].empty() || parts[0].size() > kVendorMax) return SDBERR_VENDOR_NAME_TOO_LONG;
    if (parts[1].empty() || parts[1].size() > kLinkMax) return SDBERR_LINK_NAME_TOO_LONG;
    if (parts[3].empty() || parts[3].size() > kServerMax) return SDBERR_SERVER_NAME_TOO_LONG;
    return std::nullopt;
}

}  // namespace

std::optional<Failure> checkQlinkNames(const SdbKind& kind, const SdbKeys& attributes) {
    for (const SdbAttribute& at : attributes) {
        const bool name = kind.fileType == kQlinkFile && at.id == kQlinkName;
        const bool member = kind.fileType == kQlinkGroupFile && at.id == kQlinkGroupMember;
        if (!name && !member) continue;
        const std::string own = ownName(at.value);
        if (auto fault = nameFault(own)) return Failure{*fault, at.id};
        if (member && own.find('#') != std::string::npos && strcasecmp(partsOf(own)[2].c_str(), "CSTA") != 0)
            return Failure{SDBERR_QLINK_GROUP_NOT_CSTA, at.id};
    }
    return std::nullopt;
}

}  // namespace qlsim::sdb
