// The once-a-second step and the hint line of the ChS4 family.
#include "units/chs4/tests/chs4_fixture.h"

#include "base/driver_input.h"
#include "base/language.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/unit_io.h"
#include "equipment/safety.h"
#include "equipment/score.h"
#include "equipment/train_brake.h"
#include "units/chs4/chs4_drive.h"

#include <string>

namespace {

// The fixture starts from a locomotive ready to go: EPK armed, ALSN moved, the driver's valve at
// 1, the reverser forward and the main switch on, so each hint case changes only what it needs.
class Chs4UpdateTest : public Chs4Fixture {
protected:
    void SetUp() override {
        Chs4Fixture::SetUp();
        // Strings 146 to 181 read "t" plus their number, so a hint such as "t172 Shift+P" shows
        // which string was chosen.
        for (int n = 146; n <= 181; ++n)
            LangStrings[static_cast<size_t>(n)] = "t" + std::to_string(n);
        LangStringCount = 181;
        LineVoltage = 27.5; // the advice would name a wrong line voltage
        EpkArmed = 1;       // nor a released EPK
        EpkChamber = 5.0;
        AlsnMoved = 1;
        Professional = 0;
        TrainSpeed = 0.0;
        CabSignalLight = 0;
        DriverValvePosition = 1;
        LocoValvePosition = 0;
        // Adds air cock 9721 and makes it the driver's valve cock; closing it gives hint t167.
        AddAirCock(9721, 0, 0, 1, 0, 2, 1.0, 1);
        BrakeValveCockId = 9721;
        // A locomotive ready to go: every preparation step taken.
        Control(3401).Position = 2;
        Control(1505).Position = 1;
        Control(418).Position = 1;
        Control(420).Position = 1;
        Node(1).Closed = 1;
        Node(2).Closed = 0;
        Node(6).Closed = 1;
        Node(85234).Closed = 0;
        Chs4.Stepped = true; // its logic has stepped
    }
    void TearDown() override {
        ResetLanguage();
        LineVoltage = 0.0;
        Chs4Fixture::TearDown();
    }
};

// Each case names the hint the state should produce. With both the pantographs and the main switch
// down, the main switch's t172 is expected rather than the pantographs' t170.
TEST_F(Chs4UpdateTest, HintNamesTheLastStepStillToTake) {
    struct Case {
        const char* Name;
        void (*Arrange)();
        const char* Hint;
    };
    const Case cases[] = {
        {"ready", [] {}, "t160"},
        {"loco valve applied", [] { LocoValvePosition = 2; }, "t161"},
        {"reverser in the middle", [] { FindCabControl(3401)->Position = 1; }, "t162 W"},
        {"EPK key off", [] { FindCabControl(1505)->Position = 0; }, "t164 Shift+N"},
        {"driver's valve at 4", [] { DriverValvePosition = 4; }, "t1654"},
        {"driver's valve at 4, red-yellow, moving",
         [] {
             DriverValvePosition = 4;
             CabSignalLight = 3;
             TrainSpeed = 20;
         },
         "t149"}, // moving on red-yellow the driver's advice replaces the hint
        {"driver's valve cock closed", [] { FindAirCock(9721)->State = 0; }, "t167 Shift+L"},
        {"pantographs down", [] { CircuitNodeById(1).Closed = 0; }, "t170 Shift+O"},
        {"pantographs down and main switch off",
         [] {
             CircuitNodeById(1).Closed = 0;
             CircuitNodeById(6).Closed = 0;
         },
         "t172 Shift+P"},
        {"reverser forward on red-yellow at a stand",
         [] {
             CabSignalLight = 3;
             AlsnMoved = 0;
             EpkArmed = 0;
         },
         "t158 M"}, // the cab signalling lets the EPK go whatever the handle does
        {"main switch off with the controller up",
         [] {
             CircuitNodeById(6).Closed = 0;
             LocoSections[0].ControllerPosition = 0.25f;
         },
         "t175 E"},
    };
    for (const Case& c : cases) {
        // SetUp runs again before every case because each Arrange changes shared globals that the
        // next case must not see.
        SetUp();
        c.Arrange();
        Chs4_BuildHint();
        EXPECT_EQ(HintText, c.Hint) << c.Name;
    }
}

// The overload hint needs a motor current strictly above 1200: 1200 still gives t160, and 1201
// gives t176.
TEST_F(Chs4UpdateTest, OverloadHintsAtMoreThan1200Amperes) {
    AddWheelset(0, 0, 202, 0, 50, 0, 0, 1, "", 1.0);
    Wheelsets[1].MotorCurrent = 1200.0f;
    Chs4_BuildHint();
    EXPECT_EQ(HintText, "t160");
    Wheelsets[1].MotorCurrent = 1201.0f;
    Chs4_BuildHint();
    EXPECT_EQ(HintText, "t176 D");
}

// At 15 kV the ChS4KVR adds 0.00155 to the energy meter. Contact 42612 opens and 42613 closes, and
// 44012 is closed. On the ChS4 at exactly 19 kV, no energy is added and 42612 stays closed.
TEST_F(Chs4UpdateTest, FanRelaysAndEnergyByTheUnitsThresholds) {
    for (int32_t fan : kChs4Fans) Node(fan).Plus = 1;
    for (int32_t relay : {42612, 42613, 42712, 42713, 43712, 43713, 43812, 43813, 42812, 42813,
                          42912, 42913, 44012, 44013, 43912, 43913})
        Node(relay);
    Section().SupplyVoltage = 15.0f;
    Chs4Unit = &kChs4kvrConstants;
    Chs4_Update();
    EXPECT_NEAR(Section().EnergyMeter, 0.001550f, 1e-7);
    EXPECT_EQ(CircuitNodeById(42612).Closed, 0);
    EXPECT_EQ(CircuitNodeById(42613).Closed, 1);
    EXPECT_EQ(CircuitNodeById(44012).Closed, 1) << "rectifier fans of bogie 2 need 19 kV";
    Chs4Unit = &kChs4Constants;
    Section().EnergyMeter = 0.0f;
    // The ChS4 threshold is 19, so its comparison must be strict.
    Section().SupplyVoltage = 19.0f; // exactly 19: no fan of the ChS4 counts
    Chs4_Update();
    EXPECT_EQ(Section().EnergyMeter, 0.0f);
    EXPECT_EQ(CircuitNodeById(42612).Closed, 1);
}

// A professional driver's update leaves the hint text untouched; otherwise the update rebuilds it,
// here to t160.
TEST_F(Chs4UpdateTest, ProfessionalDriversGetNoHint) {
    Professional = 1;
    HintText = "kept";
    Chs4_Update();
    EXPECT_EQ(HintText, "kept");
    Professional = 0;
    Chs4_Update();
    EXPECT_EQ(HintText, "t160");
}

// With contact 85234 closed, the hint is the unit's LastHintText: t180 on the ChS4, t181 on the
// ChS4KVR.
TEST_F(Chs4UpdateTest, LastHintTextIsTheUnitsOwn) {
    CircuitNodeById(85234).Closed = 1;
    Chs4_BuildHint();
    EXPECT_EQ(HintText, "t180");
    Chs4Unit = &kChs4kvrConstants;
    Chs4_BuildHint();
    EXPECT_EQ(HintText, "t181");
}

// Motor voltages of 600 on bogie 1 and 900 on bogie 2 bring the line sag factor to 0.9. The factor
// is reset afterwards because the supply tests read it.
TEST_F(Chs4UpdateTest, LineSagsWithTheMotorVoltages) {
    Bogies[1].MotorVoltage = 600.0f;
    Bogies[2].MotorVoltage = 900.0f;
    Chs4_Update();
    EXPECT_NEAR(LineVoltageFactor, 0.9f, 1e-6);
    LineVoltageFactor = 1.0f;
}

} // namespace
