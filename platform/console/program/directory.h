// The console's directory: containers and the objects in them, named as the
// classes name them (own name, ".", context, e.g. "dev1.SDB.SALES"). One
// file per user, shared by every console the user runs; the security
// database stays with the Qserver.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace console {

struct DirectoryObject {
    std::string objectClass;  // the registered class name, e.g. "PBX Device"
    std::string fullName;
    bool operator==(const DirectoryObject&) const = default;
};

class Directory {
public:
    // The user's file: QL_PROFILE_DIR, else $HOME/.quillon, "console-directory.txt".
    static std::string defaultPath();
    // The demo: the containers and the Qserver object of the simulator's
    // default configuration.
    static Directory demo();

    // What the file holds now (no file: an empty directory); false with
    // `error` naming the file and line, and this directory unchanged.
    bool load(const std::string& path, std::string& error);
    // The file's text; false with `error` naming the line it cannot read.
    bool parse(const std::string& text, std::string& error);
    // The file's text for this directory.
    std::string text() const;
    // Writes this directory over the file, whatever it holds (`update`
    // does so under the file's lock).
    // Refused, the file untouched, when a name would not read back as it is
    // (a line break in it, say).
    bool save(const std::string& path, std::string& error) const;

    // A change that one console makes, made to the file as it is now:
    // under the file's lock the directory is read again, `change` is made to
    // what it holds and the result is written; this directory becomes what
    // the file then holds. So nothing that another console wrote in the
    // meantime is lost, and nothing that `change` took out comes back.
    // `change` answers why it cannot be made (e.g. its object was taken out
    // by another console meanwhile), or "" when it was made. False with
    // `error` when the change cannot be made or the file cannot be locked,
    // read or written; the file is then as it was.
    using Change = std::function<std::string(Directory&)>;
    bool update(const std::string& path, const Change& change, std::string& error);

    std::vector<std::string> containers;
    std::vector<DirectoryObject> objects;

    // By full name, or by own name when one object has it; nullptr otherwise.
    DirectoryObject* find(const std::string& name);
    bool hasContainer(const std::string& context) const;
    // Adds or replaces the object of that full name.
    void put(const DirectoryObject& object);
    // The object of full name `from` becomes `to`, in its place (a rename or
    // a move); false when the directory holds no `from`.
    bool replace(const std::string& from, const DirectoryObject& to);
    bool remove(const std::string& fullName);

    bool operator==(const Directory&) const = default;
};

// The parts of a full name: before the first ".", and after it.
std::string ownName(const std::string& fullName);
std::string contextOf(const std::string& fullName);

}  // namespace console
