// The texts of the KLUB display, at their widest, on the screen of the generated KLUB
// housing: each lies on the screen's picture, and none covers another.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// A text of the display as the engine draws it: its box in the display's plane (x
// across, z up), from its first mark to the end of its last, from below the baseline
// (descenders) to the top of the capitals. The texts are measured with the engine's own
// fonts (the demo's font file for the main font).
struct TInk {
    std::string Text;
    double X0, X1, Z0, Z1;
};

class KlubFrameTest : public SafetyTest {
protected:
    void SetUp() override {
        SafetyTest::SetUp();
        const char* build = std::getenv("MAGISTRAL_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        demo = std::filesystem::path(build) / "demo" / "Data";
        ASSERT_TRUE(LoadMorvane((std::filesystem::path(build) / "Morvane.so").string()));
        MainFont = LoadFontFromFile((demo / "font.mvf").c_str());
        Font3D = CreateFont3D("Arial");
        mainPixels = MvfPixels(demo / "font.mvf");
        ASSERT_GT(MainFont, 0);
        ASSERT_GT(Font3D, 0);
        ASSERT_GT(mainPixels, 0);
        // The widest each text gets: five typed digits, the longest prompt, a station
        // name, the map's lines, the clock at its widest.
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
    }

    // The display's texts, both pressure formats, shunting and not.
    template <typename F> void EachFrame(F each) const {
        for (int pascal : {0, 1})
            for (int shunting : {0, 1}) {
                KlubPascal = static_cast<uint8_t>(pascal);
                KlubShuntingMode = static_cast<uint8_t>(shunting);
                std::vector<TInk> texts;
                for (const TKlubItem& item : KlubDisplayItems(1, 1, 10.0f)) {
                    if (item.Kind != TKlubItem::kText || item.Text.empty()) continue;
                    const double pixels = item.Font == Font3D ? kFont3dPixels : mainPixels;
                    const auto width = [&](const std::string& text) {
                        return GetTextWidth(item.Font, text.c_str(), 1000.0) / 1000.0 / pixels *
                               item.Scale;
                    };
                    // Leading blanks only place a text: its box starts at its first mark.
                    const size_t blanks = item.Text.find_first_not_of(' ');
                    texts.push_back({item.Text, item.X + width(item.Text.substr(0, blanks)),
                                     item.X + width(item.Text), item.Z - 0.2 * item.Scale,
                                     item.Z + 0.75 * item.Scale});
                }
                each(texts);
            }
    }

    std::filesystem::path demo;
    int mainPixels = 0;
};

// Rays straight at the screen through the corners and the middle of each text's box
// meet the screen's picture, not the casing round it.
TEST_F(KlubFrameTest, EveryTextLiesOnTheScreen) {
    MvmModel housing;
    std::string error;
    ASSERT_TRUE(ReadMvm((demo / "loc" / "klub_bil_v.mvm").string(), housing, error)) << error;
    EachFrame([&](const std::vector<TInk>& texts) {
        for (const TInk& t : texts)
            for (double fx : {0.0, 0.5, 1.0})
                for (double fz : {0.0, 1.0}) {
                    const double x = t.X0 + (t.X1 - t.X0) * fx, z = t.Z0 + (t.Z1 - t.Z0) * fz;
                    double v = -1;
                    NearestHit(housing, {x, -1.0, z}, {0, 1, 0}, {}, &v);
                    // The screen shows the middle of the housing's picture; the casing
                    // its corner swatch.
                    EXPECT_TRUE(v > 0.1 && v < 0.9) << "\"" << t.Text << "\" at x " << x << ", z "
                                                    << z << " lies off the screen";
                }
    });
}

// No text of the display covers another: the station's name leaves the clock clear,
// the clock the mode letter, the typed digits the prompt. The dial's dots are marks.
TEST_F(KlubFrameTest, NoTextCoversAnother) {
    EachFrame([&](const std::vector<TInk>& texts) {
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const TInk &a = texts[i], &b = texts[j];
                if (a.Text == "." || b.Text == ".") continue;
                const bool across = std::min(a.X1, b.X1) > std::max(a.X0, b.X0);
                const bool up = std::min(a.Z1, b.Z1) > std::max(a.Z0, b.Z0);
                EXPECT_FALSE(across && up)
                    << "\"" << a.Text << "\" (x " << a.X0 << ".." << a.X1 << ") and \"" << b.Text
                    << "\" (x " << b.X0 << ".." << b.X1 << ")";
            }
    });
}

} // namespace
