#include "sim/resources.h"

#include <cerrno>
#include <memory>

namespace qlsim {

namespace {

void* runBody(void* body) {
    const std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(body));
    (*run)();
    return nullptr;
}

}  // namespace

int ConnectionThread::start(std::function<void()> body, size_t stackBytes) {
    pthread_attr_t attr;
    if (const int e = pthread_attr_init(&attr)) return e;
    int e = pthread_attr_setstacksize(&attr, stackBytes);
    auto* owned = new (std::nothrow) std::function<void()>(std::move(body));
    if (!owned) e = ENOMEM;
    if (e == 0) e = pthread_create(&id_, &attr, runBody, owned);
    pthread_attr_destroy(&attr);
    if (e != 0) {
        delete owned;
        return e;
    }
    started_ = true;
    return 0;
}

void ConnectionThread::join() {
    if (!started_) return;
    pthread_join(id_, nullptr);
    started_ = false;
}

rlim_t raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur;
}

}  // namespace qlsim
