// Opening, binding and closing endpoints of either provider, and t_look.
#include "endpoint.h"
#include "spx.h"
#include "ipx.h"

#include <ipxnet/address.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace tli;

namespace {

constexpr const char *kSpxDevice = "/dev/nspx";
constexpr const char *kIpxDevice = "/dev/ipx";

void describe(Provider provider, t_info &info) {
    info.addr = sizeof(ipxnet::IpxAddress);
    info.options = provider == Provider::spx ? kSpxOptionBytes : kIpxOptionBytes;
    info.tsdu = provider == Provider::spx ? 0 : static_cast<long>(kIpxMaxData);
    info.etsdu = -2;
    info.connect = -2;
    info.discon = -2;
    info.servtype = provider == Provider::spx ? T_COTS : T_CLTS;
}

// Returns 0, or -1 with t_errno set. Without a requested address `wanted` stays zero, which is
// socket number 0 and leaves the choice to the system.
int bind_socket(int fd, Endpoint &endpoint, const struct t_bind *req) {
    ipxnet::IpxAddress wanted{};
    if (req != nullptr && req->addr.len != 0 && !get_address(req->addr, wanted)) {
        return fail(TBADADDR);
    }
    const auto local = ipxnet::bind_address_of(wanted, endpoint.settings);
    if (!local) return fail(TBADADDR);
    const uint16_t socket = ipxnet::socket_number(wanted);
    // Sharing has to be set before bind(). Socket 0 is left out, as its port is picked by the
    // system.
    if (endpoint.provider == Provider::ipx && socket != 0) {
        // A fixed IPX socket is shared with its other receivers.
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    }
    if (bind(fd, reinterpret_cast<const sockaddr *>(&*local), sizeof *local) != 0) {
        if (errno == EADDRINUSE) return fail(TNOADDR);
        if (errno == EACCES) return fail(TACCES);
        return fail_system(errno);
    }
    return 0;
}

// Asks the kernel for the port, because a system-picked one is known only after bind(), and turns
// it back into an IPX address. A `ret` whose addr.maxlen is 0 succeeds without receiving the
// address.
int report_bound(int fd, const Endpoint &endpoint, struct t_bind *ret) {
    if (ret == nullptr) return 0;
    ret->qlen = 0;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) != 0) {
        return fail_system(errno);
    }
    const ipxnet::IpxAddress address = ipxnet::local_ipx_address(
        ipxnet::socket_of_port(ntohs(local.sin_port), endpoint.settings), endpoint.settings);
    return put_result(ret->addr, &address, sizeof address) ? 0 : fail(TBUFOVFLW);
}

}  // namespace

extern "C" {

// Each check that can refuse the call comes before enter(), so a refused open leaves no record in
// the table.
int t_open(const char *path, int oflag, struct t_info *info) {
    if (path == nullptr) return fail_system(EFAULT);
    Provider provider;
    if (std::strcmp(path, kSpxDevice) == 0) {
        provider = Provider::spx;
    } else if (std::strcmp(path, kIpxDevice) == 0) {
        provider = Provider::ipx;
    } else {
        return fail_system(ENOENT);
    }
    // O_RDWR | O_NONBLOCK passes; O_RDONLY, or O_RDWR | O_CREAT, is refused.
    if ((oflag & O_ACCMODE) != O_RDWR || (oflag & ~(O_ACCMODE | O_NONBLOCK)) != 0) {
        return fail(TBADFLAG);
    }
    // A setting that does not parse must not put the endpoint on another
    // network's ports.
    const auto settings = ipxnet::settings_from_environment();
    if (!settings) return fail_system(EINVAL);
    auto endpoint = std::make_shared<Endpoint>(provider, *settings);
    // Room for the largest payload, into which t_rcvudata reads the bytes that earlier pieces
    // already handed out.
    if (provider == Provider::ipx) endpoint->skip.reset(new uint8_t[kIpxMaxData]);
    const int fd = new_socket(provider, (oflag & O_NONBLOCK) != 0);
    if (fd < 0) return fail_system(errno);
    if (info != nullptr) describe(provider, *info);
    enter(fd, std::move(endpoint));
    return fd;
}

int t_bind(int fd, struct t_bind *req, struct t_bind *ret) {
    const auto endpoint = find(fd);
    if (!endpoint) return -1;
    if (endpoint->state != State::unbound) return fail(TOUTSTATE);
    if (bind_socket(fd, *endpoint, req) != 0) return -1;
    // The state moves on before the address is reported: with a `ret` buffer that is too small the
    // call fails with TBUFOVFLW, yet the endpoint is bound and a second t_bind gives TOUTSTATE.
    endpoint->state = State::idle;
    return report_bound(fd, *endpoint, ret);
}

int t_unbind(int fd) {
    const auto endpoint = find(fd);
    if (!endpoint) return -1;
    // A lost connection needs no t_rcvdis first: it is taken as seen.
    if (endpoint->state != State::idle && endpoint->state != State::lost) return fail(TOUTSTATE);
    // A socket cannot give its address back: a fresh one takes its place.
    if (const int error = renew_socket(fd, *endpoint)) return fail_system(error);
    // Reached only with the new socket in place; when the renewal fails, the state and the
    // connection's data stay as they were.
    endpoint->state = State::unbound;
    // The counts of a half-read packet and unsent bytes belong to the old socket and would corrupt
    // the framing of the next connection.
    endpoint->forget_connection();
    return 0;
}

// The record leaves the table before the descriptor is closed. Once close() returns, another
// thread's t_open may get the same number, and a later removal would take out its new record.
// spx_release() runs while the descriptor is still open.
int t_close(int fd) {
    const auto endpoint = remove(fd);
    if (!endpoint) return fail(TBADF);
    if (endpoint->provider == Provider::spx) spx_release(fd, *endpoint);
    close(fd);
    return 0;
}

int t_look(int fd) {
    const auto endpoint = find(fd);
    if (!endpoint) return -1;
    return endpoint->provider == Provider::spx ? spx_look(fd, *endpoint)
                                               : ipx_look(fd, *endpoint);
}

}  // extern "C"
