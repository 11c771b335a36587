// The VL82 circuit table solved, with either solver: the behaviours its description
// calls out, and both solvers step by step.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "equipment/vehicle_registries.h"
#include "units/vl82/tests/vl82_circuit_fixture.h"

namespace {

using namespace vl82_test;

// The solved table, with either solver: batteries charged, the line live, the
// switches of the panels in their working positions.
class Vl82SolvedTest : public Vl82CircuitTest,
                       public ::testing::WithParamInterface<TCircuitSolver> {
protected:
    void SetUp() override {
        Vl82CircuitTest::SetUp();
        CircuitSolverMode = GetParam();
        Ready();
    }
    static void Ready() {
        AddLocoSection(2, 15011, 142101, 5760000, 11, 0);
        AddLocoSection(2, 15012, 142102, 5760000, 12, 0);
        for (int s = 0; s < 2; ++s) LocoSections[static_cast<size_t>(s)].BatteryCharge = 5760000.0f;
        for (int32_t control : kControls) World.Controls[control] = 0;
        World.Controls[8192] = 0;
        for (int32_t control : {22712, 22722, 22714, 22724, 22716, 22726, 227110, 227210, 17181,
                                17182, 1101, 1102, 1512, 21, 22, 15011, 15012})
            World.Controls[control] = 1;
        World.Controls[340] = 1; // the reverser's middle position
    }
    static void Solve(int steps = 3) {
        for (int k = 0; k < steps; ++k) CircuitStep();
    }
    static bool Energised(int32_t id) { return N(id).Plus == 1 && N(id).Minus > 0; }
};

INSTANTIATE_TEST_SUITE_P(BothSolvers, Vl82SolvedTest,
                         ::testing::Values(TCircuitSolver::Literal, TCircuitSolver::Fast),
                         SolverName);

// Node 100 twice: the supply feeds the builder's copy, and the init's record follows it.
TEST_P(Vl82SolvedTest, SupplyNodeTwice) {
    World.LineLive = true;
    Solve(1);
    EXPECT_EQ(At(3).Plus, 1);
    EXPECT_EQ(At(1).Plus, 1);
    EXPECT_EQ(N(31).Plus, 0); // the disconnectors follow their controls from the first solve
    Solve(1);
    EXPECT_EQ(At(1).Plus, 1);
    EXPECT_EQ(N(31).Plus, 1);
    EXPECT_EQ(N(32).Plus, 1);
}

// Each roof bus from its own current collector, or through the section connector 1512
// from the other one.
TEST_P(Vl82SolvedTest, RoofBusesAndTheSectionConnector) {
    struct Case {
        int Disconnector1, Disconnector2, Connector, Bus1, Bus2;
    };
    const Case cases[] = {{1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}, {0, 1, 1, 1, 1},
                          {1, 0, 0, 1, 0}, {1, 0, 1, 1, 1}, {0, 0, 1, 0, 0}};
    World.LineLive = true;
    for (const Case& c : cases) {
        World.Controls[21] = c.Disconnector1;
        World.Controls[22] = c.Disconnector2;
        World.Controls[1512] = c.Connector;
        Solve(2);
        EXPECT_EQ(N(31).Plus, c.Bus1) << c.Disconnector1 << c.Disconnector2 << c.Connector;
        EXPECT_EQ(N(32).Plus, c.Bus2) << c.Disconnector1 << c.Disconnector2 << c.Connector;
    }
}

// Knife switch 46 of section 1 in position 1 feeds its traction bus from section 2's.
TEST_P(Vl82SolvedTest, KnifeSwitchFeedsFromTheOtherSection) {
    World.LineLive = true;
    World.Switches.push_back({7213, 1, 0}); // section 2's selector held in its DC position
    World.Controls[462] = 0;
    World.Controls[461] = 0;
    Solve();
    EXPECT_EQ(N(30182).Plus, 1);
    EXPECT_EQ(N(30181).Plus, 0);
    World.Controls[461] = 1;
    Solve();
    EXPECT_EQ(N(461).Closed, 0);
    EXPECT_EQ(N(46113).Closed, 1);
    EXPECT_EQ(N(3161).Plus, 0);
    EXPECT_EQ(N(30181).Plus, 1);
}

// The controls' contacts close exactly in their positions.
TEST_P(Vl82SolvedTest, ContactsCloseInTheirControlsPositions) {
    struct Contact {
        int32_t Control, Id;
        std::vector<int> Closed;
    };
    const Contact contacts[] = {
        {2234, 22345, {1, 2}},
        {2234, 22323, {2}},
        {22517, 2251718, {1, 2}},
        {22517, 225110, {2}},
        {2248, 224178, {0}},
        {2248, 224278, {-2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {341, 3413940, {-1, 0}},
        {341, 3412728, {0, 1, 2, 3, 4}},
        {341, 3413132, {1, 2, 3, 4}},
        {340, 340910, {0, 2}},
        {340, 34012, {2}},
        {340, 34034, {0}},
        {12158, 121581, {0}},
        {12158, 121582, {1}},
        {461, 46112, {0}},
        {461, 46134, {1}},
        {462, 46234, {1}},
        {17182, 1718234, {0}},
        {8192, 819212, {1, 2}},
        {8192, 819312, {2}},
    };
    for (int position = kLowestControlPosition;
         position < kLowestControlPosition + kClosedInPositionCount; ++position) {
        for (const Contact& c : contacts) World.Controls[c.Control] = position;
        CircuitStep();
        for (const Contact& c : contacts) {
            const bool closed =
                std::find(c.Closed.begin(), c.Closed.end(), position) != c.Closed.end();
            EXPECT_EQ(N(c.Id).Closed, closed ? 1 : 0) << c.Id << " in position " << position;
        }
    }
}

// The drum contact 1201119 (opened while D is held at 0) cuts trainline 3175 and with it
// the main switches' holding coils of both sections.
TEST_P(Vl82SolvedTest, DrumContactCutsTheHoldingCircuits) {
    World.Controls[22318] = 1;
    Solve();
    EXPECT_EQ(N(3175).Plus, 1);
    EXPECT_TRUE(Energised(4101));
    EXPECT_TRUE(Energised(4102));
    N(1201119).Closed = 0;
    Solve();
    EXPECT_EQ(N(3175).Plus, 0);
    EXPECT_FALSE(Energised(4101));
    EXPECT_FALSE(Energised(4102));
    EXPECT_EQ(N(1202119).Closed, 1);
}

// The reverser: in the middle every contact on it is open and the trainlines 311, 312,
// 313 and 319 are dead; forward feeds 312 and the coils 63101 and 63202, backward 313
// and 63201 and 63102. The closing button and the key switches need it at 0 or 2 and the
// drum at 0.
TEST_P(Vl82SolvedTest, ReverserTrainlines) {
    World.Controls[2238] = 1; // wire 15501
    World.Controls[1505] = 1; // relay 267 off
    World.Controls[22316] = 1;
    struct Case {
        int Reverser;
        int Line311, Line312, Line313, Line319, Closing;
        std::vector<int32_t> Live, Dead;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0, {}, {63101, 63202, 63201, 63102, 27201, 26701, 27101, 1751101}},
        {2, 1, 1, 0, 1, 1, {63101, 63202, 27201, 1751101}, {63201, 63102}},
        {0, 1, 0, 1, 1, 1, {63201, 63102, 27201, 1751101}, {63101, 63202}},
    };
    for (const Case& c : cases) {
        World.Controls[340] = c.Reverser;
        // The reverser contacts the unit sets from the bogies' direction: each section's
        // chain is fed from the live trainline only.
        const uint8_t forward = c.Reverser != 0;
        N(631112).Closed = forward;
        N(632112).Closed = !forward;
        N(631212).Closed = !forward;
        N(632212).Closed = forward;
        Solve(4);
        EXPECT_EQ(N(311).Plus, c.Line311) << c.Reverser;
        EXPECT_EQ(N(312).Plus, c.Line312) << c.Reverser;
        EXPECT_EQ(N(313).Plus, c.Line313) << c.Reverser;
        EXPECT_EQ(N(319).Plus, c.Line319) << c.Reverser;
        EXPECT_EQ(N(3176).Plus, c.Closing) << c.Reverser;
        for (int32_t id : c.Live) EXPECT_TRUE(Energised(id)) << id << " at " << c.Reverser;
        for (int32_t id : c.Dead) EXPECT_FALSE(Energised(id)) << id << " at " << c.Reverser;
    }
    N(1221121).Closed = 0; // the drum off 0
    Solve();
    EXPECT_EQ(N(3176).Plus, 0);
    EXPECT_FALSE(Energised(1751101));
}

// Auxiliary machines: Y alone picks up relay 208 but not 8201 and 8401; with T on, Y
// starts them and they hold after Y; T off drops them.
TEST_P(Vl82SolvedTest, AuxiliaryMachineContactorsHold) {
    World.Controls[22416] = 1;
    Solve();
    EXPECT_TRUE(Energised(20801));
    EXPECT_FALSE(Energised(8201));
    EXPECT_FALSE(Energised(8401));
    World.Controls[22418] = 1;
    Solve(4);
    EXPECT_TRUE(Energised(8201));
    EXPECT_TRUE(Energised(8401));
    EXPECT_TRUE(Energised(8202)); // section 2's hang on the same trainlines
    World.Controls[22416] = 0;
    Solve(4);
    EXPECT_FALSE(Energised(20801));
    EXPECT_TRUE(Energised(8201));
    EXPECT_TRUE(Energised(8401));
    World.Controls[22418] = 0;
    Solve(4);
    EXPECT_FALSE(Energised(8201));
    EXPECT_FALSE(Energised(8401));
}

// The EPT supply: 8192 at 0 leaves 8963 unfed, at 1 it is fed through 819412 and at 2
// also past it.
TEST_P(Vl82SolvedTest, EptSupply) {
    struct Case {
        int Position, Cut, Fed;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{1, 1, 0}, Case{2, 1, 1}}) {
        World.Controls[8192] = c.Position;
        N(819412).Closed = c.Cut ? 0 : 1;
        Solve();
        EXPECT_EQ(N(8963).Plus, c.Fed) << c.Position << " " << c.Cut;
    }
}

// Line-voltage sensing: the AC contact 51521 feeds the AC relays, the DC contact 31431
// the DC relays; with both open (a line voltage of exactly 10) neither system is seen.
TEST_P(Vl82SolvedTest, LineVoltageSensing) {
    World.LineLive = true;
    struct Case {
        uint8_t Ac, Dc;
        bool AcRelays, DcRelays;
    };
    for (const Case& c :
         {Case{0, 0, false, false}, Case{1, 0, true, false}, Case{0, 1, false, true}}) {
        N(51521).Closed = c.Ac;
        N(31431).Closed = c.Dc;
        Solve();
        for (int32_t relay : {18311, 18321})
            EXPECT_EQ(Energised(relay), c.AcRelays) << relay << " " << int{c.Ac} << int{c.Dc};
        for (int32_t relay : {18331, 18341})
            EXPECT_EQ(Energised(relay), c.DcRelays) << relay << " " << int{c.Ac} << int{c.Dc};
        EXPECT_EQ(Energised(10401), c.AcRelays || c.DcRelays);
        EXPECT_FALSE(Energised(18312)); // section 2's sensing stays open
    }
}

// Both solvers leave the same marks and states on this table, step after step, while
// the driver works the cab's switches and handles.
TEST_F(Vl82CircuitTest, SolversAgree) {
    const auto run = [this](TCircuitSolver solver) {
        CircuitSolverMode = solver;
        World.LineLive = true;
        AddLocoSection(2, 15011, 142101, 5760000, 11, 0);
        AddLocoSection(2, 15012, 142102, 5760000, 12, 0);
        for (int s = 0; s < 2; ++s) LocoSections[static_cast<size_t>(s)].BatteryCharge = 5760000.0f;
        for (int32_t control : kControls) World.Controls[control] = 1;
        World.Controls[461] = 0;
        World.Controls[462] = 0;
        World.Controls[8192] = 2;
        std::vector<uint8_t> marks;
        const int32_t steps[][2] = {{340, 2},  {22316, 0}, {22416, 0}, {340, 0},   {341, 3},
                                    {2234, 2}, {22517, 2}, {461, 1},   {12158, 0}, {340, 1}};
        for (int step = 0; step < 40; ++step) {
            if (step % 4 == 0) World.Controls[steps[step / 4][0]] = steps[step / 4][1];
            N(31431).Closed = step > 6;
            N(51521).Closed = step > 20;
            CircuitStep();
            for (int32_t i = 1; i <= CircuitNodeCount; ++i)
                for (uint8_t v : {At(i).Plus, At(i).Minus, At(i).Closed}) marks.push_back(v);
        }
        return marks;
    };
    const std::vector<uint8_t> literal = run(TCircuitSolver::Literal);
    TearDown();
    SetUp();
    const std::vector<uint8_t> fast = run(TCircuitSolver::Fast);
    EXPECT_EQ(ErrorLineCount, 0);
    EXPECT_TRUE(literal == fast);
}

} // namespace
