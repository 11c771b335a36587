// The VL80T's 3-D cab: body and desk, the shared instruments, the two handles, the
// needles, the desk toggles and lamps. Drawing the cab also switches the passenger
// variant's electro-pneumatic brake on and off.
#include "units/vl80t/vl80t_state.h"

#include "base/clock.h"
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sim_sync.h"
#include "base/text.h"
#include "base/unit_facts.h"
#include "base/unit_io.h"
#include "equipment/brake_valves.h"
#include "equipment/cab_devices.h"
#include "equipment/draw_windscreen.h"
#include "equipment/klub.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/cab_parts.h"
#include "units/kit/node_access.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kit;

namespace {

// Colours are passed unchanged to Color3D and DrawPart.
constexpr int32_t kWhite = 0xFFFFFF, kLampRed = 0x8888FF, kLampGreen = 0xBBEE33;
// Indices into CabAnimValues: handle 1, reverser 2, EPT lamps 20 to 22. The desk lamps use slots 3
// to 19.
constexpr int kHandleSlot = 1, kReverserSlot = 2, kEptLampSlot = 20;

// An index past the table's end yields id 0 rather than reading beyond it.
int32_t Entry(const std::vector<uint16_t>& table, size_t k) {
    return k < table.size() ? table[k] : 0;
}

// One model of the cab, turned about x, then y, then z.
void DrawPart(int32_t model, int32_t texture, double x, double y, double z, double rx, double ry,
              double rz, double scale, int32_t alpha, int32_t colour) {
    // Only the low byte of alpha reaches Color3D.
    BeginObj3D();
    Position3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    RotateX(static_cast<float>(rx));
    RotateY(static_cast<float>(ry));
    RotateZ(static_cast<float>(rz));
    // Scaling is applied only when the scale differs from 1.
    if (scale != 1.0) Scale3D(static_cast<float>(scale));
    SetTexture(texture);
    Color3D(colour, alpha & 0xFF, 0, 0.0f);
    DrawModel(model, 1, 1);
    EndObj3D();
}

// A shown value approaching its target at rate r per frame; past 25 it jumps.
void Approach(double& v, double target, double r) {
    // Example: v 0, target 196 and r 2 move v by 196·2/40 = 9.8 in one frame.
    if (r > 25.0) {
        v = target;
        return;
    }
    if (v != target) v += (target - v) * r / 40.0;
}

double& Slot(int k) {
    return CabAnimValues[static_cast<size_t>(k)];
}

// Gauges is read from index 1 up to GaugeCount inclusive; any higher index reads 0.
double Gauge(int k) {
    return k <= GaugeCount ? Gauges[static_cast<size_t>(k)].Shown : 0.0;
}

// A desk lamp: its place, its CabAnimValues slot, a function giving its target brightness, and its
// colour.
struct TDeskLamp {
    double X, Y, Z;
    int Slot;
    double (*Target)();
    int32_t Colour;
};
// Target for lamp places that stay dark.
double Never() {
    return 0.0;
}
// Gives 196 when Minus(Node) is 1 and 0 when it is 0.
template <int32_t Node> double LampMinus() {
    return 196.0 * Minus(Node);
}
// Seventeen lamps in three columns (x 0.278, 0.229, 0.179) on six rows, using slots 3 to 19. Slot
// 16 lights while 3155 is plus unless both 181111 and 181112 are plus.
const TDeskLamp kDeskLamps[] = {
    {0.278, 7.02, 3.281, 3, LampMinus<30101>, kLampRed},
    {0.229, 7.02, 3.281, 4, Never, kLampRed},
    {0.179, 7.02, 3.281, 5, LampMinus<30201>, kLampRed},
    {0.278, 6.988, 3.232, 6, LampMinus<30401>, kLampRed},
    {0.229, 6.988, 3.232, 7, LampMinus<30601>, kLampRed},
    {0.179, 6.988, 3.232, 8, LampMinus<30501>, kLampRed},
    {0.278, 6.957, 3.184, 9, LampMinus<311001>, kLampGreen},
    {0.229, 6.957, 3.184, 10, [] { return 196.0 * Plus(3136); }, kWhite},
    {0.179, 6.957, 3.184, 11, LampMinus<312001>, kLampGreen},
    {0.278, 6.926, 3.137, 12, Never, kWhite},
    {0.229, 6.926, 3.137, 13, LampMinus<31501>, kLampRed},
    {0.179, 6.926, 3.137, 14, Never, kWhite},
    {0.278, 6.895, 3.088, 15, LampMinus<30901>, kLampRed},
    {0.229, 6.895, 3.088, 16, [] { return 196.0 * (1 - Plus(181111) * Plus(181112)) * Plus(3155); },
     kLampRed},
    {0.179, 6.895, 3.088, 17, LampMinus<31001>, kLampRed},
    {0.278, 6.864, 3.041, 18, LampMinus<31901>, kLampRed},
    {0.229, 6.864, 3.041, 19, LampMinus<313001>, kLampGreen},
};

// The states the cab's drawing keeps: handles, lamps and the EPT switching. They run
// also in frames nobody sees.
void CabSteps() {
    // Handles ease in at half the frame factor, lamps at the full factor.
    const double handleRate = FrameStepFactor / 2.0, lampRate = FrameStepFactor;
    // Targets are 23 per controller notch and 20 per reverser step.
    Approach(Slot(kHandleSlot), 23.0 * Control(kVl80tController), handleRate);
    Approach(Slot(kReverserSlot), 20.0 * Control(kVl80tReverseSelector), handleRate);
    // Until the circuit is ready, only the handles move; the lamps and EPT keep their last values.
    if (CircuitReady.load() == 0) return;
    for (const TDeskLamp& lamp : kDeskLamps) Approach(Slot(lamp.Slot), lamp.Target(), lampRate);
    if (Vl80tVariant != 1) return;
    // EptEnabled is set here, and the air step's distributors read it on variant 1.
    const bool on = Plus(8963) == 1;
    EptEnabled = on ? 1 : 0;
    Approach(Slot(kEptLampSlot), on ? 196.0 : 0.0, lampRate);
    // Slot 21 lights for EPT command 1 and slot 22 for command 2, both only while EPT is on.
    Approach(Slot(kEptLampSlot + 1), on && EptCommand == 1 ? 196.0 : 0.0, lampRate);
    Approach(Slot(kEptLampSlot + 2), on && EptCommand == 2 ? 196.0 : 0.0, lampRate);
}

// The beam's alpha is cut to 16 bits, and its low byte is used.
void HeadlightBeam() {
    int32_t a = HeadlightBeamAlpha();
    a = static_cast<int16_t>(a);
    BeginObj3D();
    // Culling is on only for the beam and is switched back off afterwards.
    CullFace(1);
    Color3D(0xCCEEFF, a & 0xFF, 0, 0.0f);
    SetTexture(Entry(CommonTextures, 51));
    DrawModel(Entry(CabModels, 15), 0, 1);
    EndObj3D();
    CullFace(0);
}

void SharedInstruments() {
    // The KLUB body and the speedometer share a place; the speedometer sits 0.1 higher in z.
    if (KlubInstalled != 0)
        DrawKlubBody(1.26f, 6.928f, 3.497f, 25.0f);
    else
        DrawSpeedometer(0, 1.26f, 6.928f, 3.597f, 25.0f, 0.0f, 1.0f);
    DrawAuxBrakeValve(254, 1, 1.325f, 6.744f, 3.324f, -115.0f, static_cast<float>(LocoValveAngle),
                      1.0f);
    DrawBrakeValve395(-1, -1, 1.261f, 6.536f, 3.248f, -90.0f, static_cast<float>(DriverValveAngle),
                      1.0f);
    DrawValve367(AirCockState(31), 1.226f, 6.473f, 2.636f, 47.0f, 1.0f);
    DrawEpk(static_cast<int8_t>(Control(1505)), 1, 1, 1.3f, 5.913f, 2.8f, 0.0f, 1.0f);
    DrawRb(static_cast<int8_t>(VigilanceButton), 0.593f, 6.475f, 2.913f, -90.0f, 0.0f, 1.0f);
}

// Each needle is one DrawPart tilted 33° about x and turned about y by its reading.
void Needles(int32_t desk) {
    const float position = LocoSections[0].ControllerPosition;
    const int32_t pressure = Entry(CabModels, 7), electric = Entry(CabModels, 6);
    const struct {
        int32_t Model;
        double X, Y, Z, RotY, Scale;
    } needles[] = {
        {pressure, 0.5335, 6.923, 3.103, 134 - 26.8 * Gauge(4), 0.95},
        {pressure, 0.6815, 6.923, 3.103, 130 - 16.4 * Gauge(3), 0.95},
        {pressure, 0.8325, 6.923, 3.103, 134 - 26.8 * Gauge(2), 0.95},
        {pressure, 0.9795, 6.923, 3.103, 134 - 26.8 * Gauge(1), 0.95},
        {electric, 1.126, 7.004, 3.224, 115, 1},
        {Entry(CabModels, 9), 0.979, 7.004, 3.224, -9.0 * position, 1},
        {electric, 0.831, 7.004, 3.224, 115 - 0.155 * Gauge(5), 1},
        {electric, 0.681, 7.004, 3.224, 115 - 0.155 * Gauge(6), 1},
        {electric, 0.532, 7.004, 3.224, 115, 1},
        {electric, 0.385, 7.004, 3.224, 116 - 0.156 * Gauge(8), 1},
        {electric, 0.386, 6.923, 3.102, 112 - (1 + 0.0001 * Gauge(7)) * 0.00189 * Gauge(7), 1},
    };
    for (const auto& n : needles)
        DrawPart(n.Model, desk, n.X, n.Y, n.Z, 33, n.RotY, 0, n.Scale, 255, kWhite);
    // The EPT current needle exists only on variant 1 and turns 5° per unit from 40.
    if (Vl80tVariant == 1)
        DrawPart(Entry(CabModels, 14), desk, 0.167, 7.053, 3.342, 0, 40 - 5 * EptCurrent, 0, 1, 255,
                 kWhite);
}

// All toggles share one model at z 2.949.
void Toggles(int32_t desk) {
    const int32_t model = Entry(CabModels, 5);
    // Control 0 gives -30°, 1 gives 0°, 2 gives 30°.
    const auto tilt = [](int32_t control) { return 30.0 * Control(control) - 30.0; };
    // Control 22315 drives two toggles: the first is up for any value above 0, the second only at
    // 2.
    const int32_t k22315 = Control(22315);
    const struct {
        double X, Y, RotX, RotZ;
    } toggles[] = {
        {1.157, 6.782, tilt(2231), 0},
        {1.107, 6.782, tilt(2233), 0},
        {1.06, 6.782, tilt(2235), 0},
        {1.014, 6.782, tilt(2237), 0},
        {0.966, 6.782, tilt(2239), 0},
        {0.914, 6.782, tilt(22311), 0},
        {0.866, 6.782, -30, 0},
        {0.818, 6.782, k22315 > 0 ? 0.0 : -30.0, 0},
        {0.771, 6.782, k22315 == 2 ? 0.0 : -30.0, 0},
        {1.157, 6.704, tilt(2241), 0},
        {1.109, 6.704, tilt(2243), 1},
        {1.059, 6.704, tilt(2245), 1},
        {1.015, 6.704, tilt(2247), 1},
        {0.967, 6.704, tilt(2249), 1},
        {0.915, 6.704, tilt(22411), 1},
        {0.872, 6.704, tilt(22413), 1},
        {0.818, 6.704, -30, 1},
        {0.771, 6.704, -30, 1},
    };
    for (const auto& t : toggles)
        DrawPart(model, desk, t.X, t.Y, 2.949, t.RotX, 0, t.RotZ, 1, 255, kWhite);
    if (Vl80tVariant != 1) return;
    // Control 8192 drives the outer two EPT switches; the middle one stays at -30°.
    const int32_t ept = Entry(CabModels, 11), p = Control(8192);
    DrawPart(ept, desk, 0.241, 7.065, 3.371, p > 0 ? 30 : -30, 0, 0, 1, 255, kWhite);
    DrawPart(ept, desk, 0.341, 7.065, 3.355, -30, 0, 0, 1, 255, kWhite);
    DrawPart(ept, desk, 0.408, 7.065, 3.355, p == 2 ? 30 : -30, 0, 0, 1, 255, kWhite);
}

void Lamps(int32_t desk) {
    const int32_t lamp = Entry(CabModels, 8);
    // The cab light model is drawn only while 2251516 is open, at alpha 128 per unit of lamp
    // intensity.
    if (Closed(2251516) == 0)
        DrawPart(Entry(CabModels, 10), desk, 0, 0, 0, 0, 0, 0, 1,
                 static_cast<int32_t>(RoundHalfEven(128.0 * CabAnimValues[kCabLightIntensity])),
                 kWhite);
    if (VigilanceLate == 1) DrawPart(lamp, desk, 1.069, 7.056, 3.338, 0, 0, 0, 1, 255, kWhite);
    // The alarm lamp pulses with |cos 6t|: it is full at t = 0 and dark at t = π/12 s.
    if (VigilanceAlarm == 1)
        DrawPart(
            lamp, desk, 0.5, 7.056, 3.342, 0, 0, 0, 1,
            static_cast<int32_t>(RoundHalfEven(255.0 * std::fabs(std::cos(6.0 * ClockSeconds)))),
            kWhite);
    // Each lamp's alpha is its eased slot value, from 0 up to 196.
    for (const TDeskLamp& l : kDeskLamps)
        DrawPart(lamp, desk, l.X, l.Y, l.Z, 33, 0, 0, 1, static_cast<int32_t>(Slot(l.Slot)),
                 l.Colour);
    if (Vl80tVariant != 1) return;
    const double x[3] = {0.299, 0.349, 0.4}; // on, lap, brake
    for (int k = 0; k < 3; ++k)
        DrawPart(lamp, desk, x[k], 7.057, 3.411, 0, 0, 0, 1,
                 static_cast<int32_t>(Slot(kEptLampSlot + k)), kWhite);
}

} // namespace

// CabSteps runs before the check on the 3-D functions, so the handles, lamps and EPT state update
// even when nothing can be drawn.
void Vl80t_DrawCab() {
    if (LocoSectionCount < 1) return;
    CabSteps();
    // The KLUB's keys are read while its display is drawn: the cab is drawn also unseen.
    if (BeginObj3D == nullptr || DrawModel == nullptr) return;
    const TLocoSection& s = LocoSections[0];
    const int32_t desk = Entry(CabTextures, 2);
    // Example: AccelTilt 3 gives 0.1, which is clamped to 0.05.
    const double t = std::clamp(AccelTilt / 30.0, -0.05, 0.05);
    BeginObj3D();
    Position3D(static_cast<float>(s.ViewX), static_cast<float>(s.ViewY), static_cast<float>(s.Z));
    RotateZ(static_cast<float>(90.0 - CabHeading));
    // Converts pitch from radians to degrees for RotateX.
    RotateX(static_cast<float>(-CabPitch * 180.0 / 3.14159265358979));
    CabSway(CurrentUnitFacts().CabSway, Odometer, TrainSpeedAbsMs);
    Position3D(0.0f, static_cast<float>(t), 0.0f);
    // The mirror is drawn only when a mirror texture exists.
    if (MirrorTexture > 0) {
        DrawPart(Entry(CommonModels, 43), MirrorTexture, 1.555, 6.52, 3.43, 0, 0, 30, 1, 255,
                 kWhite);
        DrawPart(Entry(CommonModels, 44), 0, 1.555, 6.527, 3.43, 0, 0, 30, 1, 255, 0);
    }
    HeadlightBeam();
    SetSceneLights(CabLightColor, static_cast<float>(CabLightX), static_cast<float>(CabLightY),
                   static_cast<float>(CabLightZ),
                   static_cast<float>(CabAnimValues[kCabLightIntensity]));
    // The body, wheelsets 1 to 4 and the pantograph appear only with the view offset outside
    // -0.8..2.0 or in another camera mode.
    if (ViewOffsetX > 2.0 || ViewOffsetX < -0.8 || CameraMode > 0) {
        const float y[4] = {5.28f, 2.32f, -2.27f, -5.23f};
        for (int8_t k = 1; k <= 4; ++k) DrawWheelset(k, 0.0f, y[k - 1], 0.925f, 0.0f);
        Color3D(-1, 254, 0, 0.0f);
        SetTexture(s.BodyTexture);
        DrawModel(s.BodyModel, 0, 1);
        DrawPantograph2(0.0f, 4.25f, 4.55f, 0.0f, static_cast<float>(1.35 * s.PantographLift[0]),
                        1.0f);
    }
    DrawWindscreen(0.7f, 7.36f, 3.2f, 1.15f, 0.7f, -14.0f, 9.0f);
    DrawWindscreen(-0.7f, 7.36f, 3.2f, 1.15f, 0.7f, -14.0f, -9.0f);
    Color3D(-1, 254, 0, 0.0f);
    SetTexture(Entry(CabTextures, 1));
    DrawModel(Entry(CabModels, 1), 0, 1);
    SetTexture(desk);
    DrawModel(Entry(CabModels, 2), 0, 0);
    SharedInstruments();
    if (Vl80tVariant == 1) {
        DrawPart(Entry(CabModels, 12), Entry(CabTextures, 3), 0.28, 7.1, 3.375, 0, 0, 0, 1, 255,
                 kWhite);
        DrawPart(Entry(CabModels, 13), Entry(CommonTextures, 28), 1.261, 6.536, 3.248, 0, 0, -90, 1,
                 255, kWhite);
    }
    // The handle turns by the whole degrees of its slot minus 30. Example: controller 2 settles at
    // 46, giving 16°.
    DrawPart(Entry(CabModels, 3), desk, 0.466, 6.575, 3.026, 0, 0,
             std::trunc(Slot(kHandleSlot)) - 30.0, 1, 255, kWhite);
    // The reverser turns the other way, 30 minus its slot.
    DrawPart(Entry(CabModels, 4), desk, 0.466, 6.575, 3.039, 0, 0,
             30.0 - std::trunc(Slot(kReverserSlot)), 1, 255, kWhite);
    Needles(desk);
    Toggles(desk);
    // With KLUB, its processing runs here together with the first ALSN head. Without it, the
    // second ALSN head is drawn at scale 1.1.
    if (KlubInstalled != 0) {
        KlubProcess(static_cast<uint8_t>(Control(1505)), 1,
                    static_cast<int8_t>(Control(kVl80tReverseSelector)), 1.26f, 6.928f, 3.497f,
                    25.0f, Pressure(1));
        DrawAlsnHead(static_cast<int8_t>(CabSignalLight), 0.0f, 7.33f, 3.593f, 0.0f, 15.0f, 1.0f);
    } else {
        DrawAlsnHead2(static_cast<int8_t>(CabSignalLight), 0.0f, 7.33f, 3.593f, 0.0f, 15.0f, 1.1f);
    }
    Lamps(desk);
    EndObj3D();
}

// Section 2's pantograph and wheelsets; section 1's are the cab view's.
void Vl80t_DrawVehicle(uint8_t section) {
    // Only section 2 of a two-section unit is drawn, and only when the drawing is seen. Its
    // wheelsets 5 to 8 mirror section 1's y places.
    if (section != 2 || LocoSectionCount < 2 || !DrawingSeen()) return;
    DrawPantograph2(0.0f, -4.25f, 4.55f, 0.0f,
                    static_cast<float>(1.35 * LocoSections[1].PantographLift[0]), 1.0f);
    const float y[4] = {5.25f, 2.25f, -2.25f, -5.25f};
    for (int8_t k = 5; k <= 8; ++k) DrawWheelset(k, 0.0f, y[k - 5], 0.925f, 0.0f);
}
