// The diesels' step of ten a second (first in the circuit step): the fuel pumps and the
// stops, the running and idle sounds by controller position, the compressor, the
// whistle and the horn.
#include "base/receiver_frames.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/unit_io.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"
#include "units/diesel/diesel_constants.h"
#include "units/diesel/diesel_roles.h"
#include "units/diesel/diesel_state.h"
#include "units/kit/node_access.h"

using namespace kit;

namespace {

constexpr int32_t kSlotCompressor = 20;
constexpr int32_t kSlotPump = 21;
constexpr int32_t kSlotStop = 23;
constexpr int32_t kSlotWhistle = 25;
constexpr int32_t kSlotHorn = 26;
constexpr int32_t kSlotIdle = 27;

// Whole part of a level: 1 only for a diesel running at exactly 1.
int32_t Running(float level) {
    return static_cast<int32_t>(level);
}

float Position() {
    return LocoSectionCount >= 1 ? LocoSections[0].ControllerPosition : 0.0f;
}

void RunningSounds(const TDieselConstants& u, int32_t r) {
    const float p = Position();
    const double g = u.BandGainByPosition ? 0.5 + 0.5 / (16.0 - p) : 1.0;
    const size_t n = u.Bands.size();
    for (size_t k = 0; k < n; ++k) {
        const bool above = p > u.Bands[k].From;
        const bool below = k + 1 == n || p <= u.Bands[k + 1].From;
        if (above && below)
            SoundSet(r, u.Bands[k].Slot, g);
        else
            SoundSet(0, u.Bands[k].Slot, 1.0);
    }
}

void IdleSound(const TDieselConstants& u) {
    const float p = Position();
    if (!u.IdleFollowsSecondSection) {
        SoundSet(p == 0.0f ? Running(Diesel.Level[0]) : 0, kSlotIdle, 1.0);
        return;
    }
    const float second = Diesel.Level[1];
    if ((Diesel.Level[0] == 1.0f && p == 0.0f) || second > 0.0f)
        SoundSet(1, kSlotIdle, Running(Diesel.Level[0]) + 0.3 * second);
    else
        SoundSet(0, kSlotIdle, 1.0);
}

void Compressor(const TDieselConstants& u) {
    SoundSet(Running(Diesel.Level[0]) * Diesel.CompressorOn, kSlotCompressor, 0.5);
    TAirVolume* reservoir = FindAirVolume(8);
    if (reservoir == nullptr) return;
    for (int s = 0; s < u.Sections; ++s)
        if (Diesel.CompressorOn * Diesel.Level[s] == 1.0f) reservoir->Pressure += 0.01f;
}

// The pumps run while their switch is on, their diesel stopped and their timer not
// above 10; a switch turned off stops its diesel (with the stop sound on section 1).
void PumpsAndStops(const TDieselConstants& u) {
    double gain = 0.0;
    for (int s = 0; s < u.Sections; ++s) {
        const bool on = Control(u.PumpSwitch[s]) == 1;
        if (on && Diesel.FuelPumpTimer[s] <= 10.0f && Diesel.Level[s] == 0.0f) {
            gain += u.PumpGain[s];
            Diesel.FuelPumpTimer[s] += 0.1f;
        }
    }
    if (gain > 0.0)
        SoundSet(1, kSlotPump, gain);
    else
        SoundSet(0, kSlotPump, 1.0);
    for (int s = 0; s < u.Sections; ++s) {
        if (Control(u.PumpSwitch[s]) != 0) continue;
        if (s == 0 && Diesel.Level[s] == 1.0f) SoundPlay(kSlotStop);
        Diesel.Level[s] = 0.0f;
    }
    WhistleOn = static_cast<uint8_t>(Control(3));
    HornOn = static_cast<uint8_t>(Control(4));
}

} // namespace

void Diesel_Logic() {
    const TDieselConstants& u = *DieselUnit;
    const int32_t r = Running(Diesel.Level[0]);
    if (u.HardwareCab && LptCabMode == 1) {
        for (const TDieselBand& band : u.Bands) SoundSet(r, band.Slot, 1.0);
        return;
    }
    IdleSound(u);
    RunningSounds(u, r);
    Compressor(u);
    // While the receiver drives, its frames set the pumps, the diesels, whistle and horn.
    if (!(u.ReadsReceiver && ReceiverPresent == 1)) PumpsAndStops(u);
    SoundSet(WhistleOn, kSlotWhistle, 1.0);
    SoundSet(HornOn, kSlotHorn, 1.0);
}
