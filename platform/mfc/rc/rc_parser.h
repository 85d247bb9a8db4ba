// The resource file: its reading into a model and the C++ that the build
// compiles into the module. See ../README.md for the format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qlrc {

struct Control {
    int id = -1;
    std::string className;
    uint32_t style = 0;
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct Dialog {
    int id = 0;
    std::string caption;
    uint32_t style = 0;
    int cx = 0, cy = 0;
    int pointSize = 8;
    std::string font = "MS Sans Serif";
    std::vector<Control> controls;
};

struct Image {
    int id = 0;
    std::string name;
};

struct StringEntry {
    unsigned id = 0;
    std::string text;
};

struct Resources {
    std::vector<Dialog> dialogs;
    std::vector<StringEntry> strings;
    std::vector<Image> icons;
    std::vector<Image> bitmaps;
};

// Reads a resource file's text; false with "line N: why" in `error`.
bool parse(const std::string &text, Resources &out, std::string &error);

// Moves `part`'s entries after those of `into` (one module's resources from
// several files); false with the kind and id of the first entry that `into`
// already holds for that kind.
bool merge(Resources &into, Resources &part, std::string &error);

// The C++ source that registers the resources when the module loads.
std::string generate(const Resources &resources, const std::string &sourceName);

}  // namespace qlrc
