// The ChS7 loaded from the generated demo folder on fresh registries, with keys the test
// holds and the sound slots it plays recorded.
#pragma once

#include "base/morvane_header.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "equipment/dynamics.h"
#include "units/chs7/chs7.h"
#include "units/chs7/chs7_state.h"
#include "units/kit/tests/unit_load_fixture.h"
#include "world/lead_section.h"

#include <set>
#include <vector>

inline std::set<int32_t>& HeldKeys() {
    static std::set<int32_t> keys;
    return keys;
}
inline std::vector<int32_t>& PlayedSlots() {
    static std::vector<int32_t> slots;
    return slots;
}

class Chs7UnitTest : public UnitLoadTest {
protected:
    void SetUp() override {
        UnitLoadTest::SetUp();
        HeldKeys().clear();
        PlayedSlots().clear();
        ::IsKeyPressed = [](int32_t key) -> bool { return HeldKeys().count(key) != 0; };
        SoundBackend.Play = [](int32_t slot) { PlayedSlots().push_back(slot); };
        Chs7_Load();
        Chs7_Reset();
        LineVoltage = 3.3;
        LoadedLineVoltage = 3300.0f;
    }
    void TearDown() override {
        ::IsKeyPressed = nullptr;
        SoundBackend = {};
        UnitLoadTest::TearDown();
    }
    // One engine tick of the keys: the core's repeat delay, then the unit's input.
    static void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            if (KeyRepeatDelay > 0) --KeyRepeatDelay;
            Chs7_Input();
        }
    }
    // Keys held for `ticks`, then let go for as long, so the next press acts.
    static void Press(std::initializer_list<int32_t> keys, int ticks = 4) {
        for (int32_t k : keys) HeldKeys().insert(k);
        Tick(ticks);
        for (int32_t k : keys) HeldKeys().erase(k);
        Tick(12);
    }
    static void Logic(int runs = 1) {
        for (int i = 0; i < runs; ++i) Chs7_Logic();
    }
    static float& Position() { return LocoSections[0].ControllerPosition; }
    static void SetShown(int gauge, double value) {
        Gauges[static_cast<size_t>(gauge)].Shown = value;
    }
    static bool Played(int32_t slot) {
        for (int32_t s : PlayedSlots())
            if (s == slot) return true;
        return false;
    }
};
