// The ChS7's air step, governor, reset, preparation hint and status line.
#include "units/chs7/tests/chs7_unit_fixture.h"

#include "base/driver_input.h"
#include "base/language.h"
#include "equipment/brake_valves.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/score.h"
#include "equipment/train_brake.h"
#include "units/chs7/chs7_panel.h"
#include "units/kit/node_access.h"
#include "world/windscreen.h"

#include <string>

namespace {

// Language strings become t1, t2 and so on so hints compare literally; TearDown restores the
// language.
class Chs7AirTest : public Chs7UnitTest {
protected:
    void SetUp() override {
        Chs7UnitTest::SetUp();
        for (int k = 1; k <= kLangStringMax; ++k)
            LangStrings[static_cast<size_t>(k)] = "t" + std::to_string(k);
    }
    void TearDown() override {
        ResetLanguage();
        Chs7UnitTest::TearDown();
    }
    static TAirVolume& Volume(int32_t id) { return *FindAirVolume(id); }
};

TEST_F(Chs7AirTest, LoadRegistersItsTablesWithoutErrors) {
    // Load error lines containing the given phrase are tolerated; any other line fails the test.
    for (const std::string& line : LoadErrorsSnapshot())
        if (line.find("не найден") == std::string::npos) ADD_FAILURE() << line;
    EXPECT_EQ(CabModelCount, 26);
    // Five cab textures plus the two louvre pictures.
    EXPECT_EQ(CabTextureCount, 7);
    EXPECT_EQ(GaugeCount, 12);
    EXPECT_EQ(LocoSectionCount, 2);
    EXPECT_EQ(BogieCount, 4);
    EXPECT_EQ(WheelsetCount, 8);
    EXPECT_EQ(HandbrakeCount, 2);
    EXPECT_EQ(PanelViewCount, 1);
    EXPECT_EQ(CabControlCount, 1);
    EXPECT_EQ(TrainPipeCockId, 3);
    EXPECT_EQ(BrakeValveCockId, 1);
    EXPECT_EQ(EmergencyValveId, 2);
    for (int w = 1; w <= 8; ++w) {
        EXPECT_EQ(Wheelsets[static_cast<size_t>(w)].MotorType, 822);
        EXPECT_EQ(Wheelsets[static_cast<size_t>(w)].BrakeCylinder, kChs7LocoCylinder);
    }
    EXPECT_EQ(LocoSections[1].BodyModel, CabModels[22]);
    EXPECT_EQ(Bogies[1].Direction, 0);
    EXPECT_EQ(WiperLimit, 45.0f);
}

TEST_F(Chs7AirTest, ResetFillsTheReservoirAndReleasesHandBrakesOnly) {
    Volume(kChs7MainReservoir).Pressure = 6.0f;
    Handbrakes[1].Applied = 1;
    Chs7.Pantograph1Switch = 1;
    Chs7.MainSwitchOn = 1;
    Position() = 3.0f;
    Chs7_Reset();
    EXPECT_EQ(Volume(kChs7MainReservoir).Pressure, 9.0f);
    EXPECT_EQ(Handbrakes[1].Applied, 0);
    EXPECT_EQ(Handbrakes[2].Applied, 0);
    EXPECT_EQ(Chs7.Pantograph1Switch, 1);
    EXPECT_EQ(Chs7.MainSwitchOn, 1);
    EXPECT_EQ(Position(), 3.0f);
}

// Each case sets the pressure and the governor flag, runs one air step and checks the flag: on
// below 7.5 from off, off above 9.0 from on, unchanged between.
TEST_F(Chs7AirTest, GovernorSwitchesBelow75AndAbove9) {
    const struct {
        float Pressure;
        uint8_t Before, After;
    } cases[] = {{7.4f, 0, 1}, {7.5f, 0, 0},  {7.5f, 1, 1}, {8.9f, 1, 1},
                 {9.0f, 1, 1}, {9.01f, 1, 0}, {9.01f, 0, 0}};
    for (const auto& c : cases) {
        Volume(kChs7MainReservoir).Pressure = c.Pressure;
        Chs7.CompressorOn = c.Before;
        Chs7_AirStep();
        EXPECT_EQ(Chs7.CompressorOn, c.After) << c.Pressure << " from " << int(c.Before);
    }
}

TEST_F(Chs7AirTest, CompressorsPumpOnlyWithSupplyAndMainSwitch) {
    // A shown gauge of 1.0 counts as a raised pantograph for the supply check.
    SetShown(kChs7GaugePantograph1, 1.0);
    Chs7.Compressor1Switch = 1;
    Chs7.Compressor2Switch = 2;
    Chs7.CompressorOn = 0;
    const float start = Volume(kChs7MainReservoir).Pressure;
    // Key 0 keeps the main switch open, so nothing pumps; key 2 at position 0 closes it and only
    // the forced compressor adds 0.004; with the governor on both add 0.004 each, 0.012 in all.
    Logic();
    EXPECT_EQ(Volume(kChs7MainReservoir).Pressure, start); // main switch open
    Chs7.MainSwitchKey = 2;
    Logic();
    EXPECT_FLOAT_EQ(Volume(kChs7MainReservoir).Pressure, start + 0.004f); // forced one only
    Chs7.CompressorOn = 1;
    Logic();
    EXPECT_FLOAT_EQ(Volume(kChs7MainReservoir).Pressure, start + 0.012f);
}

TEST_F(Chs7AirTest, LocomotiveCylinderFollowsTheHigherOfValveAndDistributor) {
    // The cylinder should reach the higher of the valve's target and the distributor's 3.5: valve
    // 2 gives 3.5, valve 4 gives 4.0.
    for (const auto& [valve, expected] : {std::pair{2, 3.5f}, std::pair{4, 4.0f}}) {
        Volume(kChs7LocoCylinder).Pressure = 0.0f;
        LocoValvePosition = valve;
        for (int i = 0; i < 600; ++i) {
            // Set again on every step so the distributor cylinder stays at 3.5.
            LocoSections[0].BrakeUnit.BrakeCylinder.Pressure = 3.5f;
            Chs7_AirStep();
        }
        // The valve laps a little short of what it is asked.
        EXPECT_NEAR(Volume(kChs7LocoCylinder).Pressure, expected - 0.1f, 0.1) << "valve " << valve;
    }
}

TEST_F(Chs7AirTest, SlashHeldWorksTheDistributorAsWithTheElectricPartOff) {
    // Ten seconds of a service application, the distributor's cylinder after them.
    const auto cylinderAfterBraking = [&](uint8_t ept, uint8_t slashHeld) {
        // Each call reloads and resets the unit, so the three runs start alike.
        ResetRegistries(7);
        Chs7_Load();
        Chs7_Reset();
        FindAirCock(kChs7ValveCock)->State = 1;
        EptEnabled = ept;
        EptOffHeld = slashHeld;
        DriverValveMode = kValveModeService;
        for (int i = 0; i < 100; ++i) Chs7_AirStep();
        return LocoSections[0].BrakeUnit.BrakeCylinder.Pressure;
    };
    const float off = cylinderAfterBraking(0, 0);
    const float electric = cylinderAfterBraking(1, 0);
    EXPECT_NE(electric, off);
    // The electric part changes the result; holding slash must give exactly the result with it
    // off.
    EXPECT_EQ(cylinderAfterBraking(1, 1), off);
}

TEST_F(Chs7AirTest, HintEndsWithTheFirstPantographStandingAndTheSecondRunning) {
    // These settings let the earlier checks pass: signal 5 is not 3, and driver valve 1 is neither
    // above nor below 1.
    Professional = 0;
    CabSignalLight = 5;
    DriverValvePosition = 1;
    TrainSpeed = 0.0;
    EpkArmed = 1; // the advice's own checks on the EPK hold
    EpkChamber = 5.0f;
    Chs7_BuildHint();
    EXPECT_EQ(HintText, "t170 Shift+I");
    TrainSpeed = 25.0;
    Chs7_BuildHint();
    // Only the start of the text is checked here.
    EXPECT_EQ(HintText.rfind("t170 Shift+O", 0), 0u) << HintText;
    TrainSpeed = 0.0;
    // Step by step as a driver prepares it, each fixed step giving the next hint.
    const struct {
        void (*Fix)();
        const char* Next;
    } steps[] = {
        {[] { Chs7.Pantograph1Up = 1; }, "t170 Shift+O"},
        {[] { Chs7.Pantograph2Up = 1; }, "t172 Shift+P"},
        {[] { Chs7.MainSwitchOn = 1; }, "t168 Shift+R"},
        {[] { Chs7.Compressor1Switch = 1; }, "t168 Shift+C"},
        {[] { Chs7.Compressor2Switch = 1; }, "t171 Shift+F"},
        {[] { Chs7.FanSwitch = 1; }, "t167 Shift+L"},
        {[] { FindAirCock(kChs7ValveCock)->State = 1; }, "t164 Shift+N"},
        {[] { kit::SetControl(kChs7EpkKey, 1); }, "t162 W"},
        {[] { Bogies[1].Direction = 1; }, "t160"},
    };
    for (const auto& s : steps) {
        s.Fix();
        Chs7_BuildHint();
        EXPECT_EQ(HintText, s.Next);
    }
}

// The position is printed as given, while the resistance comes from the rounded, clamped position,
// so a running position such as 20 shows 0.00.
TEST_F(Chs7AirTest, StatusLineShowsPositionCurrentAndResistance) {
    const struct {
        float Position, Current;
        const char* Expected;
    } cases[] = {{20, 612.4f, "Pos= 20.00   I= 612.40   R= 0.00"},
                 {7.25f, 301.0f, "Pos= 7.25   I= 301.00   R= 0.77"},
                 {21, 0, "Pos= 21.00   I= 0.00   R= 1.25"},
                 {0, 0, "Pos= 0.00   I= 0.00   R= 2.49"}};
    for (const auto& c : cases) {
        Position() = c.Position;
        Wheelsets[1].MotorCurrent = c.Current;
        EXPECT_EQ(Chs7StatusLine(), c.Expected);
    }
}

} // namespace
