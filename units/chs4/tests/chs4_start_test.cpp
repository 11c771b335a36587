// The start of a run: the worker's first round runs the once-a-second step before the
// first logic step, while the servo still stands at the angle the load gave it (the
// controller a quarter up); the first hint is the row the state after that step meets.
#include "units/chs4/tests/chs4_unit_fixture.h"

#include "base/language.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "equipment/score.h"
#include "units/chs4/chs4_drive.h"

#include <string>

namespace {

class Chs4StartTest : public Chs4UnitTest, public ::testing::WithParamInterface<uint16_t> {
protected:
    void SetUp() override {
        Chs4UnitTest::SetUp();
        LocomotiveType = GetParam();
        Load(GetParam());
        Chs4_Reset();
        for (int n = 146; n <= 182; ++n)
            LangStrings[static_cast<size_t>(n)] = "t" + std::to_string(n);
        LangStringCount = 182;
        Professional = 0;
        LineVoltage = 27.5;
        HintText.clear();
    }
    void TearDown() override {
        ResetLanguage();
        ResetDriverScore();
        LineVoltage = 0.0;
        Chs4UnitTest::TearDown();
    }
};

TEST_P(Chs4StartTest, FirstHintIsTheRowTheStateAfterTheFirstStepMeets) {
    ASSERT_EQ(LocoSections[0].ControllerPosition, 0.25f);
    ASSERT_EQ(CircuitNodeById(6).Closed, 0);
    Chs4_Update(); // job A
    CircuitStep(); // job B: the logic turns the servo back to its rest, then the solve
    Chs4_AirStep();
    EXPECT_EQ(LocoSections[0].ControllerPosition, 0.0f);
    EXPECT_EQ(CircuitNodeById(6).Closed, 0);
    EXPECT_EQ(HintText, "t172 Shift+P") << "the main switch, the controller at 0";
    // The next seconds build it as before.
    LocoSections[0].ControllerPosition = 1.0f;
    Chs4_Update();
    EXPECT_EQ(HintText, "t175 E");
}

INSTANTIATE_TEST_SUITE_P(BothUnits, Chs4StartTest, ::testing::Values(kChs4, kChs4kvr),
                         [](const auto& test) {
                             return test.param == kChs4 ? std::string("ChS4")
                                                        : std::string("ChS4KVR");
                         });

} // namespace
