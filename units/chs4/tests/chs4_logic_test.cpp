// Drive 157, the tap changer's cams, the servo contacts, the whistle and the
// compressors of the ChS4 family's logic and auxiliary steps.
#include "units/chs4/tests/chs4_fixture.h"

#include "base/sim_state.h"
#include "base/sim_sync.h"
#include "base/tests/quiet_engine.h"
#include "base/unit_io.h"
#include "equipment/brake_valves.h"
#include "equipment/train_brake.h"
#include "units/chs4/chs4_drive.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

class Chs4LogicTest : public Chs4Fixture {
protected:
    // Sets the pressures of air volumes 1580 and 1590, the two inputs the servo cases call A and
    // B; in these tests 3 counts as high, 0 as low and 2 as neither.
    void Valves(float a, float b) {
        FindAirVolume(1580)->Pressure = a;
        FindAirVolume(1590)->Pressure = b;
    }
};

// One servo case: the starting angle, the two valve pressures, the angle expected after one logic
// step, and the expected change of the controller position (plus or minus 0.25, or 0 when the
// servo stays).
struct ServoCase {
    int32_t From;
    float A, B;
    int32_t To;
    float Step;
};

// Angles run 10 to 45 in steps of 5, and 45 wraps to 10. Each pressure pattern has a rest angle:
// (high, low) 20, (high, high) 30, (low, high) 40, (low, low) 10. One step moves 5 degrees the
// shorter way round, so from 10 with (low, high) it goes back to 45 rather than forward six steps.
// From 10 with (high, high), 30 is four steps either way, and the case expects no move.
TEST_F(Chs4LogicTest, ServoStepsOneAngleTowardThePatternsRest) {
    const ServoCase cases[] = {
        {10, 3, 0, 15, 0.25f},
        {15, 3, 0, 20, 0.25f},
        {20, 3, 0, 20, 0}, // (high, low) rests at
                           // 20
        {20, 3, 3, 25, 0.25f},
        {10, 3, 3, 10, 0}, // (high, high) has no line at 10
        {30, 0, 3, 35, 0.25f},
        {40, 0, 0, 45, 0.25f},
        {45, 0, 0, 10, 0.25f}, // the turn wraps
        {10, 0, 3, 45, -0.25f},
        {15, 0, 0, 10, -0.25f},
        {40, 3, 3, 35, -0.25f},
        {20, 2, 3, 20, 0},
        {20, 3, 2, 20, 0}, // exactly 2.0 is neither high nor low
    };
    for (const ServoCase& c : cases) {
        // Both angles start at From, so no earlier hiss is pending when the case begins.
        Chs4.ServoPosition = Chs4.ServoLastPosition = c.From;
        // Reset to 4 in every case, so Step is always measured from 4.
        Section().ControllerPosition = 4.0f;
        Valves(c.A, c.B);
        Chs4_Logic();
        EXPECT_EQ(Chs4.ServoPosition, c.To) << c.From << " " << c.A << "," << c.B;
        // Each servo step moves the controller a quarter: up when the servo turns forward, down
        // when it turns back.
        EXPECT_FLOAT_EQ(Section().ControllerPosition, 4.0f + c.Step) << c.From;
    }
}

// Four patterns with two logic steps each make eight 5-degree steps, from 10 round to 10 again.
// Eight quarters give 2.0, and hiss slot 23 should be played exactly twice.
TEST_F(Chs4LogicTest, FullTurnMovesTheControllerByTwoAndHissesAtTwentyAndForty) {
    Chs4.ServoPosition = Chs4.ServoLastPosition = 10;
    Section().ControllerPosition = 0.0f;
    // Static, so the captureless lambda stored in SoundBackend can reach it. It is zeroed each run
    // because the static keeps its value between runs.
    static int hisses = 0;
    hisses = 0;
    SoundBackend.Play = [](int32_t slot) {
        if (slot == 23) ++hisses;
    };
    const float pattern[4][2] = {{3, 0}, {3, 3}, {0, 3}, {0, 0}};
    for (const auto& p : pattern) {
        Valves(p[0], p[1]);
        Chs4_Logic();
        Chs4_Logic();
    }
    // Clears the hook so later tests do not count hisses through this lambda.
    SoundBackend = {};
    EXPECT_EQ(Chs4.ServoPosition, 10);
    EXPECT_FLOAT_EQ(Section().ControllerPosition, 2.0f);
    EXPECT_EQ(hisses, 2);
}

// With cock 996 closed, the servo neither moves nor updates its last angle. Once the cock is open
// again, the last angle catches up to the hand-set 20 even though the servo itself does not move.
TEST_F(Chs4LogicTest, ClosedServoCockHoldsTheDriveAndDefersTheHiss) {
    FindAirCock(996)->State = 0;
    Chs4.ServoPosition = 20; // cranked by hand
    Chs4.ServoLastPosition = 15;
    Valves(3, 3);
    Chs4_Logic();
    EXPECT_EQ(Chs4.ServoPosition, 20);
    EXPECT_EQ(Chs4.ServoLastPosition, 15);
    FindAirCock(996)->State = 1;
    Valves(3, 0); // the rest angle of (high, low): no move, the hiss is taken up
    Chs4_Logic();
    EXPECT_EQ(Chs4.ServoLastPosition, 20);
}

// Each row of Closed follows the order of cams; for example, at 0.0 the first two cams are closed
// and at 0.25 the first one opens.
TEST_F(Chs4LogicTest, CamsFollowTheControllerPosition) {
    const int32_t cams[] = {151113,  151111, 151117, 151123, 151178,
                            1511910, 151121, 151134, 151115};
    for (int32_t id : cams) Node(id);
    struct Case {
        float Cp;
        uint8_t Closed[9];
    };
    const Case cases[] = {
        {-0.25f, {0, 0, 0, 1, 0, 1, 0, 0, 1}}, {0.0f, {1, 1, 0, 1, 0, 0, 0, 0, 1}},
        {0.25f, {0, 1, 0, 1, 1, 1, 0, 0, 1}},  {1.25f, {0, 0, 0, 1, 1, 1, 1, 0, 0}},
        {26.0f, {0, 0, 1, 1, 1, 1, 1, 1, 0}},  {32.0f, {0, 0, 1, 0, 1, 1, 1, 1, 0}},
    };
    // The servo cock is closed so the servo cannot step the controller away from the position each
    // case sets.
    FindAirCock(996)->State = 0;
    for (const Case& c : cases) {
        Section().ControllerPosition = c.Cp;
        Chs4_Logic();
        for (size_t i = 0; i < 9; ++i)
            EXPECT_EQ(CircuitNodeById(cams[i]).Closed, c.Closed[i]) << c.Cp << " node " << cams[i];
    }
}

// At angle 25 the eight contacts take the at25 pattern. Angle 12 is not a multiple of 5, so the
// aux step leaves every contact as it was.
TEST_F(Chs4LogicTest, ServoContactsByAngleAndAStrayAngleLeavesThem) {
    const int32_t nodes[] = {15712, 15734, 15756, 15778, 157910, 1571112, 1571314, 1571920};
    for (int32_t id : nodes) Node(id);
    const uint8_t at25[] = {1, 1, 0, 1, 1, 0, 1, 0};
    Chs4.ServoPosition = 25;
    // The servo contacts are set by the aux step, not by Chs4_Logic.
    Chs4_AuxStep();
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(CircuitNodeById(nodes[i]).Closed, at25[i]) << nodes[i];
    Chs4.ServoPosition = 12;
    Chs4_AuxStep();
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(CircuitNodeById(nodes[i]).Closed, at25[i]) << nodes[i];
}

// Drum direction 1 closes 310112 and opens 310232. Direction 0 writes neither contact, so the 0
// set by hand remains.
TEST_F(Chs4LogicTest, DrumDirectionZeroLeavesTheReverserContacts) {
    Node(310112).Closed = 0;
    Node(310232).Closed = 1;
    Bogies[1].Direction = 1;
    Chs4_Logic();
    EXPECT_EQ(CircuitNodeById(310112).Closed, 1);
    EXPECT_EQ(CircuitNodeById(310232).Closed, 0);
    Bogies[1].Direction = 0;
    Node(310112).Closed = 0;
    Chs4_Logic();
    EXPECT_EQ(CircuitNodeById(310112).Closed, 0);
}

// With node 5400 on the minus side, the whistle gain is 1.0 at 9 in reservoir 902, 0.6 at 3, and
// the whistle stays off at 0. The gain and the air drawn are checked only when the whistle is on.
TEST_F(Chs4LogicTest, WhistleGainFollowsTheMainReservoirAndNeedsAir) {
    Node(5400).Minus = 1;
    struct Case {
        float Reservoir;
        uint8_t On;
        float Gain;
    };
    for (const Case& c : {Case{9.0f, 1, 1.0f}, Case{3.0f, 1, 0.6f}, Case{0.0f, 0, 0.0f}}) {
        // Clears the sound slots so the previous case's whistle state does not carry into this
        // one.
        ResetSoundSlots();
        double gain = -1.0;
        // Static for the same reason as the hiss counter. It is re-pointed every iteration at that
        // iteration's local gain, which is -1 until slot 22 reports a value.
        static double* gainOut = nullptr;
        gainOut = &gain;
        SoundBackend.SetGain = [](int32_t slot, double g) {
            if (slot == 22) *gainOut = g;
        };
        FindAirVolume(902)->Pressure = c.Reservoir;
        Chs4_Logic();
        SoundBackend = {};
        EXPECT_EQ(WhistleOn, c.On) << c.Reservoir;
        if (c.On == 1) {
            EXPECT_NEAR(gain, c.Gain, 1e-6) << c.Reservoir;
            EXPECT_LT(FindAirVolume(902)->Pressure, c.Reservoir); // the whistle takes air
        }
    }
}

// With both compressor nodes fed and 25 in the supply, one logic step raises reservoir 902 by
// twice the unit's CompressorStep: ChS4 7 + 2 × 0.00286 = 7.00572, ChS4KVR 7 + 2 × 0.004 = 7.008.
TEST_F(Chs4LogicTest, CompressorsFillTheReservoirByTheUnitsRate) {
    Node(2430).Plus = 1;
    Node(2480).Plus = 1;
    Section().SupplyVoltage = 25.0f;
    for (const TChs4Constants* unit : {&kChs4Constants, &kChs4kvrConstants}) {
        Chs4Unit = unit;
        FindAirVolume(902)->Pressure = 7.0f;
        FindAirCock(9951)->State = 0;
        Chs4_Logic();
        EXPECT_NEAR(FindAirVolume(902)->Pressure, 7.0f + 2 * unit->CompressorStep, 1e-5);
    }
    // This part runs with Chs4Unit still set to the ChS4KVR, the last unit of the loop.
    Section().SupplyVoltage = 12.0f; // 12 kV is not enough
    FindAirVolume(902)->Pressure = 7.0f;
    Chs4_Logic();
    EXPECT_FLOAT_EQ(FindAirVolume(902)->Pressure, 7.0f);
}

// With node 15 fed and contact 20112 closed, the supply is the line voltage times the sag factor,
// 27.5 × 0.9 = 24.75, and the line voltmeter shows the same value. With node 15 dropped, the
// supply goes to 0. The globals are restored at the end because other tests read them.
TEST_F(Chs4LogicTest, SupplyFollowsTheTransformerAndTheLinesSag) {
    LineVoltage = 27.5;
    LineVoltageFactor = 0.9f;
    Node(15).Plus = 1;
    Node(20112).Closed = 1;
    Chs4_AuxStep();
    EXPECT_NEAR(Section().SupplyVoltage, 24.75f, 1e-4);
    EXPECT_NEAR(Chs4.LineVoltmeter, 24.75f, 1e-4);
    CircuitNodeById(15).Plus = 0;
    Chs4_AuxStep();
    EXPECT_EQ(Section().SupplyVoltage, 0.0f);
    LineVoltage = 0.0;
    LineVoltageFactor = 1.0f;
}

} // namespace

namespace {

// EptEnabled follows node 8963 only while CircuitReady is 1. With EPT command 2, the supply and
// brake lamps light and the release lamp stays dark.
TEST_F(Chs4LogicTest, CabDrawingSwitchesTheEptOnlyBetweenSolves) {
    Node(8963).Plus = 1;
    EptEnabled = 0;
    CircuitReady.store(0);
    Chs4_DrawCab();
    EXPECT_EQ(EptEnabled, 0) << "a solve is under way";
    CircuitReady.store(1);
    FrameStepFactor = 30.0f; // a slow frame: the lamps jump
    EptCommand = 2;
    Chs4_DrawCab();
    EXPECT_EQ(EptEnabled, 1);
    EXPECT_EQ(Chs4LampFade(0), 255.0); // supply
    EXPECT_EQ(Chs4LampFade(1), 0.0);   // release
    EXPECT_EQ(Chs4LampFade(2), 255.0); // brake
    CircuitNodeById(8963).Plus = 0;
    Chs4_DrawCab();
    EXPECT_EQ(EptEnabled, 0);
    EXPECT_EQ(Chs4LampFade(0), 0.0);
    EptCommand = 0;
    FrameStepFactor = 0.0f;
}

// Controller positions -2, 2, 5 and 9 turn the handle to -60, 0, -25 and -5 degrees on the ChS4. A
// FrameStepFactor of 30 lets the handle reach each angle in one draw.
TEST_F(Chs4LogicTest, HandleTurnsToItsPositionsAngle) {
    FrameStepFactor = 30.0f;
    const std::pair<int8_t, double> cases[] = {{-2, -60}, {2, 0}, {5, -25}, {9, -5}};
    for (const auto& [position, angle] : cases) {
        FindCabControl(34021)->Position = position;
        Chs4_DrawCab();
        EXPECT_DOUBLE_EQ(Chs4CabValue(kChs4HandleAngle), angle) << int(position);
    }
    // On the ChS4KVR, position 9 gives 20, which equals its HandleRunningBase plus
    // HandleRunningFactor × 9 (-70 + 90).
    Chs4Unit = &kChs4kvrConstants;
    Chs4_DrawCab();
    EXPECT_DOUBLE_EQ(Chs4CabValue(kChs4HandleAngle), 20) << "the ChS4KVR's handle at 9";
    FrameStepFactor = 0.0f;
}

// The controller handle is drawn at its smoothed angle rounded to whole degrees
// (halves to even), in the turn that follows its place on the desk.
std::vector<float> handleTurns;
bool atHandle = false;
// Marks whether this Position3D call is at the handle's desk spot (0.727, 0.057), within 1e-4 on
// each axis.
void HandlePlace(float x, float y, float) {
    atHandle = std::fabs(x - 0.727f) < 1e-4f && std::fabs(y - 0.057f) < 1e-4f;
}
// Records a rotation only when it comes directly after the handle's placement. The flag is then
// cleared, so rotations of other parts are ignored.
void HandleTurn(float degrees) {
    if (atHandle) handleTurns.push_back(degrees);
    atHandle = false;
}

// Halves round to even, so 7.5 draws as 8 and 6.5 as 6. The engine hooks are set after QuietEngine
// and dropped by EmptyEngine.
TEST_F(Chs4LogicTest, HandleIsDrawnAtItsAngleRounded) {
    QuietEngine();
    Position3D = HandlePlace;
    RotateZ = HandleTurn;
    FrameStepFactor = 0.0f; // the angle stays where it is put
    FindCabControl(34021)->Position = 0;
    const std::pair<double, float> cases[] = {{-29.6, -30}, {7.5, 8}, {6.5, 6}, {-0.4, 0}};
    for (const auto& [angle, drawn] : cases) {
        handleTurns.clear();
        Chs4CabValue(kChs4HandleAngle) = angle;
        Chs4_DrawCab();
        // Each draw must place and turn the handle exactly once.
        ASSERT_EQ(handleTurns.size(), 1u) << angle;
        EXPECT_EQ(handleTurns[0], drawn) << angle;
    }
    EmptyEngine();
}

} // namespace
