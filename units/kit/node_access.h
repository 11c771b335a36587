// Short reads and writes of the running unit's circuit nodes, air volumes and cab
// controls by id. A write to an id that names no node or control is dropped: a family's
// shared steps may name nodes one of its units lacks.
#pragma once

#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/pneumatic.h"

#include <cstdint>

namespace kit {

inline uint8_t Plus(int32_t id) {
    return CircuitNodeById(id).Plus;
}
inline uint8_t Minus(int32_t id) {
    return CircuitNodeById(id).Minus;
}
inline uint8_t Closed(int32_t id) {
    return CircuitNodeById(id).Closed;
}
inline void SetClosed(int32_t id, bool closed) {
    if (FindCircuitNode(id) != 0) CircuitNodeById(id).Closed = closed ? 1 : 0;
}
// Pressure of a volume, 0 when it is not registered.
inline float Pressure(int32_t volumeId) {
    const TAirVolume* v = FindAirVolume(volumeId);
    return v != nullptr ? v->Pressure : 0.0f;
}
inline int32_t Control(int32_t id) {
    return CabControlPosition(id, 0);
}
inline void SetControl(int32_t id, int32_t position) {
    if (TCabControl* c = FindCabControl(id)) c->Position = static_cast<int8_t>(position);
}

} // namespace kit
