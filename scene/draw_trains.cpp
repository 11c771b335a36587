/*
 * Draws the own train's further loco sections and wagons, and the traffic and remote trains, each
 * vehicle in its own 3-D block. For each one, LightVehicle picks texture and lights, then the
 * vehicle is placed, turned by heading and pitch, drawn, and its lights switched off.
 * ConsistWagons is shared state: the core points it at its wagon table and ResetDrawTrains clears
 * it. Sparks for instructor events 42 and 60 are drawn on a set vehicle. An unseen frame draws no
 * wagons but still looks up the sparks model.
 */
#include "scene/draw_trains.h"

#include <algorithm>
#include <cstdlib>

#include "base/instructor_events.h"
#include "base/morvane_header.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "equipment/cab_devices.h"
#include "equipment/vehicle_registries.h"
#include "scene/draw_lights.h"
#include "scene/draw_util.h"
#include "world/objects.h"
#include "world/traffic.h"

const TVehicle* ConsistWagons = nullptr;

namespace {

constexpr int32_t kEventTrafficSparks = 42;
constexpr int32_t kEventTrainSparks = 60;
constexpr int32_t kTrafficReach = 50; // segments

// Night texture alone at night when the vehicle has one; otherwise lit, day texture.
// Answers whether the day path was taken.
bool LightVehicle(const TVehicle& v) {
    if (IsNight == 1 && v.NightTexture > 0) {
        SetTexture(v.NightTexture);
        return false;
    }
    SetTrainLights();
    SetTexture(v.DayTexture);
    return true;
}

// Heading is in degrees, so heading 90 gives no Z turn and heading 0 a turn of 90. Pitch is in
// radians, converted and negated.
void Turn(double heading, double pitch) {
    RotateZ(static_cast<float>(90.0 - heading));
    RotateX(static_cast<float>(-pitch * kDegPerRad));
}

void DrawSparks() {
    // Folds the tick count into 1..8 for the sparks frame, e.g. 19 -> 11 -> 3. Counts of 8 or less
    // pass unchanged.
    int32_t t = TickCounter;
    while (t > 8) t -= 8;
    Position3D(0, 0, 0.5f);
    SetTexture(ObjectTextureByName("flashing", 0));
    DrawModel(ObjectModelByName("flashing"), t, 1);
}

void DrawOtherTrain(const TOtherTrain& train) {
    const int count = std::min<int>(train.VehicleCount, kMaxTrainVehicles);
    for (int k = 1; k <= count; ++k) {
        const TVehicle& v = train.Vehicles[static_cast<size_t>(k)];
        BeginObj3D();
        const bool lit = LightVehicle(v);
        Position3D(static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z));
        Turn(v.Heading, v.Pitch);
        DrawModel(v.Model, 0, 1);
        // Lights are switched off only when LightVehicle set them; the night-texture path sets
        // none.
        if (lit) DeactiveLight(-1);
        if (k == 3 && EventOn(kEventTrafficSparks)) DrawSparks();
        if (v.Pantograph1Lift > 0)
            DrawPantograph(0, v.Pantograph1Offset, v.Pantograph1Height, 0, v.Pantograph1Lift, 1);
        if (v.Pantograph2Lift > 0)
            DrawPantograph(0, v.Pantograph2Offset, v.Pantograph2Height, 0, v.Pantograph2Lift, 1);
        EndObj3D();
    }
}

void DrawLocoSections() {
    // Section 1 is skipped; section s is read from LocoSections[s - 1], up to the capped count.
    const int sections = std::min<int>(LocoSectionCount, kMaxLocoSections);
    for (int s = 2; s <= sections; ++s) {
        const TLocoSection& section = LocoSections[static_cast<size_t>(s - 1)];
        BeginObj3D();
        SetTrainLights();
        Position3D(static_cast<float>(section.ViewX), static_cast<float>(section.ViewY),
                   static_cast<float>(section.Z));
        Turn(section.Heading, section.Pitch);
        SetTexture(section.BodyTexture);
        DrawModel(section.BodyModel, 0, 1);
        DeactiveLight(-1);
        EndObj3D();
    }
}

} // namespace

void DrawConsistWagons() {
    const bool seen = DrawingSeen();
    if (seen) DrawLocoSections();
    if (!ConsistWagons) return;
    const int wagons = std::clamp<int>(WagonsAmount, 0, kMaxWagons);
    if (!seen) {
        // Unseen, the sparks' model is still looked up, so a missing one is noted alike.
        if (wagons - 4 >= 1 && EventOn(kEventTrainSparks)) ObjectModelByName("flashing");
        return;
    }
    for (int j = 1; j <= wagons; ++j) {
        const TVehicle& w = ConsistWagons[j];
        BeginObj3D();
        LightVehicle(w);
        Position3D(static_cast<float>(w.DrawX), static_cast<float>(w.DrawY),
                   static_cast<float>(w.Z));
        RotateZ(static_cast<float>(90.0 - w.Heading));
        // A derailed tail wagon gets a further 30 on top of its heading, before the pitch turn.
        if (TailDerailed && j == wagons) RotateZ(30);
        RotateX(static_cast<float>(-w.Pitch * kDegPerRad));
        DrawModel(w.Model, 0, 0);
        DeactiveLight(-1);
        // This is the wagon four from the end. It exists only with at least five wagons, the same
        // condition the unseen path checks.
        if (j == wagons - 4 && EventOn(kEventTrainSparks)) DrawSparks();
        EndObj3D();
    }
}

void DrawTrafficTrains() {
    // The traffic train is drawn within 50 segments either way, e.g. segment 120 against current
    // 75 (difference 45).
    if (std::abs(TrafficTrainSegment - CurrentSegment) < kTrafficReach && TrafficTrainCount > 0)
        DrawOtherTrain(TrafficTrain);
    if (EventState(kEventOncomingUnit) == 2 && RemoteTrainCount > 0) DrawOtherTrain(RemoteTrain);
}

void ResetDrawTrains() {
    ConsistWagons = nullptr;
}
