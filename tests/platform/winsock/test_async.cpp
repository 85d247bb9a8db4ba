// WSAAsyncSelect on SPX sockets: Winsock's posting and re-enabling rules.
#include <algorithm>
#include <string>
#include <vector>

#include "network_fixture.h"

namespace wstest {
namespace {

// Counts by event alone, whatever socket or error a notice carries.
int count_of(const std::vector<Notice> &notices, int event) {
    return static_cast<int>(std::count_if(notices.begin(), notices.end(),
                                          [&](const Notice &n) { return n.event == event; }));
}

// Gives each test a connected pair: client_ is the Winsock socket under test and server_ the
// peer's end. Notices for client_ reach window_ once the test has called select.
class AsyncTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        client_ = connect_spx(server_);
        ASSERT_TRUE(server_);
    }
    void TearDown() override {
        // Both ends are closed while Winsock is still running, since the base TearDown calls
        // WSACleanup.
        closesocket(client_);
        server_.reset();
        NetworkTest::TearDown();
    }
    void select(long events) {
        ASSERT_EQ(WSAAsyncSelect(client_, window_.handle(), NoticeWindow::kMessage, events), 0);
    }
    // The next notice must be `event` for the client socket.
    void expect_next(int event, int error = 0) {
        const auto notice = window_.next(5000);
        ASSERT_TRUE(notice) << "no notice " << event;
        EXPECT_EQ(notice->socket, client_);
        EXPECT_EQ(notice->event, event);
        EXPECT_EQ(notice->error, error);
    }
    void server_sends(const std::string &text) {
        ASSERT_EQ(server_->send(text.data(), text.size()), 0);
    }

    NoticeWindow window_;
    SOCKET client_ = INVALID_SOCKET;
    std::unique_ptr<spxserver::SpxConnection> server_;
};

TEST_F(AsyncTest, FdWriteOnceTheConnectionIsUp) {
    select(FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE);
    // SetUp made the connection before select was called, so FD_CONNECT is asked for but only
    // FD_WRITE comes.
    expect_next(FD_WRITE);
    EXPECT_TRUE(window_.collect(100).empty());
}

TEST_F(AsyncTest, FdReadIsPostedOnceAndReenabledByTheNextRead) {
    select(FD_READ);
    server_sends("one");
    server_sends("two");
    expect_next(FD_READ);
    // Nothing more until a read, however much data waits; FIONREAD is no read.
    u_long readable = 0;
    ASSERT_EQ(ioctlsocket(client_, FIONREAD, &readable), 0);
    EXPECT_TRUE(window_.collect(150).empty());

    char buffer[16];
    // The buffer has room for 16 bytes, yet the read returns 3: messages are not joined, and "two"
    // is left for the next read.
    ASSERT_EQ(recv(client_, buffer, sizeof buffer, 0), 3);
    expect_next(FD_READ);  // "two" still waits
    ASSERT_EQ(recv(client_, buffer, sizeof buffer, 0), 3);
    // That read emptied the socket, so it enables FD_READ again without posting it; the arrival of
    // "three" then does.
    EXPECT_TRUE(window_.collect(150).empty());

    server_sends("three");
    expect_next(FD_READ);
    ASSERT_EQ(recv(client_, buffer, sizeof buffer, 0), 5);
    EXPECT_EQ(std::string(buffer, 5), "three");
}

TEST_F(AsyncTest, ReadThatWouldBlockStillReenables) {
    select(FD_READ);
    char buffer[16];
    // Nothing has been sent yet, so this read fails, and the data that comes later must still be
    // announced.
    EXPECT_EQ(recv(client_, buffer, sizeof buffer, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    server_sends("late");
    expect_next(FD_READ);
}

TEST_F(AsyncTest, WouldBlockIsFollowedByExactlyOneFdWrite) {
    select(FD_WRITE);
    // Takes the FD_WRITE that selecting posts, so that the checks below see only what the refused
    // send causes.
    expect_next(FD_WRITE);
    // Fill the connection until the stand-in refuses a whole message.
    std::vector<char> message(4000, 'x');
    int sent = 0;
    int error = 0;
    // The bound ends the loop if no send is ever refused; error then stays 0 and the assertion
    // after it fails.
    while (sent < 100000) {
        if (send(client_, message.data(), 4000, 0) == SOCKET_ERROR) {
            error = WSAGetLastError();
            break;
        }
        ++sent;
    }
    ASSERT_EQ(error, WSAEWOULDBLOCK);
    // The peer has read nothing so far, so there is no new room to announce.
    EXPECT_EQ(count_of(window_.collect(100), FD_WRITE), 0);

    // The peer reads everything: every message arrives whole.
    std::vector<char> chunk(4000);
    for (int i = 0; i < sent; ++i) {
        size_t length = 0;
        // A message may come back in several pieces, so the lengths are added up until
        // end_of_message. A message that was cut short or joined to the next would not total 4000.
        for (bool ended = false; !ended;) {
            const auto got = server_->receive(chunk.data(), chunk.size(), 5000);
            ASSERT_FALSE(got.closed || got.timed_out) << "message " << i;
            length += got.bytes;
            ended = got.end_of_message;
        }
        ASSERT_EQ(length, 4000u) << "message " << i;
    }
    expect_next(FD_WRITE);
    EXPECT_TRUE(window_.collect(200).empty());
    EXPECT_EQ(send(client_, message.data(), 4000, 0), 4000);
}

// The window's thread sees its sockets inside its waits for messages; one
// that always finds a message waiting still sees them now and then.
TEST_F(AsyncTest, AThreadThatNeverRunsOutOfMessagesStillGetsFdRead) {
    constexpr UINT kFiller = WM_USER + 8;
    select(FD_READ);
    server_sends("busy");
    bool seen = false;
    MSG msg;
    for (int i = 0; i < 20000 && !seen; ++i) {
        // A filler goes in before each GetMessageA, so the call always has something to return and
        // never waits.
        ASSERT_TRUE(PostMessageA(window_.handle(), kFiller, 0, 0));
        ASSERT_EQ(GetMessageA(&msg, window_.handle(), 0, 0), TRUE);
        seen = msg.message == NoticeWindow::kMessage && WSAGETSELECTEVENT(msg.lParam) == FD_READ;
        if (i % 100 == 99) Sleep(1);  // the data may still be on its way
    }
    EXPECT_TRUE(seen);
    // The round that took the notice left its own filler in the queue, and it is removed here.
    while (PeekMessageA(&msg, window_.handle(), kFiller, kFiller, PM_REMOVE)) {
    }
}

TEST_F(AsyncTest, FdCloseFollowsTheLastMessage) {
    select(FD_READ | FD_CLOSE);
    server_sends("bye");
    // The peer closes while "bye" is still unread; the close may only be announced after the
    // client has read it.
    server_.reset();
    expect_next(FD_READ);
    EXPECT_TRUE(window_.collect(100).empty()) << "FD_CLOSE before the data was read";
    char buffer[16];
    ASSERT_EQ(recv(client_, buffer, sizeof buffer, 0), 3);
    expect_next(FD_CLOSE, 0);
    EXPECT_TRUE(window_.collect(100).empty());
}

TEST_F(AsyncTest, FdCloseWhenThePeerEndsAnIdleConnection) {
    select(FD_READ | FD_WRITE | FD_CLOSE);
    expect_next(FD_WRITE);
    server_.reset();
    // No data is waiting, so here FD_CLOSE comes without a read before it.
    expect_next(FD_CLOSE, 0);
}

// Packets that carry nothing to read (empty ones that end no message) just
// before the peer breaks the connection: the end is still announced.
TEST_F(AsyncTest, FdCloseAfterPacketsThatCarryNothing) {
    select(FD_READ | FD_CLOSE);
    ASSERT_EQ(server_->send("", 0, false), 0);
    ASSERT_EQ(server_->send("", 0, false), 0);
    server_->abort();
    const auto notice = window_.next(5000);
    ASSERT_TRUE(notice) << "the end of the connection was never announced";
    // Only the event is checked, not its error code, because the peer aborts the connection
    // instead of closing it in order.
    EXPECT_EQ(notice->event, FD_CLOSE);
}

TEST_F(AsyncTest, CancelStopsNoticesAndLeavesTheSocketNonBlocking) {
    select(FD_READ);
    // An event mask of 0 cancels, and a null window is accepted with it; NoWindowIsRefused covers
    // a null window with events set.
    ASSERT_EQ(WSAAsyncSelect(client_, nullptr, 0, 0), 0);
    server_sends("quiet");
    EXPECT_TRUE(window_.collect(150).empty());
    u_long off = 0;
    EXPECT_EQ(ioctlsocket(client_, FIONBIO, &off), 0);  // allowed again once cancelled
    char buffer[16];
    // The message sent after the cancel is still there to read: it raised no notice, but it was
    // not lost.
    EXPECT_EQ(recv(client_, buffer, sizeof buffer, 0), 5);
}

TEST_F(AsyncTest, BlockingModeIsRefusedWhileSelected) {
    select(FD_READ);
    u_long off = 0;
    EXPECT_EQ(ioctlsocket(client_, FIONBIO, &off), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    char buffer[4];
    // The refused call changed nothing: with no data waiting, recv still returns at once instead
    // of blocking.
    EXPECT_EQ(recv(client_, buffer, sizeof buffer, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
}

TEST_F(AsyncTest, NoWindowIsRefused) {
    EXPECT_EQ(WSAAsyncSelect(client_, nullptr, NoticeWindow::kMessage, FD_READ), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

}  // namespace
}  // namespace wstest
