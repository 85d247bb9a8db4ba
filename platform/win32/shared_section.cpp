// Shared data sections: named POSIX shared-memory objects of 32-bit words.
//
// Every process that has a section open holds a shared flock on its object.
// An exclusive lock can therefore only be had when nobody else has it open:
// the opener that gets one starts the words from zero (the previous users
// are gone, perhaps by a crash), and the closer that gets one removes the
// object. Locks die with their process, so a crash never leaves the section
// looking busy.
#include "object_namespace.h"
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include <win32/process.h>

struct SharedSection {
    uint32_t *words;
    size_t count;
    int fd;
    pid_t opener;  // a forked child shares the lock and must not remove the object
    std::string objectName;
};

namespace {

constexpr size_t kMaxNameLength = 200;
constexpr size_t kMaxWords = size_t{1} << 20;
constexpr int kOpenAttempts = 8;

bool lockFile(int fd, int operation)
{
    int rc;
    do
        rc = flock(fd, operation);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// Only an object of our own, not readable by others, is trusted.
bool ownedByUs(int fd, struct stat &st)
{
    return fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// False when the object was removed by a last closer after we opened it.
bool stillLinked(const std::string &objectName, const struct stat &opened)
{
    int fd = shm_open(objectName.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    struct stat now;
    bool same = fstat(fd, &now) == 0 && now.st_ino == opened.st_ino && now.st_dev == opened.st_dev;
    close(fd);
    return same;
}

// Opens the object and takes the shared lock; -1 on failure. Sets `retry`
// when the object vanished meanwhile and a fresh open should be made.
int openLocked(const std::string &objectName, off_t bytes, bool &retry)
{
    retry = false;
    int fd = shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    struct stat st;
    if (fd < 0)
        return -1;
    bool ok = ownedByUs(fd, st);
    if (ok && lockFile(fd, LOCK_EX | LOCK_NB)) {
        // Nobody else has it open: begin from zeros.
        ok = ftruncate(fd, 0) == 0 && ftruncate(fd, bytes) == 0 && lockFile(fd, LOCK_SH);
    } else if (ok) {
        ok = lockFile(fd, LOCK_SH);
    }
    if (ok && !stillLinked(objectName, st)) {
        retry = true;
        ok = false;
    }
    if (ok && (fstat(fd, &st) != 0 || st.st_size < bytes))
        ok = false;
    if (!ok) {
        close(fd);
        return -1;
    }
    return fd;
}

bool validName(const char *name)
{
    return name && *name && std::strlen(name) <= kMaxNameLength && !std::strchr(name, '/');
}

}  // namespace

extern "C" {

SharedSection *OpenSharedSection(const char *name, size_t words)
{
    if (!validName(name) || words == 0 || words > kMaxWords)
        return nullptr;
    std::string objectName = "/ql-" + std::to_string(geteuid()) + "-" + win32::objectNamespacePrefix() + name;
    auto bytes = static_cast<off_t>(words * sizeof(uint32_t));
    int fd = -1;
    bool retry = true;
    for (int attempt = 0; fd < 0 && retry && attempt < kOpenAttempts; ++attempt)
        fd = openLocked(objectName, bytes, retry);
    if (fd < 0)
        return nullptr;
    void *map = mmap(nullptr, static_cast<size_t>(bytes), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    auto *section = map == MAP_FAILED ? nullptr : new (std::nothrow) SharedSection;
    if (!section) {
        if (map != MAP_FAILED)
            munmap(map, static_cast<size_t>(bytes));
        close(fd);
        return nullptr;
    }
    section->words = static_cast<uint32_t *>(map);
    section->count = words;
    section->fd = fd;
    section->opener = getpid();
    section->objectName = std::move(objectName);
    return section;
}

void CloseSharedSection(SharedSection *section)
{
    if (!section)
        return;
    munmap(section->words, section->count * sizeof(uint32_t));
    if (section->opener == getpid() && lockFile(section->fd, LOCK_EX | LOCK_NB))
        shm_unlink(section->objectName.c_str());
    close(section->fd);
    delete section;
}

size_t SharedSectionWordCount(const SharedSection *section)
{
    return section ? section->count : 0;
}

uint32_t SharedSectionLoad(const SharedSection *section, size_t index)
{
    if (!section || index >= section->count)
        return 0;
    return __atomic_load_n(&section->words[index], __ATOMIC_SEQ_CST);
}

void SharedSectionStore(SharedSection *section, size_t index, uint32_t value)
{
    if (section && index < section->count)
        __atomic_store_n(&section->words[index], value, __ATOMIC_SEQ_CST);
}

uint32_t SharedSectionAdd(SharedSection *section, size_t index, uint32_t delta)
{
    if (!section || index >= section->count)
        return 0;
    return __atomic_add_fetch(&section->words[index], delta, __ATOMIC_SEQ_CST);
}

uint32_t SharedSectionCompareExchange(SharedSection *section, size_t index, uint32_t expected,
                                      uint32_t desired)
{
    if (!section || index >= section->count)
        return 0;
    __atomic_compare_exchange_n(&section->words[index], &expected, desired, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return expected;
}

}  // extern "C"
