// The circuit step on small fixture circuits, run with both the literal and the fast
// sweeps: mark rules, indicators, supply, loads, faults, switches and the jump.
#include <cmath>

#include "equipment/circuit_rules.h"
#include "equipment/tests/circuit_fixture.h"

namespace {

// Runs each test once for every TCircuitSolver value. Every expectation below must therefore hold
// for both the literal and the fast sweep.
class CircuitSolverTest : public CircuitTest, public ::testing::WithParamInterface<TCircuitSolver> {
protected:
    void SetUp() override {
        CircuitTest::SetUp();
        // The mode is written after the base SetUp, so the parameter is what the step runs with.
        // Tests that call SetUp again between cases get it re-applied.
        CircuitSolverMode = GetParam();
    }
    // Adds node `id` fed from `prev`, with load `r` (0 for a plain conductor) and closed unless
    // told otherwise. The four trailing arguments, which the table loader fills with DependZ,
    // DependO, ClickGain and Sw, stay 0, so the node has no coil, click or control.
    static void Node(int32_t id, int32_t prev, uint8_t r = 0, uint8_t closed = 1) {
        AddCircuitNode(id, prev, r, closed, 0, 0, 0, 0);
    }
    // Several tests need two steps because the load and the relay contacts act on marks from the
    // step before.
    static void Steps(int count) {
        for (int i = 0; i < count; ++i) CircuitStep();
    }
};

INSTANTIATE_TEST_SUITE_P(BothSolvers, CircuitSolverTest,
                         ::testing::Values(TCircuitSolver::Literal, TCircuitSolver::Fast),
                         SolverName);

// The two pair rules, case by case: ends given as Plus, Minus, Closed, R.
TEST(CircuitRules, ExchangeAndDirectedRules) {
    struct End {
        uint8_t Plus, Minus, Closed, R;
    };
    struct Case {
        const char* name;
        bool directed;
        End a, b;
        uint8_t aPlus, aMinus, bPlus, bMinus;
    };
    const Case cases[] = {
        {"exchange raises the lower supply", false, {1, 0, 1, 0}, {0, 0, 1, 0}, 1, 0, 1, 0},
        {"exchange raises back", false, {0, 0, 1, 0}, {1, 0, 1, 0}, 1, 0, 1, 0},
        {"exchange needs both closed", false, {1, 0, 1, 0}, {0, 2, 0, 0}, 1, 0, 0, 2},
        {"return reaches a supplied conductor", false, {1, 0, 1, 0}, {0, 2, 1, 0}, 1, 2, 1, 2},
        {"a load takes 1, not 2", false, {1, 0, 1, 5}, {0, 2, 1, 0}, 1, 1, 1, 2},
        {"return passes on to the far end", false, {0, 2, 1, 0}, {1, 0, 1, 0}, 1, 2, 1, 2},
        {"directed passes supply forward", true, {1, 0, 1, 0}, {0, 0, 1, 0}, 1, 0, 1, 0},
        {"directed never passes back", true, {0, 0, 1, 0}, {1, 0, 1, 0}, 0, 0, 1, 0},
        {"directed return both ways", true, {1, 0, 1, 0}, {0, 2, 1, 0}, 1, 2, 1, 2},
        {"open supplied first end loses return", true, {1, 2, 0, 0}, {0, 2, 1, 0}, 1, 0, 0, 2},
        {"open second end gets 0", true, {0, 2, 1, 0}, {1, 2, 0, 0}, 0, 2, 1, 0},
        {"directed load keeps 1", true, {1, 0, 1, 3}, {0, 2, 1, 0}, 1, 1, 1, 2},
    };
    // Each case starts from two fresh nodes with only Plus, Minus, Closed and R set. For example,
    // "a load takes 1, not 2": end a with R 5 meets b's Minus 2 and keeps Minus 1, while b keeps
    // 2.
    for (const Case& c : cases) {
        TCircuitNode a, b;
        a.Plus = c.a.Plus, a.Minus = c.a.Minus, a.Closed = c.a.Closed, a.R = c.a.R;
        b.Plus = c.b.Plus, b.Minus = c.b.Minus, b.Closed = c.b.Closed, b.R = c.b.R;
        if (c.directed) {
            DirectedRule(a, b);
        } else {
            ExchangeRule(a, b);
        }
        EXPECT_EQ(a.Plus, c.aPlus) << c.name;
        EXPECT_EQ(a.Minus, c.aMinus) << c.name;
        EXPECT_EQ(b.Plus, c.bPlus) << c.name;
        EXPECT_EQ(b.Minus, c.bMinus) << c.name;
    }
}

// 100 -> 1 -> lamp 2 (load) -> return by a link.
TEST_P(CircuitSolverTest, LampCarriesCurrentFromTheLine) {
    // Node 1 hangs off supply 100, lamp 2 (R 1) off node 1, and the link to 999 gives the lamp its
    // return. Marks read "Plus/Minus".
    Node(1, 100);
    Node(2, 1, 1);
    AddCircuitLink(2, 999, 0);
    World.LineLive = true;
    CircuitStep();
    EXPECT_EQ(Marks(2), "1/1");
    EXPECT_EQ(Marks(1), "1/0"); // the load stops the return mark
    EXPECT_EQ(Marks(SupplyNode), "1/1");
    // Each completed step counts once on CircuitReady and on the panel relay steps.
    EXPECT_EQ(CircuitReady.load(), 1);
    EXPECT_EQ(World.PanelRelaySteps, 1);
    EXPECT_EQ(CircuitLoad, 0.0f); // counted from the previous step's marks
    CircuitStep();
    EXPECT_EQ(CircuitLoad, 1.0f);
}

// The lamp on the line stays dark. Node 3 hangs off 809, which the section names as its battery
// node; a full charge feeds it even without the line.
TEST_P(CircuitSolverTest, NoLineMeansOnlyBatteryCircuitsLive) {
    Node(1, 100);
    Node(2, 1, 1);
    AddCircuitLink(2, 999, 0);
    Node(809, 809);
    Node(3, 809, 1);
    AddCircuitLink(3, 999, 0);
    // Section kind 2, battery node 809, no charger, capacity 5760000, no pantographs (argument
    // order as the table loader uses it).
    AddLocoSection(2, 809, 0, 5760000, 0, 0);
    LocoSections[0].BatteryCharge = 5760000.0f;
    World.LineLive = false;
    CircuitStep();
    EXPECT_EQ(Marks(SupplyNode), "0/0");
    EXPECT_EQ(Marks(2), "0/0");
    EXPECT_EQ(Marks(3), "1/1");
}

// A negative prev makes an indicator that senses node -prev. It closes and reads 1/1 when that
// node carries current. It stays open when the sensed node is dead or absent, and prev 0 keeps it
// open.
TEST_P(CircuitSolverTest, IndicatorsAndPrevZero) {
    Node(1, 100);
    Node(2, 1);
    AddCircuitLink(2, 999, 0); // 2 joins supply to the return: carries current
    Node(15, 15, 0, 0);        // open, never live
    Node(20, -2);              // senses node 2
    Node(21, -15);             // senses a dead node
    Node(22, 0);               // opened by every pass
    Node(23, -4242);           // senses a node that does not exist
    World.LineLive = true;
    Steps(2);
    // Node 2 has no load, so the return mark 2 passes through it, unlike the lamp's 1.
    EXPECT_EQ(Marks(2), "1/2");
    EXPECT_EQ(Marks(20), "1/1");
    EXPECT_EQ(N(20).Closed, 1);
    EXPECT_EQ(N(21).Closed, 0);
    EXPECT_EQ(N(22).Closed, 0);
    EXPECT_EQ(N(23).Closed, 0);
    // Once the line drops, the indicator opens on the very next step.
    World.LineLive = false;
    CircuitStep();
    EXPECT_EQ(N(20).Closed, 0);
}

// Children are added before their parents, so an index-order forward pass alone would not reach 4
// in one step.
TEST_P(CircuitSolverTest, ParentsAddedAfterTheirChildrenNeedTheBackwardPass) {
    Node(3, 2);
    Node(2, 1);
    Node(1, 100);
    Node(4, 3, 1);
    AddCircuitLink(4, 999, 0);
    World.LineLive = true;
    CircuitStep();
    EXPECT_EQ(Marks(4), "1/1");
}

// Index 3 is the first node 5. It takes supply from 100 but gets no return, because the link by id
// reaches only the later node.
TEST_P(CircuitSolverTest, RepeatedIdsAreBothSolved) {
    Node(5, 100);
    Node(5, 100, 1); // takes over the id; links reach only this one
    AddCircuitLink(5, 999, 0);
    World.LineLive = true;
    CircuitStep();
    EXPECT_EQ(CircuitNodes[3].Plus, 1);
    EXPECT_EQ(CircuitNodes[3].Minus, 0);
    EXPECT_EQ(Marks(5), "1/1");
}

// Link 1→2 is directed and feeds 2. Link 3→1 is directed into 1, so supply never flows back to 3.
TEST_P(CircuitSolverTest, DirectedLinkPassesSupplyOneWay) {
    Node(1, 100);
    Node(2, 2);
    Node(3, 3);
    AddCircuitLink(1, 2, 1);
    AddCircuitLink(3, 1, 1);
    World.LineLive = true;
    CircuitStep();
    EXPECT_EQ(N(2).Plus, 1);
    EXPECT_EQ(N(3).Plus, 0);
}

// Fault modes as used here: 0 opens, 1 closes, 2 earths (Minus 2), 3 leaks a volume. Id 4242
// matches nothing. The third argument 7 delays the fault on 2, so 2 stays closed this step.
TEST_P(CircuitSolverTest, FaultsOfEveryMode) {
    Node(1, 100);
    Node(2, 1, 1);
    AddCircuitLink(2, 999, 0);
    Node(3, 1, 0, 0);
    Node(4, 1);
    World.Volumes.push_back({77, 1000.0f, 5.0f});
    World.LineLive = true;
    AddElementFault(1, 0, 0);  // opens the feed
    AddElementFault(3, 1, 0);  // closes 3
    AddElementFault(4, 2, 0);  // earths 4
    AddElementFault(77, 3, 0); // leaks volume 77
    AddElementFault(4242, 1, 0);
    AddElementFault(2, 0, 7); // not yet due
    CircuitStep();
    EXPECT_EQ(N(1).Closed, 0);
    EXPECT_EQ(Marks(2), "0/0");
    EXPECT_EQ(N(3).Closed, 1);
    EXPECT_EQ(N(4).Minus, 2);
    EXPECT_EQ(N(2).Closed, 1);
    // sqrt(3e-5) ≈ 0.005477, times 900 × 20 / 1000 = 18, gives ≈ 0.0986. So the pressure goes from
    // 5 to about 4.901.
    const double leaked = 5.0 - std::sqrt(6e-6 * 5.0) * 900.0 * 20.0 / 1000.0;
    EXPECT_NEAR(World.Volumes[0].Pressure, leaked, 1e-5);
    World.Volumes[0].Pressure = 0.001f; // the last of it: never below 0
    CircuitStep();
    EXPECT_EQ(World.Volumes[0].Pressure, 0.0f);
    // Slot 0 stays blank, even with a fault naming an unknown id.
    EXPECT_EQ(CircuitNodes[0].Closed + CircuitNodes[0].Plus + CircuitNodes[0].Minus, 0);
}

// Each load has R 20. 5 × 20 = 100. Twenty loads give 400 capped to 150, and halved 200 is still
// capped. 10 × 20 / 2 = 100 and 6 × 20 / 4 = 30. Divisor 0 acts as 1.
TEST_P(CircuitSolverTest, LoadSumUsesTheDivisorAndTheCap) {
    struct Case {
        int loads;
        uint8_t divisor;
        float expected;
    };
    for (const Case c : {Case{5, 0, 100.0f}, Case{20, 0, 150.0f}, Case{20, 2, 150.0f},
                         Case{10, 2, 100.0f}, Case{6, 4, 30.0f}}) {
        // SetUp again clears the previous case's nodes and re-applies the solver mode.
        SetUp();
        for (int i = 0; i < c.loads; ++i) {
            Node(10 + i, 100, 20);
            AddCircuitLink(10 + i, 999, 0);
        }
        CircuitLoadDivisor = c.divisor;
        World.LineLive = true;
        Steps(2);
        EXPECT_EQ(CircuitLoad, c.expected) << c.loads << " loads, divisor " << int(c.divisor);
    }
}

// The cases fit 56 V × charge / 5760000, less 0.2 V per amp of discharge. For example, 56 − 0.2 ×
// 50 = 46 and 56 − 0.2 × 160 = 24, while a charging current of 50 leaves 12 V unchanged. Node 809
// is fed at 46 V and above, and not at 24 V and below.
TEST_P(CircuitSolverTest, BatteryVoltageFeedAndDischarge) {
    Node(809, 809);
    AddLocoSection(2, 809, 0, 5760000, 0, 0);
    TLocoSection& s = LocoSections[0];
    struct Case {
        float charge;
        double current;
        double volts;
        uint8_t fed;
    };
    const Case cases[] = {{5760000.0f, 0.0, 56.0, 1},
                          {5760000.0f, -50.0, 46.0, 1},
                          {2468571.0f, 0.0, 24.0, 0},
                          {1234285.75f, 50.0, 12.0, 0},
                          {5760000.0f, -160.0, 24.0, 0}};
    for (const Case& c : cases) {
        s.BatteryCharge = c.charge;
        s.BatteryCurrent = c.current;
        CircuitStep();
        EXPECT_NEAR(s.BatteryVoltage, c.volts, 1e-4) << c.charge << " " << c.current;
        EXPECT_EQ(N(809).Plus, c.fed) << c.charge << " " << c.current;
    }
}

TEST_P(CircuitSolverTest, BatteryChargesWhileTheChargerIsLiveAndDrainsOtherwise) {
    Node(809, 809);
    Node(80312, 100);
    Node(2, 809, 10);
    AddCircuitLink(2, 999, 0);
    AddLocoSection(2, 809, 80312, 5760000, 0, 0);
    TLocoSection& s = LocoSections[0];
    // 8000 below capacity, so the charger has something to push.
    s.BatteryCharge = 5760000.0f - 8000.0f;
    World.LineLive = true;
    Steps(2); // the load of 10 shows from the second step on
    // The expected current is 7920 / 800 = 9.9, taken from the charge after the first step. The
    // load then counts the lamp's 10 plus this current.
    EXPECT_DOUBLE_EQ(s.BatteryCurrent, (5760000.0 - 5752080.0) / 800.0);
    EXPECT_FLOAT_EQ(CircuitLoad, 10.0f + static_cast<float>(s.BatteryCurrent));

    s.BatteryCharge = 1000.0f;
    CircuitStep();
    // A charge of 1000 would ask for about 7199 / step, but the current stops at 40.
    EXPECT_DOUBLE_EQ(s.BatteryCurrent, 40.0); // capped
    s.BatteryCharge = 5760000.0f;
    CircuitStep();
    EXPECT_DOUBLE_EQ(s.BatteryCurrent, 0.0);

    World.LineLive = false;
    s.BatteryCharge = 5.0f;
    CircuitStep();
    // Without the line, the lamp's load of 10 drains the battery: 5 − 10 = −5.
    EXPECT_DOUBLE_EQ(s.BatteryCurrent, -10.0);
    EXPECT_FLOAT_EQ(s.BatteryCharge, -5.0f); // below 0 once, then it no longer drains
    CircuitStep();
    EXPECT_FLOAT_EQ(s.BatteryCharge, -5.0f);
}

TEST_P(CircuitSolverTest, WeakBatteryDropsTheCabSignal) {
    Node(809, 809);
    AddLocoSection(2, 809, 0, 5760000, 0, 0);
    TLocoSection& s = LocoSections[0];
    s.BatteryCharge = 5760000.0f;
    s.BatteryCurrent = -1.0;
    // CircuitStep counts cab-signal cuts in World.AlsnCuts.
    CircuitStep(); // 56 V: never
    EXPECT_EQ(World.AlsnCuts, 0);
    s.BatteryCharge = 1000000.0f;
    s.BatteryCurrent = -1.0;
    // 56 × 1000000 / 5760000 ≈ 9.7 V, well under 21, with current below 0.
    CircuitStep(); // under 21 V while discharging: always
    EXPECT_EQ(World.AlsnCuts, 1);
}

TEST_P(CircuitSolverTest, ControlContactsFollowPositionsAndOverrideRelays) {
    Node(1, 100);
    Node(2, 1, 1);
    AddCircuitLink(2, 999, 0);
    // Arguments: coil 2 as DependZ, control 7 as Sw. Coil 2 is live, but only positions −2 and 13
    // close the contact; every other position, −3 included, leaves it open.
    AddCircuitNode(31, 1, 0, 0, 2, 0, 0, 7); // coil 2 would close it; control 7 decides
    SetClosedInPosition(FindCircuitNode(31), -2, 1);
    SetClosedInPosition(FindCircuitNode(31), 13, 1);
    // Control 8 never appears in World.Controls, so node 32 keeps the closed state it was added
    // with.
    AddCircuitNode(32, 1, 0, 1, 0, 0, 0, 8); // control 8 is not registered
    World.LineLive = true;
    struct Case {
        int32_t position;
        uint8_t closed;
    };
    for (const Case c : {Case{-2, 1}, Case{0, 0}, Case{13, 1}, Case{14, 0}, Case{-3, 0}}) {
        World.Controls[7] = c.position;
        Steps(2);
        EXPECT_EQ(N(31).Closed, c.closed) << "position " << c.position;
    }
    EXPECT_EQ(N(32).Closed, 1);
}

TEST_P(CircuitSolverTest, PanelSwitchesOverrideEverything) {
    Node(1, 100);
    Node(2, 1, 1);
    AddCircuitLink(2, 999, 0);
    AddCircuitNode(40, 1, 0, 0, 2, 0, 0, 0); // relay contact of coil 2
    AddCircuitNode(41, 1, 0, 0, 0, 0, 0, 9); // control contact
    World.Controls[9] = 0;
    Node(42, 1);
    // The volume record's last field names node 42.
    World.Volumes.push_back({5, 1.0f, 9.0f, 5.0f, 0.0f, 42});
    World.LineLive = true;
    struct Case {
        int32_t node;
        int8_t state;
        uint8_t inverted;
        uint8_t closed;
    };
    // Switch state 1 closes and 2 opens, and inverted swaps them. States 0 and −1 hand node 40
    // back to its coil, which the live lamp 2 keeps closed.
    const Case cases[] = {{40, 2, 0, 0}, {40, 1, 1, 0}, {41, 1, 0, 1}, {41, 2, 1, 1},
                          {42, 2, 0, 0}, {40, 0, 0, 1}, {40, -1, 0, 1}};
    for (const Case& c : cases) {
        World.Switches = {{c.node, c.state, c.inverted}};
        Steps(2);
        EXPECT_EQ(N(c.node).Closed, c.closed)
            << c.node << " state " << int(c.state) << " inverted " << int(c.inverted);
    }
}

TEST_P(CircuitSolverTest, PressureSwitchBand) {
    Node(42, 100, 0, 0);
    // Node 42 closes for pressures from 5 up to but not including 8. The second volume names no
    // node and must change nothing.
    World.Volumes.push_back({5, 1.0f, 0.0f, 5.0f, 8.0f, 42});
    World.Volumes.push_back({6, 1.0f, 9.0f, 5.0f, 0.0f, 4242}); // names no node
    struct Case {
        float pressure;
        uint8_t closed;
    };
    for (const Case c :
         {Case{4.9f, 0}, Case{5.0f, 1}, Case{7.9f, 1}, Case{8.0f, 0}, Case{9.0f, 0}}) {
        World.Volumes[0].Pressure = c.pressure;
        CircuitStep();
        EXPECT_EQ(N(42).Closed, c.closed) << c.pressure;
    }
}

TEST_P(CircuitSolverTest, VentilsOpenFromTheirCoilAndMoveAir) {
    Node(1, 100);
    Node(3990, 1, 1);
    AddCircuitLink(3990, 999, 0);
    // Without a link to 999 the coil of 3980 gets no return, so its valve stays shut.
    Node(3980, 1, 1); // never returned: no current
    World.Volumes = {
        {50, 100.0f, 9.0f}, {3990, 1.0f, 0.0f}, {3980, 1.0f, 4.0f}, {3970, 1.0f, 4.0f}};
    // Valve 3990's coil carries current and opens it. The negative id −3970 is a valve that passes
    // while de-energised, gated by cock 12. The fourth entry's last field holds it open
    // regardless.
    World.Ventils = {{3990, 50, 0}, {3980, 50, 0}, {-3970, 50, 12}, {3980, 50, 0, 1}};
    World.Cocks[12] = 0;
    World.LineLive = true;
    Steps(2);
    EXPECT_EQ(World.Ventils[0].Open, 1);
    EXPECT_EQ(World.Ventils[1].Open, 0);
    EXPECT_EQ(World.Ventils[2].Open, 0); // de-energised negative valve passes, but its cock is shut
    EXPECT_EQ(World.Ventils[3].Open, 1); // held by the mouse
    // Valve 1 passes twice, valve 4 twice; valve 2 vents its own volume each step.
    const std::vector<std::pair<int32_t, int32_t>> flows = {
        {50, 3990}, {50, 3980}, {50, 3990}, {50, 3980}};
    // Each open, passing valve records (source, own volume) once per step in valve order, so two
    // steps give two pairs each.
    EXPECT_EQ(World.Flows, flows);
    EXPECT_LT(World.Volumes[2].Pressure, 4.0f);
    EXPECT_FLOAT_EQ(World.Volumes[3].Pressure, 4.0f); // shut cock: neither flow nor vent
    World.Cocks[12] = 1;
    CircuitStep();
    const std::vector<std::pair<int32_t, int32_t>> opened = {{50, 3990}, {50, 3970}, {50, 3980}};
    // With cock 12 open, the negative valve now passes too, between the other two.
    EXPECT_EQ(std::vector(World.Flows.end() - 3, World.Flows.end()), opened);
}

TEST_P(CircuitSolverTest, JumpersJoinTerminalNodes) {
    Node(1, 100);
    Node(2, 2);
    Node(3, 3, 1);
    Node(4, 4);
    World.Terminals = {{1, 1}, {2, 2}, {3, 3}, {4, 999}, {5, 4242}, {6, 4}};
    World.LineLive = true;
    // Each jumper starts at a terminal, and B sets the terminal at its other end. Terminal 4 maps
    // to 999, so jumper 3 brings the return to the load 3. Terminal 5 maps to 4242, which is no
    // node.
    ASSERT_TRUE(AddJumper(1, 1));
    Jumpers[1].B = 2; // 1 feeds 2
    ASSERT_TRUE(AddJumper(2, 1));
    Jumpers[2].B = 3; // 2 feeds the load 3
    ASSERT_TRUE(AddJumper(4, 1));
    Jumpers[3].B = 3; // the return reaches 3 through a jumper from 999 at its first end
    ASSERT_TRUE(AddJumper(5, 1));
    Jumpers[4].B = 6;             // an end without a node does nothing
    // Its B is never set, so node 4 stays 0/0.
    ASSERT_TRUE(AddJumper(6, 1)); // still being dragged
    CircuitStep();
    // Node 2 gets supply through jumper 1 but no return: nothing joins it to 999.
    EXPECT_EQ(Marks(2), "1/0");
    EXPECT_EQ(Marks(3), "1/1");
    EXPECT_EQ(Marks(4), "0/0");
    EXPECT_EQ(CircuitNodes[0].Plus + CircuitNodes[0].Minus + CircuitNodes[0].Closed, 0);
}

TEST_P(CircuitSolverTest, GotoSegmentJumpsAtTheEndOfTheStep) {
    GotoSegment = 250;
    CircuitStep();
    EXPECT_EQ(World.Jumps, std::vector<int32_t>{250});
    // The step clears GotoSegment after jumping, so the next step jumps nowhere.
    EXPECT_EQ(GotoSegment, 0);
    CircuitStep();
    EXPECT_EQ(World.Jumps.size(), 1u);
}

TEST_P(CircuitSolverTest, GroupsRunOnceMoreOverTheirRange) {
    // A chain whose index order turns at every step gains one node per pass: the four
    // main passes reach 14, a group's two extra passes reach 15 and 16.
    Node(16, 15);
    Node(14, 13);
    Node(12, 11);
    Node(11, 100);
    Node(13, 12);
    Node(15, 14);
    World.LineLive = true;
    CircuitStep();
    EXPECT_EQ(N(14).Plus, 1);
    EXPECT_EQ(N(15).Plus, 0);
    EXPECT_EQ(N(16).Plus, 0);
    ASSERT_TRUE(BeginCircuitGroup());
    // The group spans every node index, so its extra passes cover the whole chain.
    CircuitGroups[1].First = 1;
    CircuitGroups[1].Last = static_cast<int16_t>(CircuitNodeCount);
    CircuitStep();
    EXPECT_EQ(N(16).Plus, 1);
}

} // namespace
