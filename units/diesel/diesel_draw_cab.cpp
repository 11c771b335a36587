// The diesels' 3-D cab: mirror, headlight beam, lights, the exterior seen from outside,
// windscreens, the cab interior, the shared instruments, handles, needles, the cab
// signal and the lamps with their fades.
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/sim_state.h"
#include "base/unit_facts.h"
#include "base/unit_io.h"
#include "equipment/cab_devices.h"
#include "equipment/circuit_solver.h"
#include "equipment/draw_windscreen.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/diesel/diesel_constants.h"
#include "units/diesel/diesel_roles.h"
#include "units/diesel/diesel_state.h"
#include "units/kit/cab_parts.h"
#include "units/kit/node_access.h"

#include <algorithm>
#include <cmath>

using namespace kit;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Indices 0 and out of range give model 0, so a cab layout naming a missing model still draws
// without indexing past the table.
int32_t CabModel(int k) {
    return k >= 1 && static_cast<size_t>(k) < CabModels.size() ? CabModels[static_cast<size_t>(k)]
                                                               : 0;
}
// Same bounds rule as CabModel, for the cab textures: index 0 or past the end gives 0.
int32_t CabPicture(int k) {
    return k >= 1 && static_cast<size_t>(k) < CabTextures.size()
               ? CabTextures[static_cast<size_t>(k)]
               : 0;
}

// One model in a block of its own, turned about x, then y, then z.
void DrawPart(int32_t model, int32_t texture, const TDieselPlace& at, int32_t frame = 1,
              int32_t alpha = 255, int32_t colour = kCabWhite) {
    // Each part gets its own block, so its position and turns apply only to this model. The turns
    // are applied inside the enclosing cab block's transform.
    BeginObj3D();
    Position3D(static_cast<float>(at.X), static_cast<float>(at.Y), static_cast<float>(at.Z));
    RotateX(static_cast<float>(at.RotX));
    RotateY(static_cast<float>(at.RotY));
    RotateZ(static_cast<float>(at.RotZ));
    SetTexture(texture);
    Color3D(colour, alpha, 0, 0.0f);
    DrawModel(model, frame, 1);
    EndObj3D();
}

// Gauges are numbered from 1; any index outside 1..GaugeCount reads as 0, which turns a needle to
// its Base angle.
double GaugeShown(int32_t k) {
    return k >= 1 && k <= GaugeCount ? Gauges[static_cast<size_t>(k)].Shown : 0.0;
}

// The six display values move every frame; the lamps fed from the circuit hold still
// while a solve runs.
void FollowDisplays(const TDieselCabLayout& cab) {
    const float position = LocoSections[0].ControllerPosition;
    const int8_t direction = BogieCount >= 1 ? Bogies[1].Direction : 0;
    // The controller turns 20.3 degrees per position, so top position 15 shows 304.5. The reverser
    // shows ReverserStep times direction -1, 0 or 1.
    FollowShown(DieselCabValue(kDieselControllerAngle), 20.3 * position);
    FollowShown(DieselCabValue(kDieselReverserAngle), cab.ReverserStep * direction);
    const bool solved = CircuitReady.load() == 1;
    // While a solve runs, the spare lamp and (unless VigilanceEveryFrame) the vigilance lamps keep
    // their last followed value. The brake lamp follows cylinder 17 every frame and lights above
    // 0.6.
    if (solved) FollowShown(DieselCabValue(kDieselSpareLamp), 0.0);
    const TAirVolume* cylinder = FindAirVolume(17);
    const bool braked = cylinder != nullptr && cylinder->Pressure > 0.6f;
    FollowShown(DieselCabValue(kDieselBrakeLamp), braked ? 255.0 : 0.0);
    if (solved || cab.VigilanceEveryFrame) {
        FollowShown(DieselCabValue(kDieselVigilanceLamp), 255.0 * VigilanceAlarm);
        FollowShown(DieselCabValue(kDieselLateLamp), 255.0 * VigilanceLate);
    }
}

void HeadlightBeam(const TDieselCabLayout& cab) {
    int32_t a = HeadlightBeamAlpha();
    // Drawn at alpha 0 too: the block's colour is the state the cab's later draws start
    // from, and it must not depend on whether the light is on.
    BeginObj3D();
    CullFace(1);
    // The beam alpha is clamped to 0..255 before use.
    Color3D(0xCCEEFF, std::clamp(a, 0, 255), 0, 0.0f);
    SetTexture(CommonTextureAt(51));
    DrawModel(CabModel(cab.LightsModel), 0, 1);
    CullFace(0);
    EndObj3D();
}

void Mirror(const TDieselCabLayout& cab) {
    // Without a mirror texture neither the glass nor its housing is drawn. The housing reuses the
    // mirror's place, shifted 0.007 along y.
    if (MirrorTexture == 0) return;
    DrawPart(CommonModelAt(43), MirrorTexture, cab.Mirror);
    TDieselPlace housing = cab.Mirror;
    housing.Y += 0.007;
    DrawPart(CommonModelAt(44), 0, housing, 255, 0);
}

void Exterior(const TDieselCabLayout& cab) {
    // Drawn only when the eye is outside the cab: ViewOffsetX above 2.0 or below -0.8, or a camera
    // mode above 0.
    if (!(ViewOffsetX > 2.0 || ViewOffsetX < -0.8 || CameraMode > 0)) return;
    for (int8_t n = 1; n <= 6; ++n)
        DrawWheelset2(n, 0.0f, static_cast<float>(cab.AxleY[n - 1]), 0.81f, 0.0f);
    // Drawn directly into the enclosing cab block, not through DrawPart, so it takes the cab
    // block's transform unchanged.
    SetTexture(CabPicture(2));
    DrawModel(CabModel(2), 0, 1);
}

void Instruments(const TDieselCabLayout& cab) {
    const TDieselDevice& s = cab.Speedometer;
    DrawSpeedometer(0, static_cast<float>(s.X), static_cast<float>(s.Y), static_cast<float>(s.Z),
                    static_cast<float>(s.Turn), 0.0f, static_cast<float>(s.Scale));
    const TDieselDevice& l = cab.LocoValve;
    DrawAuxBrakeValve(254, 1, static_cast<float>(l.X), static_cast<float>(l.Y),
                      static_cast<float>(l.Z), static_cast<float>(l.Turn),
                      static_cast<float>(LocoValveAngle), static_cast<float>(l.Scale));
    const TDieselDevice& d = cab.DriverValve;
    DrawBrakeValve395(1, AirCockState(BrakeValveCockId), static_cast<float>(d.X),
                      static_cast<float>(d.Y), static_cast<float>(d.Z), static_cast<float>(d.Turn),
                      static_cast<float>(DriverValveAngle), static_cast<float>(d.Scale));
    // The EPK and vigilance handle are drawn only for layouts with EpkAndRb; the other layout
    // stops after the two brake valves.
    if (!cab.EpkAndRb) return;
    const TDieselDevice& e = cab.Epk;
    DrawEpk(static_cast<int8_t>(Control(1505)), 1, 1, static_cast<float>(e.X),
            static_cast<float>(e.Y), static_cast<float>(e.Z), static_cast<float>(e.Turn),
            static_cast<float>(e.Scale));
    const TDieselDevice& r = cab.Rb;
    DrawRb(static_cast<int8_t>(VigilanceButton), static_cast<float>(r.X), static_cast<float>(r.Y),
           static_cast<float>(r.Z), static_cast<float>(r.Turn), static_cast<float>(r.Tilt),
           static_cast<float>(r.Scale));
}

void Handles(const TDieselConstants& u) {
    const TDieselCabLayout& cab = *u.Cab;
    TDieselPlace controller = cab.Controller;
    controller.RotZ = DieselCabValue(kDieselControllerAngle);
    DrawPart(CabModel(3), CabPicture(1), controller);
    TDieselPlace reverser = cab.Reverser;
    reverser.RotZ = DieselCabValue(kDieselReverserAngle);
    DrawPart(CabModel(4), CabPicture(1), reverser);
    for (int s = 0; s < u.Sections; ++s) {
        TDieselPlace pump = cab.Pump[s];
        // A pump switch turns 60 degrees per control step from PumpBase. With PumpBase -30, step 1
        // gives 30. Only Sections switches are drawn, so the second entry of Pump is unused on a
        // one-section unit.
        pump.RotX = 60.0 * Control(u.PumpSwitch[s]) + cab.PumpBase;
        DrawPart(CabModel(5), CabPicture(1), pump);
    }
    for (const TDieselNeedle& n : cab.Needles) {
        TDieselPlace at = n.At;
        // A needle's y turn is Base - Factor × shown value. With Base 90, Factor 20 and shown 5,
        // the turn is -10 degrees.
        at.RotY = n.Base - n.Factor * GaugeShown(n.Gauge);
        DrawPart(CabModel(n.Model), CabPicture(1), at);
    }
}

void Lamps(const TDieselCabLayout& cab) {
    const int32_t lamp = CabModel(8);
    const auto alpha = [](int slot) { return FadeAlpha(DieselCabValue(slot)); };
    DrawPart(lamp, CabPicture(1), cab.SpareLamp, 1, alpha(kDieselSpareLamp));
    DrawPart(lamp, CabPicture(1), cab.BrakeLamp, 1, alpha(kDieselBrakeLamp));
    // The count is also capped at 2, the size of VigilanceLamps, so a larger VigilanceLampCount
    // cannot read past the array.
    for (int k = 0; k < cab.VigilanceLampCount && k < 2; ++k)
        DrawPart(lamp, CabPicture(1), cab.VigilanceLamps[k], 1, alpha(kDieselVigilanceLamp));
    DrawPart(CabModel(cab.LateLampModel), CabPicture(1), cab.LateLamp, 1, alpha(kDieselLateLamp));
}

} // namespace

void Diesel_DrawCab() {
    if (LocoSectionCount < 1) return;
    const TDieselConstants& u = *DieselUnit;
    const TDieselCabLayout& cab = *u.Cab;
    // Called before the draw-function check, so the followed cab values keep moving even when no
    // 3-D drawing is available.
    FollowDisplays(cab);
    if (BeginObj3D == nullptr || DrawModel == nullptr) return;
    const TLocoSection& s = LocoSections[0];
    // Shifts the cab along y by AccelTilt/30, limited to ±0.05. For example, 0.9 gives 0.03 and
    // 3.0 gives the limit, 0.05.
    const double tilt = std::clamp(AccelTilt / 30.0, -0.05, 0.05);
    BeginObj3D();
    Position3D(static_cast<float>(s.ViewX), static_cast<float>(s.ViewY), static_cast<float>(s.Z));
    RotateZ(static_cast<float>(90.0 - CabHeading));
    // CabPitch is in radians; this converts it to degrees.
    RotateX(static_cast<float>(-CabPitch * 180.0 / kPi));
    CabSway(CurrentUnitFacts().CabSway, Odometer, TrainSpeedAbsMs);
    Position3D(0.0f, static_cast<float>(tilt), 0.0f);
    Mirror(cab);
    // The beam must come before the scene lights and later parts, because its block colour is the
    // state the following draws start from.
    HeadlightBeam(cab);
    SetSceneLights(CabLightColor, static_cast<float>(CabLightX), static_cast<float>(CabLightY),
                   static_cast<float>(CabLightZ),
                   static_cast<float>(CabAnimValues[kCabLightIntensity]));
    Exterior(cab);
    for (const TDieselWindscreen& w : cab.Windscreens)
        DrawWindscreen(static_cast<float>(w.X), static_cast<float>(w.Y), static_cast<float>(w.Z),
                       static_cast<float>(w.Width), static_cast<float>(w.WiperScale),
                       static_cast<float>(w.Tilt), static_cast<float>(w.Turn));
    // Resets colour and alpha before the interior model, so the interior does not inherit the
    // windscreens' or beam's colour state.
    Color3D(-1, 254, 0, 0.0f);
    SetTexture(CabPicture(1));
    DrawModel(CabModel(1), 0, 1);
    Instruments(cab);
    Handles(u);
    const TDieselDevice& sig = cab.Signal;
    DrawAlsnHead2(static_cast<int8_t>(CabSignalLight), static_cast<float>(sig.X),
                  static_cast<float>(sig.Y), static_cast<float>(sig.Z),
                  static_cast<float>(sig.Turn), static_cast<float>(sig.Tilt),
                  static_cast<float>(sig.Scale));
    Lamps(cab);
    // Closes the block opened at the start. Every part above is drawn inside the cab's placement,
    // heading, pitch, sway and tilt.
    EndObj3D();
}

// The trailing section's axles; its body is drawn with the train's vehicles.
void Diesel_DrawVehicle(uint8_t section) {
    // Only section 2 is handled. Its six wheelsets are 7..12, placed by kY in order, and any
    // beyond WheelsetCount are skipped.
    if (section != 2 || BeginObj3D == nullptr) return;
    constexpr float kY[6] = {6.3f, 4.48f, 2.64f, -2.55f, -4.38f, -6.21f};
    for (int8_t n = 7; n <= 12 && n <= WheelsetCount; ++n)
        DrawWheelset2(n, 0.0f, kY[n - 7], 0.81f, 0.0f);
}
