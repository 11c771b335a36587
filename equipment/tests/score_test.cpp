/*
 * Runs the driver-score and advice-hint routines step by step over the run fixture's track and
 * locomotive, checking each penalty and award, how often it repeats, its texts, and which hint the
 * advice code picks. ScoreTest puts the shared globals back to one baseline in SetUp. Tests that
 * loop over cases call SetUp again before each case, so one case's state cannot leak into the
 * next. Run calls UpdateDriverScore a set number of times and records the step and amount of every
 * score change, so timing can be checked exactly. AdviceTest keeps the same setup and calls
 * SetAdviceText and ApplyAdvice for each case.
 */
#include "equipment/tests/run_fixture.h"

#include "base/driver_input.h"
#include "equipment/safety.h"

#include <functional>

namespace {

class ScoreTest : public RunTest {
protected:
    // Puts a fixed baseline in place, with the EPK charged and armed, the panel shown, the valve
    // at 2 and no smoke or whistle, so each case below changes only what its rule needs.
    void SetUp() override {
        RunTest::SetUp();
        MakeTrack(10);
        MakeLocomotive(3);
        ResetSafety();
        EpkChamber = 5.0;
        EpkArmed = 1;
        InfoPanelShown = 1;
        DriverValvePosition = 2;
        SmokeLevel = 0;
        WhistleOn = 0;
        ChargingPressure = 5.0f;
    }
    // Steps at which the score changed in `steps` score steps, and by how much.
    std::vector<std::pair<int, int32_t>> Run(int steps) {
        std::vector<std::pair<int, int32_t>> changes;
        // k counts from 1, so a rule that fires on the first call is recorded at step 1.
        for (int k = 1; k <= steps; ++k) {
            const int32_t before = DriverScore;
            UpdateDriverScore();
            if (DriverScore != before) changes.push_back({k, DriverScore - before});
        }
        return changes;
    }
};

TEST_F(ScoreTest, EachRuleFiresAgainAfterItsPeriod) {
    struct Case {
        const char* rule;
        std::function<void()> setup;
        int32_t amount;
        int period;
        std::string text;
    } cases[] = {
        {"slip", [] { Wheelsets[4].SlipState = 2; }, -1, 30, "-1 t135"},
        {"overspeed",
         [] {
             Tracks[1][1].SpeedLimit = 60;
             // A backward speed of 62 still scores against the 60 limit, while 61 forward stays
             // quiet in the next test.
             Wheelsets[1].WheelSpeedKmh = -62;
         },
         -2, 50, "-2 t136"},
        {"tail overspeed",
         [] {
             Tracks[1][1].SpeedLimit = 100;
             // The tail's segment is checked too: 45 km/h is under the head's 100 but over the
             // tail's 40.
             Tracks[1][2].SpeedLimit = 40;
             CurrentSegment = 1;
             TailSegment = 2;
             Wheelsets[1].WheelSpeedKmh = 45;
         },
         -2, 50, "-2 t136"},
        {"acceleration",
         [] {
             TrainAcceleration = 1.01;
             WagonsAmount = 5;
         },
         -2, 50, "-2 t137"},
        {"braking",
         [] {
             TrainAcceleration = -1.2;
             WagonsAmount = 5;
         },
         -2, 50, "-2 t138"},
        {"safety switch off",
         [] {
             AddCabControl(1505, 0, 'N', 1, 2, 0, 0, 1);
             SetSpeedKmh(2);
         },
         -2, 50, "-2 t140"},
        {"epk vented",
         [] {
             EpkChamber = 1.5;
             SetSpeedKmh(2);
         },
         -10, 100, "-10 t141"},
        {"smoke", [] { SmokeLevel = 91; }, -1, 100, "-1 t145"},
    };
    for (const Case& c : cases) {
        // TEST_F runs SetUp once per test, so each case calls it again by hand.
        SetUp();
        c.setup();
        // Three firings need 2 * (period + 1) + 1 steps: for slip, with period 30, they fall at
        // steps 1, 32 and 63.
        const auto changes = Run(2 * (c.period + 1) + 1);
        ASSERT_EQ(changes.size(), 3u) << c.rule;
        for (size_t k = 0; k < 3; ++k) {
            // A rule that fired waits its period and fires again on the step after, so its firings
            // are period + 1 steps apart.
            EXPECT_EQ(changes[k].first, 1 + static_cast<int>(k) * (c.period + 1)) << c.rule;
            EXPECT_EQ(changes[k].second, c.amount) << c.rule;
        }
        EXPECT_EQ(ScoreText, c.text) << c.rule;
    }
}

// Each case runs 3200 steps, which is more than the 3001 the hidden-panel rule needs, and must
// leave the score untouched.
TEST_F(ScoreTest, ConditionsThatMustNotScore) {
    struct Case {
        const char* what;
        std::function<void()> setup;
    } cases[] = {
        {"61 km/h under a 60 limit",
         [] {
             Tracks[1][1].SpeedLimit = 60;
             Wheelsets[1].WheelSpeedKmh = 61;
         }},
        {"no limit",
         [] {
             Tracks[1][1].SpeedLimit = 0;
             Wheelsets[1].WheelSpeedKmh = 200;
         }},
        {"negative limit",
         [] {
             Tracks[1][1].SpeedLimit = -5;
             Wheelsets[1].WheelSpeedKmh = 200;
         }},
        {"acceleration without wagons",
         [] {
             TrainAcceleration = 3;
             WagonsAmount = 0;
         }},
        {"braking without wagons",
         [] {
             TrainAcceleration = -3;
             WagonsAmount = 0;
         }},
        {"switch off in emergency",
         [] {
             AddCabControl(1505, 0, 'N', 1, 2, 0, 0, 1);
             SetSpeedKmh(20);
             // Valve position 6 spares a switched-off control at 20 km/h, while the same control
             // scores at 2 km/h with valve 2.
             DriverValvePosition = 6;
         }},
        {"switch off standing",
         [] {
             AddCabControl(1505, 0, 'N', 1, 2, 0, 0, 1);
             // At 1 km/h the switched-off control gives nothing; at 2 km/h it already scores.
             SetSpeedKmh(1);
         }},
        {"no safety switch", [] { SetSpeedKmh(20); }},
        {"epk in emergency",
         [] {
             EpkChamber = 0;
             SetSpeedKmh(20);
             DriverValvePosition = 6;
         }},
        {"smoke at 90", [] { SmokeLevel = 90; }},
        {"hidden panel at 5 km/h",
         [] {
             InfoPanelShown = 0;
             // At 5 km/h the hidden panel gives nothing in 3200 steps, whereas at 50 km/h it
             // scores at step 3001.
             SetSpeedKmh(5);
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        c.setup();
        EXPECT_TRUE(Run(3200).empty()) << c.what;
    }
}

TEST_F(ScoreTest, SlipSuppressesOverspeed) {
    Tracks[1][1].SpeedLimit = 60;
    Wheelsets[1].WheelSpeedKmh = 90;
    // Wheelset 2 slips while wheelset 1 runs at 90 over a 60 limit: only the slip's -1 appears, at
    // steps 1 and 32.
    Wheelsets[2].SlipState = 2;
    const auto changes = Run(40);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], (std::pair<int, int32_t>{1, -1}));
    EXPECT_EQ(changes[1], (std::pair<int, int32_t>{32, -1}));
    Wheelsets[2].SlipState = 0;
    // Once the slip clears, the overspeed penalty, which never fired while the slip held it back,
    // fires on the very next step.
    EXPECT_EQ(Run(1), (std::vector<std::pair<int, int32_t>>{{1, -2}}));
}

TEST_F(ScoreTest, WhistleScoresOncePer500MetresAndNotOverAText) {
    WhistleOn = 1;
    Odometer = 0;
    EXPECT_EQ(Run(1), (std::vector<std::pair<int, int32_t>>{{1, 1}}));
    EXPECT_EQ(ScoreText, "+1 t139");
    // Within 500 m of the award, and while its text fades, nothing more.
    Odometer = 400;
    EXPECT_TRUE(Run(60).empty());
    Odometer = 600; // past 500 m but another text still showing
    // With the timer at 10, one step passes without the award and the step after gives it.
    ScoreTextTimer = 10;
    EXPECT_TRUE(Run(1).empty());
    EXPECT_EQ(Run(1), (std::vector<std::pair<int, int32_t>>{{1, 1}}));
    WhistleOn = 0;
    // With the whistle off, no distance brings an award.
    Odometer = 5000;
    EXPECT_TRUE(Run(60).empty());
}

TEST_F(ScoreTest, LongRunsWithTheInfoPanelHidden) {
    InfoPanelShown = 0;
    SetSpeedKmh(50);
    // At 50 km/h with the panel hidden, the penalty lands on step 3001 and not before.
    auto changes = Run(3001);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int32_t>>{{3001, -1}}));
    EXPECT_EQ(ScoreText, "-1 t144");
    Professional = 1;
    // With Professional set, the same wait gives +2 instead, again on step 3001 of a fresh run, so
    // the count restarted after the first result.
    changes = Run(3001);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int32_t>>{{3001, 2}}));
    EXPECT_EQ(ScoreText, "+2 t143");
    // Showing the panel, or slowing down, starts the count again.
    Run(2000);
    // One step with the panel shown resets the count: the 2000 steps before it and the 3000 after
    // give nothing, though together they pass 3001.
    InfoPanelShown = 1;
    Run(1);
    InfoPanelShown = 0;
    EXPECT_TRUE(Run(3000).empty());
}

TEST_F(ScoreTest, PostedChangesAndTheTextTimer) {
    PostScoreChange(-10, "t130");
    PostScoreChange(-10, "t131"); // the pending change is not overwritten
    EXPECT_EQ(ScoreChange, -10);
    EXPECT_EQ(ScoreChangeText, "-10 t130");
    Wheelsets[1].SlipState = 2;
    // This one step applies the posted -10 and the slip's -1 together.
    Run(1);
    // Both count; the posted text is the one shown.
    EXPECT_EQ(DriverScore, -11);
    EXPECT_EQ(ScoreText, "-10 t130");
    // Showing a text sets its timer to 255 and clears the pending change and its text.
    EXPECT_EQ(ScoreTextTimer, 255);
    EXPECT_EQ(ScoreChange, 0);
    EXPECT_TRUE(ScoreChangeText.empty());
    Wheelsets[1].SlipState = 0;
    int steps = 0;
    while (ScoreTextTimer > 0 && steps < 100) {
        Run(1);
        ++steps;
    }
    // The timer set to 255 reaches zero on the 51st step.
    EXPECT_EQ(steps, 51);
    // Amounts are written with a sign and a trailing space, and zero takes the plus.
    EXPECT_EQ(ScoreAmountText(2), "+2 ");
    EXPECT_EQ(ScoreAmountText(-3), "-3 ");
    EXPECT_EQ(ScoreAmountText(0), "+0 ");
}

class AdviceTest : public ScoreTest {};

TEST_F(AdviceTest, TheLastHoldingRuleWins) {
    // The cab signal and the speed; the driver's valve and the pipe only where given.
    const auto Signal = [](int8_t light, double kmh, int8_t valve = -1,
                           float pipe = -1.0f) -> std::function<void()> {
        // Returns a setup closure; a negative valve or pipe argument leaves the baseline value in
        // place.
        return [=] {
            CabSignalLight = light;
            SetSpeedKmh(kmh);
            if (valve >= 0) DriverValvePosition = valve;
            if (pipe >= 0.0f) LocoSections[0].BrakeUnit.BrakePipe.Pressure = pipe;
        };
    };
    struct Case {
        const char* what;
        std::function<void()> setup;
        int8_t voltageClass;
        float controller;
        std::string hint;
    } cases[] = {
        {"nothing to say", [] {}, 27, 0, "t160"},
        {"crash", [] { CrashLevel = 1.0f; }, 27, 0, "t146"},
        {"crash not yet", [] { CrashLevel = 0.9f; }, 27, 0, "t160"},
        {"derailed after crash",
         [] {
             CrashLevel = 1.0f;
             TailDerailed = 1;
         },
         27, 0, "t147"},
        {"overspeed",
         [] {
             Tracks[1][1].SpeedLimit = 60;
             SetSpeedKmh(60.5);
         },
         27, 0, "t148"},
        {"red-yellow, valve 4, pipe charged", Signal(3, 30, 4, 5.0f), 27, 0, "t149"},
        {"red-yellow, controller up", Signal(3, 30, 4, 5.0f), 27, 2, "t152, E"},
        {"red-yellow, valve 5", Signal(3, 30, 5), 27, 0, "t150"},
        {"red-yellow, valve 3, pipe low", Signal(3, 30, 3, 4.0f), 27, 0, "t151"},
        {"red-yellow standing", Signal(3, 1), 27, 0, "t160"},
        {"yellow above the yellow speed", Signal(4, 61, 2, 5.0f), 27, 0, "t153"},
        {"yellow at the yellow speed", Signal(4, 60), 27, 0, "t160"},
        {"AC unit under 3.3 kV", [] { LineVoltage = 3.3; }, 27, 0, "t157"},
        {"DC unit under 27.5 kV", [] { LineVoltage = 27.5; }, 3, 0, "t157"},
        {"DC unit under 3.3 kV", [] { LineVoltage = 3.3; }, 3, 0, "t160"},
        {"diesel never", [] { LineVoltage = 0; }, 0, 0, "t160"},
        {"AC unit in a dead section",
         [] {
             // Catenary 0 with no voltage read counts as a dead section for an AC unit, while a
             // live or 3 wire with no voltage read gives no hint.
             Tracks[1][1].Catenary = 0;
             LineVoltage = 0;
         },
         27, 0, "t157"},
        // Before the once-a-second step has read the wire under the train.
        {"AC unit, live wire not read yet", [] { LineVoltage = 0; }, 27, 0, "t160"},
        {"AC unit, 3 kV wire not read yet",
         [] {
             Tracks[1][1].Catenary = 3;
             LineVoltage = 0;
         },
         27, 0, "t160"},
        {"yellow with traction on", Signal(4, 61, 2, 5.0f), 27, 1, "t156, E"},
        {"signal advice replaced by the voltage",
         [] {
             // A red-yellow signal with the controller up would advise t152, but the voltage rule
             // also holds and, coming later, wins.
             CabSignalLight = 3;
             SetSpeedKmh(30);
             Tracks[1][1].Catenary = 0;
             LineVoltage = 0;
         },
         27, 1, "t157"},
        {"vigilance not ready",
         [] {
             AddCabControl(1505, 1, 'N', 1, 2, 0, 0, 1);
             LineVoltage = 27.5;
             VigilanceAlarm = 1;
         },
         27, 0, "t158"},
        {"epk not armed",
         [] {
             AddCabControl(1505, 1, 'N', 1, 2, 0, 0, 1);
             LineVoltage = 27.5;
             EpkArmed = 0;
         },
         27, 0, "t158"},
        {"epk chamber empty",
         [] {
             AddCabControl(1505, 1, 'N', 1, 2, 0, 0, 1);
             LineVoltage = 27.5;
             VigilanceAlarm = 1;
             EpkChamber = 1.0;
         },
         27, 0, "t159"},
        {"no safety switch: nothing",
         [] {
             LineVoltage = 27.5;
             EpkChamber = 0;
         },
         27, 0, "t160"},
    };
    for (const Case& c : cases) {
        SetUp();
        // At 27.5 kV, class 27 gets no voltage hint while class 3 gets t157; cases set their own
        // voltage where that matters.
        LineVoltage = 27.5;
        c.setup();
        HintText = "t160"; // the unit's hint
        // 60 acts as the yellow speed, so 60 km/h under a yellow gives nothing and 61 gives t153;
        // " E" is added after a comma where the controller is above 0 under a signal.
        SetAdviceText(60, " E", c.voltageClass, c.controller);
        EXPECT_EQ(HintText, c.hint) << c.what;
        // Over a hint being built, the same choice, and the published line untouched.
        std::string text = "t160";
        HintText = "published";
        ApplyAdvice(text, 60, " E", c.voltageClass, c.controller);
        EXPECT_EQ(text, c.hint) << c.what;
        EXPECT_EQ(HintText, "published") << c.what;
    }
}

} // namespace
