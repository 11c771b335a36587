// The diesels' cab displays: the handles and lamps the cab drawing moves every frame,
// and which of them hold still while a circuit solve runs.
#include "units/diesel/tests/diesel_fixture.h"

#include "equipment/circuit_solver.h"
#include "equipment/safety.h"

namespace {

class DieselDrawTest : public DieselTest {
protected:
    void TearDown() override {
        CircuitReady.store(1);
        FrameStepFactor = 100.0f;
        DieselTest::TearDown();
    }
    // One frame of the cab: its display steps run whether or not anything is drawn.
    static void Frame() {
        const auto begin = BeginObj3D;
        BeginObj3D = nullptr;
        Diesel_DrawCab();
        BeginObj3D = begin;
    }
};

TEST_F(DieselDrawTest, DisplaysTakeTheirTargetsAtALowFrameRate) {
    struct TCase {
        uint16_t Type;
        double ReverserAngle;
    };
    for (const TCase& c : {TCase{kM62, -30.0}, TCase{kTe10u, -15.0}}) {
        Fresh(c.Type);
        for (int slot = kDieselControllerAngle; slot <= kDieselLateLamp; ++slot)
            DieselCabValue(slot) = 0.0;
        FrameStepFactor = 26.0f;
        CircuitReady.store(1);
        LocoSections[0].ControllerPosition = 15;
        Bogies[1].Direction = -1;
        FindAirVolume(17)->Pressure = 0.61f;
        VigilanceAlarm = 1;
        VigilanceLate = 1;
        Frame();
        EXPECT_DOUBLE_EQ(DieselCabValue(kDieselControllerAngle), 304.5) << c.Type;
        EXPECT_DOUBLE_EQ(DieselCabValue(kDieselReverserAngle), c.ReverserAngle) << c.Type;
        EXPECT_EQ(DieselCabValue(kDieselBrakeLamp), 255.0) << c.Type;
        EXPECT_EQ(DieselCabValue(kDieselVigilanceLamp), 255.0) << c.Type;
        EXPECT_EQ(DieselCabValue(kDieselLateLamp), 255.0) << c.Type;
        EXPECT_EQ(DieselCabValue(kDieselSpareLamp), 0.0) << c.Type; // it has no source
        // Exactly 0.6 in the cylinder lets the brake lamp go out.
        FindAirVolume(17)->Pressure = 0.6f;
        Frame();
        EXPECT_EQ(DieselCabValue(kDieselBrakeLamp), 0.0) << c.Type;
    }
    VigilanceAlarm = 0;
    VigilanceLate = 0;
}

// During a solve the M62 holds its vigilance lamps; the 2TE10U moves them every frame.
TEST_F(DieselDrawTest, VigilanceLampsDuringASolve) {
    for (const auto& [type, moves] : {std::pair{kM62, false}, std::pair{kTe10u, true}}) {
        Fresh(type);
        DieselCabValue(kDieselVigilanceLamp) = 0.0;
        FrameStepFactor = 26.0f;
        VigilanceAlarm = 1;
        CircuitReady.store(0);
        Frame();
        EXPECT_EQ(DieselCabValue(kDieselVigilanceLamp), moves ? 255.0 : 0.0) << type;
        CircuitReady.store(1);
    }
    VigilanceAlarm = 0;
}

// At a high frame rate a value moves by the frame's share and never past its target.
TEST_F(DieselDrawTest, HandlesFollowByTheFramesShare) {
    Load(kM62);
    DieselCabValue(kDieselControllerAngle) = 0.0;
    FrameStepFactor = 850.0f / 61.0f;
    LocoSections[0].ControllerPosition = 10;
    Frame();
    const double first = DieselCabValue(kDieselControllerAngle);
    EXPECT_NEAR(first, 203.0 * FrameStepFactor / 40.0, 1e-9);
    for (int k = 0; k < 200; ++k) Frame();
    EXPECT_NEAR(DieselCabValue(kDieselControllerAngle), 203.0, 1e-6);
    EXPECT_LE(DieselCabValue(kDieselControllerAngle), 203.0);
}

} // namespace
