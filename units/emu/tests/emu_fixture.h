// A multiple unit loaded by its own load into the real registries, without the engine:
// every model and picture gets the next handle, so the cars' looks can be told apart.
// The test holds the keys.
#pragma once

#include <gtest/gtest.h>

#include "base/driver_input.h"
#include "base/load_errors.h"
#include "base/morvane_header.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/tests/quiet_engine.h"
#include "equipment/cab_controls.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/scenario_run.h"
#include "equipment/sound.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/emu/emu_constants.h"
#include "units/emu/emu_roles.h"
#include "units/emu/emu_state.h"
#include "world/train_wagons.h"

#include <set>

inline std::set<int32_t> EmuHeldKeys;
inline int32_t EmuNextHandle = 0;

class EmuFixture : public ::testing::Test {
protected:
    void SetUp() override { Load(kEd4m, 9, 4); }
    void TearDown() override { EmptyEngine(); }
    // What the start does before the unit's load (nothing by default).
    virtual void BeforeLoad() {}

    // Loads the unit of `type` for a train of `cars` cars, `motorCars` of them motored.
    void Load(uint16_t type, int32_t cars, int32_t motorCars) {
        EmptyEngine();
        ResetSettings();
        ResetLoadErrors();
        ResetPneumatics();
        ResetTrainBrake();
        ResetCabControls();
        ResetPanelRegistries();
        ResetVehicleRegistries();
        ResetLocoSections();
        ResetSoundSlots();
        ResetScenarioRun();
        Wagons = {};
        EmuHeldKeys.clear();
        EmuNextHandle = 0;
        QuietEngine();
        IsKeyPressed = [](int32_t key) { return EmuHeldKeys.count(key) > 0; };
        LoadModel = [](const char*, int32_t, int32_t) { return ++EmuNextHandle; };
        LoadTextureFromFile = [](const char*, int32_t, int32_t) { return ++EmuNextHandle; };
        LoadTGATexture = [](const char*, int32_t* id, int32_t) { return *id = ++EmuNextHandle; };
        SoundCheckWav = [](const std::string&) {}; // no data folder here
        ProcessTicksPerSecond = 40.0;
        KeyRepeatDelay = 0;
        LineVoltage = 0.0;
        WagonsAmount = cars;
        WagonsWithCondition = motorCars;
        LocomotiveType = type;
        BeforeLoad();
        if (type == kEd9m)
            Ed9m_Load();
        else
            Ed4m_Load();
    }
    static TLocoSection& Section() { return LocoSections[0]; }
    static float& Cp() { return LocoSections[0].ControllerPosition; }
    static TAirVolume& Volume(int32_t id) { return *FindAirVolume(id); }
    static void SetEnable(int8_t position) { FindCabControl(kEmuEnable)->Position = position; }
    static void SetSpeed(float kmh) {
        for (int i = 1; i <= WheelsetCount; ++i)
            Wheelsets[static_cast<size_t>(i)].WheelSpeedKmh = kmh;
    }
    // The three switches on and the voltage in the unit's range.
    static void Ready(double kv) {
        Emu.MainSwitchOn = 1;
        Emu.PantographUp = 1;
        Emu.PantographVoltage = kv;
        SetEnable(1);
        Bogies[1].Direction = 1;
    }
    static void Steps(int n) {
        for (int k = 0; k < n; ++k) Emu_Logic();
    }
};
