// Writes the complete demo run folder: demo_content <output folder> <source folder>
// (the source folder is the repository's demo/, with the hand-written inputs).
#include "tools/demo_content/generate.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: demo_content OUTPUT_DIR SOURCE_DIR\n");
        return 2;
    }
    try {
        const size_t count = demo::GenerateDemo(argv[1], argv[2]);
        std::printf("demo_content: %zu files written to %s\n", count, argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demo_content: %s\n", e.what());
        return 1;
    }
    return 0;
}
