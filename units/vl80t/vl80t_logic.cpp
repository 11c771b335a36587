// The VL80T's logic before every circuit solve: the receiver desk's frame, the main
// switches, supply voltages, the tap changers and their contacts, the auxiliary
// machines, the headlight, whistle and horn, the machine sounds and the sanders.
#include "units/vl80t/vl80t_state.h"

#include "base/driver_input.h"
#include "base/receiver_frames.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/text.h"
#include "base/unit_io.h"
#include "equipment/dynamics.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"

#include <algorithm>
#include <cmath>

using namespace kit;

namespace {

// Sound slot numbers used by SoundPlay and SoundSet below.
constexpr int32_t kSlotCompressors = 18, kSlotFans = 19, kSlotStart = 21, kSlotWhistle = 22,
                  kSlotHorn = 23, kSlotMachines = 24, kSlotMotors = 25, kSlotServo = 26,
                  kSlotSwitchOff = 27, kSlotSwitchOn = 28;

struct TMainSwitch {
    int32_t Contact, Hold, Closing;
    int32_t OpenWhileClosed[3], ClosedWhileClosed[2];
};
constexpr TMainSwitch kMainSwitches[] = {
    {41, 4101, 4201, {44112, 44134, 44169}, {44125, 44178}},
    {42, 4102, 4202, {44212, 44234, 44269}, {44225, 44278}},
};

// Opening is tested before closing, so in a step where the hold is lost while the closing coil is
// still fed, the switch ends closed. Each sound plays only when the contact actually changes.
void MainSwitch(const TMainSwitch& s) {
    if (Minus(s.Hold) == 0) {
        if (Closed(s.Contact) == 1) SoundPlay(kSlotSwitchOff);
        SetClosed(s.Contact, false);
    }
    if (Minus(s.Closing) == 1) {
        if (Closed(s.Contact) == 0) SoundPlay(kSlotSwitchOn);
        SetClosed(s.Contact, true);
    }
    const bool on = Closed(s.Contact) == 1;
    // The auxiliary contacts follow the main contact on every call, whichever way it moved.
    for (int32_t node : s.OpenWhileClosed) SetClosed(node, !on);
    for (int32_t node : s.ClosedWhileClosed) SetClosed(node, on);
}

struct TTapDrive {
    int32_t Servo, Raise[2], Lower[2];
};
constexpr TTapDrive kTapDrives[] = {{191411, {2061910, 206178}, {206156, 2061111}},
                                    {191412, {2062910, 206278}, {206256, 2062111}}};

// Each step moves the position 0.2 while both raise (or both lower) contacts are fed and the servo
// has its minus. If raise and lower hold at once, the two cancel. Clamping to 0..38 is done by the
// caller.
void TapDrive(const TTapDrive& d, float& position) {
    if (Plus(d.Raise[0]) == 1 && Plus(d.Raise[1]) == 1 && Minus(d.Servo) == 1) position += 0.2f;
    if (Plus(d.Lower[0]) == 1 && Plus(d.Lower[1]) == 1 && Minus(d.Servo) == 1) position -= 0.2f;
}

// Contact rows of a tap changer by its position: `Nodes` are section 1's, section 2's
// differ in the digit in front of the two-digit suffix (or the last digit).
struct TTapRow {
    // The rule gets the position p, its rounded tap r and its fraction f, and returns whether the
    // row's contacts close.
    bool (*Rule)(double p, int64_t r, double f);
    int32_t Nodes[2][4];
};
bool InList(int64_t r, std::initializer_list<int64_t> list) {
    return std::find(list.begin(), list.end(), r) != list.end();
}
const TTapRow kTapRows[] = {
    {[](double, int64_t, double f) { return f < 0.33 || f > 0.66; },
     {{4161112, 4162112, 4162134}, {4161212, 4162212, 4162234}}},
    {[](double, int64_t, double f) { return f >= 0.3 && f <= 0.8; },
     {{4178112, 4178134}, {4178212, 4178234}}},
    {[](double, int64_t r, double) { return r == 0; },
     {{4170112, 4170134, 4170156, 4170178}, {4170212, 4170234, 4170256, 4170278}}},
    {[](double p, int64_t, double) { return p > 0 && p < 38; }, {{4171321}, {4171322}}},
    {[](double p, int64_t, double) { return p >= 0 && p < 5; }, {{417031}, {417032}}},
    {[](double p, int64_t, double) { return p >= 0 && p < 38; }, {{4170321}, {4170322}}},
    {[](double p, int64_t, double) { return p > 0 && p <= 38; }, {{4171331}, {4171332}}},
    {[](double p, int64_t r, double) { return r == 1 || (p >= 19 && p <= 22); },
     {{4177112, 4177134}, {4177212, 4177234}}},
};
// Rows taken for section 1 whole, then for section 2.
const TTapRow kTapGroupRows[] = {
    {[](double, int64_t r, double) {
         return InList(r, {0, 2, 6, 10, 14, 18, 26, 30, 34, 38});
     },
     {{4170191}, {4170291}}},
    {[](double, int64_t r, double) { return (r - 1) % 3 == 0; },
     {{4174112, 4172112, 4172134}, {4174212, 4172212, 4172234}}},
    {[](double, int64_t r, double) { return r % 3 == 0; },
     {{4171112, 4171134}, {4171212, 4171234}}},
    {[](double, int64_t r, double) { return (r + 1) % 3 == 0; },
     {{4173112, 4173134}, {4173212, 4173234}}},
};

void TapRow(const TTapRow& row, int section, float position) {
    const double p = position;
    // Half-even rounding: p = 19.5 gives r = 20 and f = 0.5, and p = 18.5 gives r = 18.
    const int64_t r = RoundHalfEven(p);
    const double f = p - std::trunc(p);
    const bool closed = row.Rule(p, r, f);
    for (int32_t node : row.Nodes[section])
        if (node != 0) SetClosed(node, closed);
}

void TapContacts() {
    const float p1 = LocoSections[0].ControllerPosition, p2 = LocoSections[1].ControllerPosition;
    for (const TTapRow& row : kTapRows) {
        TapRow(row, 0, p1);
        TapRow(row, 1, p2);
    }
    // Unlike the rows above, the group rows finish all of section 1 before starting section 2.
    for (int section = 0; section < 2; ++section)
        for (const TTapRow& row : kTapGroupRows) TapRow(row, section, section == 0 ? p1 : p2);
}

// The auxiliary machines in the order of their spin states.
struct TMachine {
    int32_t A, B, C, Running;
    bool Fan4;
};
constexpr TMachine kMachines[10] = {
    {182061, 181061, 1831, 141201, false}, {182062, 181062, 1832, 141202, false},
    {182071, 181091, 1831, 143101, false}, {182072, 181092, 1832, 143102, false},
    {182081, 181101, 1831, 143201, false}, {182082, 181102, 1832, 143202, false},
    {182131, 181131, 1831, 143301, false}, {182132, 181132, 1832, 143302, false},
    {182141, 181141, 1831, 143401, true},  {182142, 181142, 1832, 143402, true},
};

double Fraction(double x) {
    return x - std::trunc(x);
}

void Machines() {
    bool starting = false;
    for (size_t k = 0; k < 10; ++k) {
        const TMachine& m = kMachines[k];
        float& s = Vl80t.MachineSpin[k];
        // The target is the product of the three supplies, so it drops to 0 as soon as any one of
        // them is 0.
        const float t = static_cast<float>(Plus(m.A) * Plus(m.B) * Plus(m.C));
        // A Fan4 machine stops at once when its target falls below its spin; the others ramp 0.2
        // per step, five steps from 0 to 1.
        if (m.Fan4 && t < s) {
            s = 0.0f;
        } else if (s < t) {
            s = std::min(s + 0.2f, t);
        } else if (s > t) {
            s = std::max(s - 0.2f, t);
        }
        const bool turning = s > 0.0f && s < 1.0f;
        if (turning && (m.Fan4 || Plus(m.A) * Plus(m.C) == 1)) starting = true;
    }
    SoundSet(starting ? 1 : 0, kSlotStart, 1.0);
    for (size_t k = 0; k < 10; ++k)
        SetClosed(kMachines[k].Running, RoundHalfEven(Vl80t.MachineSpin[k]) == 1);
    SetClosed(141501, Plus(1831) == 1);
    SetClosed(141502, Plus(1832) == 1);
    for (int section = 0; section < 2; ++section) {
        double sum = 0.0;
        // Even indices are section 1's machines and odd ones section 2's. Fraction of a full 1.0
        // spin is 0, so only machines mid-ramp count: three at 0.4 with A fed sum to 1.2 and open
        // the node.
        for (size_t k = static_cast<size_t>(section); k < 10; k += 2)
            sum += Fraction(Vl80t.MachineSpin[k]) * Plus(kMachines[k].A);
        SetClosed(section == 0 ? 113112 : 113212, !(sum > 1.1));
    }
}

// Sum of the fractional spins of section 1's machines: the dip of the battery voltage
// while one of them starts.
double StartingDip() {
    double q = 0.0;
    for (size_t k = 0; k < 10; k += 2) q += Fraction(Vl80t.MachineSpin[k]);
    return q;
}

void Headlight() {
    if (Minus(30001) != 1) {
        HeadlightTarget = 0.0;
        return;
    }
    // The voltage is scaled down while machines start; a 56 V battery with no dip gives u = 1, so
    // the target is 0.75 or 0.25.
    const double u = LocoSections[0].BatteryVoltage / (56.0 + 15.0 * StartingDip());
    HeadlightTarget = (Plus(151521) == 1 ? 0.75 : 0.25) * u * u;
}

void MachineSounds() {
    double motors = 0.0;
    for (int j = 1; j <= std::min<int>(WheelsetCount, 3); ++j)
        motors += Wheelsets[static_cast<size_t>(j)].MotorCurrent;
    SoundSet(1, kSlotMotors, motors / 3000.0);
    double fans1 = 0.0, fans2 = 0.0;
    // The sum starts at index 2, leaving out machines 0 and 1, whose running nodes 141201 and
    // 141202 drive the compressor sound below.
    for (size_t k = 2; k < 10; k += 2) fans1 += Vl80t.MachineSpin[k];
    for (size_t k = 3; k < 10; k += 2) fans2 += Vl80t.MachineSpin[k];
    const double v = 0.18 * fans1 + 0.07 * fans2;
    SoundSet(v > 0.0 ? 1 : 0, kSlotFans, 0.6 * v);
    const double g = 0.2 * Minus(231801) + 0.1 * Minus(231802);
    SoundSet(g > 0.0 ? 1 : 0, kSlotMachines, g);
    const bool c1 = Plus(141201) == 1, c2 = Plus(141202) == 1;
    SoundSet(c1 || c2 ? 1 : 0, kSlotCompressors, (c1 ? 0.3 : 0.0) + (c2 ? 0.1 : 0.0));
}

// The whistle and the horn blow from the main reservoir.
void Signals() {
    TAirVolume* reservoir = FindAirVolume(8);
    if (reservoir == nullptr) return;
    const double p = reservoir->Pressure;
    // The loudness is taken once from the pressure before either signal drains the reservoir, and
    // is capped at 1 from 5 up.
    const double w = p > 5.0 ? 1.0 : p / 5.0;
    const auto blow = [&](int32_t node, uint8_t& on, int32_t slot) {
        if (Minus(node) == 1) {
            const double q = reservoir->Pressure;
            // The volume is floored at 1 to keep the division finite, and the pressure never goes
            // below 0; the horn reads the pressure the whistle has just left.
            const double next = q - std::sqrt(std::max(q, 0.0) * 6e-6) * 4.0 * 20.0 /
                                        std::max(reservoir->Volume, 1.0f);
            reservoir->Pressure = static_cast<float>(std::max(next, 0.0));
            on = 1;
        } else {
            on = 0;
        }
        SoundSet(on, slot, w);
    };
    blow(24301, WhistleOn, kSlotWhistle);
    blow(24401, HornOn, kSlotHorn);
}

} // namespace

void Vl80t_Logic() {
    // Everything below indexes two sections.
    if (LocoSectionCount < 2) return;
    TLocoSection& s1 = LocoSections[0];
    TLocoSection& s2 = LocoSections[1];
    // The receiver frame runs first, so the contacts it sets are in place before the main switches
    // and tap drives read the nodes.
    if (ReceiverPresent != 0) Vl80t_ApplyReceiverFrame();
    for (const TMainSwitch& s : kMainSwitches) MainSwitch(s);
    s1.SupplyVoltage = static_cast<float>(LineVoltage * LineVoltageFactor * Plus(101));
    s2.SupplyVoltage = static_cast<float>(LineVoltage * LineVoltageFactor * Plus(102));
    Vl80tLineVoltmeter = static_cast<float>(Minus(9701) * LoadedLineVoltage);
    TapDrive(kTapDrives[0], s1.ControllerPosition);
    TapDrive(kTapDrives[1], s2.ControllerPosition);
    for (TLocoSection* s : {&s1, &s2})
        s->ControllerPosition = std::max(s->ControllerPosition, 0.0f);
    for (TLocoSection* s : {&s1, &s2})
        s->ControllerPosition = std::min(s->ControllerPosition, 38.0f);
    // The contacts are set after the drive and the clamp, so they match this step's position.
    TapContacts();
    // The machine spins have to be updated before Headlight, whose starting dip reads them.
    Machines();
    Headlight();
    MachineSounds();
    Signals();
    // The servo sound is on while section 1's tap servo node 191411 has its minus.
    SoundSet(Minus(191411), kSlotServo, 1.0);
    s1.Sanding = Minus(24101) == 1 || Minus(24201) == 1 ? 1 : 0;
    s2.Sanding = Minus(24102) == 1 || Minus(24202) == 1 ? 1 : 0;
}
