// The ChS4 family's 3-D cab: body, walls and desk, handles and rotary switches, the
// needles and lamps with their fades, the shared instruments and the windscreens.
// Drawing the cab also switches the electro-pneumatic brake on and off.
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/settings.h"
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
#include "units/chs4/chs4_constants.h"
#include "units/chs4/chs4_drive.h"
#include "units/chs4/chs4_state.h"
#include "units/kit/cab_parts.h"
#include "units/kit/node_access.h"

#include <algorithm>
#include <cmath>

using namespace kit;

namespace {

// Below position 5 the handle turns 15 degrees a step from -30, so position 2 gives 0; from 5 up
// it uses the layout's base and factor, -50 + 5p on the ChS4.
double HandleTarget(int32_t p) {
    const TChs4CabLayout& cab = *Chs4Unit->Cab;
    return p < 5 ? 15.0 * p - 30.0 : cab.HandleRunningBase + cab.HandleRunningFactor * p;
}

// Gauges are read by number from 1 to GaugeCount; an Index outside that range reads as 0, which
// leaves the needle at its Base.
double GaugeShown(int32_t k) {
    return k >= 1 && k <= GaugeCount ? Gauges[static_cast<size_t>(k)].Shown : 0.0;
}

// Most values go through Base + Factor x value; the battery current needle ignores Base and stops
// at 115, so a value of -100 gives 115 rather than 150. A value kind not listed also returns Base.
double NeedleAngle(const TChs4Needle& n) {
    const TLocoSection& s = LocoSections[0];
    switch (n.Value) {
    case TChs4NeedleValue::Gauge:
        return n.Base + n.Factor * GaugeShown(n.Index);
    case TChs4NeedleValue::GaugeTrembling: {
        const bool drawn =
            Plus(2430) == 1 || Plus(2480) == 1 || WhistleOn != 0 || HornOn != 0 || s.Sanding != 0;
        // While a compressor, whistle, horn or sanding draws air, the needle alternates between +0
        // and +2 degrees on even and odd ticks.
        return n.Base + n.Factor * GaugeShown(n.Index) + (drawn ? 2.0 * (TickCounter % 2) : 0.0);
    }
    case TChs4NeedleValue::GaugeIfNode50:
        // With node 50 unfed, Plus(50) is 0 and the needle rests at its Base whatever the gauge
        // reads.
        return n.Base + n.Factor * GaugeShown(n.Index) * Plus(50);
    case TChs4NeedleValue::PositionNeedle:
        return n.Base + n.Factor * Chs4.PositionNeedle;
    case TChs4NeedleValue::Ammeter:
        return n.Base + n.Factor * Chs4.Ammeter;
    case TChs4NeedleValue::BatteryCurrent:
        return std::min(115.0, n.Factor * s.BatteryCurrentShown);
    case TChs4NeedleValue::BatteryVoltmeter:
        return n.Base + n.Factor * BatteryVoltmeter;
    case TChs4NeedleValue::BatteryVoltage:
        return n.Base + n.Factor * s.BatteryVoltageShown;
    case TChs4NeedleValue::EptCurrent:
        return n.Base + n.Factor * EptCurrent;
    }
    return n.Base;
}

// Pressure and Position get their own models; every other kind uses ElectricNeedle.
int32_t NeedleModel(TChs4NeedleModel m) {
    const TChs4CabHandles& h = Chs4.Cab;
    return m == TChs4NeedleModel::Pressure   ? h.PressureNeedle
           : m == TChs4NeedleModel::Position ? h.PositionIndicator
                                             : h.ElectricNeedle;
}

// The indicator follows a plain fraction per frame, whatever the frame rate.
void PositionNeedleStep() {
    // Skipped while the circuit is not ready, so the needle holds still.
    if (CircuitReady.load() == 0) return;
    const bool powered = Plus(205) == 1 && Plus(3550) == 1;
    // Unpowered, the needle settles on 4; each call closes 15/40 of the gap when powered and 8/40
    // otherwise, so from 0 toward position 8 it reads 3, then 4.875.
    const double target = powered ? LocoSections[0].ControllerPosition : 4.0;
    Chs4.PositionNeedle += (target - Chs4.PositionNeedle) * (powered ? 15.0 : 8.0) / 40.0;
}

// Targets are brightness values from 0 to 255 for FollowShown; the EPT supply lamp is always 255
// here, but the EPT lamps aim at these targets only while Chs4EptLampStep finds node 8963 fed.
double LampTarget(const TChs4Lamp& lamp) {
    switch (lamp.Target) {
    case TChs4LampTarget::EptSupply:
        return 255.0;
    case TChs4LampTarget::EptRelease:
        return EptCommand == 1 ? 255.0 : 0.0;
    case TChs4LampTarget::EptBrake:
        return EptCommand == 2 ? 255.0 : 0.0;
    case TChs4LampTarget::NodeMinus:
        return 255.0 * Minus(lamp.Node);
    case TChs4LampTarget::Buchholz:
        // Lit while contact 151612 is open and node 822 is fed.
        return 255.0 * (1 - Closed(151612)) * Plus(822);
    }
    return 0.0;
}

// The three EPT lamps are faded only in Chs4EptLampStep and skipped by the drawing's other lamp
// loop.
bool IsEptLamp(const TChs4Lamp& lamp) {
    return lamp.Target == TChs4LampTarget::EptSupply ||
           lamp.Target == TChs4LampTarget::EptRelease || lamp.Target == TChs4LampTarget::EptBrake;
}

void RotarySwitch(int32_t frame) {
    DrawModel(Chs4.Cab.RotarySwitch, frame, 1);
}

// The desk's row of rotary switches, each placed from the one before.
void RotarySwitches() {
    // Controls 456 and 611 are remapped to model frames: 456 at 0 shows frame 7 and any other
    // value v shows v - 1; 611 at 0 or 1 shows 6 or 7, and from 2 up shows v - 2.
    const int32_t p456 = Control(456), p611 = Control(611);
    // Each Position3D offsets from the switch placed before it, so moving one switch shifts every
    // later switch in the same object.
    BeginObj3D();
    Position3D(-0.16f, 0.0f, -0.015f);
    RotarySwitch(p456 == 0 ? 7 : p456 - 1);
    EndObj3D();
    BeginObj3D();
    Position3D(0.0f, 0.12f, 0.0f);
    RotarySwitch(Control(396));
    Position3D(-0.16f, 0.0f, -0.015f);
    RotarySwitch(Control(402));
    BeginObj3D();
    Position3D(-0.12f, 0.0f, -0.012f);
    RotarySwitch(Control(608));
    Position3D(0.0f, -0.12f, 0.0f);
    RotarySwitch(p611 >= 2 ? p611 - 2 : p611 + 6);
    EndObj3D();
    Position3D(0.16f, 0.12f, 0.015f);
    RotarySwitch(Control(420));
    Position3D(-0.16f, 0.0f, -0.015f);
    RotarySwitch(Control(418));
    Position3D(0.16f, 0.12f, 0.015f);
    RotarySwitch(Control(8192));
    Position3D(-0.16f, 0.0f, -0.015f);
    RotarySwitch(Control(414));
    Position3D(0.0f, 0.12f, 0.0f);
    // Control 331 uses every second frame: 0 shows frame 0, 1 shows frame 2.
    RotarySwitch(2 * Control(331));
    EndObj3D();
}

// The two windscreens with their wipers and drops.
void Windscreens(const TChs4CabLayout& cab) {
    for (const TChs4Windscreen& w : cab.Windscreen)
        DrawWindscreen(static_cast<float>(w.X), static_cast<float>(w.Y), static_cast<float>(w.Z),
                       static_cast<float>(w.Size), static_cast<float>(w.WiperScale),
                       static_cast<float>(w.Tilt), static_cast<float>(w.Turn));
}

// The headlight's glow in front of the cab, stronger in fog and seen from outside.
void HeadlightGlow() {
    // A missing cab model 2 or common texture 51 falls back to handle 0.
    int32_t a = HeadlightBeamAlpha();
    const int32_t glow = CabModels.size() > 2 ? CabModels[2] : 0;
    const int32_t picture = CommonTextures.size() > 51 ? CommonTextures[51] : 0;
    BeginObj3D();
    Color3D(0xCCEEFF, a, 0, 0.0f);
    SetTexture(picture);
    DrawModel(glow, 0, 1);
    EndObj3D();
}

} // namespace

// The EPT lamps' step: while a solve is not under way, node 8963 switches the EPT.
void Chs4EptLampStep() {
    // Returns while the circuit is not ready, leaving EptEnabled and the EPT lamps as they were;
    // the loop stops at the shorter of the layout's lamps and kChs4CabLamps.
    if (CircuitReady.load() == 0) return;
    const TChs4CabLayout& cab = *Chs4Unit->Cab;
    const bool on = Plus(8963) == 1;
    // An unfed node 8963 fades all three EPT lamps to 0 whatever the brake command.
    EptEnabled = on ? 1 : 0;
    for (int i = 0; i < cab.LampCount && i < kChs4CabLamps; ++i)
        if (IsEptLamp(cab.Lamps[i]))
            FollowShown(Chs4LampFade(i), on ? LampTarget(cab.Lamps[i]) : 0.0);
}

// Runs the state steps first, then stops when BeginObj3D or DrawModel is unbound; otherwise every
// part is drawn inside the one object opened below.
void Chs4_DrawCab() {
    if (LocoSectionCount < 1) return;
    const TChs4CabLayout& cab = *Chs4Unit->Cab;
    const TChs4CabHandles& h = Chs4.Cab;
    const TLocoSection& s = LocoSections[0];
    // The drawing's state steps come first, so a run without a window keeps them.
    Chs4EptLampStep();
    const int32_t controller = Control(34021);
    // The handle's shown angle follows HandleTarget; the controller part below takes it rounded to
    // whole degrees.
    FollowShown(Chs4CabValue(kChs4HandleAngle), HandleTarget(controller));
    PositionNeedleStep();
    // Non-EPT lamps and the backlight update only while the circuit is ready; the vigilance fades
    // follow their flags on every call.
    if (CircuitReady.load() != 0) {
        for (int i = 0; i < cab.LampCount && i < kChs4CabLamps; ++i)
            if (!IsEptLamp(cab.Lamps[i])) FollowShown(Chs4LampFade(i), LampTarget(cab.Lamps[i]));
        FollowShown(Chs4CabValue(kChs4Backlight), 255.0 * Plus(698));
    }
    FollowShown(Chs4CabValue(kChs4VigilanceAlarm), 255.0 * VigilanceAlarm);
    FollowShown(Chs4CabValue(kChs4VigilanceLate), 255.0 * VigilanceLate);
    if (BeginObj3D == nullptr || DrawModel == nullptr) return;

    // A small lean from acceleration, clamped to plus or minus 0.05: AccelTilt 0.9 gives 0.03 and
    // 3 gives 0.05; it is applied as a Y offset below.
    const double tilt = std::clamp(AccelTilt / 30.0, -0.05, 0.05);
    BeginObj3D();
    Position3D(static_cast<float>(s.ViewX), static_cast<float>(s.ViewY), static_cast<float>(s.Z));
    RotateZ(static_cast<float>(90.0 - CabHeading));
    // CabPitch is turned from radians to degrees and negated.
    RotateX(static_cast<float>(-CabPitch * 180.0 / 3.14159265358979));
    CabSway(CurrentUnitFacts().CabSway, Odometer, TrainSpeedAbsMs);
    Position3D(0.0f, static_cast<float>(tilt), 0.3f);
    // The mirror needs common models 43 and 44 and a mirror texture; without them no mirror is
    // drawn.
    if (MirrorTexture != 0 && CommonModels.size() > 44) {
        DrawCabPart({.Model = CommonModels[43],
                     .Picture = MirrorTexture,
                     .X = cab.MirrorX,
                     .Y = 8.58,
                     .Z = cab.MirrorZ,
                     .RotZ = 30,
                     .Frame = cab.MirrorFrame});
        // The second mirror part sits 0.007 further along Y, with colour 0 and no picture.
        DrawCabPart({.Model = CommonModels[44],
                     .X = cab.MirrorX,
                     .Y = 8.587,
                     .Z = cab.MirrorZ,
                     .RotZ = 30,
                     .Frame = cab.MirrorFrame,
                     .Colour = 0});
    }
    if (cab.HeadlightGlow) HeadlightGlow();
    SetSceneLights(CabLightColor, static_cast<float>(CabLightX), static_cast<float>(CabLightY),
                   static_cast<float>(CabLightZ),
                   static_cast<float>(CabAnimValues[kCabLightIntensity]));
    // The view counts as outside when its offset is beyond 2.0 or below -0.8 across the cab, or in
    // any camera mode above 0.
    const bool outside = ViewOffsetX > 2.0 || ViewOffsetX < -0.8 || CameraMode > 0;
    if (cab.BodyAlways || outside) {
        SetTexture(h.BodyPicture);
        DrawModel(h.Body, 0, 1);
    }
    if (outside) {
        if (cab.Exterior6Wheelsets) {
            const float y[6] = {7.1f, 4.8f, 2.5f, -2.5f, -4.8f, -7.1f};
            // Six wheelsets at 7.1, 4.8, 2.5 and their mirror values along the body, numbered 1 to
            // 6 from +7.1 down to -7.1.
            for (int8_t k = 1; k <= 6; ++k) DrawWheelset(k, 0.0f, y[k - 1], 0.625f, 0.0f);
        }
        // Each pantograph is drawn at 1.15 times its section's lift.
        DrawPantograph(0.0f, 4.9f, 4.46f, 0.0f, static_cast<float>(1.15 * s.PantographLift[0]), 1);
        DrawPantograph(0.0f, -4.9f, 4.46f, 0.0f, static_cast<float>(1.15 * s.PantographLift[1]), 1);
    }
    // The windscreens are drawn once, before or after entering the desk frame, as the layout
    // chooses.
    if (cab.WindscreenInBodyFrame) Windscreens(cab);
    Position3D(static_cast<float>(cab.DeskX), 7.8f, 3.45f);
    RotateZ(-90.0f);
    if (!cab.WindscreenInBodyFrame) Windscreens(cab);
    DrawSpeedometer(1, 0.8f, -0.5f, -0.275f, 130.0f, 0.0f, 1.15f);
    SetTexture(h.InsidePicture);
    DrawModel(h.Walls, 0, 1);
    DrawAuxBrakeValve(254, AirCockState(9811), 0.573f, -0.653f, -0.352f, 0.0f,
                      static_cast<float>(LocoValveAngle), 1.0f);
    DrawBrakeValve395(AirCockState(9781), AirCockState(9721), 0.495f, -0.458f, -0.488f, 0.0f,
                      static_cast<float>(DriverValveAngle), 1.0f);
    DrawEpk(static_cast<int8_t>(Control(1505)), AirCockState(10011), AirCockState(9771), -0.07f,
            -0.75f, -0.9f, 0.0f, 1.0f);
    DrawRb(static_cast<int8_t>(VigilanceButton), 0.55f, 0.55f, -0.648f, 90.0f, 0.0f, 1.0f);

    Color3D(-1, 254, 0, 0.0f);
    SetTexture(h.DeskPicture);
    // The main rotary switch and the reverser show their controls' values as frames.
    DrawModel(h.RotarySwitch, Control(368), 1);
    DrawModel(h.Reverser, Control(3401), 1);
    DrawModel(h.Desk, 1, 0);
    if (cab.SignalHeadModel) DrawModel(h.SignalHead, 0, 1);
    RotarySwitches();

    // From position 5 the handle uses frame 1 and sits 0.035 lower.
    const bool running = controller >= 5;
    DrawCabPart({.Model = h.Controller,
                 .Picture = h.DeskPicture,
                 .X = 0.727,
                 .Y = 0.057,
                 .Z = running ? -0.62 : -0.585,
                 .RotZ = std::nearbyint(Chs4CabValue(kChs4HandleAngle)),
                 .Frame = running ? 1 : 0});
    DrawCabPart({.Model = h.Dial,
                 .Picture = h.DeskPicture,
                 .X = 0.926,
                 .Y = 0.55,
                 .Z = -0.592,
                 .Frame = Chs4.LimbFrame});
    // Needles are placed only from the layout table, each tilted -20 about Y and turned by
    // NeedleAngle about X.
    for (int i = 0; i < cab.NeedleCount; ++i) {
        const TChs4Needle& n = cab.Needles[i];
        DrawCabPart({.Model = NeedleModel(n.Model),
                     .Picture = h.DeskPicture,
                     .X = n.X,
                     .Y = n.Y,
                     .Z = n.Z,
                     .RotX = NeedleAngle(n),
                     .RotY = -20,
                     .Frame = 1});
    }
    const TChs4SignalHead& head = cab.AlsnHead;
    DrawAlsnHead2(static_cast<int8_t>(CabSignalLight), static_cast<float>(head.X),
                  static_cast<float>(head.Y), static_cast<float>(head.Z),
                  static_cast<float>(head.Angle), static_cast<float>(head.Tilt),
                  static_cast<float>(head.Scale));
    // Lamps share one model and differ by picture, height and fade alpha; like the fades, the loop
    // stops at kChs4CabLamps.
    for (int i = 0; i < cab.LampCount && i < kChs4CabLamps; ++i)
        DrawCabPart({.Model = h.Lamp,
                     .Picture = h.LampPictures[cab.Lamps[i].Picture],
                     .Y = cab.Lamps[i].Y,
                     .Frame = 1,
                     .Alpha = FadeAlpha(Chs4LampFade(i))});
    // Both backlights share the one fade that follows node 698.
    for (double y : cab.BacklightY)
        DrawCabPart({.Model = h.Backlight,
                     .Picture = h.BacklightPicture,
                     .Y = y,
                     .Frame = 1,
                     .Alpha = FadeAlpha(Chs4CabValue(kChs4Backlight))});
    // Cab model 1, or handle 0 when the list is shorter, serves all three vigilance lamps; the two
    // alarm lamps share one fade and the late lamp has its own.
    const int32_t vigilance = CabModels.size() > 1 ? CabModels[1] : 0;
    for (double y : cab.VigilanceAlarmY)
        DrawCabPart({.Model = vigilance,
                     .Picture = h.DeskPicture,
                     .X = cab.VigilanceX,
                     .Y = y,
                     .Z = cab.VigilanceZ,
                     .RotY = -18,
                     .Frame = 1,
                     .Alpha = FadeAlpha(Chs4CabValue(kChs4VigilanceAlarm))});
    DrawCabPart({.Model = vigilance,
                 .Picture = h.DeskPicture,
                 .X = cab.VigilanceX,
                 .Y = cab.VigilanceLateY,
                 .Z = cab.VigilanceZ,
                 .RotY = -18,
                 .Frame = 1,
                 .Alpha = FadeAlpha(Chs4CabValue(kChs4VigilanceLate))});
    EndObj3D();
}
