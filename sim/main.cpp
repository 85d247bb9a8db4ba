// The simulator as a program:
//   qlsim [CONFIG|- [PORT_OFFSET]]
// CONFIG defaults to (and "-" stands for) the built-in default.conf; the
// port offset defaults to QL_IPX_PORT_OFFSET, like the client's. Prints
// "ready" once it listens, then serves until SIGINT, SIGTERM or the end of
// its standard input.
#include "sim/simulator.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: qlsim [CONFIG|- [PORT_OFFSET]]\n");
    return 2;
}

bool parseOffset(const char* text, uint16_t& out) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || end == text || value < 0 || value > 65535) return false;
    out = static_cast<uint16_t>(value);
    return true;
}

// Blocks until a stop signal arrives or standard input ends.
void waitForEnd(int signals) {
    pollfd fds[2] = {{signals, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[0].revents) return;
        if (fds[1].revents) {
            char buffer[256];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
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
    if (argc > 2 && !parseOffset(argv[2], offset)) return usage();

    // Every thread inherits the blocked stop signals; only signalfd sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    const int signals = signalfd(-1, &stopSignals, SFD_CLOEXEC);

    auto sim = qlsim::Simulator::start(*config, offset, error, *settings);
    if (!sim) {
        std::fprintf(stderr, "qlsim: %s\n", error.c_str());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    waitForEnd(signals);
    sim->stop();
    return 0;
}
