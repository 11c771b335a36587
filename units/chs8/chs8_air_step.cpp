// The ChS8's air step, worker job B after the circuit step: both brake valves and the
// train pipe, the bogies' brake cylinders through their reducers, the reservoirs of the
// main switches and the control air, the governor, the pneumatic drums of the bogies,
// drain cocks, leaks and the safety valve.
#include "units/chs8/chs8_roles.h"

#include "base/driver_input.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "equipment/brake_valves.h"
#include "equipment/pneumatic.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"

using namespace kit;

namespace {

// Sound slot played whenever reservoir 902 is above 10 at the end of the step.
constexpr int32_t kSlotSafetyValve = 8;

// Every id below is registered by the load; a missing one stands for an empty volume.
TAirVolume& V(int32_t id) {
    // Every missing id returns this one shared object, cleared on each call. A write through it is
    // lost at the next missing lookup.
    static TAirVolume none;
    TAirVolume* v = FindAirVolume(id);
    if (v != nullptr) return *v;
    none = {};
    return none;
}
float P(int32_t id) {
    return Pressure(id);
}
// Only state 1 counts as open; every other state counts as shut.
bool Open(int32_t cock) {
    return AirCockState(cock) == 1;
}
// Scans ventils 1..VentilCount; the first one with a matching id decides, and no match means shut.
bool VentilOpen(int32_t id) {
    for (int32_t i = 1; i <= VentilCount; ++i)
        if (Ventils[static_cast<size_t>(i)].Id == id)
            return Ventils[static_cast<size_t>(i)].Open == 1;
    return false;
}

// A bogie's cylinder behind the locomotive valve (c) and the train brake (a), and the
// pilot of its neighbour.
void CylinderAndPilot(int32_t cockC, int32_t cockA, int32_t train, int32_t cylinder,
                      int32_t pilot) {
    // With only the train cock open the cylinder rises to the train pressure but is never lowered
    // here. With both open it takes the larger of 950 and the train pressure. With only the
    // locomotive cock open it rises to 950. With both shut it is left as it is.
    const bool c = Open(cockC), a = Open(cockA);
    const float l = P(950), t = P(train);
    TAirVolume& cyl = V(cylinder);
    if (!c && a) {
        if (t >= cyl.Pressure) cyl.Pressure = t;
    } else if (c && a) {
        cyl.Pressure = l >= t ? l : t;
    } else if (c && !a) {
        if (l >= cyl.Pressure) cyl.Pressure = l;
    }
    TAirVolume& p = V(pilot);
    // With the locomotive cock open the pilot takes the larger pressure; otherwise it only rises
    // to the train pressure.
    if (c)
        p.Pressure = l >= t ? l : t;
    else if (t > p.Pressure)
        p.Pressure = t;
}

// Sets value to more when first holds the higher pressure and to less when it holds the lower. At
// equal pressures value is left unchanged.
void Drum(int32_t first, int32_t second, int8_t& value, int8_t more, int8_t less) {
    if (P(first) > P(second)) value = more;
    if (P(first) < P(second)) value = less;
}

// Closes the node below low and opens it above high, keeping its state in between. For 43012 that
// means closing below 7.5 and opening above 9.0.
void Hysteresis(int32_t node, float pressure, float low, float high) {
    if (pressure < low && Closed(node) == 0) SetClosed(node, true);
    if (pressure > high && Closed(node) == 1) SetClosed(node, false);
}

} // namespace

void Chs8_AirStep() {
    // The step reads two sections and bogies 1 to 4, so it does nothing on a smaller unit.
    if (LocoSectionCount < 2 || BogieCount < 4) return;
    TCarBrakeUnit& unit1 = LocoSections[0].BrakeUnit;
    TCarBrakeUnit& unit2 = LocoSections[1].BrakeUnit;

    BrakeValve254Step(254, AirCockState(9921), AirCockState(9922),
                      static_cast<float>(LocoValvePosition), V(902), V(950));
    BrakeValve395Step(
        static_cast<uint8_t>(DriverValveMode), static_cast<uint8_t>(AirCockState(9841)),
        static_cast<uint8_t>(AirCockState(9881)), EptCommand, unit1.BrakePipe, V(902), V(9091));
    // The second section's pipe only mirrors the first one's; it is copied after the 395 has set
    // that pipe and before the train step.
    unit2.BrakePipe.Pressure = unit1.BrakePipe.Pressure;
    PneumaticTrainStep(static_cast<uint8_t>(AirCockState(TrainPipeCockId)));

    V(3771).Pressure = unit1.BrakePipe.Pressure;
    V(3772).Pressure = unit2.BrakePipe.Pressure;
    // Each of these nodes is set to the opposite of its partner's closed state.
    SetClosed(377134, Closed(377112) != 1);
    SetClosed(377234, Closed(377212) != 1);

    // These flows run one way only, and only while the source is at the higher pressure.
    if (Open(10021) && unit1.BrakePipe.Pressure > P(90412))
        PneumaticFlow(unit1.BrakePipe, V(90412), 10);
    if (Open(10022) && unit2.BrakePipe.Pressure > P(90434))
        PneumaticFlow(unit2.BrakePipe, V(90434), 10);
    if (Open(9991) && P(902) > P(90412)) PneumaticFlow(V(902), V(90412), 10);
    if (Open(9992) && P(902) > P(90434)) PneumaticFlow(V(902), V(90434), 10);

    // Kept so that cocks 10191 and 10192 can copy the cylinder pressures further down.
    V(9381).Pressure = unit1.BrakeCylinder.Pressure;
    V(9382).Pressure = unit2.BrakeCylinder.Pressure;

    // Above 80 km/h with the speed valve fed the train brake acts 1.75 times harder.
    const double t1 = P(3481) * (P(36101) > 1.0f && TrainSpeed > 80.0 ? 1.75 : 1.0);
    // For example, 2 bar at 3481 with 36101 above 1 at 90 km/h gives the repeater a target of 3.5.
    PneumaticRepeater(9961, V(90412), V(9501), t1, 10);
    const double t2 = P(3482) * (P(36102) > 1.0f && TrainSpeed > 80.0 ? 1.75 : 1.0);
    PneumaticRepeater(9964, V(90434), V(9502), t2, 10);

    CylinderAndPilot(9931, 9951, 9501, 91212, 9503);
    CylinderAndPilot(9932, 9952, 9502, 91278, 9504);
    // The pilot pressures set just above are the targets here, so CylinderAndPilot must run first.
    if (Open(9971)) PneumaticRepeater(9962, V(90412), V(91234), P(9503), 10);
    if (Open(9972)) PneumaticRepeater(9963, V(90434), V(91256), P(9504), 10);

    if (Open(10221) && P(902) > P(9161)) PneumaticFlow(V(902), V(9161), 15);
    if (Open(10231)) PneumaticFlow(V(9161), V(9061), 15);
    if (Open(10222) && P(902) > P(9164)) PneumaticFlow(V(902), V(9164), 15);
    if (Open(10232)) PneumaticFlow(V(9164), V(9062), 15);
    // With the cock open, 8081 copies 9161 outright; the hysteresis at 808112 below reads this
    // copy.
    if (Open(10131)) V(8081).Pressure = P(9161);
    if (Open(10132)) V(8082).Pressure = P(9164);
    // Control air is charged only while it stays below 5.0.
    if (Open(9911) && P(902) > P(9031) && P(9031) < 5.0f) PneumaticFlow(V(902), V(9031), 15);
    if (Open(9912) && P(902) > P(9032) && P(9032) < 5.0f) PneumaticFlow(V(902), V(9032), 15);

    if (Open(1005)) Hysteresis(43012, P(902), 7.5f, 9.0f);

    Drum(31211, 31221, Bogies[1].Direction, 1, -1);
    // For bogies 2 and 4 the pressures are compared in the opposite order, so the same air gives
    // them the opposite direction.
    Drum(131221, 131211, Bogies[2].Direction, 1, -1);
    Drum(31212, 31222, Bogies[3].Direction, 1, -1);
    Drum(131222, 131212, Bogies[4].Direction, 1, -1);
    // The cut flags are copied to int8_t because Drum writes through int8_t&; they are written
    // back after the four drums. A cut is 1 when the second pressure is higher.
    int8_t cut[4] = {};
    for (int b = 0; b < 4; ++b)
        cut[b] = static_cast<int8_t>(Bogies[static_cast<size_t>(b + 1)].TractionCut);
    Drum(71211, 71221, cut[0], 0, 1);
    Drum(171211, 171221, cut[1], 0, 1);
    Drum(71212, 71222, cut[2], 0, 1);
    Drum(171212, 171222, cut[3], 0, 1);
    for (int b = 0; b < 4; ++b)
        Bogies[static_cast<size_t>(b + 1)].TractionCut = static_cast<uint8_t>(cut[b]);

    Hysteresis(808112, P(8081), 8.0f, 8.5f);
    Hysteresis(808212, P(8082), 8.0f, 8.5f);

    if (VentilOpen(36501)) PneumaticVent(unit1.BrakeCylinder, 16);
    if (VentilOpen(36502)) PneumaticVent(unit2.BrakeCylinder, 16);
    if (Open(10191)) V(3641).Pressure = P(9381);
    if (Open(10192)) V(3642).Pressure = P(9382);

    // The table holds references, so each V() lookup is made once, when the table is built.
    const struct {
        int32_t Cock;
        TAirVolume& Volume;
        double K;
    } drains[] = {{10038, V(9061), 100},
                  {100319, V(9062), 100},
                  {9993, V(9061), 25},
                  {9994, V(9062), 25},
                  {10036, V(902), 400},
                  {100317, V(902), 400},
                  {10032, V(90412), 100},
                  {100314, V(90434), 100},
                  {10033, V(90412), 100},
                  {100313, V(90434), 100},
                  {100310, V(9031), 100},
                  {100321, V(9032), 100},
                  {10039, unit1.AuxReservoir, 100},
                  {100320, unit2.AuxReservoir, 100}};
    for (const auto& d : drains)
        if (Open(d.Cock)) PneumaticVent(d.Volume, d.K);

    // These leaks act on every step, whether or not any cock is open.
    PneumaticVent(V(9061), 0.0625);
    PneumaticVent(V(9062), 0.0625);
    PneumaticVent(V(902), 0.25);
    // Above 10 the safety valve sounds and vents 902 at a far higher rate than its standing leak.
    if (P(902) > 10.0f) {
        SoundPlay(kSlotSafetyValve);
        PneumaticVent(V(902), 49);
    }
}
