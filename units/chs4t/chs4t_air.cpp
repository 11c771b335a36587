// The ChS4T's air step (worker job B) and auxiliary step (every tick): brake valves,
// the bogies' brake relays with the speed boost, reservoirs, governors, the pneumatic
// drums and the sander; then the servo's contacts, sounds, cab light, spark and supply.
#include "base/driver_input.h"
#include "base/morvane_header.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/unit_io.h"
#include "equipment/brake_valves.h"
#include "equipment/circuit_solver.h"
#include "equipment/pneumatic.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/chs4/chs4_drive.h"
#include "units/chs4t/chs4t_state.h"
#include "units/kit/node_access.h"
#include "world/lead_section.h"

#include <cmath>

using namespace kit;

namespace {

// Returns the registered volume, or on a miss a shared static scratch volume reset to one litre
// with defaults elsewhere, so whatever is written to it is lost at the next miss.
TAirVolume& V(int32_t id) {
    static TAirVolume none;
    TAirVolume* volume = FindAirVolume(id);
    if (volume != nullptr) return *volume;
    none = {.Volume = 1.0f}; // a missing volume takes part as an empty scratch one
    return none;
}
float P(int32_t id) {
    return Pressure(id);
}
// Only state 1 counts as open; every other state reads closed.
bool Open(int32_t cock) {
    return AirCockState(cock) == 1;
}

// A governor contact: closes below `low`, opens above `high`, holds in between.
void Governor(int32_t node, float pressure, float low, float high) {
    if (pressure < low && Closed(node) == 0) SetClosed(node, true);
    if (pressure > high && Closed(node) == 1) SetClosed(node, false);
}

// Feeds the bogie volumes 9111 and 9116: 915 repeats the car's brake cylinder, and 910 fills from
// 937 only at 80 km/h or more in either direction, which raises the relay target.
void BrakeCylinders(TCarBrakeUnit& unit) {
    PneumaticRepeater(0, unit.BrakeCylinder, V(915), unit.BrakeCylinder.Pressure, 10);
    if (Open(1002)) PneumaticFlow(unit.AuxReservoir, V(937), 5);
    if (Open(1021)) PneumaticFlow(V(9381), V(937), 5);
    if (!Open(1002) && !Open(1021)) PneumaticVent(V(937), 5);
    if (std::fabs(Chs4t_WheelKmh(1)) >= 80.0f)
        PneumaticFlow(V(937), V(910), 5);
    else
        PneumaticVent(V(910), 5);
    // The target for 9352 is (2·P910 + 1)·P3480: with 910 vented it equals P3480, and with 910 at
    // 1 it is three times P3480.
    PneumaticRepeater(9911, V(9041), V(9352), (2.0 * P(910) + 1.0) * P(3480), 10);
    PneumaticRepeater(9912, V(9042), V(9322), P(9352), 10);
    // Bogie 1 is fed from the relay's copy, bogie 2 from the relay output itself.
    if (Open(9901)) V(9391).Pressure = P(9352);
    // The higher of the relay copy and 9381 feeds the bogie; at equal pressure both flows run when
    // 9841 is open.
    if (P(9391) >= P(9381)) PneumaticFlow(V(9391), V(9111), 10);
    if (Open(9841) && P(9381) >= P(9391)) PneumaticFlow(V(9381), V(9111), 10);
    if (Open(9902)) V(9392).Pressure = P(9322);
    if (P(9392) >= P(9381)) PneumaticFlow(V(9322), V(9116), 10);
    if (Open(9842) && P(9381) >= P(9392)) PneumaticFlow(V(9381), V(9116), 10);
}

// Pneumatic drums: the higher of each valve pair sets the bogie; equal holds.
void Drums() {
    // Indices 1 and 2 are read, so fewer than two bogies leave both bogies unchanged.
    if (BogieCount < 2) return;
    const auto drum = [](int32_t high, int32_t low, int8_t& value) {
        if (P(high) > P(low)) value = 1;
        if (P(high) < P(low)) value = -1;
    };
    drum(31311, 31312, Bogies[1].Direction);
    drum(31322, 31321, Bogies[2].Direction);
    drum(71211, 71221, Bogies[1].TractionOn);
    drum(71212, 71222, Bogies[2].TractionOn);
}

} // namespace

void Chs4t_AirStep() {
    // After the first logic step and solve: the hint the once-a-second step left for them.
    if (!Chs4t.Stepped) {
        Chs4t.Stepped = true;
        // Built once, on the first call, and only when Professional is 0.
        if (Professional == 0) Chs4t_BuildHint();
    }
    // Only the first loco section is simulated here.
    if (LocoSectionCount < 1) return;
    TLocoSection& section = LocoSections[0];
    TCarBrakeUnit& unit = section.BrakeUnit;
    TAirVolume& pipe = unit.BrakePipe;

    BrakeValve254Step(254, AirCockState(9811), AirCockState(9812),
                      static_cast<float>(LocoValvePosition), V(902), V(9381));
    BrakeValve395Step(static_cast<uint8_t>(DriverValveMode),
                      static_cast<uint8_t>(AirCockState(9721)),
                      static_cast<uint8_t>(AirCockState(9781)), EptCommand, pipe, V(902), V(9091));
    PneumaticTrainStep(static_cast<uint8_t>(AirCockState(TrainPipeCockId)));
    // 377 copies the pipe so its pressure switch on 37712 (3.8 at setup) follows pipe pressure;
    // 37734 is set to its inverse below.
    V(377).Pressure = pipe.Pressure;

    // Each reservoir is charged from the pipe only while the pipe is higher.
    if (Open(9931) && pipe.Pressure > P(9041)) PneumaticFlow(pipe, V(9041), 5);
    if (Open(9932) && pipe.Pressure > P(9042)) PneumaticFlow(pipe, V(9042), 5);
    if (Open(9881)) PneumaticFlow(V(902), V(9041), 5);
    if (Open(9882)) PneumaticFlow(V(902), V(9042), 5);
    SetClosed(3620, EptCommand > 0);
    SetClosed(322, EptCommand == 2);
    if (Open(983)) {
        const int32_t command = Minus(30520) == 1 ? 2 : Minus(30510);
        AirDistributorEptStep(1, command, unit, 1.3f);
    }
    BrakeCylinders(unit);

    // 903 is topped up from 902 only while below 5, the pressure it starts at.
    if (Open(982) && P(903) < 5) PneumaticFlow(V(902), V(903), 15);
    if (Open(985) && P(902) > P(9171)) PneumaticFlow(V(902), V(9171), 15);
    if (Open(998)) V(808).Pressure = P(9171);
    if (Open(986)) PneumaticFlow(V(9171), V(906), 20);
    if (Open(99911)) PneumaticVent(unit.AuxReservoir, 25);
    if (Open(99912)) PneumaticVent(V(9171), 10);
    if (Open(99913)) PneumaticVent(V(906), 10);
    // Neither threshold is crossed at the starting 9.0, so the contact is left as it is until 902
    // falls below 7.5 or rises above 9.0.
    Governor(43012, P(902), 7.5f, 9.0f);
    Governor(80812, P(808), 8.0f, 8.5f);
    Drums();
    section.Sanding = P(4711) > 2.0f ? 1 : 0;
    SetClosed(37734, Closed(37712) == 0);
    // Fixed leaks from 906 and 902 on every call; while 902 stays above 10 it also vents at rate 5
    // and kSlotPetarda is played on each such call.
    PneumaticVent(V(906), 0.5);
    PneumaticVent(V(902), 1);
    if (P(902) > 10.0f) {
        SoundPlay(kSlotPetarda);
        PneumaticVent(V(902), 5);
    }
    if (Open(9991)) PneumaticVent(V(902), 10);
    if (Open(9993)) PneumaticVent(V(902), 10);
}

namespace {

constexpr int32_t kSlotFans = 18;
constexpr int32_t kSlotClick = 28;

// Each of five fans adds 0.2 and 2240 adds 0.1, only above 19 supply; halving gives a 0.55 fade
// target with all six running.
void FanSound(const TLocoSection& section) {
    double e = 0.0;
    if (section.SupplyVoltage > 19.0f) {
        for (int32_t fan : {2390, 2400, 2230, 2440, 2450})
            if (Minus(fan) == 1) e += 0.2;
        if (Minus(2240) == 1) e += 0.1;
    }
    SoundFade(kSlotFans, e / 2.0, 0.02f);
}

// The first energised lamp in table order wins, e.g. battery 64 gives intensity 8 on 6200 or 4 on
// 6210; with none lit only intensity is cleared, position and colour keep their last values.
void CabLight(const TLocoSection& section) {
    const struct {
        int32_t Node;
        double X, Y, Z;
        int32_t Colour;
        double Divisor;
    } lamps[] = {{6200, 0, 7.9, 4.4, 0xDDFFFF, 8},
                 {6210, 0, 7.9, 4.4, 0x22FF00, 16},
                 {6240, 0.96, 9.0, 3.9, 0xDDFFFF, 32}};
    double& intensity = CabAnimValues[kCabLightIntensity];
    for (const auto& l : lamps) {
        if (Minus(l.Node) != 1) continue;
        CabLightX = l.X;
        CabLightY = l.Y;
        CabLightZ = l.Z;
        CabLightColor = l.Colour;
        intensity = section.BatteryVoltage / l.Divisor;
        return;
    }
    intensity = 0.0;
}

void Spark(const TLocoSection& section) {
    if (WeakComputer != 0) return;
    // The threshold grows with wheelset 1's motor current: 750 gives 0.11, and with no wheelsets
    // it is 0.01.
    const double t = (WheelsetCount >= 1 ? Wheelsets[1].MotorCurrent : 0.0f) / 7500.0 + 0.01;
    const double p1 = section.PantographLift[0], p2 = section.PantographLift[1];
    // A spark shows when one pantograph is within the threshold of 0.7 while the other is below
    // 0.7.
    PantographSpark =
        (std::fabs(p1 - 0.7) < t && p2 < 0.7) || (std::fabs(p2 - 0.7) < t && p1 < 0.7) ? 1 : 0;
}

} // namespace

// FanSound reads SupplyVoltage before it is recomputed at the end, so it sees the previous call's
// value.
void Chs4t_AuxStep() {
    if (LocoSectionCount < 1) return;
    TLocoSection& section = LocoSections[0];
    Chs4ServoContacts(Chs4t.ServoPosition);
    Chs4t.ChargeAmmeter = section.BatteryCurrent > 0.0 ? CircuitLoad : 0.0f;
    FanSound(section);
    if (ClickSound != 0) {
        ClickSound = 0;
        SoundPlay(kSlotClick);
    }
    CabLight(section);
    Spark(section);
    section.SupplyVoltage = static_cast<float>(LineVoltage * LineVoltageFactor * Plus(15));
    // Closed(20112) scales the reading, so the meter shows zero while that node is open.
    Chs4t.LineVoltmeter = static_cast<float>(Closed(20112)) * section.SupplyVoltage;
}
