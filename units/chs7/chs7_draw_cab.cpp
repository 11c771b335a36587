// The ChS7's 3-D cab: body and windows, the sun shadow of the window frames projected
// onto the cab with the fragment program, handles, rotary switches, needles and lamps;
// the shadow map's render pass; the running gear and roof of both sections.
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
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
#include "units/chs7/chs7.h"
#include "units/chs7/chs7_state.h"
#include "units/kit/cab_parts.h"
#include "units/kit/node_access.h"
#include "world/lead_section.h"
#include "world/windscreen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// An index past the end of the loaded model list yields 0 instead of reading beyond it; Picture
// below does the same for textures.
int32_t Model(size_t k) {
    return k < CabModels.size() ? CabModels[k] : 0;
}
int32_t Picture(size_t k) {
    return k < CabTextures.size() ? CabTextures[k] : 0;
}

// One part of the cab: placed, turned about x, y then z.
void DrawPart(int32_t model, int32_t texture, double x, double y, double z, double rx, double ry,
              double rz, int32_t colour = kCabWhite, int32_t flag = 1) {
    // The part's transform sits between its own BeginObj3D and EndObj3D, so moving and turning it
    // leaves the enclosing frame (the cab frame in Chs7_DrawCab) untouched for the next part.
    BeginObj3D();
    Position3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    RotateX(static_cast<float>(rx));
    RotateY(static_cast<float>(ry));
    RotateZ(static_cast<float>(rz));
    SetTexture(texture);
    Color3D(colour, 255, 0, 0.0f);
    DrawModel(model, 1, flag);
    EndObj3D();
}

// No transform of its own: the model is drawn in whatever frame is current, normally the cab frame
// set up in Chs7_DrawCab.
void DrawWhole(int32_t model, int32_t texture, int32_t flag = 1) {
    SetTexture(texture);
    DrawModel(model, 0, flag);
}

// The handles' and indicators' shown angles follow their targets every frame, drawn
// or not, so a window and a headless run see the same values.
void FollowAngles() {
    const int8_t handle = Chs7.ControllerHandle;
    // Positions below the first running field turn 15° per step; from that field on, the angle is
    // 10° per step counted from 4. For example, handle 2 gives 30°, and handle 6 gives 20° if 6 is
    // at or past the first field.
    const double handleTarget =
        handle < kChs7HandleFirstField ? 15.0 * handle : 10.0 * (handle - 4);
    // The reverser turns 30° per unit of direction, so direction -1 shows -30° and 0 shows 0°.
    FollowShown(CabAnimValues[kChs7ReverserAngle], 30.0 * Bogies[1].Direction);
    FollowShown(CabAnimValues[kChs7ControllerAngle], handleTarget);
    FollowShown(CabAnimValues[kChs7MainSwitchIndicator], 90.0 * Chs7.MainSwitchOn, 2.0);
    FollowShown(CabAnimValues[kChs7MainSwitch2Indicator], 90.0 * Chs7.MainSwitch2On, 2.0);
}

void HeadlightBeams() {
    // Back-face culling is on only for the beam model and is switched off after EndObj3D, so the
    // cab parts drawn later are not culled.
    int32_t a = HeadlightBeamAlpha();
    BeginObj3D();
    CullFace(1);
    Color3D(0xCCEEFF, FadeAlpha(a), 0, 0.0f);
    SetTexture(CommonTextureAt(51));
    DrawModel(Model(26), 0, 1);
    EndObj3D();
    CullFace(0);
}

void Handles() {
    // The shown angles are cut to whole degrees before drawing.
    const double reverser = std::trunc(CabAnimValues[kChs7ReverserAngle]);
    DrawPart(Model(7), Picture(4), 0.273, 7.223, 3.06, -8.2, 0, reverser);
    // In the running fields the controller handle is drawn 3 cm lower (z 3.018 instead of 3.048).
    const bool pressed = Chs7.ControllerHandle >= kChs7HandleFirstField;
    DrawPart(Model(6), Picture(4), 0.464, 7.23, pressed ? 3.018 : 3.048, -8.2, 0,
             std::trunc(CabAnimValues[kChs7ControllerAngle]));
    DrawPart(Model(10), Picture(4), 0.027, 7.303, 3.08, -8.8, 0,
             CabAnimValues[kChs7MainSwitchIndicator]);
    DrawPart(Model(10), Picture(4), 0.089, 7.303, 3.08, -8.8, 0,
             CabAnimValues[kChs7MainSwitch2Indicator]);
    for (double x : {-0.582, -0.267}) DrawPart(Model(10), Picture(4), x, 7.47, 3.161, -57.5, 0, 0);
}

void RotarySwitches() {
    const struct {
        double Value, X, Y, Z;
    } switches[] = {
        {static_cast<double>(Chs7.MainSwitchKey), -0.052, 7.367, 3.097},
        {static_cast<double>(Chs7.FanSwitch), -0.052, 7.263, 3.081},
        {static_cast<double>(Chs7.Pantograph1Switch), -0.134, 7.367, 3.097},
        {static_cast<double>(Chs7.Pantograph2Switch), -0.134, 7.263, 3.081},
        {static_cast<double>(Chs7.Compressor1Switch), -0.216, 7.367, 3.097},
        {static_cast<double>(Chs7.Compressor2Switch), -0.216, 7.263, 3.081},
        {static_cast<double>(EptEnabled), 0.726, 7.367, 3.097},
        {static_cast<double>(Chs7.CabLightSwitch), -0.216, 7.158, 3.064},
        {HeadlightTarget * 4.0, 0.06, 7.158, 3.064},
        {static_cast<double>(Chs7.LouvreSwitch), -0.468, 7.263, 3.081},
    };
    // Every switch turns 45° per position. The headlight target is multiplied by 4 first, so a
    // target of 0.5 draws at 90°.
    for (const auto& s : switches)
        DrawPart(Model(9), Picture(4), s.X, s.Y, s.Z, -8.8, 0, 45.0 * s.Value);
}

void Needles() {
    const struct {
        double X, Value, Factor;
    } meters[] = {
        {-0.12, LocoSections[0].BatteryVoltageShown, 2.4},
        {-0.046, Chs7Gauge(kChs7GaugeSupply), 60},
        {0.245, Chs7Gauge(kChs7GaugeFirstAmmeter), 0.242},
        {0.32, Chs7Gauge(kChs7GaugeFirstAmmeter + 1), 0.242},
        {0.394, Chs7Gauge(kChs7GaugeFirstAmmeter + 2), 0.242},
        {0.468, Chs7Gauge(kChs7GaugeFirstAmmeter + 3), 0.242},
        {0.543, EptCurrent, 15.7},
        {0.617, BatteryVoltmeter, 2.4},
    };
    // Needle angle is 119° less Factor times the value. For example, a supply gauge reading of 1
    // gives 119 - 60 = 59°, and an ammeter reading of 100 gives 119 - 24.2 = 94.8°.
    for (const auto& m : meters)
        DrawPart(Model(11), Picture(4), m.X, 7.472, 3.161, 32, 119.0 - m.Factor * m.Value, 0);

    // While the compressor runs, the whistle or horn sounds, or sand is laid, the main reservoir
    // needle jumps 2° on every odd tick.
    const bool trembling =
        Chs7CompressorRuns() || WhistleOn != 0 || HornOn != 0 || LocoSections[0].Sanding != 0;
    const double j = trembling ? 2.0 * (TickCounter % 2) : 0.0;
    const struct {
        double X, Y, Z, Angle;
        int32_t Colour;
    } pressures[] = {
        {0.96, 7.456, 3.186, 134 - 26.4 * Chs7Gauge(kChs7GaugeBrakePipe), 0x88},
        {1.122, 7.408, 3.186, 134 - 26.4 * Chs7Gauge(kChs7GaugeEqualising), 0},
        {0.871, 7.42, 3.096, 135 - 16.5 * Chs7Gauge(kChs7GaugeMainReservoir) + j, 0},
        {1.029, 7.373, 3.096, 134 - 26.4 * Chs7Gauge(kChs7GaugeTrainCylinder), 0x88},
        {1.19, 7.325, 3.096, 134 - 26.4 * Chs7Gauge(kChs7GaugeLocoCylinder), 0x88},
    };
    // The outer object places each gauge and tilts it 15° about z. DrawPart then draws the needle
    // at that local origin, so the needle's own turn happens in the tilted face. At 5 bar a
    // 26.4-per-unit needle stands at 134 - 132 = 2°.
    for (const auto& p : pressures) {
        BeginObj3D();
        Position3D(static_cast<float>(p.X), static_cast<float>(p.Y), static_cast<float>(p.Z));
        RotateZ(15.0f);
        DrawPart(Model(12), Picture(4), 0, 0, 0, 32.5, p.Angle, 0, p.Colour);
        EndObj3D();
    }
}

void Lamps() {
    // Each lamp is drawn at its model's own place in the cab frame. The cab light passes alpha 96,
    // so it is drawn partly transparent instead of solid.
    const auto lamp = [](size_t model, int32_t alpha = 255) {
        BeginObj3D();
        SetTexture(Picture(4));
        Color3D(kCabWhite, alpha, 0, 0.0f);
        DrawModel(Model(model), 1, 1);
        EndObj3D();
    };
    // The EPT lamps light only with EPT enabled: lamp 13 always, then 14 for command 1 or 15 for
    // command 2.
    if (EptEnabled == 1) {
        lamp(13);
        if (EptCommand == 1) lamp(14);
        if (EptCommand == 2) lamp(15);
    }
    // The bands 0, (0,20], (20,38] and (38,56] light one lamp each; for example, p = 25 lights
    // lamp 19. The running-position lamp is tested on its own and can light alongside a band lamp.
    const float p = LocoSections[0].ControllerPosition;
    if (p == 0.0f) lamp(16);
    if (Chs7RunningPosition(p)) lamp(17);
    if (p > 0.0f && p <= 20.0f) lamp(18);
    if (p > 20.0f && p <= 38.0f) lamp(19);
    if (p > 38.0f && p <= 56.0f) lamp(20);
    if (Chs7.CabLightSwitch == 1) lamp(21, 96);
}

// The camera is built from the values last written to ShadowCamera by Chs7_RenderToTexture. The
// shadow map is projected on layer 1, then layer 0 is made active again before the pixel shader is
// set.
void ShadowPassOn() {
    ActivateMultitexturingLayer(1);
    const MorvaneCamera camera{Chs7.ShadowCamera[0], Chs7.ShadowCamera[1], Chs7.ShadowCamera[2],
                               Chs7.ShadowCamera[3], Chs7.ShadowCamera[4], Chs7.ShadowCamera[5]};
    CastShadowMap(ShadowMap, &camera);
    ActivateMultitexturingLayer(0);
    SetShader(PixelShader);
    GiveShaderParams(PixelShader, 0, 0.0f, 0.0f, 0.0f, 1.4f);
}

// Undoes ShadowPassOn in reverse: the shader comes off, the projector on layer 1 is disabled, and
// layer 0 is left active.
void ShadowPassOff() {
    SetShader(-1);
    ActivateMultitexturingLayer(1);
    DisableProjector();
    ActivateMultitexturingLayer(0);
}

} // namespace

void Chs7_DrawCab() {
    if (LocoSectionCount < 1) return;
    FollowAngles();
    // Everything below needs the drawing functions; without them, only the angle following above
    // has run this frame.
    if (BeginObj3D == nullptr || DrawModel == nullptr) return;
    const TLocoSection& s = LocoSections[0];
    // For example, an AccelTilt of 3 gives 0.1, which is clamped to 0.05.
    const double tilt = std::clamp(AccelTilt / 30.0, -0.05, 0.05);
    BeginObj3D();
    Position3D(static_cast<float>(s.ViewX), static_cast<float>(s.ViewY), static_cast<float>(s.Z));
    RotateZ(static_cast<float>(90.0 - CabHeading));
    // CabPitch is in radians and is turned into degrees for RotateX.
    RotateX(static_cast<float>(-CabPitch * 180.0 / std::numbers::pi));
    CabSway(CurrentUnitFacts().CabSway, Odometer, TrainSpeedAbsMs);
    Position3D(0.0f, static_cast<float>(tilt), 0.3f);
    // The mirror is drawn only when it has a texture; its second model is drawn untextured with
    // colour 0.
    if (MirrorTexture != 0) {
        DrawPart(CommonModelAt(43), MirrorTexture, 1.55, 7.18, 3.25, 0, 0, 30);
        DrawPart(CommonModelAt(44), 0, 1.55, 7.187, 3.25, 0, 0, 30, 0);
    }
    HeadlightBeams();
    SetSceneLights(CabLightColor, static_cast<float>(CabLightX), static_cast<float>(CabLightY),
                   static_cast<float>(CabLightZ),
                   static_cast<float>(CabAnimValues[kCabLightIntensity]));
    DrawPantograph(0.0f, 4.189f, 4.718f, 0.0f,
                   static_cast<float>(0.9 * Chs7Gauge(kChs7GaugePantograph1)), 1.0f);
    DrawWindscreen(0.569f, 7.998f, 3.172f, 1.2f, 0.8f, -30.0f, 5.0f);
    DrawWindscreen(-0.569f, 7.998f, 3.172f, 1.2f, 0.8f, -30.0f, -5.0f);
    // The outer body models are drawn only when the eye has moved outside the range -0.8 to 2.0
    // across, or the camera is not in mode 0.
    if (ViewOffsetX > 2.0 || ViewOffsetX < -0.8 || CameraMode > 0) {
        DrawWhole(Model(1), Picture(1));
        DrawWhole(Model(2), Picture(2));
    }
    BeginObj3D();
    Color3D(-1, 254, 0, 0.0f);
    // Model 5 is the same model drawn into the shadow map by Chs7_RenderToTexture.
    DrawWhole(Model(5), Picture(5));
    EndObj3D();

    // Only the parts drawn between ShadowPassOn and ShadowPassOff take the projected shadow; the
    // ALSN head, the KLUB process and the lamps drawn afterwards do not.
    const bool shaded = PixelShaders != 0;
    if (shaded) ShadowPassOn();
    DrawWhole(Model(3), Picture(3), 1);
    DrawWhole(Model(4), Picture(4), 0);
    DrawWhole(Model(8), CommonTextureAt(26), 0);
    DrawAuxBrakeValve(254, -1, 1.282f, 6.92f, 3.305f, -90.0f, static_cast<float>(LocoValveAngle),
                      1.0f);
    DrawBrakeValve395(-1, -1, 1.064f, 6.959f, 3.151f, -98.0f, static_cast<float>(DriverValveAngle),
                      1.0f);
    // The valve cock handle stands at 45° when the cock's state is 0 and at 0° when it is 1.
    DrawPart(Model(24), Picture(3), 1.061, 6.902, 2.647, 45.0 * (1 - AirCockState(kChs7ValveCock)),
             0, -30);
    DrawEpk(1, 1, 1, 1.333f, 6.193f, 2.655f, 90.0f, 1.0f);
    // Both wiper arms turn 15° per unit of wiper speed, whichever way the speed's sign points.
    for (double z : {3.208, 3.116})
        DrawPart(Model(25), Picture(3), 1.294, 7.273, z, 0, 0, 15.0 * std::fabs(WiperSpeed));
    Handles();
    RotarySwitches();
    Needles();
    DrawKlubBody(1.17f, 7.18f, 3.432f, 45.0f);
    if (shaded) ShadowPassOff();

    DrawAlsnHead(static_cast<int8_t>(CabSignalLight), 0.002f, 7.55f, 3.57f, 0.0f, 30.0f, 1.0f);
    KlubProcess(static_cast<uint8_t>(kit::Control(kChs7EpkKey)), 1, Bogies[1].Direction, 1.17f,
                7.18f, 3.432f, 45.0f, kit::Pressure(kChs7EqualisingReservoir));
    Lamps();
    // Closes the cab frame opened before the Position3D of the view point.
    EndObj3D();
}

void Chs7_RenderToTexture() {
    // Without pixel shaders, neither the shadow camera nor the shadow map is updated.
    if (PixelShaders == 0) return;
    // The shadow camera stands 7.5 m ahead of the eye, moved across and up by the sun's
    // offsets, and looks back at the eye: the window frames throw their shadow into the cab.
    Chs7.ShadowCamera = {
        SunOffsetX, static_cast<float>(CabEyeY + 7.5), static_cast<float>(CabEyeZ + SunOffsetY),
        0.0f,       static_cast<float>(CabEyeY),       static_cast<float>(CabEyeZ)};
    // ShadowCamera is refreshed above this check, so Chs7_DrawCab's shadow pass still gets the
    // current camera when nothing is rendered here.
    if (StartRenderToTexture == nullptr || DrawingSeen() == 0) return;
    const MorvaneCamera camera{Chs7.ShadowCamera[0], Chs7.ShadowCamera[1], Chs7.ShadowCamera[2],
                               Chs7.ShadowCamera[3], Chs7.ShadowCamera[4], Chs7.ShadowCamera[5]};
    ActivateMultitexturingLayer(1);
    StartRenderToTexture(ShadowMap);
    SetCamera(&camera);
    // Only model 5 is rendered into the shadow map, as seen from the shadow camera.
    DrawModel(Model(5), 0, 1);
    // Ending the render pops the frame's projection: the engine's view angle, which the
    // core keeps at the driver's field of view.
    EndRenderToTexture();
    ActivateMultitexturingLayer(0);
}

void Chs7_DrawVehicle(uint8_t section) {
    // Section 1 draws only its wheelsets 1 to 4. Any other section draws body model 23, the second
    // pantograph at y -4.189 and wheelsets 5 to 8, with their y offsets mirrored against section
    // 1's.
    if (section == 1) {
        const float y[4] = {5.437f, 2.227f, -2.493f, -5.703f};
        for (int8_t k = 1; k <= 4; ++k) DrawWheelset(k, 0.0f, y[k - 1], 0.925f, 0.0f);
        return;
    }
    DrawWhole(Model(23), Picture(2));
    DrawPantograph(0.0f, -4.189f, 5.018f, 0.0f,
                   static_cast<float>(0.9 * Chs7Gauge(kChs7GaugePantograph2)), 1.0f);
    const float y[4] = {-5.437f, -2.227f, 2.493f, 5.703f};
    for (int8_t k = 5; k <= 8; ++k) DrawWheelset(k, 0.0f, y[k - 5], 0.925f, 0.0f);
}
