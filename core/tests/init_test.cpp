/*
 * Tests of start-up and the crash model: building the train composition from settings and unit
 * type, fitting the KLUB by unit and number, laying out the KLUB keypad, joining the train pipe at
 * start, overspeed, obstacle and crash braking, and the console's element answer and command
 * bounds. The code under test reads and writes globals, so each test resets the state it uses
 * before setting its inputs. Several tests also reset afterwards, so that later tests start from
 * clean state. UseSettings replaces the parsed settings with the given lines before a build.
 */
#include "base/load_errors.h"
#include "base/morvane_header.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/unit_facts.h"
#include "core/callbacks.h"
#include "core/crash.h"
#include "core/init.h"
#include "equipment/circuit.h"
#include "equipment/klub.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/train_brake.h"
#include "world/track.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace {

// Clears the settings, then parses each line and appends it, counting each one in SettingCount.
// The code under test then sees exactly these lines, and an empty list leaves no settings at all.
void UseSettings(std::initializer_list<const char*> lines) {
    ResetSettings();
    for (const char* line : lines) {
        Settings.push_back(ParseSettingLine(line));
        ++SettingCount;
    }
}

} // namespace

TEST(Composition, FreightPassengerAndMultipleUnits) {
    ResetSimState();
    // Freight=1 makes FreightWeight the train mass, and the expected wagon mass of 60 is 3000 /
    // 50.
    UseSettings({"Freight=1", "FreightWeight=3000"});
    WagonsAmount = 50;
    LocomotiveType = kVl80t;
    BuildComposition();
    EXPECT_EQ(TrainMass, 3000);
    EXPECT_EQ(WagonMass, 60);
    EXPECT_FLOAT_EQ(WagonLength, 14.0f);
    EXPECT_FLOAT_EQ(SectionLength, 16.2f);
    EXPECT_EQ(SectionMass, 95);

    // With no settings and no wagons the train mass is 0, but WagonMass still reads 60. The ChS4
    // gives a 25 m wagon where the VL80t gave 14 m.
    UseSettings({});
    WagonsAmount = 0;
    LocomotiveType = kChs4;
    BuildComposition();
    EXPECT_EQ(TrainMass, 0);
    EXPECT_EQ(WagonMass, 60);
    EXPECT_FLOAT_EQ(WagonLength, 25.0f);

    // One wagon carrying the largest 32-bit weight shows the clamp on WagonMass.
    UseSettings({"Freight=1", "FreightWeight=2147483647"});
    WagonsAmount = 1;
    BuildComposition();
    EXPECT_EQ(WagonMass, 32767); // held within its 16 bits

    // The Ed4m raises a one-wagon train to three and marks one of them with a condition. TrainMass
    // stays at one wagon's 60, not three times that.
    UseSettings({});
    WagonsAmount = 1;
    WagonsWithCondition = 0;
    LocomotiveType = kEd4m;
    BuildComposition();
    EXPECT_EQ(WagonsAmount, 3);
    EXPECT_EQ(WagonsWithCondition, 1);
    EXPECT_EQ(TrainMass, 60); // the mass was taken before the minimum

    // A type id with no facts gives null rather than a default entry.
    EXPECT_EQ(FindUnitFacts(1), nullptr);
}

// Each unit is checked at neighbouring numbers on either side of a boundary. For the ChS8, 33 and
// 72 are fitted while 32 and 73 are not. For the ES5K, 57 and 71 get the sound only and 72 the
// full KLUB.
TEST(Composition, KlubFittingByUnitAndNumber) {
    struct Case {
        uint16_t type;
        int32_t number;
        uint8_t klub, soundOnly;
    } cases[] = {
        {kChs4t, 161, 0, 0}, {kChs4t, 160, 1, 0}, {kChs8, 32, 0, 0},    {kChs8, 33, 1, 0},
        {kChs8, 72, 1, 0},   {kChs8, 73, 0, 0},   {kVl80t, 1155, 1, 0}, {kVl80t, 1154, 0, 0},
        {kEd4m, 0, 1, 0},    {kEd9m, 0, 1, 0},    {kChs7, 5, 1, 0},     {kEs5k, 57, 0, 1},
        {kEs5k, 71, 0, 1},   {kEs5k, 72, 1, 0},   {kChs4, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // FitKlub writes the KlubInstalled and KlubSoundOnly globals. The unit lookup is used
        // without a null check, so every type in the table must have facts.
        FitKlub(FindUnitFacts(c.type)->Klub, c.number);
        EXPECT_EQ(KlubInstalled, c.klub) << c.type << " " << c.number;
        EXPECT_EQ(KlubSoundOnly, c.soundOnly) << c.type << " " << c.number;
    }
}

// Runs once with each Professional value, resetting the KLUB, the safety state and the settings
// before each pass so the first pass leaves nothing behind.
TEST(Composition, KlubKeypadHasTwentyKeysOnItsPanel) {
    for (const uint8_t professional : {uint8_t{0}, uint8_t{1}}) {
        ResetSettings();
        ResetKlub();
        ResetSafety();
        // The panel's Y comes from whole quarters: 770 / 4 = 192 in integer division, times 3
        // gives 576, where 770 * 3 / 4 would give 577.
        ScreenHeight = 770;
        Professional = professional;
        KlubTrackData = 0;
        // Draws with seed 7 first, to learn what the keypad's first Random(5) will return, then
        // reseeds so that registration draws the same value.
        RandomSeed(7);
        const int32_t expected = Random(5);
        RandomSeed(7);
        RegisterKlubKeypad();
        // Panels and keys are indexed from 1, so the single panel is KlubPanels[1] and the keys
        // run from 1 to 20.
        ASSERT_EQ(KlubPanelCount, 1);
        EXPECT_EQ(KlubPanels[1].Y, 576); // three quarters down, in whole quarters
        EXPECT_EQ(KlubPanels[1].Shown, 1);
        ASSERT_EQ(KlubButtonCount, 20);
        for (int k = 1; k <= 20; ++k) EXPECT_EQ(KlubButtons[static_cast<size_t>(k)].Panel, 1);
        const TKlubButton& first = KlubButtons[1];
        const TKlubButton& last = KlubButtons[20];
        EXPECT_EQ((std::array{first.X, first.Y, first.W, first.H}),
                  (std::array<int16_t, 4>{21, 109, 31, 23}));
        EXPECT_EQ((std::array{last.X, last.Y, last.W, last.H}),
                  (std::array<int16_t, 4>{146, 67, 25, 25}));
        EXPECT_EQ(KlubButtons[10].X, 187);
        // A professional gets the drawn shunting mode and no track data. Otherwise the shunting
        // mode is 0 and the track data flag is set.
        if (professional) {
            EXPECT_EQ(KlubShuntingMode, expected);
            EXPECT_EQ(KlubTrackData, 0);
        } else {
            EXPECT_EQ(KlubShuntingMode, 0);
            EXPECT_EQ(KlubTrackData, 1);
        }
    }
    ResetSettings();
    ResetKlub();
    ResetSafety();
}

TEST(StartReset, TrainPipeIsJoinedUnlessProfessional) {
    // The multiple units skip their reset at start but their train is joined all the same.
    // The cock is the ChS8's train pipe cock, which its reset leaves alone (the ChS4's
    // reset opens every cock).
    constexpr int32_t kCock = 9854;
    constexpr uint16_t kLoco = kChs8;
    struct Case {
        uint16_t type;
        uint8_t professional;
        int32_t wagons;
        uint8_t coupled;
        int32_t cockId;
        int8_t state;
    } cases[] = {
        {kLoco, 0, 10, 1, kCock, 1}, {kEd4m, 0, 3, 1, kCock, 1}, {kEd9m, 0, 3, 1, kCock, 1},
        {kLoco, 1, 10, 1, kCock, 0}, {kEd4m, 1, 3, 1, kCock, 0}, {kLoco, 0, 0, 1, kCock, 0},
        {kLoco, 0, 10, 0, kCock, 0}, {kLoco, 0, 10, 1, 0, 0},
    };
    // Each failing row changes one condition of the joined ChS8 row: a professional driver, no
    // wagons, uncoupled wagons, or no cock id. Any one of these leaves the cock shut.
    for (const Case& c : cases) {
        ResetSimState();
        ResetPneumatics();
        // Every row expecting 0 shows that the cock is added with state 0, so a 1 after the reset
        // can only come from the train pipe being joined.
        AddAirCock(kCock, 0, 0, 0, 0, 1, 0.15, 1);
        LocomotiveType = c.type;
        Professional = c.professional;
        WagonsAmount = c.wagons;
        WagonsCoupled = c.coupled;
        // An id of 0 points the join at no cock, so even an otherwise eligible train leaves kCock
        // at 0.
        TrainPipeCockId = c.cockId;
        ResetUnitAtStart();
        EXPECT_EQ(AirCockState(kCock), c.state)
            << c.type << " professional " << int{c.professional} << " wagons " << c.wagons
            << " coupled " << int{c.coupled} << " cock " << c.cockId;
    }
    // Puts back the globals this test changed, so later tests do not start professional or with
    // the cock registered.
    Professional = 0;
    TrainPipeCockId = 0;
    ResetPneumatics();
    ResetSimState();
}

TEST(Crash, OverspeedGrowsToACrashAndIsForgottenBelowTheMargin) {
    ResetSimState();
    TrainSpeed = 90.0;
    // At 90 km/h against a limit of 70, five steps bring the level to 0.5.
    for (int second = 1; second <= 5; ++second) OverspeedStep(70.0, 70.0);
    EXPECT_NEAR(CrashLevel, 0.5f, 1e-6);
    // Dropping to 79 km/h clears the level straight back to 0 instead of letting it decay.
    TrainSpeed = 79.0;
    OverspeedStep(70.0, 70.0);
    EXPECT_EQ(CrashLevel, 0.0f);
    TrainSpeed = 90.0;
    for (int second = 1; second <= 12; ++second) OverspeedStep(70.0, 70.0);
    // At the same rate twelve steps would pass 1, but the level is held at 1.
    EXPECT_EQ(CrashLevel, 1.0f);
    TrainSpeed = 10.0;
    OverspeedStep(70.0, 70.0);
    EXPECT_EQ(CrashLevel, 1.0f); // a completed crash stays

    ResetSimState();
    TrainSpeed = 90.0;
    // With limits of 100 and 60, a speed of 90 is over only the second limit, and one step derails
    // the tail.
    OverspeedStep(100.0, 60.0);
    EXPECT_EQ(TailDerailed, 1);
    ResetSimState();
    // Debug mode suppresses both the 200 km/h overspeed and the obstacle hit next to (10, 10).
    // With debug mode off, the same obstacle check gives a full crash.
    DebugMode = 1;
    TrainSpeed = 200.0;
    OverspeedStep(70.0, 70.0);
    ObstacleX = ObstacleY = 10.0;
    ObstacleCheck(11.0, 11.0);
    EXPECT_EQ(CrashLevel, 0.0f);
    EXPECT_EQ(TailDerailed, 0);
    DebugMode = 0;
    ObstacleCheck(11.0, 11.0);
    EXPECT_EQ(CrashLevel, 1.0f);
}

TEST(Crash, CrashedTrainBrakesWhileItMoves) {
    ResetSimState();
    ResetSettings();
    WagonsAmount = 9;
    CrashLevel = 1.0f;
    TailDerailed = 1;
    // At 0.05 m/s the crashed train counts as standing, so no brake force is applied.
    TrainSpeedAbsMs = 0.05;
    CrashBraking();
    EXPECT_EQ(TotalBrakeForce, 0.0);
    TrainSpeedAbsMs = 5.0;
    // Once the train moves, the crash brake sets both the total and the per-wagon force, for the
    // nine wagons set above.
    CrashBraking();
    EXPECT_EQ(TotalBrakeForce, 4000.0);
    EXPECT_EQ(WagonsBrakeForce, 500.0);
}

TEST(Console, ElementAnswerShowsTheNodeOrNotFound) {
    ResetCircuit();
    AddCircuitNode(100, 100, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(4711, 100, 1, 0, 3710, 0, 0, 52);
    EXPECT_EQ(ConsoleElementAnswer(4711), "Found, Prev=100 R=1 DependZ=3710 DependO=0 Sw=52");
    // A missing id and one far above any registered id both give the same text.
    EXPECT_EQ(ConsoleElementAnswer(4712), "Element Not found");
    EXPECT_EQ(ConsoleElementAnswer(9000001), "Element Not found");
    ResetCircuit();
}

namespace {
// Filled by the RegisterCommandValue stub with each command's lower and upper bounds, so the test
// can read what RegisterConsole registered.
std::map<std::string, std::pair<int32_t, int32_t>> consoleBounds;
}

// "goto" past the end of the track must be refused by the console, not taken and lost.
TEST(Console, GotoTakesOnlySegmentsOfTheTrack) {
    // The console creation and procedure callbacks are stubbed to do nothing. Only the value
    // registrations are recorded, and their callback passes the upper bound before the lower one.
    CreateConsole = [](int32_t, double, int32_t) {};
    RegisterCommandProcedure = [](const char*, MorvaneProc) {};
    RegisterCommandValue = [](const char* name, void*, int32_t upper, int32_t lower, int32_t) {
        consoleBounds[name] = {lower, upper};
    };
    const int32_t saved = TrackSegmentCount;
    // The upper bound of goto follows the segment count, 300 for 300 and 0 for 0, but stops at
    // 10000 for 25000 segments.
    for (const auto& [count, upper] : {std::pair{300, 300}, {0, 0}, {25000, 10000}}) {
        TrackSegmentCount = count;
        RegisterConsole();
        EXPECT_EQ(consoleBounds["goto"], std::make_pair(0, upper)) << count;
    }
    EXPECT_EQ(consoleBounds["speed"], std::make_pair(-2000, 2000));
    // Restores the segment count and clears the stubs, so that no later test calls into this
    // test's map.
    TrackSegmentCount = saved;
    CreateConsole = nullptr;
    RegisterCommandProcedure = nullptr;
    RegisterCommandValue = nullptr;
}
