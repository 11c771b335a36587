// The shared desk devices, wheelsets, pantographs and cab signal heads.
#include "equipment/cab_devices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/morvane_header.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "equipment/cab_devices_internal.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"

using namespace cab_detail;

// The hooks the drawers read. Each entry is tested before it is called, because owners install
// them one by one and ResetCabDevices empties them all.
TCabDeviceHooks CabDeviceHooks;

namespace cab_detail {

// Index 0 is never read, and an index past the end of CommonModels also answers 0. A model list
// shorter than a drawer expects therefore draws nothing instead of reading outside the vector.
int32_t Model(int32_t index) {
    if (index < 1 || static_cast<size_t>(index) >= CommonModels.size()) return 0;
    return CommonModels[static_cast<size_t>(index)];
}

// Same rule as Model, over CommonTextures: index 0 or past the end answers 0.
int32_t Texture(int32_t index) {
    if (index < 1 || static_cast<size_t>(index) >= CommonTextures.size()) return 0;
    return CommonTextures[static_cast<size_t>(index)];
}

// Each drawer in this file checks this first and returns before touching the engine. With any one
// entry unbound, nothing of a device is drawn, not just part of it.
bool EngineBound() {
    return BeginObj3D && EndObj3D && Position3D && RotateX && RotateY && RotateZ && Scale3D &&
           SetTexture && Color3D && DrawModel && DeactiveLight && SetLight;
}

// Leaves a block open that the drawer must close with EndObj3D. The move comes before the turn, so
// the device turns about its own place rather than the caller's origin.
void OpenFrame(float x, float y, float z, float angle) {
    BeginObj3D();
    Position3D(x, y, z);
    RotateZ(angle);
}

} // namespace cab_detail

namespace {

// A part block: the moves, the model, closed again.
struct TPart {
    // A scoped TPart keeps BeginObj3D and EndObj3D paired even across early exits from its scope.
    // Copying is deleted so that one block can never be closed twice.
    TPart() { BeginObj3D(); }
    ~TPart() { EndObj3D(); }
    TPart(const TPart&) = delete;
    TPart& operator=(const TPart&) = delete;
};

// A cock handle turned a quarter per state step.
void CockHandle(int32_t texture, float x, float y, float z, float turnZ, float turnY, float scale) {
    // All of the handle's moves stay inside its own block, so the device frame is unchanged for
    // the next part. A turnZ of 0 skips that turn. Callers pass (1 - state) * 90 for turnY: an
    // open cock (state 1) gives 0 degrees and state 0 gives 90.
    TPart part;
    SetTexture(texture);
    Position3D(x, y, z);
    if (turnZ != 0.0f) RotateZ(turnZ);
    RotateY(turnY);
    Scale3D(scale);
    DrawModel(Model(15), 0, 1);
}

// Shoe offsets of the two wheelset drawers: released, braked.
struct TShoes {
    // A zero offset skips the move, so a released shoe with offset 0 is drawn where the frame puts
    // it.
    float S1Released, S1Braked, S2Released, S2Braked;
};

// The caller keeps number in 1..WheelsetCount. The wheelset counts as braked when it has a
// cylinder (BrakeCylinder above 0) that is found and holds more than 0.2. Otherwise it counts as
// braked only when a handbrake is found for it and is applied.
bool WheelsetBraked(int32_t number) {
    const TWheelset& w = Wheelsets[static_cast<size_t>(number)];
    if (w.BrakeCylinder > 0)
        if (const TAirVolume* cylinder = FindAirVolume(w.BrakeCylinder))
            if (cylinder->Pressure > 0.2f) return true;
    const THandbrake* hand = HandbrakeOfWheelset(number);
    return hand != nullptr && hand->Applied != 0;
}

void Wheelset(int8_t wheelset, float x, float y, float z, float angle, const TShoes& shoes) {
    if (!EngineBound()) return;
    // A number that names no wheelset draws as wheelset 0: turned by the odometer,
    // released and cold.
    const int32_t number = wheelset >= 1 && wheelset <= WheelsetCount ? wheelset : 0;
    const double turned =
        number > 0 ? Wheelsets[static_cast<size_t>(number)].TurnDistance : Odometer;
    const bool braked = number > 0 && WheelsetBraked(number);
    const double heat = number > 0 ? Wheelsets[static_cast<size_t>(number)].ShoeHeat : 0.0;
    // The shoe colour rises with heat, two steps per unit rounded half to even. For example, heat
    // 10 adds 20, giving 0x323246.
    const int32_t colour = 0x323232 + static_cast<int32_t>(RoundHalfEven(2.0 * heat));
    OpenFrame(x, y, z, angle);
    {
        TPart part;
        // The wheel turns 91.67 degrees per unit of turned distance, so 1.0 turns it 91.67
        // degrees. The turn stays inside this block and never reaches the shoes.
        RotateX(static_cast<float>(91.67 * turned));
        SetTexture(Texture(31));
        DrawModel(Model(26), 0, 1);
    }
    // The shoes are drawn in the device frame itself. The second shoe follows a 180 degree turn
    // about z, so its offset applies after that turn.
    SetTexture(Texture(14));
    const float s1 = braked ? shoes.S1Braked : shoes.S1Released;
    const float s2 = braked ? shoes.S2Braked : shoes.S2Released;
    if (s1 != 0.0f) Position3D(0.0f, s1, 0.0f);
    Color3D(colour, 255, 0, 0.0f);
    DrawModel(Model(27), 0, 1);
    RotateZ(180.0f);
    if (s2 != 0.0f) Position3D(0.0f, s2, 0.0f);
    Color3D(colour, 255, 0, 0.0f);
    DrawModel(Model(27), 0, 1);
    // Closes the block that OpenFrame opened.
    EndObj3D();
}

// Geometry of one pantograph build. Models[2] set to 0 drops the first lower and upper arm
// together.
struct TPantographKind {
    double Span;       // L
    double Rest;       // δ, radians
    double Pivot;      // p
    double A, B;       // arm lengths
    int32_t Models[6]; // base, head, lower 1, upper 1, lower 2, upper 2; 0 none
};

constexpr TPantographKind kPantograph = {2.97, 0.05235987755982989,     0.61, 1.18,
                                         1.79, {20, 21, 22, 23, 24, 25}};
constexpr TPantographKind kPantograph2 = {2.65, 0.06981317007977318,     0.5, 1.07,
                                          1.57, {28, 29, 30, 31, 32, 33}};
// Same geometry as kPantograph2, but without the first arm pair, so only the second pair is drawn.
constexpr TPantographKind kPantograph3 = {2.65, 0.06981317007977318,   0.5, 1.07,
                                          1.57, {28, 29, 0, 0, 32, 33}};

// Arm opening in radians, kept at f32; a height past the span is held at the span.
float ArmRadians(float height, double span, double rest) {
    // The clamp keeps asin inside its domain, so a head raised past the span opens the arms to 90
    // degrees plus the rest angle. Example: height 1.485 over span 2.97 gives asin(0.5) = 0.5236;
    // with kPantograph's rest of 0.0524 that is 0.576 rad, about 33 degrees.
    return static_cast<float>(std::asin(std::clamp(height / span, -1.0, 1.0)) + rest);
}

// Each arm is moved in y and z, then turned about x, inside its own block so the moves don't build
// on one another.
void ArmPart(int32_t model, double y, double z, float turn) {
    TPart part;
    Position3D(0.0f, static_cast<float>(y), static_cast<float>(z));
    RotateX(turn);
    DrawModel(Model(model), 0, 1);
}

void Pantograph(const TPantographKind& k, float x, float y, float z, float angle, float height,
                float scale) {
    if (!EngineBound()) return;
    OpenFrame(x, y, z, angle);
    Scale3D(scale);
    // No later step sets a texture, so this one serves the head and the arms as well.
    SetTexture(Texture(30));
    DrawModel(Model(k.Models[0]), 0, 1);
    // The angle a stays in radians for sin and cos; g is the same angle in degrees for the turns.
    const float a = ArmRadians(height, k.Span, k.Rest);
    const float g = static_cast<float>(a * 180.0 / std::numbers::pi);
    {
        TPart part;
        Position3D(0.0f, 0.0f, height + 0.515f);
        DrawModel(Model(k.Models[1]), 0, 1);
    }
    // The upper arms start at the lower arm's tip: rise = A·sin a + 0.312, and the tip folds
    // inward by fold = A − A·cos a. With kPantograph at a = 0.576, rise is 0.955 and fold is
    // 0.190, so the upper arms sit at y = ±1.600.
    const double rise = k.A * std::sin(a) + 0.312;
    const double fold = k.A - k.A * std::cos(a);
    // Only Models[2] is tested. A kind without the first lower arm therefore skips both arms of
    // that pair.
    if (k.Models[2] != 0) {
        ArmPart(k.Models[2], -k.Pivot, 0.312, g);
        ArmPart(k.Models[3], fold - k.B, rise, -g);
    }
    ArmPart(k.Models[4], k.Pivot, 0.312, -g);
    ArmPart(k.Models[5], k.B - fold, rise, g);
    EndObj3D();
}

// Lens heights of the first cab signal head, lights 1 to 5.
constexpr float kLensHeights[] = {0.022f, 0.037f, 0.053f, 0.07f, 0.085f};

// A cab signal head's frame and body, with the lights off for the lenses.
void OpenHead(int32_t texture, int32_t flag, float x, float y, float z, float angle, float tilt,
              float scale) {
    // Leaves the frame open; the calling drawer adds its lens and calls EndObj3D. The tilt is
    // applied negated.
    OpenFrame(x, y, z, angle);
    RotateX(-tilt);
    Scale3D(scale);
    SetTexture(texture);
    DrawModel(Model(9), 0, flag);
    DeactiveLight(-1);
}

// Numbered to match the kinds of the DrawLampGlow hook: 1 red to 4 white.
enum : int32_t { kGlowRed = 1, kGlowYellow, kGlowGreen, kGlowWhite };

void Glow(int32_t kind) {
    // Without a hook the glow is skipped. Every glow passes the same alpha 255, distance 0.015 and
    // size 1.
    if (CabDeviceHooks.DrawLampGlow) CabDeviceHooks.DrawLampGlow(kind, 255, 0.015, 0.0, 1.0f, 0.0f);
}

} // namespace

// The degree form of the opening that Pantograph uses, with the same clamp past the span.
float PantographArmDegrees(float height, float span, double restRadians) {
    return static_cast<float>(ArmRadians(height, span, restRadians) * 180.0 / std::numbers::pi);
}

// A light lights four rows starting at this one: light 1 rows 17..20, light 5 rows 1..4. Any other
// value gives 0, which DrawLedColumn treats as nothing lit.
int32_t LedFirstRow(int8_t light) {
    switch (light) {
    case 1:
        return 17;
    case 2:
        return 13;
    case 3:
        return 9;
    case 4:
        return 5;
    case 5:
        return 1;
    default:
        return 0;
    }
}

// Rows 1..4 glow green, 5..10 yellow, 11..16 red, and 17 and up white. Light 3, for example,
// lights rows 9 and 10 yellow and rows 11 and 12 red.
int32_t LedGlowKind(int32_t row) {
    if (row <= 4) return kGlowGreen;
    if (row <= 10) return kGlowYellow;
    if (row <= 16) return kGlowRed;
    return kGlowWhite;
}

// The shoes of this wheelset stay in place when released and move by −0.075 and −0.15 when braked.
void DrawWheelset(int8_t wheelset, float x, float y, float z, float angle) {
    Wheelset(wheelset, x, y, z, angle, {0.0f, -0.075f, 0.0f, -0.15f});
}

// Here the shoes are always offset: −0.15 and −0.3 when released, −0.2 and −0.4 when braked.
void DrawWheelset2(int8_t wheelset, float x, float y, float z, float angle) {
    Wheelset(wheelset, x, y, z, angle, {-0.15f, -0.2f, -0.3f, -0.4f});
}

// The three pantograph drawers differ only in the kind they pass.
void DrawPantograph(float x, float y, float z, float angle, float height, float scale) {
    Pantograph(kPantograph, x, y, z, angle, height, scale);
}

void DrawPantograph2(float x, float y, float z, float angle, float height, float scale) {
    Pantograph(kPantograph2, x, y, z, angle, height, scale);
}

void DrawPantograph3(float x, float y, float z, float angle, float height, float scale) {
    Pantograph(kPantograph3, x, y, z, angle, height, scale);
}

// The frame argument picks which frame of the valve model is drawn.
void DrawValve367(int8_t frame, float x, float y, float z, float angle, float scale) {
    if (!EngineBound()) return;
    OpenFrame(x, y, z, angle);
    Scale3D(scale);
    SetTexture(Texture(41));
    DrawModel(Model(38), frame, 1);
    EndObj3D();
}

// Both cock handles turn 90 degrees between state 0 and the open state 1.
void DrawEpk(int8_t frame, int8_t cock1, int8_t cock2, float x, float y, float z, float angle,
             float scale) {
    if (!EngineBound()) return;
    OpenFrame(x, y, z, angle);
    SetTexture(Texture(29));
    Scale3D(scale);
    DrawModel(Model(19), frame, 1);
    CockHandle(Texture(28), -0.13f, 0.02f, -0.49f, 0.0f, (1 - cock1) * 90.0f, 0.7f);
    CockHandle(Texture(28), -0.003f, 0.03f, -0.5f, 0.0f, (1 - cock2) * 90.0f, 1.5f);
    EndObj3D();
}

// A negative cock skips its handle. The two cocks turn in opposite senses: cock1 by (1 − state)·90
// + 180 and cock2 by (state − 1)·90 + 180.
void DrawBrakeValve395(int8_t cock1, int8_t cock2, float x, float y, float z, float angle,
                       float handle, float scale) {
    if (!EngineBound()) return;
    OpenFrame(x, y, z, angle);
    SetTexture(Texture(28));
    Scale3D(scale);
    DrawModel(Model(18), 0, 1);
    if (cock1 >= 0)
        CockHandle(Texture(28), 0.014f, 0.046f, -0.517f, -50.0f, (1 - cock1) * 90.0f + 180.0f,
                   1.5f);
    if (cock2 >= 0)
        CockHandle(Texture(28), -0.073f, -0.027f, -0.5f, -82.0f, (cock2 - 1) * 90.0f + 180.0f,
                   1.5f);
    // The handle model turns by −20 − 12.5·handle degrees, so handle 2 gives −45. The turn stays
    // in the device frame until EndObj3D.
    RotateZ(-20.0f - 12.5f * handle);
    SetTexture(Texture(28));
    DrawModel(Model(34), 0, 1);
    EndObj3D();
}

void DrawAuxBrakeValve(int16_t valveType, int8_t cock, float x, float y, float z, float angle,
                       float handle, float scale) {
    if (!EngineBound()) return;
    // Only types 254 and 215 pick a texture. Any other type sets none, and the texture last set
    // stays in use.
    const int32_t texture = valveType == 254 ? Texture(28) : valveType == 215 ? Texture(48) : 0;
    OpenFrame(x, y, z, angle);
    Scale3D(scale);
    if (texture != 0) SetTexture(texture);
    DrawModel(Model(16), 0, 1);
    {
        TPart part;
        // A positive handle sinks the part by 0.001 per unit and turns it −45 degrees per unit. A
        // negative one turns it only on type 254, by −10·handle, so −1 gives +10 degrees.
        if (handle > 0.0f) {
            Position3D(0.0f, 0.0f, -0.001f * handle);
            RotateZ(-45.0f * handle);
        } else if (handle < 0.0f && valveType == 254) {
            RotateZ(-10.0f * handle);
        }
        DrawModel(Model(17), 0, 1);
    }
    // Unlike DrawBrakeValve395, a cock of 0 draws no handle. The handle is drawn straight in the
    // device frame, not in a separate block.
    if (cock > 0) {
        Position3D(-0.065f, 0.006f, -0.342f);
        RotateZ(-75.3f);
        RotateY((1 - cock) * 90.0f);
        if (texture != 0) SetTexture(texture);
        DrawModel(Model(15), 0, 1);
    }
    EndObj3D();
}

void DrawKlubBody(float x, float y, float z, float angle) {
    if (!EngineBound()) return;
    OpenFrame(x, y, z, angle);
    SetTexture(Texture(26));
    // The housing is drawn unscaled, with flag 0.
    DrawModel(Model(2), 0, 0);
    EndObj3D();
}

void DrawRb(int8_t frame, float x, float y, float z, float angle, float tilt, float scale) {
    if (!EngineBound()) return;
    OpenFrame(x, y, z, angle);
    // The tilt is negated, as for the cab signal heads.
    RotateX(-tilt);
    Scale3D(scale);
    SetTexture(Texture(35));
    DrawModel(Model(35), frame, 1);
    EndObj3D();
}

void DrawAlsnHead(int8_t light, float x, float y, float z, float angle, float tilt, float scale) {
    if (!EngineBound()) return;
    OpenHead(Texture(26), 1, x, y, z, angle, tilt, scale);
    // The lens of light n is Model(9 + n), raised to its own height; light 3 sits at 0.053. Other
    // values leave only the body.
    if (light >= 1 && light <= 5) {
        Position3D(0.0f, 0.0f, kLensHeights[light - 1]);
        DrawModel(Model(9 + light), 0, 1);
    }
    EndObj3D();
}

void DrawAlsnHead2(int8_t light, float x, float y, float z, float angle, float tilt, float scale) {
    if (!EngineBound()) return;
    OpenHead(Texture(27), 0, x, y, z, angle, tilt, scale);
    // No height move here. Light 6 draws the lenses of lights 1 and 3 together, and other values
    // draw only the body.
    if (light >= 1 && light <= 5) {
        DrawModel(Model(9 + light), 0, 1);
    } else if (light == 6) {
        DrawModel(Model(10), 0, 1);
        DrawModel(Model(12), 0, 1);
    }
    EndObj3D();
}

void DrawLedColumn(int8_t light, float x, float y, float z, float angle, float tilt, float step) {
    if (!EngineBound()) return;
    // The spacing s is 0.005 per unit of step. Each row's block sinks by row·s, so with step 2,
    // row 17 sits at −0.17. Its three glows follow moves of s along x.
    const float s = 0.005f * step;
    OpenFrame(x, y, z, angle);
    RotateX(tilt);
    DeactiveLight(-1);
    const int32_t first = LedFirstRow(light);
    if (first > 0) {
        for (int32_t row = first; row <= first + 3; ++row) {
            TPart part;
            Position3D(0.0f, 0.0f, -row * s);
            const int32_t kind = LedGlowKind(row);
            Glow(kind);
            Position3D(s, 0.0f, 0.0f);
            Glow(kind);
            Position3D(s, 0.0f, 0.0f);
            Glow(kind);
        }
    }
    EndObj3D();
}

void DrawLedPattern(float x, float y, float z, float angle, float tilt, float step) {
    if (!EngineBound()) return;
    // Six yellow glows: one at the frame's origin, then one after each of the five moves, all
    // spaced in units of s.
    const float s = 0.005f * step;
    OpenFrame(x, y, z, angle);
    RotateX(tilt);
    DeactiveLight(-1);
    const float moves[][2] = {{s, 0.0f}, {s, 0.0f}, {-s / 2, -s}, {-s, 0.0f}, {s / 2, -s}};
    Glow(kGlowYellow);
    for (const auto& move : moves) {
        Position3D(move[0], 0.0f, move[1]);
        Glow(kGlowYellow);
    }
    EndObj3D();
}
