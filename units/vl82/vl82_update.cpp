// The VL82's once-a-second step (line system contacts, voltmeters, system selectors,
// compressors, pressure contacts, reverser drums, sounds, the EPT supply, sanding, the
// random breaker trip and the hint) and its per-tick step (cab lamp, fans, click, arc).
#include "units/vl82/vl82_state.h"

#include "base/driver_input.h"
#include "base/instructor_events.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sim_sync.h"
#include "base/sound_slots.h"
#include "base/unit_io.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/node_access.h"

#include <cmath>

using namespace kit;

namespace {

// These are the slots of the compr.wav, vent.wav and vspom.wav rows in the VL82 sound table.
constexpr int32_t kSlotCompressors = 18, kSlotFans = 19, kSlotAuxCompressors = 20;
constexpr int32_t kSlotTransformer = 23, kSlotClick = 27;
// While this instructor event is on, contact 819412 (the EPT supply) is open on variant 1.
constexpr int32_t kEventEptDown = 29;

// Does nothing when no volume has that id.
void AddAir(int32_t volume, float amount) {
    if (TAirVolume* v = FindAirVolume(volume)) v->Pressure += amount;
}

void LineSystem() {
    const double lv = LineVoltage;
    // At exactly 10 neither test holds, so all six contacts open and both voltmeters read 0. At
    // 25, 51521, 51522, 321 and 322 close and 31431 and 31432 open.
    const bool ac = lv > 10.0, dc = lv < 10.0;
    for (int32_t id : {51521, 51522, 321, 322}) SetClosed(id, ac);
    for (int32_t id : {31431, 31432}) SetClosed(id, dc);
    // Each voltmeter scales the voltage by its node's Plus value, so it reads 0 while that node is
    // 0.
    Vl82.AcVoltmeter = ac ? static_cast<float>(lv * Plus(3131) * LineVoltageFactor) : 0.0f;
    Vl82.DcVoltmeter = dc ? static_cast<float>(lv * Plus(18331) * LineVoltageFactor) : 0.0f;
    for (int s = 0; s < 2; ++s) {
        // For s = 1 this reads Closed(52), sets 5212 and 5234 to its open state, and sets 5256 and
        // 5278 to the opposite.
        const bool open = Closed(51 + s) == 0;
        SetClosed(5112 + 100 * s, open);
        SetClosed(5134 + 100 * s, open);
        SetClosed(5156 + 100 * s, !open);
        SetClosed(5178 + 100 * s, !open);
    }
    for (int s = 0; s < 2; ++s) {
        uint8_t& selector = Vl82.Sections[s].SystemSelector;
        // Cleared on each call. When both nodes read 1, the AC test runs last, so the selector
        // ends at 2.
        selector = 0;
        if (Minus(18331 + s) == 1) selector = 1;
        if (Minus(18311 + s) == 1) selector = 2;
    }
}

void Compressors() {
    // Each running compressor adds 1/45 to volume 8 per call. With both running, rising from 0 to
    // the 9.0 the reset sets takes just over 202 calls.
    if (LineVoltage > 1.0) {
        if (Plus(1412101) == 1) AddAir(8, 1.0f / 45.0f);
        if (Plus(1412102) == 1) AddAir(8, 1.0f / 45.0f);
    }
}

void PressureContacts() {
    SetClosed(39512, DriverValvePosition < 6);
    const TCarBrakeUnit& unit = LocoSections[0].BrakeUnit;
    SetClosed(258112, unit.ChamberA.Pressure > 1.2f);
    SetClosed(258134, unit.BrakeCylinder.Pressure < 0.6f);
}

// Bogies[1..4] are indexed directly, hence the guard. A direction keeps its value when none of the
// four nodes reads 1; when two nodes for one bogie do, the later test wins.
void ReverserDrums() {
    if (BogieCount < 4) return;
    int8_t& d1 = Bogies[1].Direction;
    int8_t& d3 = Bogies[3].Direction;
    if (Minus(63101) == 1) d1 = 1;
    if (Minus(63201) == 1) d1 = -1;
    if (Minus(63202) == 1) d3 = 1;
    if (Minus(63102) == 1) d3 = -1;
    Bogies[2].Direction = d1;
    Bogies[4].Direction = d3;
    struct TDrum {
        int Bogie, Closing;
        std::initializer_list<int32_t> First, Second;
    };
    const TDrum drums[] = {
        {1, 1, {631112, 631134, 631156, 631111}, {632112, 632134, 632156, 632111}},
        {2, 1, {631178, 631191}, {632178, 632191}},
        {3, -1, {631278, 631291}, {632278, 632291}},
        {4, -1, {631212, 631234, 631256, 631211}, {632212, 632234, 632256, 632211}},
    };
    // The drums of bogies 3 and 4 close on -1, so with d3 = 1 their First contacts open and their
    // Second contacts close. Direction 0 leaves a drum's contacts as they were.
    for (const TDrum& drum : drums) {
        const int8_t dir = Bogies[static_cast<size_t>(drum.Bogie)].Direction;
        if (dir == 0) continue;
        for (int32_t id : drum.First) SetClosed(id, dir == drum.Closing);
        for (int32_t id : drum.Second) SetClosed(id, dir != drum.Closing);
    }
}

void Sounds() {
    const bool c1 = Plus(1412101) == 1, c2 = Plus(1412102) == 1;
    // Gain is 0.3 for compressor 1, 0.1 for compressor 2, and 0.4 for both.
    SoundSet(c1 || c2 ? 1 : 0, kSlotCompressors, (c1 ? 0.3 : 0.0) + (c2 ? 0.1 : 0.0));
    int32_t on = 0;
    double gain = 0.0;
    // Each running auxiliary compressor adds 0.1 to its own volume (3 or 4) and 0.2 to the gain.
    if (Minus(1412201) == 1) {
        on = 1;
        gain = 0.2;
        AddAir(3, 0.1f);
    }
    if (Minus(1412202) == 1) {
        on = 1;
        gain += 0.2;
        AddAir(4, 0.1f);
    }
    SoundSet(on, kSlotAuxCompressors, gain);
    SoundSet(Minus(301), kSlotTransformer, 0.35);
}

void RandomTrip() {
    // The draw comes before the checks, so one random number is used on every call.
    const int32_t draw = Random(1000);
    if (draw != 13 || Professional == 0 || PanelRelayCount < 1) return;
    TPanelRelay& r = PanelRelays[static_cast<size_t>(1 + Random(PanelRelayCount))];
    if (r.RelayKind == kRelayLatching)
        r.Latch = 0;
    else
        r.ContactClosed = 0;
}

} // namespace

// Runs only with two loco sections. The hint is rebuilt only outside professional mode, which is
// also where the random trip never fires.
void Vl82_Update() {
    if (LocoSectionCount < 2) return;
    LineSystem();
    Compressors();
    PressureContacts();
    ReverserDrums();
    Sounds();
    if (Vl82.Variant == 1) SetClosed(819412, !EventOn(kEventEptDown));
    LocoSections[0].Sanding = Minus(24101) == 1 ? 1 : 0;
    RandomTrip();
    if (Professional == 0) Vl82_BuildHint();
}

void Vl82_AuxStep() {
    if (LocoSectionCount < 2) return;
    const double v = LocoSections[0].BatteryVoltage;
    if (CircuitReady.load() != 0) {
        double& intensity = CabAnimValues[kCabLightIntensity];
        // 13801 wins over 138101; a battery voltage of 50 gives an intensity of 6.25 or 0.78125.
        if (Minus(13801) == 1) {
            intensity = v / 8.0;
            CabLightX = 0.0;
            CabLightY = 6.2;
            CabLightZ = 4.2;
        } else if (Minus(138101) == 1) {
            intensity = v / 64.0;
            CabLightX = 1.27;
            CabLightY = 6.7;
            CabLightZ = 3.6;
        } else {
            intensity = 0.0;
        }
    }
    // The weights sum to 1.0 when all four fans run.
    const double level =
        0.4 * Plus(142101) + 0.3 * Plus(142201) + 0.2 * Plus(142202) + 0.1 * Plus(142102);
    SoundFade(kSlotFans, level, 0.02f);
    if (ClickSound != 0) {
        // The flag is cleared before playing, so each time it is set plays one click.
        ClickSound = 0;
        SoundPlay(kSlotClick);
    }
    if (WeakComputer == 0) {
        const double l1 = LocoSections[0].PantographLift[0], l2 = LocoSections[1].PantographLift[0];
        const double i1 = WheelsetCount >= 1 ? Wheelsets[1].MotorCurrent : 0.0;
        const double in =
            WheelsetCount >= 1 ? Wheelsets[static_cast<size_t>(WheelsetCount)].MotorCurrent : 0.0;
        // A spark needs one pantograph's lift below 0.7 while the other's lies within current/5000
        // + 0.01 of 0.7; i1 = 1000 allows l1 from 0.49 to 0.91.
        PantographSpark = (i1 / 5000.0 + 0.01 > std::fabs(l1 - 0.7) && l2 < 0.7) ||
                                  (in / 5000.0 + 0.01 > std::fabs(l2 - 0.7) && l1 < 0.7)
                              ? 1
                              : 0;
    }
}
