// The simulator as a program:
//   qlsim [--log] [CONFIG|- [PORT_OFFSET|free]]
// CONFIG defaults to (and "-" stands for) the built-in default.conf; the
// port offset defaults to QL_IPX_PORT_OFFSET, like the client's; "free"
// picks one that no other network on this machine uses now, which tests
// running side by side need. Prints "ready" (with "free": "ready OFFSET")
// once it listens, then serves until SIGINT, SIGTERM or the end of
// its standard input, whose lines are commands ("alarm TEXT", "requests",
// "failure SERVICE [ERROR]"). With --log it also prints a line for each
// request it receives: where it came in and the request's name.
#include "sim/resources.h"
#include "sim/simulator.h"

#include "client/asn1/codec.h"
#include "client/asn1/modules.h"
#include "client/asn1/schema.h"

#include <quillon/framing.h>

#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

namespace {

int usage() {
    std::fprintf(stderr, "usage: qlsim [--log] [CONFIG|- [PORT_OFFSET|free]]\n");
    return 2;
}

// "CSTAMakeCall" for a request of a module the simulator logs by name.
std::string requestName(const MessageHeader& h) {
    const ql::asn1::Module* module = h.messageClass == acsRequest    ? &ql::asn1::acs_asn_tbl
                                     : h.messageClass == cstaRequest ? &ql::asn1::csta_asn_tbl
                                                                     : nullptr;
    const ql::asn1::Type* type = module ? ql::asn1::pduType(*module, h.messageType) : nullptr;
    if (type && type->name) return type->name;
    return "class " + std::to_string(h.messageClass) + " type " + std::to_string(h.messageType);
}

// Prints each request as it is recorded, until `stop`. The record holds
// octets only; the log names requests and never shows what they carry.
void logRequests(const qlsim::Simulator& sim, const std::atomic<bool>& stop) {
    size_t logged = 0;
    for (bool last = false; !last;) {
        last = stop;  // after the stop, one more pass prints what is left
        if (!last && !sim.waitReceived(logged + 1, 100)) continue;
        const auto received = sim.received();
        for (; logged < received.size(); ++logged) {
            const qlsim::ReceivedMessage& m = received[logged];
            if (m.source == qlsim::Source::sap || !m.wellFormed) continue;
            const std::string where = m.source == qlsim::Source::nameServer ? "name server" : m.service;
            std::printf("qlsim: %s: %s\n", where.c_str(), requestName(m.header).c_str());
        }
        std::fflush(stdout);
    }
}

bool parseOffset(const char* text, uint16_t& out) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || end == text || value < 0 || value > 65535) return false;
    out = static_cast<uint16_t>(value);
    return true;
}

// The administration requests received so far, one a line: those of the
// Qserver and the CSTA server with their values in value notation (they
// carry settings only), those of the security database by name alone.
void printRequests(const qlsim::Simulator& sim) {
    for (const qlsim::ReceivedMessage& m : sim.received()) {
        if (m.source != qlsim::Source::service || !m.wellFormed) continue;
        const uint16_t cls = m.header.messageClass;
        const ql::asn1::Module* module = cls == qoamRequest   ? &ql::asn1::qoam_unix_asn_tbl
                                         : cls == csrvRequest ? &ql::asn1::csrv_asn_tbl
                                         : cls == sdbRequest  ? &ql::asn1::sdb_asn_tbl
                                                              : nullptr;
        if (!module) continue;
        const ql::asn1::Type* type = ql::asn1::pduType(*module, m.header.messageType);
        const char* name = type && type->name ? type->name : "?";
        std::string line = "request " + std::to_string(cls) + " " + std::to_string(m.header.messageType) + " " + name;
        void* value = nullptr;
        if (cls != sdbRequest && type &&
            ql::asn1::decodePDUAlloc(*module, m.header.messageType, m.pdu.data(), m.pdu.size(), &value) ==
                ql::asn1::CodecStatus::ok) {
            char text[2048];
            ql::asn1::BufferSink sink{text, sizeof text};
            ql::asn1::printPDU(*module, m.header.messageType, value, ql::asn1::bufferSinkPrint, &sink);
            ql::asn1::releasePDU(*module, m.header.messageType, value);
            // One line, blanks collapsed.
            for (const char* c = text; *c; ++c) {
                const bool blank = *c == ' ' || *c == '\n';
                if (!blank) line += *c;
                else if (line.back() != ' ') line += ' ';
            }
        }
        std::printf("%s\n", line.c_str());
    }
    std::printf("requests end\n");
    std::fflush(stdout);
}

// "failure SERVICE [ERROR]": the server's ACSUniversalFailureEvent with
// ERROR (0 unless given) on the newest open connection of the service
// (ServerID, letters compared without regard to case); prints "failure ID",
// the connection's identifier, or "failure 0" when none is open.
void sendFailure(qlsim::Simulator& sim, const std::string& arguments) {
    std::istringstream in(arguments);
    std::string service;
    int32_t error = 0;
    if (!(in >> service) || (!(in >> error) && !in.eof()) || !(in >> std::ws).eof()) {
        std::fprintf(stderr, "qlsim: usage: failure SERVICE [ERROR]\n");
        return;
    }
    uint16_t newest = 0;
    for (const qlsim::ConnectionInfo& c : sim.connections())
        if (c.live && c.open && strcasecmp(c.service.c_str(), service.c_str()) == 0) newest = c.id;  // listed as accepted
    if (newest && !sim.sendFailureEvent(newest, error)) newest = 0;
    std::printf("failure %u\n", unsigned(newest));
    std::fflush(stdout);
}

// One command read from standard input: "alarm TEXT" raises an alarm on
// every open administration stream and prints how many it reached;
// "requests" prints the administration requests received; "failure" sends
// a failure event (above).
void runCommand(qlsim::Simulator& sim, const std::string& line) {
    if (line.empty()) return;
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    if (word == "alarm") {
        const std::string text = space == std::string::npos ? std::string() : line.substr(space + 1);
        std::printf("alarm %zu\n", sim.raiseAlarm(text));
        std::fflush(stdout);
        return;
    }
    if (word == "requests" && space == std::string::npos) return printRequests(sim);
    if (word == "failure") return sendFailure(sim, space == std::string::npos ? std::string() : line.substr(space + 1));
    std::fprintf(stderr, "qlsim: unknown command \"%s\"\n", word.c_str());
}

// Blocks until a stop signal arrives or standard input ends, running the
// commands it reads meanwhile, a line each.
void waitForEnd(int signals, qlsim::Simulator& sim) {
    pollfd fds[2] = {{signals, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    std::string pending;
    for (;;) {
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[0].revents) return;
        if (fds[1].revents) {
            char buffer[256];
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) return;
            pending.append(buffer, size_t(n));
            for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
                std::string line = pending.substr(0, end);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                runCommand(sim, line);
            }
            // A line without its end that is longer than any command: dropped.
            if (pending.size() > 4096) pending.clear();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool log = argc > 1 && std::string(argv[1]) == "--log";
    if (log) --argc, ++argv;
    if (argc > 3) return usage();
    const std::string path = argc > 1 && std::string(argv[1]) != "-" ? argv[1] : QLSIM_DEFAULT_CONF;
    std::string error;
    const auto config = qlsim::Config::load(path, error);
    if (!config) {
        std::fprintf(stderr, "qlsim: %s\n", error.c_str());
        return 1;
    }
    const auto settings = ipxnet::settings_from_environment();
    if (!settings) {
        std::fprintf(stderr, "qlsim: a QL_IPX_* variable does not parse\n");
        return 1;
    }
    uint16_t offset = settings->port_offset;
    const bool freeOffset = argc > 2 && std::string(argv[2]) == "free";
    if (argc > 2 && !freeOffset && !parseOffset(argv[2], offset)) return usage();

    // Each connection takes a descriptor: as many as the system lets it have.
    qlsim::raiseOpenFileLimit();

    // Every thread inherits the blocked stop signals; only signalfd sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    const int signals = signalfd(-1, &stopSignals, SFD_CLOEXEC);

    auto sim = freeOffset ? qlsim::Simulator::startOnFreeOffset(*config, error, *settings)
                          : qlsim::Simulator::start(*config, offset, error, *settings);
    if (!sim) {
        std::fprintf(stderr, "qlsim: %s\n", error.c_str());
        return 1;
    }
    if (freeOffset)
        std::printf("ready %u\n", unsigned(sim->portOffset()));
    else
        std::printf("ready\n");
    std::fflush(stdout);
    std::atomic<bool> stopLog{false};
    std::thread logger;
    if (log) logger = std::thread(logRequests, std::cref(*sim), std::cref(stopLog));
    waitForEnd(signals, *sim);
    stopLog = true;
    if (logger.joinable()) logger.join();
    sim->stop();
    return 0;
}
