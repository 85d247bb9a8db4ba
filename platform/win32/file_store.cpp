// Whole-file text stores (see win32/file_store.h).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <win32/file_store.h>

namespace {

int writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : EIO;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

// The rename is only as lasting as the directory entry it changed.
void syncDirectoryOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The process's umask, read without changing it (setting it to read it
// back would race with other threads creating files).
mode_t processUmask()
{
    mode_t mask = 022;
    if (FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[128];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value & 0777);
                break;
            }
        }
        std::fclose(status);
    }
    return mask;
}

// The mode the new file is to have: the one the replaced file had, so that
// whoever could read it still can; for a new file what a plain create
// gives under the process's umask.
mode_t modeFor(const char *path)
{
    struct stat st {};
    if (stat(path, &st) == 0) {
        return st.st_mode & 07777;
    }
    return 0666 & ~processUmask();
}

}  // namespace

extern "C" {

size_t SplitTextLine(const char *text, size_t size, size_t *length)
{
    const void *feed = size > 0 ? std::memchr(text, '\n', size) : nullptr;
    size_t end = feed != nullptr ? static_cast<size_t>(static_cast<const char *>(feed) - text) : size;
    size_t taken = feed != nullptr ? end + 1 : size;
    if (end > 0 && text[end - 1] == '\r') {
        --end;
    }
    *length = end;
    return taken;
}

int ReplaceFileContents(const char *path, const void *data, size_t size)
{
    if (path == nullptr || *path == '\0' || (data == nullptr && size > 0)) {
        return EINVAL;
    }
    // A name of its own, made and opened in one exclusive step: nothing
    // planted beside the file, a link least of all, is ever written through.
    std::string temporary = std::string(path) + ".XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return errno;
    }
    int error = fchmod(fd, modeFor(path)) == 0 ? 0 : errno;
    if (error == 0) {
        error = writeAll(fd, static_cast<const char *>(data), size);
    }
    if (error == 0 && fsync(fd) != 0) {
        error = errno;
    }
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && rename(temporary.c_str(), path) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(temporary.c_str());
        return error;
    }
    syncDirectoryOf(path);
    return 0;
}

}  // extern "C"
