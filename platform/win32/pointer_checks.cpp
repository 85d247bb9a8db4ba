// IsBadReadPtr and its companions.
//
// Each check has the kernel touch one word of every page of the range (the
// protection is per page, so one word stands for its page): the answer is
// the memory as it is at the moment of the call, and a bad pointer comes
// back as EFAULT rather than as a signal. The kernel's futex operations do
// exactly this touching and nothing else that matters here:
//  - read: a conditional requeue of no waiters reads the word and compares
//    it, whatever its value;
//  - write: a wake of no waiters with an atomic "add 0" to the word, which
//    needs the page writable and leaves the contents as they are, whatever
//    other threads write meanwhile;
//  - text: each page is probed for reading before the NUL is looked for on
//    it;
//  - code: the address must lie in an executable segment of a loaded
//    module and be readable; code made at run time, outside every module,
//    is judged from the kernel's mapping list.
// A range on the calling thread's live stack (from its current frame up to
// the stack's top) needs no probe: the frames above are using those pages,
// so they are mapped and writable. Callers often pass buffers of their own
// frames, so this saves a system call on most checks.
#include <errno.h>
#include <link.h>
#include <pthread.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <win32/memory.h>

#include "pointer_checks.h"

namespace {

using win32::Access;

uintptr_t pageSize()
{
    static const uintptr_t size = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

enum class Probe { Good, Bad, Unavailable };

// The word the futex operations name besides the probed one; nobody ever
// waits on it, so they wake and requeue no one.
uint32_t nobodyWaits;

Probe probeResult(long r)
{
    if (r >= 0 || errno == EAGAIN)
        return Probe::Good;
    return errno == ENOSYS ? Probe::Unavailable : Probe::Bad;
}

uint32_t *wordOf(uintptr_t address)
{
    return reinterpret_cast<uint32_t *>(address & ~uintptr_t{3});
}

// Reads the aligned word at `address` in the kernel: EAGAIN (the value
// differs) and 0 (it is equal; no one is requeued) both mean readable.
Probe wordReadable(uintptr_t address)
{
    uint32_t *word = wordOf(address);
    if (word == &nobodyWaits)
        return Probe::Good;
    return probeResult(syscall(SYS_futex, word, FUTEX_CMP_REQUEUE | FUTEX_PRIVATE_FLAG, 0, nullptr,
                               &nobodyWaits, 0));
}

// Adds 0 to the aligned word at `address` in the kernel: EFAULT unless its
// page is writable.
Probe wordWritable(uintptr_t address)
{
    const int addZero = FUTEX_OP(FUTEX_OP_ADD, 0, FUTEX_OP_CMP_EQ, 0);
    return probeResult(syscall(SYS_futex, &nobodyWaits, FUTEX_WAKE_OP | FUTEX_PRIVATE_FLAG, 0, nullptr,
                               wordOf(address), addZero));
}

// Probes the word that stands for every page of [begin, last].
template <typename WordProbe>
Probe everyPage(uintptr_t begin, uintptr_t last, WordProbe probeWord)
{
    const uintptr_t page = pageSize();
    for (uintptr_t at = begin;; at = (at / page + 1) * page) {
        Probe probe = probeWord(at);
        if (probe != Probe::Good || last / page == at / page)
            return probe;
    }
}

// The calling thread's stack, looked up once per thread; high is 0 when
// it could not be.
struct StackBounds {
    uintptr_t low = 0;
    uintptr_t high = 0;
    bool known = false;
};
thread_local StackBounds threadStack;

// The top of the live stack when `begin` lies on it, else 0.
[[gnu::noinline]] uintptr_t liveStackTop(uintptr_t begin)
{
    StackBounds &stack = threadStack;
    if (!stack.known) {
        stack.known = true;
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            void *low = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
                stack.low = reinterpret_cast<uintptr_t>(low);
                stack.high = stack.low + size;
            }
            pthread_attr_destroy(&attributes);
        }
    }
    // This frame lies below every frame of the callers.
    const auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    const bool onStack = stack.high != 0 && frame >= stack.low && frame < stack.high;
    return onStack && begin >= frame && begin < stack.high ? stack.high : 0;
}

bool judgedByMappings(uintptr_t begin, uintptr_t last, Access access)
{
    return win32::mappedRunEnd(begin, last, access) > last;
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
    if (const uintptr_t top = liveStackTop(begin); top != 0 && last < top)
        return true;
    Probe probe = access == Access::Write ? everyPage(begin, last, wordWritable)
                                          : everyPage(begin, last, wordReadable);
    if (probe == Probe::Unavailable)
        return judgedByMappings(begin, last, access);
    return probe == Probe::Good;
}

// Whether `address` lies in an executable segment of a loaded module.
bool inModuleCode(uintptr_t address)
{
    auto visit = [](dl_phdr_info *info, size_t, void *data) -> int {
        uintptr_t wanted = *static_cast<uintptr_t *>(data);
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
            const ElfW(Phdr) &segment = info->dlpi_phdr[i];
            uintptr_t start = info->dlpi_addr + segment.p_vaddr;
            if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) && wanted >= start &&
                wanted - start < segment.p_memsz)
                return 1;
        }
        return 0;
    };
    return dl_iterate_phdr(visit, &address) != 0;
}

// Walks the text a page at a time, each page probed before the NUL is
// looked for on it: Good when the NUL or maxChars comes first, Bad when an
// unreadable byte does.
Probe textReadable(uintptr_t begin, UINT_PTR maxChars)
{
    uintptr_t at = begin;
    UINT_PTR left = maxChars;
    if (const uintptr_t top = liveStackTop(begin); top != 0) {
        size_t n = static_cast<size_t>(std::min<uintptr_t>(left, top - begin));
        if (std::memchr(reinterpret_cast<const void *>(begin), 0, n))
            return Probe::Good;
        at += n;
        left -= n;
    }
    while (left > 0) {
        if (at == 0)
            return Probe::Bad;  // ran off the top of the address space
        Probe probe = wordReadable(at);
        if (probe != Probe::Good)
            return probe;
        size_t n = static_cast<size_t>(std::min<uintptr_t>(left, pageSize() - at % pageSize()));
        if (std::memchr(reinterpret_cast<const void *>(at), 0, n))
            return Probe::Good;
        at += n;
        left -= n;
    }
    return Probe::Good;
}

// The fallback for texts: the readable run from the mapping list, then the
// NUL looked for only in bytes known to be readable.
bool textJudgedByMappings(const char *text, UINT_PTR maxChars)
{
    auto begin = reinterpret_cast<uintptr_t>(text);
    uintptr_t last = maxChars - 1 > UINTPTR_MAX - begin ? UINTPTR_MAX : begin + (maxChars - 1);
    uintptr_t readable = win32::mappedRunEnd(begin, last, Access::Read);
    if (readable > last)
        return true;
    return readable != begin && std::memchr(text, 0, readable - begin);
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
    auto address = reinterpret_cast<uintptr_t>(code);
    if (address == 0)
        return TRUE;
    if (inModuleCode(address) && rangeAccessible(reinterpret_cast<const void *>(address), 1, Access::Read))
        return FALSE;
    // Code made at run time lies outside every module: only the mapping
    // list can tell whether it is executable.
    return !judgedByMappings(address, address, Access::Execute);
}

BOOL WINAPI IsBadStringPtrA(LPCSTR text, UINT_PTR maxChars)
{
    if (maxChars == 0)
        return FALSE;
    if (text == nullptr)
        return TRUE;
    Probe probe = textReadable(reinterpret_cast<uintptr_t>(text), maxChars);
    if (probe == Probe::Unavailable)
        return !textJudgedByMappings(text, maxChars);
    return probe == Probe::Bad;
}

}  // extern "C"
