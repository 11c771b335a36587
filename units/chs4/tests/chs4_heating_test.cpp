// The train-heating winding of the transformer: switched by control 7001, fed with the
// transformer, and warming while the tap changer stands between positions 0 and 1.
#include "units/chs4/tests/chs4_unit_fixture.h"

#include "equipment/heating.h"

namespace {

class Chs4HeatingTest : public Chs4UnitTest, public ::testing::WithParamInterface<uint16_t> {
protected:
    void SetUp() override {
        Chs4UnitTest::SetUp();
        LocomotiveType = GetParam();
        Load(GetParam());
        Chs4_Reset();
        CircuitHooks.LineLive = [] { return true; };
        FindAirCock(996)->State = 0; // the tap changer stays where the load put it
    }
    // One circuit step with the pantograph up and the main switch held closed.
    static void Step() {
        CircuitNodeById(1).Closed = 1;
        CircuitNodeById(6).Closed = 1;
        CircuitStep();
    }
    static float Temperature() {
        const int32_t k = FindHeatedElement(153);
        return k > 0 ? HeatedElements[static_cast<size_t>(k)].Temperature : -1.0f;
    }
};

TEST_P(Chs4HeatingTest, ControlSwitchesTheWindingThatWarmsOnlyBetweenPositionsZeroAndOne) {
    if (GetParam() == kChs4) {
        // The ChS4 has no winding: nothing switches or feeds it, its element stays cold.
        EXPECT_EQ(FindCabControl(7001), nullptr);
        EXPECT_EQ(FindCircuitNode(153), 0);
        for (int i = 0; i < 5; ++i) Step();
        EXPECT_EQ(Temperature(), 0.0f);
        return;
    }
    const TCabControl* control = FindCabControl(7001);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->View, 9);
    EXPECT_EQ(control->Position, 1); // the heating cable starts plugged in
    ASSERT_EQ(LocoSections[0].ControllerPosition, 0.25f);

    // The control moves the contact after a solve; the next solve feeds the winding and
    // the logic of the step after that warms it.
    Step();
    Step();
    EXPECT_EQ(CircuitNodeById(153).Plus, 1);
    EXPECT_EQ(CircuitNodeById(700).Plus, 1);
    Step();
    EXPECT_EQ(Temperature(), 10.0f);

    FindCabControl(7001)->Position = 0; // cable unplugged: unfed, it keeps its heat
    Step();
    Step();
    EXPECT_EQ(CircuitNodeById(153).Plus, 0);
    const float held = Temperature();
    Step();
    EXPECT_EQ(Temperature(), held);

    LocoSections[0].ControllerPosition = 0.5f; // off position 0.25 it cools, fed or not
    Step();
    EXPECT_EQ(Temperature(), held - 10.0f);
}

class Chs4kvrHeatingTest : public Chs4HeatingTest {};

TEST_P(Chs4kvrHeatingTest, WindingLeftFedBetweenZeroAndOneBurnsAndShorts) {
    for (int i = 0; i < 12; ++i) Step();
    EXPECT_EQ(Temperature(), 100.0f); // the logic stops adding at 100
    UpdateHeatedElements();
    EXPECT_TRUE(HeatedElementBurning(153));
    EXPECT_EQ(CircuitNodeById(153).Minus, 2); // fed and burning: a short to earth
}

INSTANTIATE_TEST_SUITE_P(BothUnits, Chs4HeatingTest, ::testing::Values(kChs4, kChs4kvr),
                         [](const auto& test) { return test.param == kChs4 ? "Chs4" : "Chs4kvr"; });

INSTANTIATE_TEST_SUITE_P(Chs4kvr, Chs4kvrHeatingTest, ::testing::Values(kChs4kvr));

} // namespace
