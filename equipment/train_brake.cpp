/*
 * Lumps the train's wagons into brake groups sized from the composition, then steps air along them
 * on every tick. The leading section's pipe feeds group 1, each group's pipe feeds the next, and
 * every group runs its passenger or freight distributor right after its own inflow.
 * BuildBrakeGroups must run before the train steps, which do nothing while BrakeGroupCount is 0.
 * SetBrakeGroupsPressing may come before or after it, since every build reapplies the stored
 * pressing. ApplyStandingTrainBrake drives the same distributor steps to leave a standing train
 * applied.
 */
#include "equipment/train_brake.h"

#include <algorithm>
#include <cmath>

#include "base/instructor_events.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "equipment/brake_valves.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"
#include "world/lead_section.h"

std::vector<TCarBrakeUnit> BrakeGroups(1);
uint8_t BrakeGroupCount = 0;
uint8_t BrakeGroupsFreight = 0;

uint8_t EptEnabled = 0;
int32_t TrainPipeCockId = 0;
int32_t EmergencyValveId = 0;
int32_t BrakeValveCockId = 0;

namespace {

double groupsPressing = -1.0; // tf shared by the groups; below 0 each wagon's own

// Passenger distributor modes.
constexpr int16_t kModeReleaseFast = 1;
constexpr int16_t kModeRelease = 2;
constexpr int16_t kModeLap = 3;
// Handled like lap in the distributor's switch; the mode selection never picks it.
constexpr int16_t kModeLapUnused = 4;
constexpr int16_t kModeService = 5;
constexpr int16_t kModeEmergency = kDistributorEmergency;

// Volumes, flow factor and brake force of a group of k wagons; pressures stay.
void SizeBrakeGroup(TCarBrakeUnit& u, int32_t k, bool freight) {
    // Volumes grow linearly with k while the flow factor grows as its square root. For k = 4 the
    // pipe is 40 L passenger or 20 L freight, the auxiliary reservoir 312 L, and every orifice
    // passes twice a single wagon's flow.
    u.WagonCount = static_cast<uint8_t>(k);
    u.FlowFactor = static_cast<float>(std::sqrt(static_cast<double>(k)));
    u.BrakePipe.Volume = static_cast<float>((freight ? 5.0 : 10.0) * k);
    u.AuxReservoir.Volume = static_cast<float>(78.0 * k);
    u.ChamberA.Volume = static_cast<float>(k);
    u.ChamberB.Volume = static_cast<float>(0.5 * k);
    u.EptChamber.Volume = static_cast<float>(1.5 * k);
    u.BrakeCylinder.Volume = static_cast<float>(23.0 * k);
    u.WorkingChamber.Volume = static_cast<float>(6.0 * k);
    u.SpoolChamber.Volume = static_cast<float>(6.0 * k);
    // Per-wagon force times k; ShareGroupsPressing overwrites it while a shared pressing is set.
    u.BrakeForce = static_cast<float>(BrakePressureOn100 / 100.0 * WagonMass * k);
}

// Builds `count` groups of `size` wagons, the last one taking the rest of n.
void BuildEvenGroups(int32_t n, int32_t size, bool freight, float tm) {
    // The count is rounded half to even, so the last group may be short or long. For example, n =
    // 23 with size 5 gives 5 groups with 3 wagons in the last, and n = 22 gives 4 groups with 7 in
    // the last.
    const int32_t count = static_cast<int32_t>(RoundHalfEven(static_cast<double>(n) / size));
    BrakeGroupCount = static_cast<uint8_t>(count);
    // Element 0 stays an unused default so that groups are indexed 1..count.
    BrakeGroups.assign(static_cast<size_t>(count) + 1, TCarBrakeUnit{});
    for (int32_t g = 1; g <= count; ++g) {
        // The working and spool chambers start at 97% of the pipe pressure here, unlike the
        // single-group train, which starts them at tm.
        FillBrakeGroup(BrakeGroups[static_cast<size_t>(g)], size, freight, tm,
                       static_cast<float>(0.97 * tm));
    }
    // Only the volumes, flow factor and force of the last group are resized; the pressures
    // FillBrakeGroup set stay.
    SizeBrakeGroup(BrakeGroups[static_cast<size_t>(count)], n - (count - 1) * size, freight);
}

void ShareGroupsPressing() {
    // Splits groupsPressing by wagon share: 100 tf over groups of 5, 5 and 3 wagons gives about
    // 38.5, 38.5 and 23.1 tf.
    int32_t wagons = 0;
    for (int32_t g = 1; g <= BrakeGroupCount; ++g)
        wagons += BrakeGroups[static_cast<size_t>(g)].WagonCount;
    // With the shared pressing off, or with no wagons, each group keeps the per-wagon force from
    // SizeBrakeGroup.
    if (groupsPressing < 0.0 || wagons <= 0) return;
    for (int32_t g = 1; g <= BrakeGroupCount; ++g) {
        TCarBrakeUnit& u = BrakeGroups[static_cast<size_t>(g)];
        u.BrakeForce = static_cast<float>(groupsPressing * u.WagonCount / wagons);
    }
}

} // namespace

void FillBrakeGroup(TCarBrakeUnit& unit, int32_t wagons, bool freight, float tmPressure,
                    float chamberPressure) {
    // Resets the whole unit first, so no state from an earlier build survives.
    unit = TCarBrakeUnit{};
    SizeBrakeGroup(unit, wagons, freight);
    // Freight distributors start in mode 0, a zero cylinder target; passenger ones start in
    // release.
    unit.DistributorMode = freight ? 0 : kModeRelease;
    unit.BrakePipe.Pressure = tmPressure;
    unit.AuxReservoir.Pressure = tmPressure;
    unit.ChamberB.Pressure = tmPressure;
    unit.WorkingChamber.Pressure = chamberPressure;
    unit.SpoolChamber.Pressure = chamberPressure;
}

void BuildBrakeGroups() {
    // Starts from an empty table, so the early return for no wagons leaves BrakeGroupCount at 0.
    BrakeGroups.assign(1, TCarBrakeUnit{});
    BrakeGroupCount = 0;
    // Any value but 1 is a passenger train, as everywhere else.
    const bool freight = Freight == 1;
    BrakeGroupsFreight = freight ? 1 : 0;
    const int32_t f = freight ? 1 : 0;
    // The wagon table holds at most kMaxWagons; a larger count never reaches the groups.
    const int32_t n = std::min(WagonsAmount, kMaxWagons);
    const float tm = static_cast<float>(GetSetting("TMPressure").RealValue);
    if (n <= 0) return;

    // Up to 7 passenger or 14 freight wagons form one group; longer trains get groups of 5 or 10.
    if (n <= 7 * (f + 1)) {
        BrakeGroupCount = 1;
        BrakeGroups.assign(2, TCarBrakeUnit{});
        FillBrakeGroup(BrakeGroups[1], n, freight, tm, tm);
    } else {
        BuildEvenGroups(n, 5 * (f + 1), freight, tm);
        // Freight trains over 60 wagons are rebuilt from scratch in groups of 15: 70 wagons give 5
        // groups, with 10 in the last.
        if (freight && n > 60) BuildEvenGroups(n, 15, freight, tm);
    }
    ShareGroupsPressing();
}

void SetBrakeGroupsPressing(double tonnes) {
    groupsPressing = tonnes;
    ShareGroupsPressing();
}

TCarBrakeUnit* LeadingBrakeUnit() {
    // Sections are 0-based, unlike the groups.
    if (LocoSectionCount < 1) return nullptr;
    return &LocoSections[0].BrakeUnit;
}

void PneumaticTrainStep(uint8_t endCockOpen) {
    TCarBrakeUnit* lead = LeadingBrakeUnit();
    if (lead != nullptr && endCockOpen == 1) {
        if (WagonsAmount == 0 || WagonsCoupled == 0) {
            // An open end cock with no train behind it vents the locomotive's pipe.
            PneumaticVent(lead->BrakePipe, 10.0);
        } else if (EventState(kAirEventBlockedPipe) == 0 && BrakeGroupCount > 0) {
            // While the blocked-pipe event is 1 the locomotive is cut from the train, though the
            // groups below still step.
            PneumaticFlow(lead->BrakePipe, BrakeGroups[1].BrakePipe, 10.0);
        }
    }

    if (BrakeGroupCount > 0) {
        if (BrakeGroupsFreight == 1) {
            // The flows run front to back within one step, and each group's distributor runs right
            // after the flow into its own pipe.
            AirDistributorFreightStep(BrakeGroups[1]);
            for (int32_t g = 2; g <= BrakeGroupCount; ++g) {
                // Groups are coupled at 10 in a freight train and at 8 in a passenger one.
                PneumaticFlow(BrakeGroups[static_cast<size_t>(g) - 1].BrakePipe,
                              BrakeGroups[static_cast<size_t>(g)].BrakePipe, 10.0);
                AirDistributorFreightStep(BrakeGroups[static_cast<size_t>(g)]);
            }
        } else {
            AirDistributorEptStep(EptEnabled, EptCommand, BrakeGroups[1], 1.3f);
            // eptRest equals EptEnabled unless the EPT-down event is 1. Then groups 2 onward get 0
            // and vent their EPT chambers, while group 1 keeps EPT.
            const int32_t eptRest = EptEnabled * (1 - (EventState(kAirEventEptDown) == 1));
            for (int32_t g = 2; g <= BrakeGroupCount; ++g) {
                PneumaticFlow(BrakeGroups[static_cast<size_t>(g) - 1].BrakePipe,
                              BrakeGroups[static_cast<size_t>(g)].BrakePipe, 8.0);
                AirDistributorEptStep(eptRest, EptCommand, BrakeGroups[static_cast<size_t>(g)],
                                      1.3f);
            }
        }
    }

    // Vents after the groups have stepped, so the train feels the drop on the next step.
    if (lead != nullptr && EmergencyValveId > 0 && AirCockState(EmergencyValveId) == 1) {
        PneumaticVent(lead->BrakePipe, 15.0);
    }
}

void PneumaticTrainStepEmu() {
    if (BrakeGroupCount == 0) return;
    // Unlike PneumaticTrainStep there is no locomotive end and no emergency valve, and the EPT
    // release rate is 1.8 instead of 1.3.
    AirDistributorEptStep(EptEnabled, EptCommand, BrakeGroups[1], 1.8f);
    const int32_t eptRest = EptEnabled * (1 - (EventState(kAirEventEptDown) == 1));
    for (int32_t g = 2; g <= BrakeGroupCount; ++g) {
        PneumaticFlow(BrakeGroups[static_cast<size_t>(g) - 1].BrakePipe,
                      BrakeGroups[static_cast<size_t>(g)].BrakePipe, 8.0);
        AirDistributorEptStep(eptRest, EptCommand, BrakeGroups[static_cast<size_t>(g)], 1.8f);
    }
}

void AirDistributorEptStep(int32_t eptOn, int32_t command, TCarBrakeUnit& u, float releaseRate) {
    const double ff = u.FlowFactor;
    TAirVolume& pipe = u.BrakePipe;
    TAirVolume& aux = u.AuxReservoir;
    TAirVolume& tc = u.BrakeCylinder;
    TAirVolume& e = u.EptChamber;
    // ReleaseFigure stays 0 unless a vent of the cylinder below records its pressure.
    u.ReleaseFigure = 0.0;

    // Acts on the mode chosen in the previous step; the new mode is picked only after these flows.
    switch (u.DistributorMode) {
    case kModeReleaseFast:
    case kModeRelease:
        PneumaticFlow(aux, pipe, 2.17 * ff);
        PneumaticFlow(pipe, u.ChamberB, 0.8 * ff);
        if (u.CylinderControl == 1) {
            PneumaticVent(tc, 4.0 * ff);
            u.ReleaseFigure = tc.Pressure;
        }
        PneumaticVent(u.ChamberA, 1.0 * ff);
        break;
    case kModeLap:
    case kModeLapUnused:
        break;
    case kModeService:
        if (u.CylinderControl == 1) PneumaticFlow(aux, tc, 4.0 * ff);
        PneumaticFlow(pipe, u.ChamberA, 1.0 * ff);
        break;
    // Emergency fills the cylinder from ChamberB and the auxiliary reservoir, and it vents the
    // pipe further while ChamberB is below the pipe.
    case kModeEmergency:
        if (u.CylinderControl == 1) PneumaticFlow(u.ChamberB, tc, 1.0 * ff);
        if (u.ChamberB.Pressure < pipe.Pressure) PneumaticVent(pipe, 4.0 * ff);
        if (u.CylinderControl == 1) PneumaticFlow(aux, tc, 5.5 * ff);
        break;
    default:
        break;
    }

    // The mode comes from pipe minus auxiliary reservoir, and between -0.025 and 0.1 it is left
    // unchanged. For example, a pipe of 4.9 against 5.0 gives -0.1, which is service, while 5.05
    // against 5.0 keeps the old mode.
    const double d = static_cast<double>(pipe.Pressure) - aux.Pressure;
    if (d > 1.0) {
        u.DistributorMode = kModeReleaseFast;
    } else if (d > 0.1) {
        u.DistributorMode = kModeRelease;
    } else if (-d > 1.0) {
        u.DistributorMode = kModeEmergency;
    } else if (-d > 0.075) {
        u.DistributorMode = kModeService;
    } else if (-d > 0.025) {
        u.DistributorMode = kModeLap;
    }

    // The EPT chamber takes over the cylinder while its pressure is above the cylinder's; the
    // pneumatic cylinder paths act only under control 1.
    u.CylinderControl = e.Pressure > tc.Pressure ? 2 : 1;

    // With EPT off the state is forced to 1, which vents the EPT chamber. A command outside 0..2
    // keeps the last state, and state 2 holds the chamber.
    if (eptOn != 1) {
        u.EptState = 1;
    } else if (command >= 0 && command <= 2) {
        u.EptState = static_cast<uint8_t>(command + 1);
    }

    if (u.EptState == 3) {
        PneumaticFlow(aux, e, 1.5 * ff);
    } else if (u.EptState == 1) {
        PneumaticVent(e, releaseRate * ff);
    }

    if (u.CylinderControl == 2) {
        if (e.Pressure > tc.Pressure) {
            u.CylinderState = 3;
        } else if (e.Pressure < tc.Pressure) {
            u.CylinderState = 1;
        }
        // Within 0.1 of each other the cylinder holds, and this overrides the comparison above.
        if (std::fabs(static_cast<double>(e.Pressure) - tc.Pressure) < 0.1) u.CylinderState = 2;

        if (u.CylinderState == 3) {
            PneumaticFlow(aux, tc, 4.0 * ff);
        } else if (u.CylinderState == 1) {
            PneumaticVent(tc, 4.0 * ff);
            u.ReleaseFigure = tc.Pressure;
        }
    }

    // Leaks apply only in plain release (mode 2), not in fast release, and scale with TMdensity.
    if (u.DistributorMode == kModeRelease) {
        const double leak = 0.5 * TMdensity * ff;
        PneumaticVent(pipe, leak);
        PneumaticVent(aux, leak * 2.8);
        PneumaticVent(tc, leak * 1.5);
    }
}

void AirDistributorFreightStep(TCarBrakeUnit& u) {
    const double ff = u.FlowFactor;
    TAirVolume& pipe = u.BrakePipe;
    TAirVolume& aux = u.AuxReservoir;
    TAirVolume& a = u.ChamberA;
    TAirVolume& w = u.WorkingChamber;
    TAirVolume& s = u.SpoolChamber;
    TAirVolume& tc = u.BrakeCylinder;

    // The auxiliary reservoir only charges from the pipe, it never feeds it.
    if (pipe.Pressure > aux.Pressure) PneumaticFlow(pipe, aux, 1.3 * ff);

    // A dead band of 0.02 between pipe and working chamber: the state is 1 while the pipe is
    // above, -1 while it is below, 0 in between.
    if (w.Pressure + 0.02 < pipe.Pressure) {
        u.CylinderState = 1;
    } else if (w.Pressure - 0.02 > pipe.Pressure) {
        u.CylinderState = -1;
    } else {
        u.CylinderState = 0;
    }
    const int8_t state = u.CylinderState;

    if (state == 1) PneumaticFlow(pipe, w, 0.8 * ff);
    // Extra charging of the working chamber while it is above 3.5 and chamber A is nearly empty.
    if (w.Pressure > 3.5f && a.Pressure < 0.5f) PneumaticFlow(pipe, w, 0.9 * ff);
    if (u.DistributorMode == 0) PneumaticFlow(w, s, 0.5 * ff);
    if (state == 1 && s.Pressure > 3.5f) PneumaticFlow(w, s, 0.6 * ff);
    if (state == -1) {
        PneumaticFlow(w, a, 1.0 * ff);
        PneumaticFlow(pipe, a, 1.0 * ff);
    }
    if (u.DistributorMode == 0 || state == 1) PneumaticVent(a, 5.0 * ff);

    // The mode holds 25 times the spool-over-working difference, rounded, so the target is 2.5
    // times that difference. Spool 5.0 and working 4.6 give mode 10 and a target of 1.0; a
    // difference of exactly 0.1 keeps the old mode.
    const double sw = static_cast<double>(s.Pressure) - w.Pressure;
    if (sw > 0.1) {
        u.DistributorMode = static_cast<int16_t>(RoundHalfEven(sw * 25.0));
    } else if (sw < 0.1) {
        u.DistributorMode = 0;
    }
    const double target = u.DistributorMode / 10.0;

    PneumaticRepeater(0, aux, tc, target, static_cast<float>(10.0 * ff));
    // How far the cylinder stands above the target, else 0.
    u.ReleaseFigure = target < tc.Pressure ? tc.Pressure - target : 0.0;

    // Freight leaks act on every step, on the pipe and the cylinder only.
    const double leak = 0.5 * TMdensity * ff;
    PneumaticVent(pipe, leak);
    PneumaticVent(tc, leak * 1.5);
}

namespace {

// A service application of one brake unit, as the driver's valve in its service position
// makes it: the pipe lowered by 0.02 a step (at most 100 s of it) down to `held`, then held
// there for 30 s while the distributor laps. A pipe already below `held` stays where it is.
void ApplyServiceAndLap(TCarBrakeUnit& u, float held, bool freight, float releaseRate) {
    constexpr int kReductionSteps = 1000, kLapSteps = 300;
    // Never raises the pipe: a pipe already below held becomes the target itself.
    const float target = std::min(held, u.BrakePipe.Pressure);
    int lapped = 0;
    // Ends after 300 lapped steps or 1300 steps in all. Going from 5.0 to 3.5 takes about 75
    // reduction steps before lapping starts.
    for (int step = 0; step < kReductionSteps + kLapSteps && lapped < kLapSteps; ++step) {
        if (step < kReductionSteps && u.BrakePipe.Pressure > target + 0.02f) {
            u.BrakePipe.Pressure -= 0.02f;
        } else {
            u.BrakePipe.Pressure = target;
            ++lapped;
        }
        // eptOn 0 keeps the EPT part in release, so a passenger cylinder is applied pneumatically.
        if (freight)
            AirDistributorFreightStep(u);
        else
            AirDistributorEptStep(0, 0, u, releaseRate);
    }
    // Leaves the pipe exactly at the target, whatever the last distributor step did.
    u.BrakePipe.Pressure = target;
}

} // namespace

float ApplyStandingTrainBrake(bool multipleUnit) {
    const float charged = BrakeGroupCount > 0
                              ? BrakeGroups[1].BrakePipe.Pressure
                              : static_cast<float>(GetSetting("TMPressure").RealValue);
    // A charged pipe of 5.0 gives 3.5; the result is never below 0.
    const float held = std::max(0.0f, charged - kStandingReduction);
    // The multiple units' cars, their head car among them, all carry the passenger
    // distributor with its electro-pneumatic part.
    const bool freight = BrakeGroupsFreight == 1 && !multipleUnit;
    const float releaseRate = multipleUnit ? 1.8f : 1.3f;
    for (int32_t g = 1; g <= BrakeGroupCount; ++g)
        ApplyServiceAndLap(BrakeGroups[static_cast<size_t>(g)], held, freight, releaseRate);
    // Clamped to the size of the section table.
    const int sections = std::min<int>(LocoSectionCount, kMaxLocoSections);
    for (int s = 0; s < sections; ++s) {
        TCarBrakeUnit& u = LocoSections[static_cast<size_t>(s)].BrakeUnit;
        if (multipleUnit) {
            ApplyServiceAndLap(u, held, false, releaseRate);
        } else {
            // A locomotive's own distributor is the unit's: it stands charged to the
            // lowered pipe, so its cylinders are left to its own brake valve.
            u.BrakePipe.Pressure = std::min(u.BrakePipe.Pressure, held);
            u.AuxReservoir.Pressure = std::min(u.AuxReservoir.Pressure, held);
            u.ChamberB.Pressure = std::min(u.ChamberB.Pressure, held);
        }
    }
    return held;
}

void ResetTrainBrake() {
    // Also turns the shared pressing off, so later builds use per-wagon forces.
    BrakeGroups.assign(1, TCarBrakeUnit{});
    BrakeGroupCount = 0;
    BrakeGroupsFreight = 0;
    groupsPressing = -1.0;
    EptEnabled = 0;
    TrainPipeCockId = 0;
    EmergencyValveId = 0;
    BrakeValveCockId = 0;
}
