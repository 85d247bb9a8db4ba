#include "admin/dialogs/qlink_name.h"

#include <quillon/sdb.h>

namespace qladmin {
namespace {

// The text before the next "#" of `rest` into `part`, `rest` then after it;
// false when the "#" is missing or stands at the start.
bool takePart(std::string& rest, std::string& part) {
    const size_t hash = rest.find('#');
    if (hash == std::string::npos || hash == 0) return false;
    part = rest.substr(0, hash);
    rest.erase(0, hash + 1);
    return true;
}

}  // namespace

QlinkNameParts splitQlinkName(const std::string& name) {
    QlinkNameParts p;
    std::string rest = name;
    if (takePart(rest, p.vendor) && takePart(rest, p.link) && takePart(rest, p.serviceType)) p.server = rest;
    return p;
}

std::string joinQlinkName(const QlinkNameParts& p) {
    return p.vendor + "#" + p.link + "#" + p.serviceType + "#" + p.server;
}

std::string qlinkServiceType(const std::string& objectName) {
    std::string rest = objectName, vendor, link, type;
    if (takePart(rest, vendor) && takePart(rest, link) && takePart(rest, type)) return type;
    return objectName;
}

int qlinkPartFault(const std::string& part) {
    if (part.find('#') != std::string::npos) return 217;
    if (part.find('.') != std::string::npos) return SDBERR_DOT_IN_KEY;
    return 0;
}

}  // namespace qladmin
