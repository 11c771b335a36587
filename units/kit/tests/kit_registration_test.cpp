// The kit's loaders over small scratch tables: start rules, pictures shared by rule,
// folders of picture names, a unit's own step after a row, optional rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/load_errors.h"
#include "base/morvane_header.h"
#include "base/random.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/air_registration.h"
#include "units/kit/panel_registration.h"
#include "units/kit/running_gear_registration.h"

namespace {

// Each entry is "file key", so tests can check both the path and the colour key of each load.
std::vector<std::string> Loaded; // every picture the loaders asked for, in order

// Returns the running count as the texture id, so the n-th picture loaded gets id n.
int32_t FakeTexture(const char* file, int32_t, int32_t key) {
    Loaded.push_back(std::string(file) + " " + std::to_string(key));
    return static_cast<int32_t>(Loaded.size());
}

class KitRegistrationTest : public ::testing::Test {
protected:
    // Every registry the loaders touch is reset and Random reseeded with 11, so each test starts
    // empty with the same draws. The texture hook is swapped for FakeTexture here and restored in
    // TearDown.
    void SetUp() override {
        ResetLoadErrors();
        ResetCircuit();
        ResetPanelRegistries();
        ResetCabControls();
        ResetPneumatics();
        ResetVehicleRegistries();
        RandomSeed(11);
        Loaded.clear();
        saved = LoadTextureFromFile;
        LoadTextureFromFile = FakeTexture;
    }
    void TearDown() override { LoadTextureFromFile = saved; }
    decltype(LoadTextureFromFile) saved = nullptr;
};

// A backslash anywhere makes the name stand as given.
TEST_F(KitRegistrationTest, PictureNamesWithoutAFolderAreTheUnits) {
    EXPECT_EQ(UnitPicture("vl82", "tumb0.bmp"), "data\\vl82\\tumb0.bmp");
    EXPECT_EQ(UnitPicture("vl82", "data\\loc\\tumb0a.bmp"), "data\\loc\\tumb0a.bmp");
}

// Each rule over many loads: how often the control starts at each position.
TEST_F(KitRegistrationTest, StartRulesDrawAsTheirNamesSay) {
    struct Case {
        TControlDef Def;
        int Position;  // the position counted
        int Low, High; // how many of kLoads start there
    };
    constexpr int kLoads = 400;
    // Expected counts out of 400 follow from the rules. Random20 at Max 1 misses 1 only on a draw
    // of 0, about 380. Coin gives about 200, and the reversed rule about 20. The first Rare case
    // reaches 0 only when Random(5) gives 1 and the coin gives 0, 1 in 10, about 40. The last
    // reaches 1 only when Random(20) gives 0, about 20.
    const Case cases[] = {
        {{.Id = 1, .Start = 2, .Max = 3}, 2, kLoads, kLoads},
        // Random(20) capped at 1: 0 only on a draw of 0.
        {{.Id = 1, .Rule = TStartRule::Random20, .Max = 1}, 1, 360, 395},
        {{.Id = 1, .Rule = TStartRule::Random20, .Max = 2}, 2, 340, 390},
        {{.Id = 1, .Rule = TStartRule::Coin, .Max = 1}, 1, 160, 240},
        {{.Id = 1, .Rule = TStartRule::Random20Reversed, .Max = 1}, 1, 5, 40},
        // 1, but Random(2) when Random(5) gives 1.
        {{.Id = 1,
          .Start = 1,
          .Rule = TStartRule::Rare,
          .Max = 2,
          .RareOdds = 5,
          .RareDraw = 1,
          .RareStart = kRareCoin},
         0,
         20,
         70},
        {{.Id = 1, .Rule = TStartRule::Rare, .Max = 1, .RareOdds = 20, .RareStart = 1}, 1, 5, 40},
    };
    for (const Case& c : cases) {
        int count = 0;
        for (int load = 0; load < kLoads; ++load) {
            // Each load starts empty, so the single row is always control 1.
            ResetCabControls();
            AddControls(std::span(&c.Def, 1), "unit");
            // A fallback of -9 makes a missing control fail the check below.
            const int32_t p = CabControlPosition(1, -9);
            EXPECT_GE(p, 0);
            if (c.Def.Max > 0) {
                EXPECT_LE(p, c.Def.Max);
            }
            count += p == c.Position;
        }
        EXPECT_GE(count, c.Low) << "rule " << static_cast<int>(c.Def.Rule);
        EXPECT_LE(count, c.High) << "rule " << static_cast<int>(c.Def.Rule);
    }
}

// Set by control 7's Then step to that control's position at the moment the step runs.
int32_t SeenAtThen = -1;
void RecordControl7() {
    SeenAtThen = CabControlPosition(7, -1);
}
// Drives the When predicate of the variant-only control.
bool VariantWithEpt = false;
bool HasEpt() {
    return VariantWithEpt;
}

TEST_F(KitRegistrationTest, ControlsShareNamedPicturesAndRunTheUnitsStep) {
    // Texture ids follow load order: p0.bmp gets 1, p1.bmp 2 and own.bmp 3.
    const TControlDef controls[] = {
        {.Id = 5, .View = 2, .Pictures = {"p0.bmp", "p1.bmp"}, .ColourKey = kKeyRed},
        {.Id = 6, .Key = 'B'},
        {.Id = 7, .Start = 1, .Max = 1, .View = 2, .PicturesOf = 5, .Then = RecordControl7},
        {.Id = 8, .Max = 1, .Pictures = {nullptr, "data\\loc\\own.bmp"}, .PicturesOf = 5},
    };
    AddControls(controls, "unit");
    // Bare names from the unit's panel folder, with the row's key; named ones as given.
    ASSERT_EQ(Loaded.size(), 3u);
    EXPECT_EQ(Loaded[0], "data/unit/p0.bmp 16711680");
    EXPECT_EQ(Loaded[1], "data/unit/p1.bmp 16711680");
    // A name with a folder is used as given, and a row without a ColourKey gives -1.
    EXPECT_EQ(Loaded[2], "data/loc/own.bmp -1");
    const TCabControl* five = FindCabControl(5);
    const TCabControl* seven = FindCabControl(7);
    const TCabControl* eight = FindCabControl(8);
    ASSERT_TRUE(five && seven && eight);
    // 7 takes 5's pictures although 6 stands between them; 8 loads its own second one.
    EXPECT_EQ(seven->Textures[0], five->Textures[0]);
    EXPECT_EQ(seven->Textures[1], five->Textures[1]);
    // 8 takes 5's first picture, and its own second picture overwrites the copied one.
    EXPECT_EQ(eight->Textures[0], five->Textures[0]);
    EXPECT_EQ(eight->Textures[1], 3);
    // With Start 1 and Max 1, the step sees 1 only if registration came before it.
    EXPECT_EQ(SeenAtThen, 1) << "the step runs once its control is registered";
}

TEST_F(KitRegistrationTest, SwitchesAndDoorsReusePicturesByRule) {
    // Switch 101 loads on.bmp as id 1 and off.bmp as id 2; -102 copies both, and 103 loads none.
    const TSwitchDef switches[] = {
        {.Id = 101, .View = 3, .X = 10, .Y = 10, .Pictures = {nullptr, "on.bmp", "off.bmp"}},
        {.Id = -102,
         .View = 3,
         .HasOn = 1,
         .HasOff = 1,
         .X = 20,
         .Y = 10,
         .PreviousPictures = true},
        {.Id = 103, .View = 3, .X = 30, .Y = 10},
    };
    AddSwitches(switches, "unit");
    ASSERT_EQ(PanelSwitchCount, 3);
    EXPECT_EQ(PanelSwitches[1].Textures[1], 1);
    EXPECT_EQ(PanelSwitches[2].Textures[1], 1);
    EXPECT_EQ(PanelSwitches[2].Textures[2], 2);
    // The negative Id is what marks the switch inverted.
    EXPECT_EQ(PanelSwitches[2].Inverted, 1);
    EXPECT_EQ(PanelSwitches[3].Textures[1], 0) << "no rule, no pictures";
    // Only 101's two loads; copying loads nothing.
    EXPECT_EQ(Loaded.size(), 2u);

    const TDoorDef doors[] = {
        {.View = 4, .X1 = 0, .Y1 = 0, .X2 = 100, .Y2 = 100, .Picture = "door.bmp"},
        {.View = 4, .X1 = 100, .Y1 = 0, .X2 = 200, .Y2 = 100, .Sliding = 1},
    };
    AddDoors(doors, "unit");
    ASSERT_EQ(PanelDoorCount, 2);
    EXPECT_NE(PanelDoors[1].Texture, 0);
    // The second door names no picture, so it keeps the first door's; its Closed start gives state
    // 1.
    EXPECT_EQ(PanelDoors[2].Texture, PanelDoors[1].Texture);
    EXPECT_EQ(PanelDoors[2].State, 1);
}

TEST_F(KitRegistrationTest, OptionalFaultsOnlyWhenAsked) {
    const TFaultDef faults[] = {
        {.Node = 550, .Mode = kFaultEarth},
        {.Node = 700, .Mode = kFaultEarth, .Optional = true},
        {.Node = 9111, .Mode = kFaultLeak},
    };
    // The optional 700 is skipped, so 9111 becomes the second candidate.
    AddFaultCandidates(faults, false);
    ASSERT_EQ(FaultCandidateCount, 2);
    EXPECT_EQ(FaultCandidates[2].NodeId, 9111);
    // The count of 3 below relies on ResetCircuit clearing the two earlier candidates.
    ResetCircuit();
    AddFaultCandidates(faults, true);
    EXPECT_EQ(FaultCandidateCount, 3);
}

TEST_F(KitRegistrationTest, VolumesCarryTheirPressureSwitches) {
    const TVolumeDef volumes[] = {
        {.Id = 902, .Litres = 1000, .Pressure = 9},
        {.Id = 950, .Litres = 40, .Pressure = 4, .OffPressure = 0.6f, .SwitchNode = 360112},
    };
    AddVolumes(volumes);
    const TValveDef valves[] = {{.Id = 3980, .Feed = 902, .View = 10, .X = 1, .Y = 2}};
    AddValves(valves);
    // A switch on 3980, the valve, shows that a valve is also found as an air volume.
    const TPressureSwitchDef switches[] = {
        {.Volume = 3980, .SwitchNode = 6, .OnPressure = 2.0f},
        {.Volume = 4242, .SwitchNode = 7, .OnPressure = 1.0f}, // no such volume: dropped
    };
    AddPressureSwitches(switches);
    ASSERT_NE(FindAirVolume(950), nullptr);
    EXPECT_EQ(FindAirVolume(950)->SwitchNode, 360112);
    EXPECT_FLOAT_EQ(FindAirVolume(950)->OffPressure, 0.6f);
    EXPECT_EQ(FindAirVolume(3980)->SwitchNode, 6);
    EXPECT_FLOAT_EQ(FindAirVolume(3980)->OnPressure, 2.0f);
    // 902 was given no switch, so its node stays 0.
    EXPECT_EQ(FindAirVolume(902)->SwitchNode, 0);
    // 902 was filled to 9, and emptying brings it to 0.
    EmptyAirVolumes();
    EXPECT_EQ(FindAirVolume(902)->Pressure, 0.0f);
}

// Two sections as the two-section units register them, each with its own battery and
// pantograph, and hand brakes at both ends.
TEST_F(KitRegistrationTest, RunningGearOfTwoSections) {
    // Only the second section names an auxiliary reservoir volume, so the first keeps the 78
    // litres it was registered with.
    const TSectionDef sections[] = {
        {.Kind = 2,
         .BatteryNode = 15011,
         .ChargerNode = 142101,
         .BatteryCapacity = 5760000,
         .PantographNode = {11},
         .PantographPictureX = {237},
         .PantographPictureY = {99},
         .PantographPictureScale = {1.75f},
         .ControllerPosition = 20.0f},
        {.Kind = 2,
         .BatteryNode = 15012,
         .ChargerNode = 142102,
         .BatteryCapacity = 5760000,
         .PantographNode = {12},
         .ControllerPosition = 20.0f,
         .AuxReservoirLitres = 57.0f},
    };
    AddSections(sections);
    ASSERT_EQ(LocoSectionCount, 2);
    EXPECT_EQ(LocoSections[1].BatteryNode, 15012);
    EXPECT_EQ(LocoSections[1].PantographNode[0], 12);
    EXPECT_FLOAT_EQ(LocoSections[0].ControllerPosition, 20.0f);
    EXPECT_FLOAT_EQ(LocoSections[0].BrakeUnit.AuxReservoir.Volume, 78.0f) << "kept";
    EXPECT_FLOAT_EQ(LocoSections[1].BrakeUnit.AuxReservoir.Volume, 57.0f);

    const TBogieDef bogies[] = {
        {.X = 174,
         .Y = 283,
         .Axles = 2,
         .Section = 1,
         .OverVoltageLimit = 850,
         .OverVoltageSpread = 100},
        {.X = 191, .Y = 667, .Axles = 2, .Section = 2},
    };
    AddBogies(bogies, "unit");
    ASSERT_EQ(BogieCount, 2);
    // The limit is 850 plus the spread draw, checked to be at least 850 and below 950.
    EXPECT_GE(Bogies[1].OverVoltageLimit, 850);
    EXPECT_LT(Bogies[1].OverVoltageLimit, 950);
    // With no limit and no spread there is no draw, and the limit is 0.
    EXPECT_EQ(Bogies[2].OverVoltageLimit, 0);

    const THandbrakeDef handbrakes[] = {
        {.Start = THandbrakeStart::Applied,
         .Wheelset = 1,
         .X = 170,
         .Y = 206,
         .Released = "hb0.bmp",
         .Applied = "hb1.bmp"},
        {.Start = THandbrakeStart::Released, .Wheelset = 8, .X = 829, .Y = 591},
    };
    AddHandbrakes(handbrakes, "unit");
    ASSERT_EQ(HandbrakeCount, 2);
    // An Applied start registers 1; a Released start registers 0.
    EXPECT_EQ(Handbrakes[1].Applied, 1);
    EXPECT_EQ(Handbrakes[2].Applied, 0);
    EXPECT_NE(Handbrakes[1].TextureApplied, 0);
    // The second brake names no pictures, yet its applied picture equals the first brake's.
    EXPECT_EQ(Handbrakes[2].TextureApplied, Handbrakes[1].TextureApplied);
}

// A control of one variant only, and pictures taken from a later position of another
// control's (as a switch that shows two of a three-position handle's pictures).
TEST_F(KitRegistrationTest, ControlsOfAVariantAndPicturesFromAPosition) {
    // 6131 takes 3471's pictures from position 1, so its position 0 is pak0.bmp's texture and
    // position 1 is pak1.bmp's.
    const TControlDef controls[] = {
        {.Id = 3471, .Max = 2, .View = 2, .Pictures = {"pak7.bmp", "pak0.bmp", "pak1.bmp"}},
        {.Id = 8192, .Key = 'V', .Max = 2, .When = HasEpt},
        {.Id = 6131, .Max = 1, .View = 5, .PicturesOf = 3471, .PicturesOfFirst = 1},
    };
    // Loaded is not cleared between passes, so ids differ per pass; the checks compare ids between
    // controls, not fixed values.
    for (const bool ept : {false, true}) {
        ResetCabControls();
        VariantWithEpt = ept;
        AddControls(controls, "unit");
        // Without the variant, 8192 is skipped and only two controls register.
        EXPECT_EQ(CabControlCount, ept ? 3 : 2);
        EXPECT_EQ(FindCabControl(8192) != nullptr, ept);
        const TCabControl* source = FindCabControl(3471);
        const TCabControl* shown = FindCabControl(6131);
        ASSERT_TRUE(source && shown);
        EXPECT_EQ(shown->Textures[0], source->Textures[1]);
        EXPECT_EQ(shown->Textures[1], source->Textures[2]);
        // The source has nothing past position 2 to copy, so this position stays 0.
        EXPECT_EQ(shown->Textures[2], 0);
    }
}

} // namespace
