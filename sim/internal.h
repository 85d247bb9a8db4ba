// The simulator's inner state, shared by its source files: the listeners,
// the live connections, the faults and the record.
#pragma once

#include "sim/message_io.h"
#include "sim/resources.h"
#include "sim/simulator.h"

#include "client/asn1/modules.h"
#include "client/session/frame.h"

#include <spxserver/server.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace qlsim {

enum class StreamState { awaitingKey, challenged, open, refused, closed };

// A message (or the front of one) waiting to be sent; `abortAfter` ends the
// connection once it is out.
struct Outgoing {
    Bytes bytes;
    bool endOfMessage = true;
    bool abortAfter = false;
};

inline constexpr size_t kSendQueueBytes = 1u << 20;

// One accepted SPX connection, served by a thread of its own.
struct Connection {
    uint16_t id = 0;
    Source source = Source::service;
    size_t service = 0;  // index into Config::services for a service connection
    std::unique_ptr<spxserver::SpxConnection> spx;  // set once, lives as long as this
    ConnectionThread thread;
    std::atomic<bool> finished{false};

    // What goes out waits in `outgoing` for the connection's writer thread,
    // so that no sender (and no lock a sender holds) ever waits for the
    // peer. The queue is bounded: a peer that lets kSendQueueBytes pile up
    // does not read, and its connection is dropped. All under sendLock;
    // `ending` once nothing more is taken, `ended` once the connection was
    // shut.
    std::mutex sendLock;
    std::condition_variable sendChanged;  // work for the writer, or the end
    std::condition_variable roomChanged;  // room in the queue, or the end
    std::deque<Outgoing> outgoing;
    size_t outgoingBytes = 0;
    bool ending = false;
    bool ended = false;
    // A message is being sent (by the writer, or by the connection's own
    // thread after a request), so the other leaves the queue alone.
    bool writing = false;
    std::thread::id server;  // the connection's own thread
    ConnectionThread writer;
    // A flood of monitor events asked for by the last request; sent by the
    // connection's thread after the request, outside the switch's lock.
    unsigned pendingFlood = 0;
    int32_t floodCrossRef = 0;
    std::string floodDevice;

    // The login dialogue; touched by the connection's thread only.
    StreamState state = StreamState::awaitingKey;
    uint32_t objectID = 0;
    uint8_t key[8] = {};
    int32_t encodeType = 0;  // of the ACSAuthReplyTwo sent, 0 when none was

    // Guarded by Simulator::Impl::lock.
    std::optional<Faults> faults;
    bool open = false;
};

// What a connection's loop does after a message was handled.
enum class Next { read, closeWhenPeerDoes, end };

// The call-control switch and its monitors (csta_service.cpp).
struct CstaState;
std::shared_ptr<CstaState> makeCstaState(const Config& config);

// The administration services and the security database (admin.h).
struct AdminState;
std::shared_ptr<AdminState> makeAdminState(const Config& config, std::string& error);

// Whether an answer went out.
enum class Sent { yes, withheld, dropped };

struct Simulator::Impl {
    Config config;
    ipxnet::Settings settings;
    int stopFd = -1;
    // Kept open to be given up when every descriptor is taken: the accept
    // it allows takes a waiting connection off the queue to refuse it.
    int spareFd = -1;
    std::unique_ptr<spxserver::IpxEndpoint> sap;
    std::unique_ptr<spxserver::SpxListener> nameServer;
    std::vector<std::unique_ptr<spxserver::SpxListener>> services;
    std::thread network;
    bool stopped = false;

    mutable std::mutex lock;
    mutable std::condition_variable changed;  // a message recorded, a connection added
    Faults nameServerFaults;
    std::vector<Faults> serviceFaults;
    SapFaults sapFaults;
    std::vector<std::shared_ptr<Connection>> connections;
    std::vector<ReceivedMessage> record;
    std::mt19937 random{std::random_device{}()};
    std::shared_ptr<AdminState> admin;  // the database and the Qserver's settings
    std::shared_ptr<CstaState> csta;  // made from `config`, whose devices it points into
    // Passwords changed through a password stream, by login in upper case;
    // they replace the configured ones. Guarded by `lock`.
    std::map<std::string, std::string> changedPasswords;

    ~Impl();

    // simulator.cpp: threads and connections.
    void runNetwork();
    void accept(spxserver::SpxListener& listener, Source source, size_t service);
    bool startThreads(const std::shared_ptr<Connection>& c);
    void refuseWithoutDescriptor(spxserver::SpxListener& listener, int error);
    void reap();
    void serve(Connection& c);
    void waitForPeerClose(Connection& c);
    std::shared_ptr<Connection> find(uint16_t id) const;
    void remember(const Connection& c, const Bytes& message, const ql::frame::FrameView* view);

    // Sending. `send` puts one message on the wire as it is; `answer`
    // disturbs it first by the faults that apply to `requestType`; `drop`
    // ends the connection at once, after half of `partial` when given.
    bool send(Connection& c, const Bytes& message);
    // `count` copies of `message` behind what is queued, written in bulk
    // (bulk_send.cpp): for floods, on the connection's own thread.
    bool sendRepeated(Connection& c, const Bytes& message, unsigned count);
    bool enqueue(Connection& c, Outgoing message, bool paced);
    void write(Connection& c);
    // Sends the front of the queue; called with sendLock held (let go
    // meanwhile) and `writing` set.
    void sendFront(Connection& c, std::unique_lock<std::mutex>& l);
    // The end of a send, with sendLock held: the sending is let go, a send
    // that ended the connection empties its queue, and who waits is woken.
    static void finishSending(Connection& c, bool ended);
    // The connection's own thread sends what its request queued.
    void sendQueued(Connection& c);
    // A `paced` answer waits for room in the queue instead of dropping the
    // connection (floods go as fast as the peer takes them): only for a
    // connection's own thread, holding no lock that others need.
    Sent answer(Connection& c, uint16_t requestType, const MessageHeader& header,
                const void* value, const ql::asn1::Module& module = ql::asn1::acs_asn_tbl,
                bool paced = false);
    void drop(Connection& c, const Bytes* partial);
    // The faults of the connection, or of its name server or service.
    Faults faultsFor(const Connection& c, uint16_t requestType) const;
    void newChallenge(Connection& c);

    // sap.cpp
    void serveSap();
    // The address an advert carries: its owner's, or its own bytes.
    Bytes advertAddress(const Advert& advert) const;

    // acs_service.cpp
    bool sendEvent(Connection& c, int32_t error, uint32_t sequence);
};

// The message dispatch (acs_service.cpp): the handler of a request that a
// connection of `source` received, or nullptr when it has none (the message
// is only recorded).
using Handler = Next (*)(Simulator::Impl&, Connection&, const ql::frame::FrameView&);
Handler findHandler(Source source, uint16_t messageClass, uint16_t messageType);
// The administration requests' handler (admin_state.cpp), or nullptr; the
// administration side learns of streams that open, and of connections that
// end (their database connections end with them).
Handler findAdminHandler(Source source, uint16_t messageClass);
void noteStreamOpened(Simulator::Impl& s, Connection& c, const char* login, const char* appName);
void forgetAdminStream(Simulator::Impl& s, Connection& c);
// The csta requests' handler (csta_service.cpp), or nullptr.
Handler findCstaHandler(Source source, uint16_t messageClass);
// Ends the monitors and status watches of a stream that closes.
void forgetCstaStream(Simulator::Impl& s, Connection& c);
// Sends the monitor events a monitor start asked for (csta_service.cpp).
void floodMonitor(Simulator::Impl& s, Connection& c);

// Applies the faults that change a message's bytes (sap.cpp has its own).
void disturb(Bytes& message, const Faults& faults);

}  // namespace qlsim
