// The ChS4T's 3-D cab: body and running gear from outside, desk and its handles,
// packet switches, needles and lamps, the shared instruments and the windscreens.
// Drawing the cab also switches the electro-pneumatic brake on and off.
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sim_sync.h"
#include "base/unit_facts.h"
#include "base/unit_io.h"
#include "equipment/brake_valves.h"
#include "equipment/cab_devices.h"
#include "equipment/circuit_solver.h"
#include "equipment/draw_windscreen.h"
#include "equipment/klub.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/chs4t/chs4t_state.h"
#include "units/kit/cab_parts.h"
#include "units/kit/node_access.h"
#include "world/lead_section.h"

#include <algorithm>
#include <cmath>

using namespace kit;

namespace {

double& Slot(int k) {
    return CabAnimValues[static_cast<size_t>(k)];
}
int32_t Model(size_t k) {
    return k < CabModels.size() ? CabModels[k] : 0;
}
int32_t Picture(size_t k) {
    return k < CabTextures.size() ? CabTextures[k] : 0;
}
double G(int32_t k) {
    return k >= 1 && k <= GaugeCount ? Gauges[static_cast<size_t>(k)].Shown : 0.0;
}
bool Ready() {
    return CircuitReady.load() != 0;
}
// Desk parts: the cab picture, unless another is named.
void Part(TCabPart part) {
    // A part with Picture 0 is drawn with Picture(2), the same cab texture that Chs4t_DrawCab sets
    // for the desk model.
    if (part.Picture == 0) part.Picture = Picture(2);
    DrawCabPart(part);
}

// The lamps of the desk: picture k, model, x, z, slot and the node of its target (0: the
// EPT lamps and the brake lamp, which are set elsewhere).
struct TLamp {
    // Index passed to Model(): 10 or 11 in the table below.
    int Model;
    double X, Z;
    // Index into CabAnimValues that holds the lamp's brightness, which Lamps() turns into alpha.
    int Slot;
    // Circuit node whose Minus value lights the lamp in Step; 0 keeps the lamp out of that loop.
    int32_t Node;
};
// Entry k is drawn with Chs4t.LampTextures[k + 1], which Chs4t_Load fills from index 1 in the same
// order as its own lamp file list.
constexpr TLamp kLamps[kChs4tLampCount] = {
    {10, 0.747, 3.624, 6, 0},      {11, 0.704, 3.624, 7, 0},      {11, 0.657, 3.624, 8, 0},
    {11, 0.164, 3.624, 9, 4240},   {10, 0.045, 3.624, 10, 3360},  {11, 0.001, 3.624, 11, 3380},
    {10, -0.243, 3.624, 12, 8890}, {11, -0.285, 3.624, 13, 8880}, {10, -0.454, 3.624, 14, 0},
    {11, -0.5, 3.624, 15, 3810},   {11, -0.55, 3.623, 16, 8040},  {10, -0.594, 3.623, 17, 4600},
    {10, 0.253, 3.625, 18, 4370},  {10, 0.402, 3.625, 20, 4390},  {10, 0.538, 3.625, 21, 4480},
    {10, 0.612, 3.625, 22, 4500},
};
// The ninth entry, slot 14, whose node is 0; Step sets it from Pressure(9111) rather than from the
// circuit.
constexpr int kBrakeLamp = 8; // lamp 9, by the brake cylinder's pressure

// Values that follow the circuit and the controls, kept whether the cab is seen or not.
void Step() {
    // Positions 0 to 4 give 15 degrees a step, so 4 gives 60; from 5 the angle restarts at 10 * (c
    // - 4), so 5 gives 10 and 7 gives 30. Handles also switches to the handle's second frame and
    // lower height from 5.
    const int32_t controller = Control(34021);
    FollowShown(Slot(kChs4tHandleAngle),
                controller <= 4 ? 15.0 * controller : 10.0 * (controller - 4));
    // Reverser positions 0, 1 and 2 give 30, 0 and -30 degrees.
    FollowShown(Slot(kChs4tReverserAngle), 30.0 * (1 - Control(3401)));
    // Values read from the circuit change only while it is ready; otherwise they keep their last
    // targets. The brake lamp below is outside this check.
    if (Ready()) {
        // 90 when the high node is 1, else 0 when the low node is 1, else 45. Handles draws these
        // dials at the value minus 50, so -5 for the middle case.
        const auto dial = [](int32_t high, int32_t low) {
            return Minus(high) == 1 ? 90.0 : Minus(low) == 1 ? 0.0 : 45.0;
        };
        FollowShown(Slot(kChs4tDialA), dial(3782, 3781), 2.0);
        FollowShown(Slot(kChs4tDialB), dial(4311, 4310), 2.0);
        // While Minus(3330) is 1 the indicator follows the lead section's controller position;
        // otherwise it moves to 6, which Needles draws at 137 - 9.6 * 6 = 79.4 degrees.
        if (Minus(3330) == 1)
            FollowShown(Slot(kChs4tPositionShown), LocoSections[0].ControllerPosition, 2.0);
        else
            FollowShown(Slot(kChs4tPositionShown), 6.0);
        // The raw Plus value is stored; Chs4t_DrawCab casts it to uint8 for KlubProcess.
        Slot(kChs4tKlubPower) = Plus(15034);
        const bool ept = Plus(8963) == 1;
        // This is the point where the electro-pneumatic brake is switched on or off, from node
        // 8963.
        EptEnabled = ept ? 1 : 0;
        FollowShown(Slot(kChs4tEptLamp), ept ? 255.0 : 0.0);
        // The second and third EPT lamps need the brake enabled and EptCommand 1 or 2, so at most
        // one of them is lit at a time.
        FollowShown(Slot(kChs4tEptLamp + 1), ept && EptCommand == 1 ? 255.0 : 0.0);
        FollowShown(Slot(kChs4tEptLamp + 2), ept && EptCommand == 2 ? 255.0 : 0.0);
        for (const TLamp& l : kLamps)
            if (l.Node != 0) FollowShown(Slot(l.Slot), 255.0 * Minus(l.Node));
    }
    // Brake cylinder pressure above 0.6 lights the brake lamp, whether or not the circuit is
    // ready.
    FollowShown(Slot(kLamps[kBrakeLamp].Slot), Pressure(9111) > 0.6f ? 255.0 : 0.0);
}

// Face culling is on only for the beam model and is turned off again after EndObj3D. Its alpha
// comes from HeadlightBeamAlpha, and CommonTextures[51] is used only when that many textures are
// loaded.
void HeadlightBeams() {
    int32_t a = HeadlightBeamAlpha();
    BeginObj3D();
    CullFace(1);
    Color3D(0xCCEEFF, a, 0, 0.0f);
    SetTexture(CommonTextures.size() > 51 ? CommonTextures[51] : 0);
    DrawModel(Model(14), 0, 1);
    EndObj3D();
    CullFace(0);
}

// Six wheelsets stand symmetric about the body centre at 2.39, 4.79 and 7.21 each way; the two
// pantographs at y ±3.8 rise by 1.15 times each one's PantographLift.
void Exterior(const TLocoSection& s) {
    const float y[6] = {7.21f, 4.79f, 2.39f, -2.39f, -4.79f, -7.21f};
    for (int8_t k = 1; k <= 6; ++k) DrawWheelset(k, 0.0f, y[k - 1], 0.925f, 0.0f);
    DrawPantograph(0.0f, 3.8f, 4.81f, 0.0f, static_cast<float>(1.15 * s.PantographLift[0]), 1);
    DrawPantograph(0.0f, -3.8f, 4.81f, 0.0f, static_cast<float>(1.15 * s.PantographLift[1]), 1);
    SetTexture(Picture(1));
    DrawModel(Model(1), 0, 1);
}

void SharedDevices() {
    // With KLUB fitted, a third vigilance button and the KLUB body are drawn; the KLUB body takes
    // the speedometer's place at x 1.16, y 8.95.
    const bool klub = KlubInstalled != 0;
    DrawAuxBrakeValve(254, AirCockState(9811), 1.25f, 8.85f, 3.71f, 265.0f,
                      static_cast<float>(LocoValveAngle), 1.0f);
    DrawBrakeValve395(AirCockState(9781), AirCockState(9721), 0.99f, 8.65f, 3.72f, 260.0f,
                      static_cast<float>(DriverValveAngle), 1.0f);
    DrawEpk(static_cast<int8_t>(Control(1505)), AirCockState(10011), AirCockState(9771), 1.235f,
            7.925f, 3.3f, -90.0f, 1.0f);
    DrawRb(static_cast<int8_t>(VigilanceButton), 0.104f, 8.67f, 3.49f, 0.0f, 10.0f, 1.0f);
    DrawRb(static_cast<int8_t>(VigilanceButton2), -1.294f, 9.028f, 3.578f, 180.0f, -100.0f, 1.0f);
    if (klub) {
        DrawRb(static_cast<int8_t>(VigilanceButton2), 0.05f, 9.257f, 4.205f, 0.0f, 19.0f, 1.0f);
        DrawKlubBody(1.16f, 8.95f, 3.87f, 60.0f);
    } else {
        DrawSpeedometer(1, 1.16f, 8.95f, 3.9f, 45.0f, 0.0f, 1.2f);
    }
}

void Handles() {
    const int32_t controller = Control(34021);
    const bool running = controller >= 5;
    // From position 5 the controller handle is drawn 0.04 lower with frame 1. Its angle is
    // truncated to whole degrees, unlike the other handles.
    Part({.Model = Model(3),
          .X = 0.48,
          .Y = 8.795,
          .Z = running ? 3.536 : 3.576,
          .RotX = -7,
          .RotZ = std::trunc(Slot(kChs4tHandleAngle)),
          .Frame = running ? 1 : 0});
    Part(
        {.Model = Model(12), .X = 0.721, .Y = 8.861, .Z = 3.553, .RotX = 10.0 - 20 * Control(324)});
    Part({.Model = Model(4),
          .X = 0.279,
          .Y = 8.811,
          .Z = 3.543,
          .RotX = -7,
          .RotZ = Slot(kChs4tReverserAngle)});
    Part({.Model = Model(5),
          .X = 0.069,
          .Y = 8.966,
          .Z = 3.58,
          .RotX = -10,
          .RotZ = Slot(kChs4tDialA) - 50});
    Part({.Model = Model(5),
          .X = -0.398,
          .Y = 9.065,
          .Z = 3.705,
          .RotX = -70,
          .RotZ = Slot(kChs4tDialB) - 50});
}

// Each switch turns 45 degrees a control step. Subtracting 1 or 2 puts that control position at 0
// degrees; for example Control(611) = 2 draws it straight. Entries with 0 never turn, and control
// 331 turns 90 degrees a step.
void PacketSwitches() {
    const struct {
        double X, Y, Z, Turn;
    } switches[] = {
        {-0.03, 8.978, 3.577, 45.0 * Control(368)},
        {-0.129, 8.978, 3.577, 45.0 * Control(396)},
        {-0.224, 8.978, 3.577, 45.0 * (Control(420) - 1)},
        {-0.32, 8.978, 3.577, 45.0 * Control(8192)},
        {-0.412, 8.978, 3.577, 0},
        {-0.508, 8.978, 3.577, 0},
        {-0.03, 8.84, 3.552, 45.0 * (Control(456) - 1)},
        {-0.127, 8.84, 3.552, 45.0 * Control(402)},
        {-0.228, 8.838, 3.552, 45.0 * (Control(418) - 1)},
        {-0.322, 8.838, 3.552, 45.0 * (Control(414) - 1)},
        {-0.416, 8.838, 3.552, 45.0 * Control(426)},
        {-0.512, 8.838, 3.552, 0},
        {0.067, 8.745, 3.535, 90.0 * Control(331)},
        {-0.029, 8.745, 3.535, 45.0 * (Control(611) - 2)},
        {-0.126, 8.745, 3.535, 45.0 * Control(608)},
        {-0.419, 8.745, 3.535, 0},
    };
    for (const auto& s : switches)
        Part({.Model = Model(6), .X = s.X, .Y = s.Y, .Z = s.Z, .RotX = -7, .RotZ = s.Turn});
}

void Needles() {
    // The shake is used while node 2430 or 2480 is 1, or any of whistle, horn and sanding is
    // active.
    const bool shaking =
        Plus(2430) == 1 || Plus(2480) == 1 || WhistleOn + HornOn + LocoSections[0].Sanding > 0;
    // TickCounter parity makes w alternate between 0 and 2 degrees each tick; it is added only to
    // the G(1) needle.
    const double w = shaking ? 2.0 * (TickCounter % 2) : 0.0;
    const struct {
        double X, Y, Z, Angle;
    } manometers[] = {
        {0.899, 9.098, 3.876, 130 - 26.9 * G(4)},  {1.025, 9.064, 3.871, 130 - 27.1 * G(3)},
        {0.974, 9.052, 3.762, 130 - 25.8 * G(11)}, {0.9, 9.048, 3.664, 130 - 16.4 * G(1) + w},
        {1.023, 9.014, 3.656, 130 - 25.8 * G(2)},
    };
    for (const auto& m : manometers) {
        // Each manometer gets its own transform block, so the position and the 14 degree tilt
        // apply to that needle alone.
        BeginObj3D();
        Position3D(static_cast<float>(m.X), static_cast<float>(m.Y), static_cast<float>(m.Z));
        RotateZ(14.0f);
        Part({.Model = Model(7), .RotX = 14, .RotY = m.Angle});
        EndObj3D();
    }
    Part({.Model = Model(8),
          .X = 0.493,
          .Y = 9.069,
          .Z = 3.701,
          .RotX = 20,
          .RotY = 137 - 9.6 * Slot(kChs4tPositionShown),
          .Scale = 0.95});
    const struct {
        double X, Z, Angle;
    } meters[] = {
        {0.756, 3.705, 115 - 0.115 * G(9)},
        {0.669, 3.705, 115 - 0.115 * G(8)},
        {0.582, 3.705, 115 - 0.23 * G(7)},
        {0.405, 3.704, 115 - 4.4 * G(10)},
        {0.256, 3.705, 115 - 1.5 * G(12)},
        {0.17, 3.705, 0},
        {0.083, 3.704, 115},
        {0.001, 3.704, 115 - 2.4 * BatteryVoltmeter},
    };
    for (const auto& m : meters)
        Part({.Model = Model(9), .X = m.X, .Y = 9.071, .Z = m.Z, .RotX = 20, .RotY = m.Angle});
}

// Alpha is the slot value truncated and masked to its low byte, so a slot at 255 draws fully lit
// and 0 invisible.
void Lamps() {
    for (int k = 0; k < kChs4tLampCount; ++k) {
        const TLamp& l = kLamps[k];
        Part({.Model = Model(static_cast<size_t>(l.Model)),
              .Picture = Chs4t.LampTextures[static_cast<size_t>(k + 1)],
              .X = l.X,
              .Y = 9.042,
              .Z = l.Z,
              .Alpha = static_cast<int32_t>(Slot(l.Slot)) & 0xFF});
    }
}

} // namespace

void Chs4t_DrawCab() {
    // Nothing, not even Step, runs without a lead section, because Step and the exterior read
    // LocoSections[0].
    if (LocoSectionCount < 1) return;
    Step();
    if (BeginObj3D == nullptr || DrawModel == nullptr) return;
    const TLocoSection& s = LocoSections[0];
    // AccelTilt / 30 is held to ±0.05: 0.9 gives 0.03, while 3 gives 0.1 and is limited to 0.05.
    // The result shifts the cab along Y below.
    const double tilt = std::clamp(AccelTilt / 30.0, -0.05, 0.05);
    BeginObj3D();
    Position3D(static_cast<float>(s.ViewX), static_cast<float>(s.ViewY), static_cast<float>(s.Z));
    RotateZ(static_cast<float>(90.0 - CabHeading));
    // CabPitch is in radians and is converted to degrees here.
    RotateX(static_cast<float>(-CabPitch * 180.0 / 3.14159265358979));
    CabSway(CurrentUnitFacts().CabSway, Odometer, TrainSpeedAbsMs);
    Position3D(0.0f, static_cast<float>(tilt), 0.0f);
    // CommonModels[44] is read too, so the size check needs more than 44 entries.
    if (MirrorTexture > 0 && CommonModels.size() > 44) {
        DrawCabPart({.Model = CommonModels[43],
                     .Picture = MirrorTexture,
                     .X = 1.475,
                     .Y = 8.58,
                     .Z = 3.83,
                     .RotZ = 30});
        DrawCabPart({.Model = CommonModels[44],
                     .X = 1.475,
                     .Y = 8.587,
                     .Z = 3.83,
                     .RotZ = 30,
                     .Colour = 0});
    }
    HeadlightBeams();
    // Scene lights are set before the exterior, the desk and the instruments so that all of them
    // are lit by the current cab light.
    SetSceneLights(CabLightColor, static_cast<float>(CabLightX), static_cast<float>(CabLightY),
                   static_cast<float>(CabLightZ),
                   static_cast<float>(CabAnimValues[kCabLightIntensity]));
    // The body and running gear are drawn only when the view offset leaves the range -0.8 to 2.0
    // or a camera mode above 0 is active.
    if (ViewOffsetX > 2.0 || ViewOffsetX < -0.8 || CameraMode > 0) Exterior(s);
    DrawWindscreen(0.76f, 9.46f, 3.72f, 1.0f, 0.55f, -24.0f, 11.0f);
    DrawWindscreen(-0.76f, 9.46f, 3.72f, 1.0f, 0.55f, -24.0f, -11.0f);
    Color3D(-1, 254, 0, 0.0f);
    SetTexture(Picture(2));
    DrawModel(Model(2), 0, 1);
    SharedDevices();
    Handles();
    PacketSwitches();
    Needles();
    if (KlubInstalled != 0) {
        DrawAlsnHead(static_cast<int8_t>(CabSignalLight), 0.0f, 9.25f, 3.8f, 20.0f, 0.0f, 1.0f);
        KlubProcess(
            static_cast<uint8_t>(Control(1505)), static_cast<uint8_t>(Slot(kChs4tKlubPower)),
            static_cast<int8_t>(1 - Control(3401)), 1.16f, 8.95f, 3.87f, 60.0f, Pressure(9091));
    } else {
        DrawAlsnHead2(static_cast<int8_t>(CabSignalLight), 0.02f, 9.31f, 4.09f, 0.0f, 17.0f, 1.1f);
    }
    // The night instrument lighting is drawn only when CabLightX is within 0.1 of 0.96. Its alpha
    // is 50 times the light intensity, rounded; for an intensity of 1.0 that gives 50.
    if (std::fabs(CabLightX - 0.96) < 0.1)
        Part({.Model = Model(13),
              .Alpha =
                  static_cast<int32_t>(std::nearbyint(50.0 * CabAnimValues[kCabLightIntensity]))});
    Lamps();
    // This closes the block opened before the cab transform, so every part drawn since shares that
    // position, heading, pitch, sway and tilt.
    EndObj3D();
}
