// A small stand-in of the ChS4 family's equipment: the nodes, volumes, cocks and
// controls the behaviour steps name, registered in the real registries, with keys and
// a mouse that the test holds.
#pragma once

#include <gtest/gtest.h>

#include "base/morvane_header.h"
#include "base/sound_slots.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"
#include "units/chs4/chs4_constants.h"
#include "units/chs4/chs4_state.h"

#include <set>

inline std::set<int32_t> HeldKeys;
inline MorvanePoint MousePosition{0, 0};
inline bool MouseHeld = false;

class Chs4Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCircuit();
        ResetPneumatics();
        ResetCabControls();
        ResetPanelRegistries();
        ResetVehicleRegistries();
        ResetSoundSlots();
        Chs4 = {};
        Chs4Unit = &kChs4Constants;
        HeldKeys.clear();
        MouseHeld = false;
        MousePosition = {0, 0};
        IsKeyPressed = [](int32_t key) { return HeldKeys.count(key) > 0; };
        IsLeftMouseButtonPressed = [] { return MouseHeld; };
        GetMousePos = [](MorvanePoint* p) { *p = MousePosition; };
        AddLocoSection(2, 809, 80312, 5760000, 1, 2);
        AddBogie(0, 0, 3, 1, "", 1.0f, 700, 0);
        AddBogie(0, 0, 3, 1, "", 1.0f, 700, 0);
        AddCabControl(34021, 0, 0, 0, 0, 0, 0, 1.0f);
        AddCabControl(3401, 1, 0, 2, 0, 0, 0, 1.0f);
        AddCabControl(368, 0, 0, 0, 0, 0, 0, 1.0f);
        for (int32_t id : {344, 346, 860, 1505, 418, 420})
            AddCabControl(id, 0, 0, 1, 0, 0, 0, 1.0f);
        AddAirCock(996, 0, 0, 1, 0, 1, 1.0, 1);
        AddAirCock(9951, 0, 0, 1, 0, 1, 1.0, 1);
        AddAirVolume(902, 1000, 9.0f);
        AddAirVolume(1580, 1, 0.0f);
        AddAirVolume(1590, 1, 0.0f);
    }
    void TearDown() override {
        IsKeyPressed = nullptr;
        IsLeftMouseButtonPressed = nullptr;
        GetMousePos = nullptr;
    }
    // A node of the unit's circuit (a plain conductor unless the test marks it).
    static TCircuitNode& Node(int32_t id) {
        if (FindCircuitNode(id) == 0) AddCircuitNode(id, 0, 0, 0, 0, 0, 0, 0);
        return CircuitNodeById(id);
    }
    static TLocoSection& Section() { return LocoSections[0]; }
    static TCabControl& Control(int32_t id) { return *FindCabControl(id); }
};
