// The directory's file: read, written whole, and changed by one console at
// a time under a lock (see README.md, "Several consoles").
#include "directory.h"

#include <win32/file_store.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace console {
namespace {

// A change holds the lock for one read and one write, never across a
// dialog; a console that holds it longer than this has hung.
constexpr auto kLockPatience = std::chrono::seconds(5);

// An advisory lock on "<file>.lock", a file that is never written: the
// directory file itself is replaced by a rename, and a lock on it would be
// a lock on the file that goes away.
class FileLock {
public:
    explicit FileLock(const std::string& path) : name_(path + ".lock") {
        fd_ = open(name_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            error_ = "cannot open " + name_ + ": " + std::strerror(errno);
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
        while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                error_ = "cannot lock " + name_ + ": " + std::strerror(errno);
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                error_ = "another console keeps " + name_ + " locked";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        locked_ = true;
    }
    ~FileLock() {
        if (fd_ >= 0) close(fd_);  // and the lock goes with it
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return locked_; }
    const std::string& error() const { return error_; }

private:
    std::string name_, error_;
    int fd_ = -1;
    bool locked_ = false;
};

void makeParent(const std::string& path) {
    std::error_code ignored;  // a missing directory shows in the write that follows
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
}

}  // namespace

bool Directory::load(const std::string& path, std::string& error) {
    Directory read;
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        if (!read.parse(text.str(), error)) {
            error = path + ": " + error;
            return false;
        }
    } else if (std::error_code ec; std::filesystem::exists(path, ec) || ec) {
        // A file that is there but cannot be read is not an empty directory:
        // a change written over it would lose what it holds.
        error = "cannot read " + path;
        return false;
    }
    *this = std::move(read);
    return true;
}

bool Directory::save(const std::string& path, std::string& error) const {
    const std::string out = text();
    Directory back;
    if (!back.parse(out, error) || back != *this) {
        error = "cannot store the directory: a name in it holds a line break (or a class name a tab)";
        return false;
    }
    makeParent(path);
    if (const int e = ReplaceFileContents(path.c_str(), out.data(), out.size()); e != 0) {
        error = "cannot write " + path + ": " + std::strerror(e);
        return false;
    }
    return true;
}

bool Directory::update(const std::string& path, const Change& change, std::string& error) {
    makeParent(path);
    FileLock lock(path);
    if (!lock.locked()) {
        error = lock.error();
        return false;
    }
    Directory now;
    if (!now.load(path, error)) return false;
    const Directory before = now;
    if (std::string why = change(now); !why.empty()) {
        *this = before;
        error = why;
        return false;
    }
    if (!now.save(path, error)) {
        *this = before;
        return false;
    }
    *this = std::move(now);
    return true;
}

}  // namespace console
