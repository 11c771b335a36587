// Air volumes, electro-pneumatic valves and air cocks of the traction unit, and the
// four primitives that are the only way a pressure changes: venting, flow between two
// volumes, the pressure repeater and the relay valve. Every call is one step of
// 0.1 s; nothing here scales by elapsed time.
#pragma once

#include <cstdint>
#include <vector>

#include "equipment/zeroed_allocator.h"
#include "include/air_records.h"

// 1-based registries (element 0 is not used).
extern std::vector<TAirVolume> AirVolumes;
extern int32_t AirVolumeCount;
// Volume id -> index into AirVolumes (0 = not registered), ids 1..kAirVolumeIdLimit.
extern std::vector<int32_t, TZeroedAllocator<int32_t>> AirVolumeIndex;

extern std::vector<TVentil> Ventils;
extern int32_t VentilCount;

extern std::vector<TAirCock> AirCocks;
extern int32_t AirCockCount;
// Cock id -> index into AirCocks (0 = none), ids 1..kAirCockIdLimit.
extern std::vector<int32_t, TZeroedAllocator<int32_t>> AirCockIndex;

// Registers a volume. A second registration of an id keeps the earlier record and
// points the index at the new one. An id outside 1..kAirVolumeIdLimit is registered
// without an index entry and reported as a load error.
void AddAirVolume(int32_t id, float volume, float pressure);
// Registers a valve and its own 1-litre volume (at 0) under |id|.
void AddVentil(int32_t id, int32_t sourceVolume, int32_t cockId, uint8_t view, int16_t x, int16_t y,
               int16_t angle, double scale);
// Registers a cock. The low byte of `state`, read as a signed byte, is stored as 1 when
// it is above 1 or equals -1 and as 0 when otherwise negative.
void AddAirCock(int32_t id, int16_t x, int16_t y, int32_t state, uint8_t kind, uint8_t view,
                double scale, uint8_t maxState);

// The registered volume or cock of an id; nullptr when there is none.
TAirVolume* FindAirVolume(int32_t id);
TAirCock* FindAirCock(int32_t id);
// State of the cock of an id; 0 (closed) when there is no such cock.
int8_t AirCockState(int32_t id);

// Vents a volume to the atmosphere through an orifice of size `orifice`.
void PneumaticVent(TAirVolume& volume, double orifice);
// Exchanges air between two volumes; which one is higher does not matter. Differences
// of 0.001 or less are a dead band. When one call would take more than a quarter of the
// sender's pressure, both take the plain mean of their old pressures.
void PneumaticFlow(TAirVolume& a, TAirVolume& b, double orifice);
// Drives `target` toward `setPressure`: fills from `source` (through cock `cockId` when
// it is not 0) with an orifice narrowing below 1 kgf/cm2 of shortfall, or vents through
// at least 2 whatever the cock.
void PneumaticRepeater(int32_t cockId, TAirVolume& source, TAirVolume& target, double setPressure,
                       float orifice);

// What the relay valve reports to the driver's valve for its sounds.
struct TRelayResult {
    float Rate = 0.0f;
    uint8_t FeedActive = 0;
    uint8_t ExhaustActive = 0;
};
// Holds `pipe` at `target`, fed from `source` while `feed` is 1. At equality nothing
// happens and `result` is left as it was.
void RelayValve(double target, TAirVolume& pipe, TAirVolume& source, uint8_t feed,
                TRelayResult& result);

// True while the valve passes air: energised for a positive id, de-energised for a
// negative one.
bool VentilPasses(const TVentil& ventil);
// Air of every valve in registration order, after the circuit step has set `Open`:
// a passing valve fills its own volume from its source through 10 (when it has a source
// and its cock, if any, is open); a closed one vents its own volume through 7.
void VentilAirStep();
// The contact of a volume's pressure switch: closed in OnPressure <= p < OffPressure
// (no upper limit while OffPressure is 0 or less).
bool PressureSwitchClosed(const TAirVolume& volume);

// Empties every registry of this module (tests).
void ResetPneumatics();
