// The KLUB display rendered by the engine's window backend: its 3-D texts reach the
// picture in their colours, the speed green and the permitted speed red, and the cab
// signal head draws its lit lens. Runs without a display through SDL's offscreen driver
// (or under Xvfb when DISPLAY is set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "base/morvane_header.h"
#include "base/run_values.h"
#include "engine/mvm_format.h"
#include "equipment/cab_devices.h"
#include "equipment/klub.h"
#include "equipment/panel_registries.h"
#include "equipment/safety.h"
#include "equipment/vehicle_registries.h"

// The GL driver leaks a few blocks of its own that LeakSanitizer cannot name.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

std::filesystem::path Dir() {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "klub_window_test";
    std::filesystem::create_directories(dir);
    return dir;
}

// A unit square in the x-z plane facing -y, standing on the origin.
MvmModel Lens() {
    MvmModel m;
    m.VertexCount = 4;
    m.Uvs = {0, 1, 1, 1, 1, 0, 0, 0};
    m.Indices = {0, 1, 2, 0, 2, 3};
    MvmFrame f;
    f.Positions = {-0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 0, 1, -0.5f, 0, 1};
    f.Normals = {0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0};
    m.Frames.push_back(f);
    return m;
}

void Init() {
    MainFont = LoadFontFromFile((Dir() / "font.mvf").c_str());
    Font3D = CreateFont3D("Arial");
    const int32_t lens = LoadModel((Dir() / "lens.mvm").c_str(), 0, 0);
    CommonModels.assign(30, 0);
    CommonTextures.assign(30, 0);
    CommonModels[13] = static_cast<uint16_t>(lens); // the yellow lens
}

void Process() {}

void Draw() {
    const MorvaneCamera camera{0, -0.4f, 0.22f, 0, 0, 0.22f};
    SetCamera(&camera);
    Color3D(-1, 255, 0, 0);
    KlubProcess(1, 1, 0, 0, 0, 0, 0, 9.0f);
    // A cab signal head beside it on yellow: its lens, 3 cm across, in white.
    Color3D(0xFFFFFF, 255, 0, 1.0f);
    DrawAlsnHead(4, 0.12f, 0, 0.15f, 0, 0, 0.03f);
}

TEST(KlubWindow, DisplayTextsAndSignalHeadReachThePicture) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const char* build = std::getenv("MAGISTRAL_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    ASSERT_TRUE(LoadMorvane((std::filesystem::path(build) / "Morvane.so").string()));
    const std::filesystem::path dir = Dir();
    std::ofstream(dir / "font.mvf") << "MVF1\nfile=DejaVuSans.ttf\nsize=32\n";
    std::string error;
    ASSERT_TRUE(WriteMvm((dir / "lens.mvm").string(), Lens(), error)) << error;
    const std::string shot = (dir / "shot.png").string();
    std::filesystem::remove(shot);

    ResetSafety();
    ResetKlub();
    ResetVehicleRegistries();
    WheelsetCount = 1;
    Wheelsets[1].WheelSpeedKmh = 42.0f;
    KlubPermittedSpeed = 60;
    KlubTrackData = 0;

    ASSERT_EQ(MorvaneSetOption("backend", "window"), 1);
    ASSERT_EQ(MorvaneSetOption("until", "0.2"), 1);
    ASSERT_EQ(MorvaneSetOption("screenshot", shot.c_str()), 1);
    SetEngineInitParametrs(320, 240, 16, 60, 0, 0, 0, 1);
    SetViewAngle(60);
    SetCutingPlanes(0.01f, 100);
    RegProcedure(MORVANE_PROC_INIT, Init);
    RegProcedure(MORVANE_PROC_PROCESS, Process);
    RegProcedure(MORVANE_PROC_DRAW, Draw);
    StartEngine();
    ASSERT_GE(MainFont, 1) << MorvaneLastError();

    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_TRUE(png) << "no screenshot written";
    int green = 0, red = 0, white = 0;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = png + i * 3;
        if (p[1] > 180 && p[0] < 120 && p[2] < 120) ++green;
        if (p[0] > 180 && p[1] < 120 && p[2] < 120) ++red;
        if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
    }
    stbi_image_free(png);
    EXPECT_GT(green, 50) << "speed, clock, status row and text line";
    EXPECT_GT(red, 10) << "permitted speed";
    EXPECT_GT(white, 10) << "the yellow lens of the signal head";
    FreeMorvane(false);
}

} // namespace
