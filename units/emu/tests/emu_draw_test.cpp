// The cab drawing's own rules: the headlight beam's alpha, the desk lamps and what
// lights them, and the handles' smoothing.
#include "units/emu/tests/emu_fixture.h"

#include "base/run_values.h"
#include "equipment/brake_valves.h"

#include <vector>

namespace {

struct TColour {
    int32_t Colour, Alpha;
};
std::vector<TColour> Colours;
int Spheres = 0;

class EmuDrawTest : public EmuFixture {
protected:
    void SetUp() override {
        EmuFixture::SetUp();
        Color3D = [](int32_t colour, int32_t alpha, int32_t, float) {
            Colours.push_back({colour, alpha});
        };
        DrawSphere = [](float) { ++Spheres; };
        ProcessTicksPerSecond = 40.0;
        FrameStepFactor = 100.0f; // a slow frame: handles take their targets
        HeadlightLevel = 0.0;
        FogDistance = 4500.0;
        CameraMode = 0;
        ViewOffsetX = 0.0;
        MirrorTexture = 0;
    }
    void Draw() {
        Colours.clear();
        Spheres = 0;
        Emu_DrawCab();
    }
    // The alpha the beam's colour was given.
    static int32_t BeamAlpha() {
        for (const TColour& c : Colours)
            if (c.Colour == 0xCCEEFF) return c.Alpha;
        return -1;
    }
};

struct BeamCase {
    double Level, Fog;
    int32_t Camera;
    int32_t Alpha;
};

TEST_F(EmuDrawTest, HeadlightBeamIsCappedFoggedAndBrightFromOutside) {
    const BeamCase cases[] = {
        {0.25, 4500, 0, 75}, {1.0, 4500, 0, 120}, {0.0, 0, 0, 134},
        {0.1, 4500, 1, 200}, {0.03, 4500, 1, 9},  {0.0, 4500, 0, 0},
    };
    for (const BeamCase& c : cases) {
        HeadlightLevel = c.Level;
        FogDistance = c.Fog;
        CameraMode = c.Camera;
        Draw();
        EXPECT_EQ(BeamAlpha(), c.Alpha) << c.Level << " " << c.Fog << " " << c.Camera;
    }
}

struct LampCase {
    const char* Name;
    void (*Set)();
    int Lit;
};

TEST_F(EmuDrawTest, DeskLampsFollowTheirConditions) {
    // Start: no voltage (lamp 6) and the main switch open (lamp 9); the reverser in
    // neutral keeps lamp 10 dark; the doors are open.
    const LampCase cases[] = {
        {"start", [] {}, 2},
        {"reverser forward", [] { Bogies[1].Direction = 1; }, 3},
        {"ready and doors closed",
         [] {
             Ready(3.3);
             DoorsLeftClosed = DoorsRightClosed = 1;
         },
         1},
        {"voltage exactly 2.0", [] { Emu.PantographVoltage = 2.0; }, 1},
        {"EPT braking",
         [] {
             Ready(3.3);
             EptEnabled = 1;
             EptCommand = 2;
         },
         2},
        {"cylinder exactly 0.3", [] { Section().BrakeUnit.BrakeCylinder.Pressure = 0.3f; }, 2},
        {"cylinder above 0.3", [] { Section().BrakeUnit.BrakeCylinder.Pressure = 0.31f; }, 3},
        {"pulling",
         [] {
             Ready(3.3);
             Cp() = 2.0f;
             Wheelsets[1].TractiveForce = 5.0f;
         },
         1},
        {"position without force",
         [] {
             Ready(3.3);
             Cp() = -0.2f;
         },
         0},
        {"braking electrically",
         [] {
             Ready(3.3);
             Cp() = -0.2f;
             Wheelsets[1].TractiveForce = -3.0f;
         },
         1},
    };
    for (const LampCase& c : cases) {
        SetUp();
        c.Set();
        Draw();
        EXPECT_EQ(Spheres, c.Lit) << c.Name;
    }
}

TEST_F(EmuDrawTest, HandlesFollowTheirTargets) {
    Bogies[1].Direction = -1;
    Emu.ControllerHandle = -5;
    Draw();
    EXPECT_DOUBLE_EQ(CabAnimValues[kEmuReverserAngle], -30.0);
    EXPECT_DOUBLE_EQ(CabAnimValues[kEmuControllerAngle], -70.0);
    // At 60 frames a second a handle covers about 35 % of the way a frame.
    FrameStepFactor = 850.0f / 61.0f;
    Emu.ControllerHandle = 5;
    Draw();
    EXPECT_NEAR(CabAnimValues[kEmuControllerAngle], -70.0 + 140.0 * (850.0 / 61.0) / 40.0, 1e-3);
}

} // namespace
