// The console's directory: containers and the objects in them, named as the
// classes name them (own name, ".", context, e.g. "dev1.SDB.SALES"). One
// file per user; the security database stays with the Qserver.
#pragma once

#include <string>
#include <vector>

namespace console {

struct DirectoryObject {
    std::string objectClass;  // the registered class name, e.g. "PBX Device"
    std::string fullName;
};

class Directory {
public:
    // The user's file: QL_PROFILE_DIR, else $HOME/.quillon, "console-directory.txt".
    static std::string defaultPath();
    // The demo: the containers and the Qserver object of the simulator's
    // default configuration.
    static Directory demo();

    bool load(const std::string& path, std::string& error);
    // The file's text; false with `error` naming the line it cannot read.
    bool parse(const std::string& text, std::string& error);
    bool save(const std::string& path, std::string& error) const;

    std::vector<std::string> containers;
    std::vector<DirectoryObject> objects;

    // By full name, or by own name when one object has it; nullptr otherwise.
    DirectoryObject* find(const std::string& name);
    bool hasContainer(const std::string& context) const;
    // Adds or replaces the object of that full name.
    void put(const DirectoryObject& object);
    bool remove(const std::string& fullName);
};

// The parts of a full name: before the first ".", and after it.
std::string ownName(const std::string& fullName);
std::string contextOf(const std::string& fullName);

}  // namespace console
