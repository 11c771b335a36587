/*
 * Registers a unit's locomotive sections, bogies, wheelsets and hand brakes from definition rows,
 * one Add* call per row in table order. Sections and hand brakes are then patched in place, after
 * a count check that tells a refused add. Sections are indexed at count - 1, and hand brakes at
 * the count itself. Random draws happen only for bogies with a spread and for hand brakes with the
 * Random3 start.
 */
#include "units/kit/running_gear_registration.h"

#include "base/random.h"
#include "equipment/panel_registries.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/panel_registration.h"

#include <string>

namespace {

// A null name becomes an empty string, not a folder path.
std::string Picture(std::string_view folder, const char* name) {
    return name != nullptr ? UnitPicture(folder, name) : std::string();
}

} // namespace

void AddSections(std::span<const TSectionDef> sections) {
    for (const TSectionDef& d : sections) {
        const uint8_t before = LocoSectionCount;
        AddLocoSection(d.Kind, d.BatteryNode, d.ChargerNode, d.BatteryCapacity, d.PantographNode[0],
                       d.PantographNode[1]);
        // An unchanged count means the section was refused, so nothing is patched.
        if (LocoSectionCount == before) continue; // refused
        TLocoSection& s = LocoSections[LocoSectionCount - 1];
        for (int k = 0; k < 2; ++k) {
            s.PantographAirVolume[k] = d.PantographAirVolume[k];
            s.PantographPictureX[k] = d.PantographPictureX[k];
            s.PantographPictureY[k] = d.PantographPictureY[k];
            s.PantographPictureScale[k] = d.PantographPictureScale[k];
        }
        s.ControllerPosition = d.ControllerPosition;
        // A volume of 0 or less keeps what AddLocoSection gave the brake unit.
        if (d.AuxReservoirLitres > 0.0f) s.BrakeUnit.AuxReservoir.Volume = d.AuxReservoirLitres;
        if (d.BrakeCylinderLitres > 0.0f) s.BrakeUnit.BrakeCylinder.Volume = d.BrakeCylinderLitres;
    }
}

void AddBogies(std::span<const TBogieDef> bogies, std::string_view folder) {
    for (const TBogieDef& b : bogies) {
        const std::string picture = Picture(folder, b.Picture);
        // With limit 850 and spread 100, the limit becomes 850 plus Random(100); a spread of 0
        // draws nothing.
        const int32_t spread = b.OverVoltageSpread > 0 ? Random(b.OverVoltageSpread) : 0;
        AddBogie(b.X, b.Y, b.Axles, b.Section, picture, b.Scale,
                 static_cast<int16_t>(b.OverVoltageLimit + spread), b.ProtectionNode);
    }
}

void AddWheelsets(std::span<const TWheelsetDef> wheelsets, std::string_view folder) {
    for (const TWheelsetDef& w : wheelsets)
        AddWheelset(w.X, w.Y, w.MotorType, w.OverloadCurrent, w.MotorNode, w.OverloadNode,
                    w.BrakeCylinder, w.Bogie, Picture(folder, w.Picture), w.Scale);
}

void AddHandbrakes(std::span<const THandbrakeDef> handbrakes, std::string_view folder) {
    for (const THandbrakeDef& h : handbrakes) {
        // AddHandbrake applies the brake for a value of 0 or more.
        int8_t applied = h.Start == THandbrakeStart::Applied ? 0 : -1;
        // The draw is negated, so only a draw of 0 gives a value of 0 or more, which applies the
        // brake.
        if (h.Start == THandbrakeStart::Random3) applied = static_cast<int8_t>(-Random(3));
        const uint8_t before = HandbrakeCount;
        AddHandbrake(applied, h.Wheelset, h.X, h.Y, h.Scale, h.View);
        if (HandbrakeCount == before) continue; // refused
        THandbrake& added = Handbrakes[HandbrakeCount];
        // Each picture is loaded only when the row names it; otherwise the brake keeps what
        // AddHandbrake set.
        if (h.Released != nullptr)
            added.TextureReleased =
                LoadTextureAuto(UnitPicture(folder, h.Released), 0, h.ColourKey);
        if (h.Applied != nullptr)
            added.TextureApplied = LoadTextureAuto(UnitPicture(folder, h.Applied), 0, h.ColourKey);
    }
}
