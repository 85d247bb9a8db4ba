// A connection the simulator cannot take (no thread or no descriptor left
// for it) is refused with a line on standard error, at once, and every
// other connection is served on.
#include "csta_fixture.h"

#include <sys/resource.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

namespace {

// Thread creations still let through before one fails (-1: none fails).
std::atomic<int> createsBeforeFailure{-1};

}  // namespace

// Stands in front of the system's pthread_create for this program.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    int left = createsBeforeFailure.load();
    while (left >= 0 && !createsBeforeFailure.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 0) return EAGAIN;
    return real(thread, attr, start, arg);
}

namespace simtest {
namespace {

size_t liveConnections(const qlsim::Simulator& sim) {
    size_t n = 0;
    for (const auto& c : sim.connections()) n += c.live;
    return n;
}

// Whether the simulator lists `n` live connections within 5 s.
bool becomeLive(const qlsim::Simulator& sim, size_t n) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (liveConnections(sim) != n)
        if (std::chrono::steady_clock::now() > end) return false;
        else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
}

// A connection to the call-control service, made on a thread of its own so
// that one the simulator neither serves nor refuses fails the test at once
// instead of hanging it; while it is made, the simulator's thread creations
// fail from the `failThreadAt`-th on (counted from 0; -1: none fails).
// Whether the connection ended before it was served.
bool refused(const qlsim::Simulator& sim, int failThreadAt = -1) {
    auto attempt = std::async(std::launch::async, [&sim, failThreadAt]() {
        createsBeforeFailure = failThreadAt;
        auto client = SpxClient::connect(sim.settings(), *sim.serviceAddress(kCsta));
        Bytes message;
        const bool ended = !client || client->receive(message, 5000) == SpxClient::Got::closed;
        createsBeforeFailure = -1;
        return ended;
    });
    if (attempt.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Standard error may be captured just now.
        std::printf("a connection the simulator could not take was never refused\n");
        std::fflush(stdout);
        std::_Exit(1);
    }
    return attempt.get();
}

TEST(SimCapacity, AConnectionWithoutAThreadIsRefusedAndTheOthersAreServed) {
    auto sim = startSim(switchConfig());
    ASSERT_TRUE(sim);
    CstaStream before(*sim);
    ASSERT_TRUE(before.open());
    // The writer's thread, or the one that serves requests after the writer's
    // was started (and must be ended again).
    for (const int failAt : {0, 1}) {
        SCOPED_TRACE(failAt == 0 ? "no writer thread" : "no serving thread");
        testing::internal::CaptureStderr();
        EXPECT_TRUE(refused(*sim, failAt));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("refused: no thread for it"), std::string::npos) << log;
        EXPECT_TRUE(becomeLive(*sim, 1)) << "a refused connection stays listed";
        makeAndClear(before);
        CstaStream after(*sim);
        ASSERT_TRUE(after.open());
        makeAndClear(after);
    }
}

// Takes every descriptor the process may still open but one (the client's),
// under a lowered limit; gives them all back when it ends.
class DescriptorsTaken {
public:
    DescriptorsTaken() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowestFree);
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree) + 64;
        setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken_.push_back(fd);
        EXPECT_EQ(errno, EMFILE);
        ::close(taken_.back());
        taken_.pop_back();
    }
    ~DescriptorsTaken() {
        for (int fd : taken_) ::close(fd);
        setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    rlimit saved_{};
    std::vector<int> taken_;
};

TEST(SimCapacity, AConnectionWithoutADescriptorIsRefusedAndTheOthersAreServed) {
    auto sim = startSim(switchConfig());
    ASSERT_TRUE(sim);
    CstaStream before(*sim);
    ASSERT_TRUE(before.open());
    testing::internal::CaptureStderr();
    {
        DescriptorsTaken full;
        EXPECT_TRUE(refused(*sim));
        EXPECT_TRUE(refused(*sim)) << "and the next one too";
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("refused: no descriptor left for it"), std::string::npos) << log;
    makeAndClear(before);
    CstaStream after(*sim);
    ASSERT_TRUE(after.open());
    makeAndClear(after);
}

}  // namespace
}  // namespace simtest
