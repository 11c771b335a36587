/*
 * Turns a unit's definition rows into entries of the air and panel registries, with one registry
 * add per row in table order. Cocks' names and volumes' pressure switches are written just after
 * their add, through the entry at the registry's current count, so each add must append at that
 * 1-based index. A pressure switch comes either with its volume's row or later by volume id.
 * Switches added by id must therefore run after the add that made that volume, such as a valve's
 * own volume.
 */
#include "units/kit/air_registration.h"

#include "base/random.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"

void AddCocks(std::span<const TCockDef> cocks) {
    for (const TCockDef& c : cocks) {
        int32_t state = c.Start == TCockStart::Open ? 1 : 0;
        // The draws replace the 0 or 1 set above, and Random20Closed negates its draw.
        if (c.Start == TCockStart::Random20) state = Random(20);
        if (c.Start == TCockStart::Random20Closed) state = -Random(20);
        AddAirCock(c.Id, c.X, c.Y, state, c.Kind, c.View, c.Scale, c.MaxState);
        // The entry at AirCockCount is the one just added, so the name lands on this row's cock.
        AirCocks[static_cast<size_t>(AirCockCount)].Name = c.Name;
    }
}

void AddVolumes(std::span<const TVolumeDef> volumes) {
    for (const TVolumeDef& v : volumes) {
        AddAirVolume(v.Id, v.Litres, v.Pressure);
        // SwitchNode 0 means no switch, and the row's pressures are then not stored.
        if (v.SwitchNode != 0) {
            TAirVolume& added = AirVolumes[static_cast<size_t>(AirVolumeCount)];
            added.OnPressure = v.OnPressure;
            added.OffPressure = v.OffPressure;
            added.SwitchNode = v.SwitchNode;
        }
    }
}

void AddPressureSwitches(std::span<const TPressureSwitchDef> switches) {
    for (const TPressureSwitchDef& s : switches)
        if (TAirVolume* volume = FindAirVolume(s.Volume)) {
            volume->OnPressure = s.OnPressure;
            volume->OffPressure = s.OffPressure;
            volume->SwitchNode = s.SwitchNode;
        }
}

void AddValves(std::span<const TValveDef> valves) {
    for (const TValveDef& v : valves)
        AddVentil(v.Id, v.Feed, v.Cock, v.View, v.X, v.Y, v.Angle, v.Scale);
}

void AddGauges(std::span<const TGaugeDef> gauges) {
    for (const TGaugeDef& g : gauges)
        AddGauge(g.Volume != 0 ? AirPressureRef(g.Volume) : FixedRef(g.Value), g.Kind, g.View, g.X,
                 g.Y, g.Scale, g.Rate);
}

void EmptyAirVolumes() {
    // Only pressures are cleared, from index 1 up to the count, and the volumes' switches stay.
    for (int32_t i = 1; i <= AirVolumeCount; ++i) AirVolumes[static_cast<size_t>(i)].Pressure = 0;
}
