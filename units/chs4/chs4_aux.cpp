// The auxiliary step of the ChS4 family, every process tick: the contacts of drive 157,
// the cab ammeter, the fan sounds, the switch click, the cab light, the pantograph
// spark and the supply voltage behind the transformer.
#include "base/morvane_header.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/unit_io.h"
#include "equipment/circuit_solver.h"
#include "equipment/vehicle_registries.h"
#include "units/chs4/chs4_constants.h"
#include "units/chs4/chs4_drive.h"
#include "units/chs4/chs4_state.h"
#include "units/kit/node_access.h"

#include <cmath>

using namespace kit;

namespace {

constexpr int32_t kSlotMotorFans = 18;
constexpr int32_t kSlotRectifierFans = 19;
constexpr int32_t kSlotClick = 29;

// Contacts of drive 157, by angle 10, 15, ..., 45.
struct TServoContact {
    int32_t Node;
    uint8_t ClosedAt[8];
};
// Each row pairs a contact node with its state at the eight angles; column k holds angle 10 + 5k,
// so every row keeps eight columns in that order.
constexpr TServoContact kServoContacts[] = {
    {15712, {1, 1, 1, 1, 0, 0, 0, 0}},   {15734, {0, 0, 1, 1, 1, 1, 0, 0}},
    {15756, {1, 0, 0, 0, 0, 1, 1, 1}},   {15778, {0, 0, 0, 1, 1, 1, 0, 0}},
    {157910, {0, 0, 0, 1, 1, 1, 1, 1}},  {1571112, {1, 1, 1, 0, 1, 1, 1, 0}},
    {1571314, {1, 0, 1, 1, 1, 0, 1, 1}}, {1571920, {1, 0, 1, 0, 1, 0, 1, 0}},
};

} // namespace

void Chs4ServoContacts(int32_t s) {
    if (s < 10 || s > 45 || s % 5 != 0) return; // no angle: the contacts stay
    // Angle 25 gives k = (25 - 10) / 5 = 3, the fourth column; angle 45 gives 7, the last.
    const size_t k = static_cast<size_t>((s - 10) / 5);
    for (const TServoContact& c : kServoContacts) SetClosed(c.Node, c.ClosedAt[k] == 1);
}

namespace {

// The section's supply voltage is written at the end of Chs4_AuxStep, after FanSounds, so the fans
// see the value from the previous tick.
bool FanRuns(int32_t node, float threshold) {
    return Plus(node) == 1 && LocoSections[0].SupplyVoltage > threshold;
}

// Slot 18 sums MotorFanGain over the first four fans; s is not reset, so slot 19 gets that sum
// plus RectifierFanGain for each running fan of the last four. With two motor fans and one
// rectifier fan running, slot 18 gets 2 x MotorFanGain and slot 19 gets 2 x MotorFanGain +
// RectifierFanGain.
void FanSounds() {
    const TChs4Constants& k = *Chs4Unit;
    double s = 0.0;
    for (int i = 0; i < 4; ++i)
        if (FanRuns(kChs4Fans[i], 19.0f)) s += k.MotorFanGain;
    SoundFade(kSlotMotorFans, s, 0.02f);
    for (int i = 4; i < 8; ++i)
        if (FanRuns(kChs4Fans[i], 19.0f)) s += k.RectifierFanGain;
    SoundFade(kSlotRectifierFans, s, 0.02f);
}

// Returns while the circuit is not ready, leaving the light as last set. Node 6200 wins over 6210;
// intensity scales with battery voltage, so 50 V gives 6.25 for the white light, 3.125 for the
// other, and 0.78 through node 6240.
void CabLight(const TLocoSection& section) {
    if (CircuitReady.load() != 1) return;
    double& intensity = CabAnimValues[kCabLightIntensity];
    if (Minus(6200) == 1 || Minus(6210) == 1) {
        const bool white = Minus(6200) == 1;
        CabLightX = 0.0;
        CabLightY = 7.7;
        CabLightZ = 3.7;
        CabLightColor = white ? 0xDDFFFF : 0x22FF00;
        intensity = section.BatteryVoltage / (white ? 8.0 : 16.0);
    } else if (Minus(6240) == 1) {
        CabLightX = 0.85;
        CabLightY = 8.6;
        CabLightZ = 3.05;
        CabLightColor = 0xDDFFFF;
        intensity = section.BatteryVoltage / 64.0;
    } else {
        intensity = 0.0;
    }
}

// Leaves PantographSpark unchanged on a weak computer or, when the unit asks for it, at 30 frames
// a second or fewer. A spark shows when j exceeds one pantograph's distance from lift 0.7 while
// the other is below 0.7: current 750 gives j = 0.11, so lifts 0.65 and 0 spark, since 0.05 <
// 0.11.
void Spark(const TLocoSection& section) {
    if (WeakComputer != 0) return;
    if (Chs4Unit->SparkNeedsFps && (GetFPS == nullptr || GetFPS() <= 30)) return;
    const double j = (WheelsetCount >= 1 ? Wheelsets[1].MotorCurrent : 0.0f) / 7500.0 + 0.01;
    const double p1 = section.PantographLift[0], p2 = section.PantographLift[1];
    PantographSpark =
        (j > std::fabs(p1 - 0.7) && p2 < 0.7) || (j > std::fabs(p2 - 0.7) && p1 < 0.7) ? 1 : 0;
}

} // namespace

void Chs4_AuxStep() {
    if (LocoSectionCount < 1) return;
    TLocoSection& section = LocoSections[0];
    Chs4ServoContacts(Chs4.ServoPosition);
    // The ammeter aims at CircuitLoad, or at zero on a unit that needs charging while the battery
    // current is not positive.
    const double target =
        !Chs4Unit->AmmeterNeedsCharge || section.BatteryCurrent > 0.0 ? CircuitLoad : 0.0;
    const double d = target - Chs4.Ammeter;
    // Each tick closes 3 / ProcessTicksPerSecond of the gap: at 30 ticks a second the needle goes
    // from 0 toward 100 to 10, then 19.
    if (d != 0.0) Chs4.Ammeter += d * 3.0 / ProcessTicksPerSecond;
    // Snaps to the target when the step left the needle farther from it than before, which only a
    // very large step can do.
    if (std::fabs(target - Chs4.Ammeter) > std::fabs(d)) Chs4.Ammeter = target;
    FanSounds();
    // The flag is cleared before playing, so one request gives one click.
    if (ClickSound != 0) {
        ClickSound = 0;
        SoundPlay(kSlotClick);
    }
    CabLight(section);
    Spark(section);
    // Zero while node 15 is unfed; the voltmeter below also needs contact 20112 closed.
    section.SupplyVoltage = static_cast<float>(LineVoltage * LineVoltageFactor * Plus(15));
    Chs4.LineVoltmeter = Closed(20112) * section.SupplyVoltage;
}
