// The ChS4 family's keys, crank and button 860.
#include "units/chs4/tests/chs4_fixture.h"

#include "base/driver_input.h"
#include "base/unit_io.h"
#include "units/chs4/chs4_drive.h"

#include <initializer_list>
#include <vector>

namespace {

class Chs4InputTest : public Chs4Fixture {
protected:
    // Node 3403 starts with Minus set because the reverser test shows that clearing it stops the
    // reverser from moving. Node 340134 is only registered here, so the controller test can read
    // its Closed flag.
    void SetUp() override {
        Chs4Fixture::SetUp();
        LptCabMode = 0;
        HandleRepeatDelay = 0;
        ClickSound = 0;
        CurrentView = 0;
        Node(3403).Minus = 1;
        Node(340134);
    }
    // One tick with these keys held; the repeat locks drop as the common step does.
    void Tick(std::initializer_list<int32_t> keys) {
        // Each call replaces the held keys, so a key missing from the list counts as released for
        // this tick.
        HeldKeys = std::set<int32_t>(keys);
        // Lock entries are counted from 1 up to CabControlCount, and each positive lock drops by
        // one per tick before Chs4_Input runs.
        for (int i = 1; i <= CabControlCount; ++i)
            if (CabControls[static_cast<size_t>(i)].RepeatLock > 0)
                --CabControls[static_cast<size_t>(i)].RepeatLock;
        if (HandleRepeatDelay > 0) --HandleRepeatDelay;
        Chs4_Input();
    }
};

// One controller scenario: the reverser and controller start positions, the keys held in each
// tick, and the controller position expected after the last tick.
struct KeyCase {
    const char* Name;
    int8_t Reverser, Start;
    std::vector<std::vector<int32_t>> Ticks; // keys held in each tick
    int8_t End;
};

TEST_F(Chs4InputTest, ControllerKeys) {
    const int32_t S = VK_SHIFT;
    // Worked case "Shift+A climbs a step per 10 ticks": the first tick gives 5, then ticks 11, 21
    // and 31 give 6, 7 and 8, so 31 ticks end at 8.
    const KeyCase cases[] = {
        {"A springs back", 2, 0, {{'A'}, {}}, 0},
        {"Q gives 2", 2, 0, {{'Q'}}, 2},
        {"E latches -2", 2, 2, {{'E'}, {}, {}}, -2},
        {"D leaves -2 and springs back", 2, -2, {{'D'}, {}}, 0},
        {"A and E end at -2", 2, 0, {{'A', 'E'}}, -2},
        {"Shift+A from 0 gives 5 at once", 2, 0, {{'A', S}}, 5},
        {"Shift+A climbs a step per 10 ticks", 2, 0,
         std::vector<std::vector<int32_t>>(31, {'A', S}), 8},
        {"Shift+D at 7 gives 6", 2, 7, {{'D', S}}, 6},
        {"Shift+D at 5 gives 0", 2, 5, {{'D', S}}, 0},
        {"plain D at 6 does nothing", 2, 6, {{'D'}}, 6},
        {"reverser at 1 blocks every key", 1, 0, {{'A', S}}, 0},
        {"reverser at 1 keeps -2", 1, -2, {{}}, -2},
    };
    for (const KeyCase& c : cases) {
        Control(3401).Position = c.Reverser;
        Control(34021).Position = c.Start;
        // Clearing the lock keeps the previous case's repeat lock from swallowing this case's
        // first key.
        Control(34021).RepeatLock = 0;
        for (const auto& keys : c.Ticks) {
            HeldKeys = std::set<int32_t>(keys.begin(), keys.end());
            // Only control 34021's lock is counted down here, unlike Tick, which counts down every
            // control and the handle delay.
            if (Control(34021).RepeatLock > 0) --Control(34021).RepeatLock;
            Chs4_Input();
        }
        EXPECT_EQ(Control(34021).Position, c.End) << c.Name;
        // Node 340134 is closed exactly when the controller ends at 5 or above, and open at every
        // lower end position, including -2.
        EXPECT_EQ(CircuitNodeById(340134).Closed, c.End >= 5 ? 1 : 0) << c.Name;
    }
}

TEST_F(Chs4InputTest, ReverserNeedsTheLatchAndTheControllerAtZero) {
    Control(3401).Position = 1;
    Tick({'W'});
    EXPECT_EQ(Control(3401).Position, 0);
    Control(3401).Position = 1;
    // The first W tick may have set the lock, so clearing it makes sure the refusal that follows
    // comes from the controller standing at 2, not from the lock.
    Control(3401).RepeatLock = 0;
    Control(34021).Position = 2; // kept: at reverser 1 the controller does not spring back
    Tick({'W'});
    EXPECT_EQ(Control(3401).Position, 1);
    Control(34021).Position = 0;
    // Removing the minus from node 3403 takes away the latch, so S is then refused even with the
    // controller at 0.
    CircuitNodeById(3403).Minus = 0;
    Tick({'S'});
    EXPECT_EQ(Control(3401).Position, 1);
}

TEST_F(Chs4InputTest, MainSwitchHandleStepsWithClicksAndSpringsBack) {
    Tick({'P', VK_SHIFT});
    EXPECT_EQ(Control(368).Position, 1);
    EXPECT_EQ(ClickSound, 1);
    // ClickSound is cleared so that any later click would be seen on its own.
    ClickSound = 0;
    // The first Shift+P tick reaches position 1, eight more reach 2, and eight ticks with no keys
    // let it spring back to 1.
    for (int i = 0; i < 8; ++i) Tick({'P', VK_SHIFT});
    EXPECT_EQ(Control(368).Position, 2);
    for (int i = 0; i < 8; ++i) Tick({});
    EXPECT_EQ(Control(368).Position, 1);
}

TEST_F(Chs4InputTest, CrankTurnsOnlyWithTheServoCockClosed) {
    CurrentView = 9;
    MouseHeld = true;
    Chs4.ServoPosition = 15;
    Section().ControllerPosition = 0.25f;
    MousePosition = {120, 600};
    Tick({});
    EXPECT_EQ(Chs4.ServoPosition, 15) << "cock 996 open";
    FindAirCock(996)->State = 0;
    // The controller climbs from 0.25 to 2.25, which is 8 steps of 0.25, while the servo stays at
    // 15.
    for (int i = 0; i < 80; ++i) Tick({}); // 8 steps, one per 10 ticks
    EXPECT_EQ(Chs4.ServoPosition, 15);
    EXPECT_FLOAT_EQ(Section().ControllerPosition, 2.25f);
    MousePosition = {60, 600};
    // The handle delay is zeroed so the next click is not held back by the delay the crank steps
    // left behind.
    HandleRepeatDelay = 0;
    Tick({});
    EXPECT_EQ(Chs4.ServoPosition, 10);
    MousePosition = {93, 600};
    HandleRepeatDelay = 0;
    Tick({});
    EXPECT_EQ(Chs4.ServoPosition, 10) << "x = 93 is in neither zone";
}

TEST_F(Chs4InputTest, Button860OpensTheEarthLatchesWhileHeld) {
    Node(860212).Closed = 1;
    Node(861212).Closed = 1;
    Control(860).Position = 1;
    MouseHeld = true;
    Tick({});
    EXPECT_EQ(CircuitNodeById(860212).Closed, 0);
    EXPECT_EQ(CircuitNodeById(861212).Closed, 0);
}

TEST_F(Chs4InputTest, DeskMatrixSetsTheController) {
    // With LptCabMode at 1 the controller is read from LptInputs rather than the keys: inputs 35
    // and 15 together give 8, and input 4 alone gives -2.
    LptCabMode = 1;
    LptInputs.fill(0);
    LptInputs[35] = 1;
    LptInputs[15] = 1;
    Tick({});
    EXPECT_EQ(Control(34021).Position, 8);
    LptInputs.fill(0);
    LptInputs[4] = 1;
    Tick({});
    EXPECT_EQ(Control(34021).Position, -2);
    // The mode and the inputs are globals, so they are put back to keyboard mode and all zeros
    // after the test.
    LptCabMode = 0;
    LptInputs.fill(0);
}

} // namespace
