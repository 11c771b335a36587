// What the core builds from the other modules at start and keeps up every tick: the
// shared asset order, the consist behind the locomotive, the ALSN frequency and the
// node diagnostics.
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/unit_facts.h"
#include "core/common_assets.h"
#include "core/consist.h"
#include "core/init.h"
#include "core/view_state.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/vehicle_registries.h"
#include "world/track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Appends one parsed setting and sets SettingCount to the vector's size minus one. Slot 0 holds a
// blank entry, so the count equals the number of lines added: after SetUp and one Set the size is
// 2 and the count is 1.
void Set(const std::string& line) {
    Settings.push_back(ParseSettingLine(line));
    SettingCount = static_cast<uint16_t>(Settings.size() - 1);
}

// Resets every module these tests touch, both before and after each test, so globals left by one
// test do not leak into the next.
class WiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        ResetSimState();
        ResetInit();
        ResetDriverInput();
        ResetConsist();
        ResetTrack();
        ResetCircuit();
        ResetVehicleRegistries();
        ResetPanelRegistries();
        // A single blank entry at index 0 is what makes Set's size-minus-one count match the
        // number of real setting lines.
        Settings.assign(1, TSettingEntry{});
        RoutePath = "demo";
    }
    void TearDown() override {
        ResetTrack();
        ResetCircuit();
        ResetVehicleRegistries();
        ResetPanelRegistries();
        ResetSettings();
    }

    // A straight level line of `count` segments of 100 m along x on both tracks,
    // track 1 active; the catenary kind of every segment is `catenary`.
    static void StraightLine(int count, int catenary) {
        // Each line reads "x1,0,0,x2,0,0,prev,next,0,catenary,x". The first segment has -1 in the
        // previous slot and the last has -2 in the next slot. For count 3, segment 2 becomes
        // "100,0,0,200,0,0,1,3,0,25,100" when catenary is 25.
        std::vector<std::string> lines;
        for (int k = 1; k <= count; ++k) {
            const int x = 100 * (k - 1);
            lines.push_back(std::to_string(x) + ",0,0," + std::to_string(x + 100) + ",0,0," +
                            std::to_string(k == 1 ? -1 : k - 1) + "," +
                            std::to_string(k == count ? -2 : k + 1) + ",0," +
                            std::to_string(catenary) + "," + std::to_string(x));
        }
        Route = 1;
        // The same lines feed both tracks: track 1 is read with true and track 2 with false.
        // TrackSegmentCount is then set by hand to the count.
        ReadTrackLines(lines, 1, true, "route1.trk");
        ReadTrackLines(lines, 2, false, "route2.trk");
        TrackSegmentCount = count;
        RouteDirection = 1;
    }
};

TEST_F(WiringTest, SharedAssetsKeepTheirIndexWhateverTheAlternative) {
    struct Case {
        const char* what;
        uint16_t type;
        uint8_t freight;
        const char* locNum;
        std::vector<std::pair<int, std::string>> models;   // index, file ("" none)
        std::vector<std::pair<int, std::string>> textures; // index, file ("" none)
    };
    // Each case lists expected files by their 1-based position in the model and texture lists. An
    // empty string expects that slot's File to be empty.
    const Case cases[] = {
        {"ChS4 passenger",
         kChs4,
         0,
         "001",
         {{1, "routes\\demo\\models\\sky.mvm"},
          {2, "Data\\chs4\\001\\_skor.mvm"},
          {9, "Data\\loc\\ls.mvm"},
          {16, "Data\\chs4\\001\\_254pod.mvm"},
          {26, "Data\\loc\\kolpara_el.mvm"},
          {36, "Data\\pass_wags\\std\\plac_wagon.mvm"},
          {37, "Data\\pass_wags\\std\\cup_wagon.mvm"},
          {38, ""},
          {44, "Data\\loc\\mirror_korp.mvm"}},
         {{1, "routes\\demo\\textures\\sky_night.bmp"},
          {25, "Data\\chs4\\001\\_skor.bmp"},
          {39, "Data\\pass_wags\\std\\cup_wagon_night.bmp"},
          {41, ""},
          {51, "data\\global\\loc_light.tga"}}},
        {"freight",
         kChs4,
         1,
         "001",
         {{36, "Data\\freight_wags\\std\\wag.mvm"}, {37, ""}},
         {{36, "Data\\freight_wags\\std\\wag.tga"},
          {37, ""},
          {38, ""},
          {39, ""},
          {40, "Data\\loc\\ventil2.bmp"}}},
        {"2ES5K with KLUB sound only",
         kEs5k,
         0,
         "60",
         {{2, ""},
          {3, ""},
          {9, ""},
          {14, ""},
          {15, "Data\\loc\\raz_kran.mvm"},
          {16, "Data\\2es5k\\60\\_013pod.mvm"}},
         {{25, ""}, {48, "Data\\2es5k\\60\\_013.bmp"}}},
        {"VL82 diesel-free with its 367",
         kVl82,
         0,
         "1",
         {{38, "Data\\vl82\\1\\_367.mvm"}},
         {{41, "Data\\vl82\\1\\_367.bmp"}}},
        {"M62 diesel wheelsets",
         kM62,
         0,
         "1",
         {{26, "Data\\loc\\kolpara_tepl.mvm"}},
         {{31, "Data\\loc\\kolpara_tepl.bmp"}}},
    };
    // Settings go back to the lone blank entry on each pass, so the previous case's WagsName,
    // Freight and LocNum cannot linger. UnitFolder and FitKlub are then set from the unit facts
    // before the lists are built.
    for (const Case& c : cases) {
        LocomotiveType = c.type;
        Settings.assign(1, TSettingEntry{});
        Set("WagsName=std");
        Set(std::string("Freight=") + (c.freight ? "1" : "0"));
        Set(std::string("LocNum=") + c.locNum);
        BuildComposition();
        UnitFolder = std::string(FindUnitFacts(c.type)->Folder) + "\\" + c.locNum;
        FitKlub(FindUnitFacts(c.type)->Klub, std::stoi(c.locNum));
        const std::vector<TCommonAsset> models = CommonModelList();
        const std::vector<TCommonAsset> textures = CommonTextureList();
        // Both lists keep 44 and 51 entries in every case. An asset an alternative lacks is left
        // as an empty File rather than dropped, which keeps every later index in place.
        ASSERT_EQ(models.size(), 44u) << c.what;
        ASSERT_EQ(textures.size(), 51u) << c.what;
        for (const auto& [k, file] : c.models)
            EXPECT_EQ(models[static_cast<size_t>(k - 1)].File, file) << c.what << " model " << k;
        for (const auto& [k, file] : c.textures)
            EXPECT_EQ(textures[static_cast<size_t>(k - 1)].File, file)
                << c.what << " texture " << k;
    }
    // Colour keys travel with their files.
    LocomotiveType = kChs4;
    const std::vector<TCommonAsset> textures = CommonTextureList();
    // These indices are 0-based, so textures[1] is texture 2 in the numbering of the tables above.
    EXPECT_EQ(textures[1].ColourKey, 0);        // kran.jpg
    EXPECT_EQ(textures[4].ColourKey, 255);      // add_jumper.bmp
    EXPECT_EQ(textures[8].ColourKey, 0xFF0000); // ventil0.bmp
    EXPECT_EQ(textures[6].ColourKey, -1);       // smoke.bmp
}

TEST_F(WiringTest, WinterSkiesOnlyWhereTheRouteHasThem) {
    namespace fs = std::filesystem;
    // The folder name carries the run's random seed. Only sky_day_snow.bmp is created, as a
    // two-byte stub.
    const fs::path root =
        fs::temp_directory_path() /
        ("wiring_winter_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(root / "routes" / "demo" / "textures");
    std::ofstream(root / "routes" / "demo" / "textures" / "sky_day_snow.bmp") << "BM";
    const fs::path previous = fs::current_path();
    // The texture lists name route files by relative path, so the test works from the temporary
    // root. Only EXPECTs follow, so the restore and cleanup at the end always run.
    fs::current_path(root);
    LocomotiveType = kChs4;
    UnitFolder = "chs4\\1";
    // The skies need the key to read 1; the windscreen's snow takes its low byte (Winter).
    struct Case {
        int32_t key;
        std::string night, day, fall;
    } cases[] = {
        {1, "sky_night.bmp", "sky_day_snow.bmp", "Data\\snow.tga"},
        {0, "sky_night.bmp", "sky_day.bmp", "Data\\rain.tga"},
        {257, "sky_night.bmp", "sky_day.bmp", "Data\\snow.tga"},
    };
    for (const Case& c : cases) {
        Set("Winter=" + std::to_string(c.key));
        // Winter takes only the low byte. Key 257 gives Winter 1, so the snow fall is chosen, but
        // the setting itself is not 1, so the plain day sky stays.
        Winter = static_cast<uint8_t>(c.key & 0xFF);
        const std::vector<TCommonAsset> textures = CommonTextureList();
        EXPECT_EQ(textures[0].File, "routes\\demo\\textures\\" + c.night) << c.key;
        EXPECT_EQ(textures[32].File, "routes\\demo\\textures\\" + c.day) << c.key;
        EXPECT_EQ(textures[20].File, c.fall) << c.key;
    }
    fs::current_path(previous);
    fs::remove_all(root);
}

TEST_F(WiringTest, WagonsFollowTheLocomotiveAlongTheTrackAndStayWhenUncoupled) {
    // Ten 100 m segments from x 0 to 1000 with catenary kind 25.
    StraightLine(10, 25);
    LocomotiveType = kChs4;
    WagonsAmount = 3;
    WagonsWithCondition = 1;
    BuildComposition(); // passenger: 25 m wagons, 60 t each
    LocoSectionCount = 1;
    CommonTextures.assign(40, 0);
    CommonModels.assign(40, 0);
    // Slots 36 to 39 hold ten times their index, so each wagon's value shows which slot it took.
    // Model 370 and night texture 390 on wagon 1 mean slots 37 and 39.
    for (size_t k = 36; k <= 39; ++k) CommonTextures[k] = static_cast<uint16_t>(k * 10);
    CommonModels[36] = 360;
    CommonModels[37] = 370;
    SetWagonLooks();
    EXPECT_EQ(Wagons[1].Model, 370); // the compartment car comes first
    EXPECT_EQ(Wagons[1].DayTexture, 370);
    EXPECT_EQ(Wagons[1].NightTexture, 390);
    EXPECT_EQ(Wagons[2].Model, 360);
    EXPECT_EQ(Wagons[3].NightTexture, 380);

    TLocoSection& lead = LocoSections[0];
    lead.X = 550.0;
    lead.Y = 0.0;
    CurrentSegment = 6;
    WagonsCoupled = 1;
    MoveWagons();
    // Half a section and half a wagon behind, then a wagon length each.
    EXPECT_NEAR(Wagons[1].X, 550.0 - 10.0 - 12.5, 1e-3);
    EXPECT_NEAR(Wagons[2].X, 550.0 - 22.5 - 25.0, 1e-3);
    EXPECT_NEAR(Wagons[3].X, 550.0 - 22.5 - 50.0, 1e-3);
    // The tail wagon at 477.5 m lies in segment 5, which spans 400 to 500 m.
    EXPECT_EQ(TailSegment, 5); // 477.5 m lies on segment 5
    EXPECT_NEAR(WagonsGradeForce, 0.0, 1e-9);
    // The gap is measured between the section's and the first wagon's centres: 10 + 12.5 = 22.5 m.
    EXPECT_NEAR(SectionToWagonGap(), 22.5, 1e-3);

    // Uncoupled, the locomotive moves away and the wagons stay where they were.
    WagonsCoupled = 0;
    lead.X = 700.0;
    CurrentSegment = 8;
    MoveWagons();
    // Wagon 1 keeps its coupled position of 527.5 m, so the gap grows to 700 - 527.5 = 172.5 m.
    // TailSegment now reports 8, the locomotive's segment.
    EXPECT_NEAR(Wagons[1].X, 527.5, 1e-3);
    EXPECT_EQ(TailSegment, 8);
    EXPECT_NEAR(SectionToWagonGap(), 172.5, 1e-3);
}

TEST_F(WiringTest, WagonsOnAGradePullTheTrainDown) {
    // One segment rising 1 m per 100 m: each wagon adds -sin(pitch) * 60 t * 9.8.
    Route = 1;
    // A single segment from (0,0,0) to (1000,0,10) rises 10 m over 1000 m, a pitch of about 0.01
    // rad.
    ReadTrackLines({"0,0,0,1000,0,10,-1,-2,0,25,0"}, 1, true, "route1.trk");
    TrackSegmentCount = 1;
    RouteDirection = 1;
    LocomotiveType = kChs4;
    WagonsAmount = 2;
    BuildComposition();
    LocoSectionCount = 1;
    LocoSections[0].X = 500.0;
    // A Z of 5 puts the lead section at the grade's midpoint height for x 500.
    LocoSections[0].Z = 5.0;
    CurrentSegment = 1;
    WagonsCoupled = 1;
    MoveWagons();
    const double pitch = std::atan2(10.0, 1000.0);
    // Two 60 t wagons give -2 * sin(0.01) * 60 * 9.8, about -11.76.
    EXPECT_NEAR(WagonsGradeForce, -2.0 * std::sin(pitch) * 60.0 * 9.8, 1e-3);
    EXPECT_NEAR(Wagons[2].Pitch, pitch, 1e-6);
}

TEST_F(WiringTest, AlsnFrequencyFollowsTrackOneAtTheTrainsSegment) {
    // Kinds 1 and 3 (below 10) carry 50 Hz track circuits, kind 25 carries 25 Hz.
    for (const auto& [kind, hz] : {std::pair{25, 25}, {3, 50}, {1, 50}}) {
        StraightLine(5, kind);
        CurrentSegment = 4;
        ChooseAlsnFrequency();
        EXPECT_EQ(AlsnFrequency, hz) << kind;
    }
    // On route 2 the carrier still follows track 1 at the train's segment, as the
    // supply does, whatever track 2 carries there.
    StraightLine(5, 25);
    std::vector<std::string> second;
    for (int k = 1; k <= 5; ++k)
        second.push_back(std::to_string(100 * (k - 1)) + ",50,0," + std::to_string(100 * k) +
                         ",50,0," + std::to_string(k == 1 ? -1 : k - 1) + "," +
                         std::to_string(k == 5 ? -2 : k + 1) + ",0,3,0");
    // Track 2 carries kind 3 on every segment and is read with true. Even so, route 2 keeps 25 Hz
    // taken from track 1.
    ReadTrackLines(second, 2, true, "route2.trk");
    Route = 2;
    CurrentSegment = 4;
    ChooseAlsnFrequency();
    EXPECT_EQ(AlsnFrequency, 25);
    Route = 1;
    ChooseAlsnFrequency();
    EXPECT_EQ(AlsnFrequency, 25);
    // A segment outside the track is never read.
    CurrentSegment = 99;
    // Segment 99 lies past the five segments. AlsnFrequency stays at its previous 25 instead of
    // reading out of range.
    ChooseAlsnFrequency();
    EXPECT_EQ(AlsnFrequency, 25);
}

TEST_F(WiringTest, NodeDiagnosticsNameARepeatedAndAnOversizedId) {
    // The first argument is the node id. Ids 100, 7 and 9000001 are distinct, so no repeat is
    // named, while 9000001 is reported as oversized.
    AddCircuitNode(100, 100, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(7, 100, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(9000001, 100, 0, 1, 0, 0, 0, 0);
    DiagnoseNodes();
    EXPECT_EQ(RepeatedNodeId, 0);
    EXPECT_EQ(OversizedNodeId, 9000001);
    // Adding id 7 a second time makes DiagnoseNodes name 7 as the repeated id.
    AddCircuitNode(7, 100, 0, 1, 0, 0, 0, 0);
    DiagnoseNodes();
    EXPECT_EQ(RepeatedNodeId, 7);
}

TEST_F(WiringTest, DriverValveHandleTargets) {
    // The targets for handle positions 0 to 6. Positions 1 to 5 map to their own number, and the
    // end positions map to -1.2 and 7.3.
    const double targets[] = {-1.2, 1, 2, 3, 4, 5, 7.3};
    for (int p = 0; p <= 6; ++p) EXPECT_EQ(DriverValveAngleTarget(p), targets[p]) << p;
    // The drawn handle creeps toward the target without overshooting it.
    DriverValvePosition = 6;
    // Two hundred smoothing calls with zero inputs bring the drawn angle to 7.3, position 6's
    // target, within 1e-9. The check would fail if the angle overshot.
    for (int tick = 0; tick < 200; ++tick) SmoothDisplayedValues(0.0, 0.0, nullptr);
    EXPECT_NEAR(DriverValveAngle, 7.3, 1e-9);
}

} // namespace
