/*
 * Runs the controls every unit shares. ProcessCommonControls reads Ctrl, then steps the event
 * entry, the effects of active events, the fault entry, the digit locks, the Delete keys, the fog
 * and pantograph wear, in that order. Keypad digits collect in EventEntry or FaultEntry while Ctrl
 * or a fault-mode key is held. The entry is applied on the first tick after release.
 * DigitRepeatLocks is shared by both entries. ClickPanelRelays separately works the relays drawn
 * on the panel and writes their contacts into circuit nodes.
 */
#include "core/common_controls.h"

#include "base/driver_input.h"
#include "base/instructor_events.h"
#include "base/language.h"
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "core/input.h"
#include "core/second_step_parts.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/score.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "scene/draw_scenery.h"
#include "units/dispatch.h"
#include "world/scenario.h"
#include "world/svetofor.h"
#include "world/windscreen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

std::string EventEntry;
std::string FaultEntry;
uint8_t FaultEntryMode = 0;
// Ticks left before each keypad digit can be typed again. They count down in ProcessCommonControls
// after both entries have read them.
std::array<uint8_t, 10> DigitRepeatLocks{};

namespace {

// Held numpad digits join the entry, each once per 10 ticks.
void TypeDigits(std::string& entry) {
    for (int d = 0; d <= 9; ++d) {
        // A digit held for 25 ticks types three copies: on the first tick, then each time its lock
        // of 10 has run out.
        if (!KeyHeld(VK_NUMPAD0 + d) || DigitRepeatLocks[static_cast<size_t>(d)] != 0) continue;
        DigitRepeatLocks[static_cast<size_t>(d)] = 10;
        entry.push_back(static_cast<char>('0' + d));
    }
}

// An entry too long for a 32-bit number names nothing.
bool EntryNumber(const std::string& entry, int32_t& n) {
    // from_chars fails on overflow and on a non-digit, and the end check rejects trailing text, so
    // "12a" names nothing.
    const auto [end, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), n);
    return ec == std::errc() && end == entry.data() + entry.size();
}

void AllOff(std::initializer_list<int32_t> events) {
    for (int32_t e : events) SetEventState(e, 0);
}

void EventEntryStep(bool ctrl) {
    // In multiplayer no digits are typed, but a pending entry is still applied and cleared.
    if (ctrl && !MultiPlayer) {
        TypeDigits(EventEntry);
        return;
    }
    if (!EventEntry.empty()) ApplyEventEntry(EventEntry);
    EventEntry.clear();
}

TCarBrakeUnit* BrakeGroup(int32_t g) {
    if (g < 1 || g > BrakeGroupCount || static_cast<size_t>(g) >= BrakeGroups.size())
        return nullptr;
    return &BrakeGroups[static_cast<size_t>(g)];
}

// A one-shot event acts once and switches itself off.
bool OneShot(int32_t event) {
    if (!EventOn(event)) return false;
    SetEventState(event, 0);
    return true;
}

// Event 7 stops the level-crossing car on the crossing; otherwise it drives across and
// starts again from the far side, including after it has been stopped.
void CrossingCarStep() {
    float& x = CrossingCarX;
    if (EventOn(7)) {
        // Example: with event 7 on, x = 0.35 steps to 0.25, 0.15 and 0.05, then snaps to 0 because
        // |0.05| ≤ 0.1. The car closes on 0 from either side.
        x = std::fabs(x) <= 0.1f ? 0.0f : x - std::copysign(0.1f, x);
    } else if (x >= 50.0f || x < -50.0f) {
        x = -50.0f;
    } else {
        x += 0.1f;
    }
}

void EventEffects() {
    if (OneShot(5)) {
        // Event 5 subtracts 1 above 10 and 0.3 while positive; at or below 0 it leaves the voltage
        // alone.
        if (LineVoltage > 10.0)
            LineVoltage -= 1.0;
        else if (LineVoltage > 0.0)
            LineVoltage -= 0.3;
    }
    if (OneShot(6)) LineVoltage += LineVoltage > 10.0 ? 1.0 : 0.3;
    CrossingCarStep();
    if (OneShot(31) && TrainPipeCockId > 0)
        if (TAirCock* cock = FindAirCock(TrainPipeCockId)) cock->State = 0;
    if (OneShot(33)) FogTarget = ClearerFog(FogTarget);
    if (OneShot(34)) FogTarget = ThickerFog(FogTarget);
    // BrakeGroup returns null outside 1..BrakeGroupCount, so with no groups events 26 and 27 do
    // nothing.
    TCarBrakeUnit* last = BrakeGroup(BrakeGroupCount);
    if (EventOn(26) && last != nullptr && last->BrakePipe.Pressure > 0.0f)
        last->BrakePipe.Pressure -= 0.005f;
    // Event 27 checks the last group's pipe but bleeds group BrakeGroupCount / 2. With one group
    // that index is 0, and nothing is bled.
    if (EventOn(27) && last != nullptr && last->BrakePipe.Pressure > 0.0f)
        if (TCarBrakeUnit* middle = BrakeGroup(BrakeGroupCount / 2))
            middle->BrakePipe.Pressure -= 0.05f;
    if (EventOn(28))
        for (int32_t g = 1; g <= BrakeGroupCount; ++g)
            if (TCarBrakeUnit* group = BrakeGroup(g)) group->BrakeCylinder.Pressure = 0.0f;
    // Event 60 switches itself off once TrainSpeed falls below 1.
    if (EventOn(60) && TrainSpeed < 1.0) SetEventState(60, 0);
    if (OneShot(61))
        RainIntensity = static_cast<int16_t>(RainIntensity > 0 ? RainIntensity - 80 : 0);
    if (OneShot(62)) {
        if (RainIntensity < 240) RainIntensity = static_cast<int16_t>(RainIntensity + 80);
        FogTarget = 2000.0;
    }
}

void FaultEntryStep() {
    const std::pair<int32_t, uint8_t> keys[] = {
        {VK_PRIOR, 1}, {VK_HOME, 10}, {VK_END, 2}, {VK_NEXT, 3}};
    bool any = false;
    for (const auto& [key, mode] : keys)
        if (KeyHeld(key)) {
            FaultEntryMode = mode;
            any = true;
        }
    if (any) {
        TypeDigits(FaultEntry);
        return;
    }
    int32_t id = 0;
    if (!FaultEntry.empty() && FaultEntryMode > 0 && EntryNumber(FaultEntry, id))
        AddElementFault(id, FaultEntryMode == 10 ? 0 : FaultEntryMode, 0);
    FaultEntryMode = 0;
    FaultEntry.clear();
}

void RestartKeys(bool ctrl) {
    // Delete acts only while KeyRepeatDelay is 0, and both paths cost 10 points. Ctrl+Delete
    // resets the unit and sets the delay to 50. Plain Delete clears faults, sets the delay to 10,
    // and is refused in multiplayer or while FaultResetLocked is set.
    if (!KeyHeld(VK_DELETE) || KeyRepeatDelay != 0) return;
    if (ctrl) {
        UnitReset();
        PostScoreChange(-10, LangText(130));
        KeyRepeatDelay = 50;
    } else if (!MultiPlayer && FaultResetLocked == 0) {
        ClearElementFaults();
        PostScoreChange(-10, LangText(131));
        KeyRepeatDelay = 10;
    }
}

void FogStep() {
    if (FogDistance == FogTarget) return;
    const double d = FogTarget - FogDistance;
    // The fog closes a fortieth of the remaining gap each tick; going from 1000 toward 500, the
    // first step gives 987.5.
    FogDistance += d / 40.0;
    // An overshoot, or a gap below 1e-9, snaps to the target. The equality at the top then holds,
    // and SetFog is no longer called.
    if (std::fabs(FogTarget - FogDistance) > std::fabs(d) ||
        std::fabs(FogTarget - FogDistance) < 1e-9)
        FogDistance = FogTarget;
    if (SetFog != nullptr)
        SetFog(IsNight == 1 ? 0x333333 : 0xAAAAAA, 0.0f, static_cast<float>(FogDistance));
}

// A raised pantograph on a damaging stretch breaks after 2 km.
void WearPantograph(TLocoSection& section, int p) {
    if (section.PantographTarget[p] <= 0.9) return;
    // TrainSpeedAbsMs / 40 is the distance run in one 1/40 s tick. At 20 it covers 0.5 per tick
    // and reaches 2000 after 4000 ticks.
    section.PantographRunDistance[p] += static_cast<float>(TrainSpeedAbsMs / 40.0);
    // A target of -1 marks the broken pantograph, and from then on the first check skips it.
    if (section.PantographRunDistance[p] > 2000.0f) section.PantographTarget[p] = -1.0;
}

void PantographDamage() {
    const int sections = std::min<int>(LocoSectionCount, kMaxLocoSections);
    if (sections < 1) return;
    if (EventOn(63)) WearPantograph(LocoSections[0], 0);
    // Event 64 wears the second pantograph of a single section, or the first pantograph of the
    // last section when there are more.
    if (EventOn(64)) {
        if (sections == 1)
            WearPantograph(LocoSections[0], 1);
        else
            WearPantograph(LocoSections[static_cast<size_t>(sections - 1)], 0);
    }
}

} // namespace

void ApplyEventEntry(const std::string& entry) {
    int32_t n = 0;
    if (EntryNumber(entry, n) && IsInstructorEvent(n))
        SetEventState(n, static_cast<uint8_t>(EventState(n) + 1 > 1 ? 0 : EventState(n) + 1));
    bool signals = true;
    // Events 16 to 19 exclude each other. Entering one turns the other three off and refreshes the
    // signals, and 72 turns off all four and itself. Events 21 to 24 with 73 form a second such
    // group that leaves the signals alone.
    if (entry == "16")
        AllOff({17, 18, 19});
    else if (entry == "17")
        AllOff({16, 18, 19});
    else if (entry == "18")
        AllOff({16, 17, 19});
    else if (entry == "19")
        AllOff({16, 17, 18});
    else
        signals = false;
    if (signals) UpdateSvetofors();
    if (entry == "72") AllOff({16, 17, 18, 19, 72});
    if (entry == "21") AllOff({22, 23, 24});
    if (entry == "22") AllOff({21, 23, 24});
    if (entry == "23") AllOff({21, 22, 24});
    if (entry == "24") AllOff({21, 22, 23});
    if (entry == "73") AllOff({21, 22, 23, 24, 73});
}

double ClearerFog(double target) {
    // Each exact rung moves one level clearer: 30, 100, 250, 500. Any other value, 1000 and 2000
    // included, jumps to 4500.
    if (target == 30.0) return 100.0;
    if (target == 100.0) return 250.0;
    if (target == 250.0) return 500.0;
    if (target == 500.0) return 1000.0;
    return 4500.0;
}

double ThickerFog(double target) {
    // Anything above 1000 drops to 1000, then the rungs step down to 30. A value off the ladder,
    // or 30 itself, stays as it is.
    if (target > 1000.0) return 1000.0;
    if (target == 1000.0) return 500.0;
    if (target == 500.0) return 250.0;
    if (target == 250.0) return 100.0;
    if (target == 100.0) return 30.0;
    return target;
}

void ProcessCommonControls() {
    const bool ctrl = KeyHeld(VK_CONTROL);
    EventEntryStep(ctrl);
    EventEffects();
    FaultEntryStep();
    for (uint8_t& lock : DigitRepeatLocks)
        if (lock > 0) --lock;
    RestartKeys(ctrl);
    FogStep();
    PantographDamage();
}

void ClickPanelRelays() {
    MorvanePoint mouse{0, 0};
    if (GetMousePos != nullptr) GetMousePos(&mouse);
    const bool left = IsLeftMouseButtonPressed != nullptr && IsLeftMouseButtonPressed();
    int32_t ox = 0, oy = 0;
    if (CurrentView >= 1 && CurrentView <= PanelViewCount &&
        static_cast<size_t>(CurrentView) < PanelViews.size()) {
        ox = PanelViews[static_cast<size_t>(CurrentView)].OriginX;
        oy = PanelViews[static_cast<size_t>(CurrentView)].OriginY;
    }
    // PanelRelays is numbered from 1. The count is capped so no index past size - 1 is read.
    const int count = std::min<int>(PanelRelayCount, static_cast<int>(PanelRelays.size()) - 1);
    for (int i = 1; i <= count; ++i) {
        TPanelRelay& r = PanelRelays[static_cast<size_t>(i)];
        const double x = r.X + ox, y = r.Y + oy;
        // A held left click inside the relay's 64 × 159 picture, scaled, on its own view toggles
        // the contact. ClickCooldown limits a held button to one toggle every three calls.
        if (left && r.View == CurrentView && r.ClickCooldown == 0 && KeyRepeatDelay == 0 &&
            mouse.X > x && mouse.X < x + 64.0 * r.Scale && mouse.Y > y &&
            mouse.Y < y + 159.0 * r.Scale) {
            r.ClickCooldown = 3;
            if (r.ContactClosed == 0) {
                // Closing by hand is refused once Travel reaches 40. Opening always succeeds and
                // sets Latch.
                if (r.Travel < 40) r.ContactClosed = 1;
            } else {
                r.ContactClosed = 0;
            }
            if (r.ContactClosed == 0) r.Latch = 1;
        }
        if (r.ClickCooldown > 0) --r.ClickCooldown;
        const bool node = FindCircuitNode(r.NodeId) != 0;
        const bool energised = node && CircuitNodeById(r.NodeId).Minus == 1;
        if (energised)
            r.Travel = static_cast<int16_t>(
                std::min<int>(r.Travel + 3, std::numeric_limits<int16_t>::max()));
        else if (r.Travel > 0)
            --r.Travel;
        if (node) {
            TCircuitNode& n = CircuitNodeById(r.NodeId);
            if (r.RelayKind == kRelayLatching) {
                // A latching relay closes its node only while both Latch and the contact are 1.
                n.Closed = static_cast<uint8_t>(r.Latch * r.ContactClosed);
                if (r.ContactClosed == 0) r.Latch = 1;
            } else {
                n.Closed = r.ContactClosed;
            }
        }
        if (r.Travel > 120) {
            if (r.RelayKind == kRelayLatching)
                r.Latch = 0;
            else
                r.ContactClosed = 0;
        }
    }
}

void ResetCommonControls() {
    EventEntry.clear();
    FaultEntry.clear();
    FaultEntryMode = 0;
    DigitRepeatLocks.fill(0);
}
