// The floor of a drawn output: starts, loads Pango's Cairo library and the drawing libraries
// it brings as the command does (on first use, through dlopen), lets fontconfig read its
// configuration, and ends. A chart drawn through these libraries takes at least this long;
// bench/run-perf.sh times it beside the command and its peers.
//   library_floor
#include <dlfcn.h>

#include <cstdio>

int main() {
    void* drawing = dlopen("libpangocairo-1.0.so.0", RTLD_LAZY | RTLD_GLOBAL);
    if (drawing == nullptr) {
        std::fprintf(stderr, "error: %s\n", dlerror());
        return 1;
    }
    auto init = reinterpret_cast<int (*)()>(dlsym(drawing, "FcInit"));
    if (init == nullptr || init() == 0) {
        std::fprintf(stderr, "error: fontconfig did not start\n");
        return 1;
    }
    return 0;
}
