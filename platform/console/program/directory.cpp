/*
 * Keeps containers and named objects in memory and moves them to and from a line-based text file.
 * Loading hands the whole text to the parser, which refills both vectors; saving writes the same
 * line forms back, so reader and writer must change together. Lookups scan the vectors in order,
 * and changes reach the disk only through a save.
 */
#include "directory.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

bool Directory::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    containers.clear();
    objects.clear();
    if (!in) return true;  // no file yet: an empty directory
    std::ostringstream text;
    text << in.rdbuf();
    if (!parse(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// The form: "container <context>" and "object <class>\t<full name>" lines.
bool Directory::parse(const std::string& text, std::string& error) {
    containers.clear();
    objects.clear();
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("container ", 0) == 0) {
            containers.push_back(line.substr(10));
        } else if (line.rfind("object ", 0) == 0 && line.find('\t') != std::string::npos) {
            // "object " is 7 characters: in "object Qserver\tQLALPHA.SDB" the tab is at 14, so
            // substr(7, 7) gives "Qserver". The tab lets class names contain spaces.
            const size_t tab = line.find('\t');
            objects.push_back({line.substr(7, tab - 7), line.substr(tab + 1)});
        } else {
            error = "line " + std::to_string(n) + " is neither a container nor an object";
            return false;
        }
    }
    return true;
}

bool Directory::save(const std::string& path, std::string& error) const {
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // The error can be ignored because a directory that is still missing makes the write below
    // fail.
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    // Written beside the target and then renamed over it, so a failed write leaves the previous
    // file as it was.
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const std::string& c : containers) out << "container " << c << "\n";
        for (const DirectoryObject& o : objects) out << "object " << o.objectClass << "\t" << o.fullName << "\n";
        // Flushing first brings buffered write errors into the stream state tested next.
        out.flush();
        if (!out) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path;
        return false;
    }
    return true;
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
    for (const std::string& c : containers)
        if (c == context) return true;
    return false;
}

void Directory::put(const DirectoryObject& object) {
    for (DirectoryObject& o : objects)
        if (o.fullName == object.fullName) {
            o = object;
            return;
        }
    objects.push_back(object);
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
