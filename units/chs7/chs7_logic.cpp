// The ChS7's ten-per-second step (it has no circuit, so the circuit step's unit logic is
// all of it): main switch, pantograph commands, supply, compressors, traction and the
// controller's run through its 56 positions.
#include "base/driver_input.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/text.h"
#include "base/unit_io.h"
#include "equipment/dynamics.h"
#include "equipment/pneumatic.h"
#include "units/chs7/chs7.h"
#include "units/chs7/chs7_state.h"
#include "units/kit/node_access.h"
#include "world/lead_section.h"

#include <cmath>

namespace {

// A quarter position per call: a run from 0 to 56 takes 224 calls.
constexpr float kStep = 0.25f;
constexpr float kTop = 56.0f;

// Quarter steps are exact in float, so the equality tests on fractions and whole positions hold;
// 7.25 gives 0.25.
float Fraction(float position) {
    return position - std::floor(position);
}

void StepSound(float position, float fraction) {
    if (Fraction(position) == fraction) SoundPlay(kChs7SlotController);
}

void MainSwitch(float position) {
    // Closing needs the key at 2 and the controller at 0; key 1 keeps the switch as it is, key 0
    // opens it; the sound plays only on a real change.
    if (Chs7.MainSwitchKey == 2 && position == 0.0f) {
        if (Chs7.MainSwitchOn == 0) SoundPlay(kChs7SlotMainSwitch);
        Chs7.MainSwitchOn = Chs7.MainSwitch2On = 1;
    }
    if (Chs7.MainSwitchKey == 0) {
        if (Chs7.MainSwitchOn == 1) SoundPlay(kChs7SlotMainSwitch);
        Chs7.MainSwitchOn = Chs7.MainSwitch2On = 0;
    }
}

void Pantographs() {
    const int8_t s1 = Chs7.Pantograph1Switch, s2 = Chs7.Pantograph2Switch;
    float& u1 = Chs7.Pantograph1Up;
    float& u2 = Chs7.Pantograph2Up;
    // Either switch at -1 with the other not at 1 or 2 blocks both at -0.01; only a switch at 2
    // lifts the block to 0, after which 0 and 1 lower and raise each pantograph, so s1 = -1, s2 =
    // 0 stays blocked until s2 goes to 2.
    if ((s1 == -1 && s2 < 1) || (s2 == -1 && s1 < 1)) u1 = u2 = -0.01f;
    if (s1 == 2 || s2 == 2) {
        if (u1 < 0.0f) u1 = 0.0f;
        if (u2 < 0.0f) u2 = 0.0f;
    }
    if (u1 >= 0.0f && u2 >= 0.0f) {
        if (s1 == 0) u1 = 0.0f;
        if (s2 == 0) u2 = 0.0f;
        if (s1 == 1) u1 = 1.0f;
        if (s2 == 1) u2 = 1.0f;
    }
}

bool CompressorRuns(int8_t sw) {
    // Switch 2 runs the compressor outright; switch 1 follows the governor flag CompressorOn.
    return sw == 2 || (sw == 1 && Chs7.CompressorOn == 1);
}

// A step up or down the controller; a one-position step latches on a whole position,
// except that it passes the series-parallel and parallel transitions 21 and 39.
void OnePosition(float& position, float delta, float soundAt) {
    // The latch holds the controller until the handle returns to 0, where case 0 clears it; from
    // 7, step up goes 7.25, 7.5, 7.75 and latches at 8, while from 20 it passes 21 unlatched and
    // stops at 22.
    if (Chs7.ControllerLatch != 0) return;
    if (delta > 0 ? position < kTop : position > 0.0f) {
        position += delta;
        StepSound(position, soundAt);
    }
    if (Fraction(position) == 0.0f && position != 21.0f && position != 39.0f)
        Chs7.ControllerLatch = 1;
}

void Controller(float& position) {
    // With the EPK key off the controller runs down a quarter each call whatever the handle, and
    // the return skips the handle and its latch.
    if (kit::Control(kChs7EpkKey) == 0 && position > 0.0f) {
        position -= kStep;
        StepSound(position, 0.5f);
        return;
    }
    switch (Chs7.ControllerHandle) {
    case kChs7HandleRunUp:
        if (Chs7.ControllerLatch < 2) {
            if (position < kTop) {
                position += kStep;
                StepSound(position, 0.25f);
            }
            // A run stops at 20 and 38 with latch 2 and needs the handle back at 0 to go on; at 56
            // it simply stops rising.
            if (position == 20.0f || position == 38.0f) Chs7.ControllerLatch = 2;
        }
        break;
    case kChs7HandleStepUp:
        OnePosition(position, kStep, 0.25f);
        break;
    case 0:
        Chs7.ControllerLatch = 0;
        // At 0 the handle settles a part position to a whole one, except while a run-back is in
        // progress.
        if (Chs7.RunDownState == 0) position = static_cast<float>(RoundHalfEven(position));
        break;
    case kChs7HandleStepDown:
        OnePosition(position, -kStep, 0.25f);
        break;
    case kChs7HandleRunDown:
        if (position > 0.0f) {
            position -= kStep;
            StepSound(position, 0.5f);
        }
        break;
    default: // field stages: the controller stays
        break;
    }
}

void RunBack(float& position) {
    const int8_t handle = Chs7.ControllerHandle;
    int8_t& state = Chs7.RunDownState;
    // Any handle other than 0 or a field stage cancels a run-back.
    if (handle != 0 && handle < kChs7HandleFirstField) state = 0;
    // A run-back ends at 0, 20 or 38; one asked for exactly at 20 or 38 passes it, because the
    // first quarter is taken before this check sees state 2.
    if ((position == 0.0f || position == 20.0f || position == 38.0f) && state == 2) state = 0;
    if (state == 1) {
        if (position > 0.0f) {
            // The first call of a run-back moves half a position, this quarter and the one below
            // it, so 24 becomes 23.5.
            state = 2;
            position -= kStep;
        } else {
            state = 0;
        }
    }
    if (state == 2 && position > 0.0f) {
        position -= kStep;
        StepSound(position, 0.25f);
    }
}

void CabLamp() {
    double& intensity = CabAnimValues[kCabLightIntensity];
    switch (Chs7.CabLightSwitch) {
    // Case 1 restores the desk lamp values Chs7_Load sets; any switch value other than 1 or 2 puts
    // the light out.
    case 1:
        CabLightX = 0.98;
        CabLightY = 7.33;
        CabLightZ = 3.26;
        CabLightColor = 0xDDFFFF;
        intensity = 0.9;
        break;
    case 2:
        CabLightX = 0.0;
        CabLightY = 6.3;
        CabLightZ = 4.0;
        CabLightColor = 0xAAEEFF;
        intensity = 10.0;
        break;
    default:
        intensity = 0.0;
        break;
    }
}

} // namespace

bool Chs7CompressorRuns() {
    return LocoSectionCount >= 1 && LocoSections[0].SupplyVoltage > 2.0f &&
           Chs7.MainSwitchOn == 1 && CompressorRuns(Chs7.Compressor1Switch);
}

void Chs7_Logic() {
    if (LocoSectionCount < 1) return;
    TLocoSection& section = LocoSections[0];
    float& position = section.ControllerPosition;
    MainSwitch(position);
    Pantographs();

    // Supply needs a pantograph gauge above 0.9 and a line voltage strictly between 1 and 5; the
    // loaded voltage is then divided by 1000.
    const bool raised =
        Chs7Gauge(kChs7GaugePantograph1) > 0.9 || Chs7Gauge(kChs7GaugePantograph2) > 0.9;
    section.SupplyVoltage =
        raised && LineVoltage > 1.0 && LineVoltage < 5.0 ? LoadedLineVoltage / 1000.0f : 0.0f;

    // Each compressor that runs adds 0.004 to the main reservoir per call, 0.008 with both.
    if (section.SupplyVoltage > 2.0f && Chs7.MainSwitchOn == 1) {
        TAirVolume* reservoir = FindAirVolume(kChs7MainReservoir);
        for (int8_t sw : {Chs7.Compressor1Switch, Chs7.Compressor2Switch})
            if (reservoir != nullptr && CompressorRuns(sw)) reservoir->Pressure += 0.004f;
    }
    SoundSet(Chs7CompressorRuns() ? 1 : 0, kChs7SlotCompressor, 1.0);

    // Traction follows the position before this call moves the controller.
    Bogies[1].TractionOn = position == 0.0f ? 0 : Chs7.MainSwitchOn;
    Controller(position);
    RunBack(position);
    CabLamp();

    double current = 0.0;
    // Only wheelsets 1..4 count; for example four at 612.4 sum to 2449.6, a motor sound volume of
    // about 0.98.
    for (size_t w = 1; w <= 4; ++w) current += Wheelsets[w].MotorCurrent;
    SoundSet(1, kChs7SlotMotors, current / 2500.0);
    VoltmeterPowered = 1;
}
