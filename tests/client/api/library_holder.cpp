// A second process for the library entry tests: loads the library named by
// its argument, says "loaded" on standard output, holds the library until
// its standard input ends, then unloads it.
#include <win32/windows.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    HMODULE library = LoadLibraryA(argv[1]);
    if (!library)
        return 1;
    std::puts("loaded");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return FreeLibrary(library) ? 0 : 1;
}
