// The once-a-second step as the worker runs it, with the unit's hint: the step builds
// the hint before it takes the line's voltage from the catenary under the train.
#include "units/emu/tests/emu_fixture.h"

#include "base/language.h"
#include "base/sim_state.h"
#include "core/second_step_parts.h"
#include "core/worker.h"
#include "equipment/score.h"
#include "world/track.h"

namespace {

class EmuSecondTest : public EmuFixture {
protected:
    void TearDown() override {
        Tracks[1].clear();
        TrackSegmentCounts[1] = 0;
        CurrentSegment = 0;
        LangStrings = {};
        HintText.clear();
        ResetSecondStepParts();
        EmuFixture::TearDown();
    }
    // A fresh run standing on an electrified line of `kind` that no step has read yet.
    static void Line(uint8_t kind) {
        ResetSecondStepParts();
        Tracks[1].assign(3, TTrackSegment{});
        for (TTrackSegment& s : Tracks[1]) s.Catenary = kind;
        TrackSegmentCounts[1] = 2;
        CurrentSegment = 1;
        Professional = 0;
        for (int n = 146; n <= 200; ++n)
            LangStrings[static_cast<size_t>(n)] = "t" + std::to_string(n);
    }
};

// The AC unit's first hint of a run is the wrong-voltage advice, read from the 0 the
// line voltage starts at; a second later it sees 27.5 kV and gives its own.
TEST_F(EmuSecondTest, FirstHintOfAnAcUnitPredatesTheLineVoltage) {
    Load(kEd9m, 9, 4);
    Line(25);
    SecondStep();
    EXPECT_EQ(HintText, "t157");
    EXPECT_DOUBLE_EQ(LineVoltage, 27.5);
    SecondStep();
    EXPECT_NE(HintText, "t157");
    EXPECT_FALSE(HintText.empty());
}

} // namespace
