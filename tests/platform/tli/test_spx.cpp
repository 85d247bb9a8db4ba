// SPX endpoints: connection set-up, whole messages and T_MORE pieces both
// ways, readiness as poll and select see it, and the end of a connection.
#include "tli_fixture.h"

#include <fcntl.h>
#include <sys/select.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <functional>
#include <thread>

#include <ipxnet/address.h>
#include <ipxnet/wire.h>

#include <netinet/in.h>
#include <unistd.h>

namespace tlitest {
namespace {

using spxserver::SpxConnection;

// Byte i is seed + 7i + i/251, cut to eight bits. The first two terms alone would repeat every 256
// bytes; the division breaks that period, so data shifted by a whole 256 bytes is noticed. With
// seed 1, byte 0 is 1 while byte 256 is 1 + 1792 + 1 = 1794, which is stored as 2.
std::vector<uint8_t> pattern(size_t length, uint8_t seed = 0) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
    return bytes;
}

// Writes raw bytes onto the server's end, below its own packet framing.
void send_raw(SpxConnection &server, const std::vector<uint8_t> &bytes) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error that the assertion reports, where
    // SIGPIPE would end the whole test program. A failed assertion here leaves only this helper;
    // the calling test goes on.
    ASSERT_EQ(::send(server.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
}

// Builds the bytes of one packet, header first, for tests that send it cut up or with unusual
// flags. The length goes into the header as 16 bits, so a payload may have at most 65535 bytes.
std::vector<uint8_t> packet(const std::vector<uint8_t> &payload, uint8_t flags) {
    std::vector<uint8_t> bytes(ipxnet::kFrameHeader + payload.size());
    ipxnet::put_frame_header(bytes.data(), static_cast<uint16_t>(payload.size()), flags);
    std::copy(payload.begin(), payload.end(), bytes.begin() + ipxnet::kFrameHeader);
    return bytes;
}

// The outcome of one successful t_rcv: its byte count, which is 0 for an empty message, and the
// flags it set.
struct Piece {
    int bytes;
    int flags;
};

// Reads pieces until one comes without T_MORE.
std::vector<Piece> read_pieces(int fd, std::vector<uint8_t> &message, unsigned capacity) {
    std::vector<Piece> pieces;
    std::vector<char> buffer(capacity);
    for (;;) {
        // No test expects -1 as flags, so a t_rcv that forgets to set them shows up in the
        // recorded piece.
        int flags = -1;
        const int got = t_rcv(fd, buffer.data(), capacity, &flags);
        EXPECT_GE(got, 0) << "t_errno " << t_errno;
        // A failed read must leave before the insert below, which would otherwise get an end in
        // front of its beginning. The caller then sees the pieces read so far, and the test is
        // already marked as failed.
        if (got < 0) return pieces;
        message.insert(message.end(), buffer.begin(), buffer.begin() + got);
        pieces.push_back({got, flags});
        if ((flags & T_MORE) == 0) return pieces;
    }
}

class SpxTest : public TliNetwork {};

TEST_F(SpxTest, NonBlockingConnectCompletesThroughPollAndRcvconnect) {
    const int fd = open_spx(true);
    const ipxnet::IpxAddress to = listener_->address();
    t_call call{};
    call.addr = in_buffer(&to, sizeof to);
    // On a non-blocking endpoint -1 with TNODATA means the connect is under way, not that it
    // failed; t_rcvconnect finishes it later.
    ASSERT_EQ(t_connect(fd, &call, nullptr), -1);
    EXPECT_EQ(t_errno, TNODATA);

    // Until the accepting side has sent its identifier there is nothing.
    EXPECT_FALSE(readable(fd, 50));
    EXPECT_EQ(t_look(fd), 0);
    EXPECT_EQ(t_rcvconnect(fd, nullptr), -1);
    EXPECT_EQ(t_errno, TNODATA);

    // One thread can play both sides here because the connect above has already returned.
    // Accepting is what sends the identifier that the endpoint is waiting for.
    int error = 0;
    auto server = listener_->accept(5000, error);
    ASSERT_TRUE(server);
    ASSERT_TRUE(readable(fd, 5000));
    EXPECT_EQ(t_look(fd), T_CONNECT);

    ipxnet::IpxAddress peer{};
    // The filler is neither zero nor a likely identifier, so the checks for two zero bytes at the
    // end hold only if t_rcvconnect really wrote all four.
    uint8_t options[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    t_call confirmation{};
    confirmation.addr = out_buffer(&peer, sizeof peer);
    confirmation.opt = out_buffer(options, sizeof options);
    ASSERT_EQ(t_rcvconnect(fd, &confirmation), 0) << "t_errno " << t_errno;
    EXPECT_EQ(confirmation.addr.len, 12u);
    EXPECT_EQ(std::memcmp(&peer, &to, sizeof peer), 0);
    ASSERT_EQ(confirmation.opt.len, 4u);
    // The identifier is the first two option bytes, copied without swapping, so it has to match
    // connection_id() in the same byte order.
    uint16_t id = 0;
    std::memcpy(&id, options, sizeof id);
    EXPECT_EQ(id, server->connection_id());
    EXPECT_EQ(options[2], 0);
    EXPECT_EQ(options[3], 0);

    // The control packet is consumed: nothing is readable now.
    EXPECT_FALSE(readable(fd, 0));
    EXPECT_EQ(t_look(fd), 0);
}

TEST_F(SpxTest, BlockingConnectWaitsForTheIdentifier) {
    const int fd = open_spx(false);
    std::unique_ptr<SpxConnection> server;
    // The accept needs its own thread: t_connect does not return until the identifier arrives, and
    // that is sent only once the connection is accepted.
    std::thread acceptor([&] {
        int error = 0;
        server = listener_->accept(5000, error);
    });
    const ipxnet::IpxAddress to = listener_->address();
    t_call call{};
    call.addr = in_buffer(&to, sizeof to);
    uint8_t options[4] = {};
    t_call confirmation{};
    confirmation.opt = out_buffer(options, sizeof options);
    const int result = t_connect(fd, &call, &confirmation);
    // The join comes before the first ASSERT, since a fatal assertion returns from the test and
    // destroying a thread that is still joinable terminates the program. It also makes the
    // acceptor's write to server visible here.
    acceptor.join();
    ASSERT_EQ(result, 0) << "t_errno " << t_errno;
    ASSERT_TRUE(server);
    uint16_t id = 0;
    std::memcpy(&id, options, sizeof id);
    EXPECT_EQ(id, server->connection_id());
}

TEST_F(SpxTest, RefusedConnectIsADisconnect) {
    // Same network and node as the listener but a socket number nobody listens on, so the host is
    // reachable and the connection itself is refused.
    ipxnet::IpxAddress nobody = listener_->address();
    ipxnet::set_socket_number(nobody, unused_socket());
    t_call call{};
    call.addr = in_buffer(&nobody, sizeof nobody);

    const int blocking = open_spx(false);
    EXPECT_EQ(t_connect(blocking, &call, nullptr), -1);
    EXPECT_EQ(t_errno, TLOOK);
    EXPECT_EQ(t_look(blocking), T_DISCONNECT);

    const int later = open_spx(true);
    // The refusal may be known at once or only after a wait. Either way the last failing call must
    // leave TLOOK: t_connect itself in the first case, t_rcvconnect in the second, which is why
    // the check stands after the branch.
    if (t_connect(later, &call, nullptr) == -1 && t_errno == TNODATA) {
        ASSERT_TRUE(readable(later, 5000));
        EXPECT_EQ(t_rcvconnect(later, nullptr), -1);
    }
    EXPECT_EQ(t_errno, TLOOK);
    EXPECT_EQ(t_look(later), T_DISCONNECT);
    // The endpoint can be unbound and used again.
    EXPECT_EQ(t_unbind(later), 0);
    EXPECT_EQ(t_bind(later, nullptr, nullptr), 0);
}

TEST_F(SpxTest, FirstPacketThatIsNotTheIdentifierIsADisconnect) {
    // A peer that speaks something else: its first packet is not the
    // identifier. It stays connected, so only the packet can give it away.
    const uint16_t stranger = unused_socket();
    // A plain TCP socket stands in for the server, because listener_ would send a proper
    // identifier on accept and the test has to choose the first bytes itself.
    const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is computed from the IPX socket number with the same settings the endpoint gets, so
    // connecting to the address in `to` ends up at this socket.
    local.sin_port = htons(ipxnet::port_of_socket(stranger, settings_));
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr *>(&local), sizeof local), 0);
    ASSERT_EQ(::listen(listening, 4), 0);
    const ipxnet::IpxAddress to = ipxnet::local_ipx_address(stranger, settings_);

    // The identifier is a control packet with two payload bytes. The first entry has that length
    // but the wrong flag, the last has the flag but the wrong length, and the middle one has
    // neither, so a check of just one property lets a case through.
    const std::vector<uint8_t> firsts[] = {
        packet({'h', 'i'}, ipxnet::kEndOfMessage),  // data, the identifier's length
        packet({}, ipxnet::kEndOfMessage),          // an empty message, shorter
        packet({1, 2, 3}, ipxnet::kControl),         // a control packet of the wrong length
    };
    for (const auto &first : firsts) {
        SCOPED_TRACE(first.size());
        // Each turn uses a fresh endpoint, as the previous one is left with its disconnect
        // pending; the fixture closes them all at the end.
        const int fd = open_spx(true);
        t_call call{};
        call.addr = in_buffer(&to, sizeof to);
        ASSERT_EQ(t_connect(fd, &call, nullptr), -1);
        // The kernel completes the TCP handshake through the listen backlog, so accepting after
        // t_connect has returned still finds the connection.
        const int accepted = ::accept(listening, nullptr, nullptr);
        ASSERT_GE(accepted, 0);
        ASSERT_EQ(::send(accepted, first.data(), first.size(), 0),
                  static_cast<ssize_t>(first.size()));
        ASSERT_TRUE(readable(fd, 5000));
        set_blocking(fd, true);  // must not wait out the connect limit
        EXPECT_EQ(t_rcvconnect(fd, nullptr), -1);
        EXPECT_EQ(t_errno, TLOOK);
        EXPECT_EQ(t_look(fd), T_DISCONNECT);
        ::close(accepted);
    }
    ::close(listening);
}

TEST_F(SpxTest, WholeMessagesBothWays) {
    std::unique_ptr<SpxConnection> server;
    const int fd = connect_spx(server);
    ASSERT_TRUE(server);
    // Empty, small, one block, the largest packet, and more than one packet.
    for (const size_t length : {size_t{0}, size_t{1}, size_t{4096}, size_t{65535}, size_t{140000}}) {
        SCOPED_TRACE(length);
        const auto out = pattern(length, 1);
        // t_snd takes a plain char pointer although it only reads here, hence the casts. The full
        // length must be reported even for 140000 bytes, which need at least three packets of up
        // to 65535.
        ASSERT_EQ(t_snd(fd, reinterpret_cast<char *>(const_cast<uint8_t *>(out.data())),
                        static_cast<unsigned>(length), 0),
                  static_cast<int>(length));
        EXPECT_EQ(server_message(*server), out);

        if (length > ipxnet::kMaxFramePayload) continue;  // the server sends one packet at most
        const auto back = pattern(length, 2);
        ASSERT_EQ(server->send(back.data(), back.size()), 0);
        ASSERT_TRUE(readable(fd, 5000));
        std::vector<uint8_t> message;
        // The buffer is larger than the largest packet, so each message must come back as a single
        // piece with no T_MORE, the empty one included.
        const auto pieces = read_pieces(fd, message, 70000);
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].flags, 0);
        EXPECT_EQ(message, back);
        EXPECT_FALSE(readable(fd, 0));
    }
}

TEST_F(SpxTest, PiecesCarryMoreUntilTheMessageEnds) {
    std::unique_ptr<SpxConnection> server;
    const int fd = connect_spx(server);
    ASSERT_TRUE(server);

    // A 10000-byte message sent as three packets, read with a 4096-byte buffer.
    const auto whole = pattern(10000, 3);
    // The last argument tells whether the packet ends the message, so only the third one does.
    ASSERT_EQ(server->send(whole.data(), 4000, false), 0);
    ASSERT_EQ(server->send(whole.data() + 4000, 4000, false), 0);
    ASSERT_EQ(server->send(whole.data() + 8000, 2000, true), 0);
    std::vector<uint8_t> message;
    auto pieces = read_pieces(fd, message, 4096);
    // Pieces follow the packets and are not filled up from the next one: the first read returns
    // 4000 bytes although the buffer has room for 96 more.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].bytes, 4000);
    EXPECT_EQ(pieces[0].flags, T_MORE);
    EXPECT_EQ(pieces[1].flags, T_MORE);
    EXPECT_EQ(pieces[2].bytes, 2000);
    EXPECT_EQ(pieces[2].flags, 0);
    EXPECT_EQ(message, whole);

    // A buffer smaller than one packet cuts it; the next message stays apart.
    const auto first = pattern(4000, 4);
    const auto second = pattern(10, 5);
    ASSERT_EQ(server->send(first.data(), first.size()), 0);
    ASSERT_EQ(server->send(second.data(), second.size()), 0);
    message.clear();
    pieces = read_pieces(fd, message, 1500);
    // The 4000 bytes come out as 1500, 1500 and 1000. The third read stops there with 500 bytes of
    // buffer free, because the next message must not be joined to this one.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].bytes, 1500);
    EXPECT_EQ(pieces[1].flags, T_MORE);
    EXPECT_EQ(pieces[2].bytes, 1000);
    EXPECT_EQ(message, first);
    message.clear();
    EXPECT_EQ(read_pieces(fd, message, 1500).size(), 1u);
    EXPECT_EQ(message, second);

    // Client pieces with T_MORE reach the server as one message.
    const auto parts = pattern(9000, 6);
    char *data = reinterpret_cast<char *>(const_cast<uint8_t *>(parts.data()));
    // The server must see 3000 + 0 + 6000 = 9000 bytes as one message. The empty piece in the
    // middle adds nothing and, since it carries T_MORE, must not end the message either.
    ASSERT_EQ(t_snd(fd, data, 3000, T_MORE), 3000);
    ASSERT_EQ(t_snd(fd, data + 3000, 0, T_MORE), 0);
    ASSERT_EQ(t_snd(fd, data + 3000, 6000, 0), 6000);
    EXPECT_EQ(server_message(*server), parts);
}

TEST_F(SpxTest, ReadableOnlyWhenAWholePacketIsThere) {
    std::unique_ptr<SpxConnection> server;
    const int fd = connect_spx(server);
    ASSERT_TRUE(server);
    // The endpoint comes back from connect_spx blocking; with an incomplete packet, t_rcv would
    // then wait instead of returning TNODATA.
    set_blocking(fd, false);
    const auto payload = pattern(3000, 7);
    const auto bytes = packet(payload, ipxnet::kEndOfMessage);
    // The packet is cut inside its header and again inside its payload, so that each stage of an
    // arriving packet can be checked by itself.
    const std::vector<uint8_t> header_part(bytes.begin(), bytes.begin() + 2);
    const std::vector<uint8_t> payload_part(bytes.begin() + 2, bytes.begin() + 1000);
    const std::vector<uint8_t> rest(bytes.begin() + 1000, bytes.end());
    char buffer[4096];
    int flags = 0;

    // Checks poll and select alike, since callers may use either. The set is rebuilt on each call
    // because select overwrites it, and the zero timeout makes select report the present state
    // without waiting.
    const auto nothing_readable = [&] {
        EXPECT_FALSE(readable(fd, 50));
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        timeval none{0, 0};
        EXPECT_EQ(select(fd + 1, &set, nullptr, nullptr, &none), 0);
    };
    // Part of a header does not wake the caller.
    send_raw(*server, header_part);
    nothing_readable();
    EXPECT_EQ(t_look(fd), 0);
    // Once a header is in, the first look at it asks the kernel to wait for
    // the whole packet.
    send_raw(*server, payload_part);
    EXPECT_EQ(t_look(fd), 0);
    // This check has to follow the t_look above: until the endpoint has looked at the header, the
    // bytes already there may make the descriptor readable.
    nothing_readable();
    // The failed read must not lose the part that has arrived; the comparison with the whole
    // payload further down would show it.
    EXPECT_EQ(t_rcv(fd, buffer, sizeof buffer, &flags), -1);
    EXPECT_EQ(t_errno, TNODATA);
    nothing_readable();
    send_raw(*server, rest);
    ASSERT_TRUE(readable(fd, 5000));
    EXPECT_EQ(t_look(fd), T_DATA);

    // A piece read with T_MORE leaves the rest readable.
    ASSERT_EQ(t_rcv(fd, buffer, 1000, &flags), 1000);
    EXPECT_EQ(flags, T_MORE);
    EXPECT_TRUE(readable(fd, 0));
    // Reading goes on behind the first 1000 bytes, so 2000 of the 3000 remain, and they end the
    // message with flags 0.
    ASSERT_EQ(t_rcv(fd, buffer + 1000, sizeof buffer - 1000, &flags), 2000);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(std::memcmp(buffer, payload.data(), payload.size()), 0);
    EXPECT_FALSE(readable(fd, 0));

    // Packets that carry nothing for the caller do not wake it, and an empty
    // message does.
    send_raw(*server, packet({}, 0));
    send_raw(*server, packet({0x12, 0x34}, ipxnet::kControl));
    // This read has to pass over both packets and then report that there is no data. The empty
    // packet lacks the end-of-message flag and the other is a control packet, so neither is a
    // message to return.
    EXPECT_EQ(t_rcv(fd, buffer, sizeof buffer, &flags), -1);
    EXPECT_EQ(t_errno, TNODATA);
    EXPECT_FALSE(readable(fd, 50));
    send_raw(*server, packet({}, ipxnet::kEndOfMessage));
    ASSERT_TRUE(readable(fd, 5000));
    // An empty message is a success with 0 bytes, distinct from the -1 with TNODATA above.
    EXPECT_EQ(t_rcv(fd, buffer, sizeof buffer, &flags), 0);
    EXPECT_EQ(flags, 0);
}

TEST_F(SpxTest, DisconnectComesAfterWhatWasSentBeforeIt) {
    std::unique_ptr<SpxConnection> server;
    const int fd = connect_spx(server);
    ASSERT_TRUE(server);
    const auto last = pattern(500, 8);
    ASSERT_EQ(server->send(last.data(), last.size()), 0);
    server.reset();  // the server closes its end

    ASSERT_TRUE(readable(fd, 5000));
    // Data and the end of the connection may both have arrived by now, and the data must be
    // announced first or the caller would give up the last message.
    EXPECT_EQ(t_look(fd), T_DATA);
    std::vector<uint8_t> message;
    read_pieces(fd, message, 4096);
    EXPECT_EQ(message, last);

    // The end of the connection keeps the descriptor readable, so a caller that sleeps in poll or
    // select learns of it. Neither t_look nor the failing calls below use the event up.
    EXPECT_TRUE(readable(fd, 0));
    EXPECT_EQ(t_look(fd), T_DISCONNECT);
    char buffer[16];
    int flags = 0;
    EXPECT_EQ(t_rcv(fd, buffer, sizeof buffer, &flags), -1);
    EXPECT_EQ(t_errno, TLOOK);
    EXPECT_EQ(t_snd(fd, buffer, sizeof buffer, 0), -1);
    EXPECT_EQ(t_errno, TLOOK);
}

TEST_F(SpxTest, APacketCutByTheEndOfTheConnectionIsADisconnect) {
    std::unique_ptr<SpxConnection> server;
    const int fd = connect_spx(server);
    ASSERT_TRUE(server);
    const auto bytes = packet(pattern(100), ipxnet::kEndOfMessage);
    // Only 50 bytes of the header and 100-byte payload are sent. The rest never comes, so the
    // endpoint must take the end of the stream as its answer instead of waiting for a whole
    // packet.
    send_raw(*server, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 50));
    server.reset();
    ASSERT_TRUE(readable(fd, 5000));
    char buffer[200];
    int flags = 0;
    EXPECT_EQ(t_rcv(fd, buffer, sizeof buffer, &flags), -1);  // blocking: must not hang
    EXPECT_EQ(t_errno, TLOOK);
    EXPECT_EQ(t_look(fd), T_DISCONNECT);
}

TEST_F(SpxTest, TheSameEndpointConnectsAgainAfterAReset) {
    std::unique_ptr<SpxConnection> server;
    const int fd = connect_spx(server);
    ASSERT_TRUE(server);
    const auto first = pattern(4000, 11);
    ASSERT_EQ(server->send(first.data(), first.size()), 0);
    ASSERT_TRUE(readable(fd, 5000));
    char buffer[4096];
    int flags = 0;
    // Reading 1000 of 4000 bytes stops in the middle of a packet, so the endpoint still holds
    // state of the old connection when that is reset.
    ASSERT_EQ(t_rcv(fd, buffer, 1000, &flags), 1000);
    server->abort();
    server.reset();
    // How much of the remaining 3000 bytes can still be read depends on when the reset arrives, so
    // the loop accepts any amount and ends at the first failure.
    while (t_rcv(fd, buffer, sizeof buffer, &flags) >= 0) {
    }
    EXPECT_EQ(t_errno, TLOOK);

    // The same endpoint, unbound, bound and connected again.
    ASSERT_EQ(t_unbind(fd), 0);
    ASSERT_EQ(t_bind(fd, nullptr, nullptr), 0);
    // The connect must return at once, because this same thread has to accept it afterwards.
    set_blocking(fd, false);
    const ipxnet::IpxAddress to = listener_->address();
    t_call call{};
    call.addr = in_buffer(&to, sizeof to);
    ASSERT_EQ(t_connect(fd, &call, nullptr), -1);
    int error = 0;
    server = listener_->accept(5000, error);
    ASSERT_TRUE(server);
    ASSERT_TRUE(readable(fd, 5000));
    ASSERT_EQ(t_rcvconnect(fd, nullptr), 0);
    set_blocking(fd, true);
    ASSERT_EQ(server->send("hello", 5), 0);
    // Exactly these five bytes with flags 0 show that nothing of the half-read packet survived the
    // unbind.
    ASSERT_EQ(t_rcv(fd, buffer, sizeof buffer, &flags), 5);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(std::memcmp(buffer, "hello", 5), 0);
}

TEST_F(SpxTest, SnddisEndsInOrderWithNothingLost) {
    std::unique_ptr<SpxConnection> server;
    const int fd = connect_spx(server);
    ASSERT_TRUE(server);
    // Unread input on our side must not turn the end into a reset that
    // drops our last message.
    const auto unread = pattern(100, 9);
    ASSERT_EQ(server->send(unread.data(), unread.size()), 0);
    // The test waits until the input has really arrived; otherwise t_snddis could run before there
    // was anything unread.
    ASSERT_TRUE(readable(fd, 5000));
    const auto last = pattern(20000, 10);
    ASSERT_EQ(t_snd(fd, reinterpret_cast<char *>(const_cast<uint8_t *>(last.data())),
                    static_cast<unsigned>(last.size()), 0),
              static_cast<int>(last.size()));
    ASSERT_EQ(t_snddis(fd, nullptr), 0);
    EXPECT_EQ(server_message(*server), last);
    bool closed = false;
    // The message is followed by an orderly end, which this second read reports through `closed`.
    server_message(*server, &closed);
    EXPECT_TRUE(closed);
    // Back to a bound endpoint without a connection.
    char byte = 0;
    // After its own t_snddis the endpoint reports TOUTSTATE and not TLOOK, as no disconnect event
    // is left for the caller to collect.
    EXPECT_EQ(t_snd(fd, &byte, 1, 0), -1);
    EXPECT_EQ(t_errno, TOUTSTATE);
    EXPECT_EQ(t_look(fd), 0);
}

TEST_F(SpxTest, NonBlockingSendsRefuseWithTflowAndLoseNothing) {
    std::unique_ptr<SpxConnection> server;
    const int fd = connect_spx(server);
    ASSERT_TRUE(server);
    set_blocking(fd, false);
    constexpr size_t kLength = 3000;
    int sent = 0;
    // `sent` counts the accepted messages and also seeds the next one, so a lost, repeated or
    // swapped neighbour has the wrong contents. The message refused with TFLOW is not counted and
    // must never reach the server.
    for (;; ++sent) {
        auto message = pattern(kLength, static_cast<uint8_t>(sent));
        const int result = t_snd(fd, reinterpret_cast<char *>(message.data()), kLength, 0);
        if (result == -1) {
            ASSERT_EQ(t_errno, TFLOW);
            break;
        }
        ASSERT_EQ(result, static_cast<int>(kLength));
        ASSERT_LT(sent, 100000) << "the server never pushed back";
    }
    EXPECT_GT(sent, 0);
    // The server takes everything; a last blocking send pushes out what was kept.
    std::thread reader([&] {
        // The bound is inclusive because of the tail. With sent = 3 the server reads messages 0 to
        // 2 of 3000 bytes and then message 3 of a single byte.
        for (int i = 0; i <= sent; ++i) {
            const auto message = server_message(*server);
            ASSERT_EQ(message, pattern(i < sent ? kLength : 1, static_cast<uint8_t>(i))) << i;
        }
    });
    // The reader has to be running before this blocking send, which could otherwise wait forever
    // on buffers that nobody empties.
    set_blocking(fd, true);
    auto tail = pattern(1, static_cast<uint8_t>(sent));
    EXPECT_EQ(t_snd(fd, reinterpret_cast<char *>(tail.data()), 1, 0), 1);
    reader.join();
}

TEST_F(SpxTest, CallsOutOfPlaceFailWithTheirCodes) {
    const int fd = open_spx(false);
    const ipxnet::IpxAddress to = listener_->address();
    char data[4] = {};
    int flags = 0;
    t_unitdata unit{};
    t_call short_address{};
    // One byte short of the 12 that make up an IPX address.
    short_address.addr = in_buffer(&to, 11);
    ipxnet::IpxAddress everyone = to;
    // A node of all FF bytes is the IPX broadcast address, which cannot be the one peer of a
    // connection.
    std::memset(everyone.node, 0xFF, sizeof everyone.node);
    t_call broadcast{};
    broadcast.addr = in_buffer(&everyone, sizeof everyone);
    t_call with_data{};
    with_data.addr = in_buffer(&to, sizeof to);
    with_data.udata = in_buffer(data, sizeof data);
    struct Case {
        const char *what;
        std::function<int()> call;
        int code;
    };
    // The cases share one endpoint that is bound but not connected. Each call is expected to fail
    // without changing that state, and later cases rely on it. The offset of 1000 gives a
    // descriptor the test never opened.
    const Case cases[] = {
        {"rcv before connect", [&] { return t_rcv(fd, data, sizeof data, &flags); }, TOUTSTATE},
        {"snd before connect", [&] { return t_snd(fd, data, sizeof data, 0); }, TOUTSTATE},
        {"rcvconnect before connect", [&] { return t_rcvconnect(fd, nullptr); }, TOUTSTATE},
        {"snddis before connect", [&] { return t_snddis(fd, nullptr); }, TOUTSTATE},
        {"second bind", [&] { return t_bind(fd, nullptr, nullptr); }, TOUTSTATE},
        {"short address", [&] { return t_connect(fd, &short_address, nullptr); }, TBADADDR},
        {"broadcast connect", [&] { return t_connect(fd, &broadcast, nullptr); }, TBADADDR},
        {"no call", [&] { return t_connect(fd, nullptr, nullptr); }, TBADADDR},
        {"connect data", [&] { return t_connect(fd, &with_data, nullptr); }, TBADDATA},
        {"datagram on spx", [&] { return t_sndudata(fd, &unit); }, TNOTSUPPORT},
        {"unknown endpoint", [&] { return t_look(fd + 1000); }, TBADF},
        {"close twice", [&] { return t_close(fd + 1000); }, TBADF},
        {"unknown provider", [&] { return t_open("/dev/nothing", O_RDWR, nullptr); }, TSYSERR},
        {"read only", [&] { return t_open("/dev/nspx", O_RDONLY, nullptr); }, TBADFLAG},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing t_errno keeps a code left by the previous case from satisfying the check when a
        // call fails without setting its own.
        t_errno = 0;
        EXPECT_EQ(c.call(), -1);
        EXPECT_EQ(t_errno, c.code);
    }
}

TEST_F(SpxTest, SettingsThatDoNotParseRefuseTheEndpoint) {
    // A number with a letter behind it must be refused as a whole, not read as 12. The bad value
    // stays in the environment until the next SetUp overwrites it.
    setenv(ipxnet::kEnvPortOffset, "12x", 1);
    EXPECT_EQ(t_open("/dev/nspx", O_RDWR, nullptr), -1);
    EXPECT_EQ(t_errno, TSYSERR);
    EXPECT_EQ(errno, EINVAL);
}

}  // namespace
}  // namespace tlitest
