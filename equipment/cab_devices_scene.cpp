// The cab's sway and lights, and the recording speedometer with its clock.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/clock.h"
#include "base/instructor_events.h"
#include "base/morvane_header.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "equipment/cab_devices.h"
#include "equipment/cab_devices_internal.h"
#include "equipment/safety.h"
#include "equipment/vehicle_registries.h"
#include "world/track.h"

using namespace cab_detail;

// Kept across calls; StepCabLean moves it each call and ResetCabDevices zeroes it.
double CabLean = 0.0;
float SunOffsetX = 0.0f;
float SunOffsetY = 0.0f;
// Speedometer state carried from one SpeedometerStep to the next.
int32_t SpeedoTimer = 0;
float SpeedoSample = 0.0f;
float SpeedoTarget = 0.0f;
double SpeedoNeedle = 0.0;

namespace {

// When this event's state is 1, the factor 1 − state zeroes both the needle target and the drive
// shaft's turn.
constexpr int32_t kEventSpeedoDrive = 53; // the speedometer's drive has failed
constexpr long double kPi = std::numbers::pi_v<long double>;

// Only routes 1 and 2 have track. Segments are numbered from 1, so 0 or a number past the end
// gives nullptr, and the lean then sees no tag.
const TTrackSegment* SegmentUnderTrain() {
    if (Route != 1 && Route != 2) return nullptr;
    const std::vector<TTrackSegment>& track = Tracks[static_cast<size_t>(Route)];
    if (CurrentSegment < 1 || static_cast<size_t>(CurrentSegment) >= track.size()) return nullptr;
    return &track[static_cast<size_t>(CurrentSegment)];
}

// A tag read as a signed decimal number: digits after an optional sign, up to the
// first other character.
int64_t TagNumber(const std::string& tag) {
    // Reading stops once n reaches 1e9, so a long digit run stays below 1e10. "-700x" reads as
    // −700; an empty string or a lone sign reads as 0.
    size_t i = 0;
    bool negative = false;
    if (i < tag.size() && (tag[i] == '-' || tag[i] == '+')) negative = tag[i++] == '-';
    int64_t n = 0;
    for (; i < tag.size() && tag[i] >= '0' && tag[i] <= '9' && n < 1000000000; ++i)
        n = n * 10 + (tag[i] - '0');
    return negative ? -n : n;
}

// A fast cosine under an envelope of period slow. At d = 0 it is 1; at d = 45 with slow 90 the
// envelope and the result are 0.
long double Wave(long double d, long double slow, long double fast) {
    return std::fabs(std::cos(kPi * d / slow)) * std::cos(kPi * d / fast);
}

// Falls back to 40 ticks a second while the process rate is unset or not positive.
double TicksPerSecond() {
    return ProcessTicksPerSecond > 0.0 ? ProcessTicksPerSecond : 40.0;
}

// The speed of wheelset 1 without its sign, or 0 with no wheelsets.
double SpeedometerWheelKmh() {
    return WheelsetCount >= 1 ? std::fabs(Wheelsets[1].WheelSpeedKmh) : 0.0;
}

// One pen in its own block, with x and z given and texture 25.
void Pen(float x, double z, int32_t model) {
    BeginObj3D();
    Position3D(x, 0.0f, static_cast<float>(z));
    SetTexture(Texture(25));
    DrawModel(Model(model), 0, 1);
    EndObj3D();
}

// Moves CabLean toward the lean of the curve under the train; answers that segment's tag.
std::string StepCabLean() {
    const TTrackSegment* segment = SegmentUnderTrain();
    const std::string tag = segment != nullptr ? segment->Tag : std::string();
    const int64_t n = TagNumber(tag);
    double v = 0.0;
    // Tags of magnitude 500 or more give 700 / n, held to ±1: 1400 gives 0.5 and 500 gives 1.
    // Smaller tags, including 0, give no lean.
    if (std::llabs(n) >= 500) v = std::clamp(700.0 / static_cast<double>(n), -1.0, 1.0);
    // Route 2 mirrors the target. Each unit of CrashLevel shifts it by 5 before the mirroring.
    const double target = Route == 1 ? v - 5.0 * CrashLevel : -(v - 5.0 * CrashLevel);
    const double step = target - CabLean;
    if (step != 0.0) {
        // Moves a fraction (TrainSpeed / 100 + 0.01) / ticks of the gap. At speed 100 and 40 ticks
        // that is 0.02525, so a gap of 0.5 closes by about 0.0126. A move that leaves CabLean
        // farther from the target than before lands it on the target.
        CabLean += step * (TrainSpeed / 100.0 + 0.01) / TicksPerSecond();
        if (std::fabs(target - CabLean) > std::fabs(step)) CabLean = target;
    }
    return tag;
}

} // namespace

TCabSwayTurns CabSwayTurns(const TCabSwayFacts& sway, double distance, double speed) {
    const long double d = distance;
    // The amplitude is the speed below 31 and 60 − speed above, so speed 40 gives 20. A crash
    // multiplies it by 25·CrashLevel.
    long double a = speed < 31.0 ? speed : 60.0 - speed;
    if (CrashLevel > 0.0f) a *= 25.0L * CrashLevel;

    // Calls StepCabLean, so every call advances the lean once and adds the new CabLean to the y
    // turn.
    const std::string tag = StepCabLean();
    const bool tagged = !tag.empty() && tag != "0";
    // A segment whose tag is neither empty nor "0" uses divisor 600 instead of 1000 for the z and
    // y waves, making them larger.
    const long double k = tagged ? 600.0L : 1000.0L;
    TCabSwayTurns turns;
    turns.Z = static_cast<float>(Wave(d, 90, 12) * a / k);
    turns.Y = static_cast<float>(Wave(1.5L * d, 90, 12) * a / k + CabLean);
    // SlowDiv 0 picks the single-wave form. Otherwise speeds below 16 scale x by the speed itself,
    // and higher speeds by 16 − (speed − 16) / 5, so speed 36 gives 12.
    if (sway.SlowDiv == 0) {
        turns.X = static_cast<float>(Wave(d, 180, 10) * a / (tagged ? sway.DivTagged : sway.Div));
    } else if (std::fabs(speed) < 16.0) {
        const long double div = tagged ? sway.SlowDivTagged : sway.SlowDiv;
        turns.X = static_cast<float>(Wave(d, 270, 10) * speed / div);
        turns.Y2 = static_cast<float>(Wave(d, 180, 10) * a / 1440);
    } else {
        const long double div = tagged ? sway.FastDivTagged : sway.FastDiv;
        turns.X = static_cast<float>(Wave(d, 270, 10) * (16.0L - (speed - 16.0L) / 5) / div);
        turns.Y2 = static_cast<float>(Wave(d, 180, 10) * a / 1440);
    }
    return turns;
}

void CabSway(const TCabSwayFacts& sway, double distance, double speed) {
    // A frame no one looks at needs only the lean; the waves are for the picture.
    if (!DrawingSeen()) {
        StepCabLean();
        return;
    }
    // Runs before the engine check, so the lean advances even when nothing can be drawn.
    const TCabSwayTurns turns = CabSwayTurns(sway, distance, speed);
    if (!EngineBound()) return;
    RotateZ(turns.Z);
    RotateY(turns.Y);
    RotateX(turns.X);
    // Y2 is applied last, and only in the slow-wave form.
    if (sway.SlowDiv != 0) RotateY(turns.Y2);
}

void SetSceneLights(int32_t colour, float x, float y, float z, float intensity) {
    if (Lighting != 1 || !EngineBound()) return;
    // Light 0 is the caller's light. The night lamps and the sun use the numbered lights set
    // below.
    SetLight(0, x, y, z, colour, intensity, 0, 2.0f);
    const TLocoSection& lead = LocoSections[0];
    if (IsNight == 1) {
        // Night lamps 1..5 from the hook become lights 2..6, placed relative to the lead section's
        // view. With no hook, each sits at that view offset with range 0.
        for (int k = 1; k <= 5; ++k) {
            float lx = 0.0f, ly = 0.0f, lz = 0.0f;
            int16_t range = 0;
            if (CabDeviceHooks.LampLight) CabDeviceHooks.LampLight(k, lx, ly, lz, range);
            SetLight(k + 1, static_cast<float>(lx - lead.ViewX),
                     static_cast<float>(ly - lead.ViewY), static_cast<float>(lz - lead.Z), 0xCCEEFF,
                     range, 0, 0.1f);
        }
        return;
    }
    const double t = ClockSeconds;
    double phase = 0.0;
    // The phase climbs from 0 at 21600 s to 28800 at 50400 s, then falls back to 0 at 79200 s;
    // outside that span it is 0.
    if (t > 21600.0 && t < 50400.0)
        phase = t - 21600.0;
    else if (t >= 50400.0 && t < 79200.0)
        phase = 79200.0 - t;
    // Blue runs from 115 up to 230. Phase 14400 adds RoundHalfEven(57.5) = 58, giving 173. The
    // colour packs 255, 230 and blue from the low byte up.
    const int32_t blue = 115 + static_cast<int32_t>(RoundHalfEven(115.0 * phase / 28800.0));
    const int32_t sun = 255 | (230 << 8) | (blue << 16);
    const double heading = CabDeviceHooks.CabHeading ? CabDeviceHooks.CabHeading() : 0.0;
    // The sun angle loses 15 degrees an hour and follows the cab heading. At t = 43200 with
    // heading 0 it is 0.
    const float s = static_cast<float>(180.0 - t * 15.0 / 3600.0 - heading);
    const double rad = std::numbers::pi / 180.0;
    const float h = static_cast<float>(lead.Z + 200.0);
    // The main light gets 9000 at phase 25200; the two side fills, 90 degrees off the sun, get
    // 8000 there.
    const float main = static_cast<float>(9000.0 * phase / 25200.0);
    const float fill = static_cast<float>(8000.0 * phase / 25200.0);
    SetLight(5, static_cast<float>(700.0 * std::cos(s * rad)),
             static_cast<float>(700.0 * std::sin(s * rad)), h, sun, main, 0, 10.0f);
    SetLight(6, static_cast<float>(700.0 * std::cos((s - 90.0) * rad)),
             static_cast<float>(700.0 * std::sin((s - 90.0) * rad)), h, sun, fill, 0, 0.1f);
    SetLight(7, static_cast<float>(700.0 * std::cos((s + 90.0) * rad)),
             static_cast<float>(700.0 * std::sin((s + 90.0) * rad)), h, sun, fill, 0, 0.1f);
    SunOffsetX = static_cast<float>(7.0 * std::cos(s * rad));
    SunOffsetY = static_cast<float>(7.0 * std::sin(s * rad));
}

void SpeedometerStep() {
    // The wear factor is at least 1 and sets both the sampling grid and the size of the kicks.
    const double wear = SpeedometerWearFactor >= 1 ? SpeedometerWearFactor : 1;
    const double wheel = SpeedometerWheelKmh();
    if (SpeedoTimer > 0) {
        --SpeedoTimer;
    } else {
        // Reloads to 1.5 s of ticks (60 at 40 a second). The sample is the wheel speed rounded to
        // a multiple of wear: 47.3 with wear 5 gives RoundHalfEven(9.46)·5 = 45.
        SpeedoTimer = static_cast<int32_t>(RoundHalfEven(1.5 * TicksPerSecond()));
        SpeedoSample = static_cast<float>(RoundHalfEven(wheel / wear) * wear);
    }
    // A kick up for a tenth at each whole second while the wheels are at or above the
    // sample, a kick down for 0.7 s of every 8 s.
    const int64_t tenth = RoundHalfEven(ClockSeconds * 10.0);
    const int64_t in80 = tenth % 80;
    // The up kick needs the sample to be at least wear; the down kick needs it to be above wear.
    // So a sample of 0 with wear 1 never kicks.
    if (tenth % 10 == 0 && wheel >= SpeedoSample && wear <= SpeedoSample)
        SpeedoTarget = static_cast<float>(SpeedoSample + wear);
    else if (in80 >= 1 && in80 <= 7 && wear < SpeedoSample)
        SpeedoTarget = static_cast<float>(SpeedoSample - wear);
    else
        SpeedoTarget = SpeedoSample;
    SpeedoTarget *= static_cast<float>(1 - EventState(kEventSpeedoDrive));
    // The needle closes 15/ticks of the gap each call, 0.375 at 40 a second.
    const double rate = 15.0 / TicksPerSecond();
    if (SpeedoNeedle < SpeedoTarget) SpeedoNeedle += (SpeedoTarget - SpeedoNeedle) * rate;
    if (SpeedoNeedle > SpeedoTarget) SpeedoNeedle -= (SpeedoNeedle - SpeedoTarget) * rate;
}

void DrawSpeedometer(uint8_t scaleKind, float x, float y, float z, float angle, float driveTilt,
                     float scale) {
    // The state steps before the engine check, so the needle and the sample keep moving when
    // nothing is drawn.
    SpeedometerStep();
    if (!EngineBound()) return;
    OpenFrame(x, y, z, angle);
    SetTexture(Texture(25));
    Scale3D(scale);
    DrawModel(Model(2), 0, 0);
    BeginObj3D();
    // Needle 75 on the 150 km/h dial turns 119 − 1.56·75 = 2 degrees.
    RotateY(static_cast<float>(119.0 - (scaleKind == 0 ? 1.56 : 1.05) * SpeedoNeedle));
    DrawModel(Model(3), 0, 1);
    EndObj3D();
    // The minute hand is drawn at scale 0.9 and turns 6 degrees a minute. The hour hand is drawn
    // at 0.7 and turns 15 degrees an hour, one turn in 24 hours.
    const float hands[][2] = {{0.9f, static_cast<float>(-(ClockMinute + ClockSecond / 60.0) * 6.0)},
                              {0.7f, static_cast<float>(-(ClockHour + ClockMinute / 60.0) * 15.0)}};
    for (const auto& hand : hands) {
        BeginObj3D();
        Position3D(0.0f, 0.0f, 0.027f);
        Scale3D(hand[0]);
        RotateY(hand[1]);
        SetTexture(Texture(25));
        DrawModel(Model(4), 0, 1);
        EndObj3D();
    }
    // The speed pen climbs 0.039 over the full dial, so 75 of 150 sits at 0.1085.
    Pen(0.004f, 0.089 + 0.039 * SpeedoNeedle / (scaleKind == 0 ? 150.0 : 225.0), 5);
    // The brake pipe pen is drawn only when a lead section exists.
    if (LocoSectionCount > 0)
        Pen(0.027f, 0.102 + 0.026 * LocoSections[0].BrakeUnit.BrakePipe.Pressure / 8.0, 5);
    // The minute pen sweeps 0.029 over each half hour and then starts again.
    const int32_t minute = ClockMinute >= 30 ? ClockMinute - 30 : ClockMinute;
    Pen(-0.012f, 0.128 + 0.029 * minute / 30.0, 5);
    // Each event pen drops by 0.003 while its signal or EPK condition holds.
    Pen(-0.025f, CabSignalLight == 4 ? 0.132 : 0.135, 6);
    Pen(0.038f, EpkArmed == 1 ? 0.14 : 0.143, 5);
    Pen(0.02f, CabSignalLight == 3 ? 0.146 : 0.149, 5);
    Pen(0.023f, CabSignalLight == 1 || CabSignalLight == 2 ? 0.154 : 0.157, 5);
    // Both drive shafts turn 10 degrees per unit of Odometer. The second shaft is also tilted by
    // driveTilt.
    const float shaft = static_cast<float>(Odometer * 10.0 * (1 - EventState(kEventSpeedoDrive)));
    BeginObj3D();
    Position3D(-0.063f, 0.087f, -0.053f);
    RotateZ(shaft);
    SetTexture(Texture(25));
    DrawModel(Model(7), 0, 1);
    EndObj3D();
    BeginObj3D();
    Position3D(-0.063f, 0.087f, -0.183f);
    RotateX(-driveTilt);
    RotateZ(shaft);
    SetTexture(Texture(25));
    DrawModel(Model(8), 0, 1);
    EndObj3D();
    // Closes the speedometer's frame.
    EndObj3D();
}

void ResetCabDevices() {
    CabLean = 0.0;
    SunOffsetX = SunOffsetY = 0.0f;
    SpeedoTimer = 0;
    SpeedoSample = SpeedoTarget = 0.0f;
    SpeedoNeedle = 0.0;
    // Empties every hook, so drawers run afterwards draw no glow, use no lamps and take a heading
    // of 0.
    CabDeviceHooks = TCabDeviceHooks{};
}
