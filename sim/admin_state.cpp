// The administration state's life: made at start (the database read from
// its file), told of streams that open and close, and the dispatch of the
// administration request classes.
#include "sim/admin.h"

#include <quillon/framing.h>

namespace qlsim {

// Returns null when the database does not load, with error passed on to load. The configuration is
// applied without taking the lock, which works because nobody else holds the state yet.
std::shared_ptr<AdminState> makeAdminState(const Config& config, std::string& error) {
    auto state = std::make_shared<AdminState>();
    state->sdb = SdbStore(config.sdbFile);
    if (!state->sdb.load(error)) return nullptr;
    applyAdminConfig(config, *state);
    return state;
}

// Null means that nobody handles the class, or that the message came from a source other than a
// service.
Handler findAdminHandler(Source source, uint16_t messageClass) {
    if (source != Source::service) return nullptr;
    switch (messageClass) {
    case sdbRequest: return sdbRequestHandler;
    case qoamRequest: return qoamRequestHandler;
    case csrvRequest: return csrvRequestHandler;
    case drvrRequest: return drvrRequestHandler;
    default: return nullptr;
    }
}

void noteStreamOpened(Simulator::Impl& s, Connection& c, const char* login, const char* appName) {
    std::lock_guard<std::mutex> l(s.admin->lock);
    StreamRecord& r = s.admin->openStreams[c.id];
    // An entry may already exist under this identifier. Resetting it keeps old values, such as a
    // closing time, out of the new stream.
    r = StreamRecord{};
    r.id = c.id;
    r.login = login;
    r.appName = appName;
    r.opened = std::time(nullptr);
}

// The stream's database connections end with it; it moves to the list of
// closed streams, of which the newest 64 are kept.
void forgetAdminStream(Simulator::Impl& s, Connection& c) {
    AdminState& a = *s.admin;
    std::lock_guard<std::mutex> l(a.lock);
    // Owners are compared by address, so an entry left behind could match a later connection
    // placed at the same address.
    std::erase_if(a.sdbConnections, [&](const auto& e) { return e.second.owner == &c; });
    std::erase_if(a.resetSdbConnections, [&](const auto& e) { return e.second.owner == &c; });
    const auto it = a.openStreams.find(c.id);
    // A stream without an open record is skipped, so a record already closed is not added twice.
    if (it != a.openStreams.end()) closeStreamRecord(a, it);
}

// Takes no lock itself; forgetAdminStream calls it with the lock held. open must point to an
// element, not to end().
void closeStreamRecord(AdminState& a, std::map<uint16_t, StreamRecord>::iterator open) {
    open->second.closed = std::time(nullptr);
    // The record is copied before the erase, which destroys it and invalidates the iterator.
    a.closedStreams.push_back(open->second);
    a.openStreams.erase(open);
    constexpr size_t kClosedKept = 64;
    if (a.closedStreams.size() > kClosedKept) a.closedStreams.erase(a.closedStreams.begin());
}

// The source is tested first, because c.service is used as an index into the services only for a
// connection that came through one.
bool isOpenOamStream(const Simulator::Impl& s, const Connection& c) {
    return c.source == Source::service && c.state == StreamState::open &&
           s.config.services[c.service].streamType == oamStream;
}

// The answer repeats the request's invokeID, which ties the two together; header fields not set
// here stay zero.
MessageHeader answerHeader(const MessageHeader& request, uint16_t messageClass, uint16_t type) {
    MessageHeader h{};
    h.messageClass = messageClass;
    h.messageType = type;
    h.invokeID = request.invokeID;
    return h;
}

// Moves each database connection to the reset ones, keeping its owner and adding the error. The
// owner is needed so that forgetAdminStream can still remove the entry when the stream ends.
// Returns how many were moved.
size_t Simulator::resetSdbConnections(int32_t error) {
    AdminState& a = *impl_->admin;
    std::lock_guard<std::mutex> l(a.lock);
    const size_t n = a.sdbConnections.size();
    for (const auto& [id, conn] : a.sdbConnections) a.resetSdbConnections[id] = {conn.owner, error};
    a.sdbConnections.clear();
    return n;
}

}  // namespace qlsim
