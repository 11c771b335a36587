// The panel overlay and the constants in which the ChS4 and the ChS4KVR differ.
#include "units/chs4/tests/chs4_fixture.h"

#include "base/unit_io.h"
#include "units/chs4/chs4_drive.h"

namespace {

using Chs4PanelTest = Chs4Fixture;

// In view 9, with heated element 1 at 20 degrees and the controller at 7.25, the overlay holds the
// text "7.25" at (140, 635), a thermometer line from (463, 565) to (458, 588), and the hint label.
// Calling again with 93 instead of 60 as the second argument yields no label at all.
TEST_F(Chs4PanelTest, PanelOverlayOfTheHighVoltageChamber) {
    CurrentView = 9;
    AddHeatedElement(9, 0, 0, 1, 1, 0, 0, 15, {});
    HeatedElements[1].Temperature = 20.0f;
    Section().ControllerPosition = 7.25f;
    TDrawList ops;
    Chs4PanelOps(ops, 60, 600);
    bool number = false, thermometer = false, hint = false;
    for (const TDrawOp& op : ops) {
        // Each op is tested separately; |= keeps a flag set once any op has matched.
        number |= op.Kind == TDrawKind::Text && op.Text == "7.25" && op.X == 140 && op.Y == 635;
        thermometer |= op.Kind == TDrawKind::Line && op.X == 463 && op.Y == 565 && op.X2 == 458 &&
                       op.Y2 == 588;
        hint |= op.Kind == TDrawKind::Label && op.Text == "вращать против часовой";
    }
    EXPECT_TRUE(number);
    EXPECT_TRUE(thermometer);
    EXPECT_TRUE(hint);
    ops.clear();
    Chs4PanelOps(ops, 93, 600);
    // Every op is checked, so a hint label anywhere in the list fails the test.
    for (const TDrawOp& op : ops) EXPECT_NE(op.Kind, TDrawKind::Label) << "x = 93 shows no hint";
    CurrentView = 0;
}

// With contacts 860212 and 861212 closed, the unit's earth-lamp view (3 on the ChS4, 4 on the
// ChS4KVR) draws two ops. View 21 draws one text op, the energy counter, which at zero energy
// shows the unit's base: "0" or "100000".
TEST_F(Chs4PanelTest, EnergyCounterAndEarthLampsByUnit) {
    Node(860212).Closed = 1;
    Node(861212).Closed = 1;
    struct Case {
        const TChs4Constants* Unit;
        int32_t LampView;
        const char* Counter;
    };
    for (const Case& c : {Case{&kChs4Constants, 3, "0"}, Case{&kChs4kvrConstants, 4, "100000"}}) {
        Chs4Unit = c.Unit;
        TDrawList ops;
        CurrentView = c.LampView;
        Chs4PanelOps(ops, 0, 0);
        // Both lamps are expected, one op each.
        EXPECT_EQ(ops.size(), 2u);
        ops.clear();
        CurrentView = 21;
        Chs4PanelOps(ops, 0, 0);
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0].Text, c.Counter);
    }
    CurrentView = 0;
}

// Each row lists the value on both units and the value the test expects for each. Booleans compare
// as 0 or 1, and all values compare within 1e-6.
TEST(Chs4Constants, WhatTheTwoUnitsDoNotShare) {
    const TChs4Constants& a = kChs4Constants;
    const TChs4Constants& b = kChs4kvrConstants;
    // Converts bools, integers and floats alike to double, so one Row type can hold every
    // constant.
    const auto d = [](auto v) { return static_cast<double>(v); };
    struct Row {
        const char* Name;
        double Chs4, Chs4kvr, WantChs4, WantChs4kvr;
    };
    const Row rows[] = {
        {"desk matrix sets switch 538", d(a.LptSwitch538), d(b.LptSwitch538), 0, 1},
        {"main switch on gain", d(a.MainSwitchOnGain), d(b.MainSwitchOnGain), 0.3, 0.15},
        {"main switch off gain", d(a.MainSwitchOffGain), d(b.MainSwitchOffGain), 0.7, 0.4},
        {"auxiliary compressor gain", d(a.AuxCompressorGain), d(b.AuxCompressorGain), 0.1, 0.075},
        {"compressor rate", d(a.CompressorStep), d(b.CompressorStep), 0.00286, 0.004},
        {"compressor 2 gain", d(a.Compressor2Gain), d(b.Compressor2Gain), 0.4, 0.2},
        {"compressor 1 gain", d(a.Compressor1Gain), d(b.Compressor1Gain), 0.8, 0.4},
        {"motor fan gain", d(a.MotorFanGain), d(b.MotorFanGain), 0.1, 0.05},
        {"rectifier fan gain", d(a.RectifierFanGain), d(b.RectifierFanGain), 0.15, 0.07},
        {"ammeter needs a charging battery", d(a.AmmeterNeedsCharge), d(b.AmmeterNeedsCharge), 1,
         0},
        {"spark needs 30 fps", d(a.SparkNeedsFps), d(b.SparkNeedsFps), 0, 1},
        {"motor fan threshold", d(a.FanThreshold[0]), d(b.FanThreshold[0]), 19, 12},
        {"grid fault odds", d(a.GridFaultOdds), d(b.GridFaultOdds), 2000, 1000},
        {"grid fault only for professionals", d(a.GridFaultNeedsProfessional),
         d(b.GridFaultNeedsProfessional), 0, 1},
        {"relay fault odds", d(a.RelayFaultOdds), d(b.RelayFaultOdds), 1500, 1000},
        {"relay fault drawn always", d(a.RelayFaultDrawnAlways), d(b.RelayFaultDrawnAlways), 0, 1},
        {"motor sound divisor", d(a.MotorSoundDivisor), d(b.MotorSoundDivisor), 6000, 10000},
        {"energy counter base", d(a.EnergyMeterBase), d(b.EnergyMeterBase), 0, 100000},
        {"button 860's view", d(a.EarthLampView), d(b.EarthLampView), 3, 4},
        {"last hint text", d(a.LastHintText), d(b.LastHintText), 180, 181},
        {"cab lamps", d(a.Cab->LampCount), d(b.Cab->LampCount), 15, 16},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(r.Chs4, r.WantChs4, 1e-6) << r.Name;
        EXPECT_NEAR(r.Chs4kvr, r.WantChs4kvr, 1e-6) << r.Name;
    }
    // Index 7 is the last of the eight fan thresholds; both units must share it.
    EXPECT_EQ(a.FanThreshold[7], b.FanThreshold[7]) << "the rectifier fans of bogie 2 agree";
}

} // namespace
