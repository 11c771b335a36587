// The diesels' cab displays: the handles and lamps the cab drawing moves every frame,
// and which of them hold still while a circuit solve runs.
#include "units/diesel/tests/diesel_fixture.h"

#include "base/driver_input.h"
#include "base/run_values.h"
#include "base/tests/quiet_engine.h"
#include "equipment/circuit_solver.h"
#include "equipment/safety.h"
#include "equipment/tests/engine_recorder.h"

#include <algorithm>
#include <string>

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

// The headlight beam is its own culled block at every alpha, 0 included: the lamp off
// on a clear day still sets the beam's colour with alpha 0.
TEST_F(DieselDrawTest, HeadlightBeamIsDrawnAtEveryAlpha) {
    struct TCase {
        uint16_t Type;
        int LightsModel;
        double Level;
        int32_t Alpha;
    };
    const TCase cases[] = {
        {kM62, 9, 0.0, 0}, {kM62, 9, 0.25, 75}, {kTe10u, 10, 0.0, 0}, {kTe10u, 10, 0.25, 75}};
    for (const TCase& c : cases) {
        Fresh(c.Type);
        for (size_t k = 1; k < CabModels.size(); ++k)
            CabModels[k] = static_cast<uint16_t>(1000 + k);
        HeadlightLevel = c.Level;
        FogDistance = 4500.0;
        CameraMode = 0;
        ViewOffsetX = 0.0;
        {
            recorder::TEngineRecorder engine;
            CullFace = [](int32_t on) { recorder::Log("Cull " + std::to_string(on)); };
            QuietEngine();
            Diesel_DrawCab();
            EmptyEngine();
        }
        IsKeyPressed = [](int32_t key) { return keys.count(key) != 0; };
        const std::vector<std::string>& calls = recorder::Calls;
        const auto colour =
            std::find(calls.begin(), calls.end(),
                      "Color " + std::to_string(0xCCEEFF) + " " + std::to_string(c.Alpha));
        ASSERT_NE(colour, calls.end()) << c.Type << " at " << c.Level;
        const auto at = static_cast<size_t>(colour - calls.begin());
        ASSERT_GE(at, 2u);
        ASSERT_LT(at + 4, calls.size());
        EXPECT_EQ(calls[at - 2], "Begin");
        EXPECT_EQ(calls[at - 1], "Cull 1");
        EXPECT_EQ(calls[at + 2], "Model " + std::to_string(1000 + c.LightsModel) + " 0 1");
        EXPECT_EQ(calls[at + 3], "Cull 0");
        EXPECT_EQ(calls[at + 4], "End");
    }
    HeadlightLevel = 0.0;
}

} // namespace
