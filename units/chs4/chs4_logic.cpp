// The logic step of the ChS4 family, first in every circuit step: drive 157 turned by
// its two valves, the tap changer's cams, the drums' contacts, the main switch, the
// whistle and horn, the compressors and the vigilance step.
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/unit_io.h"
#include "equipment/panel_registries.h"
#include "equipment/safety.h"
#include "equipment/vehicle_registries.h"
#include "units/chs4/chs4_constants.h"
#include "units/chs4/chs4_drive.h"
#include "units/chs4/chs4_state.h"
#include "units/kit/node_access.h"
#include "world/svetofor.h"

#include <cmath>
#include <initializer_list>

using namespace kit;

namespace {

// A move of drive 157: from an angle with both valve pressures high (true) or low.
struct TServoMove {
    // From and To are servo angles; A and B tell whether valves 1580 and 1590 read above 2.0.
    int32_t From;
    bool A, B;
    int32_t To;
    // Added to the controller position each time the row fires.
    float Step;
};
// Each pressure pattern draws the servo step by step to its rest angle; the first
// matching row wins.
constexpr TServoMove kServoMoves[] = {
    {10, true, false, 15, 0.25f},   {15, true, false, 20, 0.25f},  {20, true, true, 25, 0.25f},
    {25, true, true, 30, 0.25f},    {30, false, true, 35, 0.25f},  {35, false, true, 40, 0.25f},
    {40, false, false, 45, 0.25f},  {45, false, false, 10, 0.25f}, {10, false, true, 45, -0.25f},
    {45, false, true, 40, -0.25f},  {40, true, true, 35, -0.25f},  {35, true, true, 30, -0.25f},
    {30, true, false, 25, -0.25f},  {25, true, false, 20, -0.25f}, {20, false, false, 15, -0.25f},
    {15, false, false, 10, -0.25f},
};

// Slot 21 is the one Chs4_LoadSounds marks as already on.
constexpr int32_t kSlotMainSwitchOn = 20;
constexpr int32_t kSlotMainSwitchOff = 21;
constexpr int32_t kSlotWhistle = 22;
constexpr int32_t kSlotServoHiss = 23;
constexpr int32_t kSlotAuxCompressor = 24;
constexpr int32_t kSlotCompressors = 26;
constexpr int32_t kSlotHorn = 27;

// The transformer's heating winding warms only while the tap changer stands between
// positions 0 and 1 with the winding fed; the ChS4's circuit has no such node.
void HeatingWinding(float cp) {
    // 0 means the unit has no element 153.
    const int32_t n = FindHeatedElement(153);
    if (n == 0) return;
    THeatedElement& e = HeatedElements[static_cast<size_t>(n)];
    // While fed, the temperature rises 10 per step until it reaches at least 100 (for example, 95
    // goes to 105 and then stops). Otherwise it falls 10 per step, but not below 0.
    if (cp == 0.25f) {
        if (Plus(153) == 1 && e.Temperature < 100.0f) e.Temperature += 10.0f;
    } else if (e.Temperature > 0.0f) {
        e.Temperature = std::fmax(0.0f, e.Temperature - 10.0f);
    }
}

// Each cam is closed by a range of positions or servo angles. Example: cp = 1.5 closes 151123,
// 151178, 1511910, 151112 and 151121, and opens the other cam nodes.
void TapChangerCams(float cp, int32_t s) {
    SetClosed(151113, cp == 0.0f);
    SetClosed(1571516, s == 10);
    SetClosed(1571718, s != 10 && s != 30);
    SetClosed(151111, cp >= 0.0f && cp <= 0.25f);
    SetClosed(151117, cp >= 26.0f);
    SetClosed(151123, cp < 32.0f);
    SetClosed(151178, cp > 0.0f);
    SetClosed(1511910, cp != 0.0f);
    SetClosed(151112, cp > 0.0f);
    SetClosed(151121, cp > 1.0f);
    SetClosed(151134, cp >= 2.0f);
    SetClosed(151115, cp <= 1.0f);
}

void SetAll(std::initializer_list<int32_t> ids, bool closed) {
    for (int32_t id : ids) SetClosed(id, closed);
}

// A direction other than ±1 leaves that bogie's drum contacts as they were. Bogies are read at
// indexes 1 and 2, so two are required.
void ReverserDrums() {
    if (BogieCount < 2) return;
    const int8_t d1 = Bogies[1].Direction, d2 = Bogies[2].Direction;
    if (d1 == 1 || d1 == -1) {
        SetAll({310112, 310412, 310512, 310812, 310912, 311212, 31312}, d1 == 1);
        SetAll({310232, 310332, 310632, 310732, 311032, 311132, 31334}, d1 == -1);
    }
    if (d2 == 1 || d2 == -1) {
        SetAll({1310232, 1310332, 1310632, 1310732, 1311032, 1311132, 131334}, d2 == 1);
        SetAll({1310112, 1310412, 1310512, 1310812, 1310912, 1311212, 131312}, d2 == -1);
    }
}

// A traction state other than 0 or 1 leaves that bogie's contactors unchanged.
void TractionContactors() {
    if (BogieCount < 2) return;
    const int8_t t1 = Bogies[1].TractionOn, t2 = Bogies[2].TractionOn;
    if (t1 == 0 || t1 == 1) {
        SetAll({710112, 710412, 710212, 710512, 710312, 710612, 7131314}, t1 == 1);
        SetClosed(7131920, t1 == 0);
    }
    if (t2 == 0 || t2 == 1) {
        SetAll({1710112, 1710412, 1710212, 1710512, 1710312, 1710612, 171313}, t2 == 1);
        SetClosed(171319, t2 == 0);
    }
}

void MainSwitchContacts() {
    const uint8_t g = Closed(6);
    // Any reading above 1 leaves all seven contacts as they were.
    if (g > 1) return;
    SetAll({656, 6910, 6, 61112}, g == 1); // 61112: the ChS4KVR's heating winding only
    SetAll({612, 634, 678}, g == 0);
}

// Whistle or horn: sounds while its valve node carries current and there is air.
void AirSignal(int32_t node, uint8_t& on, int32_t slot, double gain) {
    // While sounding, reservoir 902 is vented every step, so the signal uses up air. Air cock 9951
    // must also be at 1.
    TAirVolume* reservoir = FindAirVolume(902);
    if (Minus(node) >= 1 && reservoir != nullptr && reservoir->Pressure > 0.0f &&
        AirCockState(9951) == 1) {
        PneumaticVent(*reservoir, 1.0);
        on = 1;
    } else {
        on = 0;
    }
    SoundSet(on, slot, gain);
}

void Compressors(TLocoSection& section) {
    const TChs4Constants& k = *Chs4Unit;
    TAirVolume* reservoir = FindAirVolume(902);
    double gain = 0.0;
    // Each fed compressor adds CompressorStep and energy only above 12 V of supply. When both run,
    // the one on node 2430 sets the gain because it comes last.
    for (const auto& [node, g] : {std::pair{2480, k.Compressor2Gain}, {2430, k.Compressor1Gain}}) {
        if (Plus(node) != 1 || section.SupplyVoltage <= 12.0f) continue;
        if (reservoir != nullptr) reservoir->Pressure += k.CompressorStep;
        section.EnergyMeter += 2.83e-5f;
        gain = g;
    }
    // The slot is set with on = 1 even when no compressor runs; in that case the gain is 0.
    SoundSet(1, kSlotCompressors, gain);
}

void Vigilance(TLocoSection& section) {
    TAirVolume* reservoir = FindAirVolume(902);
    // Without reservoir 902, the vigilance step is skipped entirely.
    if (reservoir == nullptr) return;
    AlsnStep(static_cast<uint8_t>(Control(1505)), Plus(150), static_cast<int8_t>(AlsnCode),
             static_cast<float>(TrainSpeed), static_cast<uint8_t>(Control(3401)),
             static_cast<uint8_t>(VigilanceButton), static_cast<uint8_t>(VigilanceButton2),
             VigilanceAlarm, VigilanceLate, CabSignalLight, section.BrakeUnit.BrakePipe, *reservoir,
             static_cast<uint8_t>(AirCockState(9771)), static_cast<uint8_t>(AirCockState(10011)));
}

void MainSwitchAir() {
    TAirVolume* cylinder = FindAirVolume(6);
    TAirVolume* reservoir = FindAirVolume(906);
    if (cylinder == nullptr || reservoir == nullptr) return;
    // With no current at 61, the cylinder vents, and so does reservoir 906 while the switch is
    // closed. Current at 62 feeds the cylinder from 906. Both can happen in the same step.
    if (Minus(61) == 0) {
        PneumaticVent(*cylinder, 20.0);
        if (Closed(6) == 1) PneumaticVent(*reservoir, 20.0);
    }
    if (Minus(62) >= 1) PneumaticFlow(*reservoir, *cylinder, 20.0);
}

} // namespace

// Each valve pattern pulls the servo toward one rest angle, where no row matches: high/low rests
// at 20, both high at 30, low/high at 40 and both low at 10. Example: with high/low, 10 goes to 15
// then 20, and 30 goes to 25 then 20. Pairs without a row, such as 10 with both high, leave the
// servo where it is.
void Chs4ServoStep(int32_t& servo, float& controllerPosition) {
    const float a = Pressure(1580), b = Pressure(1590);
    if (a == 2.0f || b == 2.0f) return; // exactly 2.0 is neither high nor low
    for (const TServoMove& m : kServoMoves) {
        if (m.From == servo && m.A == (a > 2.0f) && m.B == (b > 2.0f)) {
            servo = m.To;
            controllerPosition += m.Step;
            return;
        }
    }
}

void Chs4_Logic() {
    if (LocoSectionCount < 1) return;
    TLocoSection& section = LocoSections[0];
    const TChs4Constants& k = *Chs4Unit;

    // The valves turn the servo only with air cock 996 at 1; at 0, the crank in Chs4_Input turns
    // it. The hiss plays only on a change that lands on 20 or 40.
    if (AirCockState(996) == 1) {
        Chs4ServoStep(Chs4.ServoPosition, section.ControllerPosition);
        if (Chs4.ServoPosition != Chs4.ServoLastPosition) {
            Chs4.ServoLastPosition = Chs4.ServoPosition;
            if (Chs4.ServoPosition == 20 || Chs4.ServoPosition == 40) SoundPlay(kSlotServoHiss);
        }
    }
    HeatingWinding(section.ControllerPosition);
    // Runs after the servo step, so the cams see this step's angle and position.
    TapChangerCams(section.ControllerPosition, Chs4.ServoPosition);
    ReverserDrums();
    TractionContactors();
    MainSwitchContacts();
    SetClosed(853112, Minus(8531) >= 1 && section.SupplyVoltage > 24.0f);

    const float mainReservoir = Pressure(902);
    // Signal gain scales with main reservoir pressure up to 5; for example, 2.5 gives 0.5.
    const double gain = mainReservoir > 5.0f ? 1.0 : mainReservoir / 5.0;
    AirSignal(5400, WhistleOn, kSlotWhistle, gain);
    AirSignal(5411, HornOn, kSlotHorn, gain);

    // These nodes open only while their feed is on and the supply is above 19 V.
    SetClosed(25312, !(Plus(2600) == 1 && section.SupplyVoltage > 19.0f));
    SetClosed(25412, !(Plus(2610) == 1 && section.SupplyVoltage > 19.0f));
    const int32_t controller = Control(34021);
    // Controller positions 5 to 9 give field stages 1 to 5, but only while node 428 is fed.
    section.FieldStage =
        Plus(428) == 1 && controller >= 5 ? static_cast<float>(controller - 4) : 0.0f;

    // Brightness follows the square of battery voltage over 56. Node 652 overrides 651 because it
    // is applied second. Multiplying by Plus(6130) gives 0 when that node is not fed. Example: 56
    // V gives 0.5 or 0.25.
    const double lamp = section.BatteryVoltage / 56.0;
    HeadlightTarget = 0.0;
    if (Plus(651) == 1) HeadlightTarget = lamp * lamp * 0.5;
    if (Plus(652) == 1) HeadlightTarget = lamp * lamp * 0.25;
    HeadlightTarget *= Plus(6130);

    // Node 3782 takes precedence over 3781.
    Chs4.LimbFrame = Minus(3782) >= 1 ? 1 : Minus(3781) >= 1 ? 2 : 0;
    // Both main switch slots are set each step, with exactly one of them on whenever node 6 reads
    // 0 or 1.
    SoundSet(Closed(6) == 1 ? 1 : 0, kSlotMainSwitchOn, k.MainSwitchOnGain);
    SoundSet(Closed(6) == 0 ? 1 : 0, kSlotMainSwitchOff, k.MainSwitchOffGain);
    SoundSet(Minus(8120), kSlotAuxCompressor, k.AuxCompressorGain);
    Compressors(section);
    SetClosed(8511, section.SupplyVoltage > 19.0f);

    // Closes 27012 when the two bogies' motor currents differ by more than 10, node 210 is fed and
    // all four controls 2701 to 2704 are at 1.
    const bool unequal =
        BogieCount >= 2 && std::fabs(Bogies[1].MotorCurrent - Bogies[2].MotorCurrent) > 10.0f;
    SetClosed(27012, unequal && Plus(210) == 1 && Control(2701) == 1 && Control(2702) == 1 &&
                         Control(2703) == 1 && Control(2704) == 1);
    PanelLightOn = Plus(667);
    Vigilance(section);
    MainSwitchAir();
}
