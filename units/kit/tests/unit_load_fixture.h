// A unit loaded from the generated demo folder, with every registry a load fills reset
// first, the init's supply and return nodes made and the real circuit and air hooks
// installed. The test's build folder comes from MAGISTRAL_BUILD_DIR or UNIT_BUILD_DIR.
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
#include "units/unit_hooks.h"

class UnitLoadTest : public ::testing::Test {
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
    std::filesystem::path previous;
};
