// The calls of core.h: each checks start-up and the handle, then hands over
// to the socket.
#include "core.h"

#include <winsock/codes.h>

#include <utility>

#include "runtime.h"
#include "socket.h"

namespace qlws {

namespace {

// The socket behind `s`, or nullptr with the error set.
std::shared_ptr<Socket> lookup(Handle s) {
    // Start-up is tested before the handle, so a call made too early reports WSANOTINITIALISED
    // even if its handle is bad as well.
    if (!started()) {
        fail(WSANOTINITIALISED);
        return nullptr;
    }
    // The returned shared_ptr keeps the socket object alive for the caller, even if another thread
    // closes the handle in the meantime.
    auto socket = find_socket(s);
    if (!socket) fail(WSAENOTSOCK);
    return socket;
}

}  // namespace

Handle create(Kind kind, uint8_t packet_type) {
    // The comma runs fail() only to set the error; its int result is dropped and kNoHandle is
    // returned.
    if (!started()) return fail(WSANOTINITIALISED), kNoHandle;
    const ipxnet::Settings settings = current_settings();
    int error = 0;
    // SPX has its own factory and takes no packet type. The other three kinds share one factory,
    // which uses the packet type for IPX datagrams.
    auto socket = kind == Kind::spx ? make_spx_socket(settings, error)
                                    : make_inet_socket(kind, packet_type, settings, error);
    if (!socket) return fail(error), kNoHandle;
    // Registration comes before the handle is handed out, so the caller's first use of it can
    // already be looked up.
    add_socket(socket);
    return socket->handle();
}

int close(Handle s) {
    if (!started()) return fail(WSANOTINITIALISED);
    // The socket leaves the table before it is shut, so new calls stop finding it while calls
    // already running keep their own reference. Only the caller that gets the pointer here goes on
    // to shut().
    auto socket = remove_socket(s);
    if (!socket) return fail(WSAENOTSOCK);
    socket->shut();
    return 0;
}

// Runs `call` on the socket behind `s`; -1 with the error set when there is
// none.
template <class Call>
auto with_socket(Handle s, Call call) -> decltype(call(std::declval<Socket &>())) {
    // The local shared_ptr must outlive `call`, which receives a plain reference. The result type
    // follows the lambda, so -1 becomes an int or a long to match.
    auto socket = lookup(s);
    return socket ? call(*socket) : -1;
}

int bind(Handle s, const Endpoint &address) {
    return with_socket(s, [&](Socket &socket) { return socket.bind(address); });
}

int connect(Handle s, const Endpoint &address) {
    return with_socket(s, [&](Socket &socket) { return socket.connect(address); });
}

long send(Handle s, const void *data, size_t length, bool end_of_message) {
    return with_socket(s, [&](Socket &socket) { return socket.send(data, length, end_of_message); });
}

long receive(Handle s, void *buffer, size_t length, bool *partial) {
    return with_socket(s, [&](Socket &socket) { return socket.receive(buffer, length, partial); });
}

long send_to(Handle s, const void *data, size_t length, const Endpoint &to) {
    return with_socket(s, [&](Socket &socket) { return socket.send_to(data, length, to); });
}

long receive_from(Handle s, void *buffer, size_t length, Endpoint *from) {
    return with_socket(s, [&](Socket &socket) { return socket.receive_from(buffer, length, from); });
}

int readable(Handle s, uint32_t &bytes) {
    return with_socket(s, [&](Socket &socket) { return socket.readable(bytes); });
}

int set_nonblocking(Handle s, bool on) {
    return with_socket(s, [&](Socket &socket) { return socket.set_nonblocking(on); });
}

int set_broadcast(Handle s, bool on) {
    return with_socket(s, [&](Socket &socket) { return socket.set_broadcast(on); });
}

int get_broadcast(Handle s, bool &on) {
    return with_socket(s, [&](Socket &socket) { return socket.get_broadcast(on); });
}

int set_packet_type(Handle s, uint8_t type) {
    return with_socket(s, [&](Socket &socket) { return socket.set_packet_type(type); });
}

int get_packet_type(Handle s, uint8_t &type) {
    return with_socket(s, [&](Socket &socket) { return socket.get_packet_type(type); });
}

int get_kind(Handle s, Kind &kind) {
    return with_socket(s, [&](Socket &socket) {
        // `kind` is written only when the lookup succeeds; on failure the caller's value stays as
        // it was.
        kind = socket.kind();
        return 0;
    });
}

int spx_status(Handle s, SpxStatus &status) {
    return with_socket(s, [&](Socket &socket) { return socket.spx_status(status); });
}

int async_select(Handle s, void *window, unsigned message, long events) {
    return with_socket(s, [&](Socket &socket) { return socket.async_select(window, message, events); });
}

}  // namespace qlws
