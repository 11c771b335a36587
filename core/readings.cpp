/*
 * Fills a TTrainReadings snapshot from the simulator's global state. The snapshot is reset first,
 * and each field is then copied only when its source exists, so a field without a source stays an
 * empty optional. Track lookups go through ActiveSegment and air pressures through VolumePressure,
 * and both give nothing for an index or id they cannot resolve. The lead section's pitch comes
 * from the track under it, not from the section's own pitch.
 */
#include "core/readings.h"

#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/unit_facts.h"
#include "core/second_step_parts.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/score.h"
#include "equipment/vehicle_registries.h"
#include "units/dispatch.h"
#include "world/svetofor.h"
#include "world/track.h"

#include <algorithm>

namespace {

// Segment `index` of the active track, or nullptr when the index is outside it.
const TTrackSegment* ActiveSegment(int32_t index) {
    if (Route != 1 && Route != 2) return nullptr;
    if (index < 1 || index > TrackSegmentCount) return nullptr;
    const std::vector<TTrackSegment>& track = Tracks[static_cast<size_t>(Route)];
    // Index 0 is refused above, and the stored table may be shorter than TrackSegmentCount, so
    // both bounds are checked before indexing.
    if (static_cast<size_t>(index) >= track.size()) return nullptr;
    return &track[static_cast<size_t>(index)];
}

std::optional<double> VolumePressure(int32_t id) {
    if (id <= 0) return std::nullopt;
    if (const TAirVolume* v = FindAirVolume(id)) return v->Pressure;
    return std::nullopt;
}

} // namespace

double TrackPitchUnder(const TLocoSection& section) {
    double x = section.X, y = section.Y, z = section.Z, heading = 0.0, pitch = section.Pitch;
    int32_t segment = CurrentSegment;
    // The move is by 0.0 and works on copies, so the section is never changed; off routes 1 and 2
    // the section's own pitch is returned.
    if (Route == 1 || Route == 2)
        TrackMove(x, y, z, 0.0, heading, pitch, segment, static_cast<uint8_t>(Route));
    return pitch;
}

void GatherTrainReadings(TTrainReadings& r) {
    r = TTrainReadings{};
    // Clamped to kMaxLocoSections; from here on, `sections` decides which section readings are
    // filled.
    const int sections = std::min<int>(LocoSectionCount, kMaxLocoSections);
    r.Motion.SectionCount = sections;
    if (sections >= 1) {
        const TLocoSection& lead = LocoSections[0];
        r.Motion.Pitch1 = TrackPitchUnder(lead);
        r.Section1X = lead.X;
        r.Section1Y = lead.Y;
        r.SupplyVoltage = lead.SupplyVoltage;
        r.BrakePipe = lead.BrakeUnit.BrakePipe.Pressure;
        r.BrakeCylinder = lead.BrakeUnit.BrakeCylinder.Pressure;
    }
    const TLeadAirIds& air = CurrentUnitFacts().Air;
    r.MainReservoir = VolumePressure(air.MainReservoir);
    r.EqualisingReservoir = VolumePressure(air.EqualisingReservoir);
    r.AlsnCode = AlsnCode;
    r.CabSignal = CabSignalLight;
    r.EpkArmed = EpkArmed;
    r.EpkChamber = EpkChamber;
    if (KlubInstalled != 0) r.PermittedSpeed = KlubPermittedSpeed;
    r.LineVoltage = LineVoltage;
    r.Score = DriverScore;
    r.HintText = HintText;
    r.ControllerPosition = UnitShownController();
    r.DieselLevel1 = UnitRunningLevel(1);
    r.DieselLevel2 = UnitRunningLevel(2);
    if (sections >= 2) r.Motion.Pitch2 = LocoSections[1].Pitch;
    if (WheelsetCount >= 1) {
        // Wheelsets are indexed from 1. Multiplying by 3.6 turns m/s into km/h, so 10 m/s reads as
        // 36 km/h.
        r.WheelSpeedKmh = Wheelsets[1].WheelSpeed * 3.6;
        r.MotorCurrent = Wheelsets[1].MotorCurrent;
        r.TractiveForce = Wheelsets[1].TractiveForce;
    }
    if (const TTrackSegment* s = ActiveSegment(CurrentSegment)) {
        r.SpeedLimit = s->SpeedLimit;
        r.SegmentTag = s->Tag;
    }
    if (const TTrackSegment* s = ActiveSegment(TailSegment)) r.TailSpeedLimit = s->SpeedLimit;
    // StartMeter is used as a segment index here, the same as CurrentSegment and TailSegment.
    if (const TTrackSegment* s = ActiveSegment(StartMeter)) r.StartChainage = s->Chainage;
}
