// The slow, always-available way to judge a range: the kernel's list of
// this process's mappings (/proc/self/maps). The list is read in small
// chunks into a buffer on the stack and parsed as it streams by: nothing is
// allocated and nothing is shared, so the walk is safe from any thread.
// When the list cannot be read, every range counts as bad.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "pointer_checks.h"

namespace win32 {
namespace {

struct Mapping {
    uintptr_t begin;
    uintptr_t end;
    char perms[4];
};

// Adds one hex digit, saturating: on a 32-bit process the topmost mapping
// may end at 0x100000000, which does not fit.
void addHexDigit(uintptr_t &value, char c)
{
    uintptr_t digit = c >= 'a' ? static_cast<uintptr_t>(c - 'a' + 10) : static_cast<uintptr_t>(c - '0');
    value = value > (UINTPTR_MAX - digit) / 16 ? UINTPTR_MAX : value * 16 + digit;
}

// Parses "begin-end perms ..." lines one character at a time, so that a
// line may straddle two reads.
class MapsParser {
public:
    // True when c completed a line; the mapping is then in out.
    bool feed(char c, Mapping &out)
    {
        if (c == '\n') {
            bool complete = field_ >= 3;
            out = current_;
            reset();
            return complete;
        }
        switch (field_) {
        case 0:
            if (c == '-')
                field_ = 1;
            else
                addHexDigit(current_.begin, c);
            break;
        case 1:
            if (c == ' ')
                field_ = 2;
            else
                addHexDigit(current_.end, c);
            break;
        case 2:
            if (c == ' ' || permIndex_ == 4)
                field_ = 3;
            else
                current_.perms[permIndex_++] = c;
            break;
        default:
            break;  // offset, device, inode and path do not matter
        }
        return false;
    }

private:
    void reset()
    {
        current_ = Mapping{};
        field_ = 0;
        permIndex_ = 0;
    }

    Mapping current_{};
    int field_ = 0;
    int permIndex_ = 0;
};

bool grants(const Mapping &m, Access access)
{
    switch (access) {
    case Access::Read:
        return m.perms[0] == 'r';
    case Access::Write:
        return m.perms[1] == 'w';
    case Access::Execute:
        return m.perms[2] == 'x';
    }
    return false;
}

}  // namespace

uintptr_t mappedRunEnd(uintptr_t start, uintptr_t last, Access access)
{
    int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return start;
    uintptr_t reached = start;
    bool done = false;
    MapsParser parser;
    char chunk[4096];
    while (!done) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n && !done; ++i) {
            Mapping m;
            if (!parser.feed(chunk[i], m) || m.end <= reached)
                continue;
            // The first mapping that reaches past `reached` must start at
            // or before it and grant the access, or the run ends there.
            if (m.begin > reached || !grants(m, access))
                done = true;
            else
                reached = m.end;
            done = done || reached > last;
        }
    }
    ::close(fd);
    return reached;
}

}  // namespace win32
