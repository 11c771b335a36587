/*
 * Draws the placed scenery each frame in two passes chosen by distance from the camera. Objects
 * nearer than the split get animation frames, text plates, lamp glows and lights, while "big_"
 * objects between the split and 2000 m get only their model. DrawScenery drives it: it draws the
 * signals first, may shift the world origin and stop, and on a frame nobody sees with no troubles
 * pending it walks only a cached list of eventful objects. That way the side effects of drawing
 * (night lamp slots, the shared an_p turn, trouble steps, model lookups) happen as if the objects
 * were drawn. The lamp slot counter is passed through every object of one call and starts at 1
 * each frame.
 */
#include "scene/draw_scenery.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/instructor_events.h"
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/smoothing.h"
#include "base/text.h"
#include "equipment/panel_registries.h"
#include "scene/draw_lights.h"
#include "scene/draw_signals.h"
#include "scene/draw_track.h"
#include "scene/draw_trouble.h"
#include "scene/draw_util.h"
#include "world/lead_section.h"
#include "world/objects.h"
#include "world/svetofor.h"
#include "world/track.h"
#include "world/world_origin.h"

double AnpSpin = 0.0;
double AnpSpread = 0.0;
float CrossingCarX = 0.0f;

namespace {

// Upper bound of the far pass in metres; "big_" objects beyond it are never drawn, and unseen
// frames never reach out this far.
constexpr double kFarLimit = 2000.0;
constexpr int32_t kEventPonab = 15;
constexpr int32_t kEventCurveLimit = 54;
constexpr int32_t kEventBarrier = 71;
constexpr int kCarTexture = 49;
constexpr int kCarModel = 42;

// RoundHalfEven sends ties to the even multiple: 47 gives 2.35, rounded to 2, so 40; 50 gives 2.5,
// also rounded to 2, so 40; 70 gives 3.5, rounded to 4, so 80.
double NearestMultipleOf20(double v) {
    return static_cast<double>(RoundHalfEven(v / 20.0)) * 20.0;
}

// Moves the world back toward the origin when the current segment starts too far out.
bool OriginShifted() {
    // Only routes 1 and 2 index a track table here; any other route never shifts.
    if (Route != 1 && Route != 2) return false;
    if (CurrentSegment < 1 || CurrentSegment >= static_cast<int32_t>(Tracks[Route].size()))
        return false;
    const TTrackSegment& s = Tracks[Route][CurrentSegment];
    // The limit grows with speed: at 50 it is 4000 m, so a segment starting at x 4100 shifts the
    // origin. At a speed of 200 and above the shift never happens.
    const double limit = TrainSpeed * 20 + 3000;
    if ((std::fabs(s.X1) > limit || std::fabs(s.Y1) > limit) && TrainSpeed < 200) {
        ShiftWorldOrigin(static_cast<float>(limit));
        // The caller returns at once, so no scenery object is drawn on this frame.
        return true;
    }
    return false;
}

// Frame 2 of track models near a joint with a smoothing curve ahead of the train.
int32_t JointFrame(float x, float y) {
    if (Route != 1 && Route != 2) return 0;
    const auto& track = Tracks[Route];
    // Clamped to both the loaded segment count and the table size, so index i stays valid.
    const int32_t count = std::min<int32_t>(TrackSegmentCount, int32_t(track.size()) - 1);
    for (int k = 0; k <= 7; ++k) {
        // Route 1 looks ahead through rising segment numbers and route 2 through falling ones; 8
        // segments from the current one are checked, and those outside 1..count are skipped.
        const int32_t i = Route == 1 ? CurrentSegment + k : CurrentSegment - k;
        if (i < 1 || i > count) continue;
        const TTrackSegment& s = track[i];
        // Only the start point of a "b" segment counts, within 50 m on each axis (a square, not a
        // circle).
        if (s.Tag == "b" && std::fabs(s.X1 - x) < 50 && std::fabs(s.Y1 - y) < 50) return 2;
    }
    return 0;
}

void CullOff() {
    if (CullFaceOn) CullFace(0);
}
void CullOn() {
    if (CullFaceOn) CullFace(1);
}

// Lamp colour of signal objects: the aspect code when this is the signal ahead.
int32_t GlowColour(const TSceneryObject& o) {
    // Any other signal object, including one with an empty label, shows code 1; a code above 3 is
    // capped, so 5 shows as 3.
    int32_t u = !SignalAheadLabel.empty() && SignalAheadLabel == o.Label ? SignalAheadCode : 1;
    return u > 3 ? 3 : u;
}

void DrawObjectGlows(const TSceneryObject& o, double d) {
    const std::string& name = o.TypeName;
    const int32_t u = GlowColour(o);
    auto glow = [](int32_t kind, double z, double distance) {
        DrawLampGlow(kind, 255, distance, z, 1.0f, 0.0f);
    };
    if (name == "sig_ukaz") {
        // If the label's marker is not one of the glow shapes, only its first character is
        // written; the non-empty check guarantees that front() exists.
        if (!o.Label.empty() && !DrawRouteIndicatorGlows(o.Label, d)) {
            Scale3D(0.75f);
            Position3D(-0.35f, 0, 5.3f);
            RotateX(-90);
            SetTexture(0);
            Color3D(0x88FFFF, 255, 0, 0);
            CullOff();
            Write3D(Font3D, TextChars(o.Label).front().c_str());
            CullOn();
        }
        return;
    }
    if (StartsWith(name, "signal_line"))
        glow(u, 5.13, d);
    else if (StartsWith(name, "signal_enter") || StartsWith(name, "signal_exit"))
        glow(u, 6.4, d);
    else if (name == "sig_povt" && AlsnCode > 1)
        glow(kGlowGreen, 5.47, d);
    else if (name == "sig_povt_k" && AlsnCode > 1)
        glow(kGlowGreen, 1.12, d);
    else if (name == "sig_zagr" && EventOn(kEventBarrier))
        glow(kGlowRed, 5.47, d);
    // Typed signals are then read by their 5th and 7th characters, after any glow drawn above;
    // short names and names without "sig_" stop here.
    if (name.size() < 7 || !Contains(name, "sig_")) return;
    const char c5 = name[4], c7 = name[6];
    if (c5 == 'm' && c7 == 'm') {
        // Blue lamps pass three quarters of the distance, so their core and halo come out smaller
        // than another lamp's at the same range.
        glow(kGlowBlue, 4.78, d * 0.75);
    } else if (c5 == 'k' && c7 == 'm') {
        glow(kGlowBlue, 0.8, d * 0.75);
    } else if (c5 == 'k' && c7 == 'p') {
        // When the signal ahead is labelled ЧД or НД and its code is above 1, two yellows are lit
        // instead of the coded colour.
        if ((SignalAheadLabel == "ЧД" || SignalAheadLabel == "НД") && u > 1) {
            glow(kGlowYellow, 0.8, d);
            glow(kGlowYellow, 1.294, d);
        } else {
            glow(u, 1.047, d);
        }
    }
}

// One face of a post's number, in green; the second face is turned 180 degrees. Culling is
// switched off around the text while it is enabled.
void DrawPostFace(const std::string& text, float x, float y, float z, bool turned) {
    BeginObj3D();
    Color3D(0, 255, 0, 0);
    SetTexture(0);
    Position3D(x, y, z);
    RotateX(-90);
    if (turned) RotateY(180);
    Scale3D(0.45f);
    CullOff();
    Write3D(Font3D, text.c_str());
    CullOn();
    EndObj3D();
}

bool HasNamePlates(const TSceneryObject& o) {
    return StartsWith(o.TypeName, "sig") && o.TypeName != "sig_ukaz" && !o.Label.empty();
}

void DrawTextPlates(const TSceneryObject& o) {
    const std::string& name = o.TypeName;
    if (name == "plate_blue") {
        BeginObj3D();
        Color3D(0xFFFFFF, 255, 0, 0);
        Position3D(-0.9f, -0.1f, 2.1f);
        RotateX(-90);
        Scale3D(0.5f);
        SetTexture(o.DayTexture);
        Write3D(Font3D, o.Label.c_str());
        EndObj3D();
    } else if (name == "stolbik" || name == "piket") {
        const bool post = name == "stolbik";
        // The back face carries the next number: label "12" gives "12" in front and "13" behind.
        const std::string next = std::to_string(int64_t{ReadInt(o.Label)} + 1);
        if (post) {
            DrawPostFace(o.Label, -0.4f, -0.2f, 1.55f, false);
            DrawPostFace(next, 0.4f, 0.2f, 1.55f, true);
        } else {
            DrawPostFace(o.Label, -0.08f, -0.2f, 0.15f, false);
            DrawPostFace(next, 0.08f, 0.2f, 0.15f, true);
        }
    } else if (HasNamePlates(o)) {
        // Low signals ("sig_k…" and "sig_povt_k") carry their plates near the ground with the text
        // shifted; only "sig_k" names stand side by side, while "sig_povt_k" plates stack
        // downward.
        const bool lowKind = Contains(name, "sig_k") || name == "sig_povt_k";
        BeginObj3D();
        if (lowKind)
            Position3D(-0.1f, -0.03f, 0.25f);
        else
            Position3D(-0.06f, 0.06f, 3.25f);
        DrawNamePlates(o.Label, lowKind ? -0.05f : 0.0f, Contains(name, "sig_k"), CullFaceOn != 0);
        EndObj3D();
    }
}

// The shared turn of the "an_p" assemblies moves on with every one of them in the near pass.
void TurnAnp(double d) {
    // Assemblies within the speed plus 10 m settle toward the nearest multiple of 20 of the
    // current values; farther ones spin with the clock and open toward a spread of 53.
    if (d <= TrainSpeed + 10) {
        SmoothToward(AnpSpin, NearestMultipleOf20(AnpSpin), 1);
        SmoothToward(AnpSpread, NearestMultipleOf20(AnpSpread), 1);
    } else {
        SmoothToward(AnpSpin, ClockSeconds * 2, 2);
        SmoothToward(AnpSpread, 53, 1);
    }
}

void DrawAnpAssembly(const TSceneryObject& o, double d) {
    BeginObj3D();
    TurnAnp(d);
    RotateY(static_cast<float>(AnpSpin));
    DrawModel(o.Model, 0, 1);
    // Each further copy turns by the spread on top of the one before: spin 10, spread 53 and
    // LabelNumber 2 place the copies at 10, 63 and 116. A LabelNumber of 0 or less draws only the
    // first copy.
    for (int32_t k = 0; k < o.LabelNumber; ++k) {
        RotateY(static_cast<float>(AnpSpread));
        DrawModel(o.Model, 0, 1);
    }
    EndObj3D();
}

bool IsAnp(const std::string& name) {
    // The length check leaves out the bare name "an_p".
    return name.size() >= 5 && StartsWith(name, "an_p");
}

// The near pass's model rules, first match.
enum class NearRule {
    Ponab,
    Joint,
    Signalist,
    CurveLimit,
    TrackWorker,
    Crossing,
    Tree,
    Hidden,
    Anp,
    OwnModel,
    ModelByName
};

// Order matters. A name containing "track" is taken as a joint before the hidden rules, so the
// "trac" test at the second character only hides names in which "trac" is not followed by 'k'.
NearRule NearRuleOf(const TSceneryObject& o, double d) {
    const std::string& name = o.TypeName;
    if (name == "ukaz_ponab") return NearRule::Ponab;
    if (Contains(name, "x100_") || Contains(name, "track")) return NearRule::Joint;
    if (name == "signalistStop") return NearRule::Signalist;
    if (name == "ks2") return NearRule::CurveLimit;
    if (name == "puteec") return NearRule::TrackWorker;
    if (Contains(name, "road_cross") || Contains(name, "road100")) return NearRule::Crossing;
    if (StartsWith(name, "v_")) return NearRule::Tree;
    // A hidden object skips only its model; DrawObject still sets its lights, texture, plates and
    // glows.
    if (name.size() >= 4 && StartsWith(name, "wire") && d > 250) return NearRule::Hidden;
    if (name.size() >= 5 && name.compare(1, 4, "trac") == 0 && d > 500) return NearRule::Hidden;
    if (IsAnp(name)) return NearRule::Anp;
    return o.Model != 0 ? NearRule::OwnModel : NearRule::ModelByName;
}

void DrawNearModel(const TSceneryObject& o, double d) {
    switch (NearRuleOf(o, d)) {
    case NearRule::Ponab:
        DrawModel(o.Model, EventState(kEventPonab), 0);
        break;
    case NearRule::Joint:
        DrawModel(o.Model, JointFrame(o.X, o.Y), 0);
        break;
    case NearRule::Signalist:
        DrawModel(o.Model, SignalistFrame, 0);
        break;
    case NearRule::CurveLimit:
        DrawModel(o.Model, EventState(kEventCurveLimit), 0);
        break;
    case NearRule::TrackWorker:
        // The track worker shows frame 1 while the whistle or the horn is on.
        DrawModel(o.Model, WhistleOn == 1 || HornOn == 1 ? 1 : 0, 0);
        break;
    case NearRule::Crossing:
        DrawModel(o.Model, 0, 1);
        // The car is drawn only within 40 m either side of the crossing, offset along x from the
        // crossing model.
        if (std::fabs(CrossingCarX) < 40) {
            Position3D(CrossingCarX, 0, 0);
            SetTexture(CommonTextureAt(kCarTexture));
            DrawModel(CommonModelAt(kCarModel), 0, 1);
        }
        break;
    case NearRule::Tree:
        // The sway phase mixes the clock with the object's position, so neighbouring trees swing
        // out of step; the amplitude is 0.2.
        RotateY(static_cast<float>(0.2 * std::cos(ClockSeconds * 2 + o.Y + o.X)));
        DrawModel(o.Model, 0, 1);
        break;
    case NearRule::Hidden:
        break;
    case NearRule::Anp:
        DrawAnpAssembly(o, d);
        break;
    case NearRule::OwnModel:
        DrawModel(o.Model, 1, o.Smooth);
        break;
    case NearRule::ModelByName:
        // Objects without a model of their own use the catalogue's model for their type name,
        // looked up on every draw.
        DrawModel(ObjectModelByName(o.TypeName), 1, 0);
        break;
    }
}

void SetObjectLights(const TSceneryObject& o, bool near) {
    // Nothing is set while the world's own lighting is off, and objects with a night texture are
    // left unlit at night.
    if (!WorldLit() || (o.NightTexture != 0 && IsNight != 0)) return;
    if (near && StartsWith(o.TypeName, "v_"))
        SetHouseSunLights(o.X, o.Y, o.Z);
    else
        SetSunLights(o.X, o.Y, o.Z);
    // The headlight is added after the sun lights for every lit object.
    SetHeadlightLight();
}

// The day texture found by name once is kept in the object.
uint16_t DayTextureOf(TSceneryObject& o) {
    // Both 0 and 0xFFFF mean "not found yet"; if the lookup yields 0 again, it is repeated on the
    // next draw.
    if (o.DayTexture == 0 || o.DayTexture == 0xFFFF)
        o.DayTexture = static_cast<uint16_t>(ObjectTextureByName(o.TypeName, 0));
    return o.DayTexture;
}

// The main view's night lamps, gathered from the near pass for the objects after them.
void CollectLamp(const TSceneryObject& o, bool near, int16_t split, int& slot) {
    // Only the main view collects lamps, since the mirror passes kMirrorSplit. Each lamp fills the
    // next slot, raised by 11, with LabelNumber as its range.
    if (near && IsNight == 1 && o.TypeName == "light" && split != kMirrorSplit) {
        TLampLight& lamp = LampLights[static_cast<size_t>(slot)];
        lamp.X = o.X;
        lamp.Y = o.Y;
        lamp.Z = o.Z + 11;
        lamp.Range = static_cast<int16_t>(o.LabelNumber);
        ++slot;
    }
    // Slots wrap after 5: a sixth lamp overwrites slot 1 and a seventh slot 2. The check runs for
    // every object, so slot stays within 1..5 between calls.
    if (slot > LampLightCount) slot = 1;
}

void DrawObject(int32_t i, double d, bool near, int16_t split, int& slot) {
    BeginObj3D();
    {
        const TSceneryObject& o = SceneryObjects[static_cast<size_t>(i)];
        // Lights are set before this object's lamp is collected. SetLampLights below then sees the
        // slots filled so far this frame, and whatever earlier frames left in the rest.
        SetObjectLights(o, near);
        CollectLamp(o, near, split, slot);
        if (WorldLit() && IsNight == 1 && o.NightTexture == 0) SetLampLights();
        Position3D(o.X, o.Y, o.Z);
    }
    if (near) TroubleSceneryStep(i);
    // Looked up again: the trouble step may have grown the table.
    TSceneryObject& o = SceneryObjects[static_cast<size_t>(i)];
    RotateZ(o.Heading);
    RotateX(o.AngleX);
    RotateY(o.AngleY);
    // Far objects get colour -1 with alpha 254 and only their model: no frames, plates or glows.
    if (!near) Color3D(-1, 254, 0, 0);
    const uint16_t day = DayTextureOf(o);
    // At night a night texture replaces the day one; the day texture is still looked up, so it
    // gets cached.
    SetTexture(IsNight == 1 && o.NightTexture > 0 ? o.NightTexture : day);
    if (!near) {
        DrawModel(o.Model, 1, o.Smooth);
        EndObj3D();
        return;
    }
    DrawNearModel(o, d);
    DrawTextPlates(o);
    // Glows are drawn with the lights off, in their own nested object so their moves do not carry
    // over. The last EndObj3D closes the object opened at the top.
    DeactiveLight(-1);
    BeginObj3D();
    DrawObjectGlows(o, d);
    EndObj3D();
    EndObj3D();
}

// A near object in a frame no one looks at: only what its drawing changes besides the
// picture, in the same order (the lamps, the troubles, the shared "an_p" turn, and the
// missing models noted in the load errors).
void StepNearObject(int32_t i, double d, int16_t split, int& slot) {
    // The lamp is collected before the trouble step, as DrawObject does, so it lands in the same
    // slot whether or not the frame is seen.
    CollectLamp(SceneryObjects[static_cast<size_t>(i)], true, split, slot);
    TroubleSceneryStep(i);
    const TSceneryObject& o = SceneryObjects[static_cast<size_t>(i)];
    const NearRule rule = NearRuleOf(o, d);
    if (rule == NearRule::Anp) TurnAnp(d);
    // These lookups are made only to note missing models, matching DrawNearModel and
    // DrawNamePlates.
    if (rule == NearRule::ModelByName) ObjectModelByName(o.TypeName);
    if (HasNamePlates(o)) ObjectModelByName("plate");
}

// The objects whose near pass may change more than the picture when no troubles are
// pending: night lamps, "an_p" assemblies, objects without their own model, and name
// plates when the catalogue has no plate model. Indices in table order, found again
// whenever the table may have changed.
struct TEventfulObjects {
    // Set whenever troubles may have changed the table; it forces a rebuild.
    bool Stale = true;
    // Count and table address at the last build; a different count or a moved table also forces a
    // rebuild.
    int32_t Count = -1;
    const TSceneryObject* Data = nullptr;
    std::vector<int32_t> Index;
};
TEventfulObjects Eventful;

const std::vector<int32_t>& EventfulObjects() {
    if (!Eventful.Stale && Eventful.Count == SceneryObjectCount &&
        Eventful.Data == SceneryObjects.data())
        return Eventful.Index;
    // When a plate model exists, objects with name plates trigger no noted lookup, so they are
    // left out.
    const bool plateMissing = !TypeHasModel("plate");
    Eventful.Index.clear();
    // Table slot 0 is unused; objects run from 1 to SceneryObjectCount.
    for (int32_t i = 1; i <= SceneryObjectCount; ++i) {
        const TSceneryObject& o = SceneryObjects[static_cast<size_t>(i)];
        if (o.TypeName == "light" || o.Model == 0 || IsAnp(o.TypeName) ||
            (plateMissing && HasNamePlates(o)))
            Eventful.Index.push_back(i);
    }
    Eventful.Stale = false;
    Eventful.Count = SceneryObjectCount;
    Eventful.Data = SceneryObjects.data();
    return Eventful.Index;
}

bool SurelyBeyond(const TSceneryObject& o, double reach) {
    return ::SurelyBeyond(double(o.X) - CameraX, double(o.Y) - CameraY, reach);
}

double DistanceFromCamera(const TSceneryObject& o) {
    return std::hypot(double(o.X) - CameraX, double(o.Y) - CameraY);
}

// A frame no one looks at with no troubles to place: only the eventful objects can
// change anything.
void StepUnseenFrame(int16_t split) {
    int slot = 1;
    // A negative split gives a near reach of 0, so no object counts as near.
    const double nearReach = std::max<double>(split, 0.0);
    for (const int32_t i : EventfulObjects()) {
        const TSceneryObject& o = SceneryObjects[static_cast<size_t>(i)];
        // The coarse reach test drops most objects before the exact distance is computed.
        if (SurelyBeyond(o, nearReach)) continue;
        const double d = DistanceFromCamera(o);
        // Only near objects matter here, because far ones change nothing but the picture.
        if (d < split) StepNearObject(i, d, split, slot);
    }
}

} // namespace

void DrawScenery(int16_t split) {
    // Signals come first, so they are drawn even on a frame that shifts the origin.
    DrawSvetofors();
    const TLocoSection& lead = LeadSection();
    if (TrackDebug == 1) TrackDrawDebug(static_cast<float>(lead.X), static_cast<float>(lead.Y));
    int slot = 1;
    // Since slot restarts at 1, this frame's lamps overwrite the slots from the first one on.
    if (OriginShifted()) return;
    const bool seen = DrawingSeen();
    // With nothing seen and no troubles to place, only the cached eventful objects are stepped.
    if (!seen && !TroublesPending()) {
        StepUnseenFrame(split);
        return;
    }
    // Troubles placed here change the table.
    Eventful.Stale = true;
    const double nearReach = std::max<double>(split, 0.0);
    // Unseen frames need only the near pass, so the far reach shrinks to the near one; seen frames
    // reach at least 2000 m.
    const double farReach = seen ? std::max(nearReach, kFarLimit) : nearReach;
    // The count is read on every turn: the trouble step may append objects.
    for (int32_t i = 1; i <= SceneryObjectCount; ++i) {
        const TSceneryObject& o = SceneryObjects[static_cast<size_t>(i)];
        if (SurelyBeyond(o, farReach)) continue;
        // Beyond the near reach, only "big_" objects can still be drawn.
        if (SurelyBeyond(o, nearReach) && !StartsWith(o.TypeName, "big_")) continue;
        const double d = DistanceFromCamera(o);
        const bool near = d < split;
        if (!seen) {
            if (near) StepNearObject(i, d, split, slot);
            continue;
        }
        // An object exactly at the split is neither near nor far and is skipped. With split 301, a
        // "big_" object at 800 m is drawn by the far pass.
        const bool far = split < d && d < kFarLimit && StartsWith(o.TypeName, "big_");
        if (near || far) DrawObject(i, d, near, split, slot);
    }
}

void ResetDrawScenery() {
    // The default state is stale with count -1, so the next frame rebuilds the eventful list.
    Eventful = TEventfulObjects{};
    AnpSpin = 0.0;
    AnpSpread = 0.0;
    CrossingCarX = 0.0f;
}
