// IPX datagrams: one UDP datagram each, [packet type][payload].
//
// A datagram longer than the caller's buffer is handed out in pieces with
// T_MORE. It stays queued in the kernel (read with MSG_PEEK) until its last
// piece is taken, so that the descriptor stays readable while a piece is
// waiting.
#include "ipx.h"

#include <ipxnet/address.h>
#include <ipxnet/wire.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace tli {

int ipx_look(int fd, Endpoint &endpoint) {
    if (endpoint.state != State::idle) return 0;
    uint8_t type;
    return recv(fd, &type, 1, MSG_PEEK | MSG_DONTWAIT) >= 0 ? T_DATA : 0;
}


}  // namespace tli

using namespace tli;

extern "C" {

int t_sndudata(int fd, struct t_unitdata *unitdata) {
    const auto held = find(fd);
    Endpoint *endpoint = of_provider(held, Provider::ipx);
    if (endpoint == nullptr) return -1;
    if (endpoint->state != State::idle) return fail(TOUTSTATE);
    if (unitdata == nullptr) return fail_system(EFAULT);
    ipxnet::IpxAddress to{};
    if (!get_address(unitdata->addr, to)) return fail(TBADADDR);
    const auto destination = ipxnet::destination_of(to, endpoint->settings);
    if (!destination) return fail(TBADADDR);
    uint8_t packet_type = 0;
    if (unitdata->opt.len > kIpxOptionBytes || (unitdata->opt.len > 0 && !unitdata->opt.buf)) {
        return fail(TBADOPT);
    }
    if (unitdata->opt.len == 1) packet_type = static_cast<uint8_t>(unitdata->opt.buf[0]);
    if (unitdata->udata.len > kIpxMaxData) return fail(TBADDATA);
    if (unitdata->udata.len > 0 && unitdata->udata.buf == nullptr) return fail_system(EFAULT);
    const int flags = non_blocking(fd) ? MSG_DONTWAIT : 0;
    if (ipxnet::send_datagram(fd, &*destination, packet_type, unitdata->udata.buf,
                              unitdata->udata.len, flags) < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) return fail(TFLOW);
        if (errno == EACCES) return fail(TACCES);
        return fail_system(errno);
    }
    return 0;
}

int t_rcvudata(int fd, struct t_unitdata *unitdata, int *flags) {
    const auto held = find(fd);
    Endpoint *endpoint = of_provider(held, Provider::ipx);
    if (endpoint == nullptr) return -1;
    if (endpoint->state != State::idle) return fail(TOUTSTATE);
    if (unitdata == nullptr) return fail_system(EFAULT);
    // Results that cannot fit are refused before the datagram is touched.
    netbuf &addr = unitdata->addr;
    netbuf &opt = unitdata->opt;
    netbuf &udata = unitdata->udata;
    if ((addr.maxlen > 0 && (addr.maxlen < sizeof(ipxnet::IpxAddress) || !addr.buf)) ||
        (opt.maxlen > 0 && !opt.buf)) {
        return fail(TBUFOVFLW);
    }
    if (udata.maxlen > 0 && udata.buf == nullptr) return fail_system(EFAULT);
    // The datagram is read again from its start, past what earlier pieces
    // handed out; it leaves the kernel with its last piece.
    ipxnet::Datagram piece{};
    while (ipxnet::receive_datagram(fd, udata.buf, udata.maxlen, MSG_PEEK | MSG_DONTWAIT, piece,
                                    endpoint->skip.get(), endpoint->datagram_offset) != 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK) return fail_system(errno);
        if (non_blocking(fd)) return fail(TNODATA);
        ipxnet::wait_readable(fd, -1);
    }
    const bool more = piece.truncated;
    if (more) {
        endpoint->datagram_offset += piece.length;
    } else {
        endpoint->datagram_offset = 0;
        recv(fd, nullptr, 0, MSG_DONTWAIT);  // the datagram is done: drop it
    }
    const ipxnet::IpxAddress from = ipxnet::ipx_of(piece.from, endpoint->settings);
    put_result(addr, &from, sizeof from);
    put_result(opt, &piece.packet_type, kIpxOptionBytes);
    udata.len = static_cast<unsigned>(piece.length);
    if (flags != nullptr) *flags = more ? T_MORE : 0;
    return 0;
}

}  // extern "C"
