// Process-wide state of the Winsock stand-in: the start-up count, the network
// settings read at the first start-up, the socket table and the per-thread
// last error.
#ifndef QL_WINSOCK_RUNTIME_H
#define QL_WINSOCK_RUNTIME_H

#include <memory>

#include <ipxnet/settings.h>

#include "core.h"

namespace qlws {

class Socket;

// The settings in force since the start-up count last left 0.
ipxnet::Settings current_settings();

std::shared_ptr<Socket> find_socket(Handle s);
void add_socket(const std::shared_ptr<Socket> &socket);
std::shared_ptr<Socket> remove_socket(Handle s);

// The WSAE* number for an errno value.
int error_from_errno(int error);
// fail(error_from_errno(error)).
int fail_errno(int error);

}  // namespace qlws

#endif
