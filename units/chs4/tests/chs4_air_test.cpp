// The air step of the family: governors, the safety valve, the high-speed boost, the
// pneumatic drums, the brake cylinders' check valves, and the brakes of the demo trains.
#include "units/chs4/tests/chs4_unit_fixture.h"

namespace {

int petardaPlays = 0;

class Chs4AirTest : public Chs4UnitTest {
protected:
    void SetUp() override {
        Chs4UnitTest::SetUp();
        Chs4_Load();
        Chs4_Reset();
        petardaPlays = 0;
        SoundBackend.Play = [](int32_t slot) { petardaPlays += slot == kSlotPetarda; };
    }
    void TearDown() override {
        SoundBackend = {};
        Chs4UnitTest::TearDown();
    }
    static TAirVolume& V(int32_t id) { return *FindAirVolume(id); }
};

TEST_F(Chs4AirTest, CompressorGovernorKeepsItsBand) {
    struct {
        float Pressure;
        uint8_t Before, After;
    } cases[] = {
        {7.4f, 0, 1},               // below 7.5 the contact closes
        {8.0f, 0, 0},               // inside the band it holds
        {8.0f, 1, 1}, {9.0f, 1, 1}, // only above 9.0 it opens
        {9.1f, 1, 0},
    };
    for (const auto& c : cases) {
        V(902).Pressure = c.Pressure;
        CircuitNodeById(43012).Closed = c.Before;
        Chs4_AirStep();
        EXPECT_EQ(CircuitNodeById(43012).Closed, c.After) << c.Pressure << " from " << +c.Before;
    }
}

TEST_F(Chs4AirTest, SafetyValveBlowsOnlyAboveTen) {
    // Nothing else draws on the main reservoir: only its leak and the valve.
    for (int32_t cock : {982, 985, 9881, 9882, 9812, 9781, 987}) FindAirCock(cock)->State = 0;
    V(902).Pressure = 10.0f;
    Chs4_AirStep();
    EXPECT_EQ(petardaPlays, 0);
    const float atTen = V(902).Pressure;

    V(902).Pressure = 10.5f;
    Chs4_AirStep();
    EXPECT_EQ(petardaPlays, 1);
    // The valve's orifice 5 on top of the leak's 1: about 26 times the leak alone.
    EXPECT_GT(10.5f - V(902).Pressure, 20 * (10.0f - atTen));
}

TEST_F(Chs4AirTest, HighSpeedBoostFillsFromEightyKmh) {
    FindAirCock(1002)->State = 1;
    V(937).Pressure = 4.0f;
    V(910).Pressure = 0.5f;
    Wheelsets[1].WheelSpeedKmh = 79.9f;
    Chs4_AirStep();
    EXPECT_LT(V(910).Pressure, 0.5f);

    V(910).Pressure = 0.5f;
    Wheelsets[1].WheelSpeedKmh = -80.0f; // either direction
    Chs4_AirStep();
    EXPECT_GT(V(910).Pressure, 0.5f);
}

TEST_F(Chs4AirTest, DrumsFollowTheHigherValveAndHoldWhenEqual) {
    for (int32_t id : {3121, 3122, 13121, 13122, 7121, 7122, 17121, 17122}) V(id).Pressure = 0;
    Bogies[1].Direction = -1;
    Bogies[2].Direction = -1;
    Bogies[1].TractionOn = 1;
    Chs4_AirStep();
    EXPECT_EQ(Bogies[1].Direction, -1);
    EXPECT_EQ(Bogies[2].Direction, -1);
    EXPECT_EQ(Bogies[1].TractionOn, 1);

    V(3121).Pressure = 3;  // forward valve of bogie 1
    V(13122).Pressure = 3; // forward valve of bogie 2
    V(7122).Pressure = 3;  // traction off for bogie 1
    V(17121).Pressure = 3; // traction on for bogie 2
    Chs4_AirStep();
    EXPECT_EQ(Bogies[1].Direction, 1);
    EXPECT_EQ(Bogies[2].Direction, 1);
    EXPECT_EQ(Bogies[1].TractionOn, 0);
    EXPECT_EQ(Bogies[2].TractionOn, 1);
}

TEST_F(Chs4AirTest, CylinderFollowsTheLocomotiveValveThroughItsCockOnly) {
    V(9352).Pressure = 0;
    V(9111).Pressure = 0;
    V(9381).Pressure = 3;
    FindAirCock(9841)->State = 0;
    FindAirCock(9911)->State = 0; // the relay valve cannot fill its output
    Chs4_AirStep();
    EXPECT_EQ(V(9111).Pressure, 0.0f);
    FindAirCock(9841)->State = 1;
    Chs4_AirStep();
    EXPECT_GT(V(9111).Pressure, 0.0f);
}

TEST_F(Chs4AirTest, BrakePipeCopyWorksThePressureSwitchOf37712) {
    FindAirCock(983)->State = 0; // no distributor draws on the pipe after the copy
    LocoSections[0].BrakeUnit.BrakePipe.Pressure = 5.0f;
    Chs4_AirStep();
    EXPECT_FLOAT_EQ(V(377).Pressure, LocoSections[0].BrakeUnit.BrakePipe.Pressure);
    EXPECT_EQ(V(377).SwitchNode, 37712);
    EXPECT_EQ(V(377).OnPressure, 3.8f);
    EXPECT_EQ(V(6).SwitchNode, 6);
    EXPECT_EQ(V(906).SwitchNode, 63);
}

// Each unit with the train of its demo settings: a charged brake pipe holds at the
// equalising reservoir, and a service application brakes the locomotive and the wagons.
struct TDemoTrain {
    uint16_t Type;
    const char* SettingsFile;
};

void PrintTo(const TDemoTrain& c, std::ostream* os) {
    *os << c.SettingsFile;
}

class Chs4DemoTrainBrakeTest : public Chs4UnitTest,
                               public ::testing::WithParamInterface<TDemoTrain> {
protected:
    // Reads the variant as Settings.ini from a folder of its own beside the language files.
    void ReadVariant(const char* file) {
        const std::filesystem::path demo = std::filesystem::current_path();
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() /
            ("chs4_train_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + std::string(file));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(demo / file, folder / "Settings.ini");
        std::filesystem::create_directory_symlink(demo / "lang", folder / "lang");
        std::filesystem::current_path(folder);
        ReadSettings();
        std::filesystem::current_path(demo);
        std::filesystem::remove_all(folder);
    }
    static void Run(int32_t mode, int32_t steps) {
        DriverValveMode = mode;
        for (int32_t i = 0; i < steps; ++i) Chs4_AirStep();
    }
};

INSTANTIATE_TEST_SUITE_P(BothUnits, Chs4DemoTrainBrakeTest,
                         ::testing::Values(TDemoTrain{kChs4, "Settings.ini"},
                                           TDemoTrain{kChs4, "Settings_passenger.ini"},
                                           TDemoTrain{kChs4kvr, "Settings_chs4kvr.ini"},
                                           TDemoTrain{kChs4kvr, "Settings_chs4kvr_passenger.ini"}),
                         [](const auto& test) {
                             std::string name = test.param.SettingsFile;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '_');
                             return name;
                         });

TEST_P(Chs4DemoTrainBrakeTest, PipeHoldsAndAServiceApplicationBrakes) {
    const TDemoTrain& c = GetParam();
    ReadVariant(c.SettingsFile);
    ASSERT_EQ(LocomotiveType, c.Type);
    ASSERT_GT(WagonsAmount, 0);
    BuildBrakeGroups();
    Load(c.Type);
    Chs4_Reset();
    // As at start with wagons and as the driver does: end cock and brake valve cock open.
    FindAirCock(TrainPipeCockId)->State = 1;
    FindAirCock(BrakeValveCockId)->State = 1;
    EptEnabled = 0; // the pneumatic brake alone
    const TAirVolume& pipe = LocoSections[0].BrakeUnit.BrakePipe;
    const TAirVolume& ur = *FindAirVolume(9091);

    Run(2, 600); // a minute in the running position
    EXPECT_NEAR(pipe.Pressure, ur.Pressure, 0.1) << "the charged pipe is drawn down";
    EXPECT_GT(pipe.Pressure, ChargingPressure - 0.1f);

    DriverValveMode = 5; // service braking until the reservoir is 0.6 down, then lap
    for (int32_t i = 0; i < 100 && ur.Pressure > ChargingPressure - 0.6f; ++i) Chs4_AirStep();
    Run(4, 300);
    EXPECT_LT(pipe.Pressure, ChargingPressure - 0.4f);
    EXPECT_GT(FindAirVolume(9111)->Pressure, 1.0f) << "locomotive, bogie 1";
    EXPECT_GT(FindAirVolume(9116)->Pressure, 1.0f) << "locomotive, bogie 2";
    for (int32_t g = 1; g <= BrakeGroupCount; ++g)
        EXPECT_GT(BrakeGroups[static_cast<size_t>(g)].BrakeCylinder.Pressure, 1.0f)
            << "wagon group " << g;
}
} // namespace
