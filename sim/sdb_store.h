// The simulator's security database: users, worktops, devices, device
// groups, Qlinks and Qlink groups, each an object of attributes (number and
// text) in a directory context. It lives in memory and, when given a file,
// is saved after every change: written whole to a new file that is then
// renamed over the old one, so a crash leaves the old database or the new
// one, never half of either.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qlsim {

// One attribute of an object; an attribute number may appear more than once
// (a multi-valued attribute, such as the members of a group).
struct SdbAttribute {
    int32_t id = 0;
    std::string value;
};

struct SdbObject {
    std::string context;
    uint32_t fileType = 0;  // exactly one of the six kind bits
    std::vector<SdbAttribute> attributes;

    // The value of the object's key attribute (empty when it has none).
    const std::string& key() const;
};

// Attribute numbers of an object kind and its key attribute, the first of
// its range (the object's name).
struct SdbKind {
    uint32_t fileType;
    int32_t firstAttribute;
    int32_t lastAttribute;
    const char* fileName;
};
// The kind of a file-type mask that names exactly one kind, or nullptr.
const SdbKind* sdbKind(uint32_t fileType);
const std::vector<SdbKind>& sdbKinds();

// A key list: attribute numbers and the values an object must carry.
using SdbKeys = std::vector<SdbAttribute>;

class SdbStore {
public:
    // An empty database saved to `path` (none when empty).
    explicit SdbStore(std::string path = {}) : path_(std::move(path)) {}

    // Reads the file given at construction; a missing file is an empty
    // database. False with `error` ("path line N: ...") when it does not parse.
    bool load(std::string& error);
    // Writes the whole database to the new file and renames it over the old.
    bool save() const;

    std::vector<SdbObject>& objects() { return objects_; }
    const std::vector<SdbObject>& objects() const { return objects_; }

    // Indexes of the objects of `fileType` in `context` that carry every key.
    std::vector<size_t> match(const std::string& context, uint32_t fileType,
                              const SdbKeys& keys) const;

private:
    std::string path_;
    std::vector<SdbObject> objects_;
};

// The file form (for tests of the format): one line "QSIM-SDB 1", then for
// each object a line "o <fileType> <context>" and a line "a <id> <value>" per
// attribute; a value or context keeps its blanks, and a backslash, line
// break or carriage return in it is written \\, \n or \r.
std::string sdbEscape(const std::string& text);
std::optional<std::string> sdbUnescape(const std::string& text);

}  // namespace qlsim
