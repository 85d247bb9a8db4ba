// The resource compiler: qlrc INPUT.qrc OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <sstream>

#include "rc_parser.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: qlrc INPUT.qrc OUTPUT.cpp\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "qlrc: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    qlrc::Resources resources;
    std::string error;
    if (!qlrc::parse(text.str(), resources, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::string name = argv[1];
    name = name.substr(name.rfind('/') + 1);
    std::ofstream out(argv[2], std::ios::trunc);
    out << qlrc::generate(resources, name);
    if (!out.flush()) {
        std::fprintf(stderr, "qlrc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
