// The M62 or the 2TE10U loaded from the generated demo folder, with the sound slots'
// plays and gains recorded and the keyboard faked.
#pragma once

#include "base/morvane_header.h"
#include "base/receiver_frames.h"
#include "base/sim_state.h"
#include "units/diesel/diesel_constants.h"
#include "units/diesel/diesel_roles.h"
#include "units/diesel/diesel_state.h"
#include "units/kit/node_access.h"
#include "units/kit/tests/unit_load_fixture.h"

#include <array>
#include <set>
#include <vector>

class DieselTest : public UnitLoadTest {
protected:
    void SetUp() override {
        UnitLoadTest::SetUp();
        keys.clear();
        RecordSounds();
        savedKeys = IsKeyPressed;
        IsKeyPressed = [](int32_t key) { return keys.count(key) != 0; };
        ResetReceiver();
    }
    void TearDown() override {
        SoundBackend = {};
        IsKeyPressed = savedKeys;
        ResetReceiver();
        UnitLoadTest::TearDown();
    }
    // Fresh registries, the sounds recorded again, and the unit loaded and reset.
    void Fresh(uint16_t type) {
        ResetRegistries(7);
        RecordSounds();
        Load(type);
    }
    static void RecordSounds() {
        plays.clear();
        gains.fill(0.0);
        SoundBackend = {};
        SoundBackend.Play = [](int32_t slot) { plays.push_back(slot); };
        SoundBackend.SetGain = [](int32_t slot, double gain) {
            if (IsSoundSlot(slot)) gains[static_cast<size_t>(slot)] = gain;
        };
    }
    void Load(uint16_t type) {
        if (type == kM62)
            M62_Load();
        else
            Te10u_Load();
        Diesel_Reset();
    }
    // Logic steps of 0.1 s with an Update every tenth, as the worker runs them.
    static void Run(double seconds) {
        for (int step = 1; step <= static_cast<int>(seconds * 10 + 0.5); ++step) {
            Diesel_Logic();
            if (step % 10 == 0) Diesel_Update();
        }
    }
    // One engine tick of the unit's input with the core's count-down of the key lock.
    static void Tick() {
        if (KeyRepeatDelay > 0) --KeyRepeatDelay;
        Diesel_Input();
    }
    static int Plays(int32_t slot) {
        int n = 0;
        for (int32_t s : plays) n += s == slot ? 1 : 0;
        return n;
    }
    static float Position() { return LocoSections[0].ControllerPosition; }

    static inline std::vector<int32_t> plays;
    static inline std::array<double, kSoundSlotCount + 1> gains{};
    static inline std::set<int32_t> keys;
    decltype(IsKeyPressed) savedKeys = nullptr;
};
