// Stand-in tables behind the circuit hooks, so solver tests can set control positions,
// panel switches, terminals, air volumes, ventils and the line without the modules
// that own them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

#include "base/load_errors.h"
#include "equipment/circuit.h"
#include "equipment/circuit_hooks.h"
#include "equipment/circuit_solver.h"
#include "equipment/vehicle_registries.h"

// A panel switch as PanelSwitchAt hands it out: node, state and inverted flag are copied to the
// solver unchanged.
struct FakeSwitch {
    int32_t NodeId = 0;
    int8_t State = 0;
    uint8_t Inverted = 0;
};

// An air volume. FillVolume gives the solver a pointer to Pressure but copies the other fields, so
// only the pressure the solver writes lands back in World.
struct FakeVolume {
    int32_t Id = 0;
    float Volume = 1.0f;
    float Pressure = 0.0f;
    float OnPressure = 0.0f;
    float OffPressure = 0.0f;
    int32_t SwitchNode = 0;
};

// A ventil. VentilAt copies Id, SourceVolume, CockId and Override, but hands out Open by pointer,
// so the solver's open or shut result is written straight into World.
struct FakeVentil {
    int32_t Id = 0;
    int32_t SourceVolume = 0;
    int32_t CockId = 0;
    uint8_t Override = 0;
    uint8_t Open = 0;
};

// Everything the hooks read, together with the records of every call the solver makes outward:
// Clicks, Flows and Jumps collect arguments, and AlsnCuts and PanelRelaySteps count calls.
struct FakeWorld {
    bool LineLive = false;
    std::map<int32_t, int32_t> Controls; // registered controls and their positions
    std::vector<FakeSwitch> Switches;
    std::map<int32_t, int32_t> Terminals; // terminal index -> node id
    std::vector<FakeVolume> Volumes;
    std::vector<FakeVentil> Ventils;
    // Cock id to state; AirCockState reads an id that is not here as 0.
    std::map<int32_t, int32_t> Cocks;
    std::vector<double> Clicks;
    int AlsnCuts = 0;
    int PanelRelaySteps = 0;
    std::vector<int32_t> Jumps;
    std::vector<std::pair<int32_t, int32_t>> Flows;
};

// An inline variable, so every file that includes this header shares one World; the hook lambdas
// capture nothing and read it directly, so copying or assigning World copies or replaces the whole
// outside state at once.
inline FakeWorld World;

// Linear search that returns the first volume with that id, or null; FindAirVolume turns null into
// false.
inline FakeVolume* FakeFindVolume(int32_t id) {
    for (FakeVolume& v : World.Volumes)
        if (v.Id == id) return &v;
    return nullptr;
}

// The pressure pointer refers into World.Volumes, so it stays valid only until that vector grows
// or World is reassigned.
inline void FillVolume(FakeVolume& v, TCircuitAirVolume& out) {
    out.Pressure = &v.Pressure;
    out.Volume = v.Volume;
    out.OnPressure = v.OnPressure;
    out.OffPressure = v.OffPressure;
    out.SwitchNode = v.SwitchNode;
}

// World is emptied before the hooks are reset and then every hook is set again, so no test starts
// with state or a hook left by the one before.
inline void InstallFakeHooks() {
    World = FakeWorld{};
    ResetCircuitHooks();
    TCircuitHooks& h = CircuitHooks;
    h.LineLive = [] { return World.LineLive; };
    // An unregistered control returns false and leaves position untouched.
    h.ControlPosition = [](int32_t id, int32_t& position) {
        auto it = World.Controls.find(id);
        if (it == World.Controls.end()) return false;
        position = it->second;
        return true;
    };
    h.PanelSwitchCount = [] { return static_cast<int32_t>(World.Switches.size()); };
    // The solver counts switches from 1, so entry i is World.Switches[i - 1].
    h.PanelSwitchAt = [](int32_t i, int32_t& node, int8_t& state, uint8_t& inverted) {
        const FakeSwitch& s = World.Switches[static_cast<size_t>(i - 1)];
        node = s.NodeId;
        state = s.State;
        inverted = s.Inverted;
    };
    // A terminal with no entry reads as node 0.
    h.TerminalNode = [](int32_t index) {
        auto it = World.Terminals.find(index);
        return it == World.Terminals.end() ? 0 : it->second;
    };
    h.AirVolumeCount = [] { return static_cast<int32_t>(World.Volumes.size()); };
    h.AirVolumeAt = [](int32_t i, TCircuitAirVolume& out) {
        FillVolume(World.Volumes[static_cast<size_t>(i - 1)], out);
        return true;
    };
    h.FindAirVolume = [](int32_t id, TCircuitAirVolume& out) {
        FakeVolume* v = FakeFindVolume(id);
        if (v == nullptr) return false;
        FillVolume(*v, out);
        return true;
    };
    h.VentilCount = [] { return static_cast<int32_t>(World.Ventils.size()); };
    h.VentilAt = [](int32_t i, TCircuitVentil& out) {
        FakeVentil& v = World.Ventils[static_cast<size_t>(i - 1)];
        out.Id = v.Id;
        out.SourceVolume = v.SourceVolume;
        out.CockId = v.CockId;
        out.Override = v.Override;
        out.Open = &v.Open;
        return true;
    };
    h.AirCockState = [](int32_t id) {
        auto it = World.Cocks.find(id);
        return it == World.Cocks.end() ? 0 : it->second;
    };
    // Only the two ends are recorded; the amount is dropped, so comparing Flows ignores it.
    h.PneumaticFlow = [](int32_t from, int32_t to, double) { World.Flows.emplace_back(from, to); };
    h.RelayClick = [](double gain) { World.Clicks.push_back(gain); };
    h.ClickPanelRelays = [] { ++World.PanelRelaySteps; };
    h.CutAlsnCode = [] { ++World.AlsnCuts; };
    // Records the segment and always reports that the jump succeeded.
    h.JumpToSegment = [](int32_t segment) {
        World.Jumps.push_back(segment);
        return true;
    };
}

// gtest prints a TCircuitSolver parameter through this overload, so messages show Literal or Fast
// rather than a raw number.
inline void PrintTo(TCircuitSolver solver, std::ostream* os) {
    *os << (solver == TCircuitSolver::Literal ? "Literal" : "Fast");
}

inline std::string SolverName(const ::testing::TestParamInfo<TCircuitSolver>& param) {
    return param.param == TCircuitSolver::Literal ? "Literal" : "Fast";
}

// A clean circuit with the two fixed nodes, as the init callback leaves it.
class CircuitTest : public ::testing::Test {
protected:
    // Tables, solver, registries and load errors are reset before the hooks, and the supply and
    // return nodes are added last so they take indices 1 and 2, each as its own parent.
    void SetUp() override {
        ResetCircuit();
        ResetCircuitSolver();
        ResetVehicleRegistries();
        ResetLoadErrors();
        InstallFakeHooks();
        AddCircuitNode(SupplyNode, SupplyNode, 0, 1, 0, 0, 0, 0);
        AddCircuitNode(ReturnNode, ReturnNode, 0, 1, 0, 0, 0, 0);
    }
    // The solver mode is put back to Fast, so a test that switched to the literal solver leaves
    // nothing behind for the next one.
    void TearDown() override {
        ResetCircuitHooks();
        CircuitSolverMode = TCircuitSolver::Fast;
    }

    static TCircuitNode& N(int32_t id) { return CircuitNodeById(id); }
    // Supply and return marks of a node, as "Plus/Minus".
    static std::string Marks(int32_t id) {
        // For example, a node with Plus 1 and Minus 1 reads "1/1".
        return std::to_string(N(id).Plus) + "/" + std::to_string(N(id).Minus);
    }
};
