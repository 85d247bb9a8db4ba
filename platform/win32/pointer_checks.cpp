// IsBadReadPtr and its companions.
//
// The checks read the kernel's list of this process's mappings
// (/proc/self/maps) and never touch the memory in question, so a bad pointer
// is found without a fault and without any signal handler. The list is read
// in small chunks into a buffer on the stack and parsed as it streams by:
// nothing is allocated and nothing is shared, so the checks are safe from
// any thread. When the list cannot be read, every range counts as bad, which
// makes callers refuse the argument rather than crash on it.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include <win32/memory.h>

namespace {

enum class Access { Read, Write, Execute };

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

// Walks the sorted mappings and returns the end (exclusive) of the memory
// that is contiguously mapped with `access` from `start` on, stopping early
// once it covers the byte `last`. Returns `start` itself when its own byte
// is not accessible.
uintptr_t accessibleEnd(uintptr_t start, uintptr_t last, Access access)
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

// True when [pointer, pointer + bytes) is wholly accessible.
bool rangeAccessible(const void *pointer, UINT_PTR bytes, Access access)
{
    if (bytes == 0)
        return true;
    auto begin = reinterpret_cast<uintptr_t>(pointer);
    if (begin == 0 || bytes - 1 > UINTPTR_MAX - begin)
        return false;
    uintptr_t last = begin + (bytes - 1);
    return accessibleEnd(begin, last, access) > last;
}

}  // namespace

extern "C" {

BOOL WINAPI IsBadReadPtr(const void *pointer, UINT_PTR bytes)
{
    return !rangeAccessible(pointer, bytes, Access::Read);
}

BOOL WINAPI IsBadWritePtr(LPVOID pointer, UINT_PTR bytes)
{
    return !rangeAccessible(pointer, bytes, Access::Write);
}

BOOL WINAPI IsBadCodePtr(FARPROC code)
{
    return !rangeAccessible(reinterpret_cast<const void *>(code), 1, Access::Execute);
}

BOOL WINAPI IsBadStringPtrA(LPCSTR text, UINT_PTR maxChars)
{
    if (maxChars == 0)
        return FALSE;
    auto begin = reinterpret_cast<uintptr_t>(text);
    if (begin == 0)
        return TRUE;
    uintptr_t last = maxChars - 1 > UINTPTR_MAX - begin ? UINTPTR_MAX : begin + (maxChars - 1);
    uintptr_t readable = accessibleEnd(begin, last, Access::Read);
    if (readable > last)
        return FALSE;
    // The text must end inside its readable run; only those bytes, already
    // known to be readable, are looked at.
    return readable == begin || !std::memchr(text, 0, readable - begin);
}

}  // extern "C"
