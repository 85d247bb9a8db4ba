// Setting up and ending SPX connections.
#include "spx.h"

#include <ipxnet/address.h>
#include <ipxnet/wire.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace tli {

namespace {

// How long a blocking connect waits for the accepting side's identifier.
constexpr int kConfirmWaitMs = 10000;

// A null call means the caller wants no results. Otherwise all three buffers are tried even after
// one does not fit, because put_result stands to the left of each &&.
int report_call(const Endpoint &endpoint, t_call *call) {
    if (call == nullptr) return 0;
    uint8_t options[kSpxOptionBytes] = {};
    // The identifier goes in first, in host byte order; the bytes after it keep the zeros from the
    // initializer.
    std::memcpy(options, &endpoint.connection_id, sizeof endpoint.connection_id);
    bool fits = put_result(call->addr, &endpoint.peer, sizeof endpoint.peer);
    fits = put_result(call->opt, options, sizeof options) && fits;
    fits = put_result(call->udata, nullptr, 0) && fits;
    call->sequence = 0;
    // The connection stands even when a result did not fit.
    return fits ? 0 : fail(TBUFOVFLW);
}

// Without wait this is a single look: TNODATA leaves the state at connecting, so the caller can
// ask again. With wait the deadline is fixed before the loop, so early wake-ups do not stretch it.
int confirm(int fd, Endpoint &endpoint, t_call *call, bool wait) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kConfirmWaitMs);
    for (;;) {
        const Confirmation seen = peek_confirmation(fd, endpoint);
        if (seen.next == Next::lost) {
            shutdown(fd, SHUT_RDWR);
            return lose(endpoint);
        }
        if (seen.next == Next::packet) {
            // The peek left the packet queued. MSG_TRUNC with a null buffer makes TCP discard
            // these bytes without copying them.
            if (recv(fd, nullptr, kControlPacket, MSG_TRUNC | MSG_DONTWAIT) !=
                static_cast<ssize_t>(kControlPacket)) {
                return lose(endpoint);
            }
            endpoint.connection_id = seen.connection_id;
            endpoint.state = State::connected;
            // Called for its side effect only: it moves the low-water mark from the confirmation
            // to what the first data packet needs.
            examine(fd, endpoint);
            return report_call(endpoint, call);
        }
        if (!wait) return fail(TNODATA);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // A timeout is reported as a system error rather than TLOOK, but the state still becomes
        // lost, so later calls answer TLOOK.
        if (left <= 0) {
            shutdown(fd, SHUT_RDWR);
            endpoint.state = State::lost;
            return fail_system(ETIMEDOUT);
        }
        ipxnet::wait_readable(fd, static_cast<int>(left));
    }
}


}  // namespace

}  // namespace tli

using namespace tli;

extern "C" {

// The arguments are checked before connect, so a bad one leaves the endpoint idle and the socket
// untouched.
int t_connect(int fd, struct t_call *sndcall, struct t_call *rcvcall) {
    const auto held = find(fd);
    Endpoint *endpoint = of_provider(held, Provider::spx);
    if (endpoint == nullptr) return -1;
    if (endpoint->state != State::idle) return fail(TOUTSTATE);
    ipxnet::IpxAddress to{};
    if (sndcall == nullptr || !get_address(sndcall->addr, to)) return fail(TBADADDR);
    if (sndcall->udata.len != 0) return fail(TBADDATA);
    const auto destination = ipxnet::destination_of(to, endpoint->settings);
    if (!destination || ipxnet::is_broadcast_node(to)) return fail(TBADADDR);
    const int result =
        connect(fd, reinterpret_cast<const sockaddr *>(&*destination), sizeof *destination);
    // EINPROGRESS and EINTR both leave the connection attempt running in the kernel; its outcome
    // is picked up by peek_confirmation.
    if (result != 0 && errno != EINPROGRESS && errno != EINTR) {
        // These errors mean the peer was not reached: the endpoint becomes lost and needs t_snddis
        // before another attempt. Other errors leave it idle.
        if (errno == ECONNREFUSED || errno == ENETUNREACH || errno == EHOSTUNREACH ||
            errno == ETIMEDOUT) {
            return lose(*endpoint);
        }
        return fail_system(errno);
    }
    endpoint->peer = to;
    endpoint->state = State::connecting;
    want_bytes(fd, *endpoint, ipxnet::kFrameHeader);
    // A non-blocking caller gets TNODATA even if the identifier has already come, and finishes
    // with t_rcvconnect.
    if (non_blocking(fd)) return fail(TNODATA);
    return confirm(fd, *endpoint, rcvcall, true);
}

// Each blocking call starts a new wait of up to 10000 ms.
int t_rcvconnect(int fd, struct t_call *call) {
    const auto held = find(fd);
    Endpoint *endpoint = of_provider(held, Provider::spx);
    if (endpoint == nullptr) return -1;
    if (endpoint->state == State::lost) return fail(TLOOK);
    if (endpoint->state != State::connecting) return fail(TOUTSTATE);
    return confirm(fd, *endpoint, call, !non_blocking(fd));
}


int t_snddis(int fd, struct t_call *call) {
    const auto held = find(fd);
    Endpoint *endpoint = of_provider(held, Provider::spx);
    if (endpoint == nullptr) return -1;
    if (endpoint->state == State::unbound || endpoint->state == State::idle) {
        return fail(TOUTSTATE);
    }
    if (call != nullptr && call->udata.len != 0) return fail(TBADDATA);
    // Must come before renew_socket, since it flushes and drains the old socket. The state turns
    // idle only once the new socket is in place.
    spx_release(fd, *endpoint);
    if (const int error = renew_socket(fd, *endpoint)) return fail_system(error);
    endpoint->state = State::idle;
    endpoint->forget_connection();
    return 0;
}


}  // extern "C"
