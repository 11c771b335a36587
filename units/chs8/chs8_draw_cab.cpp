// The ChS8 in 3-D: the running gear and pantograph of each section, and the cab with its
// handles, packet switches, needles, lamps, the shared instruments and the controller
// position digits. Drawing the cab also switches the EPT on and off.
#include "units/chs8/chs8_roles.h"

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
#include "equipment/klub.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/chs8/chs8_state.h"
#include "units/kit/cab_parts.h"
#include "units/kit/node_access.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace kit;

namespace {

int32_t Model(size_t k) {
    // An index past the loaded models gives 0.
    return k < CabModels.size() ? CabModels[k] : 0;
}
int32_t Picture(size_t k) {
    return k < CabTextures.size() ? CabTextures[k] : 0;
}
double GaugeShown(int32_t k) {
    // Gauges are numbered from 1. Any number outside 1..GaugeCount reads 0.
    return k >= 1 && k <= GaugeCount ? Gauges[static_cast<size_t>(k)].Shown : 0.0;
}

// A shown value's step toward its target at rate k; values taken from the circuit wait
// while a solve runs.
void Smooth(int slot, double target, double k, bool gated) {
    // Gated values stay frozen while CircuitReady is 0, so they never read a circuit that is half
    // solved.
    if (gated && CircuitReady.load() == 0) return;
    double& value = Chs8CabValue(slot);
    // Fast rates snap straight to the target rather than stepping.
    if (k * FrameStepFactor > 25.0) {
        value = target;
        return;
    }
    const double d = target - value;
    if (d == 0.0) return;
    // Example: k 1, FrameStepFactor 1 and 50 ticks per second move the value 2% of the gap each
    // call.
    value += d * k * FrameStepFactor / ProcessTicksPerSecond;
    // An overshoot that would leave a wider gap lands on the target instead.
    if (std::fabs(target - value) > std::fabs(d)) value = target;
}

double HandleTarget(int32_t p) {
    // Positions below 5 step 15 degrees: -2 gives -60, 0 gives -30, 4 gives 30. Positions 5 and up
    // restart at -20 and step 10, so 9 gives 20.
    return p < 5 ? 15.0 * p - 30.0 : 10.0 * (p - 4) - 30.0;
}

// The desk lamps: node, the element's picture (CabTextures) and its place along the row.
struct TLamp {
    int32_t Node;
    int32_t Picture;
    double Y;
};
// Entry i fades in slot kChs8DeskLamps + 1 + i in StateSteps and is drawn from that slot in Lamps,
// so reordering moves both together.
constexpr TLamp kLamps[] = {
    {833, 4, 0.0},     {832, 4, 0.717}, {894, 5, 0.04},   {895, 5, 0.757}, {285, 6, 0.08},
    {284, 6, 0.797},   {567, 8, 0.12},  {568, 8, 0.837},  {547, 7, 0.16},  {546, 7, 0.877},
    {596, 7, 0.2},     {595, 7, 0.917}, {597, 7, 0.24},   {594, 7, 0.957}, {86201, 9, 0.28},
    {86301, 9, 0.997}, {845, 10, 0.32}, {846, 10, 1.037}, {750, 19, 0.36}, {751, 19, 1.077},
};

// The small lamps of the main switch state: node, place along the desk, colour.
constexpr struct {
    int32_t Node;
    double Y;
    int32_t Colour;
} kSmallLamps[] = {
    {308, 0.152, 0x00FF00}, {307, 0.087, 0x00FF00}, {306, 0.119, 0x0000FF}, {309, 0.054, 0x0000FF}};

// The drawing's state steps, also in frames nobody sees: the EPT switch and every fade.
void StateSteps() {
    // When the circuit is not ready, neither branch runs, so EptEnabled and the three EPT lamp
    // values hold.
    const bool ready = CircuitReady.load() != 0;
    if (Plus(8963) == 1 && ready) {
        EptEnabled = 1;
        // Lamp 0 is lit whenever the EPT is on. Lamps 1 and 2 follow EptCommand 1 and 2.
        Smooth(kChs8EptLamps, 255.0, 1, false);
        Smooth(kChs8EptLamps + 1, EptCommand == 1 ? 255.0 : 0.0, 1, false);
        Smooth(kChs8EptLamps + 2, EptCommand == 2 ? 255.0 : 0.0, 1, false);
    } else if (ready) {
        EptEnabled = 0;
        for (int i = 0; i < 3; ++i) Smooth(kChs8EptLamps + i, 0.0, 1, false);
    }
    // The handle angle is not gated, so it follows the controller even during a solve.
    Smooth(kChs8HandleAngle, HandleTarget(Control(340211)), 1, false);
    // Node 460 takes precedence over 459. With neither closed, the dial returns to mid-scale 45 at
    // the faster rate 3.
    if (Plus(460) == 1)
        Smooth(kChs8MainDial1, 90.0, 2, true);
    else if (Plus(459) == 1)
        Smooth(kChs8MainDial1, 0.0, 2, true);
    else
        Smooth(kChs8MainDial1, 45.0, 3, true);
    Smooth(kChs8MainDial1 + 1, Plus(458) == 1 ? 90.0 : Plus(457) == 1 ? 0.0 : 45.0, 2, true);
    // The targets are 255 times the node value, so node values 0 and 1 give dark and full.
    Smooth(kChs8HeatingLamps, 255.0 * Plus(558), 1, true);
    Smooth(kChs8HeatingLamps + 1, 255.0 * Plus(560), 1, true);
    Smooth(kChs8DeskLamps, 255.0 * Minus(88301), 1, true);
    for (size_t i = 0; i < std::size(kLamps); ++i)
        Smooth(kChs8DeskLamps + 1 + static_cast<int>(i), 255.0 * Minus(kLamps[i].Node), 1, true);
    for (size_t i = 0; i < std::size(kSmallLamps); ++i)
        Smooth(kChs8SmallLamps + static_cast<int>(i), 255.0 * Plus(kSmallLamps[i].Node), 1, true);
    // The controller digits fade to at most 200, not 255.
    Smooth(kChs8DigitsAlpha, 200.0 * Plus(11201), 1, true);
}

int32_t Alpha(int slot) {
    return FadeAlpha(Chs8CabValue(slot));
}

// Face culling is on only while the cone is drawn. Its alpha is clamped to 0..255, and it gets no
// texture when common texture 51 is absent.
void HeadlightCone() {
    BeginObj3D();
    CullFace(1);
    int32_t a = HeadlightBeamAlpha();
    Color3D(0xCCEEFF, std::clamp(a, 0, 255), 0, 0.0f);
    SetTexture(CommonTextures.size() > 51 ? CommonTextures[51] : 0);
    DrawModel(Model(5), 0, 1);
    EndObj3D();
    CullFace(0);
}

// A packet switch's model frame from its control.
struct TPacket {
    int32_t Control;
    double X, Y, Z;
    int Kind; // 0 position, 1 position - 1 (7 at 0), 2 turned, 3 twice the position
};
// Entries with Control 0 read no control and always draw at frame 0.
constexpr TPacket kPackets[] = {
    {3681, 0.922, 0.632, -0.532, 0}, {3961, 0.922, 0.712, -0.532, 0},
    {4181, 0.922, 0.792, -0.532, 0}, {4141, 0.922, 0.872, -0.532, 1},
    {0, 0.922, 0.952, -0.532, 0},    {0, 0.922, 1.032, -0.532, 0},
    {0, 0.81, 0.632, -0.547, 0},     {0, 0.81, 0.712, -0.547, 0},
    {4151, 0.81, 0.792, -0.547, 1},  {4191, 0.81, 0.872, -0.547, 0},
    {3971, 0.81, 0.952, -0.547, 0},  {4561, 0.81, 1.032, -0.547, 0},
    {6151, 0.694, 0.632, -0.562, 2}, {6081, 0.694, 0.712, -0.562, 0},
    {0, 0.694, 0.792, -0.562, 0},    {0, 0.694, 0.872, -0.562, 0},
    {3311, 0.694, 1.192, -0.562, 3}, {8192, 0.923, -0.229, -0.529, 0},
};

void PacketSwitches() {
    for (const TPacket& p : kPackets) {
        const int32_t pos = p.Control != 0 ? Control(p.Control) : 0;
        int32_t frame = pos;
        double turn = 0.0;
        // Example: Kind 1 with position 0 draws frame 7, and position 3 draws frame 2.
        if (p.Kind == 1) frame = pos > 0 ? pos - 1 : 7;
        if (p.Kind == 2) {
            frame = 1;
            // Kind 2 always uses frame 1 and turns instead: position 1 gives -90 degrees and
            // position 3 gives 0.
            turn = (pos - 3) * 45.0;
        }
        if (p.Kind == 3) frame = 2 * pos;
        DrawCabPart({.Model = Model(14),
                     .Picture = Picture(3),
                     .X = p.X,
                     .Y = p.Y,
                     .Z = p.Z,
                     .RotZ = turn,
                     .Scale = 1.2,
                     .Frame = frame});
    }
}

void PressureNeedles() {
    // Each needle angle is 130 minus K times the gauge value. Gauge 1 at 5 gives 130 - 82 = 48
    // degrees.
    constexpr struct {
        int32_t Gauge;
        double K, Scale, Y;
    } kNeedles[] = {{1, 16.4, 0.8, -0.05},
                    {3, 25.5, 0.9, 0.1},
                    {2, 25.7, 0.9, 0.25},
                    {4, 25.5, 0.9, 0.4},
                    {5, 25.5, 0.9, 0.55}};
    // The brake-line needle jitters while Plus(22501) is closed or the whistle, horn or sanding is
    // active.
    const bool tremble = Plus(22501) == 1 || WhistleOn + HornOn + LocoSections[0].Sanding > 0;
    for (size_t i = 0; i < std::size(kNeedles); ++i) {
        const auto& n = kNeedles[i];
        double angle = 130.0 - n.K * GaugeShown(n.Gauge);
        // On odd ticks the angle adds 2 degrees, so the needle alternates between two angles.
        if (i == 0 && tremble) angle += 2.0 * (TickCounter % 2);
        DrawCabPart({.Model = Model(15),
                     .Picture = Picture(3),
                     .X = 1.04,
                     .Y = n.Y,
                     .Z = -0.3,
                     .RotX = std::trunc(angle),
                     .RotY = -17,
                     .RotZ = 14,
                     .Scale = n.Scale,
                     .Frame = 1,
                     .Alpha = 160});
    }
}

void ElectricNeedles() {
    const TLocoSection& s = LocoSections[0];
    // Most needles rest at 115 and fall by a scaled reading. Entry 8 has no 115 offset. Entry 10
    // stays at rest unless Plus(87101) is set, and the last two never move.
    const double angles[13] = {115.0 - 2.4 * BatteryVoltmeter,
                               115.0 - 24.0 * EptCurrent,
                               115.0 - 0.092 * GaugeShown(9),
                               115.0 - 0.092 * GaugeShown(10),
                               115.0 - 0.092 * GaugeShown(11),
                               115.0 - 0.092 * GaugeShown(12),
                               115.0 - 0.23 * GaugeShown(8),
                               115.0 - 5.8 * GaugeShown(17),
                               -1.5 * s.BatteryCurrentShown,
                               115.0 - 1.5 * Chs8.SmoothedLoad,
                               115.0 - 2.3 * Plus(87101) * s.BatteryVoltageShown,
                               115.0,
                               115.0};
    // The 13 needles spread evenly from Y -0.123 to 1.274, about 0.116 apart. Each sits slightly
    // deeper in Z so neighbours do not overlap.
    for (int i = 0; i < 13; ++i)
        DrawCabPart({.Model = Model(18),
                     .Picture = Picture(3),
                     .X = 1.033,
                     .Y = -0.123 + i * (1.274 + 0.123) / 12.0,
                     .Z = -0.45 - 0.00025 * i,
                     .RotX = std::trunc(angles[i]),
                     .RotY = -20,
                     .Scale = i >= 11 ? 1.0 : 0.9,
                     .Frame = 1,
                     .Alpha = 160});
}

void PositionDigits() {
    for (int s = 0; s < 2; ++s) {
        const int64_t p = static_cast<int64_t>(
            std::nearbyint(LocoSections[static_cast<size_t>(s)].ControllerPosition));
        // Values below 10 get two leading spaces: 7 becomes "  7" and 12 stays "12". Negative
        // values are padded too.
        const std::string text = (p < 10 ? "  " : "") + std::to_string(p);
        BeginObj3D();
        Position3D(1.032f, s == 0 ? 0.145f : 0.08f, -0.45f);
        RotateX(-90.0f);
        RotateY(90.0f);
        Scale3D(0.025f);
        Color3D(0x0000FF, Alpha(kChs8DigitsAlpha), 0, 0.0f);
        SetTexture(0);
        // Without Write3D the object is still begun and ended, but no text appears.
        if (Write3D != nullptr) Write3D(MainFont, text.c_str());
        EndObj3D();
    }
}

void Lamps() {
    DrawCabPart({.Model = Model(21),
                 .Picture = Picture(3),
                 .X = 1.024,
                 .Y = -0.213,
                 .Z = -0.474,
                 .Frame = 1,
                 .Alpha = Alpha(kChs8DeskLamps),
                 .Colour = 0x00DDFF});
    for (size_t i = 0; i < std::size(kLamps); ++i)
        DrawCabPart({.Model = Model(16),
                     .Picture = Picture(static_cast<size_t>(kLamps[i].Picture)),
                     .Y = kLamps[i].Y,
                     .Z = -0.002,
                     .Frame = 1,
                     .Alpha = Alpha(kChs8DeskLamps + 1 + static_cast<int>(i))});
    constexpr double kEptY[3] = {-0.288, -0.242, -0.196};
    constexpr int32_t kEptColour[3] = {0x33FF33, 0x5555FF, 0x00FFFF};
    for (int i = 0; i < 3; ++i)
        DrawCabPart({.Model = Model(21),
                     .Picture = Picture(3),
                     .X = 1.047,
                     .Y = kEptY[i],
                     .Z = -0.415,
                     .Frame = 1,
                     .Alpha = Alpha(kChs8EptLamps + i),
                     .Colour = kEptColour[i]});
    bool braked = false;
    // The lamp needs any one of the four cylinder pressures above 0.5.
    for (int32_t cylinder : {91212, 91234, 91256, 91278})
        braked = braked || Pressure(cylinder) > 0.5f;
    // This lamp passes no Alpha and takes no fade slot; it is either drawn or absent.
    if (Plus(823) == 1 && braked)
        DrawCabPart({.Model = Model(21),
                     .Picture = Picture(3),
                     .X = 1.024,
                     .Y = -0.27,
                     .Z = -0.474,
                     .Frame = 1,
                     .Colour = 0xE3FF74});
    for (size_t i = 0; i < std::size(kSmallLamps); ++i)
        DrawCabPart({.Model = Model(21),
                     .Picture = Picture(3),
                     .X = 1.024,
                     .Y = kSmallLamps[i].Y,
                     .Z = -0.462,
                     .Scale = 0.25,
                     .Frame = 1,
                     .Alpha = Alpha(kChs8SmallLamps + static_cast<int>(i)),
                     .Colour = kSmallLamps[i].Colour});
}

void Desk() {
    const int32_t controller = Control(340211);
    // From position 5 up the handle is drawn lower in Z and in frame 1.
    const bool running = controller >= 5;
    DrawCabPart({.Model = Model(10),
                 .Picture = Picture(3),
                 .X = 0.77,
                 .Y = 0.04,
                 .Z = running ? -0.57 : -0.541,
                 .RotZ = std::trunc(Chs8CabValue(kChs8HandleAngle)),
                 .Frame = running ? 1 : 0});
    DrawCabPart({.Model = Model(22), .Picture = Picture(3), .Frame = Control(3241)});
    DrawCabPart({.Model = Model(11), .Picture = Picture(3), .Frame = Control(34031)});
    for (int i = 0; i < 2; ++i)
        DrawCabPart({.Model = Model(13),
                     .Picture = Picture(3),
                     .X = 0.926,
                     .Y = 0.45 + 0.1 * i,
                     .Z = -0.592,
                     .RotZ = std::trunc(Chs8CabValue(kChs8MainDial1 + i)),
                     .Frame = 1});
    for (int i = 0; i < 2; ++i)
        DrawCabPart({.Model = Model(17),
                     .Picture = Picture(3),
                     .X = 0.926,
                     .Y = 0.25 + 0.1 * i,
                     .Z = -0.592,
                     .Frame = 1,
                     .Alpha = Alpha(kChs8HeatingLamps + i)});
    PacketSwitches();
    PressureNeedles();
    ElectricNeedles();
}

} // namespace

void Chs8_DrawVehicle(uint8_t section) {
    if (BeginObj3D == nullptr || LocoSectionCount < 2) return;
    // Section 1 gets wheelsets 1 to 4 only. Any other section draws the pantograph from
    // LocoSections[1] and wheelsets 5 to 8.
    if (section == 1) {
        const float y[4] = {5.6f, 2.65f, -2.4f, -5.35f};
        for (int8_t k = 1; k <= 4; ++k) DrawWheelset(k, 0.0f, y[k - 1], 0.925f, 0.0f);
        return;
    }
    DrawPantograph(0.0f, -3.15f, 4.76f, 0.0f,
                   static_cast<float>(1.1 * LocoSections[1].PantographLift[0]), 1.0f);
    const float y[4] = {5.35f, 2.4f, -2.65f, -5.6f};
    for (int8_t k = 5; k <= 8; ++k) DrawWheelset(k, 0.0f, y[k - 5], 0.925f, 0.0f);
}

void Chs8_DrawCab() {
    if (LocoSectionCount < 2) return;
    // StateSteps runs before the draw-function check, so EPT switching and every fade continue
    // even when nothing can be drawn.
    StateSteps();
    if (BeginObj3D == nullptr || DrawModel == nullptr) return;
    const TLocoSection& s = LocoSections[0];
    // Example: AccelTilt 3 gives 0.1, which is clamped to 0.05.
    const double tilt = std::clamp(AccelTilt / 30.0, -0.05, 0.05);
    BeginObj3D();
    Position3D(static_cast<float>(s.ViewX), static_cast<float>(s.ViewY), static_cast<float>(s.Z));
    RotateZ(static_cast<float>(90.0 - CabHeading));
    // CabPitch is in radians, and the rotation takes degrees.
    RotateX(static_cast<float>(-CabPitch * 180.0 / 3.14159265358979));
    CabSway(CurrentUnitFacts().CabSway, Odometer, TrainSpeedAbsMs);
    Position3D(0.0f, static_cast<float>(tilt), 0.0f);
    // Index 44 is read, so more than 44 common models are required.
    if (MirrorTexture != 0 && CommonModels.size() > 44) {
        DrawCabPart({.Model = CommonModels[43],
                     .Picture = MirrorTexture,
                     .X = 1.49,
                     .Y = 7.28,
                     .Z = 3.41,
                     .RotZ = 30,
                     .Frame = 1});
        DrawCabPart({.Model = CommonModels[44],
                     .X = 1.49,
                     .Y = 7.287,
                     .Z = 3.41,
                     .RotZ = 30,
                     .Frame = 1,
                     .Colour = 0});
    }
    HeadlightCone();
    SetSceneLights(CabLightColor, static_cast<float>(CabLightX), static_cast<float>(CabLightY),
                   static_cast<float>(CabLightZ),
                   static_cast<float>(CabAnimValues[kCabLightIntensity]));
    // The outer body and section 0's pantograph are drawn only when the view offset is outside
    // -0.8..2.0 or a camera mode is active.
    if (ViewOffsetX > 2.0 || ViewOffsetX < -0.8 || CameraMode > 0) {
        SetTexture(Picture(1));
        DrawModel(Model(1), 0, 0);
        DrawPantograph(0.0f, 3.15f, 4.76f, 0.0f, static_cast<float>(1.1 * s.PantographLift[0]),
                       1.0f);
    }
    // Everything after this is placed in the cab's own frame, offset and turned from the body's.
    Position3D(0.6f, 6.5f, 3.75f);
    RotateZ(-90.0f);
    SetTexture(Picture(2));
    DrawModel(Model(3), 0, 1);
    Color3D(-1, 254, 0, 0.0f);
    SetTexture(Picture(3));
    DrawModel(Model(4), 0, 1);
    DrawModel(Model(25), Control(3471), 1);
    // With KLUB fitted its unit replaces the speedometer. It also selects the cab signal head and
    // skips the vigilance lamps at the end.
    if (KlubInstalled != 0)
        DrawKlubBody(0.9f, -0.5f, -0.15f, 140.0f);
    else
        DrawSpeedometer(1, 0.82f, -0.56f, -0.025f, 140.0f, 20.0f, 1.2f);
    DrawAuxBrakeValve(254, AirCockState(9921), 0.573f, -0.653f, -0.352f, 0.0f,
                      static_cast<float>(LocoValveAngle), 1.0f);
    DrawBrakeValve395(AirCockState(9881), AirCockState(9841), 0.495f, -0.458f, -0.488f, 0.0f,
                      static_cast<float>(DriverValveAngle), 1.0f);
    DrawEpk(static_cast<int8_t>(Control(1505)), AirCockState(10091), AirCockState(9891), -0.07f,
            -0.75f, -0.9f, 0.0f, 1.0f);
    Desk();
    if (KlubInstalled != 0)
        DrawAlsnHead(static_cast<int8_t>(CabSignalLight), 1.2f, 0.595f, -0.3f, 90.0f, 5.0f, 1.0f);
    else
        DrawAlsnHead2(static_cast<int8_t>(CabSignalLight), 1.31f, 0.595f, -0.1f, 90.0f, 30.5f,
                      1.1f);
    if (KlubInstalled != 0)
        KlubProcess(static_cast<uint8_t>(Control(1505)), Plus(150156),
                    static_cast<int8_t>(1 - Control(34031)), 0.9f, -0.5f, -0.15f, 140.0f,
                    Pressure(9091));
    PositionDigits();
    Lamps();
    if (KlubInstalled == 0) {
        if (VigilanceAlarm == 1) DrawModel(Model(19), 0, 1);
        if (VigilanceLate == 1) DrawModel(Model(20), 0, 1);
    }
    EndObj3D();
}
