// The resource compiler: qlrc INPUT.qrc... OUTPUT.cpp
// A module's resources may come from several files (each part of a program
// keeps its own templates and strings beside its code); they make one table,
// and an id given twice for the same kind of resource is refused.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "rc_parser.h"


int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: qlrc INPUT.qrc... OUTPUT.cpp\n");
        return 2;
    }
    qlrc::Resources resources;
    for (int i = 1; i < argc - 1; ++i) {
        std::ifstream in(argv[i]);
        if (!in) {
            std::fprintf(stderr, "qlrc: cannot read %s\n", argv[i]);
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        qlrc::Resources part;
        std::string error;
        if (!qlrc::parse(text.str(), part, error) || !qlrc::merge(resources, part, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            return 1;
        }
    }
    std::string name = argv[1];
    name = name.substr(name.rfind('/') + 1);
    const char *output = argv[argc - 1];
    std::ofstream out(output, std::ios::trunc);
    out << qlrc::generate(resources, name);
    if (!out.flush()) {
        std::fprintf(stderr, "qlrc: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
