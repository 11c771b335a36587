/*
 * Unit tests for ImportObjFrames, each feeding OBJ text straight from strings, with one file name
 * per frame, and checking the MvmModel it fills or the error text it returns. The cases cover
 * fanning a polygon into triangles, flipping v, face-averaged and given normals, frames sharing
 * faces, negative indices, and error messages that name a file and line.
 */
#include "tools/obj2mvm/obj_import.h"

#include <gtest/gtest.h>

namespace {

// A unit square as one polygon, with texture coordinates and no normals.
const char* Square = "# square\n"
                     "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                     "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                     "f 1/1 2/2 3/3 4/4\n";

TEST(ObjImport, PolygonIsFannedWithTurnedUvAndFaceNormals) {
    MvmModel m;
    std::string error;
    // One quad face with four corners fans into two triangles from corner 0: (0,1,2) and (0,2,3).
    ASSERT_TRUE(ImportObjFrames({Square}, {"square.obj"}, m, error)) << error;
    EXPECT_EQ(m.VertexCount, 4u);
    EXPECT_EQ(m.Indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    // Uvs holds two floats per vertex, so index 1 is vertex 0's v: OBJ v 0 becomes 1 here, and
    // index 5 (vertex 2, OBJ v 1) becomes 0.
    EXPECT_FLOAT_EQ(m.Uvs[1], 1.0f); // v = 0 at the bottom in OBJ, at the top in mvm
    EXPECT_FLOAT_EQ(m.Uvs[5], 0.0f);
    ASSERT_EQ(m.Frames.size(), 1u);
    // The square lies in z = 0 and winds counterclockwise seen from +z, so every averaged normal
    // is (0, 0, 1).
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(m.Frames[0].Normals[3 * i + 2], 1.0f);
}

TEST(ObjImport, FramesShareFacesAndKeepTheirPositions) {
    const std::string lifted =
        "v 0 0 2\nv 1 0 2\nv 1 1 2\nv 0 1 2\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
        "f 1/1 2/2 3/3 4/4\n";
    MvmModel m;
    std::string error;
    ASSERT_TRUE(ImportObjFrames({Square, lifted}, {"a.obj", "b.obj"}, m, error)) << error;
    ASSERT_EQ(m.Frames.size(), 2u);
    EXPECT_FLOAT_EQ(m.Frames[0].Positions[2], 0.0f);
    // Index 2 is vertex 0's z: 0 in the first frame and 2 in the lifted one.
    EXPECT_FLOAT_EQ(m.Frames[1].Positions[2], 2.0f);
}

TEST(ObjImport, ErrorsNameTheFileAndLine) {
    struct Case {
        std::vector<std::string> Texts;
        const char* Expect;
    };
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    // Each case expects its text inside the error; the last three fail across frames rather than
    // at a line.
    const Case cases[] = {
        {{"v 0 0 0\nv 1 0 0\nf 1 2 3\n"}, "f0.obj:3"},            // index past the vertices
        {{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\n"}, "f0.obj:4"},     // two corners
        {{"v 0 0\n"}, "f0.obj:1"},                                // short vertex
        {{"v 0 0 x\n"}, "f0.obj:1"},                              // not a number
        {{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/9 2 3\n"}, "f0.obj:4"}, // bad uv index
        {{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n"}, "f0.obj:4"},   // index 0
        {{"v 0 0 0\n"}, "no faces"},
        {{triangle, triangle + "f 1 3 2\n"}, "other faces"},
        {{triangle + "f 1 2 3\n", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 5 5 5\nf 1 2 3\nf 4 2 3\n"},
         "differs"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (size_t i = 0; i < c.Texts.size(); ++i)
            names.push_back("f" + std::to_string(i) + ".obj");
        MvmModel m;
        std::string error;
        // The expected text is streamed so a failing case can be identified in the output.
        EXPECT_FALSE(ImportObjFrames(c.Texts, names, m, error)) << c.Expect;
        EXPECT_NE(error.find(c.Expect), std::string::npos) << error;
    }
}

TEST(ObjImport, NegativeIndicesCountBack) {
    MvmModel m;
    std::string error;
    // With three vertices, -3 is vertex 1 and -1 is vertex 3; -1 in the normal slot is the only
    // normal.
    ASSERT_TRUE(ImportObjFrames({"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 -1\nf -3//-1 -2//-1 -1//-1\n"},
                                {"n.obj"}, m, error))
        << error;
    EXPECT_EQ(m.VertexCount, 3u);
    // The computed face normal of this triangle would be +z, so -1 shows that the given normal was
    // used rather than replaced.
    EXPECT_FLOAT_EQ(m.Frames[0].Normals[2], -1.0f); // given normals are kept
}

} // namespace
