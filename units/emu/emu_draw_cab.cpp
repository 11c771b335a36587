// The multiple units' 3-D cab (shell, desk, needles, handles, lamps and the shared
// instruments) and the pantographs of their motor cars seen from outside. There is no
// panel view.
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/unit_facts.h"
#include "base/unit_io.h"
#include "equipment/brake_valves.h"
#include "equipment/cab_controls.h"
#include "equipment/cab_devices.h"
#include "equipment/draw_windscreen.h"
#include "equipment/klub.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/scenario_run.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/emu/emu_constants.h"
#include "units/emu/emu_roles.h"
#include "units/emu/emu_state.h"
#include "units/kit/cab_parts.h"
#include "world/train_wagons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Looks up the loaded cab models, indexed as the load lists them. Any index outside CabModels
// gives 0 instead of reading past the table.
int32_t Model(int k) {
    return k >= 0 && static_cast<size_t>(k) < CabModels.size() ? CabModels[static_cast<size_t>(k)]
                                                               : 0;
}
int32_t Picture(int k) {
    return k >= 0 && static_cast<size_t>(k) < CabTextures.size()
               ? CabTextures[static_cast<size_t>(k)]
               : 0;
}
// Gauges count from 1, and any k outside 1..GaugeCount gives 0, which leaves that needle at its
// base angle.
double GaugeShown(int k) {
    return k >= 1 && k <= GaugeCount ? Gauges[static_cast<size_t>(k)].Shown : 0.0;
}
float Pressure(int32_t volume) {
    const TAirVolume* v = FindAirVolume(volume);
    return v != nullptr ? v->Pressure : 0.0f;
}
// Bogie 1's reverser stands for the unit; it reads 0 (neutral) while no bogie exists.
int8_t Reverser() {
    return BogieCount >= 1 ? Bogies[1].Direction : 0;
}
float FirstForce() {
    return WheelsetCount >= 1 ? Wheelsets[1].TractiveForce : 0.0f;
}

// Draws one model in its own object frame: it moves to (x, y, z), then turns about X, Y and Z in
// that order, inside whatever frame is already open.
void Part(int32_t model, int32_t picture, double x, double y, double z, double rx, double ry,
          double rz, int32_t alpha, int32_t colour) {
    BeginObj3D();
    Position3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    RotateX(static_cast<float>(rx));
    RotateY(static_cast<float>(ry));
    RotateZ(static_cast<float>(rz));
    SetTexture(picture);
    Color3D(colour, alpha, 0, 0.0f);
    DrawModel(model, 1, 1);
    EndObj3D();
}

// Culling is on only for the beam and is switched off after it, so the cab parts drawn later show
// both faces.
void HeadlightBeam() {
    BeginObj3D();
    CullFace(1);
    int32_t a = HeadlightBeamAlpha();
    Color3D(0xCCEEFF, static_cast<int16_t>(a), 0, 0.0f);
    SetTexture(CommonTextureAt(51));
    DrawModel(Model(12), 0, 1);
    EndObj3D();
    CullFace(0);
}

// The head body and wheelsets are drawn only when the eye leaves the cab: a view offset X above
// 2.0 or below −0.8, or any camera mode above 0. The four wheelsets need four to exist.
void Outside() {
    if (!(ViewOffsetX > 2.0 || ViewOffsetX < -0.8 || CameraMode > 0)) return;
    if (WheelsetCount >= 4) {
        const float y[4] = {8.311f, 6.003f, -7.094f, -9.401f};
        for (int8_t k = 1; k <= 4; ++k) DrawWheelset2(k, 0.0f, y[k - 1], 0.81f, 0.0f);
    }
    SetTexture(Picture(1));
    DrawModel(Model(1), 0, 1);
}

// The colour −1 at alpha 254 set here stays for every model below. Models 4 and 14 reuse picture
// 3.
void Shell() {
    Color3D(-1, 254, 0, 0.0f);
    SetTexture(Picture(2));
    DrawModel(Model(2), 0, 1);
    SetTexture(Picture(3));
    DrawModel(Model(3), 0, 1);
    SetTexture(Picture(3));
    DrawModel(Model(4), 0, 1);
    DrawModel(Model(14), 0, 1);
}

struct TNeedle {
    double X, Y, Z, Turn;
    int ModelIndex;
    double Tilt, Angle;
    int32_t Colour;
};

// The outer frame sets the dial's place and turn. Part then tilts and swings the needle at that
// frame's origin, so Angle turns it about the dial's centre.
void Needle(const TNeedle& n) {
    BeginObj3D();
    Position3D(static_cast<float>(n.X), static_cast<float>(n.Y), static_cast<float>(n.Z));
    RotateZ(static_cast<float>(n.Turn));
    Part(Model(n.ModelIndex), 0, 0, 0, 0, n.Tilt, n.Angle, 0, 255, n.Colour);
    EndObj3D();
}

// Each angle is its base minus 16.1 degrees per unit of reading, so a gauge showing 5 puts the
// needle at 136 − 80.5 = 55.5. The voltmeter uses the unit's degrees per kV: the ED9M at 25 kV
// gives 118 − 5.8·25 = −27.
void Needles() {
    const TEmuConstants& k = *EmuUnit;
    const TNeedle needles[] = {
        {1.402, 10.083, 2.781, 45, 5, 20, 136 - 16.1 * GaugeShown(4), 0},
        {1.403, 10.084, 2.781, 45, 5, 20, 136 - 16.1 * GaugeShown(1), 0x88},
        {1.496, k.CylinderNeedleY, 2.787, 45, 5, 20, 134 - 16.1 * GaugeShown(3), 0x88},
        {1.495, 9.986, 2.787, 45, 5, 20, 134 - 16.1 * GaugeShown(2), 0},
        {1.324, k.VoltmeterY, 2.86, 48, 8, 18, 118 - k.VoltmeterFactor * Emu.PantographVoltage, 0},
    };
    for (const TNeedle& n : needles) Needle(n);
}

// The shown angles live in CabAnimValues, and FollowShown moves them toward 30 degrees per
// reverser step and 14 per handle position, so handle −5 aims at −70. The reverser turns about Z;
// the controller adds to its −2 tilt.
void Handles() {
    double& reverser = CabAnimValues[kEmuReverserAngle];
    double& controller = CabAnimValues[kEmuControllerAngle];
    FollowShown(reverser, 30.0 * Reverser());
    Part(Model(6), Picture(3), 0.428, 9.996, 2.701, -2, 0, reverser, 255, kCabWhite);
    FollowShown(controller, 14.0 * Emu.ControllerHandle);
    Part(Model(7), Picture(3), 0.542, 10.002, 2.701, -2 + controller, 0, 0, 255, kCabWhite);
}

// The device's body and processing run only with KlubInstalled. It is given the enable switch, the
// reverser and the equalising reservoir's pressure.
void Klub() {
    BeginObj3D();
    Position3D(1.09f, 10.15f, 2.614f);
    RotateX(27.0f);
    if (KlubInstalled) DrawKlubBody(0, 0, 0, 0);
    DeactiveLight(-1);
    SetTexture(0);
    if (KlubInstalled)
        KlubProcess(static_cast<uint8_t>(CabControlPosition(kEmuEnable)), 1, Reverser(), 0, 0, 0, 0,
                    Pressure(kEmuEqualising));
    EndObj3D();
}

struct TLamp {
    float X, Y, Z;
    bool Lit;
};

// Each lamp is a small sphere of one colour, drawn only while its condition holds. Brake lamps
// light above 0.3 in the lead cylinder and in the last group. A set reverser lights one lamp
// unless the switch, pantograph and enable are all on. Motoring and braking follow the controller
// position's sign while the first wheelset has force.
void Lamps() {
    const TLocoSection& s = LocoSections[0];
    const float lastGroup =
        BrakeGroupCount >= 1 ? BrakeGroups[BrakeGroupCount].BrakeCylinder.Pressure : 0.0f;
    const float cp = s.ControllerPosition;
    const bool ept = EptEnabled == 1;
    const bool ready = Emu.MainSwitchOn * Emu.PantographUp * CabControlPosition(kEmuEnable) != 0;
    const TLamp lamps[] = {
        {0.23f, 10.009f, 2.859f, ept},
        {0.248f, 10.041f, 2.861f, ept && EptCommand == 1},
        {0.264f, 10.073f, 2.863f, ept && EptCommand == 2},
        {0.282f, 10.103f, 2.865f, s.BrakeUnit.BrakeCylinder.Pressure > 0.3f},
        {0.299f, 10.138f, 2.867f, lastGroup > 0.3f},
        {0.332f, 10.202f, 2.87f, Emu.PantographVoltage < 2.0},
        {0.349f, 10.235f, 2.871f, cp > 0.0f && FirstForce() != 0.0f},
        {0.349f, 10.214f, 2.821f, cp < 0.0f && FirstForce() != 0.0f},
        {0.33f, 10.179f, 2.817f, Emu.MainSwitchOn == 0},
        {0.315f, 10.143f, 2.816f, Reverser() != 0 && !ready},
        {0.297f, 10.108f, 2.814f, false}, // places nothing lights
        {0.264f, 10.042f, 2.811f, false},
        {0.249f, 10.012f, 2.81f, false},
        {0.232f, 9.983f, 2.808f, DoorsLeftClosed == 1 && DoorsRightClosed == 1},
    };
    Color3D(0xFFFF, 255, 0, 0.0f);
    SetTexture(0);
    for (const TLamp& l : lamps) {
        BeginObj3D();
        Position3D(l.X, l.Y, l.Z);
        if (l.Lit) DrawSphere(0.006f);
        EndObj3D();
    }
}

} // namespace

// Draws nothing without a section or a bound BeginObj3D. The frame follows the section's view
// point, heading and pitch (radians turned to degrees), then the sway, then a shift by
// AccelTilt/30. For example, AccelTilt 3 gives 0.1, which is clamped to 0.05.
void Emu_DrawCab() {
    if (LocoSectionCount < 1 || BeginObj3D == nullptr) return;
    const TLocoSection& s = LocoSections[0];
    const double tilt = std::clamp(AccelTilt / 30.0, -0.05, 0.05);
    BeginObj3D();
    Position3D(static_cast<float>(s.ViewX), static_cast<float>(s.ViewY), static_cast<float>(s.Z));
    RotateZ(static_cast<float>(90.0 - CabHeading));
    RotateX(static_cast<float>(-CabPitch * 180.0 / std::numbers::pi));
    CabSway(CurrentUnitFacts().CabSway, Odometer, TrainSpeedAbsMs);
    Position3D(0.0f, static_cast<float>(tilt), 0.0f);
    if (MirrorTexture != 0) {
        Part(CommonModelAt(43), MirrorTexture, 1.88, 9.9, 2.96, 0, 0, 30, 255, kCabWhite);
        Part(CommonModelAt(44), 0, 1.88, 9.907, 2.96, 0, 0, 30, 255, 0);
    }
    HeadlightBeam();
    SetSceneLights(CabLightColor, static_cast<float>(CabLightX), static_cast<float>(CabLightY),
                   static_cast<float>(CabLightZ),
                   static_cast<float>(CabAnimValues[kCabLightIntensity]));
    Outside();
    DrawWindscreen(0.76f, 10.6f, 2.7f, 1.55f, 0.9f, -16.0f, 0.0f);
    DrawWindscreen(-0.76f, 10.6f, 2.7f, 1.55f, 0.9f, -16.0f, 0.0f);
    Shell();
    DrawBrakeValve395(1, 1, 1.43f, 9.692f, 2.825f, 260.0f, static_cast<float>(DriverValveAngle),
                      1.0f);
    DrawRb(static_cast<int8_t>(VigilanceButton), 0.38f, 9.631f, 2.7f, 115.0f, -90.0f, 1.0f);
    DrawRb(static_cast<int8_t>(VigilanceButton2), 1.679f, 9.237f, 3.85f, 90.0f, 0.0f, 1.0f);
    DrawEpk(static_cast<int8_t>(CabControlPosition(kEmuEnable)), 1, 1, 1.285f, 8.65f, 2.371f, 0.0f,
            1.0f);
    Needles();
    Handles();
    Klub();
    DeactiveLight(-1);
    // The night instrument overlay shows at the unit's NightLightAlpha while the instrument light
    // is on, and at alpha 0 otherwise.
    Part(Model(13), Picture(3), 0, 0, 0, 0, 0, 0,
         Emu.InstrumentLightOn == 1 ? EmuUnit->NightLightAlpha : 0, kCabWhite);
    Lamps();
    EndObj3D();
}

// One pantograph on each motor car, 4.5 m above its place, all raised or folded at once.
void Emu_DrawPantographs() {
    // Only motor cars get a pantograph, capped by the train's cars and kMaxWagons. The lift is 1.4
    // when raised and 0 when folded.
    const int cars = std::min({WagonsWithCondition, WagonsAmount, kMaxWagons});
    const float lift = 1.4f * static_cast<float>(Emu.PantographUp);
    for (int k = 1; k <= cars; ++k) {
        const TVehicle& w = Wagons[static_cast<size_t>(k)];
        DrawPantograph(static_cast<float>(w.DrawX), static_cast<float>(w.DrawY),
                       static_cast<float>(w.Z + 4.5), static_cast<float>(90.0 - w.Heading), lift,
                       1.0f);
    }
}

void Emu_DrawPanel() {}

// Shows the handle's position −5..5, not the ramped ControllerPosition that section 1 holds.
float Emu_ShownController() {
    return Emu.ControllerHandle;
}
