// A library that leaves a marker when it is loaded: its constructor appends
// a line to the file named by TAVRIN_LOAD_MARKER. Tests hand its path to
// places that must never load a library named by data.
#include <cstdio>
#include <cstdlib>

__attribute__((constructor)) static void leaveMarker()
{
    const char *path = std::getenv("TAVRIN_LOAD_MARKER");
    if (!path)
        return;
    if (std::FILE *file = std::fopen(path, "a")) {
        std::fputs("loaded\n", file);
        std::fclose(file);
    }
}
