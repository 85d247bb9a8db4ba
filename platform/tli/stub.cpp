// Placeholder bodies: every call fails with TNOTSUPPORT until the providers land.
#include <tli/tli.h>

namespace {
// Each t_ function ignores its arguments, stores its error through unsupported() and returns -1.
// The code is kept per thread, so a failure in one thread never overwrites what another reads.
thread_local int last_error = 0;
int unsupported() {
    last_error = TNOTSUPPORT;
    return -1;
}
}  // namespace

extern "C" {
// The address belongs to the calling thread's copy and is good only while that thread lives.
int *ql_t_errno_location(void) { return &last_error; }
int t_open(const char *, int, struct t_info *) { return unsupported(); }
int t_bind(int, struct t_bind *, struct t_bind *) { return unsupported(); }
int t_unbind(int) { return unsupported(); }
int t_close(int) { return unsupported(); }
int t_connect(int, struct t_call *, struct t_call *) { return unsupported(); }
int t_rcvconnect(int, struct t_call *) { return unsupported(); }
int t_snd(int, char *, unsigned int, int) { return unsupported(); }
int t_rcv(int, char *, unsigned int, int *) { return unsupported(); }
int t_snddis(int, struct t_call *) { return unsupported(); }
int t_sndudata(int, struct t_unitdata *) { return unsupported(); }
int t_rcvudata(int, struct t_unitdata *, int *) { return unsupported(); }
int t_look(int) { return unsupported(); }
}
