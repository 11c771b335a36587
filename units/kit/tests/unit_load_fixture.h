// A unit loaded from the generated demo folder, with every registry a unit's load fills
// reset first (as at start, with the init's two nodes) and the real circuit and air hooks
// installed. UNIT_BUILD_DIR names the build folder when MAGISTRAL_BUILD_DIR is unset.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/driver_input.h"
#include "base/load_errors.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sound_slots.h"
#include "base/unit_io.h"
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
#include "units/unit_hooks.h"

class UnitLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        const char* build = std::getenv("MAGISTRAL_BUILD_DIR");
        std::filesystem::current_path(
            std::filesystem::path(build != nullptr ? build : UNIT_BUILD_DIR) / "demo");
        ResetSettings();
        ResetRegistries(7);
    }
    void TearDown() override {
        ResetCircuitHooks();
        std::filesystem::current_path(previous);
    }
    // Every registry empty again and the generator seeded, as before a unit's load.
    static void ResetRegistries(uint32_t seed) {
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
        ResetUnitIo();
        RandomSeed(seed);
        AddCircuitNode(SupplyNode, SupplyNode, 0, 1, 0, 0, 0, 0);
        AddCircuitNode(ReturnNode, ReturnNode, 0, 1, 0, 0, 0, 0);
        InstallPanelCircuitHooks();
        InstallUnitHooks();
        BindAirToCircuit();
    }
    std::filesystem::path previous;
};
