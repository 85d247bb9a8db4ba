// The user's profile store (see win32/profile.h).
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "profile_text.h"

#include <win32/file_store.h>
#include <win32/profile.h>
#include <win32/sync.h>

namespace win32 {
namespace {

// Guards the files against other threads of this process only. The mutex is never destroyed, so
// calls made during static destruction can still take it.
std::mutex &profileLock()
{
    static auto *m = new std::mutex;
    return *m;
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

Profile readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return parseProfile(text.str());
}

bool writeFile(const std::string &path, const std::string &text)
{
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        std::string dir = path.substr(0, slash);
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return false;
        }
    }
    if (ReplaceFileContents(path.c_str(), text.data(), text.size()) != 0) {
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
    std::string value = defaultValue != nullptr ? defaultValue : "";
    if (section != nullptr && entry != nullptr) {
        std::lock_guard<std::mutex> guard(win32::profileLock());
        win32::Profile profile = win32::readFile(win32::pathOf(file));
        if (const win32::Entry *e = win32::findEntry(profile, section, entry)) {
            value = e->value;
        }
    }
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
    if (!win32::safeName(section) || (entry != nullptr && !win32::safeName(entry)) ||
        (value != nullptr && std::strpbrk(value, "\r\n") != nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(win32::profileLock());
    std::string path = win32::pathOf(file);
    win32::Profile profile = win32::readFile(path);
    if (value == nullptr && win32::readsBack(profile, section, entry, value)) {
        return TRUE;  // nothing of that name to remove
    }
    win32::changeProfile(profile, section, entry, value);
    // The text is read back as the next read will read it: a write that
    // would not be found (an entry "[a" of value "]" reads as a section)
    // is refused rather than reported done.
    std::string text = win32::renderProfile(profile);
    if (!win32::readsBack(win32::parseProfile(text), section, entry, value)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return win32::writeFile(path, text) ? TRUE : FALSE;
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
