// The 2ES5K's 3-D cab: shell and desk, brake devices, handle and reverser, switches and
// needles, the cab signal and speed digits, the MSUD screen; from outside the first
// section's body, pantograph and wheelsets; the second section's pantograph and wheels.
#include "units/2es5k/es5k_state.h"
#include "units/2es5k/es5k_tables.h"

#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/unit_facts.h"
#include "base/unit_io.h"
#include "equipment/cab_devices.h"
#include "equipment/draw_windscreen.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/cab_parts.h"
#include "units/kit/node_access.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace kit;

namespace {

// This is a 1-based lookup: index 0 and any k past the end give model 0.
int32_t Model(int k) {
    return k >= 1 && static_cast<size_t>(k) < CabModels.size() ? CabModels[static_cast<size_t>(k)]
                                                               : 0;
}
// Unlike Model, this lookup is 0-based; it returns 0 past the end.
int32_t Common(const std::vector<uint16_t>& table, size_t k) {
    return k < table.size() ? table[k] : 0;
}
float F(double v) {
    return static_cast<float>(v);
}

// One model placed, then turned about x, y and z, as every part of this cab is.
struct TPart {
    int32_t Model;
    // The default is evaluated each time a TPart is built, so it reads the currently loaded cab
    // texture. Unset fields give an untransformed, opaque, white part.
    int32_t Texture = Es5k_CabTexture(kEs5kDeskPicture);
    double X = 0, Y = 0, Z = 0;
    double RotX = 0, RotY = 0, RotZ = 0;
    double Scale = 1.0;
    int32_t Alpha = 255;
    int32_t Colour = kCabWhite;
};
// The part is positioned, then turned about X, then Y, then Z. Scale3D is only issued when the
// scale differs from 1.
void DrawPart(const TPart& p) {
    BeginObj3D();
    Position3D(F(p.X), F(p.Y), F(p.Z));
    RotateX(F(p.RotX));
    RotateY(F(p.RotY));
    RotateZ(F(p.RotZ));
    if (p.Scale != 1.0) Scale3D(F(p.Scale));
    SetTexture(p.Texture);
    Color3D(p.Colour, p.Alpha, 0, 0.0f);
    DrawModel(p.Model, 1, 1);
    EndObj3D();
}

void HeadlightBeam() {
    int32_t a = HeadlightBeamAlpha();
    BeginObj3D();
    // The stored beam alpha is clamped into the 0..255 range that Color3D takes.
    Color3D(0xCCEEFF, std::clamp(a, 0, 255), 0, 0.0f);
    SetTexture(Common(CommonTextures, 51));
    DrawModel(Model(kEs5kBeam), 0, 1);
    EndObj3D();
}

void Outside() {
    // The first section's pantograph rises 1.33 × its lift, and its wheelsets 1 to 4 sit at the
    // listed y positions.
    DrawPantograph3(0.0f, 4.485f, 4.585f, 0.0f, F(1.33 * Es5k.PantographLift1), 1.0f);
    const float y[4] = {5.671f, 2.821f, -2.773f, -5.623f};
    for (int8_t k = 1; k <= 4; ++k) DrawWheelset(k, 0.0f, y[k - 1], 0.925f, 0.0f);
    SetTexture(Es5k_CabTexture(kEs5kBodyPicture));
    DrawModel(Model(kEs5kBody), 0, 1);
}

void Shell() {
    // The colour and alpha are set once and apply to all three shell pieces drawn below.
    Color3D(-1, 254, 0, 0.0f);
    for (const auto& [texture, model] :
         {std::pair{kEs5kCabPicture, kEs5kCab}, std::pair{kEs5kDeskPicture, kEs5kDesk},
          std::pair{kEs5kSignalPicture, kEs5kSignalUnit}}) {
        SetTexture(Es5k_CabTexture(texture));
        DrawModel(Model(model), 0, 1);
    }
}

void BrakeDevices() {
    DrawAuxBrakeValve(215, 1, 1.355f, 7.397f, 3.243f, 0.0f, F(LocoValveAngle), 1.0f);
    DrawBrakeValve395(1, AirCockState(BrakeValveCockId), 1.262f, 7.302f, 3.145f, -90.0f,
                      F(DriverValveAngle), 1.0f);
    DrawEpk(static_cast<int8_t>(Control(1505)), 1, 1, 1.429f, 6.418f, 2.773f, -90.0f, 1.0f);
    DrawRb(static_cast<int8_t>(VigilanceButton), 0.29f, 7.287f, 2.984f, -45.0f, 0.0f, 1.0f);
}

// The desk's toggle switches, two rows; 0 marks a switch nothing drives.
struct TToggle {
    double X, Y, Z;
    int32_t Control;
};
// Toggles with Control 0 are drawn at rest (0°); the others turn 30° per unit of their control's
// value.
constexpr TToggle kToggles[] = {
    {0.696, 7.636, 2.979, 19208}, {0.724, 7.636, 2.979, 19207},  {0.754, 7.636, 2.979, 19205},
    {0.782, 7.636, 2.979, 19201}, {0.812, 7.636, 2.979, 19203},  {0.696, 7.491, 2.972, 0},
    {0.724, 7.491, 2.972, 0},     {0.754, 7.491, 2.972, 0},      {0.782, 7.491, 2.972, 91},
    {0.812, 7.491, 2.972, 61},    {0.841, 7.491, 2.972, 192012}, {0.87, 7.491, 2.972, 192014},
    {0.898, 7.491, 2.972, 0},
};

void Controls() {
    // FollowShown eases the shown angle toward 2° per handle unit; for example, handle 10 aims at
    // 20°. The reverser aims at -15°, 0° or 15° for its three positions.
    FollowShown(CabAnimValues[kEs5kHandleAngle], 2.0 * Es5k.Handle);
    DrawPart({.Model = Model(kEs5kHandle),
              .X = 0.406,
              .Y = 7.558,
              .Z = 3.015,
              .RotX = CabAnimValues[kEs5kHandleAngle]});
    FollowShown(CabAnimValues[kEs5kReverserAngle], 15.0 * Es5k.Reverser);
    DrawPart({.Model = Model(kEs5kReverserPart),
              .X = 0.304,
              .Y = 7.567,
              .Z = 2.968,
              .RotX = CabAnimValues[kEs5kReverserAngle]});
    for (const TToggle& t : kToggles)
        DrawPart({.Model = Model(kEs5kToggle),
                  .X = t.X,
                  .Y = t.Y,
                  .Z = t.Z,
                  .RotX = t.Control != 0 ? 30.0 * Control(t.Control) : 0.0});
    // Control 101 at 0 or 1 turns the switch to -30° or +30°.
    DrawPart({.Model = Model(kEs5kSwitch),
              .X = -0.044,
              .Y = 7.304,
              .Z = 2.98,
              .RotX = 60.0 * Control(101) - 30.0});
    // The speed knob turns 2° per set-speed unit, so the top set speed of 140 turns it 280°.
    DrawPart({.Model = Model(kEs5kSpeedKnob),
              .X = 0.583,
              .Y = 7.649,
              .Z = 3.012,
              .RotZ = 2.0 * Es5k.SetSpeed});
}

// The outer object moves to the dial and turns 45° about Z. The inner part, at the origin and
// scaled 0.9, then takes the needle's own X and Y turn, so both transforms compose.
void Needle(double x, double y, double z, int model, double rotX, double rotY) {
    BeginObj3D();
    Position3D(F(x), F(y), F(z));
    RotateZ(45.0f);
    DrawPart({.Model = Model(model), .RotX = rotX, .RotY = rotY, .Scale = 0.9});
    EndObj3D();
}

void Needles() {
    // Gauges 1 and 2 share one dial, and 3 and 4 another, as black and red needles. On the first
    // dial, a reading of 5 gives 134 - 134.25 = -0.25°.
    Needle(1.273, 7.732, 3.178, kEs5kBlackNeedle, 30, 134 - 26.85 * Es5k_Gauge(1));
    Needle(1.273, 7.732, 3.178, kEs5kRedNeedle, 30, 134 - 26.85 * Es5k_Gauge(2));
    Needle(1.261, 7.667, 3.06, kEs5kBlackNeedle, 29, 133 - 16.35 * Es5k_Gauge(3));
    Needle(1.261, 7.667, 3.06, kEs5kRedNeedle, 29, 133 - 16.35 * Es5k_Gauge(4));
    const int32_t needle = Model(kEs5kNeedle);
    // Gauges 5 and 6 turn 0.15° per unit from 117°, so 780 reaches 0°. The pantograph voltage
    // needle turns 7.8° per unit, so 15 reaches 0°.
    DrawPart({.Model = needle,
              .X = 0.308,
              .Y = 7.839,
              .Z = 3.177,
              .RotX = 30,
              .RotY = 117 - 0.15 * Es5k_Gauge(5)});
    DrawPart({.Model = needle,
              .X = 0.442,
              .Y = 7.839,
              .Z = 3.177,
              .RotX = 30,
              .RotY = 117 - 0.15 * Es5k_Gauge(6)});
    DrawPart({.Model = needle,
              .X = 0.442,
              .Y = 7.766,
              .Z = 3.063,
              .RotX = 30,
              .RotY = 117 - 7.8 * Es5k.PantographVoltage});
}

// Text is drawn untextured, scaled to 0.025 and laid flat by -90° about X. Empty text still opens
// and closes the object but writes nothing.
void Digits(double x, double y, double z, int32_t colour, const std::string& text) {
    BeginObj3D();
    Position3D(F(x), F(y), F(z));
    RotateX(-90.0f);
    Scale3D(0.025f);
    SetTexture(0);
    Color3D(colour, 255, 0, 0.0f);
    if (!text.empty()) Write3D(Font3D, text.c_str());
    EndObj3D();
}

} // namespace

// Lights above 3 and light 1 both show "120". Light 0 and any negative light give an empty string,
// so Digits draws nothing.
std::string Es5kPermittedDigits(int32_t light) {
    if (light > 3) return "120";
    if (light == 3) return "060";
    if (light == 2) return "020";
    if (light == 1) return "120";
    return "";
}

// The magnitude is rounded to nearest and left-padded to three characters: 7.6 gives "008", and
// 1234 stays four characters.
std::string Es5kSpeedDigits(double wheelSpeedKmh) {
    std::string text =
        std::to_string(static_cast<int64_t>(std::nearbyint(std::fabs(wheelSpeedKmh))));
    while (text.size() < 3) text = "0" + text;
    return text;
}

void Es5k_DrawCab() {
    // Nothing is drawn without a lead section or without the 3-D hooks.
    if (LocoSectionCount < 1 || BeginObj3D == nullptr || DrawModel == nullptr) return;
    const TLocoSection& s = LocoSections[0];
    // The tilt is AccelTilt / 30 clamped to ±0.05; for example, 0.9 gives 0.03.
    const double tilt = std::clamp(AccelTilt / 30.0, -0.05, 0.05);
    BeginObj3D();
    Position3D(F(s.ViewX), F(s.ViewY), F(s.Z));
    RotateZ(F(90.0 - CabHeading));
    // The pitch is turned from radians into the degrees that RotateX takes.
    RotateX(F(-CabPitch * 180.0 / 3.14159265358979));
    CabSway(CurrentUnitFacts().CabSway, Odometer, TrainSpeedAbsMs);
    Position3D(0.0f, F(tilt), 0.0f);
    // The mirror needs its render texture. It is drawn twice, once with that texture and once
    // untextured in colour 0 at a slightly larger y.
    if (MirrorTexture != 0) {
        DrawPart({.Model = Common(CommonModels, 43),
                  .Texture = MirrorTexture,
                  .X = 1.68,
                  .Y = 7.58,
                  .Z = 3.2,
                  .RotZ = 30});
        DrawPart({.Model = Common(CommonModels, 44),
                  .Texture = 0,
                  .X = 1.68,
                  .Y = 7.587,
                  .Z = 3.2,
                  .RotZ = 30,
                  .Colour = 0});
    }
    HeadlightBeam();
    SetSceneLights(CabLightColor, F(CabLightX), F(CabLightY), F(CabLightZ),
                   F(CabAnimValues[kCabLightIntensity]));
    // The exterior is drawn when the view offset leaves -0.8..2 or the camera mode is above 0.
    if (ViewOffsetX > 2.0 || ViewOffsetX < -0.8 || CameraMode > 0) Outside();
    for (float x : {0.546f, -0.546f}) DrawWindscreen(x, 8.28f, 3.186f, 1.3f, 0.675f, -24.0f, 0.0f);
    Shell();
    BrakeDevices();
    Controls();
    Needles();
    DrawLedColumn(static_cast<int8_t>(CabSignalLight), 0.714f, 7.839f, 3.185f, 0.0f, 33.0f, 1.3f);
    if (VigilanceAlarm == 1) DrawLedPattern(0.66f, 7.798f, 3.135f, 0.0f, 33.0f, 1.3f);
    Digits(0.603, 7.817, 3.154, 0x3333FF, Es5kPermittedDigits(CabSignalLight));
    // The speed display shows 0 when there is no wheelset.
    const double wheel = WheelsetCount >= 1 ? Wheelsets[1].WheelSpeedKmh : 0.0;
    Digits(0.603, 7.772, 3.085, 0x77FF88, Es5kSpeedDigits(wheel));
    // The night light is shown at alpha 200 only while Control(5) is 1, and is otherwise fully
    // transparent.
    DrawPart({.Model = Model(kEs5kNightLight),
              .Y = 0.0015,
              .Alpha = Control(5) == 1 ? 200 : 0,
              .Colour = 0xCCFFFF});
    // The screen shows its render target; a weak computer shows the page's fixed picture.
    SetTexture(WeakComputer == 0
                   ? Es5k.ScreenTexture
                   : Es5k_CabTexture(Es5k.ScreenMode == 2 ? kEs5kPage2Picture : kEs5kPage1Picture));
    // A texture is bound in every case, but the screen model is only drawn while ScreenMode is
    // above 0.
    if (Es5k.ScreenMode > 0) DrawModel(Model(kEs5kScreen), 0, 1);
    EndObj3D();
}

void Es5k_DrawVehicle(uint8_t section) {
    // Only section 2 is drawn here; its wheelsets 5 to 8 use the first section's positions in
    // reverse and negated.
    if (section != 2 || BeginObj3D == nullptr) return;
    DrawPantograph3(0.0f, -4.485f, 4.585f, 0.0f, F(1.33 * Es5k.PantographLift2), 1.0f);
    const float y[4] = {5.623f, 2.773f, -2.821f, -5.671f};
    for (int8_t k = 5; k <= 8; ++k) DrawWheelset(k, 0.0f, y[k - 5], 0.925f, 0.0f);
}

// This uses the same 1-based bounds as Model: 0 and out-of-range k give texture 0.
int32_t Es5k_CabTexture(int k) {
    return k >= 1 && static_cast<size_t>(k) < CabTextures.size()
               ? CabTextures[static_cast<size_t>(k)]
               : 0;
}

double Es5k_Gauge(int k) {
    // Gauges are numbered from 1 up to GaugeCount; any other k reads as 0.
    return k >= 1 && k <= GaugeCount ? Gauges[static_cast<size_t>(k)].Shown : 0.0;
}
