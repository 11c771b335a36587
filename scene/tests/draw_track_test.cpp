#include "world/tests/world_fixture.h"

#include "base/morvane_header.h"
#include "scene/draw_track.h"
#include "world/track.h"

namespace {

std::vector<int32_t>& DrawnColours() {
    static std::vector<int32_t> colours;
    return colours;
}

class TrackDebugTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        DrawnColours().clear();
        ::Color3D = [](int32_t colour, int32_t, int32_t, float) {
            DrawnColours().push_back(colour);
        };
        ::DrawLine = [](float, float, float, float, float, float, double, int32_t) {};
    }
    void TearDown() override {
        ::Color3D = nullptr;
        ::DrawLine = nullptr;
        WorldTest::TearDown();
    }
};

TEST_F(TrackDebugTest, DrawsNearSegmentsOnceEvenOnALoopedChain) {
    // Track 1: 200 segments of 10 m with a "b" joint at 3; track 2 loops 1 -> 2 -> 1.
    std::vector<std::string> one = StraightTrack(200, 10.0);
    one[2] = TrackLine(20, 0, 0, 30, 0, 0, 2, 4, "b");
    WriteLines("routes/r/route1.trk", one);
    WriteLines("routes/r/route2.trk",
               {TrackLine(0, 5, 0, 10, 5, 0, 2, 2), TrackLine(10, 5, 0, 0, 5, 0, 1, 1)});
    TrackLoadWith("routes\\r", false);
    TrackDrawDebug(0.0f, 0.0f);
    int red = 0, yellow = 0;
    for (int32_t c : DrawnColours()) {
        red += c == 0xFF;
        yellow += c == 0xFFFF;
    }
    EXPECT_EQ(red, 1);
    // Lines and node cubes of the 99 other near segments of track 1 (starts within
    // 1000 m), then two line-and-cube pairs of track 2's loop.
    EXPECT_EQ(yellow, 2 * 99 + 1 + 2 * 2);
}

} // namespace
