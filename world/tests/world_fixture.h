// A fresh world for one test: every world table empty, the settings at their start
// values, the instructor events registered, and a temporary working folder into
// which the test writes its route files (code page 1251, CR LF, as on disk).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/files.h"
#include "base/instructor_events.h"
#include "base/load_errors.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/text.h"
#include "world/lead_section.h"
#include "world/objects.h"
#include "world/scenario.h"
#include "world/svetofor.h"
#include "world/track.h"
#include "world/traffic.h"
#include "world/windscreen.h"

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = std::filesystem::temp_directory_path() /
               ("magistral_world_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(root);
        ResetSettings();
        ResetSimState();
        ResetLoadErrors();
        ResetTrack();
        ResetObjects();
        ResetSvetofors();
        ResetTraffic();
        ResetScenario();
        ResetWindscreen();
        ResetSoundSlots();
        ResetInstructorEvents();
        RegisterInstructorEvents();
        LeadSection() = TLocoSection{};
        Route = 1;
        RouteDirection = 1;
        RoutePath = "r";
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }

    static void SetSetting(const std::string& key, int value) {
        TSettingEntry entry;
        entry.Key = key;
        entry.Value = std::to_string(value);
        entry.IntValue = value;
        entry.RealValue = value;
        Settings.push_back(entry);
        ++SettingCount;
    }

    // Writes UTF-8 lines as a code page 1251 file with CR LF ends.
    static void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
        const std::filesystem::path p(path);
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        ASSERT_TRUE(WriteTextLines(path, lines));
    }

    // Writes a file's bytes as they stand.
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Lines ended by CR LF, the last one cut after `keep` of its characters.
    static std::string CutLines(std::vector<std::string> lines, size_t keep) {
        std::string bytes;
        for (size_t i = 0; i + 1 < lines.size(); ++i) bytes += lines[i] + "\r\n";
        return bytes + lines.back().substr(0, keep);
    }
    static bool HasErrorContaining(const std::string& text) {
        for (const std::string& line : LoadErrorsSnapshot())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // One track line: start, end, previous, next, tag, catenary, chainage.
    static std::string TrackLine(double x1, double y1, double z1, double x2, double y2, double z2,
                                 int prev, int next, const std::string& tag = "0", int catenary = 1,
                                 const std::string& chainage = "") {
        auto r = [](double v) { return FormatReal(v, 3); };
        return r(x1) + "," + r(y1) + "," + r(z1) + "," + r(x2) + "," + r(y2) + "," + r(z2) + "," +
               std::to_string(prev) + "," + std::to_string(next) + "," + tag + "," +
               std::to_string(catenary) + "," + chainage + ";";
    }

    // A straight chain of `count` segments of `length` metres along +x from x0, linked
    // both ways, chainage 1000 m per segment.
    static std::vector<std::string> StraightTrack(int count, double length, double y = 0.0,
                                                  double x0 = 0.0) {
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i)
            lines.push_back(TrackLine(x0 + (i - 1) * length, y, 0, x0 + i * length, y, 0,
                                      i == 1 ? -1 : i - 1, i == count ? -2 : i + 1, "0", 1,
                                      std::to_string(i * 1000)));
        return lines;
    }

    // Writes both tracks (track 2 side by side, 5 m to the left) and loads them.
    void LoadStraightRoute(int count, double length, bool klub = false) {
        WriteLines("routes/r/route1.trk", StraightTrack(count, length));
        WriteLines("routes/r/route2.trk", StraightTrack(count, length, 5.0));
        TrackLoadWith("routes\\r", klub);
    }

    std::filesystem::path root, previous;
};
