// The ChS8's once-a-second step: contacts of slow quantities (speed, currents, cam
// positions, traction cut), the overload relays and their latches, the machines' sounds,
// heating and fire, random faults, the line's sag and the driver's preparation hint.
#include "units/chs8/chs8_roles.h"

#include "base/driver_input.h"
#include "base/instructor_events.h"
#include "base/language.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/text.h"
#include "base/unit_io.h"
#include "equipment/circuit_solver.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/score.h"
#include "equipment/vehicle_registries.h"
#include "units/chs8/chs8_state.h"
#include "units/kit/node_access.h"

#include <string>

using namespace kit;

namespace {

constexpr int32_t kSlotFans = 19;
constexpr int32_t kSlotAuxCompressor = 24;
constexpr int32_t kSlotTransformer = 25;
constexpr int32_t kSlotMotors = 28;
constexpr int32_t kSlotPulse = 31;
// While this instructor event is on, contact 819412 is open.
constexpr int32_t kEventEptDown = 29;

// Wheelsets and bogies are addressed by their 1-based registry index.
float I(int wheelset) {
    return Wheelsets[static_cast<size_t>(wheelset)].MotorCurrent;
}
bool Cut(int bogie) {
    return Bogies[static_cast<size_t>(bogie)].TractionCut == 1;
}
// Gives the contact state of the panel relay with this id, or 0 when no such relay is registered.
uint8_t HeldByHand(int32_t relay) {
    const int32_t k = FindPanelRelay(relay);
    return k != 0 ? PanelRelays[static_cast<size_t>(k)].ContactClosed : 0;
}

// The last relay is never chosen.
void RelayFault() {
    // A fault needs Professional mode, at least two relays and a Random(1500) draw of 13. The
    // relay drops only if it is a latching relay.
    if (Random(1500) != 13 || Professional == 0 || PanelRelayCount < 2) return;
    TPanelRelay& relay = PanelRelays[static_cast<size_t>(Random(PanelRelayCount - 1) + 1)];
    if (relay.RelayKind == kRelayLatching) relay.Latch = 0;
}

void BrakeGateCopies() {
    constexpr struct {
        int32_t Source, Target[2];
    } kCopies[] = {{28011, {2811, 2831}},   {29011, {2911, 2931}},   {29021, {12811, 12831}},
                   {28021, {12911, 12931}}, {28022, {12912, 12932}}, {29022, {12812, 12832}},
                   {29012, {2912, 2932}},   {28012, {2812, 2832}}};
    // Each target pair is the inverse of its source contact.
    for (const auto& c : kCopies)
        for (int32_t id : c.Target) SetClosed(id, Closed(c.Source) != 1);
}

void SpeedRelays() {
    const double v = TrainSpeedKmh;
    const uint8_t h1 = HeldByHand(45501), h2 = HeldByHand(45502);
    // Forward contacts close above 20 km/h and reverse contacts below −20 km/h, and each set also
    // needs its relay held by hand.
    for (int32_t id : {479112, 479134}) SetClosed(id, v > 20.0 && h1 == 1);
    for (int32_t id : {479212, 479234}) SetClosed(id, v < -20.0 && h2 == 1);
    // These contacts stay closed up to and including 70 km/h in their direction while the relay is
    // held.
    for (int32_t id : {479113, 479114}) SetClosed(id, !(v > 70.0) && h1 == 1);
    for (int32_t id : {479213, 479214}) SetClosed(id, !(v < -70.0) && h2 == 1);
    // This check reads TrainSpeed, not TrainSpeedKmh.
    SetClosed(740212, !(TrainSpeed > 10.0));
}

void TractionCutAuxiliaries() {
    constexpr struct {
        int Bogie;
        int32_t Cut[4], Traction[3];
    } kAux[] = {{1, {7131123, 7131129, 7131112, 7131131}, {7131117, 7131156, 7131178}},
                {2, {7132121, 7132123, 7132129, 0}, {7132117, 7132156, 7132178}},
                {4, {7131223, 7131229, 7131212, 7131231}, {7131217, 7131256, 7131278}},
                {3, {7132221, 7132223, 7132229, 0}, {7132217, 7132256, 7132278}}};
    for (const auto& a : kAux) {
        const bool cut = Cut(a.Bogie);
        // Cut nodes are closed while the bogie is cut and traction nodes while it is not.
        for (int32_t id : a.Cut) SetClosed(id, cut);
        for (int32_t id : a.Traction) SetClosed(id, !cut);
    }
}

// The pulse converters of both sections, their fans and the machine sounds.
void PulseConverters() {
    // u1 is 1 only while control 22011 is on and both converter supply nodes carry plus; u2 is the
    // same for section 2.
    const int32_t u1 = Control(22011) * Plus(20801) * Plus(20901);
    const int32_t u2 = Control(22012) * Plus(20802) * Plus(20902);
    SetClosed(21151, u1 == 1);
    SetClosed(21251, u2 == 1);
    SetClosed(21162, u1 == 1);
    SetClosed(21262, u2 == 1);
    SetClosed(22051, u1 * Plus(7861) == 1);
    SetClosed(22052, u2 * Plus(7862) == 1);
    for (int32_t id : {22021, 22031, 22041}) SetClosed(id, u1 == 1);
    for (int32_t id : {22022, 22032, 22042}) SetClosed(id, u2 == 1);

    // Fan gain comes from the bogies' currents plus 500, for each fan node with plus, over 15000.
    // For example, 500 A on each of wheelsets 1 and 2 with only 22301 on gives 1500 / 15000 = 0.1.
    double a = ((I(1) + I(2) + 500.0) * Plus(22301) + (I(3) + I(4) + 500.0) * Plus(22401)) *
               Control(22011) / 15000.0;
    // With 221125 live, the gain becomes the count of live fan nodes over 8, so all three give
    // 0.375.
    if (Plus(221125) == 1) a = (Plus(22201) + Plus(22301) + Plus(22401)) / 8.0;
    SoundSet(a > 0.05 ? 1 : 0, kSlotFans, a);
    // The converter's gain falls as the fans rise: with the fans at a gain of 0.1 it is 0.12.
    SoundSet(u1, kSlotPulse, 0.2 * u1 - 0.8 * a);

    // When 7861 carries plus, the contact also needs compressor 22501 running; otherwise u1 alone
    // decides.
    SetClosed(220110, u1 * (Plus(7861) == 1 ? Plus(22501) : 1) == 1);
    SetClosed(220210, u2 * (Plus(7862) == 1 ? Plus(22502) : 1) == 1);
    SetClosed(22017, u1 * Plus(22301) == 1);
    SetClosed(22027, u2 * Plus(22302) == 1);
    SetClosed(22018, u1 * Plus(22401) == 1);
    SetClosed(22028, u2 * Plus(22402) == 1);
    SetClosed(22019, u1 * Plus(22201) == 1);
    SetClosed(22029, u2 * Plus(22202) == 1);
}

void OverloadRelays() {
    constexpr struct {
        int32_t Node;
        int Wheelset, Section, Bogie;
    } kRelays[] = {{65111, 1, 1, 1}, {66111, 2, 1, 1}, {66121, 3, 1, 2}, {65121, 4, 1, 2},
                   {65122, 5, 2, 3}, {66122, 6, 2, 3}, {66112, 7, 2, 4}, {65112, 8, 2, 4}};
    for (const auto& r : kRelays) {
        // The limits are drawn at load as 1100 plus Random(500), one per section.
        const int16_t limit = r.Section == 1 ? Chs8.OverloadLimit1 : Chs8.OverloadLimit2;
        SetClosed(r.Node, I(r.Wheelset) > limit && Cut(r.Bogie));
    }
    // An energised coil sets its latch, and the latch holds until Chs8_Logic's Latches clears it.
    for (const auto& [coil, latch] :
         {std::pair{86011, 8601112}, {86111, 8611112}, {86012, 8601212}, {86112, 8611212}})
        if (Minus(coil) == 1) SetClosed(latch, true);
}

void CamPositionContacts() {
    const float cp1 = LocoSections[0].ControllerPosition, cp2 = LocoSections[1].ControllerPosition;
    SetClosed(1511111, cp1 >= 26.0f);
    SetClosed(1511211, cp2 >= 26.0f);
    SetClosed(1511115, cp1 < 2.0f);
    SetClosed(1511215, cp2 < 2.0f);
    SetClosed(1511112, cp1 > 0.0f);
    SetClosed(1511212, cp2 > 0.0f);
}

// The heater terminal switches of views 19 to 22, by registration order.
void HeaterSwitches() {
    constexpr struct {
        int32_t Order, Node;
    } kSwitches[] = {{54, 7131133}, {58, 7131137}, {59, 7132133}, {55, 7132137},
                     {57, 7132237}, {61, 7132233}, {60, 7131237}, {56, 7131233}};
    // Order is the switch's index in PanelSwitches and is checked against the count. The node is
    // closed unless the switch is in state 2.
    for (const auto& s : kSwitches)
        if (s.Order <= PanelSwitchCount)
            SetClosed(s.Node, PanelSwitches[static_cast<size_t>(s.Order)].State != 2);
}

void HeatAndFire() {
    // Elements 1 to 10 are addressed directly. Elements 1 and 2 take state 1 when their feed node
    // is live but node 821 or 806 is not.
    if (HeatedElementCount < 10) return;
    if (Plus(8211) == 1 && Plus(821) != 1) HeatedElements[1].State = 1;
    if (Plus(8061) == 1 && Plus(806) != 1) HeatedElements[2].State = 1;
    constexpr double kDivisor[8] = {1260, 1240, 1220, 1200, 1260, 1240, 1220, 1200};
    // Elements 3 to 10 take wheelsets 1 to 8; 630 A on wheelset 1 gives 2 × 630 / 1260 = 1.0.
    for (int w = 1; w <= 8; ++w)
        HeatedElements[static_cast<size_t>(w + 2)].HeatRate =
            static_cast<float>(2.0 * I(w) / kDivisor[w - 1]);
}

} // namespace

void Chs8_Update() {
    // This step reads wheelsets 1 to 8, so it needs more wheelsets than Chs8_Logic does.
    if (LocoSectionCount < 2 || BogieCount < 4 || WheelsetCount < 8) return;
    SetClosed(757, Plus(756) == 1);
    if (Minus(81201) == 1) {
        // The auxiliary compressor adds 0.5 to volume 9161 on each once-a-second call.
        if (TAirVolume* v = FindAirVolume(9161)) v->Pressure += 0.5f;
        SoundSet(1, kSlotAuxCompressor, 0.15);
    } else {
        SoundSet(0, kSlotAuxCompressor, 0.0);
    }
    SoundSet(Plus(151), kSlotTransformer, 0.3);
    SoundSet(1, kSlotMotors, (I(1) + I(4)) / 7000.0);
    RelayFault();
    bool gridFault = false;
    // A grid fault needs a speed above 60, Professional mode and a Random(1500) draw of 13. It
    // opens 5261 only until the next call draws again.
    if (TrainSpeed > 60.0) gridFault = Random(1500) == 13 && Professional != 0;
    SetClosed(5261, !gridFault);
    BrakeGateCopies();
    SetClosed(1511123, LocoSections[0].ControllerPosition == 0.0f);
    SetClosed(1511223, LocoSections[1].ControllerPosition == 0.0f);
    SpeedRelays();
    TractionCutAuxiliaries();
    SetClosed(37134, Closed(37112) == 1);
    SetClosed(37234, Closed(37212) == 1);
    SetClosed(819412, !EventOn(kEventEptDown));
    VoltmeterPowered = Plus(896);
    // Each of these contacts opens only while both of its nodes carry plus.
    SetClosed(285, !(Plus(26001) == 1 && Plus(26101) == 1));
    SetClosed(284, !(Plus(26002) == 1 && Plus(26102) == 1));
    PulseConverters();
    OverloadRelays();
    CamPositionContacts();
    // The divisor counts the live nodes of 80101 and 80102, giving 0, 1 or 2.
    CircuitLoadDivisor = static_cast<uint8_t>(Plus(80101) + Plus(80102));
    LocoSections[0].Sanding = Pressure(46001) > 2.0f ? 1 : 0;
    HeaterSwitches();
    HeatAndFire();
    SetClosed(27112, CircuitLoad > 80.0f);
    float motorVoltage = 0.0f;
    for (int b = 1; b <= 4; ++b) motorVoltage += Bogies[static_cast<size_t>(b)].MotorVoltage;
    // The line sags with the summed motor voltage: 7000 V over the four bogies gives a factor of
    // 0.8.
    LineVoltageFactor = 1.0f - motorVoltage / 35000.0f;
    if (Professional == 0) Chs8_BuildHint();
}

// Each later condition overwrites the earlier text, so the last one that holds is the one shown.
// Key names are appended to the text, and the driver valve hints are held back while moving on the
// red-yellow light.
void Chs8_BuildHint() {
    const float cp = LocoSections[0].ControllerPosition;
    const bool redYellowMoving = CabSignalLight == 3 && TrainSpeed > 1.0;
    std::string text = LangText(160);
    if (LocoValvePosition > 0) text = LangText(161);
    if (Control(34031) == 1) text = LangText(162) + " W";
    if (CabSignalLight == 3) text = LangText(163);
    if (Control(1505) == 0) text = LangText(164) + " Shift+N";
    if (DriverValvePosition > 1 && !redYellowMoving)
        text = LangText(165) + FormatInt(DriverValvePosition);
    if (DriverValvePosition < 1 && !redYellowMoving) text = LangText(166);
    if (AirCockState(9841) == 0) text = LangText(167) + " Shift+L";
    if (Control(4181) == 0) text = LangText(168) + " Shift+R";
    if (Control(4191) == 0) text = LangText(168) + " Shift+C";
    if (Control(4181) == 2) text = LangText(169) + " R";
    if (Control(4191) == 2) text = LangText(169) + " C";
    if (Closed(11) == 0 && Closed(12) == 0) text = LangText(170) + " Shift+O";
    if (Closed(60001) == 0) text = LangText(172) + " Shift+P, K";
    if (Closed(60001) == 0 && cp > 0.0f) text = LangText(175) + " E";
    if (I(1) > 1300.0f) text = LangText(176) + " D";
    if (Closed(852134) == 1) text = "1 " + LangText(183);
    if (Closed(852234) == 1) text = "2 " + LangText(183);
    HintText = text;
    SetAdviceText(60, " E", 27, cp);
    AlsnStandStillAdvice(static_cast<uint8_t>(Control(34031)));
}
