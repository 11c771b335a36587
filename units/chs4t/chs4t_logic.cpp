// The ChS4T's logic, first in every circuit step: the controller's servo and cams, the
// main switch's contacts and air, whistle and horn, compressors, headlight, field
// stage, electric brake level, louvres and the safety devices.
#include "base/driver_input.h"
#include "base/run_values.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/unit_io.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/vehicle_registries.h"
#include "units/chs4/chs4_drive.h"
#include "units/chs4t/chs4t_state.h"
#include "units/kit/node_access.h"
#include "world/lead_section.h"
#include "world/svetofor.h"

#include <cmath>
#include <initializer_list>

using namespace kit;

namespace {

constexpr int32_t kSlotMainSwitchOn = 20;
constexpr int32_t kSlotMainSwitchOff = 21;
constexpr int32_t kSlotWhistle = 22;
constexpr int32_t kSlotServoPuff = 23;
constexpr int32_t kSlotAuxCompressor = 24;
constexpr int32_t kSlotCompressors = 26;
constexpr int32_t kSlotHorn = 27;
constexpr int32_t kSlotLouvres = 29;

// Moves the servo only while air cock 996 is in state 1; otherwise the angle stays put, and so do
// the cams that read it. The puff sounds only on the step where the angle changes to 20 or 40.
void Servo(TLocoSection& section) {
    if (AirCockState(996) != 1) return;
    Chs4ServoStep(Chs4t.ServoPosition, section.ControllerPosition);
    if (Chs4t.ServoPosition == Chs4t.ServoLastPosition) return;
    // Storing the heard angle stops the puff from replaying on later steps that stay at 20 or 40.
    Chs4t.ServoLastPosition = Chs4t.ServoPosition;
    if (Chs4t.ServoPosition == 20 || Chs4t.ServoPosition == 40) SoundPlay(kSlotServoPuff);
}

// Sets each cam contact from the controller position cp and the servo angle s on every step.
// Example at the start values, cp 0.25 and s 15: 151156, 151111, 151123, 151178, 1511910, 151112,
// 151115 and 1571718 close, while 151113, 151124, 151117, 151134 and 1571516 open.
void Cams(float cp, int32_t s) {
    // Exact float comparisons: only a position of exactly 0 counts as zero.
    SetClosed(151113, cp == 0.0f);
    SetClosed(1571516, s == 10);
    SetClosed(1571718, s != 10 && s != 30);
    SetClosed(151156, cp >= 0.0f && cp <= 0.25f);
    SetClosed(151111, cp >= 0.0f && cp <= 0.25f);
    SetClosed(151117, cp >= 26.0f);
    SetClosed(151123, cp < 32.0f);
    SetClosed(151178, cp > 0.0f);
    SetClosed(1511910, cp != 0.0f);
    SetClosed(151112, cp > 0.0f);
    SetClosed(151134, cp >= 1.0f);
    SetClosed(151115, cp <= 1.0f);
    SetClosed(151124, cp == 0.0f);
}

// Node 6's closed state drives six contacts: the first three close with it and the other three
// open.
void MainSwitchContacts() {
    const bool on = Closed(6) == 1;
    for (int32_t id : {656, 6910, 6525}) SetClosed(id, on);
    for (int32_t id : {612, 634, 678}) SetClosed(id, !on);
}

// Whistle or horn: sounds while its valve carries current and there is air.
uint8_t AirSignal(int32_t node, int32_t slot, double gain) {
    TAirVolume* reservoir = FindAirVolume(902);
    uint8_t on = 0;
    if (Minus(node) >= 1 && reservoir != nullptr && reservoir->Pressure > 0.0f &&
        AirCockState(9951) == 1) {
        PneumaticVent(*reservoir, 1.0);
        on = 1;
    }
    SoundSet(on, slot, gain);
    return on;
}

// Each compressor runs while its node condition holds and the supply is above 12. A running
// compressor adds 0.004 to reservoir 902 and 2.83e-5 to the energy meter per step, and holds its
// contact open.
void Compressors(TLocoSection& section) {
    TAirVolume* reservoir = FindAirVolume(902);
    double gain = 0.0;
    const auto run = [&](bool runs, int32_t contact, double g) {
        runs = runs && section.SupplyVoltage > 12.0f;
        if (runs) {
            if (reservoir != nullptr) reservoir->Pressure += 0.004f;
            section.EnergyMeter += 2.83e-5f;
            gain = g;
        }
        SetClosed(contact, !runs);
    };
    // The second call runs last, so with both compressors running the gain is 0.8. With neither
    // running, slot 26 stays on at gain 0.
    run(Plus(2480) == 1, 44712, 0.4);
    run(Minus(2430) == 1, 44612, 0.8);
    SoundSet(1, kSlotCompressors, gain);
}

// Plays the louvre sound on every change in either direction. Because LouvresOpen starts at 0, the
// sound also plays on the first step if node 4530 already carries current.
void Louvres() {
    const uint8_t open = Minus(4530) == 1 ? 1 : 0;
    if (open != Chs4t.LouvresOpen) SoundPlay(kSlotLouvres);
    Chs4t.LouvresOpen = open;
}

// With a KLUB installed, wheelset 1's speed feeds KlubStep and KonStep, or 0 when there are no
// wheelsets. Otherwise AlsnStep uses the train speed and the cab code. The power input multiplies
// Plus(150) by controls 1506 and 1507, which the reset sets to 1.
void SafetyDevices(TLocoSection& section) {
    TAirVolume* reservoir = FindAirVolume(902);
    if (reservoir == nullptr) return;
    const auto power = static_cast<uint8_t>(Control(1505));
    const auto ventCock = static_cast<uint8_t>(AirCockState(9771));
    const auto chamberCock = static_cast<uint8_t>(AirCockState(10011));
    if (KlubInstalled != 0) {
        const float wheel = WheelsetCount >= 1 ? Wheelsets[1].WheelSpeedKmh : 0.0f;
        KlubStep(power, static_cast<uint8_t>(Plus(150) * Control(1506) * Control(1507)),
                 static_cast<int8_t>(1 - Control(3401)), wheel,
                 static_cast<uint8_t>(VigilanceButton), static_cast<uint8_t>(VigilanceButton2),
                 section.BrakeUnit.BrakePipe, *reservoir, ventCock, chamberCock);
        KonStep(power, Plus(15020), Pressure(9111), std::fabs(wheel));
    } else {
        AlsnStep(power, Plus(150), static_cast<int8_t>(AlsnCode), static_cast<float>(TrainSpeed),
                 static_cast<uint8_t>(Control(3401)), static_cast<uint8_t>(VigilanceButton),
                 static_cast<uint8_t>(VigilanceButton2), VigilanceAlarm, VigilanceLate,
                 CabSignalLight, section.BrakeUnit.BrakePipe, *reservoir, ventCock, chamberCock);
    }
}

// With no current at node 61's minus, cylinder 6 vents at 20, and reservoir 906 vents too while
// contact 6 is still closed. When node 62's minus is at least 1, air flows from 906 into the
// cylinder, even in the same step as the venting.
void MainSwitchAir() {
    TAirVolume* cylinder = FindAirVolume(6);
    TAirVolume* reservoir = FindAirVolume(906);
    if (cylinder == nullptr || reservoir == nullptr) return;
    if (Minus(61) == 0) {
        PneumaticVent(*cylinder, 20.0);
        if (Closed(6) == 1) PneumaticVent(*reservoir, 20.0);
    }
    if (Minus(62) >= 1) PneumaticFlow(*reservoir, *cylinder, 20.0);
}

} // namespace

// Reads only section 0. Cams runs after Servo so the cams see this step's servo angle.
void Chs4t_Logic() {
    if (LocoSectionCount < 1) return;
    TLocoSection& section = LocoSections[0];
    SetClosed(1521, section.ControllerPosition > 0.0f);
    SetClosed(1522, section.ControllerPosition > 0.0f);
    Servo(section);
    Cams(section.ControllerPosition, Chs4t.ServoPosition);
    MainSwitchContacts();

    const float mainReservoir = Pressure(902);
    // The whistle and horn gain follows the main reservoir up to 5: at a pressure of 2.5 the gain
    // is 0.5, and above 5 it is 1.0.
    const double gain = mainReservoir > 5.0f ? 1.0 : mainReservoir / 5.0;
    WhistleOn = AirSignal(5400, kSlotWhistle, gain);
    HornOn = AirSignal(5411, kSlotHorn, gain);

    // Contact 25312 opens only while nodes 2600 and 2610 are both fed and the supply is above 19.
    SetClosed(25312, !(Plus(2600) * Plus(2610) == 1 && section.SupplyVoltage > 19.0f));
    // The headlight brightness goes with the square of the battery voltage over 56. At 50.4 V,
    // node 652 gives 0.9 × 0.9 × 0.5 = 0.405. Node 652 wins when both are fed because it is
    // checked last, and Plus(6130) of 0 turns the light off.
    const double lamp = section.BatteryVoltage / 56.0;
    HeadlightTarget = 0.0;
    if (Plus(651) == 1) HeadlightTarget = lamp * lamp * 0.25;
    if (Plus(652) == 1) HeadlightTarget = lamp * lamp * 0.5;
    HeadlightTarget *= Plus(6130);

    SoundSet(Closed(6), kSlotMainSwitchOn, 0.3);
    SoundSet(1 - Closed(6), kSlotMainSwitchOff, 0.7);
    SoundSet(Minus(8120), kSlotAuxCompressor, 0.1);
    Compressors(section);
    SetClosed(8511, section.SupplyVoltage > 19.0f);
    PanelLightOn = Minus(6540);
    // The field stage sums the weighted contacts. For example, 61012 and 62012 closed give 1 + 2 =
    // 3.
    section.FieldStage = static_cast<float>(Closed(61012) + 2 * Closed(62012) + 3 * Closed(63012));
    // Each of bogies 1 and 2, as far as they exist, gets a quarter of pressure 3580: a pressure of
    // 2.0 gives 0.5.
    for (int b = 1; b <= 2 && b <= BogieCount; ++b)
        Bogies[static_cast<size_t>(b)].BrakeSetting = Pressure(3580) / 4.0f;
    Louvres();
    SafetyDevices(section);
    MainSwitchAir();
}
