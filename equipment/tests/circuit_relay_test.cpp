// Relay contacts following their coils: stages, shared release countdowns, hold nodes,
// normally closed contacts and clicks, with both solvers.
#include "equipment/tests/circuit_fixture.h"

namespace {

class CircuitRelayTest : public CircuitTest, public ::testing::WithParamInterface<TCircuitSolver> {
protected:
    // Coil 5 (a load) hangs from the line and returns by a link: energised while the
    // line is live.
    void SetUp() override {
        CircuitTest::SetUp();
        CircuitSolverMode = GetParam();
        AddCircuitNode(1, 100, 0, 1, 0, 0, 0, 0);
        AddCircuitNode(5, 1, 1, 1, 0, 0, 0, 0);
        AddCircuitLink(5, 999, 0);
    }
    // A contact that has an on coil starts open, and one with only an off coil starts closed. Gain
    // sets how loud its switching sounds: 10 gives a click of 1.0, 5 gives 0.5, and 0 gives none.
    static void Contact(int32_t id, int32_t onCoil, int32_t offCoil, uint8_t gain = 0) {
        AddCircuitNode(id, 1, 0, onCoil > 0 ? 0 : 1, onCoil, offCoil, gain, 0);
    }
    // The line state is set before the solve, so the coil reacts to it within the same step.
    static void Step(bool line) {
        World.LineLive = line;
        CircuitStep();
    }
};

INSTANTIATE_TEST_SUITE_P(BothSolvers, CircuitRelayTest,
                         ::testing::Values(TCircuitSolver::Literal, TCircuitSolver::Fast),
                         SolverName);

TEST_P(CircuitRelayTest, EachRelayStageTakesOneSolve) {
    Contact(6, 5, 0);                       // contact of coil 5
    AddCircuitNode(7, 6, 1, 1, 0, 0, 0, 0); // coil 7 behind it
    AddCircuitLink(7, 999, 0);
    AddCircuitNode(8, 1, 0, 0, 7, 0, 0, 0); // contact of coil 7
    Step(true);
    EXPECT_EQ(N(6).Closed, 1);
    EXPECT_EQ(N(7).Minus, 0);
    EXPECT_EQ(N(8).Closed, 0);
    // Coil 7 only sees contact 6 closed on the following solve, so the second contact in the chain
    // closes one step after the first.
    Step(true);
    EXPECT_EQ(N(7).Minus, 1);
    EXPECT_EQ(N(8).Closed, 1);
}

TEST_P(CircuitRelayTest, ReleaseCountdownIsSharedByTheCoilsContacts) {
    struct Case {
        uint8_t delay;
        std::vector<int> opensInStep; // per contact, in index order
    };
    // Each case gives coil 5's release delay and the step after the line drops at which each
    // contact opens. All contacts of a coil draw on one countdown, so more contacts open it
    // sooner. With delay 4 and two contacts, they open at steps 3 and 2, while delay 5 with one
    // contact opens at step 5.
    const Case cases[] = {{0, {1}}, {5, {5}}, {4, {3, 2}}, {1, {1, 1}}, {3, {2, 2, 1}}};
    for (const Case& c : cases) {
        // Setup runs again for every case, so timings and contacts from the previous case don't
        // carry over.
        SetUp();
        // A delay of 0 leaves the coil's timing untouched, and its contact is expected to open on
        // the first unpowered step.
        if (c.delay > 0) RelayTimingOf(5).ReleaseDelay = c.delay;
        for (size_t k = 0; k < c.opensInStep.size(); ++k)
            Contact(static_cast<int32_t>(10 + k), 5, 0);
        Step(true);
        std::vector<int> opened(c.opensInStep.size(), 0);
        // Only the first step at which a contact reads open is kept, even if it closes again
        // later.
        for (int step = 1; step <= 10; ++step) {
            Step(false);
            for (size_t k = 0; k < opened.size(); ++k)
                if (opened[k] == 0 && N(static_cast<int32_t>(10 + k)).Closed == 0) opened[k] = step;
        }
        EXPECT_EQ(opened, c.opensInStep) << "delay " << int(c.delay);
    }
}

TEST_P(CircuitRelayTest, NormallyClosedContactMirrorsTheRule) {
    RelayTimingOf(5).ReleaseDelay = 2;
    // This contact has only an off coil and gain 10. It starts closed and opens, with one click of
    // 1.0, as soon as coil 5 is energised.
    Contact(9, 0, 5, 10);
    Step(true);
    EXPECT_EQ(N(9).Closed, 0);
    EXPECT_EQ(World.Clicks, std::vector<double>{1.0});
    Step(false);
    EXPECT_EQ(N(9).Closed, 0);
    // With release delay 2, the contact stays open through one unpowered step and closes on the
    // second, which adds a second click.
    Step(false);
    EXPECT_EQ(N(9).Closed, 1);
    EXPECT_EQ(World.Clicks.size(), 2u);
}

TEST_P(CircuitRelayTest, HoldNodeKeepsTheContactsReleased) {
    AddCircuitNode(30, 30, 0, 1, 0, 0, 0, 0); // never supplied
    TRelayTiming& timing = RelayTimingOf(5);
    timing.ReleaseDelay = 9;
    timing.HoldNode = 30;
    Contact(6, 5, 0, 5);
    Contact(7, 0, 5);
    // Node 30 has no supply, so coil 5 is treated as released even with the line live. The
    // normally open contact stays open and the normally closed one stays closed.
    for (int i = 0; i < 3; ++i) Step(true);
    EXPECT_EQ(N(6).Closed, 0);
    EXPECT_EQ(N(7).Closed, 1);
    // Opened again right after closing, so it clicks in every step.
    EXPECT_EQ(World.Clicks, std::vector<double>(3, 0.5));
    Step(false); // the unsupplied hold node cuts the delay
    EXPECT_EQ(timing.Countdown, 0);
}

TEST_P(CircuitRelayTest, MissingHoldNodeCountsAsUnsupplied) {
    // No node has id 4242, which the relay must treat like a hold node without supply.
    RelayTimingOf(5).HoldNode = 4242;
    Contact(6, 5, 0);
    Step(true);
    EXPECT_EQ(N(6).Closed, 0);
}

TEST_P(CircuitRelayTest, SuppliedHoldNodeLetsTheRelayWork) {
    // Node 1 is the live line, so the hold is satisfied and the coil works as usual.
    RelayTimingOf(5).HoldNode = 1;
    Contact(6, 5, 0);
    Step(true);
    EXPECT_EQ(N(6).Closed, 1);
}

TEST_P(CircuitRelayTest, BothCoilsEndWithTheNormallyClosedRule) {
    // This contact names coil 5 as both its on and off coil and starts open. The test expects it
    // to follow the normally closed rule: open while energised, closed after release.
    AddCircuitNode(6, 1, 0, 0, 5, 5, 0, 0);
    Step(true);
    EXPECT_EQ(N(6).Closed, 0);
    Step(false);
    EXPECT_EQ(N(6).Closed, 1);
}

TEST_P(CircuitRelayTest, MissingCoilLeavesTheContactAlone) {
    // Coil 4242 doesn't exist, so both contacts keep their starting state and, despite gain 10,
    // neither clicks.
    AddCircuitNode(6, 1, 0, 1, 4242, 0, 10, 0);
    AddCircuitNode(7, 1, 0, 0, 0, 4242, 10, 0);
    Step(true);
    EXPECT_EQ(N(6).Closed, 1);
    EXPECT_EQ(N(7).Closed, 0);
    EXPECT_TRUE(World.Clicks.empty());
    // A missing coil must not get a relay timing entry created for it.
    EXPECT_EQ(RelayTimings.count(4242), 0u);
}

TEST_P(CircuitRelayTest, ClicksFollowGainAndMute) {
    Contact(6, 5, 0, 10);
    Contact(7, 5, 0, 5);
    Contact(8, 5, 0, 5);
    // A muted contact still switches but adds no click.
    N(8).ClickMuted = 1;
    Contact(11, 5, 0); // silent
    Step(true);
    // Clicks are expected in contact order, one per audible switch: contact 6 at gain 10 gives 1.0
    // and contact 7 at gain 5 gives 0.5. Muted contact 8 and silent contact 11 add nothing.
    EXPECT_EQ(World.Clicks, (std::vector<double>{1.0, 0.5}));
    Step(true); // no change, no click
    EXPECT_EQ(World.Clicks.size(), 2u);
    Step(false);
    // Release clicks the same contacts again at the same loudness.
    EXPECT_EQ(World.Clicks, (std::vector<double>{1.0, 0.5, 1.0, 0.5}));
}

} // namespace
