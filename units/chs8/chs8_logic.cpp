// The ChS8's logic step, first in every circuit step: the two cam switches' pneumatic
// drives, the cam and drum contacts, the main switches, whistle, horn and compressors,
// field weakening, the rheostatic brake, lights, the vigilance device and the EPT.
#include "units/chs8/chs8_roles.h"

#include "base/driver_input.h"
#include "base/random.h"
#include "base/run_values.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/unit_io.h"
#include "equipment/brake_valves.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/safety.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/chs8/chs8_state.h"
#include "units/kit/node_access.h"
#include "world/svetofor.h"

#include <cmath>
#include <initializer_list>

using namespace kit;

namespace {

// Sound slots this step drives: the two main switch slots and the drive hiss are played once per
// event, while whistle, horn and compressors are set on or off with a gain on every step.
constexpr int32_t kSlotMainSwitchOn = 20;
constexpr int32_t kSlotMainSwitchOff = 21;
constexpr int32_t kSlotDriveHiss = 26;
constexpr int32_t kSlotCompressors = 27;
constexpr int32_t kSlotWhistle = 29;
constexpr int32_t kSlotHorn = 30;

// A move of a cam drive: from a position with each valve's pressure high (true) or low.
struct TDriveMove {
    int32_t From;
    bool A, B;
    int32_t To;
    // Step is added to the section's ControllerPosition on each move: +0.25 along the forward
    // cycle 10→15→…→45→10 and −0.25 along the reverse one.
    float Step;
};
// Each pattern pulls the drive step by step to its rest position; the first match wins.
constexpr TDriveMove kDriveMoves[] = {
    {10, true, false, 15, 0.25f},   {15, true, false, 20, 0.25f},  {20, true, true, 25, 0.25f},
    {25, true, true, 30, 0.25f},    {30, false, true, 35, 0.25f},  {35, false, true, 40, 0.25f},
    {40, false, false, 45, 0.25f},  {45, false, false, 10, 0.25f}, {10, false, true, 45, -0.25f},
    {45, false, true, 40, -0.25f},  {40, true, true, 35, -0.25f},  {35, true, true, 30, -0.25f},
    {30, true, false, 25, -0.25f},  {25, true, false, 20, -0.25f}, {20, false, false, 15, -0.25f},
    {15, false, false, 10, -0.25f},
};

// Ids of one section's equipment.
struct TSectionIds {
    int32_t DriveCock, ValveA, ValveB;
    int32_t CamLow, CamAbove1, CamAbove2, CamZero1, CamZero2, CamZero3;
    int32_t AuxCopy, AuxCopySource, MainSwitch;
    // OpenSide nodes are closed while the main switch is open and ClosedSide nodes while it is
    // closed.
    int32_t OpenSide[3], ClosedSide[2];
    // PulseNode is closed only while both PulseA and PulseB carry plus.
    int32_t LineRelay, PulseNode, PulseA, PulseB;
    // HoldCoil, OnCoil and Reservoir serve MainSwitchAir: the coils' minus sides and the air
    // volume that feeds the switch's drive.
    int32_t HoldCoil, OnCoil, Reservoir;
    // EptCock gates the section's EPT distributor; EptBrake and EptHold give its command.
    int32_t EptCock, EptHold, EptBrake;
};
// Index 0 is section 1 and index 1 is section 2; every per-section loop here walks both entries in
// that order.
constexpr TSectionIds kSection[2] = {
    {10041,
     15801,
     15901,
     1511121,
     1511178,
     1511191,
     1511117,
     1511113,
     1511119,
     60021,
     600134,
     60001,
     {600112, 600134, 600156},
     {600178, 6001910},
     85111,
     22011,
     22081,
     1951,
     60041,
     60051,
     9061,
     9901,
     380,
     381},
    {10042,
     15802,
     15902,
     1511221,
     1511278,
     1511291,
     1511217,
     1511213,
     1511256,
     60022,
     600234,
     60002,
     {600212, 600234, 600256},
     {600278, 6002910},
     85112,
     22012,
     22082,
     1952,
     60042,
     60052,
     9062,
     9902,
     378,
     379},
};

// Each valve counts as high above 2.0 and low below it. The first table entry with this position
// and both states moves the drive one step. Each position has at most two entries, with different
// valve states, so a call moves at most once, and a state pair with no entry leaves the drive
// where it is. For example, position 15 with A at 3.0 and B at 1.0 matches {15, true, false},
// giving 20 and +0.25 on the controller.
void DriveCam(int32_t& position, float& controller, int32_t valveA, int32_t valveB) {
    const float a = Pressure(valveA), b = Pressure(valveB);
    // An exact 2.0 on either valve stops the whole move, even though the other valve may be
    // decisive.
    if (a == 2.0f || b == 2.0f) return; // exactly 2.0 is neither high nor low
    for (const TDriveMove& m : kDriveMoves) {
        if (m.From == position && m.A == (a > 2.0f) && m.B == (b > 2.0f)) {
            position = m.To;
            controller += m.Step;
            return;
        }
    }
}

void CamDrives() {
    for (int s = 0; s < 2; ++s) {
        // A drive whose cock is not in state 1 holds both its position and its section's
        // controller position.
        if (AirCockState(kSection[s].DriveCock) != 1) continue;
        DriveCam(Chs8.CamDrive[s], LocoSections[static_cast<size_t>(s)].ControllerPosition,
                 kSection[s].ValveA, kSection[s].ValveB);
        // Only section 1's drive is tracked. The hiss plays once each time it arrives at 20 or at
        // 40, not while it stays there.
        if (s == 0 && Chs8.CamDrive[0] != Chs8.CamDriveLast) {
            Chs8.CamDriveLast = Chs8.CamDrive[0];
            if (Chs8.CamDriveLast == 20 || Chs8.CamDriveLast == 40) SoundPlay(kSlotDriveHiss);
        }
    }
}

// Section contacts follow the controller position: CamLow is closed below 32, both Above contacts
// above 0, and the three Zero contacts only at exactly 0. Steps of ±0.25 are exact in binary
// floating point, so a return to 0 compares equal.
void CamContacts() {
    for (int s = 0; s < 2; ++s) {
        const float cp = LocoSections[static_cast<size_t>(s)].ControllerPosition;
        const TSectionIds& k = kSection[s];
        SetClosed(k.CamLow, cp < 32.0f);
        SetClosed(k.CamAbove1, cp > 0.0f);
        SetClosed(k.CamAbove2, cp > 0.0f);
        SetClosed(k.CamZero1, cp == 0.0f);
        SetClosed(k.CamZero2, cp == 0.0f);
        SetClosed(k.CamZero3, cp == 0.0f);
    }
}

void MainSwitchContacts() {
    for (const TSectionIds& k : kSection) {
        // The copy contact is the inverse of its source, so it is closed whenever the source is
        // open.
        SetClosed(k.AuxCopy, Closed(k.AuxCopySource) != 1);
        const bool on = Closed(k.MainSwitch) == 1;
        for (int32_t id : k.OpenSide) SetClosed(id, !on);
        for (int32_t id : k.ClosedSide) SetClosed(id, on);
    }
}

// The two contacts always end up in opposite states.
void SetPair(int32_t a, int32_t b, bool aClosed) {
    SetClosed(a, aClosed);
    SetClosed(b, !aClosed);
}

// Drum contacts by bogie: the node closed while forward, the one closed while back.
void ReverserDrums() {
    constexpr struct {
        int Bogie;
        int32_t Forward, Back;
    } kDrums[] = {
        {1, 313112, 313134}, {2, 313234, 313212}, {3, 1313212, 1313234}, {4, 1313134, 1313112}};
    for (const auto& d : kDrums) {
        const int8_t dir = Bogies[static_cast<size_t>(d.Bogie)].Direction;
        // A direction other than 1 or −1 leaves both drum contacts as they were. Bogies 2 and 4
        // list their nodes in the opposite order to bogies 1 and 3.
        if (dir == 1 || dir == -1) SetPair(d.Forward, d.Back, dir == 1);
    }
}

// Whistle or horn: sounds while its valve's own volume holds air, at the main reservoir's
// cost.
void AirSignal(int32_t valve, uint8_t& on, int32_t slot) {
    const float p = Pressure(valve);
    // While sounding, reservoir 902 is vented by 1.0 on every step. The gain is the valve pressure
    // over ten, so 6.0 gives 0.6, and the gain is passed even when the sound is off.
    if (p > 0.5f) {
        if (TAirVolume* reservoir = FindAirVolume(902)) PneumaticVent(*reservoir, 1.0);
        on = 1;
    } else {
        on = 0;
    }
    SoundSet(on, slot, p / 10.0);
}

void Compressors() {
    TAirVolume* reservoir = FindAirVolume(902);
    int32_t on = 0;
    double gain = 0.0;
    // Each running compressor adds 0.004 to reservoir 902 per step. The gain is 0.3 for the first
    // compressor and 0.1 for the second, so both together give 0.4 and the second alone gives 0.1.
    if (Plus(22501) == 1) {
        if (reservoir != nullptr) reservoir->Pressure += 0.004f;
        gain = 0.3;
        on = 1;
    }
    if (Plus(22502) == 1) {
        if (reservoir != nullptr) reservoir->Pressure += 0.004f;
        gain += 0.1;
        on = 1;
    }
    SoundSet(on, kSlotCompressors, gain);
}

void Latches() {
    // Each reset button opens the latches that OverloadRelays closes.
    if (Control(8601) == 1) {
        SetClosed(8601112, false);
        SetClosed(8611112, false);
    }
    if (Control(8602) == 1) {
        SetClosed(8601212, false);
        SetClosed(8611212, false);
    }
    // Minus on the coil sets the latch and its button then clears it. Because the clear runs
    // second, pressing the button wins in a step where both hold.
    if (Minus(26921) == 1) SetClosed(2692112, true);
    if (Control(2691) == 1) SetClosed(2692112, false);
    if (Minus(26922) == 1) SetClosed(2692212, true);
    if (Control(2692) == 1) SetClosed(2692212, false);
}

// The earthing button pressed with the earthed node live breaks relays and contacts.
void Damage() {
    // A pair acts only while its button is pressed and its node carries plus. Every relay latch
    // whose Random(2) draw gives 1, and every node contact whose Random(10) draw gives 1, is
    // opened. Both registries are walked from index 1.
    for (const auto& [button, node] : {std::pair{26901, 2181}, {26902, 2182}}) {
        if (Control(button) != 1 || Plus(node) != 1) continue;
        for (int32_t i = 1; i <= PanelRelayCount; ++i)
            if (Random(2) == 1) PanelRelays[static_cast<size_t>(i)].Latch = 0;
        for (int32_t i = 1; i <= CircuitNodeCount; ++i)
            if (Random(10) == 1) CircuitNodes[static_cast<size_t>(i)].Closed = 0;
    }
}

void TractionCutContacts() {
    constexpr struct {
        int Bogie;
        int32_t Traction[2], Brake[2];
    } kCuts[] = {{1, {71011, 71071}, {71021, 71081}},
                 {2, {171011, 171071}, {171021, 171081}},
                 {4, {71012, 71072}, {71022, 71082}},
                 {3, {171012, 171072}, {171022, 171082}}};
    // Each node is set once, so the loop order does not matter. Traction nodes are closed while
    // the bogie is not cut and brake nodes while it is.
    for (int pair = 0; pair < 2; ++pair) {
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < 2; ++i) {
                const auto& c = kCuts[pair * 2 + i];
                const bool cut = Bogies[static_cast<size_t>(c.Bogie)].TractionCut == 1;
                for (int32_t id : side == 0 ? c.Traction : c.Brake)
                    SetClosed(id, side == 0 ? !cut : cut);
            }
    }
}

void BrakeExcitation() {
    constexpr struct {
        int Bogie;
        int32_t First, Second, Pilot, Power;
    } kBrakes[] = {{1, 28011, 29011, 35801, 2011},
                   {2, 29021, 28021, 35801, 2011},
                   {3, 28022, 29022, 35802, 2012},
                   {4, 29012, 28012, 35802, 2012}};
    // The setting is the product of the two contacts, the pilot pressure and the power node,
    // divided by 4. If either contact or the power is off the setting is 0; with all on and a
    // pilot pressure of 3.2 it is 0.8.
    for (const auto& b : kBrakes)
        Bogies[static_cast<size_t>(b.Bogie)].BrakeSetting =
            static_cast<float>(Closed(b.First) * Pressure(b.Pilot) * Closed(b.Second) *
                               Plus(b.Power)) /
            4.0f;
}

void Headlights() {
    // Brightness scales with the square of battery voltage over 56 V: 56 V gives 0.5 on the bright
    // node or 0.25 on the dim node, and 50 V gives about 0.40 bright. The dim node is checked
    // last, so it wins when both carry plus.
    const double u = LocoSections[0].BatteryVoltage / 56.0;
    HeadlightTarget = 0.0;
    if (Plus(62501) == 1) HeadlightTarget = u * u * 0.5;
    if (Plus(6011) == 1) HeadlightTarget = u * u * 0.25;
}

void Vigilance() {
    TAirVolume* reservoir = FindAirVolume(902);
    // With no reservoir 902 neither safety device steps. KLUB gets the inverted control 34031 and
    // wheelset 1's absolute speed, while ALSN gets the raw control and TrainSpeed.
    if (reservoir == nullptr) return;
    TAirVolume& pipe = LocoSections[0].BrakeUnit.BrakePipe;
    const auto power = static_cast<uint8_t>(Control(1505));
    const auto vent = static_cast<uint8_t>(AirCockState(9891));
    const auto chamber = static_cast<uint8_t>(AirCockState(10091));
    const auto b1 = static_cast<uint8_t>(VigilanceButton);
    const auto b2 = static_cast<uint8_t>(VigilanceButton2);
    if (KlubInstalled != 0) {
        KlubStep(power, Plus(150156), static_cast<int8_t>(1 - Control(34031)),
                 std::fabs(Wheelsets[1].WheelSpeedKmh), b1, b2, pipe, *reservoir, vent, chamber);
    } else {
        AlsnStep(power, Plus(150156), static_cast<int8_t>(AlsnCode), static_cast<float>(TrainSpeed),
                 static_cast<uint8_t>(Control(34031)), b1, b2, VigilanceAlarm, VigilanceLate,
                 CabSignalLight, pipe, *reservoir, vent, chamber);
    }
}

void EptDistributors() {
    for (int s = 0; s < 2; ++s) {
        const TSectionIds& k = kSection[s];
        if (AirCockState(k.EptCock) != 1) continue;
        // EptBrake gives command 2; otherwise the command is EptHold's plus state, 0 or 1.
        const int32_t command = Plus(k.EptBrake) == 1 ? 2 : Plus(k.EptHold);
        AirDistributorEptStep(1, command, LocoSections[static_cast<size_t>(s)].BrakeUnit, 1.3f);
    }
}

void MainSwitchAir() {
    for (const TSectionIds& k : kSection) {
        TAirVolume* drive = FindAirVolume(k.MainSwitch);
        TAirVolume* reservoir = FindAirVolume(k.Reservoir);
        if (drive == nullptr || reservoir == nullptr) continue;
        // Losing the hold coil vents the drive. If the switch was closed, it also plays the off
        // sound and vents the reservoir.
        if (Minus(k.HoldCoil) == 0) {
            PneumaticVent(*drive, 400.0);
            if (Closed(k.MainSwitch) == 1) {
                SoundPlay(kSlotMainSwitchOff);
                PneumaticVent(*reservoir, 400.0);
            }
        }
        // The on coil fills the drive from the reservoir. When the hold coil is also off, the same
        // step vents first and then refills. The on sound plays only while the switch is still
        // open.
        if (Minus(k.OnCoil) >= 1) {
            if (Closed(k.MainSwitch) == 0) SoundPlay(kSlotMainSwitchOn);
            PneumaticFlow(*reservoir, *drive, 10.0);
        }
    }
}

} // namespace

void Chs8_Logic() {
    // Sections 0 and 1, bogies 1 to 4 and wheelset 1 are addressed directly, so smaller registries
    // skip the whole step.
    if (LocoSectionCount < 2 || BogieCount < 4 || WheelsetCount < 1) return;
    // The drives move before CamContacts so the contacts follow this step's controller positions.
    CamDrives();
    CamContacts();
    MainSwitchContacts();
    ReverserDrums();
    SetClosed(85111, LocoSections[0].SupplyVoltage > 19.0f);
    SetClosed(85112, LocoSections[1].SupplyVoltage > 19.0f);
    for (const TSectionIds& k : kSection)
        SetClosed(k.PulseNode, Plus(k.PulseA) == 1 && Plus(k.PulseB) == 1);
    AirSignal(54101, WhistleOn, kSlotWhistle);
    AirSignal(54301, HornOn, kSlotHorn);
    Compressors();
    // A product of 1 closes only 332112 and 332134, while 2 closes 2049 as well.
    const int32_t ept = EptCommand * EptEnabled;
    SetClosed(332112, ept > 0);
    SetClosed(332134, ept > 0);
    SetClosed(2049, ept == 2);
    Latches();
    Damage();
    const int32_t controller = Control(340211);
    // Field weakening starts at controller position 5, which gives stage 1; position 7 gives stage
    // 3. Section 2 copies section 1.
    LocoSections[0].FieldStage =
        Plus(401) == 1 && controller >= 5 ? static_cast<float>(controller - 4) : 0.0f;
    LocoSections[1].FieldStage = LocoSections[0].FieldStage;
    TractionCutContacts();
    BrakeExcitation();
    Headlights();
    PanelLightOn = Plus(6131);
    Vigilance();
    EptDistributors();
    MainSwitchAir();
}
