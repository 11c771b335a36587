/*
 * Keeps air volumes, valves and cocks in 1-based vectors that grow by one element per
 * registration, with id-to-index tables for volumes and cocks, and implements the pressure
 * primitives on them. Lookups go from id to index table to record, checking both the id range and
 * that the index lies within the current count. PneumaticVent and PneumaticFlow change pressures
 * by amounts from OrificeAmount; PneumaticRepeater, RelayValve and VentilAirStep choose which of
 * the two to call and with what orifice. Each add resizes its vector, so references into it are
 * only good until the next registration of that kind.
 */
#include "equipment/pneumatic.h"

#include <algorithm>
#include <cmath>

#include "base/load_errors.h"
#include "base/text.h"

// Element 0 is a placeholder so record k sits at index k; ResetPneumatics restores this single
// element.
std::vector<TAirVolume> AirVolumes(1);
int32_t AirVolumeCount = 0;
// Sized kAirVolumeIdLimit + 1 so an id indexes it directly; an entry of 0 means unregistered.
std::vector<int32_t, TZeroedAllocator<int32_t>> AirVolumeIndex(kAirVolumeIdLimit + 1);

std::vector<TVentil> Ventils(1);
int32_t VentilCount = 0;

std::vector<TAirCock> AirCocks(1);
int32_t AirCockCount = 0;
std::vector<int32_t, TZeroedAllocator<int32_t>> AirCockIndex(kAirCockIdLimit + 1);

namespace {

// Amount of air an orifice passes in one step under a pressure difference.
double OrificeAmount(double dp, double orifice) {
    // The amount grows with the square root of the difference and the square of the orifice: dp 4
    // through orifice 10 gives sqrt(2.4e-5) x 100, about 0.49.
    return std::sqrt(6e-6 * dp) * orifice * orifice;
}

} // namespace

void AddAirVolume(int32_t id, float volume, float pressure) {
    ++AirVolumeCount;
    // Resizing to count + 1 keeps index 0 unused; the reference is taken only after the resize.
    AirVolumes.resize(static_cast<size_t>(AirVolumeCount) + 1);
    TAirVolume& v = AirVolumes[static_cast<size_t>(AirVolumeCount)];
    v = TAirVolume{};
    v.Id = id;
    v.Volume = volume;
    v.Pressure = pressure;
    if (id >= 1 && id <= kAirVolumeIdLimit) {
        AirVolumeIndex[static_cast<size_t>(id)] = AirVolumeCount;
    } else {
        AddLoadError("air volume id out of range: " + FormatInt(id));
    }
}

void AddVentil(int32_t id, int32_t sourceVolume, int32_t cockId, uint8_t view, int16_t x, int16_t y,
               int16_t angle, double scale) {
    ++VentilCount;
    Ventils.resize(static_cast<size_t>(VentilCount) + 1);
    // The reference stays valid across AddAirVolume below, which grows AirVolumes, not Ventils.
    TVentil& vt = Ventils[static_cast<size_t>(VentilCount)];
    vt = TVentil{};
    vt.Open = 0;
    vt.Id = id;
    // The own volume is registered under the absolute id, which is how VentilAirStep finds it for
    // negative ids too; a valve of id -5 therefore takes the index slot of volume 5.
    AddAirVolume(std::abs(id), 1.0f, 0.0f);
    vt.SourceVolume = sourceVolume;
    vt.CockId = cockId;
    vt.View = view;
    vt.X = x;
    vt.Y = y;
    vt.Angle = angle;
    vt.Scale = static_cast<float>(scale);
}

void AddAirCock(int32_t id, int16_t x, int16_t y, int32_t state, uint8_t kind, uint8_t view,
                double scale, uint8_t maxState) {
    ++AirCockCount;
    AirCocks.resize(static_cast<size_t>(AirCockCount) + 1);
    TAirCock& c = AirCocks[static_cast<size_t>(AirCockCount)];
    c = TAirCock{};
    if (id >= 1 && id <= kAirCockIdLimit) {
        AirCockIndex[static_cast<size_t>(id)] = AirCockCount;
    } else {
        AddLoadError("air cock id out of range: " + FormatInt(id));
    }
    c.Id = id;
    c.X = x;
    c.Y = y;
    // Units pass a random draw, negated for cocks that should mostly start closed.
    int8_t s = static_cast<int8_t>(static_cast<uint8_t>(state & 0xFF));
    if (s > 1 || s == -1) {
        s = 1;
    } else if (s < 0) {
        s = 0;
    }
    c.State = s;
    c.Kind = kind;
    c.View = view;
    c.Scale = static_cast<float>(scale);
    c.MaxState = maxState;
}

TAirVolume* FindAirVolume(int32_t id) {
    if (id < 1 || id > kAirVolumeIdLimit) return nullptr;
    int32_t k = AirVolumeIndex[static_cast<size_t>(id)];
    // An index entry of 0, or one beyond the current count, yields nullptr rather than reading
    // past the registry.
    if (k < 1 || k > AirVolumeCount) return nullptr;
    return &AirVolumes[static_cast<size_t>(k)];
}

TAirCock* FindAirCock(int32_t id) {
    if (id < 1 || id > kAirCockIdLimit) return nullptr;
    int32_t k = AirCockIndex[static_cast<size_t>(id)];
    if (k < 1 || k > AirCockCount) return nullptr;
    return &AirCocks[static_cast<size_t>(k)];
}

int8_t AirCockState(int32_t id) {
    const TAirCock* c = FindAirCock(id);
    return c ? c->State : 0;
}

void PneumaticVent(TAirVolume& volume, double orifice) {
    double p = volume.Pressure;
    // A volume at 0 (or one that somehow lost its value) has nothing left to vent.
    if (!(p > 0.0)) {
        volume.Pressure = 0.0f;
        return;
    }
    // A volume of 0, a negative volume or NaN, or a non-finite orifice leaves the pressure
    // unchanged.
    if (!(volume.Volume > 0.0f) || !std::isfinite(orifice)) return;
    // A 1-litre volume at 5 through orifice 7 loses about 5.37 in one step and is clamped to 0; a
    // 100-litre one drops only to about 4.95.
    p -= OrificeAmount(p, orifice) * 20.0 / volume.Volume;
    if (!(p > 0.0)) p = 0.0;
    volume.Pressure = static_cast<float>(p);
}

void PneumaticFlow(TAirVolume& a, TAirVolume& b, double orifice) {
    if (&a == &b || !std::isfinite(orifice)) return;
    if (!(a.Volume > 0.0f) || !(b.Volume > 0.0f)) return;
    const double pa = a.Pressure;
    const double pb = b.Pressure;
    const double dp = std::fabs(pa - pb);
    // The negated test also returns on NaN pressures.
    if (!(dp > 0.001)) return;

    const bool aSends = pa > pb;
    TAirVolume& sender = aSends ? a : b;
    TAirVolume& receiver = aSends ? b : a;
    double pS = sender.Pressure;
    double pR = receiver.Pressure;
    const double vS = sender.Volume;
    const double vR = receiver.Volume;

    const double m = OrificeAmount(dp, orifice);
    // The receiver rises at most to the pressure both would share, so the sender never
    // pays for air the receiver cannot take.
    const double equal = (pS * vS + pR * vR) / (vS + vR);
    double r = pR + m * 20.0 / vR;
    if (r > equal) r = equal;
    double rise = r - pR;
    if (rise < 0.0) rise = 0.0;
    const double drop = rise * vR / vS;

    if (pS / 4.0 >= drop) {
        pS -= drop;
        if (pS < 0.0) pS = 0.0;
        pR = r;
        // This keeps the receiver from ending above the sender after the sender's drop.
        if (pR > pS) pR = pS;
    } else {
        // Kept as it always was: an unweighted mean, not a volume-weighted one.
        const double mean = (pS + pR) / 2.0;
        pS = mean;
        pR = mean;
    }
    sender.Pressure = static_cast<float>(pS);
    receiver.Pressure = static_cast<float>(pR);
}

void PneumaticRepeater(int32_t cockId, TAirVolume& source, TAirVolume& target, double setPressure,
                       float orifice) {
    const double p = target.Pressure;
    const double o = orifice;
    if (setPressure > p) {
        // Shortfall times orifice, capped at the orifice: a shortfall of 0.5 with orifice 4 gives
        // 2, and any shortfall of 1 or more gives 4.
        double d = (setPressure - p) * o;
        if (d > o) d = o;
        if (cockId != 0) {
            // A negative cock id never fills; a positive one fills only while that cock's state is
            // 1.
            if (cockId < 0 || AirCockState(cockId) != 1) return;
        }
        PneumaticFlow(source, target, d);
    } else if (setPressure < p) {
        double d = (p - setPressure) * o;
        if (d > o) d = o;
        // Venting ignores the cock and never uses an orifice below 2.
        if (d < 2.0) d = 2.0;
        PneumaticVent(target, d);
    }
}

void RelayValve(double target, TAirVolume& pipe, TAirVolume& source, uint8_t feed,
                TRelayResult& result) {
    const double p = pipe.Pressure;
    if (p < target) {
        // A shortfall of 0.2 gives 8 x 0.2 / 0.45, about 3.56. FeedActive needs a rate above 1.1,
        // a shortfall above about 0.062, tested before the floor of 1 is applied.
        double rate = target - p > 0.45 ? 8.0 : 8.0 * (target - p) / 0.45;
        // The flags are only ever set here, never cleared.
        if (rate > 1.1) result.FeedActive = 1;
        rate = std::max(rate, 1.0);
        result.Rate = static_cast<float>(rate);
        // With feed not 1, the rate and flag are still reported but no air moves.
        if (feed == 1) PneumaticFlow(source, pipe, rate);
    } else if (p > target) {
        // An excess of 0.1 gives 1.25. ExhaustActive needs an excess above 0.04, and the orifice
        // never goes below 0.4.
        double rate = p - target > 0.4 ? 5.0 : 5.0 * (p - target) / 0.4;
        if (rate > 0.5) result.ExhaustActive = 1;
        rate = std::max(rate, 0.4);
        result.Rate = static_cast<float>(rate);
        PneumaticVent(pipe, rate);
    }
}

bool VentilPasses(const TVentil& ventil) {
    return (ventil.Id > 0 && ventil.Open == 1) || (ventil.Id < 0 && ventil.Open == 0);
}

void VentilAirStep() {
    // Valves run in registration order, so a valve fed from an earlier valve's own volume sees air
    // that valve already moved in this step.
    for (int32_t k = 1; k <= VentilCount; ++k) {
        const TVentil& vt = Ventils[static_cast<size_t>(k)];
        TAirVolume* own = FindAirVolume(std::abs(vt.Id));
        if (own == nullptr) continue;
        if (VentilPasses(vt)) {
            // A passing valve without a source neither fills nor vents its own volume.
            if (vt.SourceVolume <= 0) continue;
            // Unlike the repeater, a cock id below 1 means no cock here, not a blocked feed.
            if (vt.CockId >= 1 && AirCockState(vt.CockId) != 1) continue;
            TAirVolume* source = FindAirVolume(vt.SourceVolume);
            if (source != nullptr) PneumaticFlow(*source, *own, 10.0);
        } else {
            PneumaticVent(*own, 7.0);
        }
    }
}

bool PressureSwitchClosed(const TAirVolume& volume) {
    // A NaN pressure opens the switch. With OnPressure 4.5 and OffPressure 5 it is closed for 4.5
    // <= p < 5.
    if (!(volume.Pressure >= volume.OnPressure)) return false;
    return !(volume.OffPressure > 0.0f && volume.Pressure >= volume.OffPressure);
}

void ResetPneumatics() {
    // Assigning one default element keeps the 1-based layout for the next registration.
    AirVolumes.assign(1, TAirVolume{});
    AirVolumeCount = 0;
    std::fill(AirVolumeIndex.begin(), AirVolumeIndex.end(), 0);
    Ventils.assign(1, TVentil{});
    VentilCount = 0;
    AirCocks.assign(1, TAirCock{});
    AirCockCount = 0;
    std::fill(AirCockIndex.begin(), AirCockIndex.end(), 0);
}
