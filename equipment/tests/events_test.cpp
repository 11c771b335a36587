/*
 * Tests the instructor event table, the random element faults, the coded random-event draws with
 * their timers and levels, and the heated elements, all through globals the fixtures share.
 * EventsTest passes held keys to EventForHeldKeys through a static set that a plain predicate
 * reads. It then toggles and reads events by their table number. The draw tests reset and
 * re-register the table for every case, so counting the switched-on events isolates one draw.
 * HeatingTest registers circuit nodes 50 and 60 before each test, and its helper adds one element
 * and returns the newest entry.
 */
#include "equipment/tests/run_fixture.h"

#include "base/driver_input.h"
#include "equipment/heating.h"

#include <cmath>
#include <set>

namespace {

// A function-local static, so the test body and Held, which takes no capture, see the same keys;
// each assignment replaces the whole set.
std::set<int32_t>& HeldKeys() {
    static std::set<int32_t> keys;
    return keys;
}

bool Held(int32_t key) {
    return HeldKeys().count(key) != 0;
}

class EventsTest : public RunTest {};

// Each entry from 1 to InstructorEventCount must be found from exactly its own two keys and then
// go on and off again. Entries whose Key1 is 0 have no keys and must never be found; 64 entries
// carry keys.
TEST_F(EventsTest, EveryEventTogglesByItsKeys) {
    int32_t withKeys = 0;
    for (int32_t n = 1; n <= InstructorEventCount; ++n) {
        const TInstructorEvent& e = InstructorEvents[static_cast<size_t>(n)];
        HeldKeys() = {e.Key1, e.Key2};
        const int32_t found = EventForHeldKeys(Held);
        if (e.Key1 == 0) {
            EXPECT_EQ(found, 0) << e.Name;
            continue;
        }
        ++withKeys;
        // ASSERT rather than EXPECT: with a wrong number, the toggles below would change another
        // event's state.
        ASSERT_EQ(found, n) << e.Name;
        ToggleInstructorEvent(found);
        EXPECT_EQ(EventState(n), 1) << e.Name;
        ToggleInstructorEvent(found);
        EXPECT_EQ(EventState(n), 0) << e.Name;
    }
    EXPECT_EQ(withKeys, 64);
    HeldKeys() = {'1'};
    EXPECT_EQ(EventForHeldKeys(Held), 0);
    EXPECT_EQ(EventForHeldKeys(nullptr), 0);
    // A further stage goes back to off; numbers outside the table do nothing.
    SetEventState(37, 2);
    ToggleInstructorEvent(37);
    EXPECT_EQ(EventState(37), 0);
    ToggleInstructorEvent(0);
    ToggleInstructorEvent(76);
}

TEST_F(EventsTest, FaultCandidatesAreCappedAndDrawnEvenly) {
    AddRandomElementFault(); // none registered: nothing
    EXPECT_EQ(ElementFaultCount, 0);
    // The registry keeps 200 candidates and drops the 201st (node 1201). It is 1-based, so slot
    // 200 holds node 1200. Modes alternate with k % 2: node 1001 has mode 1 and node 1002 has mode
    // 0.
    for (int32_t k = 1; k <= 201; ++k) AddFaultCandidate(1000 + k, static_cast<uint8_t>(k % 2));
    EXPECT_EQ(FaultCandidateCount, 200);
    EXPECT_EQ(FaultCandidates[200].NodeId, 1200);
    std::set<int32_t> hit;
    for (int k = 0; k < 4000; ++k) {
        AddRandomElementFault();
        const TElementFault& f = ElementFaults.back();
        ASSERT_GE(f.Id, 1001);
        ASSERT_LE(f.Id, 1200);
        ASSERT_GE(f.Delay, 0);
        ASSERT_LT(f.Delay, 2000);
        EXPECT_EQ(f.Mode, (f.Id - 1000) % 2);
        hit.insert(f.Id);
    }
    // 4000 even draws over 200 candidates give each about 20 hits, so missing any one by chance
    // has probability near 200 × e^-20.
    EXPECT_EQ(hit.size(), 200u); // the first and the last candidate are reachable
}

// Each case gives a draw code, a speed, the event that code may switch on, and whether it must.
// Code 16 fires at 21 km/h but not at 20; code 14 at 30 but not at 10; code 22 at 10 but not at 1
// or 20. Codes 12 and 23 switch nothing on.
TEST_F(EventsTest, EachDrawActsOnItsCondition) {
    struct Case {
        int32_t code;
        double kmh;
        int32_t event; // the event the draw may switch on; 0 none
        bool fires;
    } cases[] = {
        {14, 30, 5, true},  {14, 10, 5, false}, {15, 0, 6, true},   {16, 21, 9, true},
        {16, 20, 9, false}, {20, 0, 32, true},  {22, 10, 27, true}, {22, 20, 27, false},
        {22, 1, 27, false}, {12, 50, 0, false}, {23, 50, 0, false},
    };
    for (const Case& c : cases) {
        // The table is reset and re-registered per case, so the count below sees only this draw's
        // event.
        ResetInstructorEvents();
        RegisterInstructorEvents();
        SetSpeedKmh(c.kmh);
        LineVoltage = 27.5;
        RandomEventDraw(c.code);
        int32_t on = 0;
        for (int32_t n = 1; n <= InstructorEventCount; ++n) on += EventOn(n) ? 1 : 0;
        if (c.fires) {
            EXPECT_TRUE(EventOn(c.event)) << c.code;
            EXPECT_EQ(on, 1) << c.code;
        } else {
            EXPECT_EQ(on, 0) << c.code;
        }
    }
    // Weather draws set rain and fog with their timers.
    RandomEventDraw(19);
    EXPECT_EQ(RainIntensity, 180);
    EXPECT_EQ(FogTarget, 1000);
    RandomEventDraw(24);
    EXPECT_EQ(FogTarget, 100);
    // Draw 21 closes one of the two signals, 28 drops a rail on one of two tracks: over
    // many draws both sides come up.
    int32_t enter = 0, exit = 0;
    // Events 57 and 58 are cleared before each draw so every draw is read alone: exactly one comes
    // on, and over 200 draws each side must come up more than 50 times.
    for (int k = 0; k < 200; ++k) {
        SetEventState(57, 0);
        SetEventState(58, 0);
        RandomEventDraw(21);
        enter += EventState(57);
        exit += EventState(58);
        EXPECT_EQ(EventState(57) + EventState(58), 1);
    }
    EXPECT_GT(enter, 50);
    EXPECT_GT(exit, 50);
}

TEST_F(EventsTest, TimersEndTheirEvents) {
    // Timer 2 ends the EPT fault only above 40 km/h.
    SetEventState(29, 1);
    // With the timer at 1, two steps at 30 km/h leave event 29 on; a single step once above 40
    // km/h ends it.
    RandomEventTimers[2] = 1;
    SetSpeedKmh(30);
    StepEventTimer(2);
    StepEventTimer(2);
    EXPECT_EQ(EventState(29), 1);
    SetSpeedKmh(45);
    StepEventTimer(2);
    EXPECT_EQ(EventState(29), 0);
    // Timer 3 clears the rain and the 1000 m fog; timer 8 the 100 m fog.
    RainIntensity = 180;
    FogTarget = 1000;
    SetEventState(35, 1);
    // At 2 the timer needs two steps. After the first, the rain is still 180. After the second,
    // the rain is 0, the fog target is 2000 and event 35 is off.
    RandomEventTimers[3] = 2;
    StepEventTimer(3);
    EXPECT_EQ(RainIntensity, 180);
    StepEventTimer(3);
    EXPECT_EQ(RainIntensity, 0);
    EXPECT_EQ(FogTarget, 2000);
    EXPECT_EQ(EventState(35), 0);
    FogTarget = 500;
    StepEventTimer(8);
    EXPECT_EQ(FogTarget, 500); // only the fog it made
    FogTarget = 100;
    StepEventTimer(8);
    EXPECT_EQ(FogTarget, 2000);
}

// Over many seconds of one level, each code comes up about once in level x 1500 draws.
TEST_F(EventsTest, LevelsDrawOverTheirRange) {
    // 30 km/h is above the 20 km/h that code 16 needs, so every draw of code 16 switches on event
    // 9.
    MakeTrack(5);
    SetSpeedKmh(30);
    const int32_t seconds = 300000;
    int32_t counts[4] = {};
    for (uint8_t level = 1; level <= 3; ++level) {
        RandomSeed(11);
        scenery = level;
        for (int32_t s = 0; s < seconds; ++s) {
            GenerateRandomEvents();
            if (EventOn(9)) { // code 16 at 30 km/h
                ++counts[level];
                SetEventState(9, 0);
            }
        }
        // Worked bounds: level 1 expects 300000 / 1500 = 200 hits within 4 × √200 ≈ 57. Level 2
        // expects 100 within 40, and level 3 about 66.7 within about 33.
        const double expected = seconds / (level * 1500.0);
        EXPECT_NEAR(counts[level], expected, 4 * std::sqrt(expected)) << int(level);
    }
    EXPECT_GT(counts[1], counts[2]);
    EXPECT_GT(counts[2], counts[3]);
    // The same seed gives the same run.
    RandomSeed(11);
    scenery = 1;
    int32_t again = 0;
    // The random-event state is reset so that whatever the level 3 run left behind cannot change
    // the repeat, which must count exactly the level 1 hits.
    ResetRandomEvents();
    for (int32_t s = 0; s < seconds; ++s) {
        GenerateRandomEvents();
        if (EventOn(9)) {
            ++again;
            SetEventState(9, 0);
        }
    }
    EXPECT_EQ(again, counts[1]);
}

// TrafficTrainSpeed is in m/s, hence the × 3.6. Each level sets its own speed at 30 km/h, and
// level 3 drops to 20 when the train itself runs at 5 km/h.
TEST_F(EventsTest, TrafficSpeedAndLineVoltageOfTheLevels) {
    MakeTrack(5);
    Tracks[1][2].Catenary = 3;
    struct Case {
        uint8_t level;
        double kmh;
        double traffic; // km/h without a burst
    } cases[] = {{1, 30, 70}, {2, 30, 100}, {3, 30, 125}, {3, 5, 20}};
    for (const Case& c : cases) {
        ResetRandomEvents();
        // Timer 0 is zeroed before the step. If it is still 0 afterwards, no burst began and the
        // level's plain speed is checked; otherwise the case checks nothing.
        RandomEventTimers[0] = 0;
        scenery = c.level;
        SetSpeedKmh(c.kmh);
        GenerateRandomEvents();
        if (RandomEventTimers[0] == 0) {
            EXPECT_NEAR(TrafficTrainSpeed * 3.6, c.traffic, 1e-9);
        }
    }
    // Only while track tags were seen does the catenary set the voltage.
    LineVoltage = 0;
    CurrentSegment = 2;
    TrackTagFlag = 0;
    GenerateRandomEvents();
    EXPECT_EQ(LineVoltage, 0);
    TrackTagFlag = 1;
    GenerateRandomEvents();
    EXPECT_DOUBLE_EQ(LineVoltage, 3.3);
    CurrentSegment = 3;
    GenerateRandomEvents();
    EXPECT_DOUBLE_EQ(LineVoltage, 27.5);
    // Level 0 does nothing at all.
    scenery = 0;
    TrafficTrainSpeed = 1.0;
    GenerateRandomEvents();
    EXPECT_EQ(TrafficTrainSpeed, 1.0);
}

// Element adds an element on node 50 with the given heat and cool rates. Its fan reference is node
// 60's Plus or an empty reference. It returns the highest entry of the 1-based HeatedElements.
class HeatingTest : public RunTest {
protected:
    // Element on node 50 that heats by `rate`; the fan is node 60's Plus.
    void SetUp() override {
        RunTest::SetUp();
        AddCircuitNode(50, 50, 0, 1, 0, 0, 0, 0);
        AddCircuitNode(60, 60, 0, 1, 0, 0, 0, 0);
    }
    THeatedElement& Element(float rate, float cool, bool fan) {
        AddHeatedElement(1, 0, 0, 10, 10, rate, cool, 50, fan ? NodePlusRef(60) : TByteRef{});
        return HeatedElements[static_cast<size_t>(HeatedElementCount)];
    }
    static TCircuitNode& Node(int32_t id) {
        return CircuitNodes[static_cast<size_t>(FindCircuitNode(id))];
    }
};

// With Element(3, 2, true), powering heats the element by 3 (10 → 13), or by 7 with Minus at 2 (10
// → 17). Unpowered it cools by 0.5, or by 2.5 with the fan on, and never goes below 0. At 98 + 3 =
// 101 it burns: state 1, one smoke source, and Minus goes to 2 while powered. A burning element
// keeps its temperature and smokes even unpowered; in state 2 it cools, and burns again if
// powered.
TEST_F(HeatingTest, ElementsHeatCoolBurnAndSmoke) {
    struct Case {
        const char* what;
        float t0;
        uint8_t state0;
        uint8_t plus, minus, fan;
        float t1;
        uint8_t state1;
        uint8_t minus1;
        int16_t smoke;
    } cases[] = {
        {"powered heats", 10, 0, 1, 0, 0, 13, 0, 0, 0},
        {"short to earth heats faster", 10, 0, 1, 2, 0, 17, 0, 2, 0},
        {"unpowered cools", 10, 0, 0, 0, 0, 9.5, 0, 0, 0},
        {"fan cools more", 10, 0, 0, 0, 1, 7.5, 0, 0, 0},
        {"cold stays cold", 0, 0, 0, 0, 1, 0, 0, 0, 0},
        {"reaches 100 and burns", 98, 0, 1, 0, 0, 101, 1, 2, 1},
        {"burning neither heats nor cools", 50, 1, 1, 0, 1, 50, 1, 2, 1},
        {"burning unpowered still smokes", 50, 1, 0, 0, 0, 50, 1, 0, 1},
        {"seen element cools", 50, 2, 0, 0, 0, 49.5, 2, 0, 0},
        {"seen element powered burns again", 50, 2, 1, 0, 0, 49.5, 1, 2, 1},
    };
    for (const Case& c : cases) {
        ResetPanelRegistries();
        SmokeSources = 0;
        THeatedElement& e = Element(3, 2, true);
        e.Temperature = c.t0;
        e.State = c.state0;
        Node(50).Plus = c.plus;
        Node(50).Minus = c.minus;
        Node(60).Plus = c.fan;
        UpdateHeatedElements();
        const THeatedElement& after = HeatedElements[1];
        EXPECT_FLOAT_EQ(after.Temperature, c.t1) << c.what;
        EXPECT_EQ(after.State, c.state1) << c.what;
        EXPECT_EQ(Node(50).Minus, c.minus1) << c.what;
        EXPECT_EQ(SmokeSources, c.smoke) << c.what;
    }
}

// SmokeLevel moves 10 per update toward SmokeTarget: 0 → 30 over three updates, then 30 → 20 once
// the target is 0.
TEST_F(HeatingTest, SmokeLevelFollowsItsTargetAndRepairPutsElementsBack) {
    SmokeTarget = 100;
    SmokeLevel = 0;
    for (int k = 0; k < 3; ++k) UpdateHeatedElements();
    EXPECT_EQ(SmokeLevel, 30);
    SmokeTarget = 0;
    UpdateHeatedElements();
    EXPECT_EQ(SmokeLevel, 20);
    THeatedElement& e = Element(0, 0, false);
    e.State = 1;
    EXPECT_TRUE(HeatedElementBurning(50));
    EXPECT_FALSE(HeatedElementBurning(60));
    InstallPanelCircuitHooks();
    ClearElementFaults();
    EXPECT_EQ(HeatedElements[1].State, 0);
    EXPECT_FALSE(HeatedElementBurning(50));
    // An element on a node that does not exist only cools.
    AddHeatedElement(1, 0, 0, 1, 1, 5, 0, 777, TByteRef{});
    HeatedElements[2].Temperature = 1;
    UpdateHeatedElements();
    EXPECT_FLOAT_EQ(HeatedElements[2].Temperature, 0.5f);
}

} // namespace
