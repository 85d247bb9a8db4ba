#include "directory.h"

#include <win32/file_store.h>

#include <algorithm>
#include <cstdlib>

namespace console {

// With no dot, find gives npos and substr keeps the whole string, so "dev1" is its own name.
std::string ownName(const std::string& fullName) { return fullName.substr(0, fullName.find('.')); }

std::string contextOf(const std::string& fullName) {
    const size_t dot = fullName.find('.');
    return dot == std::string::npos ? "" : fullName.substr(dot + 1);
}

std::string Directory::defaultPath() {
    std::string dir;
    // A variable that is set but empty counts as unset; otherwise the path would begin at the
    // root.
    if (const char* d = std::getenv("QL_PROFILE_DIR"); d && *d)
        dir = d;
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = std::string(home) + "/.quillon";
    else
        dir = ".";
    return dir + "/console-directory.txt";
}

Directory Directory::demo() {
    Directory d;
    d.containers = {"SDB", "SDB.SALES", "OU.SDB.SALES"};
    d.objects = {{"Qserver", "QLALPHA.SDB"}};
    return d;
}

// The form: "container <context>" and "object <class>\t<full name>" lines,
// ending in LF or CRLF as the profile store reads them.
bool Directory::parse(const std::string& text, std::string& error) {
    containers.clear();
    objects.clear();
    size_t at = 0;
    for (int n = 1; at < text.size(); ++n) {
        size_t length = 0;
        const size_t taken = SplitTextLine(text.data() + at, text.size() - at, &length);
        const std::string line = text.substr(at, length);
        at += taken;
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("container ", 0) == 0) {
            containers.push_back(line.substr(10));
        } else if (line.rfind("object ", 0) == 0 && line.find('\t') != std::string::npos) {
            const size_t tab = line.find('\t');
            objects.push_back({line.substr(7, tab - 7), line.substr(tab + 1)});
        } else {
            error = "line " + std::to_string(n) + " is neither a container nor an object";
            return false;
        }
    }
    return true;
}

// A line whose own text ends in a carriage return takes CRLF, so that it
// reads back with that carriage return.
static void addLine(std::string& out, const std::string& line) {
    out += line;
    out += !line.empty() && line.back() == '\r' ? "\r\n" : "\n";
}

std::string Directory::text() const {
    std::string out;
    for (const std::string& c : containers) addLine(out, "container " + c);
    for (const DirectoryObject& o : objects) addLine(out, "object " + o.objectClass + "\t" + o.fullName);
    return out;
}

// A full-name match wins over any own name, hence two passes. The pointer leads into the vector,
// so adding, removing or reloading objects can invalidate it.
DirectoryObject* Directory::find(const std::string& name) {
    for (DirectoryObject& o : objects)
        if (o.fullName == name) return &o;
    DirectoryObject* found = nullptr;
    for (DirectoryObject& o : objects) {
        if (ownName(o.fullName) != name) continue;
        if (found) return nullptr;  // more than one: say the full name
        found = &o;
    }
    return found;
}

bool Directory::hasContainer(const std::string& context) const {
    return std::find(containers.begin(), containers.end(), context) != containers.end();
}

void Directory::put(const DirectoryObject& object) {
    for (DirectoryObject& o : objects)
        if (o.fullName == object.fullName) {
            o = object;
            return;
        }
    objects.push_back(object);
}

bool Directory::replace(const std::string& from, const DirectoryObject& to) {
    auto named = [](const std::string& name) { return [&name](const DirectoryObject& o) { return o.fullName == name; }; };
    if (std::none_of(objects.begin(), objects.end(), named(from))) return false;
    // One object of a full name: another of the new name gives way.
    if (to.fullName != from) std::erase_if(objects, named(to.fullName));
    *std::find_if(objects.begin(), objects.end(), named(from)) = to;
    return true;
}

bool Directory::remove(const std::string& fullName) {
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if (it->fullName == fullName) {
            // Erasing invalidates the iterator, so the loop must end here.
            objects.erase(it);
            return true;
        }
    return false;
}

}  // namespace console
