// The occluder draws the same picture as drawing in order: a front of opaque and
// translucent parts, a window drawn before the wall behind it, a render target and a
// colour the front takes over from the draws behind it. What is held behind the front's
// opaque parts is not drawn there, even where it lies nearer (the probe).
#include "engine/mvm_format.h"
#include "engine/tests/library.h"

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::filesystem::path Dir() {
    return TestDir("engine_occluder_test");
}

int32_t Model = 0, Target = 0;
bool Occlude = false;

void Init() {
    MorvaneLibrary& e = Engine();
    Model = e.LoadModel((Dir() / "square.mvm").c_str(), 0, 0);
    Target = e.CreateTextureToRenderIn(32, 32);
}

void Process() {}

void Square(float x, float y, float z, float scale) {
    MorvaneLibrary& e = Engine();
    e.BeginObj3D();
    e.Position3D(x, y, z);
    e.Scale3D(scale);
    e.DrawModel(Model, 0, 1);
    e.EndObj3D();
}

// The eye at the origin looks down -z; 320 x 240 at 60 degrees.
void Draw() {
    MorvaneLibrary& e = Engine();
    if (Occlude) e.MorvaneOccluder(MORVANE_OCCLUDE_HOLD);
    // Behind: a blue sky, a green world under the alpha test, a dark tint.
    e.Color3D(0xFF0000, 255, 0, 0);
    Square(0, 0, -50, 200);
    e.MorvaneAlphaTest(1, 0.5f);
    e.Color3D(0x00FF00, 255, 0, 0);
    Square(0, 0, -10, 8);
    e.MorvaneAlphaTest(0, 0.5f);
    // The probe: magenta, nearer than the front's red wall, in its middle.
    e.BeginObj3D();
    e.Color3D(0xFF00FF, 255, 0, 0);
    Square(-0.5f, 0, -1, 0.3f);
    e.EndObj3D();
    e.Begin2D();
    e.DrawRectangle2D(0, 0, 320, 240, 0, 48, 1);
    e.End2D();
    if (Occlude) e.MorvaneOccluder(MORVANE_OCCLUDE_FRONT);
    // Front, top middle: opaque in the green it takes over from behind.
    Square(0, 0.9f, -2, 1);
    // Right: a yellow half-transparent window drawn before the grey wall behind it,
    // which it keeps from view.
    e.Color3D(0x00FFFF, 128, 0, 0);
    Square(0.6f, 0, -1.5f, 1);
    e.Color3D(0x808080, 255, 0, 0);
    Square(0.9f, 0, -2.5f, 1.5f);
    // Left: the opaque red wall, and a cyan one blended at 254 under the middle.
    e.Color3D(0x0000FF, 255, 0, 0);
    Square(-0.6f, 0, -1.5f, 1);
    e.Color3D(0xFFFF00, 254, 0, 0);
    Square(0, -0.9f, -2, 1);
    // Top right: a picture drawn into a target within the front.
    e.StartRenderToTexture(Target);
    e.Begin2D();
    e.DrawRectangle2D(0, 0, 320, 240, 0x00FFFF, 255, 1);
    e.End2D();
    e.EndRenderToTexture();
    e.Color3D(-1, 255, 0, 0);
    e.SetTexture(Target);
    Square(1.3f, 0.9f, -2, 0.5f);
    e.SetTexture(0);
    if (Occlude) e.MorvaneOccluder(MORVANE_OCCLUDE_DRAW);
}

struct TShot {
    int W = 0, H = 0;
    std::vector<unsigned char> Rgb;
    const unsigned char* At(int x, int y) const { return &Rgb[size_t(y * W + x) * 3]; }
};

TShot Shoot(bool occlude) {
    MorvaneLibrary& e = Engine();
    Occlude = occlude;
    const std::string shot = (Dir() / (occlude ? "occluded.png" : "in_order.png")).string();
    std::filesystem::remove(shot);
    TShot s;
    if (!RunSmallWindow(e, "0.1", shot, 32, Init, Process, Draw)) return s;
    int n = 0;
    unsigned char* png = stbi_load(shot.c_str(), &s.W, &s.H, &n, 3);
    if (png) s.Rgb.assign(png, png + size_t(s.W) * s.H * 3);
    stbi_image_free(png);
    return s;
}

TEST(Occluder, DrawsThePictureOfDrawingInOrderSaveWhatTheFrontHides) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    MorvaneLibrary& e = Engine();
    ASSERT_TRUE(e.Handle) << e.Missing;
    std::string error;
    ASSERT_TRUE(WriteMvm((Dir() / "square.mvm").string(), UnitSquare(), error)) << error;
    const TShot inOrder = Shoot(false), occluded = Shoot(true);
    ASSERT_GE(Model, 1);
    ASSERT_GE(Target, 1);
    ASSERT_EQ(inOrder.Rgb.size(), size_t(320 * 240 * 3));
    ASSERT_EQ(occluded.Rgb.size(), inOrder.Rgb.size());
    // The probe covers about x 25..87, y 89..151 at 1 m; the wall x 8..146, y 51..189.
    const unsigned char* probeSeen = inOrder.At(56, 120);
    EXPECT_GT(probeSeen[0], 150);
    EXPECT_GT(probeSeen[2], 150) << "in order the probe lies over the wall";
    const unsigned char* probeHidden = occluded.At(56, 120);
    EXPECT_GT(probeHidden[0], 200);
    EXPECT_LT(probeHidden[2], 60) << "held behind the wall, the probe is not drawn there";
    int worst = 0, off = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            if (x >= 20 && x <= 92 && y >= 84 && y <= 156) continue;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(inOrder.At(x, y)[c] - occluded.At(x, y)[c]);
                worst = std::max(worst, d);
                off += d > 1;
            }
        }
    // The wall blended at 254 lets one 255th of what lies behind it through.
    EXPECT_LE(worst, 1) << off << " channels differ by more than one level";
    // The window keeps the world behind it in view: yellow over green, not over black.
    const unsigned char* window = occluded.At(200, 120);
    EXPECT_GT(window[1], 150) << "window over the world";
}

} // namespace
