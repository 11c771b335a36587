/*
 * Tests the instructor event table and the sound slots. The event tests register the table and
 * check sampled entries by number and by name, the refusal of numbers outside the table, and the
 * cutting of long names. The sound tests replace the backend's play, stop and gain entries with
 * lambdas that log into one shared list. They then check call order, the gain cap, fading one call
 * behind, and the handling of slots that are out of range or have no backend.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/instructor_events.h"
#include "base/sound_slots.h"

namespace {

TEST(InstructorEventsTest, RegistersTheTableInOrder) {
    ResetInstructorEvents();
    RegisterInstructorEvents();
    // The table is indexed from 1: the cases start at number 1 and are read as
    // InstructorEvents[number].
    ASSERT_EQ(InstructorEventCount, 75);
    struct Case {
        int number;
        const char* name;
        uint8_t key1, key2;
    } cases[] = {{1, "strelka", '1', '2'},          {4, "rail_750", 17, '4'},
                 {13, "nachalo", '1', 189},         {14, "konec", '1', 187},
                 {15, "ponab", '1', 220},           {17, "signal_red", 0, 0},
                 {43, "mvps_navstrechu", '5', '0'}, {58, "exit_signal", '7', 187},
                 {61, "rain -", '8', '0'},          {75, "KS_null", 0, 0}};
    for (const Case& c : cases) {
        const TInstructorEvent& e = InstructorEvents[c.number];
        EXPECT_EQ(e.Name, c.name);
        EXPECT_EQ(e.Key1, c.key1) << c.name;
        EXPECT_EQ(e.Key2, c.key2) << c.name;
        EXPECT_EQ(e.State, 0);
        EXPECT_EQ(InstructorEventByName(c.name), c.number);
    }
    // An unknown name gives 0, a number no registered event has.
    EXPECT_EQ(InstructorEventByName("no such"), 0);
}

TEST(InstructorEventsTest, NumbersOutsideTheTableAreRefused) {
    ResetInstructorEvents();
    RegisterInstructorEvents();
    SetEventState(43, 2);
    EXPECT_EQ(EventState(43), 2);
    // 76 is one past the 75 registered entries; none of these numbers keeps a state or counts as
    // an event.
    for (int bad : {0, -1, 76, 1000}) {
        SetEventState(bad, 1);
        EXPECT_EQ(EventState(bad), 0) << bad;
        EXPECT_FALSE(IsInstructorEvent(bad));
    }
    // This lands at number 76, after the registered entries, and its name is kept to its first 20
    // characters.
    AddInstructorEvent("a_name_longer_than_twenty", 0, 0);
    EXPECT_EQ(InstructorEvents[76].Name, "a_name_longer_than_t");
}

struct Call {
    char what; // p play, s stop, g gain
    int32_t slot;
    double gain;
    bool operator==(const Call&) const = default;
};
// A function-local static lets the captureless backend lambdas reach the list.
std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
}

class SoundSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSoundSlots();
        Calls().clear();
        SoundBackend.Play = [](int32_t slot) { Calls().push_back({'p', slot, 0}); };
        SoundBackend.Stop = [](int32_t slot) { Calls().push_back({'s', slot, 0}); };
        SoundBackend.SetGain = [](int32_t slot, double gain) {
            Calls().push_back({'g', slot, gain});
        };
    }
    void TearDown() override { ResetSoundSlots(); }
};

TEST_F(SoundSlotsTest, SetPlaysOnceAndCapsTheGain) {
    SoundSet(1, 5, 2.5);
    SoundSet(1, 5, 0.5);
    SoundSet(0, 5, 0.5);
    // First call: gain 2.5 is capped to 1.0, then play. Second: only a gain, with no second play.
    // A first argument of 0: the gain is set, then stop.
    const std::vector<Call> want = {
        {'g', 5, 1.0}, {'p', 5, 0}, {'g', 5, 0.5}, {'g', 5, 0.5}, {'s', 5, 0}};
    EXPECT_EQ(Calls(), want);
}

TEST_F(SoundSlotsTest, FadeReachesTheSourceOneCallLate) {
    // Four fades toward 0.5 in steps of 0.2 send 0, 0.2, 0.4 and 0.5: each call passes on the
    // level from before its own step, and the source is played once.
    for (int k = 0; k < 4; ++k) SoundFade(3, 0.5, 0.2f);
    std::vector<double> gains;
    int plays = 0;
    for (const Call& c : Calls()) {
        if (c.what == 'g') gains.push_back(c.gain);
        plays += c.what == 'p';
    }
    ASSERT_EQ(gains.size(), 4u);
    EXPECT_NEAR(gains[0], 0.0, 1e-6);
    EXPECT_NEAR(gains[1], 0.2, 1e-6);
    EXPECT_NEAR(gains[2], 0.4, 1e-6);
    EXPECT_NEAR(gains[3], 0.5, 1e-6);
    EXPECT_EQ(plays, 1);
    // Fading out: the slot stops on the call after its gain reached 0.
    Calls().clear();
    // Fading toward 0 in steps of 0.3, only the last logged call may be the stop.
    for (int k = 0; k < 3; ++k) SoundFade(3, 0.0, 0.3f);
    int stopsBeforeLast = 0;
    for (size_t i = 0; i + 1 < Calls().size(); ++i) stopsBeforeLast += Calls()[i].what == 's';
    EXPECT_EQ(stopsBeforeLast, 0);
    EXPECT_EQ(Calls().back().what, 's');
}

TEST_F(SoundSlotsTest, OutOfRangeSlotsAndNoDeviceAreHarmless) {
    // Slots 0, 33, -1 and 40 produce no backend call at all.
    SoundSet(1, 0, 1.0);
    SoundSet(1, 33, 1.0);
    SoundPlay(-1);
    SoundFade(40, 1.0, 0.1f);
    EXPECT_TRUE(Calls().empty());
    // With no backend bound, the calls still run and the slot's state is still kept, read here as
    // 0.98.
    ResetSoundSlots(); // no backend at all
    SoundSet(1, 17, 0.5);
    SoundFade(17, 0, 0.02f);
    EXPECT_FLOAT_EQ(SoundSlotState[17], 0.98f);
}

} // namespace
