// Every text of the KLUB display, at its widest, lies on the screen of the generated
// KLUB housing: rays straight at the screen through the corners and the middle of each
// text's box meet the screen's picture, not the casing round it. The texts are measured
// with the engine's own fonts (the demo's font file for the main font).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/tests/mesh_ray.h"
#include "engine/mvm_format.h"
#include "safety_fixture.h"

namespace {

// The engine opens a font named by its family at 64 pixels.
constexpr double kFont3dPixels = 64;

int MvfPixels(const std::filesystem::path& mvf) {
    std::ifstream in(mvf);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("size=")) return std::stoi(line.substr(5));
    return 0;
}

class KlubFrameTest : public SafetyTest {};

TEST_F(KlubFrameTest, EveryTextLiesOnTheScreen) {
    const char* build = std::getenv("MAGISTRAL_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::filesystem::path demo = std::filesystem::path(build) / "demo" / "Data";
    ASSERT_TRUE(LoadMorvane((std::filesystem::path(build) / "Morvane.so").string()));
    MvmModel housing;
    std::string error;
    ASSERT_TRUE(ReadMvm((demo / "loc" / "klub_bil_v.mvm").string(), housing, error)) << error;
    MainFont = LoadFontFromFile((demo / "font.mvf").c_str());
    Font3D = CreateFont3D("Arial");
    const int mainPixels = MvfPixels(demo / "font.mvf");
    ASSERT_GT(MainFont, 0);
    ASSERT_GT(Font3D, 0);
    ASSERT_GT(mainPixels, 0);

    // The widest each text gets: five typed digits, the longest prompt, a station, the
    // map's lines, the clock at its widest, both pressure formats, shunting and not.
    KlubInput = "88888";
    KlubPrompt = "Скорость на белый";
    KlubLine1 = "12345";
    KlubTrackData = 1;
    KlubTrackNumber = 2;
    KlubTrackSign = 0;
    KlubPermittedSpeed = 120;
    IsWriteStrip = 1;
    TrainChainage = 123456;
    TrainAcceleration = -1.5;
    ClockHour = 23, ClockMinute = 58, ClockSecond = 58;
    Timetable.push_back({.StopSegment = 0, .StationName = "Берёзовка"});
    for (int pascal : {0, 1})
        for (int shunting : {0, 1}) {
            KlubPascal = static_cast<uint8_t>(pascal);
            KlubShuntingMode = static_cast<uint8_t>(shunting);
            for (const TKlubItem& item : KlubDisplayItems(1, 1, 10.0f)) {
                if (item.Kind != TKlubItem::kText || item.Text.empty()) continue;
                const double pixels = item.Font == Font3D ? kFont3dPixels : mainPixels;
                const double width = GetTextWidth(item.Font, item.Text.c_str(), 1000.0) / 1000.0 /
                                     pixels * item.Scale;
                // From below the baseline (descenders) to the top of the capitals.
                const double x0 = item.X, x1 = item.X + width;
                const double z0 = item.Z - 0.2 * item.Scale, z1 = item.Z + 0.75 * item.Scale;
                // Leading blanks only place a text: its box starts at its first mark.
                const size_t blanks = item.Text.find_first_not_of(' ');
                const double lead =
                    GetTextWidth(item.Font, item.Text.substr(0, blanks).c_str(), 1000.0) / 1000.0 /
                    pixels * item.Scale;
                for (double fx : {0.0, 0.5, 1.0})
                    for (double fz : {0.0, 1.0}) {
                        const double x = x0 + lead + (x1 - x0 - lead) * fx, z = z0 + (z1 - z0) * fz;
                        double v = -1;
                        NearestHit(housing, {x, -1.0, z}, {0, 1, 0}, {}, &v);
                        // The screen shows the middle of the housing's picture; the
                        // casing its corner swatch.
                        EXPECT_TRUE(v > 0.1 && v < 0.9) << "\"" << item.Text << "\" at x " << x
                                                        << ", z " << z << " lies off the screen";
                    }
            }
        }
}

} // namespace
