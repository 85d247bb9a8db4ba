// A port that TCP and UDP can both bind now (found with the system's own
// sockets, in a file of its own since the Winsock names collide with them).
#ifndef QL_TESTS_WINSOCK_FREE_PORT_H
#define QL_TESTS_WINSOCK_FREE_PORT_H

#include <cstdint>

namespace wstest {

uint16_t free_port();

}  // namespace wstest

#endif
