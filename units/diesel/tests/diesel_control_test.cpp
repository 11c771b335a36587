// The diesels' control: the pump, start, ramp and stop of each section, the traction
// enable, the running sounds, the controller and reverser keys, the air step's governor
// and brake valves, the hint and the status line.
#include "units/diesel/tests/diesel_fixture.h"

#include "base/language.h"
#include "base/unit_io.h"
#include "equipment/safety.h"
#include "equipment/score.h"
#include "world/svetofor.h"

#include <string>

using kit::SetControl;

namespace {

int32_t MotorNode(int w) {
    return Wheelsets[static_cast<size_t>(w)].MotorNode;
}

// Pump on, run long enough, start: the diesel runs at exactly 1 after three more Updates.
TEST_F(DieselTest, StartNeedsThePumpToHaveRunAndTheRampEndsAtExactlyOne) {
    Load(kM62);
    SetControl(1505, 1);
    SetControl(1, 1);
    Run(1.0);
    EXPECT_EQ(SoundSlotState[21], 1.0f); // the pump runs
    SetControl(2, 1);
    Run(8.0); // the pump has run 9 s only: no start
    EXPECT_EQ(Diesel.Level[0], 0.0f);
    EXPECT_EQ(Plays(22), 0);
    Run(1.0);
    EXPECT_FLOAT_EQ(Diesel.Level[0], 0.4f);
    EXPECT_EQ(Plays(22), 1);
    EXPECT_EQ(Diesel.FuelPumpTimer[0], 0.0f);
    SetControl(2, 0);
    const float expected[] = {0.6f, 0.8f, 1.0f};
    for (float level : expected) {
        EXPECT_EQ(MotorNode(1), 0) << "traction before the diesel runs";
        Run(1.0);
        EXPECT_FLOAT_EQ(Diesel.Level[0], level);
    }
    EXPECT_EQ(Diesel.Level[0], 1.0f); // exactly: the running tests compare with 1
    Diesel_Logic();
    for (int w = 1; w <= 6; ++w) EXPECT_EQ(MotorNode(w), 1) << w;
    EXPECT_EQ(SoundSlotState[27], 1.0f); // idle at position 0
    EXPECT_EQ(SoundSlotState[21], 0.0f); // the pump stops while the diesel runs
}

TEST_F(DieselTest, TheSafetyKeyOffLeavesTheDieselRunningWithoutTraction) {
    Load(kM62);
    SetControl(1, 1);
    Diesel.Level[0] = 1.0f;
    Run(1.0);
    for (int w = 1; w <= 6; ++w) EXPECT_EQ(MotorNode(w), 0) << w;
}

// The pump switch off stops a running diesel at the next logic step, with the stop
// sound on the M62's section and on the 2TE10U's first, silently on its second.
TEST_F(DieselTest, PumpSwitchOffStopsTheDiesel) {
    struct TCase {
        uint16_t Type;
        int Section;
        int32_t Switch;
        int StopSounds;
    };
    const TCase cases[] = {{kM62, 0, 1, 1}, {kTe10u, 0, 11, 1}, {kTe10u, 1, 12, 0}};
    for (const TCase& c : cases) {
        Fresh(c.Type);
        SetControl(c.Switch, 0);
        Diesel.Level[c.Section] = 1.0f;
        Diesel_Logic();
        EXPECT_EQ(Diesel.Level[c.Section], 0.0f) << c.Type << " section " << c.Section;
        EXPECT_EQ(Plays(23), c.StopSounds) << c.Type << " section " << c.Section;
    }
}

// Only section 2 running: axles 1-6 pull nothing, 7-12 do; idle at 0.3, the running
// slots silent whatever the controller.
TEST_F(DieselTest, EachSectionsAxlesFollowTheirOwnDiesel) {
    Load(kTe10u);
    SetControl(1505, 1);
    SetControl(12, 1);
    Diesel.Level[1] = 1.0f;
    LocoSections[0].ControllerPosition = 9;
    Run(1.0);
    for (int w = 1; w <= 12; ++w) EXPECT_EQ(MotorNode(w), w > 6 ? 1 : 0) << w;
    EXPECT_EQ(SoundSlotState[27], 1.0f);
    EXPECT_DOUBLE_EQ(gains[27], 0.3);
    for (int32_t slot : {18, 19, 24, 28}) EXPECT_EQ(SoundSlotState[slot], 0.0f) << slot;
}

TEST_F(DieselTest, RunningSoundsFollowTheControllerByUnit) {
    struct TCase {
        uint16_t Type;
        float Position;
        int32_t Slot;
        double Gain;
    };
    const TCase cases[] = {
        {kM62, 0, 27, 1.0},   {kM62, 1, 18, 0.5 + 0.5 / 15}, {kM62, 5, 18, 0.5 + 0.5 / 11},
        {kM62, 6, 19, 0.55},  {kM62, 11, 24, 0.6},           {kM62, 15, 24, 1.0},
        {kTe10u, 0, 27, 1.0}, {kTe10u, 3, 18, 1.0},          {kTe10u, 4, 19, 1.0},
        {kTe10u, 8, 24, 1.0}, {kTe10u, 12, 28, 1.0},
    };
    for (const TCase& c : cases) {
        Fresh(c.Type);
        for (int s = 0; s < DieselUnit->Sections; ++s) {
            SetControl(DieselUnit->PumpSwitch[s], 1);
            Diesel.Level[s] = s == 0 ? 1.0f : 0.0f;
        }
        LocoSections[0].ControllerPosition = c.Position;
        Diesel_Logic();
        for (int32_t slot : {18, 19, 24, 27, 28})
            EXPECT_EQ(SoundSlotState[slot], slot == c.Slot ? 1.0f : 0.0f)
                << c.Type << " at " << c.Position << " slot " << slot;
        EXPECT_NEAR(gains[c.Slot], c.Gain, 1e-6) << c.Type << " at " << c.Position;
    }
}

// Q steps on every tick, A once per ten; W and S at their ends only set the lock; every
// bogie follows the first.
TEST_F(DieselTest, ControllerAndReverserKeys) {
    Load(kTe10u);
    keys = {'Q'};
    for (int t = 0; t < 15; ++t) Tick();
    EXPECT_EQ(Position(), 15.0f);
    keys = {'E'};
    for (int t = 0; t < 15; ++t) Tick();
    EXPECT_EQ(Position(), 0.0f);
    KeyRepeatDelay = 0;
    keys = {'A'};
    for (int t = 0; t < 25; ++t) Tick();
    EXPECT_EQ(Position(), 3.0f);
    KeyRepeatDelay = 0;
    keys = {'W'};
    Tick();
    EXPECT_EQ(Bogies[1].Direction, 1);
    for (int b = 2; b <= 4; ++b) EXPECT_EQ(Bogies[static_cast<size_t>(b)].Direction, 1) << b;
    keys.clear();
    KeyRepeatDelay = 0;
    keys = {'W'};
    Tick();
    EXPECT_EQ(Bogies[1].Direction, 1);
    EXPECT_EQ(KeyRepeatDelay, 10);
    keys = {VK_SHIFT, 'H'};
    Tick();
    EXPECT_EQ(HeadlightTarget, 0.25);
    keys = {'H'};
    Tick();
    EXPECT_EQ(HeadlightTarget, 0.0);
}

// The governor calls for air below 7.5 and stops above 9.0; the compressor fills the
// main reservoir only while the diesel runs.
TEST_F(DieselTest, CompressorGovernorAndItsDiesel) {
    Load(kM62);
    SetControl(1, 1);
    FindAirVolume(8)->Pressure = 7.5f;
    Diesel_AirStep();
    EXPECT_EQ(Diesel.CompressorOn, 0);
    FindAirVolume(8)->Pressure = 7.4f;
    Diesel_AirStep();
    EXPECT_EQ(Diesel.CompressorOn, 1);
    const float before = FindAirVolume(8)->Pressure;
    Diesel_Logic();
    EXPECT_EQ(FindAirVolume(8)->Pressure, before); // diesel stopped: nothing pumps
    Diesel.Level[0] = 1.0f;
    Diesel_Logic();
    EXPECT_NEAR(FindAirVolume(8)->Pressure, before + 0.01f, 1e-6);
    FindAirVolume(8)->Pressure = 9.1f;
    Diesel_AirStep();
    EXPECT_EQ(Diesel.CompressorOn, 0);
}

TEST_F(DieselTest, LocomotiveBrakeValveFillsAndReleases) {
    Load(kM62);
    LocoValvePosition = 4;
    for (int k = 0; k < 300; ++k) Diesel_AirStep();
    EXPECT_NEAR(FindAirVolume(17)->Pressure, 4.0, 0.25);
    EXPECT_EQ(FindAirVolume(91)->Pressure, FindAirVolume(17)->Pressure);
    LocoSections[0].BrakeUnit.BrakeCylinder.Pressure = 3.0f;
    LocoValvePosition = -1;
    Diesel_AirStep();
    EXPECT_LT(LocoSections[0].BrakeUnit.BrakeCylinder.Pressure, 3.0f);
    LptCabMode = 1; // the hardware desk: no air step
    const float pipe = LocoSections[0].BrakeUnit.BrakePipe.Pressure;
    FindAirVolume(2)->Pressure = 0.0f;
    Diesel_AirStep();
    LptCabMode = 0;
    EXPECT_EQ(FindAirVolume(2)->Pressure, 0.0f);
    EXPECT_EQ(LocoSections[0].BrakeUnit.BrakePipe.Pressure, pipe);
}

// The last failing check wins; a stopped diesel hides every other step.
TEST_F(DieselTest, HintNamesTheNextStep) {
    LangStrings[160] = "ready";
    LangStrings[162] = "reverser";
    LangStrings[164] = "key";
    LangStrings[167] = "cock";
    LangStrings[188] = "start";
    struct TCase {
        uint16_t Type;
        float Level1, Level2;
        int32_t Cock, Key, Direction;
        const char* Hint;
    };
    const TCase cases[] = {
        {kM62, 0, 0, 1, 1, 1, "start Shift+P, K "},
        {kM62, 1, 0, 0, 0, 0, "cock Shift+L"},
        {kM62, 1, 0, 1, 0, 0, "key Shift+N"},
        {kM62, 1, 0, 1, 1, 0, "reverser W"},
        {kM62, 1, 0, 1, 1, 1, "ready"},
        {kTe10u, 0, 0, 1, 1, 1, "2 start Shift+P, K "},
        {kTe10u, 0, 1, 1, 1, 1, "1 start Shift+O, J"},
        {kTe10u, 1, 0.4f, 1, 1, 1, "ready"},
    };
    for (const TCase& c : cases) {
        Fresh(c.Type);
        Diesel.Level[0] = c.Level1;
        Diesel.Level[1] = c.Level2;
        FindAirCock(1)->State = static_cast<int8_t>(c.Cock);
        SetControl(1505, c.Key);
        Bogies[1].Direction = static_cast<int8_t>(c.Direction);
        DriverValvePosition = 1;
        CabSignalLight = 0;
        EpkArmed = 1;
        EpkChamber = 5.0f;
        VigilanceAlarm = 0;
        Diesel_BuildHint();
        EXPECT_EQ(HintText, c.Hint) << c.Type << " " << c.Level1 << " " << c.Level2;
    }
    // Forward on red-yellow at a stand the cab signalling lets the EPK go whatever the
    // handle does: the hint names the second button; in the middle the EPK is held.
    LangStrings[158] = "vigilance";
    LangStrings[163] = "red-yellow";
    CabSignalLight = 3;
    AlsnMoved = 0;
    EpkArmed = 0;
    Diesel_BuildHint();
    EXPECT_EQ(HintText, "vigilance M");
    Bogies[1].Direction = 0;
    EpkArmed = 1;
    Diesel_BuildHint();
    EXPECT_EQ(HintText, "red-yellow");
    AlsnMoved = 1;
    CabSignalLight = 0;
    LangStrings[158].clear();
    LangStrings[163].clear();
}

TEST_F(DieselTest, StatusLineShowsPressuresPositionAndDiesels) {
    Load(kM62);
    FindAirVolume(1)->Pressure = 5.0f;
    FindAirVolume(2)->Pressure = 4.8f;
    EXPECT_EQ(Diesel_StatusLine(), "УР=5.00 ТМ=4.80  Позиция=0");
    Fresh(kTe10u);
    FindAirVolume(1)->Pressure = 5.0f;
    FindAirVolume(2)->Pressure = 4.8f;
    LocoSections[0].ControllerPosition = 7;
    Diesel.Level[0] = 0.2f;
    Diesel.Level[1] = 1.0f;
    EXPECT_EQ(Diesel_StatusLine(), "УР=5.00 ТМ=4.80 Позиция=7 Диз.1секц=0.20 Диз.2секц=1.00   ");
}

} // namespace

namespace {

// The M62's desk on the parallel port: its switch matrix sets the reverser, the diesel,
// each axle's motor and the controller, and the code lamp blinks with the cab signal.
TEST_F(DieselTest, HardwareDeskDrivesTheM62) {
    Load(kM62);
    LptCabMode = 1;
    LptInputs.fill(0);
    for (size_t k : {2u, 18u, 17u, 16u}) LptInputs[k] = 1; // forward, diesel, a + c
    LptInputs[3] = 1;                                      // axle 3's motor cut out
    Tick();
    EXPECT_EQ(Bogies[2].Direction, 1);
    EXPECT_EQ(Diesel.Level[0], 1.0f);
    EXPECT_EQ(Position(), 7.0f);
    for (int w = 1; w <= 6; ++w) EXPECT_EQ(MotorNode(w), w == 3 ? 0 : 1) << w;
    LptInputs[18] = 0; // the diesel stopped: no position
    Tick();
    EXPECT_EQ(Position(), 0.0f);
    keys = {'Q'}; // the keyboard is not read
    Tick();
    EXPECT_EQ(Position(), 0.0f);
    // Code 1 lights lamp 4 for a quarter of its 2 s cycle.
    AlsnCode = 1;
    int lit = 0;
    for (int t = 0; t < 21; ++t) {
        Tick();
        lit += LptLampOutputs[0];
    }
    EXPECT_EQ(lit, 3);
    LptCabMode = 0;
    LptLampOutputs = {-1, -1};
    AlsnCode = 0;
}

} // namespace
