// The VL82's steps on its loaded circuit, in process: the driver's controls, the
// controller drum, the starting resistance and field stage handed to the dynamics, the
// latches with their sounds, the battery switches, the line's system once a second, the
// hint's order and the main reservoir's governor.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/language.h"
#include "base/morvane_header.h"
#include "base/sim_state.h"
#include "base/unit_io.h"
#include "equipment/safety.h"
#include "equipment/score.h"
#include "units/kit/node_access.h"
#include "units/kit/panel_registration.h"
#include "units/kit/tests/unit_load_fixture.h"
#include "units/vl82/vl82_state.h"

namespace {

// Keys the fake key hook reports as pressed; Tick replaces the whole set on each tick, so a key
// not listed for a tick counts as released.
std::set<int32_t> held;
// Sound slots in the order the fake backend was asked to play them, so tests can check both the
// order and how many times a slot played.
std::vector<int32_t> plays;

class Vl82StepsTest : public UnitLoadTest {
protected:
    // The two hooks are installed before Vl82_Load and Vl82_Reset run, and the repeat delay and
    // click are zeroed after the reset so nothing left by it carries into the first case.
    void SetUp() override {
        UnitLoadTest::SetUp();
        held.clear();
        plays.clear();
        IsKeyPressed = [](int32_t key) { return held.count(key) > 0; };
        SoundBackend.Play = [](int32_t slot) { plays.push_back(slot); };
        Vl82_Load();
        Vl82_Reset();
        HandleRepeatDelay = 0;
        ClickSound = 0;
    }
    // Puts back every global these tests change (sound backend, key hook, line voltage, valve
    // position, language) so later tests start from the loaded defaults.
    void TearDown() override {
        SoundBackend = {};
        IsKeyPressed = nullptr;
        LineVoltage = 0.0;
        DriverValvePosition = 0;
        ResetLanguage();
        UnitLoadTest::TearDown();
    }
    // One tick of the keys, the repeat locks dropping as the common step does.
    static void Tick(std::set<int32_t> keys) {
        held = std::move(keys);
        if (HandleRepeatDelay > 0) --HandleRepeatDelay;
        // Controls are indexed from 1 to CabControlCount inclusive; a lock already at 0 stays at
        // 0.
        for (int i = 1; i <= CabControlCount; ++i)
            if (CabControls[static_cast<size_t>(i)].RepeatLock > 0)
                --CabControls[static_cast<size_t>(i)].RepeatLock;
        Vl82_Input();
    }
    // Returns a reference, so tests write Closed, Plus and Minus straight into the loaded circuit.
    static TCircuitNode& Node(int32_t id) { return CircuitNodeById(id); }
    // Each step is one CircuitStep call; the battery test runs three after every change before it
    // reads any node.
    static void Solve(int steps = 1) {
        for (int k = 0; k < steps; ++k) CircuitStep();
    }
};

// A starting controller position, the key set held on each tick in turn, the expected end position
// and whether any tick set ClickSound.
struct TKeyCase {
    const char* Name;
    int8_t Start;
    std::vector<std::set<int32_t>> Ticks;
    int8_t End;
    bool Click;
};

TEST_F(Vl82StepsTest, ControllerKeys) {
    const int32_t S = VK_SHIFT;
    // 38 * 10 + 5 = 385 ticks: a step every 10 ticks reaches 38 after 380, and the 5 extra ticks
    // show it stops at 38.
    const std::vector<std::set<int32_t>> holdA(38 * 10 + 5, std::set<int32_t>{'A'});
    const TKeyCase cases[] = {
        {"A holds to 38, a step every 10 ticks", 0, holdA, 38, true},
        {"D at 1 gives 0, still held -1 without a click", 1,
         std::vector<std::set<int32_t>>(11, std::set<int32_t>{'D'}), -1, true},
        {"releasing D at -1 gives 0", -1, {{}}, 0, false},
        {"D at 0 with the lock free gives -1 at once", 0, {{'D'}}, -1, false},
        {"A at -1 gives 0", -1, {{'A', 'D'}}, 0, true},
        {"Shift+A at -1 gives 25", -1, {{'A', 'D', S}}, 25, false},
        {"Shift+A from 26 gives 38", 26, {{'A', S}}, 38, false},
        {"Shift+D from 38 gives 25", 38, {{'D', S}}, 25, false},
        {"Shift+D from 25 gives 1", 25, {{'D', S}}, 1, false},
        {"Shift+D at 0 gives 1 in one tick", 0, {{'D', S}}, 1, false},
        {"A and D together: A steps and locks D", 5, {{'A', 'D'}}, 6, true},
    };
    // Each case resets the controller, the repeat delay and the click, so cases do not depend on
    // one another; ClickSound is cleared after every tick so a click is caught once and only by
    // the tick that made it.
    for (const TKeyCase& c : cases) {
        Vl82.Controller = c.Start;
        HandleRepeatDelay = 0;
        ClickSound = 0;
        bool clicked = false;
        for (const auto& keys : c.Ticks) {
            Tick(keys);
            clicked = clicked || ClickSound != 0;
            ClickSound = 0;
        }
        EXPECT_EQ(Vl82.Controller, c.End) << c.Name;
        EXPECT_EQ(clicked, c.Click) << c.Name;
    }
}

// The auxiliary handle moves at 0, 25 and 38 only; E goes to the rheostatic brake only
// from 0 at controller 0. The reverser moves only at controller 0.
TEST_F(Vl82StepsTest, AuxiliaryHandleAndReverser) {
    // References into the cab control table, so each case sets the positions and locks directly.
    TCabControl& aux = *FindCabControl(kVl82Auxiliary);
    TCabControl& reverser = *FindCabControl(kVl82Reverser);
    const struct {
        int8_t Controller, Aux;
        std::set<int32_t> Keys; // D keeps the handle at -1
        int8_t AuxEnd;
    } auxCases[] = {{0, 0, {'Q'}, 1},  {25, 3, {'Q'}, 4},      {38, 4, {'Q'}, 4},
                    {5, 1, {'Q'}, 1},  {-1, 1, {'E', 'D'}, 1}, {0, 0, {'E'}, -1},
                    {25, 0, {'E'}, 0}, {0, -1, {'Q'}, 0}};
    // Traced cases: at controller 0 Q lifts 0 to 1 and E drops 0 to -1; at 25 Q lifts 3 to 4 but E
    // leaves 0; at 38 Q holds 4; at 5 Q leaves 1 because 5 is none of 0, 25 and 38; at -1 E leaves
    // 1.
    for (const auto& c : auxCases) {
        Vl82.Controller = c.Controller;
        aux.Position = c.Aux;
        aux.RepeatLock = 0;
        Tick(c.Keys);
        EXPECT_EQ(aux.Position, c.AuxEnd) << int(c.Controller) << " " << int(c.Aux);
    }
    // Eight ticks of E starting from 1 must stop at 0; the ticks sit under the repeat locks as
    // Tick lowers them.
    aux.Position = 1;
    aux.RepeatLock = 0;
    Vl82.Controller = 0;
    for (int t = 0; t < 8; ++t) Tick({'E'});
    EXPECT_EQ(aux.Position, 0) << "one press never goes from 1 to -1";
    const struct {
        int8_t Controller, Start;
        std::set<int32_t> Keys;
        int8_t End;
    } reverserCases[] = {{0, 1, {'W'}, 2},     {0, 2, {'W'}, 2}, {0, 1, {'S'}, 0},
                         {0, 0, {'S'}, 0},     {3, 1, {'W'}, 1}, {-1, 1, {'S', 'D'}, 1},
                         {0, 1, {'W', 'S'}, 2}};
    // Vl82_Input is called directly, with no lock lowering, after HandleRepeatDelay is zeroed; {0,
    // 1, W+S} ending at 2 shows W wins when both are held, and {3, 1, W} shows a nonzero
    // controller blocks the reverser.
    for (const auto& c : reverserCases) {
        Vl82.Controller = c.Controller;
        reverser.Position = c.Start;
        HandleRepeatDelay = 0;
        held = c.Keys;
        Vl82_Input();
        EXPECT_EQ(reverser.Position, c.End) << int(c.Controller) << " " << int(c.Start);
    }
}

// The drum contacts by the signed handle: -1 opens them all.
TEST_F(Vl82StepsTest, ControllerDrum) {
    const struct {
        int8_t Controller;
        std::set<int32_t> Closed;
    } cases[] = {
        {-1, {}},
        {0, {1201119, 1221121}},
        {1, {1201119, 1241123, 68167, 66165, 70169, 64163}},
        {25,
         {1201119, 1241123, 68167, 70169, 80179, 82181, 84183, 86185, 88187, 90189, 92191, 94193,
          1121111, 1141113, 1161115, 1181117}},
        {38,
         {1201119, 1241123, 68167, 72171, 74173, 80179, 82181, 84183, 86185, 88187, 90189, 92191,
          94193, 1081107, 1101109, 1121111, 1141113, 1161115, 1181117}},
    };
    // All 31 drum contacts are checked in every case, so any contact missing from a case's set
    // must be open; at -1 all 31 must be open.
    const int32_t drum[] = {1201119, 1221121, 1241123, 68167,   66165,   70169,   72171,   74173,
                            64163,   76175,   78177,   80179,   82181,   84183,   86185,   88187,
                            90189,   92191,   94193,   96195,   98197,   100199,  1021101, 1041103,
                            1061105, 1081107, 1101109, 1121111, 1141113, 1161115, 1181117};
    for (const auto& c : cases) {
        Vl82.Controller = c.Controller;
        Vl82_Logic();
        for (int32_t id : drum)
            EXPECT_EQ(Node(id).Closed, c.Closed.count(id) ? 1 : 0)
                << id << " at " << int(c.Controller);
    }
}

// The starting resistance by the contactors and the grouping, and the field stage.
TEST_F(Vl82StepsTest, ResistanceAndFieldForTheDynamics) {
    // The 22 contacts of section 1; section 2's are the same ids plus 100 and are set alike below.
    const int32_t resistors[] = {127134,  125134,  123134,  121134,  1219134, 1217134,
                                 1215134, 1213134, 1211134, 1221134, 129134,  128134,
                                 126134,  124134,  122134,  1220134, 1218134, 1216134,
                                 1214134, 1212134, 1222134, 1210134};
    // Expected resistances: all open gives 14 in series and 3.5 in parallel; both halves shorted
    // gives 0; 129134 alone gives 3.0 for the first half plus 7.0 for the untouched second; with
    // 127134, 121134, 1219134 and 1211134 closed, 0.9 + 7.0; grouping 0 leaves the 20 seeded
    // below.
    const struct {
        const char* Name;
        uint8_t Grouping;
        std::set<int32_t> Closed;
        float Expected;
    } cases[] = {
        {"all open, series", 1, {}, 14.0f},
        {"all open, parallel", 2, {}, 3.5f},
        {"both halves shorted", 1, {1221134, 1222134}, 0.0f},
        {"both halves shorted, parallel", 2, {1221134, 1222134}, 0.0f},
        {"129134 leaves b of the first half", 1, {129134}, 3.0f + 7.0f},
        {"the first closed contact decides", 1, {127134, 121134, 1219134, 1211134}, 0.9f + 7.0f},
        {"no grouping yet keeps the load's 20", 0, {1221134}, 20.0f},
    };
    for (const auto& c : cases) {
        // ControllerPosition is reseeded to 20 before every logic call, so the grouping-0 case can
        // show the value is left as it was.
        for (int s = 0; s < 2; ++s) {
            LocoSections[static_cast<size_t>(s)].MotorConnection = c.Grouping;
            LocoSections[static_cast<size_t>(s)].ControllerPosition = 20.0f;
        }
        for (int32_t id : resistors) {
            const bool closed = c.Closed.count(id) > 0;
            Node(id).Closed = closed ? 1 : 0;
            Node(id + 100).Closed = closed ? 1 : 0; // section 2's
        }
        Vl82_Logic();
        for (int s = 0; s < 2; ++s)
            EXPECT_NEAR(LocoSections[static_cast<size_t>(s)].ControllerPosition, c.Expected, 1e-5)
                << c.Name << ", section " << s + 1;
    }
    // Field stages: none closed gives 0, 65134 alone 0.5, and the mixed sets 1.0, 4.0 and 2.5;
    // only section 1's FieldStage is checked.
    const struct {
        std::set<int32_t> Closed;
        float Stage;
    } fields[] = {{{}, 0.0f},
                  {{65134}, 0.5f},
                  {{73134, 65134, 71112}, 1.0f},
                  {{65134, 71112, 66134, 72112}, 4.0f},
                  {{65134, 69134, 66134, 68112}, 2.5f}};
    const int32_t fieldIds[] = {73134, 65134, 71112, 69134, 67134,
                                74134, 66134, 72112, 70156, 68112};
    for (const auto& f : fields) {
        // Every field contact is rewritten on each pass, so no contact from an earlier case stays
        // closed.
        for (int32_t id : fieldIds) Node(id).Closed = f.Closed.count(id) ? 1 : 0;
        Vl82_Logic();
        EXPECT_EQ(LocoSections[0].FieldStage, f.Stage);
    }
}

// The main switch's latch: a closing coil with the holding coil dead closes and opens
// it again in one step, with both sounds; already closed, no sound.
TEST_F(Vl82StepsTest, MainSwitchLatchAndItsSounds) {
    // With 4201 fed and 4101 dead the switch ends open after one logic call, yet both sounds are
    // recorded, 26 before 25.
    Node(4201).Minus = 1;
    Node(4101).Minus = 0;
    Vl82_Logic();
    EXPECT_EQ(Vl82.Sections[0].MainSwitch, 0);
    // Keeps only slots 25 and 26, so other sounds made by the logic step do not upset the order
    // check.
    const auto switchSounds = [] {
        std::vector<int32_t> s;
        for (int32_t slot : plays)
            if (slot == 25 || slot == 26) s.push_back(slot);
        return s;
    };
    EXPECT_EQ(switchSounds(), (std::vector<int32_t>{26, 25}));
    // Cleared so the next check sees only sounds made from here on.
    plays.clear();
    // With 4101 fed as well the switch stays closed; 41 closes and 4112 opens, and a second logic
    // call adds no further 26.
    Node(4101).Minus = 1;
    Vl82_Logic();
    EXPECT_EQ(Vl82.Sections[0].MainSwitch, 1);
    EXPECT_EQ(Node(41).Closed, 1);
    EXPECT_EQ(Node(4112).Closed, 0);
    Vl82_Logic();
    EXPECT_EQ(switchSounds(), (std::vector<int32_t>{26})) << "once per change";
    // The selector: both coils of 1 and 0 end neutral.
    Node(7101).Minus = 1;
    Node(7001).Minus = 1;
    Vl82_Logic();
    EXPECT_EQ(Vl82.Sections[0].SystemSelector, 0);
    EXPECT_EQ(Node(70134).Closed, 1);
}

TEST_F(Vl82StepsTest, HeadlightPanelLightAndSag) {
    // Node 151871 fed alone gives a target of 0.25, adding 151861 gives 0.75, and dropping 151871
    // gives 0 even with 151861 still fed.
    LocoSections[0].BatteryVoltage = 56.0;
    Node(151871).Minus = 1;
    Vl82_Logic();
    EXPECT_DOUBLE_EQ(HeadlightTarget, 0.25);
    Node(151861).Plus = 1;
    Vl82_Logic();
    EXPECT_DOUBLE_EQ(HeadlightTarget, 0.75);
    Node(151871).Minus = 0;
    Vl82_Logic();
    EXPECT_DOUBLE_EQ(HeadlightTarget, 0.0);
    // 5000 on each of wheelsets 1 to 8 must drive LineVoltageFactor all the way to 0.
    for (int w = 1; w <= 8; ++w) Wheelsets[static_cast<size_t>(w)].MotorCurrent = 5000.0f;
    Vl82_Logic();
    EXPECT_FLOAT_EQ(LineVoltageFactor, 0.0f);
}

// A battery switch is its section's battery node: off, the node is neither fed nor
// closed, and the section's battery circuits are dead; a fault opening it does the same.
TEST_F(Vl82StepsTest, BatterySwitchesFeedTheirSectionOnlyWhenOn) {
    // Both batteries are charged, so any dead node below comes from the switch or the element
    // fault.
    for (int s = 0; s < 2; ++s) LocoSections[static_cast<size_t>(s)].BatteryCharge = 5000000.0f;
    Solve(3);
    EXPECT_EQ(Node(15011).Plus, 1);
    EXPECT_EQ(Node(150102).Plus, 1) << "section 2's wire behind its breaker";
    // Turning section 2's switch off clears both Plus and Closed on its node and kills 150102,
    // while section 1's 15011 stays fed.
    kit::SetControl(15012, 0);
    Solve(3);
    EXPECT_EQ(Node(15012).Plus, 0);
    EXPECT_EQ(Node(15012).Closed, 0);
    EXPECT_EQ(Node(150102).Plus, 0);
    EXPECT_EQ(Node(15011).Plus, 1) << "section 1 keeps its battery";
    kit::SetControl(15012, 1);
    Solve(3);
    EXPECT_EQ(Node(150102).Plus, 1);
    // AddElementFault with kFaultOpen on section 1's switch kills 15011 and 150101 just as
    // switching it off does.
    AddElementFault(15011, kFaultOpen, 0);
    Solve(3);
    EXPECT_EQ(Node(15011).Plus, 0);
    EXPECT_EQ(Node(150101).Plus, 0);
}

// Exactly 10 kV is neither system: every line contact open, both voltmeters at 0.
TEST_F(Vl82StepsTest, LineSystemOnceASecond) {
    Professional = 1; // no hint, no draw on the trip's chance either way
    // 27.5 closes the four AC contacts and raises AcVoltmeter, 3.3 closes 31431 and 31432 and
    // raises DcVoltmeter, and 10.0 leaves everything open.
    for (const auto& [voltage, ac, dc] : {std::tuple{27.5, 1, 0}, {3.3, 0, 1}, {10.0, 0, 0}}) {
        LineVoltage = voltage;
        // Both feeds are set again on every pass before Vl82_Update.
        Node(3131).Plus = 1;
        Node(18331).Plus = 1;
        Vl82_Update();
        for (int32_t id : {51521, 51522, 321, 322}) EXPECT_EQ(Node(id).Closed, ac) << voltage;
        for (int32_t id : {31431, 31432}) EXPECT_EQ(Node(id).Closed, dc) << voltage;
        EXPECT_EQ(Vl82.AcVoltmeter > 0.0f, ac == 1) << voltage;
        EXPECT_EQ(Vl82.DcVoltmeter > 0.0f, dc == 1) << voltage;
    }
    // Put back so later tests get the hint.
    Professional = 0;
}

TEST_F(Vl82StepsTest, GovernorHysteresis) {
    TAirVolume& main = *FindAirVolume(8);
    const struct {
        float Pressure;
        uint8_t Before, After;
    } cases[] = {{8.0f, 0, 0}, {8.0f, 1, 1}, {7.4f, 0, 1}, {9.1f, 1, 0}};
    for (const auto& c : cases) {
        main.Pressure = c.Pressure;
        Node(23012).Closed = c.Before;
        Vl82_AirStep();
        EXPECT_EQ(Node(23012).Closed, c.After) << c.Pressure;
    }
}

// The hint's last holding check wins; the advice sits between checks 17 and 19.
TEST_F(Vl82StepsTest, HintOrder) {
    // LangText must return the same strings the hint is built from; TearDown undoes this with
    // ResetLanguage.
    LoadLanguageFile("lang\\russian.txt");
    const auto text = [](int n) { return LangText(n); };
    kit::SetControl(22410, 0);
    kit::SetControl(22412, 0);
    Vl82_BuildHint();
    // With 22410 and 22412 off the hint's last 8 characters are " Shift+5".
    EXPECT_EQ(HintText.substr(HintText.size() - 8), " Shift+5");
    // Every checked control is set on, the reverser to 2, cock 31 to 1 and the EPK armed with its
    // chamber filled, so the hint comes out as plain text 160.
    for (int32_t id : {22410, 22412, 22414, 1505, 2238, 2244}) kit::SetControl(id, 1);
    kit::SetControl(kVl82Reverser, 2);
    FindAirCock(31)->State = 1;
    DriverValvePosition = 1;
    EpkArmed = 1;
    EpkChamber = 5.0;
    for (int32_t id : {11, 82112, 811}) Node(id).Closed = 1;
    Node(271134).Closed = 0;
    Vl82_BuildHint();
    EXPECT_EQ(HintText, text(160));
    // At -1 with 811 open the hint is text 172 with " Shift+P, K"; at 5 it becomes text 175 with "
    // Shift+D, D".
    Vl82.Controller = -1;
    Node(811).Closed = 0;
    Vl82_BuildHint();
    EXPECT_EQ(HintText, text(172) + " Shift+P, K") << "-1 is no running position";
    Vl82.Controller = 5;
    Vl82_BuildHint();
    EXPECT_EQ(HintText, text(175) + " Shift+D, D");
    // Closing 811 and 271134 at 5 gives text 179 instead of 175.
    Node(811).Closed = 1;
    Node(271134).Closed = 1;
    Vl82_BuildHint();
    EXPECT_EQ(HintText, text(179) + " Shift+D, D");
    Vl82.Controller = 0;
    // At controller 0 with valve position 4 and 271134 open, text 165 is followed by the position
    // number 4.
    DriverValvePosition = 4;
    Node(271134).Closed = 0;
    Vl82_BuildHint();
    EXPECT_EQ(HintText, text(165) + "4");
}

} // namespace
