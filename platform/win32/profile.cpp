// The user's profile store (see win32/profile.h).
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <win32/profile.h>
#include <win32/sync.h>

namespace win32 {
namespace {

// A line of a section: an entry, or a line that is none (a comment, say),
// kept as it stands so that a write loses nothing of the file.
struct Entry {
    // For a raw line this holds the whole text and value stays empty.
    std::string name;
    std::string value;
    bool raw = false;
};

struct Section {
    std::string name;
    std::vector<Entry> entries;
    // readFile puts this section first, so its list is never empty and back() is valid from the
    // first line on.
    bool head = false;  // the lines before the first section
};

// Guards the files against other threads of this process only. The mutex is never destroyed, so
// calls made during static destruction can still take it.
std::mutex &profileLock()
{
    static auto *m = new std::mutex;
    return *m;
}

bool sameName(const std::string &a, const char *b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

std::string profileDirectory()
{
    const char *dir = std::getenv(QL_PROFILE_DIR_VARIABLE);
    if (dir != nullptr && *dir != '\0') {
        return dir;
    }
    const char *home = std::getenv("HOME");
    return std::string(home != nullptr && *home != '\0' ? home : ".") + "/.quillon";
}

// A name with a slash is used as it stands, while "app.ini" becomes "<profile directory>/app.ini";
// null means win.ini.
std::string pathOf(const char *file)
{
    std::string name = file != nullptr ? file : "win.ini";
    return name.find('/') != std::string::npos ? name : profileDirectory() + "/" + name;
}

// A file that cannot be opened gives only the empty head section, so lookups fall back to their
// defaults and a write starts a new file.
std::vector<Section> readFile(const std::string &path)
{
    std::vector<Section> sections{Section{"", {}, true}};
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // CRLF files are accepted; writeFile ends each line with a bare newline.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        size_t close = line.find(']');
        // The first ']' must also be the last character: "[a]" names section "a", but "[a]b]" is
        // no header.
        if (line.size() >= 2 && line.front() == '[' && close == line.size() - 1) {
            sections.push_back(Section{line.substr(1, close - 1), {}, false});
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || sections.back().head) {
            sections.back().entries.push_back(Entry{line, "", true});
            continue;
        }
        // Splits at the first '=' and trims nothing: "a=b=c" gives the name "a" and the value
        // "b=c".
        sections.back().entries.push_back(Entry{line.substr(0, eq), line.substr(eq + 1), false});
    }
    return sections;
}

// The text goes to a temporary file beside the target, which rename then puts in place, so a
// reader sees either the old file or the complete new one. The process id keeps the temporary
// names of different processes apart; within one process the caller must hold profileLock.
bool writeFile(const std::string &path, const std::vector<Section> &sections)
{
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        std::string dir = path.substr(0, slash);
        // Creates only the last directory of the path; its parent must exist.
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return false;
        }
    }
    std::ostringstream out;
    for (const Section &s : sections) {
        if (!s.head) {
            out << '[' << s.name << "]\n";
        }
        for (const Entry &e : s.entries) {
            out << e.name << (e.raw ? "" : "=") << e.value << '\n';
        }
    }
    std::string temp = path + ".new." + std::to_string(getpid());
    {
        std::ofstream file(temp, std::ios::trunc);
        file << out.str();
        file.flush();
        // The flush comes before this test because a buffered write error would otherwise show
        // only when the file closes, after the check.
        if (!file) {
            std::remove(temp.c_str());
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

// A line break, ']' or '=' inside a name would make the written line read back differently.
bool safeName(const char *s)
{
    return s != nullptr && *s != '\0' && std::strpbrk(s, "\r\n]=") == nullptr;
}

// The result points into sections and is valid only while that vector lives unchanged. When a
// section name occurs twice, the later one is searched too if the first lacks the entry.
const Entry *find(const std::vector<Section> &sections, const char *section, const char *entry)
{
    for (const Section &s : sections) {
        if (s.head || !sameName(s.name, section)) {
            continue;
        }
        for (const Entry &e : s.entries) {
            if (!e.raw && sameName(e.name, entry)) {
                return &e;
            }
        }
    }
    return nullptr;
}

}  // namespace
}  // namespace win32

extern "C" {

DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR entry, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                                      LPCSTR file)
{
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The default also answers a null section or entry; key names are not listed.
    std::string value = defaultValue != nullptr ? defaultValue : "";
    if (section != nullptr && entry != nullptr) {
        std::lock_guard<std::mutex> guard(win32::profileLock());
        std::vector<win32::Section> sections = win32::readFile(win32::pathOf(file));
        if (const win32::Entry *e = win32::find(sections, section, entry)) {
            value = e->value;
        }
    }
    // One byte is kept for the NUL: with size 4, "hello" is stored as "hel" and 3 is returned.
    size_t n = std::min(value.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR entry, INT defaultValue, LPCSTR file)
{
    char text[64];
    // A length of 0 covers both a missing entry and an empty value, so either gives the default.
    if (GetPrivateProfileStringA(section, entry, "", text, sizeof text, file) == 0) {
        return static_cast<UINT>(defaultValue);
    }
    char *end = nullptr;
    // Parsing stops at the first character that is no digit: "12px" gives 12, "px" gives the
    // default, and "-1" comes back as the largest UINT.
    long v = std::strtol(text, &end, 10);
    return end == text ? static_cast<UINT>(defaultValue) : static_cast<UINT>(v);
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR entry, LPCSTR value, LPCSTR file)
{
    // A null entry or value is allowed here, since each asks for a deletion.
    if (!win32::safeName(section) || (entry != nullptr && !win32::safeName(entry)) ||
        (value != nullptr && std::strpbrk(value, "\r\n") != nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Held from the read to the rename; otherwise two threads could both start from the same old
    // contents and one change would be lost.
    std::lock_guard<std::mutex> guard(win32::profileLock());
    std::string path = win32::pathOf(file);
    std::vector<win32::Section> sections = win32::readFile(path);
    auto s = std::find_if(sections.begin(), sections.end(), [&](const win32::Section &x) {
        return !x.head && win32::sameName(x.name, section);
    });
    // Without an entry the whole section goes, including its comment lines.
    if (entry == nullptr) {
        if (s != sections.end()) {
            sections.erase(s);
        }
        return win32::writeFile(path, sections) ? TRUE : FALSE;
    }
    if (s == sections.end()) {
        // There is nothing to delete, so the file is left untouched.
        if (value == nullptr) {
            return TRUE;
        }
        sections.push_back(win32::Section{section, {}, false});
        // push_back may move the vector's storage, so the iterator has to be taken again.
        s = sections.end() - 1;
    }
    auto e = std::find_if(s->entries.begin(), s->entries.end(),
                          [&](const win32::Entry &x) { return !x.raw && win32::sameName(x.name, entry); });
    if (value == nullptr) {
        if (e != s->entries.end()) {
            s->entries.erase(e);
        }
    } else if (e != s->entries.end()) {
        // Only the value changes; the entry keeps its place and the spelling it has in the file.
        e->value = value;
    } else {
        s->entries.push_back(win32::Entry{entry, value, false});
    }
    return win32::writeFile(path, sections) ? TRUE : FALSE;
}

DWORD WINAPI GetProfileStringA(LPCSTR section, LPCSTR entry, LPCSTR defaultValue, LPSTR buffer, DWORD size)
{
    return GetPrivateProfileStringA(section, entry, defaultValue, buffer, size, "win.ini");
}

UINT WINAPI GetProfileIntA(LPCSTR section, LPCSTR entry, INT defaultValue)
{
    return GetPrivateProfileIntA(section, entry, defaultValue, "win.ini");
}

BOOL WINAPI WriteProfileStringA(LPCSTR section, LPCSTR entry, LPCSTR value)
{
    return WritePrivateProfileStringA(section, entry, value, "win.ini");
}

}  // extern "C"
