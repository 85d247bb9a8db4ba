// A Qlink's name is the ServerID clients open streams to: vendor, link
// name, service type and server joined by "#". The Qlink dialogs build it
// from its parts and take an old one apart.
#pragma once

#include <string>

namespace qladmin {

struct QlinkNameParts {
    std::string vendor, link, serviceType, server;
};

// Takes `name` apart from the left: each part ends at the next "#"; where a
// "#" is missing or opens the rest, the taking apart stops and the parts
// still to come stay empty.
QlinkNameParts splitQlinkName(const std::string& name);
// vendor#link#serviceType#server.
std::string joinQlinkName(const QlinkNameParts& parts);

// The service type of a directory object name ("name.context"): the text
// between the second and the third "#", or the whole name when one of
// these "#" is missing or opens what is left.
std::string qlinkServiceType(const std::string& objectName);

// What a part typed into a Qlink dialog may not hold: 0 when it is fine,
// 217 for a "#" (a separator of the name), 551 for a "." (a dot in a key).
int qlinkPartFault(const std::string& part);

}  // namespace qladmin
