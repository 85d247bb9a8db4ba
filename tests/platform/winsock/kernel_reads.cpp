// Counts the calling thread's reads of the kernel's socket buffers: this
// program's recv stands in front of the C library's, so the stand-in's
// reads come through here.
#include "kernel_reads.h"

#include <dlfcn.h>
#include <sys/socket.h>

namespace {

thread_local unsigned long t_reads = 0;

using RecvFunction = ssize_t (*)(int, void *, size_t, int);

RecvFunction next_recv() {
    static const auto next = reinterpret_cast<RecvFunction>(dlsym(RTLD_NEXT, "recv"));
    return next;
}

}  // namespace

extern "C" ssize_t recv(int fd, void *buffer, size_t length, int flags) {
    ++t_reads;
    return next_recv()(fd, buffer, length, flags);
}

namespace wstest {

unsigned long kernel_reads() { return t_reads; }

}  // namespace wstest
