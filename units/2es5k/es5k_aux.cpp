// The 2ES5K's auxiliary step, every tick: the cab light, the voltage on the locomotive,
// whistle and horn, the speed regulator that sets every motor's current, the pantographs'
// lift and arc, and the switch click.
#include "units/2es5k/es5k_state.h"

#include "base/driver_input.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sim_sync.h"
#include "base/sound_slots.h"
#include "base/unit_io.h"
#include "equipment/braking.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"

#include <algorithm>
#include <cmath>

using namespace kit;

namespace {

// Sound slot numbers used by SoundFadeDown and SoundPlay below.
constexpr int32_t kSlotWhistle = 21;
constexpr int32_t kSlotHorn = 22;
constexpr int32_t kSlotClick = 29;

// value follows target at rate per second; a step past the target takes it.
void Follow(double& value, double target, double rate) {
    // Each call closes the fraction rate / ProcessTicksPerSecond of the remaining gap. A step that
    // overshoots but leaves a smaller gap is kept. Only when the gap grows, which happens when
    // that fraction exceeds 2, does the value snap to the target.
    const double before = std::fabs(target - value);
    value += (target - value) * rate / ProcessTicksPerSecond;
    if (std::fabs(target - value) > before) value = target;
}
// The float overload goes through a double copy, so both kinds of field follow the same snapping
// rule.
void Follow(float& value, double target, double rate) {
    double v = value;
    Follow(v, target, rate);
    value = static_cast<float>(v);
}

} // namespace

// The factor is 870 below 50, then falls 10 per unit of speed, with a floor of 200. For example,
// speed 80 gives 870 - 300 = 570, and the floor is reached at 117.
float Es5kBrakeFactor(double trainSpeed) {
    const double factor = trainSpeed < 50.0 ? 870.0 : 870.0 - 10.0 * (trainSpeed - 50.0);
    return static_cast<float>(std::max(factor, 200.0));
}

float Es5kRegulatorCurrent(const TEs5kRegulatorInput& in) {
    float i = in.Current;
    const float s = in.SetSpeed, v = in.WheelSpeed, limit = in.Limit;
    if (!in.Braking) {
        if (s > std::fabs(v)) {
            i = 100.0f * std::fabs(v - s);
            i = std::min(i, Es5kBrakeForceLimit(v));
            i = std::min(i, limit);
            i *= 1.0f + in.FieldStage;
        } else if (s < std::fabs(v) && i > 0.0f) {
            i -= 1.0f;
        }
    } else if (s < v) {
        i = std::min(100.0f * std::fabs(v - s), limit);
    } else if (s > v && i > 0.0f) {
        i -= 1.0f;
    }
    // A current above the limit, including one raised by the field stage, drops 10 per call but
    // never below 0.
    if (i > limit && i > 0.0f) i = std::max(i - 10.0f, 0.0f);
    // TractionOn acts as a multiplier, so 0 zeroes the traction current while the braking current
    // is left as computed.
    if (!in.Braking) i *= in.TractionOn;
    return i;
}

void Es5k_AuxStep() {
    // The cab light intensity is only refreshed while CircuitReady reads 1; otherwise the last
    // value stays.
    if (CircuitReady.load() == 1) CabAnimValues[kCabLightIntensity] = Control(5) * 40.0 / 64.0;
    // Either pantograph's node reading 1 counts as raised.
    const bool raised = Minus(251001) == 1 || Minus(251002) == 1;
    if (raised && Es5k.MainSwitch1 == 1)
        Follow(Es5k.PantographVoltage, LineVoltage, 1.0);
    else
        Follow(Es5k.PantographVoltage, 0.0, 3.0);
    if (LocoSectionCount >= 1)
        LocoSections[0].SupplyVoltage = static_cast<float>(Es5k.PantographVoltage);
    SoundFadeDown(kSlotWhistle, WhistleOn, 0.04f);
    SoundFadeDown(kSlotHorn, HornOn, 0.04f);

    // The registries are indexed from 1, so the lead wheelset and bogie need counts of at least 1.
    if (WheelsetCount < 1 || BogieCount < 1 || LocoSectionCount < 1) return;
    TWheelset& lead = Wheelsets[1];
    // TractionCut on the lead bogie selects braking, and the brake factor is carried in the lead
    // wheelset's FieldCurrent.
    const bool braking = Bogies[1].TractionCut == 1;
    if (braking)
        lead.FieldCurrent = Es5kBrakeFactor(TrainSpeed);
    else
        lead.FieldCurrent = 0.0f;
    const float i = Es5kRegulatorCurrent({.Current = lead.MotorCurrent,
                                          .SetSpeed = static_cast<float>(Es5k.SetSpeed),
                                          .WheelSpeed = lead.WheelSpeedKmh,
                                          .Limit = Es5k.CurrentLimit,
                                          .FieldStage = LocoSections[0].FieldStage,
                                          .TractionOn = Bogies[1].TractionOn,
                                          .Braking = braking});
    // Every wheelset, 1 through WheelsetCount, gets the one regulated current.
    for (int w = 1; w <= WheelsetCount; ++w) Wheelsets[static_cast<size_t>(w)].MotorCurrent = i;
    Bogies[1].MotorVoltage = 1.5f * i;

    Follow(Es5k.PantographLift1, Minus(251001), 1.0);
    Follow(Es5k.PantographLift2, Minus(251002), 1.0);
    // A pantograph sparks when its lift is within current / 5000 + 0.01 of 0.7 while the other
    // pantograph is below 0.7. For example, i = 1000 gives a window of 0.21. The last wheelset's
    // current was set to i by the loop above.
    if (WeakComputer == 0) {
        const float last = Wheelsets[static_cast<size_t>(WheelsetCount)].MotorCurrent;
        const float p1 = Es5k.PantographLift1, p2 = Es5k.PantographLift2;
        PantographSpark = (i / 5000.0f + 0.01f > std::fabs(p1 - 0.7f) && p2 < 0.7f) ||
                                  (last / 5000.0f + 0.01f > std::fabs(p2 - 0.7f) && p1 < 0.7f)
                              ? 1
                              : 0;
    }
    // The click request is cleared before playing, so each request sounds once.
    if (ClickSound != 0) {
        ClickSound = 0;
        SoundPlay(kSlotClick);
    }
}
