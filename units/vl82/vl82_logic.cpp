// The VL82's step before every circuit solve: whistle and horn, the latches of the main
// switches, line breakers, system selectors and latching devices, the controller drum,
// each section's starting resistance, field stage and grouping for the dynamics, lights,
// the line's sag, the cab signalling and the motors' sound.
#include "units/vl82/vl82_state.h"

#include "base/driver_input.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/unit_io.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"
#include "world/svetofor.h"

#include <cmath>
#include <initializer_list>
#include <tuple>

using namespace kit;

namespace {

// Slots 21 and 22 follow the whistle and horn flags and 24 carries the motors' level. Slots 25 and
// 26 play once when a main switch opens or closes.
constexpr int32_t kSlotWhistle = 21, kSlotHorn = 22, kSlotMotors = 24;
constexpr int32_t kSlotMainSwitchOff = 25, kSlotMainSwitchOn = 26;

// Section 2's id of a section-1 id: the section digit at `place` (the digits counted from
// the right, 0 the last) goes from 1 to 2.
constexpr int32_t Twin(int32_t id, int place) {
    // Adds 10 to the power of place: Twin(127134, 2) is 127234, and with place 0 the id grows by
    // one.
    int32_t p = 1;
    for (int k = 0; k < place; ++k) p *= 10;
    return id + p;
}

// Wheelsets are numbered from 1 to WheelsetCount, and any index outside that range reads as no
// current.
float MotorCurrent(int wheelset) {
    return wheelset >= 1 && wheelset <= WheelsetCount
               ? Wheelsets[static_cast<size_t>(wheelset)].MotorCurrent
               : 0.0f;
}

// Each call takes sqrt(p × 0.000006) × 80 / Volume off the pressure, never going below zero. At
// pressure 7 and volume 1800 the drop is about 0.00029.
void VentMain(TAirVolume& v) {
    const double p = v.Pressure;
    const double q = p - std::sqrt(p * 0.000006) * 4.0 * 20.0 / v.Volume;
    v.Pressure = static_cast<float>(q < 0.0 ? 0.0 : q);
}

// The gain is 1 above 5 in the main reservoir and p / 5 below it, so 4 gives 0.8. Whistle and horn
// each vent the reservoir once per call while sounding, so both together vent it twice.
void WhistleAndHorn() {
    TAirVolume* main = FindAirVolume(8);
    if (main == nullptr) return;
    const double g = main->Pressure > 5.0f ? 1.0 : main->Pressure / 5.0;
    for (auto [node, flag, slot] :
         {std::tuple{24401, &WhistleOn, kSlotWhistle}, std::tuple{24301, &HornOn, kSlotHorn}}) {
        *flag = Minus(node) == 1 ? 1 : 0;
        if (*flag == 1) VentMain(*main);
        SoundSet(*flag, slot, g);
    }
}

// These are set-and-reset latches. The line breaker closes when 8111 (8112 for section 2) is live
// and opens when 8101 is dead; the reset is tested last, so it wins when both hold. The main
// switch works the same way on 4201 and 4101 and plays its sound only when its state changes.
void Latches(int s) {
    TVl82Section& sec = Vl82.Sections[s];
    const int d = s; // 0 or 1 added to the section digit
    if (Minus(8111 + d) == 1) sec.LineBreaker = 1;
    if (Minus(8101 + d) == 0) sec.LineBreaker = 0;
    if (Minus(4201 + d) == 1) {
        if (sec.MainSwitch == 0) SoundPlay(kSlotMainSwitchOn);
        sec.MainSwitch = 1;
    }
    if (Minus(4101 + d) == 0) {
        if (sec.MainSwitch == 1) SoundPlay(kSlotMainSwitchOff);
        sec.MainSwitch = 0;
    }
}

// What the trace and the shared readings see of the line: the catenary voltage behind
// the section's main switch on AC and behind its line breaker on DC.
void SectionSupply(int s) {
    // A voltage above 10 counts as AC and needs the main switch; between 1 and 10 it counts as DC
    // and needs the line breaker; exactly 10, or 1 and below, feeds nothing. So 25 with the main
    // switch on gives 25 × factor, while 3 with only the main switch on gives 0.
    const TVl82Section& sec = Vl82.Sections[s];
    const bool ac = LineVoltage > 10.0, dc = LineVoltage > 1.0 && LineVoltage < 10.0;
    const bool fed = (ac && sec.MainSwitch == 1) || (dc && sec.LineBreaker == 1);
    LocoSections[static_cast<size_t>(s)].SupplyVoltage =
        fed ? static_cast<float>(LineVoltage * LineVoltageFactor) : 0.0f;
}

// The later checks win: when 7001 is live the selector goes to 0 whatever the others say. With
// none of them live it keeps its last position.
void Selector(int s) {
    TVl82Section& sec = Vl82.Sections[s];
    if (Minus(7101 + s) == 1) sec.SystemSelector = 1;
    if (Minus(7201 + s) == 1) sec.SystemSelector = 2;
    if (Minus(7001 + s) == 1) sec.SystemSelector = 0;
}

void LatchContacts(int s) {
    const TVl82Section& sec = Vl82.Sections[s];
    const int32_t d = s; // the section digit of these ids is the tens of thousands place
    const bool ms = sec.MainSwitch == 1, lb = sec.LineBreaker == 1;
    SetClosed(41 + d, ms);
    SetClosed(4112 + 100 * d, !ms);
    SetClosed(4156 + 100 * d, ms);
    SetClosed(4178 + 100 * d, !ms);
    SetClosed(81156 + 100 * d, !lb);
    SetClosed(811 + d, lb);
    SetClosed(70134 + 100 * d, sec.SystemSelector == 0);
}

// The controller drum: each contact closed over its ranges of the signed handle.
struct TRange {
    int8_t From, To;
};
struct TDrumContact {
    int32_t Node;
    TRange Ranges[2];
};
// From is above To, so no handle value falls inside; this fills the unused second range.
constexpr TRange kNone = {1, 0};
// Contact 76175, for example, is closed from handle 4 to 16 and from 28 to 35. The spring position
// -1 falls outside every range, so all contacts open; at 0 only 1201119 and 1221121 close.
constexpr TDrumContact kDrum[] = {
    {1201119, {{0, 38}, kNone}},     {1221121, {{0, 0}, kNone}},
    {1241123, {{1, 38}, kNone}},     {68167, {{1, 38}, kNone}},
    {66165, {{1, 1}, kNone}},        {70169, {{1, 25}, kNone}},
    {72171, {{26, 38}, kNone}},      {74173, {{27, 38}, kNone}},
    {64163, {{1, 2}, kNone}},        {76175, {{4, 16}, {28, 35}}},
    {78177, {{5, 17}, {27, 35}}},    {80179, {{6, 25}, {29, 38}}},
    {82181, {{7, 25}, {29, 38}}},    {84183, {{8, 25}, {30, 38}}},
    {86185, {{9, 25}, {30, 38}}},    {88187, {{10, 25}, {31, 38}}},
    {90189, {{11, 25}, {31, 38}}},   {92191, {{12, 25}, {32, 38}}},
    {94193, {{13, 25}, {32, 38}}},   {96195, {{14, 18}, {33, 35}}},
    {98197, {{15, 19}, {33, 35}}},   {100199, {{16, 20}, {34, 36}}},
    {1021101, {{17, 21}, {34, 36}}}, {1041103, {{18, 22}, {35, 37}}},
    {1061105, {{19, 23}, {35, 37}}}, {1081107, {{20, 24}, {36, 38}}},
    {1101109, {{21, 24}, {36, 38}}}, {1121111, {{22, 25}, {37, 38}}},
    {1141113, {{23, 25}, {37, 38}}}, {1161115, {{24, 25}, {38, 38}}},
    {1181117, {{25, 25}, {38, 38}}},
};

// Every drum contact is written on each call, open as well as closed.
void Drum(int c) {
    for (const TDrumContact& k : kDrum) {
        bool closed = false;
        for (const TRange& r : k.Ranges) closed = closed || (c >= r.From && c <= r.To);
        SetClosed(k.Node, closed);
    }
}

// Section 1's id of a resistor or field contact; section 2's has the third digit from
// the end changed from 1 to 2.
bool On(int32_t id, int s) {
    return Closed(s == 0 ? id : Twin(id, 2)) == 1;
}

// ra and rb start at 4.0 and 3.0 when no step contact is closed. The loops count down, so the
// lowest closed index wins: with a[0] and a[2] closed, ra is 0.8. A closed shorted contact gives
// 0; otherwise a closed bOnly gives rb alone; otherwise the result is ra + rb, at most 7.0.
double Half(int s, const int32_t (&a)[4], const int32_t (&b)[5], int32_t shorted, int32_t bOnly) {
    constexpr double kA[] = {0.8, 1.6, 2.4, 3.2}, kB[] = {0.1, 0.3, 0.7, 1.4, 2.2};
    double ra = 4.0, rb = 3.0;
    for (int k = 3; k >= 0; --k)
        if (On(a[k], s)) ra = kA[k];
    for (int k = 4; k >= 0; --k)
        if (On(b[k], s)) rb = kB[k];
    if (On(shorted, s)) return 0.0;
    if (On(bOnly, s)) return rb;
    return ra + rb;
}

// Grouping 1 takes the sum of both halves and grouping 2 a quarter of it, so two open halves give
// 14 or 3.5. Any other grouping leaves the position unchanged.
void Resistance(int s) {
    const double r1 = Half(s, {127134, 125134, 123134, 121134},
                           {1219134, 1217134, 1215134, 1213134, 1211134}, 1221134, 129134);
    const double r2 = Half(s, {128134, 126134, 124134, 122134},
                           {1220134, 1218134, 1216134, 1214134, 1212134}, 1222134, 1210134);
    TLocoSection& sec = LocoSections[static_cast<size_t>(s)];
    if (sec.MotorConnection == 1) sec.ControllerPosition = static_cast<float>(r1 + r2);
    if (sec.MotorConnection == 2) sec.ControllerPosition = static_cast<float>((r1 + r2) / 4.0);
}

// A closed full contact gives 2 at once, and without weak the result is 0. Otherwise the first
// closed of four, three and two gives 4, 3 or 2, and none of them gives 1.
int FieldGroup(int32_t full, int32_t weak, int32_t four, int32_t three, int32_t two) {
    const auto on = [](int32_t id) { return Closed(id) == 1; };
    if (on(full)) return 2;
    if (!on(weak)) return 0;
    if (on(four)) return 4;
    if (on(three)) return 3;
    if (on(two)) return 2;
    return 1;
}

void Field(int s) {
    // Section 2's contacts are named in full: not all follow the digit rule.
    const int f1 = s == 0 ? FieldGroup(73134, 65134, 71112, 69134, 67134)
                          : FieldGroup(73234, 65234, 71212, 69234, 67234);
    const int f2 = s == 0 ? FieldGroup(74134, 66134, 72112, 70156, 68112)
                          : FieldGroup(74234, 66234, 72212, 70256, 68212);
    // The stage is the mean of both groups, so 4 and 3 give 3.5.
    LocoSections[static_cast<size_t>(s)].FieldStage = static_cast<float>((f1 + f2) / 2.0);
}

// 1741901 (1741902) latches grouping 1 and 1741701 (1741702) latches grouping 2; the second wins
// when both are live. Until one of them has latched, no contacts are written. Grouping 1 closes
// 1741911 to 1741917 and opens 1741711 to 1741715; section 2 uses 1741921 to 1741927 and 1741721
// to 1741725.
void Grouping(int s) {
    TLocoSection& sec = LocoSections[static_cast<size_t>(s)];
    if (Minus(1741901 + s) == 1) sec.MotorConnection = 1;
    if (Minus(1741701 + s) == 1) sec.MotorConnection = 2;
    if (sec.MotorConnection != 1 && sec.MotorConnection != 2) return;
    const bool one = sec.MotorConnection == 1;
    const int32_t base = s == 0 ? 0 : 10;
    for (int32_t k = 1; k <= 7; ++k) SetClosed(1741910 + base + k, one);
    for (int32_t k = 1; k <= 5; ++k) SetClosed(1741710 + base + k, !one);
}

// The 217 and 1714 latches are only set here, and once set their contacts are closed again on
// every call. The reset in Vl82_Load clears them.
void LatchingDevices() {
    TVl82Section& s1 = Vl82.Sections[0];
    TVl82Section& s2 = Vl82.Sections[1];
    if (Minus(217101) == 1) s1.Latch217 = 1;
    if (Minus(217102) == 1) s2.Latch217 = 1;
    if (s1.Latch217 == 1)
        for (int32_t id :
             {2171117, 2171156, 2171178, 2171112, 2171191, 2171111, 2171113, 2171115, 2171119})
            SetClosed(id, true);
    if (s2.Latch217 == 1)
        for (int32_t id : {2171217, 2171256, 2171278, 2171291, 2171211, 2171213, 2171215})
            SetClosed(id, true);
    if (Minus(171401) == 1) s1.Latch1714 = 1;
    if (Minus(171402) == 1) s2.Latch1714 = 1;
    if (s1.Latch1714 == 1)
        for (int32_t id : {1714112, 1714134, 1714156}) SetClosed(id, true);
    if (s2.Latch1714 == 1)
        for (int32_t id : {1714212, 1714234, 1714256}) SetClosed(id, true);

    if (Minus(1751101) == 1) s1.Switch1751 = 1;
    if (Minus(1751201) == 1) s1.Switch1751 = 2;
    if (Minus(1752101) == 1) s1.Switch1752 = 1;
    if (Minus(1752201) == 1) s1.Switch1752 = 2;
    if (Minus(1751102) == 1) s2.Switch1751 = 1;
    if (Minus(1751202) == 1) s2.Switch1751 = 2;
    if (Minus(1752102) == 1) s2.Switch1752 = 1;
    if (Minus(1752202) == 1) s2.Switch1752 = 2;
    // Position 0 writes nothing. Position 1 closes the first list and opens the second, and
    // position 2 does the reverse.
    const auto write = [](uint8_t position, std::initializer_list<int32_t> closedIn1,
                          std::initializer_list<int32_t> openIn1) {
        if (position == 0) return;
        for (int32_t id : closedIn1) SetClosed(id, position == 1);
        for (int32_t id : openIn1) SetClosed(id, position == 2);
    };
    write(s1.Switch1751, {1751156, 1751178, 1751191}, {1751111, 1751113});
    write(s1.Switch1752, {1752191, 1752113, 1752111}, {1752156, 1752178});
    write(s2.Switch1751, {1751256, 1751278, 1751291}, {1751211, 1751213});
    write(s2.Switch1752, {1752291, 1752213, 1752211}, {1752256, 1752278});
}

// v is the first section's battery voltage divided by 56, and the target uses v squared. At 56 the
// headlights aim at 0.25, or 0.75 when 151861 is live; at 28 they aim at 0.0625 or 0.1875.
void Lights() {
    const double v = LocoSectionCount >= 1 ? LocoSections[0].BatteryVoltage / 56.0 : 0.0;
    if (Minus(151871) == 1) {
        HeadlightTarget = v * v * 0.25;
        if (Plus(151861) == 1) HeadlightTarget = v * v * 0.75;
    } else {
        HeadlightTarget = 0.0;
    }
    PanelLightOn = Plus(150401);
}

void CabSignalling() {
    TAirVolume* main = FindAirVolume(8);
    TAirCock* chamber = FindAirCock(41);
    TAirCock* vent = FindAirCock(51);
    // The step is skipped for this call when the reservoir, either cock or the first section is
    // missing.
    if (main == nullptr || chamber == nullptr || vent == nullptr || LocoSectionCount < 1) return;
    // An index of 0 counts as not held, so the second input is live only when 2001 is live and the
    // breaker's contact is closed.
    const int32_t breaker = FindPanelRelay(21101);
    const uint8_t held = breaker != 0 ? PanelRelays[static_cast<size_t>(breaker)].ContactClosed : 0;
    AlsnStep2(static_cast<uint8_t>(Control(1505)), static_cast<uint8_t>(Plus(2001) * held),
              static_cast<int8_t>(AlsnCode), static_cast<float>(TrainSpeed), Vl82.Controller,
              static_cast<uint8_t>(VigilanceButton), static_cast<uint8_t>(VigilanceButton2),
              VigilanceAlarm, VigilanceLate, CabSignalLight, LocoSections[0].BrakeUnit.BrakePipe,
              *main, *chamber, *vent);
}

} // namespace

// The latches run before SectionSupply and LatchContacts, so those two read this call's states.
void Vl82_Logic() {
    if (LocoSectionCount < 2) return;
    WhistleAndHorn();
    for (int s = 0; s < 2; ++s) Latches(s);
    for (int s = 0; s < 2; ++s) SectionSupply(s);
    for (int s = 0; s < 2; ++s) Selector(s);
    for (int s = 0; s < 2; ++s) LatchContacts(s);
    Drum(Vl82.Controller);
    // Resistance reads MotorConnection before Grouping updates it, so it uses the grouping from
    // the previous call.
    for (int s = 0; s < 2; ++s) Resistance(s);
    for (int s = 0; s < 2; ++s) Field(s);
    for (int s = 0; s < 2; ++s) Grouping(s);
    LatchingDevices();
    Lights();
    float sum = 0.0f;
    for (int k = 1; k <= 8; ++k) sum += MotorCurrent(k);
    // The total current of wheelsets 1 to 8 lowers the factor: a total of 4000 gives 0.9. The next
    // call's SectionSupply reads this value.
    LineVoltageFactor = 1.0f - sum / 40000.0f;
    CabSignalling();
    // The level is the first two motors' total current divided by 2000, so 500 and 500 give 0.5.
    SoundSet(1, kSlotMotors, (MotorCurrent(1) + MotorCurrent(2)) / 2000.0);
}
