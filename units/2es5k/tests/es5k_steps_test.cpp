// The 2ES5K's regulator, its handle and reverser keys, and its screen page and cab digits,
// on a small stand-in of its equipment.
#include <gtest/gtest.h>

#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/settings.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/vehicle_registries.h"
#include "units/2es5k/es5k_screen.h"
#include "units/2es5k/es5k_state.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the 2ES5K's regulator, input and screen code against fixed expectations. The regulator
// current and brake factor are pure functions fed table cases, each case carrying a name so a
// failure says which rule broke. The input fixture builds a small set of equipment (two loco
// sections, four bogies, circuit nodes 312, 313 and 3110). It replaces IsKeyPressed with a lookup
// in a file-level key set and runs Es5k_Input one tick at a time. The screen tests draw the first
// page at 1024×768 and format the cab's digit strings.
TEST(Es5kRegulator, CurrentFromSetSpeedSpeedAndLimit) {
    struct Case {
        const char* Name;
        TEs5kRegulatorInput In;
        float Expected;
    };
    // Each input is filled by position: previous current, set speed, speed, current limit, field
    // stage, traction permission, braking, as the case names bear out. For example, {0, 50, 40,
    // ...} is 10 km/h short of the set 50 and expects 1000 A, which is 100 A per km/h. The
    // field-stage case is 5 km/h short and expects 500 × 1.5 = 750.
    const Case cases[] = {
        {"no set speed, standing: no current", {0, 0, 0, 1296, 0, 1, false}, 0},
        // 2000 A of demand, 1300 by the speed curve, 1296 by the limit.
        {"set 20 at standstill, full handle", {0, 20, 0, 1296, 0, 1, false}, 1296},
        {"10 km/h short: 1000 A within the limit", {0, 50, 40, 1296, 0, 1, false}, 1000},
        {"a handle at 4 caps it at 0", {0, 50, 40, 0, 0, 1, false}, 0},
        {"field stage raises the capped demand", {0, 50, 45, 1296, 0.5f, 1, false}, 750},
        {"above the limit after field weakening it falls by 10",
         {0, 50, 30, 1000, 0.5f, 1, false},
         1490},
        {"above the set speed it falls 1 A a tick", {600, 50, 55, 1296, 0, 1, false}, 599},
        {"at the set speed it holds", {600, 50, 50, 1296, 0, 1, false}, 600},
        {"backwards the demand counts the speed too", {0, 20, -5, 1296, 0, 1, false}, 1296},
        {"backwards near the set speed still pulls", {0, 20, -15, 5000, 0, 1, false}, 1300},
        {"no traction permission: no current", {0, 50, 40, 1296, 0, 0, false}, 0},
        {"braking: 100 A a km/h over the set speed", {0, 40, 45, 900, 0, 1, true}, 500},
        {"braking: capped by the limit", {0, 20, 60, 900, 0, 1, true}, 900},
        {"braking below the set speed decays", {300, 40, 30, 900, 0, 1, true}, 299},
        {"braking backwards builds nothing", {0, 20, -40, 900, 0, 1, true}, 0},
        {"braking ignores the permission", {0, 40, 45, 900, 0, 0, true}, 500},
        {"braking above a lowered limit falls by 10", {800, 40, 40, 500, 0, 1, true}, 790},
    };
    // EXPECT rather than ASSERT, so every case runs and each failure carries its case name.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Es5kRegulatorCurrent(c.In), c.Expected) << c.Name;
}

// The factor falls with speed, from 870 at 30 km/h to 370 at 100, and stays at 200 from 117 km/h
// up.
TEST(Es5kRegulator, BrakeFactorBySpeed) {
    EXPECT_FLOAT_EQ(Es5kBrakeFactor(30), 870);
    EXPECT_FLOAT_EQ(Es5kBrakeFactor(100), 370);
    EXPECT_FLOAT_EQ(Es5kBrakeFactor(117), 200);
    EXPECT_FLOAT_EQ(Es5kBrakeFactor(140), 200);
}

// Keys held during the current tick; it lives at file level so the capture-free lambda installed
// in SetUp can read it.
std::set<int32_t> held;

class Es5kInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every registry and Es5k start empty, so one test sees nothing left over from another.
        ResetCircuit();
        ResetCabControls();
        ResetVehicleRegistries();
        Es5k = {};
        held.clear();
        // With no repeat delay left over, the first tick of a held key acts at once.
        KeyRepeatDelay = 0;
        IsKeyPressed = [](int32_t key) { return held.count(key) > 0; };
        // Two sections, so HandleKeys can check that both follow the handle.
        AddLocoSection(2, 0, 0, 5760000, 0, 0);
        AddLocoSection(2, 0, 0, 5760000, 0, 0);
        for (int b = 0; b < 4; ++b) AddBogie(0, 0, 2, 1, "", 1.0f, 0, 0);
        // Nodes for the input step to find; SetSpeedDirectionAndBrakingFollowTheWires powers 313
        // and 3110.
        for (int32_t id : {312, 313, 3110}) AddCircuitNode(id, 0, 0, 1, 0, 0, 0, 0);
    }
    // Drops the hook, so nothing reads the file-level key set once the fixture is gone.
    void TearDown() override { IsKeyPressed = nullptr; }
    // Ticks with these keys held; the shared key lock drops as the core's step does.
    void Ticks(int n, std::set<int32_t> keys) {
        held = std::move(keys);
        for (int i = 0; i < n; ++i) {
            if (KeyRepeatDelay > 0) --KeyRepeatDelay;
            Es5k_Input();
        }
        // The next Ticks call starts from nothing held, whatever keys it is given.
        held.clear();
    }
};

TEST_F(Es5kInputTest, HandleKeys) {
    const int32_t S = VK_SHIFT;
    struct Case {
        const char* Name;
        int16_t Reverser;
        float Start;
        int Ticks;
        std::set<int32_t> Keys;
        float End, Limit;
    };
    // The limit expectations follow 36 A per handle unit above 4 and 25 A per unit below -4, with
    // nothing in between. So 4.5 gives 162, 11.5 gives 414, 36 gives 1296, -4.5 gives 112.5 and
    // -36 gives 900.
    const Case cases[] = {
        {"no reverser: A does nothing", 0, 0, 20, {'A'}, 0, 0},
        {"A jumps to 4 with a limit of 0", 1, 0, 1, {'A'}, 4, 0},
        {"A waits 10 ticks after the jump, then half steps", 1, 0, 11, {'A'}, 4.5f, 162},
        {"A every 5 ticks", 1, 10, 11, {'A'}, 11.5f, 414},
        {"A stops at 36", 1, 36, 20, {'A'}, 36, 1296},
        {"D from 4 jumps to 0", 1, 4, 1, {'D'}, 0, 0},
        {"D from 0 jumps to -4", 1, 0, 1, {'D'}, -4, 0},
        {"D below -4 by halves to -36", -1, -35, 30, {'D'}, -36, 900},
        {"Shift+A at 4 does nothing", 1, 4, 10, {'A', S}, 4, 0},
        {"Shift+A every tick above 4", 1, 5, 4, {'A', S}, 7, 252},
        {"Shift+A from below -4 up to -4", 1, -5, 10, {'A', S}, -4, 0},
        {"Shift+D at -4 goes on to -4.5", 1, -4, 1, {'D', S}, -4.5f, 112.5f},
        {"Shift+D above 4 down to 4 only", 1, 5, 10, {'D', S}, 4, 0},
    };
    // Fixture state carries from case to case, so each case sets the reverser, the handle and the
    // repeat delay itself.
    for (const Case& c : cases) {
        Es5k.Reverser = c.Reverser;
        Es5k.Handle = c.Start;
        // Without this, a delay left by the previous case would swallow this case's first press.
        KeyRepeatDelay = 0;
        Ticks(c.Ticks, c.Keys);
        EXPECT_FLOAT_EQ(Es5k.Handle, c.End) << c.Name;
        EXPECT_FLOAT_EQ(Es5k.CurrentLimit, c.Limit) << c.Name;
        // Both sections see the handle as their controller position.
        EXPECT_FLOAT_EQ(LocoSections[0].ControllerPosition, c.End) << c.Name;
        EXPECT_FLOAT_EQ(LocoSections[1].ControllerPosition, c.End) << c.Name;
    }
}

TEST_F(Es5kInputTest, ReverserOnlyWithTheHandleAtZero) {
    Ticks(1, {'W'});
    EXPECT_EQ(Es5k.Reverser, 1);
    Ticks(15, {'W'});
    EXPECT_EQ(Es5k.Reverser, 1); // no further than forward
    // Twelve ticks cover the jump to 4 and one half step after the 10-tick wait, so the handle
    // ends off 0.
    Ticks(12, {'A'});
    ASSERT_GT(Es5k.Handle, 0.0f);
    // Clears the delay A left, so S is tried straight away.
    KeyRepeatDelay = 0;
    Ticks(30, {'S'});
    EXPECT_EQ(Es5k.Reverser, 1) << "the handle off 0 locks the reverser";
    Es5k.Handle = 0;
    Ticks(1, {});
    // Twelve ticks of S take the reverser from 1 through 0 to -1.
    Ticks(12, {'S'});
    EXPECT_EQ(Es5k.Reverser, -1);
}

TEST_F(Es5kInputTest, SetSpeedDirectionAndBrakingFollowTheWires) {
    Ticks(5, {'Q', VK_SHIFT});
    EXPECT_EQ(Es5k.SetSpeed, 10);
    KeyRepeatDelay = 0;
    Ticks(6, {'Q'});
    EXPECT_EQ(Es5k.SetSpeed, 14); // once at once, once after 5 ticks
    // Power on 313 turns the bogies backwards on the next tick; clearing it must leave that
    // direction as it is.
    CircuitNodeById(313).Plus = 1;
    Ticks(1, {});
    EXPECT_EQ(Bogies[4].Direction, -1);
    CircuitNodeById(313).Plus = 0;
    Ticks(1, {});
    EXPECT_EQ(Bogies[1].Direction, -1) << "no wire live: the direction stays";
    CircuitNodeById(3110).Plus = 1;
    Ticks(1, {});
    // Each wire check looks at a different bogie: 4, then 1, then 3.
    EXPECT_EQ(Bogies[3].TractionCut, 1);
}

TEST(Es5kScreen, FirstPageAtTheScreensSize) {
    ResetVehicleRegistries();
    ResetPanelRegistries();
    ScreenWidth = 1024;
    ScreenHeight = 768;
    Es5k = {};
    Es5k.ScreenMode = 1;
    Es5k.SetSpeed = 50;
    Es5k.CurrentLimit = 612;
    TDrawList ops;
    Es5kScreenOps(ops);
    std::vector<std::string> texts;
    for (const TDrawOp& op : ops) {
        if (op.Kind == TDrawKind::Line) {
            EXPECT_EQ(op.Width, 3.0); // rnd(1 + 1024/518)
        }
        if (op.Kind == TDrawKind::Text) texts.push_back(op.Text);
    }
    // Five texts on the first page: the first is the set speed and the third is the current limit.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], "50");
    EXPECT_EQ(texts[2], "612");
    // The set speed's number at page (32, 228).
    const auto number = std::find_if(ops.begin(), ops.end(),
                                     [](const TDrawOp& op) { return op.Kind == TDrawKind::Text; });
    // The page x of 32 scaled by 1024/518 is about 63.3, which the test expects as 63.
    EXPECT_EQ(number->X, 63);
    EXPECT_EQ(number->Y, 450);
    // Screen mode 0 means no page, so the op list must come back empty.
    Es5k.ScreenMode = 0;
    ops.clear();
    Es5kScreenOps(ops);
    EXPECT_TRUE(ops.empty());
}

TEST(Es5kScreen, CabDigits) {
    // Speeds show as three digits of the rounded magnitude, so -42.6 becomes 043.
    EXPECT_EQ(Es5kSpeedDigits(7.4), "007");
    EXPECT_EQ(Es5kSpeedDigits(-42.6), "043");
    EXPECT_EQ(Es5kSpeedDigits(123), "123");
    // Permitted code 0 gives no digits at all, while 3 and 5 give 060 and 120.
    EXPECT_EQ(Es5kPermittedDigits(0), "");
    EXPECT_EQ(Es5kPermittedDigits(3), "060");
    EXPECT_EQ(Es5kPermittedDigits(5), "120");
}

} // namespace
