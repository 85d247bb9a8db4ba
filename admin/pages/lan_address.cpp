/*
 * Takes a colon-joined LAN address apart and builds it again, with the network and node
 * zero-filled to full width.
 */
#include "admin/pages/lan_address.h"

namespace qladmin {

LanAddress LanAddress::parse(std::string_view value) {
    LanAddress a;
    if (value.empty()) return a;
    a.split = false;
    const size_t first = value.find(':');
    if (first == std::string_view::npos || first == 0) return a;
    a.network = value.substr(0, first);
    const std::string_view rest = value.substr(first + 1);
    const size_t second = rest.find(':');
    // For "1A:2B" the network is kept, the node stays empty and split stays false.
    if (second == std::string_view::npos || second == 0) return a;
    a.node = rest.substr(0, second);
    a.socket = rest.substr(second + 1);
    a.split = true;
    return a;
}

std::string LanAddress::compose() const {
    if (network.empty() && node.empty()) return {};
    return padded().network + ":" + padded().node + ":" + (socket.empty() ? "ffff" : socket);
}

LanAddress LanAddress::padded() const {
    const std::string zeros = "000000000000";
    // Twelve zeros in front make each text long enough for the substr below, so the network "1A"
    // gives "0000001A".
    const std::string net = zeros + network, nd = zeros + node;
    return {net.substr(net.size() - 8), nd.substr(nd.size() - 12), socket, split};
}

}  // namespace qladmin
