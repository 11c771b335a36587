// obj2mvm OUT.mvm FRAME.obj [FRAME.obj ...]: OBJ files, in order, become the frames of
// one mvm model.
#include "tools/obj2mvm/obj_import.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// Exit codes are 2 for a bad command line and 1 when a file cannot be opened or the import or the
// write fails; the summary is printed only on success.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: obj2mvm OUT.mvm FRAME.obj [FRAME.obj ...]\n");
        return 2;
    }
    std::vector<std::string> texts, names;
    // Frames start at argv[2] because argv[1] is the output path; each file is read whole, and its
    // path is kept as the name the importer puts in its errors.
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "obj2mvm: cannot open %s\n", argv[i]);
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        texts.push_back(text.str());
        names.push_back(argv[i]);
    }
    MvmModel model;
    std::string error;
    if (!ImportObjFrames(texts, names, model, error) || !WriteMvm(argv[1], model, error)) {
        std::fprintf(stderr, "obj2mvm: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu frames, %u vertices, %zu triangles\n", argv[1], model.Frames.size(),
                model.VertexCount, model.Indices.size() / 3);
    return 0;
}
