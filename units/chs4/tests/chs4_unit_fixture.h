// A ChS4 family unit loaded from the generated demo folder, with every registry the
// load fills reset first and the real circuit and air hooks installed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/driver_input.h"
#include "base/load_errors.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sound_slots.h"
#include "equipment/brake_valves.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/circuit_hooks.h"
#include "equipment/circuit_solver.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/pneumatic_circuit.h"
#include "equipment/scheme.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/chs4/chs4_constants.h"
#include "units/chs4/chs4_data.h"
#include "units/unit_hooks.h"

class Chs4UnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        const char* build = std::getenv("MAGISTRAL_BUILD_DIR");
        std::filesystem::current_path(
            std::filesystem::path(build != nullptr ? build : UNIT_BUILD_DIR) / "demo");
        ResetSettings();
        ResetLoadErrors();
        ResetCircuit();
        ResetCircuitSolver();
        ResetCircuitHooks();
        ResetPanelRegistries();
        ResetCabControls();
        ResetPneumatics();
        ResetTrainBrake();
        ResetBrakeValves();
        ResetVehicleRegistries();
        ResetSchemes();
        ResetSoundSlots();
        ResetDriverInput();
        RandomSeed(7);
        AddCircuitNode(SupplyNode, SupplyNode, 0, 1, 0, 0, 0, 0);
        AddCircuitNode(ReturnNode, ReturnNode, 0, 1, 0, 0, 0, 0);
        InstallPanelCircuitHooks();
        InstallUnitHooks();
        BindAirToCircuit();
    }
    void TearDown() override {
        ResetCircuitHooks();
        std::filesystem::current_path(previous);
    }
    static void Load(uint16_t type) {
        if (type == kChs4)
            Chs4_Load();
        else
            Chs4kvr_Load();
    }
    std::filesystem::path previous;
};
