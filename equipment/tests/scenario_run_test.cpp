/*
 * Tests for RunScenarioStep and GenerateRandomEvents on the run fixture. They cover timetable
 * stamps and their score changes, traffic trains ahead, oncoming trains, the exit signal, scripted
 * troubles and troubles drawn by rate. Each test fills the scenario tables directly, sets the
 * clock, segment and speed, then calls the step once or in a loop. The tests' own comments treat
 * each call as one second. Keys come from a set that the fixture answers IsKeyPressed from, and
 * score changes are read and cleared through TakeChange so that one step's change cannot be
 * mistaken for the next one's.
 */
#include "equipment/tests/run_fixture.h"

#include "base/morvane_header.h"

#include <set>

namespace {

// The keys held down in the current test; a test presses keys by assigning to this set, and the
// IsKeyPressed hook installed in SetUp answers only from it.
std::set<int32_t>& Keys() {
    static std::set<int32_t> keys;
    return keys;
}

class ScenarioRunTest : public RunTest {
protected:
    // The base SetUp empties every table first, so the 200-segment track built next is the only
    // track, and the key set starts empty.
    void SetUp() override {
        RunTest::SetUp();
        MakeTrack(200);
        scenery = 4;
        Keys().clear();
        ::IsKeyPressed = [](int32_t key) { return Keys().count(key) != 0; };
    }
    // The hook is cleared before the base teardown, so nothing after this test can query this
    // fixture's key set.
    void TearDown() override {
        ::IsKeyPressed = nullptr;
        RunTest::TearDown();
    }
    // Time of day as a fraction of a day, the unit the timetable stores; Day(8, 20) is 30000 /
    // 86400, about 0.3472.
    static double Day(int h, int m, int s = 0) { return (h * 3600.0 + m * 60.0 + s) / 86400.0; }
    // Keeps the hour, the minute and ClockSeconds consistent, with no seconds past the minute, so
    // SetClock(8, 21) gives 30060 s and matches Day(8, 21) in the stamped arrival.
    static void SetClock(int h, int m) {
        ClockHour = h;
        ClockMinute = m;
        ClockSeconds = h * 3600.0 + m * 60.0;
    }
    // Entry 1 leaves from segment 10; entry 2 stops at segment 50.
    static void TwoStops(double arrival2, double departure2) {
        // The timetable is indexed from 1: slot 0 holds an empty entry, the start is entry 1 and
        // the stop is entry 2, and index 1 makes the start current.
        Timetable.assign(1, TTimetableEntry{});
        TTimetableEntry start;
        start.StopSegment = 10;
        start.Departure = Day(8, 0);
        TTimetableEntry stop;
        stop.StopSegment = 50;
        stop.Arrival = arrival2;
        stop.Departure = departure2;
        Timetable.push_back(start);
        Timetable.push_back(stop);
        TimetableCount = 2;
        TimetableIndex = 1;
    }
    // The score change the step posted, taken over as the score step would.
    static std::string TakeChange() {
        // Copied before clearing, because the clear would empty the text that is returned.
        const std::string text = ScoreChangeText;
        ScoreChange = 0;
        ScoreChangeText.clear();
        return text;
    }
};

// The train stands on segment 52, near the stop at 50. Arrival at 8:20:30 seen at 8:21 is 30 s
// late and earns +10, and 2 min 40 s late costs 3. Exactly one minute late posts nothing. After an
// arrival the index stays on the same entry.
TEST_F(ScenarioRunTest, ArrivalsAreJudgedAgainstTheTimetable) {
    struct Case {
        const char* what;
        double arrival;
        int h, m;
        std::string change;
    } cases[] = {
        {"30 s late", Day(8, 20, 30), 8, 21, "+10 t133"},
        {"early", Day(8, 25), 8, 21, "+10 t133"},
        {"2 min 40 s late", Day(8, 20, 20), 8, 23, "-3 t134"},
        {"exactly a minute late", Day(8, 20), 8, 21, ""},
    };
    for (const Case& c : cases) {
        TwoStops(c.arrival, Day(8, 30));
        TimetableIndex = 2;
        CurrentSegment = 52;
        SetSpeedKmh(0);
        SetClock(c.h, c.m);
        RunScenarioStep();
        EXPECT_DOUBLE_EQ(Timetable[2].ActualArrival, Day(c.h, c.m)) << c.what;
        EXPECT_EQ(TakeChange(), c.change) << c.what;
        EXPECT_EQ(TimetableIndex, 2) << c.what;
        // A second step at the same place must neither restamp the arrival nor post a second
        // change.
        RunScenarioStep(); // stamped once only
        EXPECT_EQ(TakeChange(), "") << c.what;
    }
    // Closed doors on both sides stamp nothing; far from the stop nothing either.
    TwoStops(Day(8, 20), Day(8, 30));
    TimetableIndex = 2;
    // With both doors closed the stamp is withheld even on the stop segment. Once a door is open,
    // segment 53 is already too far, whereas 52 in the cases above was close enough.
    DoorsLeftClosed = DoorsRightClosed = 1;
    CurrentSegment = 50;
    RunScenarioStep();
    EXPECT_EQ(Timetable[2].ActualArrival, 0.0);
    DoorsRightClosed = 0;
    CurrentSegment = 53;
    RunScenarioStep();
    EXPECT_EQ(Timetable[2].ActualArrival, 0.0);
}

// Moving at 10 km/h from segment 51 after a stamped arrival counts as leaving. Leaving early costs
// 10, leaving on time or up to two minutes late earns 10, and five minutes late posts nothing. The
// index moves on in every case.
TEST_F(ScenarioRunTest, DeparturesAreJudgedAndTheTimetableMovesOn) {
    struct Case {
        const char* what;
        int h, m;
        std::string change;
    } cases[] = {
        {"before the departure", 8, 29, "-10 t132"},
        {"on time", 8, 30, "+10 t133"},
        {"2 min after", 8, 32, "+10 t133"},
        {"5 min after", 8, 35, ""},
    };
    for (const Case& c : cases) {
        TwoStops(Day(8, 20), Day(8, 30));
        TimetableIndex = 2;
        Timetable[2].ActualArrival = Day(8, 20);
        CurrentSegment = 51;
        SetSpeedKmh(10);
        SetClock(c.h, c.m);
        RunScenarioStep();
        EXPECT_EQ(TakeChange(), c.change) << c.what;
        EXPECT_EQ(TimetableIndex, 3) << c.what;
    }
    // The first entry is judged on leaving; a pending change is kept, the index moves.
    TwoStops(Day(8, 20), Day(8, 30));
    CurrentSegment = 10;
    SetSpeedKmh(10);
    SetClock(7, 59);
    // The change posted before the step is the one still pending afterwards, even though the start
    // is left a minute early.
    PostScoreChange(-10, "t130");
    RunScenarioStep();
    EXPECT_EQ(ScoreChange, -10);
    EXPECT_EQ(ScoreChangeText, "-10 t130");
    EXPECT_EQ(TimetableIndex, 2);
    // A stop passed without stopping stays the current entry.
    TakeChange();
    // Passing the stop segment while moving, with no arrival stamped, neither advances the entry
    // nor stamps a departure.
    CurrentSegment = 50;
    RunScenarioStep();
    EXPECT_EQ(TimetableIndex, 2);
    EXPECT_EQ(Timetable[2].ActualDeparture, 0.0);
    // Beyond the last entry nothing happens.
    TimetableIndex = 3;
    RunScenarioStep();
    EXPECT_EQ(TakeChange(), "");
}

TEST_F(ScenarioRunTest, TrainsAheadWaitAccelerateAndFollowOneAnother) {
    AddObjectType("wag").Model = 7;
    AddObjectType("loco").Model = 9;
    TSceneryTraffic first;
    first.VehicleCount = 2;
    first.VehicleNames[1] = "loco";
    first.VehicleNames[2] = "wag";
    first.VehicleSpacings[1] = 20;
    TSceneryTraffic second = first;
    second.VehicleCount = 1;
    // Slot 0 is an unused placeholder in each traffic table; entry 1 waits at segment 30 with the
    // speed entry -30, and entry 2 starts at segment 60 at 50 km/h.
    RemovalTraffic = {TSceneryTraffic{}, first, second};
    RemovalTrafficSegments = {0, 30, 60};
    RemovalTrafficSpeeds = {0, -30, 50};
    RemovalTrafficCount = 2;
    RemovalTrafficIndex = 1;
    TrafficTrainCount = 0;
    TrafficTrainSegment = 30;
    TrafficTrainSpeed = 0;
    // After 30 calls the test expects the -30 entry to have reached 0, with the train still
    // standing and composed from the catalogue models in order.
    for (int s = 0; s < 30; ++s) RunScenarioStep();
    EXPECT_EQ(TrafficTrainSpeed, 0.0); // waited 30 s
    EXPECT_EQ(RemovalTrafficSpeeds[1], 0);
    EXPECT_EQ(TrafficTrainCount, 2);
    EXPECT_EQ(TrafficTrain.Vehicles[1].Model, 9);
    EXPECT_EQ(TrafficTrain.Vehicles[2].Model, 7);
    EXPECT_EQ(TrafficTrain.Vehicles[1].Spacing, 20);
    for (int s = 0; s < 5; ++s) RunScenarioStep();
    EXPECT_NEAR(TrafficTrainSpeed, 0.5, 1e-9);
    for (int s = 0; s < 200; ++s) RunScenarioStep();
    EXPECT_GE(TrafficTrainSpeed, 11.0);
    EXPECT_LT(TrafficTrainSpeed, 11.1);
    // Once the train ahead reaches segment 60 the next one follows, composed anew at its
    // speed.
    TrafficTrainSegment = 59;
    // The next entry takes over only when the train ahead is on its start segment, 60, and not on
    // 59. Its vehicles are composed on the following call, at 50 / 3.6 m/s.
    RunScenarioStep();
    EXPECT_EQ(RemovalTrafficIndex, 1);
    TrafficTrainSegment = 60;
    RunScenarioStep();
    EXPECT_EQ(RemovalTrafficIndex, 2);
    EXPECT_EQ(TrafficTrainSegment, 60);
    EXPECT_EQ(TrafficTrainCount, 0);
    RunScenarioStep();
    EXPECT_EQ(TrafficTrainCount, 1);
    EXPECT_NEAR(TrafficTrainSpeed, 50 / 3.6, 1e-9);
    // A name the catalogue lacks is reported.
    RemovalTraffic[2].VehicleNames[1] = "nothing";
    TrafficTrainCount = 0;
    RunScenarioStep();
    EXPECT_FALSE(LoadErrorsSnapshot().empty());
}

TEST_F(ScenarioRunTest, ANextTrainStartsBackOrBehindTheOwnTail) {
    struct Case {
        int16_t next;
        int32_t tail;
        int32_t segment; // of the traffic train afterwards
    } cases[] = {{20, 50, 20}, {-25, 50, 40}, {-25, 5, 1}};
    for (const Case& c : cases) {
        RemovalTraffic.assign(3, TSceneryTraffic{});
        RemovalTrafficSegments = {0, 30, c.next};
        RemovalTrafficSpeeds = {0, 10, 10};
        RemovalTrafficCount = 2;
        RemovalTrafficIndex = 1;
        TrafficTrainCount = 1;
        TrafficTrainSegment = 30;
        TailSegment = c.tail;
        RunScenarioStep();
        EXPECT_EQ(RemovalTrafficIndex, 2) << c.next;
        EXPECT_EQ(TrafficTrainSegment, c.segment) << c.next;
        EXPECT_EQ(TrafficTrainCount, 1) << c.next; // no vehicles: not recomposed
    }
    // On route 2 the next entry waits until the train ahead is at or below its segment.
    Route = 2;
    RemovalTrafficSegments = {0, 100, 60};
    RemovalTrafficIndex = 1;
    TrafficTrainSegment = 61;
    RunScenarioStep();
    EXPECT_EQ(RemovalTrafficIndex, 1);
    TrafficTrainSegment = 60;
    RunScenarioStep();
    EXPECT_EQ(RemovalTrafficIndex, 2);
}

// Nothing shows before the start time, even with a large odometer reading. After it, the test
// comments count elapsed seconds times speed plus the odometer. At 10 s that is 200 m, short of
// the 1000 m trigger, and at 60 s it is 1200 m, which triggers the oncoming unit.
TEST_F(ScenarioRunTest, OncomingTrainsShowOnlyOnceTheirTimeAndPlaceCome) {
    AddObjectType("er").Model = 3;
    TSceneryTraffic o;
    o.StartTime = 9 * 3600.0;
    o.Speed = 20;
    o.TriggerDistance = 1000;
    o.VehicleCount = 3;
    for (int k = 1; k <= 3; ++k) o.VehicleNames[static_cast<size_t>(k)] = "er";
    OncomingTraffic = {TSceneryTraffic{}, o};
    OncomingTrafficCount = 1;
    OncomingTrafficIndex = 1;
    SetClock(8, 59);
    Odometer = 5000;
    RunScenarioStep();
    EXPECT_FALSE(EventOn(kEventOncomingUnit)); // not before its time
    ClockSeconds = 9 * 3600.0 + 10;            // 10 s x 20 m/s + 0 < 1000
    Odometer = 0;
    RunScenarioStep();
    EXPECT_FALSE(EventOn(kEventOncomingUnit));
    ClockSeconds = 9 * 3600.0 + 60; // 1200 m
    RunScenarioStep();
    EXPECT_EQ(EventState(kEventOncomingUnit), 1);
    EXPECT_EQ(RemoteTrainCount, 3);
    EXPECT_EQ(RemoteTrain.Vehicles[3].Model, 3);
    EXPECT_DOUBLE_EQ(RemoteTrainSpeed, 20.0);
    // The index drops to 0 once the only entry has been used.
    EXPECT_EQ(OncomingTrafficIndex, 0); // after the last entry
}

TEST_F(ScenarioRunTest, ExitSignalClearsAtItsTimeNearTheStart) {
    StartMeter = 20;
    ExitSignalTime = 8 * 3600.0 + 300;
    SetEventState(kEventExitSignal, 1);
    CurrentSegment = 22;
    // At exactly ExitSignalTime the signal stays shut; it clears one second later, and only on a
    // segment near StartMeter, 17 but not 24.
    ClockSeconds = ExitSignalTime;
    RunScenarioStep();
    EXPECT_EQ(EventState(kEventExitSignal), 1);
    ClockSeconds += 1;
    CurrentSegment = 24; // too far from the start
    RunScenarioStep();
    EXPECT_EQ(EventState(kEventExitSignal), 1);
    CurrentSegment = 17;
    RunScenarioStep();
    EXPECT_EQ(EventState(kEventExitSignal), 0);
    // A start at the end of 32 bits is far from any segment (its distance overflowed).
    SetEventState(kEventExitSignal, 1);
    // A start meter of INT32_MIN must not count as near segment 1.
    StartMeter = INT32_MIN;
    CurrentSegment = 1;
    RunScenarioStep();
    EXPECT_EQ(EventState(kEventExitSignal), 1);
}

TEST_F(ScenarioRunTest, ScriptedTroublesFireAtTheirSegmentAfterTheirDelay) {
    for (bool hurry : {false, true}) {
        ResetInstructorEvents();
        RegisterInstructorEvents();
        TSceneryTrouble t;
        t.TriggerSegment = 40;
        t.EventNumber = 47;
        t.NewState = 1;
        t.Delay = 20;
        t.Text = "Петарда";
        SceneryTroubles = {TSceneryTrouble{}, t};
        SceneryTroubleCount = 1;
        MessageText.clear();
        CurrentSegment = 39;
        Keys().clear();
        // Holding Ctrl with Up shortens the wait: 11 calls instead of 21 for a delay of 20.
        if (hurry) Keys() = {VK_CONTROL, VK_UP};
        for (int s = 0; s < 5; ++s) RunScenarioStep();
        // The delay is not counted down before the trigger segment is passed.
        EXPECT_EQ(SceneryTroubles[1].Delay, 20); // not reached yet
        CurrentSegment = 41;
        int seconds = 0;
        while (!EventOn(47) && seconds < 100) {
            RunScenarioStep();
            ++seconds;
        }
        EXPECT_EQ(seconds, hurry ? 11 : 21);
        EXPECT_EQ(MessageText, "Петарда");
        EXPECT_EQ(MessageTimer, 255);
        EXPECT_EQ(SceneryTroubles[1].Fired, 1);
        SetEventState(47, 0);
        // Fired marks the trouble, so switching its event off is not undone.
        RunScenarioStep(); // fired once only
        EXPECT_FALSE(EventOn(47));
    }
    // On route 2 a trouble is reached from above.
    Route = 2;
    TSceneryTrouble t;
    t.TriggerSegment = 40;
    // An event number with no registered event still marks the trouble as fired.
    t.EventNumber = 200; // no such event: nothing is switched
    t.NewState = 1;
    SceneryTroubles = {TSceneryTrouble{}, t};
    CurrentSegment = 40;
    RunScenarioStep();
    EXPECT_EQ(SceneryTroubles[1].Fired, 1);
}

TEST_F(ScenarioRunTest, ScenarioTroublesByTheirRates) {
    AddFaultCandidate(1234, 0);
    // A slight speed is kept for the whole test while rates decide what happens.
    SetSpeedKmh(0.1);
    TroubleRates.fill(0);
    for (int s = 0; s < 100; ++s) RunScenarioStep();
    EXPECT_EQ(ElementFaultCount, 0);
    EXPECT_FALSE(EventOn(31));
    // A rate of 10000 fires on every call; here that adds candidate 1234 as the one element fault
    // and turns on event 31.
    TroubleRates[1] = 10000; // every second
    TroubleRates[9] = 10000;
    RunScenarioStep();
    EXPECT_EQ(ElementFaultCount, 1);
    EXPECT_EQ(ElementFaults[1].Id, 1234);
    EXPECT_TRUE(EventOn(31));
    // About one second in ten for a rate of 1000.
    TroubleRates.fill(0);
    TroubleRates[8] = 1000;
    int fogs = 0;
    for (int s = 0; s < 2000; ++s) {
        // Reset before each call, so every 100 counts one draw of that call; 200 of 2000 calls is
        // the expected one in ten.
        FogTarget = 4500;
        RunScenarioStep();
        fogs += FogTarget == 100 ? 1 : 0;
    }
    EXPECT_NEAR(fogs, 200, 50);
    // A trouble's timer runs only while its rate is above 0.
    TroubleRates.fill(0);
    SetEventState(21, 1);
    // With a zero timer and every rate 0, event 21 stays on; a rate of 1 at index 4 lets the timer
    // act and switches it off.
    RandomEventTimers[1] = 0;
    RunScenarioStep();
    EXPECT_TRUE(EventOn(21));
    TroubleRates[4] = 1;
    RunScenarioStep();
    EXPECT_FALSE(EventOn(21));
}

TEST_F(ScenarioRunTest, NothingBeforeAScenarioIsLoaded) {
    GenerateRandomEvents();
    EXPECT_EQ(ScoreChange, 0);
    EXPECT_EQ(ElementFaultCount, 0);
    // Indices the tables do not reach are ignored.
    RemovalTrafficIndex = 5;
    OncomingTrafficIndex = 9;
    TimetableIndex = 4;
    SceneryTroubleCount = 3;
    GenerateRandomEvents();
}

} // namespace
