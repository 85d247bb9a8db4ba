/*
 * Keeps the objects in one vector, finds them by linear search and turns them into a line-based
 * text file and back. Callers change the vector directly through objects() and then call save,
 * which writes everything anew. Escaping keeps each context or value on one line, which lets load
 * work line by line. Indexes from match and references from key hold only while the vector is
 * unchanged, and nothing here locks, so callers must keep other threads out.
 */
#include "sim/sdb_store.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qlsim {

namespace {
// load compares the whole first line with this text, so changing it makes every file saved before
// unreadable.
const char kMagic[] = "QSIM-SDB 1";
}

const std::vector<SdbKind>& sdbKinds() {
    // Built on first use and never changed, so the pointers sdbKind gives out stay good for the
    // rest of the run.
    static const std::vector<SdbKind> kinds = {
        {1, 100, 107, "USER"},    {2, 200, 205, "WORKTOP"}, {4, 300, 303, "DEVICE"},
        {8, 400, 402, "DLIST"},   {16, 500, 510, "QLINK"},  {32, 600, 601, "QLIST"},
    };
    return kinds;
}

const SdbKind* sdbKind(uint32_t fileType) {
    // Equality, not a bit test: a mask of 3, which joins 1 and 2, names no single kind and gives
    // nullptr.
    for (const SdbKind& k : sdbKinds())
        if (k.fileType == fileType) return &k;
    return nullptr;
}

const std::string& SdbObject::key() const {
    // Static because a reference is returned; a local string would be gone by then.
    static const std::string none;
    const SdbKind* kind = sdbKind(fileType);
    for (const SdbAttribute& a : attributes)
        if (kind && a.id == kind->firstAttribute) return a.value;
    return none;
}

// Each key must be met by some value of the object, so keys 601=ann and 601=bob both hold for an
// object with the 601 values Bob, Ann and Eve. An empty key list matches every object of the type
// and context. Indexes come in ascending order, which paging relies on.
std::vector<size_t> SdbStore::match(const std::string& context, uint32_t fileType,
                                    const SdbKeys& keys) const {
    std::vector<size_t> found;
    for (size_t i = 0; i < objects_.size(); ++i) {
        const SdbObject& o = objects_[i];
        if (o.fileType != fileType || strcasecmp(o.context.c_str(), context.c_str()) != 0)
            continue;
        // Directory names compare without regard to case.
        const bool all = std::all_of(keys.begin(), keys.end(), [&](const SdbAttribute& k) {
            return std::any_of(o.attributes.begin(), o.attributes.end(), [&](const SdbAttribute& a) {
                return a.id == k.id && strcasecmp(a.value.c_str(), k.value.c_str()) == 0;
            });
        });
        if (all) found.push_back(i);
    }
    return found;
}

std::string sdbEscape(const std::string& text) {
    std::string out;
    for (char ch : text) {
        // The backslash is doubled so that a value holding a real backslash followed by n does not
        // come back as a line break.
        if (ch == '\\') out += "\\\\";
        else if (ch == '\n') out += "\\n";
        else if (ch == '\r') out += "\\r";
        else out += ch;
    }
    return out;
}

std::optional<std::string> sdbUnescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash; a text that ends in a lone backslash is
        // refused.
        if (++i == text.size()) return std::nullopt;
        const char ch = text[i];
        if (ch == '\\') out += '\\';
        else if (ch == 'n') out += '\n';
        else if (ch == 'r') out += '\r';
        else return std::nullopt;
    }
    return out;
}

namespace {

// "<number> <rest>": the number and the text after one blank.
bool splitNumbered(const std::string& line, long& number, std::string& rest) {
    const size_t blank = line.find(' ');
    // Without a blank, find gives npos and the whole line is taken as the number, with an empty
    // text after it.
    const std::string digits = line.substr(0, blank);
    if (digits.empty()) return false;
    char* end = nullptr;
    // strtol reports overflow only through errno and does not clear it, so an old error would look
    // like a new one.
    errno = 0;
    number = std::strtol(digits.c_str(), &end, 10);
    // The number must fill its field: for 12x, parsing stops at the x and the line is refused.
    if (errno != 0 || *end != '\0') return false;
    auto text = sdbUnescape(blank == std::string::npos ? "" : line.substr(blank + 1));
    if (!text) return false;
    rest = *text;
    return true;
}

}  // namespace

bool SdbStore::load(std::string& error) {
    objects_.clear();
    if (path_.empty()) return true;
    std::ifstream file(path_);
    if (!file) return true;  // no database saved yet
    std::string line;
    int number = 1;
    // Takes the line number by reference, so it names the line being read, and empties the store
    // so that no half-read database remains.
    auto fail = [&](const char* what) {
        error = path_ + " line " + std::to_string(number) + ": " + what;
        objects_.clear();
        return false;
    };
    if (!std::getline(file, line) || line != kMagic) return fail("not a database file");
    while (std::getline(file, line)) {
        ++number;
        long n = 0;
        std::string rest;
        // The length test comes first, so line[1] is never read on a shorter line.
        if (line.size() < 2 || line[1] != ' ' || !splitNumbered(line.substr(2), n, rest))
            return fail("expected o <type> <context> or a <id> <value>");
        if (line[0] == 'o') {
            if (!sdbKind(static_cast<uint32_t>(n))) return fail("unknown object type");
            objects_.push_back({rest, static_cast<uint32_t>(n), {}});
        } else if (line[0] != 'a') {
            return fail("expected o <type> <context> or a <id> <value>");
        } else if (objects_.empty()) {
            return fail("attribute before any object");
        } else {
            // An attribute belongs to the latest o line above it, so the order of lines carries
            // meaning.
            objects_.back().attributes.push_back({static_cast<int32_t>(n), rest});
        }
    }
    return true;
}

// The whole text goes to the new file and is flushed to the disk before the
// rename, so that the name never stands for a file that is not complete.
bool SdbStore::save() const {
    // A store without a file reports success, so callers need not tell it from a saved one.
    if (path_.empty()) return true;
    std::ostringstream text;
    text << kMagic << '\n';
    for (const SdbObject& o : objects_) {
        text << "o " << o.fileType << ' ' << sdbEscape(o.context) << '\n';
        for (const SdbAttribute& a : o.attributes) text << "a " << a.id << ' ' << sdbEscape(a.value) << '\n';
    }
    // The new file sits beside the old one, as a rename cannot cross file systems.
    const std::string bytes = text.str(), fresh = path_ + ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so the loop goes on from done. An interrupted
        // call is tried again; any other failure leaves done short, which is noticed below.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool written = done == bytes.size() && ::fsync(fd) == 0;
    // close comes first in the test so that it runs even after a failed write, and its own error
    // counts as a failed save.
    if (::close(fd) != 0 || !written) {
        ::unlink(fresh.c_str());
        return false;
    }
    // If the rename fails, the old database is untouched and the new file stays behind until the
    // next save truncates it.
    return std::rename(fresh.c_str(), path_.c_str()) == 0;
}

}  // namespace qlsim
