/*
 * Adapts the air registries to the circuit step's hook table: the functions in the anonymous
 * namespace translate registry records into TCircuitAirVolume and TCircuitVentil views, and
 * BindAirToCircuit stores them in CircuitHooks. A view copies most fields but points at Pressure
 * and Open, so the circuit step writes through to the records. Those pointers go stale when a
 * later registration resizes AirVolumes or Ventils.
 */
#include "equipment/pneumatic_circuit.h"

#include <cstddef>

#include "equipment/circuit_hooks.h"
#include "equipment/pneumatic.h"

namespace {

void Describe(TAirVolume& v, TCircuitAirVolume& out) {
    out.Pressure = &v.Pressure;
    out.Volume = v.Volume;
    out.OnPressure = v.OnPressure;
    out.OffPressure = v.OffPressure;
    out.SwitchNode = v.SwitchNode;
}

int32_t VolumeCount() {
    return AirVolumeCount;
}

// An out-of-range index returns false and leaves out untouched.
bool VolumeAt(int32_t i, TCircuitAirVolume& out) {
    if (i < 1 || i > AirVolumeCount) return false;
    Describe(AirVolumes[static_cast<std::size_t>(i)], out);
    return true;
}

bool VolumeById(int32_t id, TCircuitAirVolume& out) {
    TAirVolume* v = FindAirVolume(id);
    if (v == nullptr) return false;
    Describe(*v, out);
    return true;
}

int32_t ValveCount() {
    return VentilCount;
}

bool ValveAt(int32_t i, TCircuitVentil& out) {
    if (i < 1 || i > VentilCount) return false;
    TVentil& v = Ventils[static_cast<std::size_t>(i)];
    out.Id = v.Id;
    out.SourceVolume = v.SourceVolume;
    out.CockId = v.CockId;
    out.Override = v.Override;
    out.Open = &v.Open;
    return true;
}

int32_t CockState(int32_t id) {
    return AirCockState(id);
}

// If either id is unregistered, no air moves.
void FlowById(int32_t from, int32_t to, double orifice) {
    TAirVolume* a = FindAirVolume(from);
    TAirVolume* b = FindAirVolume(to);
    if (a != nullptr && b != nullptr) PneumaticFlow(*a, *b, orifice);
}

} // namespace

void BindAirToCircuit() {
    CircuitHooks.AirVolumeCount = VolumeCount;
    CircuitHooks.AirVolumeAt = VolumeAt;
    CircuitHooks.FindAirVolume = VolumeById;
    CircuitHooks.VentilCount = ValveCount;
    CircuitHooks.VentilAt = ValveAt;
    CircuitHooks.AirCockState = CockState;
    CircuitHooks.PneumaticFlow = FlowById;
}
