// The ChS4KVR circuit table as the unit loads it: the random timing of relay 3710 and
// a few behaviours of the solved table that its description calls out.
#include <cstdlib>

#include "base/random.h"
#include "equipment/tests/circuit_fixture.h"
#include "units/chs4kvr/circuit_table.h"

namespace {

std::string TablePath() {
    const char* dir = std::getenv("MAGISTRAL_SOURCE_DIR");
    return std::string(dir != nullptr ? dir : CIRCUIT_SOURCE_DIR) + "/units/chs4kvr/circuit.txt";
}

class Chs4kvrCircuitTest : public CircuitTest,
                           public ::testing::WithParamInterface<TCircuitSolver> {
protected:
    void SetUp() override {
        CircuitTest::SetUp();
        CircuitSolverMode = GetParam();
    }
};

INSTANTIATE_TEST_SUITE_P(BothSolvers, Chs4kvrCircuitTest,
                         ::testing::Values(TCircuitSolver::Literal, TCircuitSolver::Fast),
                         SolverName);

TEST_P(Chs4kvrCircuitTest, LoadWritesTheFanRelayTimingAfterItsNode) {
    int nodes = 0;
    bool timingBeforeItsNode = false;
    ASSERT_TRUE(Chs4kvr_LoadCircuitTable(TablePath(), [&](const auto& node, int32_t) {
        ++nodes;
        if (node.Id == 3710) timingBeforeItsNode = RelayTimings.count(3710) != 0;
    }));
    EXPECT_EQ(nodes, 690);
    EXPECT_FALSE(timingBeforeItsNode);
    ASSERT_EQ(RelayTimings.size(), 3u);
    const TRelayTiming& fan = RelayTimings[3710];
    EXPECT_TRUE(fan.ReleaseDelay == 50 || fan.ReleaseDelay == 5);
    EXPECT_TRUE(fan.HoldNode == 822 || fan.HoldNode == 660 || fan.HoldNode == 664);
}

TEST(Chs4kvrFanRelay, DrawsFollowTheStatedOdds) {
    constexpr int kLoads = 45000;
    int shortDelay = 0, hold822 = 0, hold660 = 0, hold664 = 0;
    for (int load = 0; load < kLoads; ++load) {
        RandomSeed(static_cast<uint64_t>(load) * 7919u + 1u);
        const TRelayTiming t = Chs4kvr_DrawFanRelayTiming();
        shortDelay += t.ReleaseDelay == 5;
        hold822 += t.HoldNode == 822;
        hold660 += t.HoldNode == 660;
        hold664 += t.HoldNode == 664;
        ASSERT_TRUE(t.ReleaseDelay == 5 || t.ReleaseDelay == 50);
    }
    // Within about four standard deviations of 1/20, 14/15, 2/45 and 1/45.
    EXPECT_NEAR(shortDelay / double(kLoads), 1.0 / 20.0, 0.005);
    EXPECT_NEAR(hold822 / double(kLoads), 14.0 / 15.0, 0.005);
    EXPECT_NEAR(hold660 / double(kLoads), 2.0 / 45.0, 0.004);
    EXPECT_NEAR(hold664 / double(kLoads), 1.0 / 45.0, 0.003);
    EXPECT_EQ(hold822 + hold660 + hold664, kLoads);
}

TEST_P(Chs4kvrCircuitTest, StatedBehavioursOfTheSolvedTable) {
    ASSERT_TRUE(Chs4kvr_LoadCircuitTable(TablePath()));
    // Nothing live: the current-sensing nodes open, and 26256 (whose control 5 this unit
    // never registers) follows only its coil 2620, closing as a released contact.
    CircuitStep();
    for (int32_t sensing : {7010, 8, 145, 146}) EXPECT_EQ(N(sensing).Closed, 0) << sensing;
    EXPECT_EQ(N(26256).Closed, 1);
    // 85000 is closed only in position 0 of control 850.
    for (int32_t position = -2; position <= 13; ++position) {
        World.Controls[850] = position;
        CircuitStep();
        EXPECT_EQ(N(85000).Closed, position == 0 ? 1 : 0) << position;
    }
}

} // namespace
