// Sections, bogies, wheelsets and hand brakes: builders, pictures and limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/load_errors.h"
#include "base/settings.h"
#include "equipment/vehicle_registries.h"

namespace {

// Collects the names passed to the texture hook, in call order, so tests can check which pictures
// were loaded and how often.
std::vector<std::string> LoadedNames;

class VehicleRegistriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetVehicleRegistries();
        ResetLoadErrors();
        LoadedNames.clear();
        // Each load must pass the key 0xFF0000 and gets back the load count plus 10, so the first
        // picture loaded is texture 11 and the second is 12.
        VehicleHooks.LoadTexture = [](const std::string& name, int32_t, int32_t key) {
            EXPECT_EQ(key, 0xFF0000);
            LoadedNames.push_back(name);
            return static_cast<int32_t>(LoadedNames.size() + 10);
        };
        // Every loaded texture reports a width of 101, while texture 0 reports width 0.
        VehicleHooks.TextureWidth = [](int32_t texture) { return texture == 0 ? 0 : 101; };
    }
    // Restores the default hooks so these lambdas, and their hold on LoadedNames, never reach
    // another test.
    void TearDown() override { VehicleHooks = TVehicleHooks{}; }
};

TEST_F(VehicleRegistriesTest, SectionStartsWithItsBrakeUnit) {
    AddLocoSection(2, 809, 80312, 5760000, 1, 2);
    ASSERT_EQ(LocoSectionCount, 1);
    const TLocoSection& s = LocoSections[0];
    EXPECT_EQ(s.Kind, 2);
    EXPECT_EQ(s.BatteryNode, 809);
    EXPECT_EQ(s.ChargerNode, 80312);
    EXPECT_EQ(s.BatteryCapacity, 5760000.0f);
    EXPECT_EQ(s.PantographNode[0], 1);
    EXPECT_EQ(s.PantographNode[1], 2);
    const TCarBrakeUnit& u = s.BrakeUnit;
    // The charged volumes are expected at the pressure read from the "TMPressure" setting, so the
    // expected values follow that setting.
    const float tm = static_cast<float>(GetSetting("TMPressure").RealValue);
    struct Case {
        const char* name;
        const TAirVolume& volume;
        float litres, pressure;
    };
    // Pipe, auxiliary, B, working and spool volumes start charged, while A, EPT and the cylinder
    // start at 0.
    const Case cases[] = {
        {"pipe", u.BrakePipe, 15.0f, tm},        {"aux", u.AuxReservoir, 78.0f, tm},
        {"A", u.ChamberA, 1.0f, 0.0f},           {"B", u.ChamberB, 0.5f, tm},
        {"EPT", u.EptChamber, 1.5f, 0.0f},       {"cylinder", u.BrakeCylinder, 23.0f, 0.0f},
        {"working", u.WorkingChamber, 6.0f, tm}, {"spool", u.SpoolChamber, 6.0f, tm}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.volume.Volume, c.litres) << c.name;
        EXPECT_EQ(c.volume.Pressure, c.pressure) << c.name;
    }
    EXPECT_EQ(u.DistributorMode, 2);
    EXPECT_EQ(u.WagonCount, 1);
    EXPECT_EQ(u.FlowFactor, 1.0f);
}

TEST_F(VehicleRegistriesTest, BogiePicturesAreNamedOnceAndCopied) {
    AddBogie(1, 2, 3, 1, "", 1.0f, 900, 190); // empty first name loads nothing
    AddBogie(1, 2, 3, 1, "bogie.bmp", 0.5f, 900, 191);
    AddBogie(1, 2, 3, 1, "", 0.5f, 900, 192);
    // Registry slots start at 1: the first bogie, with an empty name and no earlier picture, keeps
    // texture 0.
    EXPECT_EQ(Bogies[1].Texture, 0);
    EXPECT_EQ(Bogies[2].Texture, 11);
    // An empty name copies the previous bogie's texture instead of loading again, so "bogie.bmp"
    // is loaded once.
    EXPECT_EQ(Bogies[3].Texture, 11);
    EXPECT_EQ(LoadedNames, std::vector<std::string>{"bogie.bmp"});
    EXPECT_EQ(Bogies[3].Direction, 1);
    EXPECT_EQ(Bogies[3].ProtectionNode, 192);
    EXPECT_EQ(Bogies[3].OverVoltageLimit, 900);
}

TEST_F(VehicleRegistriesTest, WheelsetPicturesAndDrawnHalfWidth) {
    AddWheelset(0, 0, 202, 700, 50, 2501, 0, 1, "", 1.0); // first: loads even an empty name
    AddWheelset(0, 0, 202, 700, 51, 2601, 0, 1, "", 0.5);
    AddWheelset(0, 0, 202, 700, 52, -2701, 0, 1, "axle.bmp", 0.25);
    // The first wheelset loads "" as texture 11, the second copies 11, and the named third loads
    // texture 12.
    EXPECT_EQ(LoadedNames, (std::vector<std::string>{"", "axle.bmp"}));
    EXPECT_EQ(Wheelsets[1].Texture, 11);
    EXPECT_EQ(Wheelsets[2].Texture, 11);
    EXPECT_EQ(Wheelsets[3].Texture, 12);
    // round(101 x scale / 2), halves to even
    EXPECT_EQ(Wheelsets[1].DrawnHalfWidth, 50); // 50.5
    EXPECT_EQ(Wheelsets[2].DrawnHalfWidth, 25); // 25.25
    EXPECT_EQ(Wheelsets[3].DrawnHalfWidth, 13); // 12.625
    // A negative node number is stored as given.
    EXPECT_EQ(Wheelsets[3].OverloadNode, -2701);
    EXPECT_EQ(WheelsetCount, 3);
}

TEST_F(VehicleRegistriesTest, HandbrakesMapTheirWheelsetAndCopyPictures) {
    struct Case {
        int8_t applied;
        uint8_t stored;
    };
    // A negative applied value is stored as 0, while 0 and 5 are both stored as 1.
    const Case cases[] = {{0, 1}, {-1, 0}, {-2, 0}, {5, 1}};
    AddHandbrake(cases[0].applied, 1, 0, 0, 1.0f, 2);
    // Textures set on the first hand brake are copied by each later one, so all four show
    // TextureApplied 8.
    Handbrakes[1].TextureReleased = 7;
    Handbrakes[1].TextureApplied = 8;
    for (size_t k = 1; k < std::size(cases); ++k)
        AddHandbrake(cases[k].applied, static_cast<uint8_t>(k + 1), 0, 0, 1.0f, 2);
    for (size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(Handbrakes[k + 1].Applied, cases[k].stored) << int(cases[k].applied);
        EXPECT_EQ(Handbrakes[k + 1].TextureApplied, 8);
        // Hand brake k + 1 is found through wheelset k + 1, the number it was added with.
        EXPECT_EQ(HandbrakeOfWheelset(static_cast<int>(k + 1)), &Handbrakes[k + 1]);
    }
    EXPECT_EQ(HandbrakeOfWheelset(9), nullptr);
    ResetLoadErrors();
    ResetVehicleRegistries();
    AddHandbrake(0, 19, 0, 0, 1.0f, 2); // no map entry past wheelset 18
    EXPECT_EQ(HandbrakeCount, 1);
    // The brake is still added (count 1), but the wheelset number beyond the map raises exactly
    // one load error.
    EXPECT_EQ(ErrorLineCount, 1);
    EXPECT_EQ(HandbrakeOfWheelset(19), nullptr);
}

TEST_F(VehicleRegistriesTest, FullTablesRefuseWithALoadError) {
    // Each loop adds one entry past capacity: that add is refused, the count stays at the maximum,
    // and each of the four tables raises one error.
    for (int i = 0; i <= kMaxLocoSections; ++i) AddLocoSection(2, 0, 0, 1, 0, 0);
    for (int i = 0; i <= kMaxBogies; ++i) AddBogie(0, 0, 1, 1, "", 1.0f, 0, 0);
    for (int i = 0; i <= kMaxWheelsets; ++i) AddWheelset(0, 0, 202, 0, 0, 0, 0, 1, "", 1.0);
    for (int i = 0; i <= kMaxHandbrakes; ++i) AddHandbrake(0, 1, 0, 0, 1.0f, 1);
    EXPECT_EQ(LocoSectionCount, kMaxLocoSections);
    EXPECT_EQ(BogieCount, kMaxBogies);
    EXPECT_EQ(WheelsetCount, kMaxWheelsets);
    EXPECT_EQ(HandbrakeCount, kMaxHandbrakes);
    EXPECT_EQ(ErrorLineCount, 4);
    // Lookups take 1-based numbers, so 0, a negative number and maximum + 1 give null, and number
    // 1 maps to slot 0.
    EXPECT_EQ(LocoSectionOf(0), nullptr);
    EXPECT_EQ(LocoSectionOf(kMaxLocoSections + 1), nullptr);
    EXPECT_EQ(BogieOf(kMaxBogies + 1), nullptr);
    EXPECT_EQ(WheelsetOf(-1), nullptr);
    EXPECT_EQ(LocoSectionOf(1), &LocoSections[0]);
}

// Adding one section fills only slot 0, and slot 1 keeps its zeroed capacity and brake volumes.
TEST_F(VehicleRegistriesTest, OneSectionNeverTouchesTheSecondSlot) {
    AddLocoSection(2, 809, 0, 5760000, 0, 0);
    EXPECT_EQ(LocoSections[1].BatteryCapacity, 0.0f);
    EXPECT_EQ(LocoSections[1].BrakeUnit.BrakePipe.Volume, 0.0f);
}

} // namespace
