// The ChS8's auxiliary step, every process tick: the contacts the cam drives carry, the
// cab ammeter's load, the cab lamp, the switch click, the pantograph spark and the
// supply voltage of each section.
#include "units/chs8/chs8_roles.h"

#include "base/driver_input.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/unit_io.h"
#include "equipment/circuit_solver.h"
#include "equipment/vehicle_registries.h"
#include "units/chs8/chs8_state.h"
#include "units/kit/node_access.h"

#include <cmath>

using namespace kit;

namespace {

// Sound slot played by the switch click in Chs8_AuxStep.
constexpr int32_t kSlotClick = 22;

// Contacts of a cam drive by the last digits of their ids (157s12 ... 157s27, s the
// section), closed (1) at positions 10, 15, ..., 45.
struct TDriveContact {
    // Example: Suffix 12, Scale 100 and section 1 give (1570 + 1) * 100 + 12 = 157112. Suffix 910
    // needs Scale 1000, so section 2 gives 1572910.
    int32_t Suffix, Scale; // id = 157 * Scale * 10 + s * Scale + Suffix
    uint8_t ClosedAt[8];
};
constexpr TDriveContact kDriveContacts[] = {
    {12, 100, {1, 1, 1, 1, 0, 0, 0, 0}},   {34, 100, {0, 0, 1, 1, 1, 1, 0, 0}},
    {56, 100, {1, 0, 0, 0, 0, 1, 1, 1}},   {78, 100, {0, 0, 0, 1, 1, 1, 0, 0}},
    {910, 1000, {0, 0, 0, 1, 1, 1, 1, 1}}, {11, 100, {1, 1, 1, 0, 1, 1, 1, 0}},
    {13, 100, {1, 0, 1, 1, 1, 0, 1, 1}},   {15, 100, {1, 0, 0, 0, 0, 0, 0, 0}},
    {17, 100, {0, 0, 1, 0, 0, 0, 1, 0}},   {19, 100, {1, 0, 1, 0, 1, 0, 1, 0}},
    {21, 100, {1, 0, 0, 0, 0, 0, 0, 0}},   {23, 100, {0, 0, 0, 0, 1, 0, 0, 0}},
    {25, 100, {1, 0, 0, 0, 0, 0, 0, 0}},   {27, 100, {0, 0, 0, 0, 1, 0, 0, 0}},
};

int32_t DriveContactId(const TDriveContact& c, int section) {
    return (1570 + section) * c.Scale + c.Suffix;
}

void DriveContacts(int section, int32_t position) {
    // A position is a multiple of 5 from 10 to 45. For any other value every contact keeps its
    // last state.
    if (position < 10 || position > 45 || position % 5 != 0) return; // no position: they stay
    // Example: position 25 gives k = (25 - 10) / 5 = 3, so each contact takes ClosedAt[3].
    const size_t k = static_cast<size_t>((position - 10) / 5);
    for (const TDriveContact& c : kDriveContacts)
        SetClosed(DriveContactId(c, section), c.ClosedAt[k] == 1);
}

// The first lamp whose Minus node reads 1 wins, so the table order is the priority. Its place and
// colour become the cab light, at battery / Divisor; for example 50 V / 8 = 6.25. If no node reads
// 1, the intensity is 0 and the last place and colour stay.
void CabLamp(double battery) {
    struct TLamp {
        int32_t Node;
        double X, Y, Z;
        int32_t Colour;
        double Divisor;
    };
    constexpr TLamp kLamps[] = {{63301, 0.0, 7.1, 3.7, 0xDDFFFF, 8.0},
                                {63401, 0.0, 7.1, 3.7, 0xDDFFFF, 16.0},
                                {63501, 0.0, 7.1, 3.7, 0x22FF00, 16.0},
                                {63601, 0.85, 7.3, 3.5, 0xDDFFFF, 64.0}};
    double& intensity = CabAnimValues[kCabLightIntensity];
    for (const TLamp& lamp : kLamps) {
        if (Minus(lamp.Node) != 1) continue;
        CabLightX = lamp.X;
        CabLightY = lamp.Y;
        CabLightZ = lamp.Z;
        CabLightColor = lamp.Colour;
        intensity = battery / lamp.Divisor;
        return;
    }
    intensity = 0.0;
}

void Spark() {
    // When WeakComputer is set, PantographSpark keeps its previous value.
    if (WeakComputer != 0) return;
    // The window widens with motor current: 750 gives w = 0.1 + 0.01 = 0.11.
    const double w = Wheelsets[1].MotorCurrent / 7500.0 + 0.01;
    const double l1 = LocoSections[0].PantographLift[0], l2 = LocoSections[1].PantographLift[0];
    // There is a spark only while one section's pantograph is within w of lift 0.7 and the other
    // is below 0.7.
    PantographSpark =
        (std::fabs(l1 - 0.7) < w && l2 < 0.7) || (std::fabs(l2 - 0.7) < w && l1 < 0.7) ? 1 : 0;
}

} // namespace

void Chs8_AuxStep() {
    // With fewer than two sections or no wheelset, nothing in this step runs, including the
    // contacts and voltages.
    if (LocoSectionCount < 2 || WheelsetCount < 1) return;
    DriveContacts(1, Chs8.CamDrive[0]);
    DriveContacts(2, Chs8.CamDrive[1]);

    const double x = CircuitLoad, d = x - Chs8.SmoothedLoad;
    // Each tick closes 3 / ProcessTicksPerSecond of the gap. Example: at 100 ticks a load jump
    // from 0 to 10 moves the shown value to 0.3.
    if (d != 0.0) Chs8.SmoothedLoad += d * 3.0 / ProcessTicksPerSecond;
    // If the step overshoots so far that the new gap is wider than the old one, the value snaps to
    // the target instead.
    if (std::fabs(x - Chs8.SmoothedLoad) > std::fabs(d)) Chs8.SmoothedLoad = x;

    CabLamp(LocoSections[0].BatteryVoltage);
    if (ClickSound != 0) {
        // The flag is cleared before playing, so one request gives one click.
        ClickSound = 0;
        SoundPlay(kSlotClick);
    }
    Spark();
    // Each section's supply is the line voltage scaled by its Plus node, so it is 0 while that
    // node reads 0.
    LocoSections[0].SupplyVoltage = static_cast<float>(LineVoltage * LineVoltageFactor * Plus(151));
    LocoSections[1].SupplyVoltage = static_cast<float>(LineVoltage * LineVoltageFactor * Plus(152));
    // The line voltmeter shows only section 0's supply, gated by Plus(8800).
    Chs8.LineVoltmeter = static_cast<float>(Plus(8800)) * LocoSections[0].SupplyVoltage;
}
