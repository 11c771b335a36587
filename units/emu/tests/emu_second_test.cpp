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

// The first step builds the hint before it reads the line: the 0 the voltage starts at
// under a live wire is no reading, and the AC unit on its own 27.5 kV gets its own hint
// from the start. Under the other system's wire the advice comes a second later, once
// the voltage is read; where there is no wire, at once.
TEST_F(EmuSecondTest, FirstHintWaitsForTheLineVoltage) {
    struct Case {
        uint16_t unit;
        uint8_t kind;
        bool first, second; // the wrong-voltage advice after the first and second steps
    } cases[] = {{kEd9m, 25, false, false},
                 {kEd9m, 3, false, true},
                 {kEd9m, 0, true, true},
                 {kEd4m, 3, false, false},
                 {kEd4m, 25, false, true}};
    for (const Case& c : cases) {
        Load(c.unit, 9, 4);
        Line(c.kind);
        const std::string what = std::to_string(c.unit) + " on kind " + std::to_string(c.kind);
        SecondStep();
        EXPECT_EQ(HintText == "t157", c.first) << what;
        EXPECT_FALSE(HintText.empty()) << what;
        SecondStep();
        EXPECT_EQ(HintText == "t157", c.second) << what;
    }
}

} // namespace
