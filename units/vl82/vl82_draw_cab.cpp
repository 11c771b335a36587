// The VL82's 3-D cab: shell and desk, the three handles, needles, switch levers, desk
// lamps, the shared instruments, mirror, windscreens and headlight beam, the leading
// section's exterior seen from outside, and the EPT desk that switches the EPT on.
#include "units/vl82/vl82_state.h"

#include "base/clock.h"
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/sim_state.h"
#include "base/sim_sync.h"
#include "base/unit_facts.h"
#include "base/unit_io.h"
#include "equipment/brake_valves.h"
#include "equipment/cab_devices.h"
#include "equipment/draw_windscreen.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "base/text.h"
#include "units/kit/cab_parts.h"
#include "units/kit/node_access.h"

#include <algorithm>
#include <cmath>

using namespace kit;

namespace {

constexpr double kPi = 3.14159265358979;
// Colours handed to Color3D for the desk lamps; kWhite is also Part's default colour.
constexpr int32_t kRed = 0x9999FF, kGreen = 0xBBEE33, kWhite = 0xFFFFFF;

// Index 0 and indices past the end give model 0; the cab's own models start at 1.
int32_t Model(int k) {
    return k >= 1 && static_cast<size_t>(k) < CabModels.size() ? CabModels[static_cast<size_t>(k)]
                                                               : 0;
}
int32_t Picture(int k) {
    return k >= 1 && static_cast<size_t>(k) < CabTextures.size()
               ? CabTextures[static_cast<size_t>(k)]
               : 0;
}
// Unlike Model and Picture, index 0 is allowed here.
int32_t Common(const std::vector<uint16_t>& table, int k) {
    return static_cast<size_t>(k) < table.size() ? table[static_cast<size_t>(k)] : 0;
}

// A value following its target at `rate` per second of ticks; above 25 it jumps.
void Follow(double& value, double target, double rate) {
    if (rate > 25.0) {
        value = target;
        return;
    }
    const double d = target - value;
    if (d == 0.0) return;
    value += d * rate / ProcessTicksPerSecond;
    if (std::fabs(target - value) > std::fabs(d)) value = target;
}

// One model turned about x, then y, then z.
void Part(int32_t model, int32_t picture, double x, double y, double z, double rx, double ry,
          double rz, double scale = 1.0, int32_t alpha = 255, int32_t colour = kWhite,
          int32_t frame = 1) {
    BeginObj3D();
    Position3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    RotateX(static_cast<float>(rx));
    RotateY(static_cast<float>(ry));
    RotateZ(static_cast<float>(rz));
    // Scale3D is called only when the scale differs from 1.
    if (scale != 1.0) Scale3D(static_cast<float>(scale));
    SetTexture(picture);
    Color3D(colour, std::clamp(alpha, 0, 255), 0, 0.0f);
    DrawModel(model, frame, 1);
    EndObj3D();
}

// Gauge 0 or one past GaugeCount reads 0, so a needle given gauge 0 rests at its base angle.
double Shown(int gauge) {
    return gauge >= 1 && gauge <= GaugeCount ? Gauges[static_cast<size_t>(gauge)].Shown : 0.0;
}

struct TLamp {
    // The lamp's alpha follows 196 times the node's Minus.
    int32_t Node; // 0: no node, never lit
    double X, Y, Z;
    int32_t Colour;
};
// Fourteen desk lamps; entry 8 has node 0 and so is always dark.
constexpr TLamp kLamps[14] = {
    {131950, 0.301, 7.017, 3.283, kRed},   {131990, 0.352, 7.017, 3.283, kGreen},
    {131910, 0.402, 7.017, 3.283, kRed},   {131960, 0.301, 6.986, 3.234, kRed},
    {1319100, 0.352, 6.986, 3.234, kRed},  {131920, 0.402, 6.986, 3.234, kRed},
    {131970, 0.301, 6.954, 3.185, kGreen}, {0, 0.352, 6.954, 3.185, kGreen},
    {131930, 0.402, 6.954, 3.185, kGreen}, {131980, 0.301, 6.922, 3.136, kWhite},
    {24101, 0.352, 6.922, 3.136, kWhite},  {131940, 0.402, 6.922, 3.136, kWhite},
    {131914, 0.352, 6.891, 3.088, kWhite}, {1319120, 0.352, 6.86, 3.041, kWhite},
};

// The steps the drawing makes to the simulation and its shown values; run in every
// frame, drawn or not.
void CabSteps() {
    TVl82CabShown& shown = Vl82.Cab;
    const double f = FrameStepFactor;
    // 2.25 degrees per controller position at half the frame rate, e.g. position 38 aims at 85.5;
    // the auxiliary handle turns 20 degrees per position and the reverser 30 * (position - 1), so
    // position 1 is upright.
    Follow(shown.Controller, 2.25 * Vl82.Controller, f / 2.0);
    Follow(shown.Auxiliary, 20.0 * Control(kVl82Auxiliary), f);
    Follow(shown.Reverser, 30.0 * (Control(kVl82Reverser) - 1), f);
    // Until the circuit is ready only the handles move; lamps and the EPT stay where they were.
    if (CircuitReady.load() == 0) return;
    for (int i = 0; i < 14; ++i)
        Follow(shown.SignalLamps[i], kLamps[i].Node != 0 ? 196.0 * Minus(kLamps[i].Node) : 0.0, f);
    if (Vl82.Variant != 1) return;
    // EptEnabled is written here from node 8963, so the air step's EPT distributors depend on this
    // running each frame.
    const bool on = Plus(8963) == 1;
    EptEnabled = on ? 1 : 0;
    Follow(shown.EptLamps[0], on ? 255.0 : 0.0, f);
    // The second and third EPT lamps light only with the EPT on and EptCommand at 1 or 2.
    Follow(shown.EptLamps[1], on && EptCommand == 1 ? 255.0 : 0.0, f);
    Follow(shown.EptLamps[2], on && EptCommand == 2 ? 255.0 : 0.0, f);
}

void Beam() {
    // The alpha is clamped to 0..255, and face culling is on only while the beam is drawn.
    int32_t a = HeadlightBeamAlpha();
    BeginObj3D();
    CullFace(1);
    Color3D(0xCCEEFF, std::clamp(a, 0, 255), 0, 0.0f);
    SetTexture(Common(CommonTextures, 51));
    DrawModel(Model(13), 0, 1);
    EndObj3D();
    CullFace(0);
}

void Exterior(const TLocoSection& s) {
    // Four wheelsets along the body at these offsets; the pantograph's lift is 1.35 times the
    // section's first pantograph value.
    const float y[4] = {5.28f, 2.32f, -2.27f, -5.23f};
    for (int8_t k = 0; k < 4; ++k)
        DrawWheelset(static_cast<int8_t>(k + 1), 0.0f, y[k], 0.925f, 0.0f);
    Color3D(-1, 254, 0, 0.0f);
    SetTexture(s.BodyTexture);
    DrawModel(s.BodyModel, 0, 1);
    DrawPantograph(0.0f, 4.25f, 4.55f, 0.0f, static_cast<float>(1.35 * s.PantographLift[0]), 1.0f);
}

void Instruments() {
    DrawSpeedometer(0, 1.26f, 6.928f, 3.597f, 25.0f, 0.0f, 1.0f);
    DrawAuxBrakeValve(254, 1, 1.325f, 6.744f, 3.324f, -115.0f, static_cast<float>(LocoValveAngle),
                      1.0f);
    DrawBrakeValve395(-1, -1, 1.261f, 6.536f, 3.248f, -90.0f, static_cast<float>(DriverValveAngle),
                      1.0f);
    DrawEpk(static_cast<int8_t>(Control(1505)), 1, 1, -1.33f, 6.443f, 2.819f, 90.0f, 1.0f);
    DrawValve367(AirCockState(31), 1.226f, 6.473f, 2.636f, 47.0f, 1.0f);
    DrawRb(static_cast<int8_t>(VigilanceButton), 0.668f, 6.676f, 2.913f, 0.0f, 0.0f, 1.0f);
}

void Handles() {
    const TVl82CabShown& shown = Vl82.Cab;
    // The controller's drawn angle is its followed value less 42.3, and the reverser turns the
    // opposite way to its followed value.
    Part(Model(2), Picture(2), 0.371, 6.464, 3.28, 0, 0, shown.Controller - 42.3);
    Part(Model(3), Picture(2), 0.569, 6.286, 3.029, 0, 0, -shown.Reverser);
    Part(Model(9), Picture(2), 0.464, 6.274, 3.282, 0, 0, shown.Auxiliary);
}

void Needles() {
    struct TNeedle {
        int Model;
        double Scale, X, Y, Z, Base, Factor;
        int Gauge;
    };
    // Needle angle is Base + Factor * reading, e.g. gauge 4 reading 5 gives 130 - 26 * 5 = 0; the
    // gauge-0 needle stays at 112.
    constexpr TNeedle kNeedles[] = {
        {7, 0.95, 0.672, 6.922, 3.095, 130, -26, 4}, {7, 0.95, 0.823, 6.922, 3.095, 130, -16.4, 3},
        {7, 0.95, 0.972, 6.922, 3.095, 130, -26, 2}, {7, 0.95, 1.119, 6.922, 3.095, 130, -26, 1},
        {10, 1, 1.117, 7.001, 3.219, 112, -0.31, 7}, {10, 1, 0.973, 7.001, 3.219, 112, -0.31, 8},
        {10, 1, 0.824, 7.001, 3.219, 112, 0, 0},     {10, 1, 0.673, 7.001, 3.219, 112, -55, 9},
        {10, 1, 0.522, 7.001, 3.219, 112, -7.2, 10},
    };
    for (const TNeedle& n : kNeedles)
        Part(Model(n.Model), Picture(2), n.X, n.Y, n.Z, 33, n.Base + n.Factor * Shown(n.Gauge), 0,
             n.Scale);
    if (Vl82.Variant == 1)
        Part(Model(15), Picture(2), 0.616, 7.053, 3.342, 0, 40 - 5 * EptCurrent, 0);
}

void Levers() {
    const auto lever = [](int model, double x, double y, double z, double angle) {
        Part(Model(model), Picture(2), x, y, z, angle, 0, 0);
    };
    // A two-position lever: control 1 draws at 0 and control 0 at -30.
    const auto one = [](int32_t id) { return 30.0 * Control(id) - 30.0; };
    // Control ids are stored as doubles beside the x positions and cast back; these ids are exact
    // as doubles.
    const double first[][2] = {{1.174, 22318}, {1.128, 22316}, {1.082, 22314},
                               {1.034, 22312}, {0.987, 22310}, {0.936, 2238}};
    for (const auto& l : first) lever(8, l[0], 6.761, 2.949, one(static_cast<int32_t>(l[1])));
    lever(8, 0.888, 6.761, 2.949, -30);
    // One control, 2234, sets two levers: the first is up at any value above 0, the second only at
    // 2.
    lever(8, 0.839, 6.761, 2.949, Control(2234) > 0 ? 0 : -30);
    lever(8, 0.791, 6.761, 2.949, Control(2234) == 2 ? 0 : -30);
    const double second[][2] = {{1.174, 22418}, {1.128, 22416}, {1.082, 22414}, {1.034, 22412},
                                {0.987, 22410}, {0.936, 2248},  {0.839, 2244}};
    for (const auto& l : second) lever(8, l[0], 6.686, 2.949, one(static_cast<int32_t>(l[1])));
    lever(8, 0.791, 6.686, 2.949, -30);
    const double third[][2] = {{0.693, 12158}, {0.638, 12159}, {0.581, 121511}, {0.526, 121510}};
    for (const auto& l : third)
        lever(14, l[0], 6.751, 2.966, 60.0 * Control(static_cast<int32_t>(l[1])) - 30.0);
    if (Vl82.Variant == 1) {
        // On variant 1, control 8192 sets these levers in the same way as 2234 sets the desk pair.
        lever(14, 0.692, 7.066, 3.372, Control(8192) > 0 ? -60 : -120);
        lever(14, 0.791, 7.066, 3.356, -120);
        lever(14, 0.858, 7.066, 3.356, Control(8192) == 2 ? -60 : -120);
    }
}

void Lamps() {
    const double light = CabAnimValues[kCabLightIntensity];
    // The lighting overlay's alpha is 196 times the cab light, clamped to 0..255 and rounded half
    // to even.
    Part(Model(5), Picture(2), 0, 0, 0, 0, 0, 0, 1.0,
         static_cast<int32_t>(RoundHalfEven(std::clamp(196.0 * light, 0.0, 255.0))));
    if (VigilanceLate == 1) Part(Model(12), Picture(2), 1.069, 7.054, 3.338, 0, 0, 0);
    // The alarm lamp blinks with alpha |cos(6t)| * 255 on the clock's seconds.
    if (VigilanceAlarm == 1)
        Part(Model(12), Picture(2), 0.47, 7.054, 3.342, 0, 0, 0, 1.0,
             static_cast<int32_t>(RoundHalfEven(std::fabs(std::cos(6.0 * ClockSeconds)) * 255.0)));
    for (int i = 0; i < 14; ++i)
        Part(Model(12), Picture(2), kLamps[i].X, kLamps[i].Y, kLamps[i].Z, 33, 0, 0, 1.0,
             static_cast<int32_t>(Vl82.Cab.SignalLamps[i]), kLamps[i].Colour);
    constexpr double kEptLampX[3] = {0.749, 0.799, 0.85};
    if (Vl82.Variant == 1)
        for (int i = 0; i < 3; ++i)
            Part(Model(12), Picture(2), kEptLampX[i], 7.055, 3.411, 0, 0, 0, 1.0,
                 static_cast<int32_t>(Vl82.Cab.EptLamps[i]));
}

} // namespace

void Vl82_DrawCab() {
    // The steps run before the drawing checks, so with no draw functions or no section only the
    // steps happen.
    CabSteps();
    if (BeginObj3D == nullptr || DrawModel == nullptr || LocoSectionCount < 1) return;
    const TLocoSection& s = LocoSections[0];
    // AccelTilt is divided by 30 and clamped to ±0.05, e.g. 3 gives 0.1, which is cut to 0.05.
    const double tilt = std::clamp(AccelTilt / 30.0, -0.05, 0.05);
    BeginObj3D();
    Position3D(static_cast<float>(s.ViewX), static_cast<float>(s.ViewY), static_cast<float>(s.Z));
    RotateZ(static_cast<float>(90.0 - CabHeading));
    // CabPitch is turned from radians to degrees for RotateX.
    RotateX(static_cast<float>(-CabPitch * 180.0 / kPi));
    CabSway(CurrentUnitFacts().CabSway, Odometer, TrainSpeedAbsMs);
    Position3D(0.0f, static_cast<float>(tilt), 0.0f);
    // The mirror and its frame are drawn only once a mirror texture exists.
    if (MirrorTexture != 0) {
        Part(Common(CommonModels, 43), MirrorTexture, 1.555, 6.52, 3.43, 0, 0, 30);
        Part(Common(CommonModels, 44), 0, 1.555, 6.527, 3.43, 0, 0, 30, 1.0, 255, 0);
    }
    Beam();
    SetSceneLights(CabLightColor, static_cast<float>(CabLightX), static_cast<float>(CabLightY),
                   static_cast<float>(CabLightZ),
                   static_cast<float>(CabAnimValues[kCabLightIntensity]));
    // The leading section's exterior is drawn only when the view has moved past 2.0 or below -0.8
    // sideways or the camera mode is above 0.
    if (ViewOffsetX > 2.0 || ViewOffsetX < -0.8 || CameraMode > 0) Exterior(s);
    DrawWindscreen(0.7f, 7.36f, 3.2f, 1.15f, 0.7f, -14.0f, 9.0f);
    DrawWindscreen(-0.7f, 7.36f, 3.2f, 1.15f, 0.7f, -14.0f, -9.0f);
    Color3D(-1, 254, 0, 0.0f);
    SetTexture(Picture(1));
    DrawModel(Model(1), 0, 1);
    SetTexture(Picture(2));
    DrawModel(Model(4), 0, 0);
    Instruments();
    // Variant 1 adds the EPT desk model and a brake valve overlay at the driver's valve position.
    if (Vl82.Variant == 1) {
        Part(Model(6), Picture(3), 0, 0, 0, 0, 0, 0);
        Part(Model(11), Common(CommonTextures, 28), 1.261, 6.536, 3.248, 0, 0, -90);
    }
    Handles();
    Needles();
    Levers();
    DrawAlsnHead2(static_cast<int8_t>(CabSignalLight), 0.0f, 7.33f, 3.593f, 0.0f, 15.0f, 1.1f);
    Lamps();
    EndObj3D();
}
