// The SPX / IPX address of a worktop as its record keeps it: the network,
// the node and the socket joined by ":".
#pragma once

#include <string>
#include <string_view>

namespace qladmin {

// The LAN address "network:node:socket". A value splits into its parts
// when both colons stand past the start of the text before them.
struct LanAddress {
    std::string network, node, socket;
    bool split = true;  // false: the text did not split into its parts

    static LanAddress parse(std::string_view value);
    // The network padded to 8 and the node to 12 characters with leading
    // "0"s, then the socket ("ffff" when none was stored); empty when both
    // network and node are.
    std::string compose() const;
    // The network and node with their leading "0"s.
    LanAddress padded() const;
};

}  // namespace qladmin
