// The VL80T's once-a-second step: the compressor governor and the compressors, relays
// set from voltages, pressures and the reverser, the transformer hum, the room light,
// the EPT fault, a rare breaker trip for the professional, and the hint line.
#include "units/vl80t/vl80t_state.h"

#include "base/driver_input.h"
#include "base/instructor_events.h"
#include "base/language.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/unit_io.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/score.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"

#include <algorithm>

using namespace kit;

namespace {

constexpr int32_t kSlotTransformer = 20;
// The instructor event whose State, when nonzero, opens EPT contact 819412.
constexpr int32_t kEptDownEvent = 29;

// Reverser drum contacts of each bogie: forward, then backward.
constexpr int32_t kDrums[4][2][4] = {
    {{631112, 631156, 631134, 631178}, {632112, 632134, 632156, 632178}},
    {{641112, 641156, 641134, 641178}, {642112, 642134, 642156, 642178}},
    {{641212, 641256, 641234, 641278}, {642212, 642234, 642256, 642278}},
    {{631212, 631256, 631234, 631278}, {632212, 632234, 632256, 632278}},
};

// Sets each bogie's drum contacts from its Direction. A value of 1 closes the forward four and
// opens the backward four, and -1 does the reverse; 0 or any other value leaves all eight as they
// were. Bogies is 1-based, so row b of kDrums belongs to bogie b + 1, and at most four bogies are
// read because kDrums has only four rows.
void Drums() {
    for (int b = 0; b < std::min<int>(BogieCount, 4); ++b) {
        const int8_t direction = Bogies[static_cast<size_t>(b + 1)].Direction;
        if (direction != 1 && direction != -1) continue;
        for (int32_t node : kDrums[b][0]) SetClosed(node, direction == 1);
        for (int32_t node : kDrums[b][1]) SetClosed(node, direction == -1);
    }
}

void TripRandomBreaker() {
    // Acts only when Random(1000) returns 13, the player is professional and at least one relay
    // exists. A kind-2 relay drops its latch, and any other relay opens its contact.
    if (Random(1000) != 13 || Professional == 0 || PanelRelayCount < 1) return;
    TPanelRelay& relay = PanelRelays[static_cast<size_t>(1 + Random(PanelRelayCount))];
    if (relay.RelayKind == 2)
        relay.Latch = 0;
    else
        relay.ContactClosed = 0;
}

const std::string& Ls(int k) {
    return LangStrings[static_cast<size_t>(k)];
}

} // namespace

void Vl80t_Update() {
    // LocoSections[0] and [1] are both read below, so a consist with fewer than two sections skips
    // the whole step.
    if (LocoSectionCount < 2) return;
    TAirVolume* reservoir = FindAirVolume(8);
    if (reservoir != nullptr) {
        const float p = reservoir->Pressure;
        // The governor contacts of both sections close below 7.5 and open above 9.0, and between
        // those values they keep their state. The 9.0 that Vl80t_Reset leaves is not above 9.0, so
        // it opens nothing.
        for (int32_t node : {230112, 230212}) {
            if (p < 7.5f) SetClosed(node, true);
            if (p > 9.0f) SetClosed(node, false);
        }
    }
    SetClosed(131, LocoSections[0].SupplyVoltage > 12.0f);
    SetClosed(132, LocoSections[1].SupplyVoltage > 12.0f);
    // The feed test runs second, so when the latch's own Minus is 0 but the feed's Minus is
    // positive, the latch ends closed.
    for (const auto& [latch, feed] : {std::pair{231801, 1831}, std::pair{231802, 1832}}) {
        if (Minus(latch) == 0) SetClosed(latch, false);
        if (Minus(feed) > 0) SetClosed(latch, true);
    }
    if (reservoir != nullptr) {
        // Each compressor whose node has Plus 1 adds 1/45 per call. Rising from 7.5 to above 9.0
        // therefore takes 68 calls with one compressor and 34 with both.
        if (Plus(141201) == 1) reservoir->Pressure += 1.0f / 45.0f;
        if (Plus(141202) == 1) reservoir->Pressure += 1.0f / 45.0f;
    }
    SetClosed(395112, DriverValvePosition < 6);
    const TCarBrakeUnit& unit = LocoSections[0].BrakeUnit;
    SetClosed(258112, unit.ChamberA.Pressure > 1.2f);
    SetClosed(258134, unit.BrakeCylinder.Pressure < 0.6f);
    SoundSet(Minus(131), kSlotTransformer, 0.35);
    Drums();
    PanelLightOn = Plus(15521);
    // Only variant 1 touches 819412. A missing event reads as 0, which keeps the contact closed.
    if (Vl80tVariant == 1) {
        const uint8_t down = InstructorEventCount >= kEptDownEvent
                                 ? InstructorEvents[static_cast<size_t>(kEptDownEvent)].State
                                 : 0;
        SetClosed(819412, down == 0);
    }
    TripRandomBreaker();
    if (Professional == 0) Vl80t_BuildHint();
}

// Each test overwrites hint, so the last matching line wins. For example, if the reverse selector
// and control 1505 both stand at 0, the later 1505 advice is the one shown. Moving a line
// therefore changes which advice takes priority.
void Vl80t_BuildHint() {
    std::string& hint = HintText;
    const auto at = [](int32_t id, int32_t position) { return Control(id) == position; };
    const float position = LocoSections[0].ControllerPosition;
    hint = Ls(160);
    if (LocoValvePosition > 0) hint = Ls(161);
    if (at(kVl80tReverseSelector, 0)) hint = Ls(162) + " W";
    if (at(22411, 0)) hint = Ls(171) + " Shift+Y";
    if (at(2249, 0)) hint = Ls(171) + " Shift+6";
    if (at(2247, 0)) hint = Ls(171) + " Shift+R";
    if (at(2245, 0)) hint = Ls(171) + " Shift+F";
    if (CabSignalLight == 3) hint = Ls(163);
    if (at(22311, 0)) hint = Ls(174) + " Shift+J";
    if (at(1505, 0)) hint = Ls(164) + " Shift+N";
    // This is false only when CabSignalLight is 3 and TrainSpeed is above 1.0, and in that case
    // the two driver's valve hints below are suppressed.
    const bool mayRelease = CabSignalLight != 3 || TrainSpeed <= 1.0;
    if (DriverValvePosition > 1 && mayRelease) hint = Ls(165) + std::to_string(DriverValvePosition);
    if (DriverValvePosition < 1 && mayRelease) hint = Ls(166);
    if (AirCockState(31) == 0) hint = Ls(167) + " Shift+L";
    if (at(2243, 0)) hint = Ls(168) + " Shift+C";
    if (at(2241, 0)) hint = Ls(189) + " Shift+T";
    const bool switchOpen = Closed(41) == 0;
    if (switchOpen) hint = Ls(172) + " Shift+P, K";
    // This replaces the Shift+P, K advice when both the controller handle and the first section's
    // controller position are above zero.
    if (switchOpen && position > 0.0f && Control(kVl80tController) > 0) hint = Ls(175) + " D";
    if (Closed(11) == 0 && Closed(12) == 0) hint = Ls(170) + " Shift+U, Shift+O";
    if (switchOpen) {
        constexpr std::pair<int32_t, const char*> kOff[] = {
            {22411, " Y"}, {2249, " 6"}, {2247, " R"}, {2245, " F"}, {2243, " C"}, {2241, " T"}};
        for (const auto& [id, key] : kOff)
            if (at(id, 1)) hint = Ls(190) + key;
    }
    if (at(22413, 0)) hint = Ls(177) + " Shift+5";
    // The WheelsetCount test comes first because Wheelsets is read at index 1.
    if (WheelsetCount >= 1 && Wheelsets[1].MotorCurrent > 750.0f) hint = Ls(176) + " D";
    SetAdviceText(50, " D", 0, position);
    // The reverse selector stands in for the control the other units test here.
    if (Closed(271112) == 1 && !at(kVl80tReverseSelector, 0)) hint = Ls(178) + " S";
    if (Closed(271112) == 1 && Control(kVl80tController) > 0) hint = Ls(179) + " D";
}
