#include "sim/internal.h"

#include "client/asn1/modules.h"

#include <quillon/acs.h>

#include <ipxnet/address.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

namespace qlsim {

// ---- Start and stop ---------------------------------------------------------

namespace {

std::string failure(const char* what, uint16_t socket, int error) {
    char text[96];
    std::snprintf(text, sizeof text, "%s on IPX socket 0x%04X: %s", what, socket,
                  std::strerror(error));
    return text;
}

}  // namespace

std::unique_ptr<Simulator> Simulator::start(const Config& config, uint16_t portOffset,
                                            std::string& error, const ipxnet::Settings& base,
                                            int* errnoOut) {
    auto impl = std::make_unique<Impl>();
    impl->config = config;
    impl->settings = base;
    impl->settings.port_offset = portOffset;
    impl->serviceFaults.resize(config.services.size());
    impl->csta = makeCstaState(impl->config);
    int e = 0;
    auto fail = [&](std::string text) {
        error = std::move(text);
        if (errnoOut) *errnoOut = e;
        return nullptr;
    };
    impl->admin = makeAdminState(impl->config, error);
    if (!impl->admin) return fail(error);
    impl->stopFd = eventfd(0, EFD_CLOEXEC);
    if (impl->stopFd < 0) return e = errno, fail("eventfd failed");
    impl->spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    impl->nameServer = spxserver::SpxListener::open(impl->settings, config.nameServerSocket, e);
    if (!impl->nameServer) return fail(failure("listen", config.nameServerSocket, e));
    for (const Service& s : config.services) {
        impl->services.push_back(spxserver::SpxListener::open(impl->settings, s.socket, e));
        if (!impl->services.back()) return fail(failure("listen", s.socket, e));
    }
    constexpr uint16_t kSapSocket = 0x0452;
    impl->sap = spxserver::IpxEndpoint::open(impl->settings, kSapSocket, e);
    if (!impl->sap) return fail(failure("bind", kSapSocket, e));
    Impl* raw = impl.get();
    impl->network = std::thread([raw] { raw->runNetwork(); });
    return std::unique_ptr<Simulator>(new Simulator(std::move(impl)));
}

std::unique_ptr<Simulator> Simulator::startOnFreeOffset(const Config& config, std::string& error,
                                                        const ipxnet::Settings& base) {
    // Offsets of 10000 to 29999 keep every port of the usual sockets (0x0452,
    // 0x4000 and up) inside 11000-47000, clear of the privileged ports.
    std::mt19937 pick{std::random_device{}()};
    for (int attempt = 0; attempt < 64; ++attempt) {
        const auto offset = static_cast<uint16_t>(10000 + pick() % 20000);
        int e = 0;
        auto sim = start(config, offset, error, base, &e);
        if (sim || e != EADDRINUSE) return sim;
    }
    return nullptr;
}

Simulator::Simulator(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Simulator::~Simulator() { stop(); }

void Simulator::stop() {
    Impl& s = *impl_;
    if (s.stopped) return;
    s.stopped = true;
    const uint64_t one = 1;
    if (write(s.stopFd, &one, sizeof one) != sizeof one) std::abort();
    if (s.network.joinable()) s.network.join();
    std::vector<std::shared_ptr<Connection>> all;
    {
        std::lock_guard<std::mutex> l(s.lock);
        all.swap(s.connections);
    }
    // A thread may be stuck in a send to a peer that does not read: shutting
    // the socket down fails that send. The socket stays open until the
    // connection is destroyed, so its descriptor cannot have been reused.
    for (auto& c : all) ::shutdown(c->spx->fd(), SHUT_RDWR);
    for (auto& c : all) c->thread.join();
}

Simulator::Impl::~Impl() {
    if (stopFd >= 0) ::close(stopFd);
    if (spareFd >= 0) ::close(spareFd);
}

// ---- The network thread: advertising queries and accepts -------------------

void Simulator::Impl::runNetwork() {
    std::vector<pollfd> fds = {{stopFd, POLLIN, 0}, {sap->fd(), POLLIN, 0},
                               {nameServer->fd(), POLLIN, 0}};
    for (auto& l : services) fds.push_back({l->fd(), POLLIN, 0});
    for (;;) {
        // The time-out only bounds how long finished connections stay around.
        if (poll(fds.data(), fds.size(), 250) < 0 && errno != EINTR) break;
        if (fds[0].revents) break;
        if (fds[1].revents & POLLIN) serveSap();
        if (fds[2].revents & POLLIN) accept(*nameServer, Source::nameServer, 0);
        for (size_t i = 0; i < services.size(); ++i)
            if (fds[3 + i].revents & POLLIN) accept(*services[i], Source::service, i);
        reap();
    }
}

// A connection the simulator cannot take (no descriptor, memory or thread
// left for it) is refused with a line on standard error; the others are
// served on.
void Simulator::Impl::accept(spxserver::SpxListener& listener, Source source, size_t service) {
    int error = 0;
    std::unique_ptr<spxserver::SpxConnection> spx;
    try {
        spx = listener.accept(0, error);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "qlsim: a new connection refused: no memory left for it\n");
        return;
    }
    if (!spx) {
        if (error == EMFILE || error == ENFILE) refuseWithoutDescriptor(listener, error);
        return;
    }
    const uint16_t id = spx->connection_id();
    try {
        auto c = std::make_shared<Connection>();
        c->id = id;
        c->source = source;
        c->service = service;
        c->spx = std::move(spx);
        {
            std::lock_guard<std::mutex> l(lock);
            connections.push_back(c);
            changed.notify_all();
        }
        if (startThreads(c)) return;
        std::lock_guard<std::mutex> l(lock);
        connections.erase(std::find(connections.begin(), connections.end(), c));
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "qlsim: connection %u refused: no memory left for it\n", unsigned(id));
    }
}

// The registry owns the connection until its thread has been joined. When
// one of its threads cannot be started, the other is ended again and false
// returned: the caller drops the connection, which ends it for the client.
bool Simulator::Impl::startThreads(const std::shared_ptr<Connection>& c) {
    Connection* served = c.get();
    int error = served->writer.start([this, served] { write(*served); }, kWriterStack);
    if (error == 0) {
        error = served->thread.start([this, served] { serve(*served); }, kServeStack);
        if (error == 0) return true;
        {
            std::lock_guard<std::mutex> l(served->sendLock);
            served->ending = true;
            served->sendChanged.notify_all();
        }
        served->writer.join();
    }
    std::fprintf(stderr, "qlsim: connection %u refused: no thread for it (%s)\n", unsigned(served->id),
                 std::strerror(error));
    return false;
}

// Every descriptor is taken: the waiting connection would stay queued and
// wake the network thread at once, again and again. The spare descriptor is
// given up for a moment to take it off the queue and end it.
void Simulator::Impl::refuseWithoutDescriptor(spxserver::SpxListener& listener, int error) {
    std::fprintf(stderr, "qlsim: a new connection refused: no descriptor left for it (%s)\n",
                 std::strerror(error));
    if (spareFd < 0) spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);  // one may be free again
    if (spareFd < 0) {
        pause(stopFd, 100);  // nothing to refuse it with yet: the next round tries again
        return;
    }
    ::close(spareFd);
    const int taken = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    if (taken >= 0) ::close(taken);
    spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

void Simulator::Impl::reap() {
    std::vector<std::shared_ptr<Connection>> done;
    {
        std::lock_guard<std::mutex> l(lock);
        // Each connection is judged exactly once: one whose thread finishes
        // meanwhile waits for the next round instead of being erased unjoined.
        auto running = [](const std::shared_ptr<Connection>& c) { return !c->finished.load(); };
        auto firstDone = std::stable_partition(connections.begin(), connections.end(), running);
        done.assign(std::make_move_iterator(firstDone), std::make_move_iterator(connections.end()));
        connections.erase(firstDone, connections.end());
    }
    for (auto& c : done) c->thread.join();
}

// ---- One connection ---------------------------------------------------------

void Simulator::Impl::serve(Connection& c) {
    {
        std::lock_guard<std::mutex> l(c.sendLock);
        c.server = std::this_thread::get_id();
    }
    Bytes message;
    Next next = Next::read;
    while (next == Next::read && readMessage(*c.spx, stopFd, message) == ReadResult::message) {
        ql::frame::FrameView view{};
        const bool whole = ql::frame::checkFrame(message.data(), message.size(), &view) ==
                           ql::frame::FrameStatus::ok;
        remember(c, message, whole ? &view : nullptr);
        if (!whole) continue;
        if (Handler h = findHandler(c.source, view.header.messageClass, view.header.messageType))
            next = h(*this, c, view);
        sendQueued(c);
        if (c.pendingFlood) floodMonitor(*this, c);
    }
    if (next == Next::closeWhenPeerDoes) waitForPeerClose(c);
    forgetAdminStream(*this, c);
    // What is queued still goes out (a close confirmation, say) before the
    // connection is shut.
    {
        std::lock_guard<std::mutex> l(c.sendLock);
        c.ending = true;
        c.sendChanged.notify_all();
        c.roomChanged.notify_all();
    }
    c.writer.join();
    {
        std::lock_guard<std::mutex> l(c.sendLock);
        if (!c.ended) ::shutdown(c.spx->fd(), SHUT_RDWR);
        c.ended = true;
    }
    c.finished = true;
}

// The connection's writer: sends what is queued, in order, until the
// connection ends or its thread is done with it and the queue is empty.
// What a request of the connection itself queues, its own thread sends
// (sendQueued), so an answer costs no wake-up of the writer.
void Simulator::Impl::write(Connection& c) {
    std::unique_lock<std::mutex> l(c.sendLock);
    for (;;) {
        c.sendChanged.wait(l, [&] { return (!c.outgoing.empty() && !c.writing) || c.ended ||
                                           (c.ending && !c.writing); });
        if (c.ended || c.outgoing.empty()) return;
        sendFront(c, l);
    }
}

void Simulator::Impl::sendQueued(Connection& c) {
    std::unique_lock<std::mutex> l(c.sendLock);
    while (!c.writing && !c.ended && !c.outgoing.empty()) sendFront(c, l);
}

void Simulator::Impl::sendFront(Connection& c, std::unique_lock<std::mutex>& l) {
    c.writing = true;
    Outgoing o = std::move(c.outgoing.front());
    c.outgoing.pop_front();
    l.unlock();
    const bool sent = o.bytes.empty() || c.spx->send(o.bytes.data(), o.bytes.size(), o.endOfMessage) == 0;
    // A message that cannot go (one too long for a packet, a peer gone)
    // ends the connection both ways, so its reader ends too.
    if (o.abortAfter)
        c.spx->abort();
    else if (!sent)
        ::shutdown(c.spx->fd(), SHUT_RDWR);
    l.lock();
    c.outgoingBytes -= o.bytes.size();
    finishSending(c, !sent || o.abortAfter);
}

void Simulator::Impl::finishSending(Connection& c, bool ended) {
    c.writing = false;
    if (ended) {
        c.ended = true;
        c.outgoing.clear();
        c.outgoingBytes = 0;
    }
    c.roomChanged.notify_all();
    // The writer is woken only when there is something for it to do.
    if (!c.outgoing.empty() || c.ended || c.ending) c.sendChanged.notify_all();
}

// After a close confirmation: the client ends the connection once it has
// read it. Whatever else arrives meanwhile is recorded.
void Simulator::Impl::waitForPeerClose(Connection& c) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(config.closeLingerMs);
    Bytes message;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        if (readMessage(*c.spx, stopFd, message, static_cast<int>(left.count())) !=
            ReadResult::message)
            return;
        ql::frame::FrameView view{};
        const bool whole = ql::frame::checkFrame(message.data(), message.size(), &view) ==
                           ql::frame::FrameStatus::ok;
        remember(c, message, whole ? &view : nullptr);
    }
}

void Simulator::Impl::remember(const Connection& c, const Bytes& message,
                               const ql::frame::FrameView* view) {
    ReceivedMessage m;
    m.source = c.source;
    m.connection = c.id;
    if (c.source == Source::service) m.service = config.services[c.service].serverID;
    m.raw = message;
    if (view) {
        m.wellFormed = true;
        m.header = view->header;
        m.pdu.assign(view->pdu, view->pdu + view->header.pduLength);
        if (view->priv) m.privateData.assign(view->priv, view->priv + view->header.privateLength);
    }
    std::lock_guard<std::mutex> l(lock);
    record.push_back(std::move(m));
    changed.notify_all();
}

// A client's connect returns once the connection identifier has reached
// it, which may be before the network thread has registered the connection:
// so an unknown identifier is given a moment to appear.
std::shared_ptr<Connection> Simulator::Impl::find(uint16_t id) const {
    std::unique_lock<std::mutex> l(lock);
    std::shared_ptr<Connection> found;
    changed.wait_for(l, std::chrono::milliseconds(500), [&] {
        for (const auto& c : connections)
            if (c->id == id) found = c;
        return found != nullptr;
    });
    return found && !found->finished ? found : nullptr;
}

// ---- Sending ----------------------------------------------------------------

bool Simulator::Impl::send(Connection& c, const Bytes& message) { return enqueue(c, {message}, false); }

bool Simulator::Impl::enqueue(Connection& c, Outgoing message, bool paced) {
    std::unique_lock<std::mutex> l(c.sendLock);
    const size_t bytes = message.bytes.size();
    auto fits = [&] { return c.outgoing.empty() || c.outgoingBytes + bytes <= kSendQueueBytes; };
    if (paced) c.roomChanged.wait(l, [&] { return c.ending || c.ended || fits(); });
    if (c.ending || c.ended) return false;
    if (!fits()) {
        std::fprintf(stderr, "qlsim: connection %u does not read (%zu bytes wait to be sent): dropped\n",
                     static_cast<unsigned>(c.id), c.outgoingBytes);
        c.spx->abort();
        c.ended = true;
        c.outgoing.clear();
        c.outgoingBytes = 0;
        c.sendChanged.notify_all();
        c.roomChanged.notify_all();
        return false;
    }
    c.outgoingBytes += bytes;
    c.outgoing.push_back(std::move(message));
    // The connection's own thread sends it after the request (sendQueued);
    // one that waits for room needs the writer.
    if (paced || c.server != std::this_thread::get_id()) c.sendChanged.notify_all();
    return true;
}

// Behind whatever is queued: half of `partial`, when given, then the end.
void Simulator::Impl::drop(Connection& c, const Bytes* partial) {
    Outgoing last;
    if (partial) last.bytes.assign(partial->begin(), partial->begin() + (partial->size() + 1) / 2);
    last.endOfMessage = false;
    last.abortAfter = true;
    if (!enqueue(c, std::move(last), true)) return;
    std::lock_guard<std::mutex> l(c.sendLock);
    c.ending = true;
}

Faults Simulator::Impl::faultsFor(const Connection& c, uint16_t requestType) const {
    std::lock_guard<std::mutex> l(lock);
    const Faults& chosen = c.faults                         ? *c.faults
                           : c.source == Source::nameServer ? nameServerFaults
                                                            : serviceFaults[c.service];
    if (chosen.onRequest == 0 || chosen.onRequest == requestType) return chosen;
    Faults unaffected;  // these two are not answers to one request
    unaffected.flood = chosen.flood;
    unaffected.endlessMore = chosen.endlessMore;
    return unaffected;
}

Sent Simulator::Impl::answer(Connection& c, uint16_t requestType, const MessageHeader& header,
                             const void* value, const ql::asn1::Module& module, bool paced) {
    const Faults f = faultsFor(c, requestType);
    if (f.noAnswer) return Sent::withheld;
    if (f.delayMs > 0 && !pause(stopFd, f.delayMs)) return Sent::dropped;
    Bytes message;
    if (!buildMessage(header, module, value, nullptr, message)) return Sent::withheld;
    disturb(message, f);
    if (f.drop != Faults::Drop::none) {
        drop(c, f.drop == Faults::Drop::midMessage ? &message : nullptr);
        return Sent::dropped;
    }
    return enqueue(c, {message}, paced) ? Sent::yes : Sent::dropped;
}

void disturb(Bytes& message, const Faults& f) {
    MessageHeader h = ql::frame::unpackHeader(message.data());
    if (f.answerClass) h.messageClass = *f.answerClass;
    if (f.answerType) h.messageType = *f.answerType;
    if (f.undecodable) {
        // An OCTET STRING where every PDU is a SEQUENCE: no decoder takes it.
        static const uint8_t junk[] = {0x04, 0x01, 0x00};
        const auto pduStart = message.begin() + QL_HEADER_SIZE;
        message.erase(pduStart, pduStart + h.pduLength);
        message.insert(message.begin() + QL_HEADER_SIZE, std::begin(junk), std::end(junk));
        h.pduLength = sizeof junk;
    }
    ql::frame::packHeader(h, message.data());
    message.insert(message.end(), f.extraBytes, 0xEE);
    message.resize(message.size() - std::min(f.cutBytes, message.size()));
}

void Simulator::Impl::newChallenge(Connection& c) {
    std::lock_guard<std::mutex> l(lock);
    c.objectID = static_cast<uint32_t>(random());
    for (uint8_t& b : c.key) b = static_cast<uint8_t>(random());
}

// ---- The public face --------------------------------------------------------

const ipxnet::Settings& Simulator::settings() const { return impl_->settings; }

ipxnet::IpxAddress Simulator::nameServerAddress() const {
    return impl_->nameServer->address();
}

std::optional<ipxnet::IpxAddress> Simulator::serviceAddress(const std::string& serverID) const {
    for (size_t i = 0; i < impl_->config.services.size(); ++i)
        if (impl_->config.services[i].serverID == serverID) return impl_->services[i]->address();
    return std::nullopt;
}

void Simulator::setNameServerFaults(const Faults& faults) {
    std::lock_guard<std::mutex> l(impl_->lock);
    impl_->nameServerFaults = faults;
}

bool Simulator::setServiceFaults(const std::string& serverID, const Faults& faults) {
    std::lock_guard<std::mutex> l(impl_->lock);
    for (size_t i = 0; i < impl_->config.services.size(); ++i)
        if (impl_->config.services[i].serverID == serverID) {
            impl_->serviceFaults[i] = faults;
            return true;
        }
    return false;
}

bool Simulator::setConnectionFaults(uint16_t connection, const Faults& faults) {
    auto c = impl_->find(connection);
    if (!c) return false;
    std::lock_guard<std::mutex> l(impl_->lock);
    c->faults = faults;
    return true;
}

void Simulator::setSapFaults(const SapFaults& faults) {
    std::lock_guard<std::mutex> l(impl_->lock);
    impl_->sapFaults = faults;
}

std::vector<ConnectionInfo> Simulator::connections() const {
    std::lock_guard<std::mutex> l(impl_->lock);
    std::vector<ConnectionInfo> out;
    for (const auto& c : impl_->connections) {
        std::string name;
        if (c->source == Source::service) name = impl_->config.services[c->service].serverID;
        out.push_back({c->id, c->source, name, c->open, !c->finished});
    }
    return out;
}

bool Simulator::sendFailureEvent(uint16_t connection, int32_t error) {
    auto c = impl_->find(connection);
    return c && impl_->sendEvent(*c, error, 0);
}

bool Simulator::flood(uint16_t connection, unsigned count, int32_t error) {
    auto c = impl_->find(connection);
    if (!c) return false;
    for (unsigned i = 1; i <= count; ++i)
        if (!impl_->sendEvent(*c, error, i)) return false;
    return true;
}

bool Simulator::dropConnection(uint16_t connection, bool midMessage) {
    auto c = impl_->find(connection);
    if (!c) return false;
    Bytes half;
    if (midMessage) {
        // The front of a failure event: the peer sees a message begin, then
        // the connection end.
        MessageHeader h{};
        h.messageClass = acsEvent;
        h.messageType = 7;
        ACSUniversalFailureEvent event{ACSERR_UNDEFINED_ERROR};
        buildMessage(h, ql::asn1::acs_asn_tbl, &event, nullptr, half);
    }
    impl_->drop(*c, midMessage ? &half : nullptr);
    return true;
}

std::vector<ReceivedMessage> Simulator::received() const {
    std::lock_guard<std::mutex> l(impl_->lock);
    return impl_->record;
}

bool Simulator::waitReceived(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> l(impl_->lock);
    return impl_->changed.wait_for(l, std::chrono::milliseconds(timeoutMs),
                                    [&] { return impl_->record.size() >= count; });
}

void Simulator::clearReceived() {
    std::lock_guard<std::mutex> l(impl_->lock);
    impl_->record.clear();
}

}  // namespace qlsim
