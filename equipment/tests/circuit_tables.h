// The unit tables the solver comparisons run on: a unit's circuit in a driving state,
// the same table doubled with renumbered ids, and a snapshot of everything a step writes
// with the first difference between two snapshots. Shared by the tests and the benchmark.
#pragma once

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "equipment/circuit.h"
#include "equipment/circuit_notation.h"
#include "equipment/circuit_solver.h"
#include "equipment/vehicle_registries.h"
#include "units/dispatch.h"

#include <cstdio>

struct TCircuitTableCase {
    const char* Unit; // folder under units/
    bool Doubled;
};

inline std::string CircuitTableName(const TCircuitTableCase& c) {
    return std::string(c.Unit) + (c.Doubled ? "_doubled" : "");
}

// Every built unit's table (units/<folder>/circuit.txt), and the last one doubled: two
// sections of the largest table.
inline std::vector<TCircuitTableCase> CircuitTableCases() {
    std::vector<TCircuitTableCase> cases;
    for (const TUnitRow* row : BuiltUnitRows()) cases.push_back({row->Facts.Folder, false});
    if (!cases.empty()) cases.push_back({cases.back().Unit, true});
    return cases;
}

// Fresh ids for the copy start here; the tables' own ids stay below.
inline constexpr int32_t kCopyIdBase = 8000000;

// Id of the copy of `id`; supply, return and "no node" are shared by both halves.
inline int32_t CopyId(std::map<int32_t, int32_t>& ids, int32_t id) {
    if (id == 0 || id == SupplyNode || id == ReturnNode) return id;
    if (id < 0) return -CopyId(ids, -id);
    auto [it, added] = ids.try_emplace(id, kCopyIdBase + static_cast<int32_t>(ids.size()) + 1);
    return it->second;
}

// Appends a copy of the loaded circuit (nodes, links, timings, groups) under new ids, as
// a second section driven by the same controls. Returns the id map.
inline std::map<int32_t, int32_t> DoubleCircuitTable() {
    std::map<int32_t, int32_t> ids;
    const std::vector<TCircuitNode> nodes(CircuitNodes.begin(), CircuitNodes.end());
    const std::vector<TCircuitLink> links(CircuitLinks.begin() + 1, CircuitLinks.end());
    const std::map<int32_t, TRelayTiming> timings(RelayTimings.begin(), RelayTimings.end());
    const int32_t count = CircuitNodeCount;
    const uint8_t groups = CircuitGroupCount;
    // Index of the copy of each original index (the last copied node at or before it).
    std::vector<int32_t> copyIndex(nodes.size(), count);
    for (int32_t i = 1; i <= count; ++i) {
        const TCircuitNode& n = nodes[static_cast<size_t>(i)];
        copyIndex[static_cast<size_t>(i)] = copyIndex[static_cast<size_t>(i - 1)];
        if (n.Id == SupplyNode || n.Id == ReturnNode) continue;
        AddCircuitNode(CopyId(ids, n.Id), CopyId(ids, n.Prev), n.R, n.Closed,
                       n.DependZ > 0 ? CopyId(ids, n.DependZ) : n.DependZ,
                       n.DependO > 0 ? CopyId(ids, n.DependO) : n.DependO, n.ClickGain, n.Sw);
        std::memcpy(CircuitNodes.back().ClosedInPosition, n.ClosedInPosition,
                    sizeof n.ClosedInPosition);
        copyIndex[static_cast<size_t>(i)] = CircuitNodeCount;
    }
    for (const TCircuitLink& link : links)
        AddCircuitLink(CopyId(ids, link.FromId), CopyId(ids, link.ToId), link.Directed);
    for (const auto& [coil, t] : timings)
        RelayTimingOf(CopyId(ids, coil)) = {t.ReleaseDelay, t.Countdown,
                                            t.HoldNode > 0 ? CopyId(ids, t.HoldNode) : 0};
    for (uint8_t g = 1; g <= groups && CircuitGroupCount < kMaxCircuitGroups; ++g) {
        const TCircuitGroup& group = CircuitGroups[g];
        if (group.First < 0 || group.Last > count) continue;
        ++CircuitGroupCount;
        CircuitGroups[CircuitGroupCount] = {
            static_cast<int16_t>(copyIndex[static_cast<size_t>(group.First)]),
            static_cast<int16_t>(copyIndex[static_cast<size_t>(group.Last)])};
    }
    return ids;
}

// Loads a unit's table over the two fixed nodes (which the caller added), doubled if
// asked, and puts it in a driving state: battery charged and switched on, pantograph
// up, main switch closed, auxiliaries and controller on, the controller at 0. The
// caller makes the line live and answers the controls from `controls`.
// `copies` receives the ids of the copy when asked for.
inline bool LoadDrivingTable(const std::string& sourceDir, const TCircuitTableCase& c,
                             std::map<int32_t, int32_t>& controls,
                             std::map<int32_t, int32_t>* copies = nullptr) {
    const std::string unit = c.Unit;
    // The driving state below is the ChS4 family's (battery node 809, the controls it
    // turns on, the main switch's cylinder); a unit of another shape adds its own here.
    if (unit != "chs4" && unit != "chs4kvr") {
        std::fprintf(stderr, "no driving state for the %s table\n", c.Unit);
        return false;
    }
    if (!LoadCircuitNotation(sourceDir + "/units/" + unit + "/circuit.txt")) return false;
    // The fan relay's usual draw; only the ChS4KVR's holds on node 822.
    RelayTimingOf(3710) = {50, 0, unit == "chs4kvr" ? 822 : 0};
    std::map<int32_t, int32_t> ids;
    if (c.Doubled) ids = DoubleCircuitTable();
    AddLocoSection(2, 809, 80312, 5760000, 1, 2);
    LocoSections[0].BatteryCharge = 5000000.0f;
    if (c.Doubled) {
        AddLocoSection(2, CopyId(ids, 809), CopyId(ids, 80312), 5760000, 1, 2);
        LocoSections[1].BatteryCharge = 5000000.0f;
        // Two sections share the load, as a two-section unit divides it.
        CircuitLoadDivisor = 2;
    }
    if (copies != nullptr) *copies = ids;
    controls.clear();
    for (int32_t i = 1; i <= CircuitNodeCount; ++i) {
        const int32_t sw = CircuitNodes[static_cast<size_t>(i)].Sw;
        if (sw > 0 && sw != 5) controls[sw] = 0;
    }
    for (int32_t control : {31, 35, 36, 201, 402, 396, 611, 608, 414, 418, 420})
        controls[control] = 1;
    for (int32_t id : {8010, 6}) {
        CircuitNodeById(id).Closed = 1;
        if (c.Doubled) CircuitNodeById(CopyId(ids, id)).Closed = 1;
    }
    return true;
}

// Everything a circuit step writes in the circuit and the sections.
struct TCircuitSnapshot {
    std::vector<TCircuitNode> Nodes;
    std::unordered_map<int32_t, TRelayTiming> Timings;
    std::array<TLocoSection, kMaxLocoSections> Sections;
    float Load = 0.0f;
    uint8_t LoadDivisor = 0;
    int32_t Goto = 0;
    uint8_t Ready = 0;
};

inline TCircuitSnapshot CaptureCircuit() {
    return {CircuitNodes,       RelayTimings, LocoSections,       CircuitLoad,
            CircuitLoadDivisor, GotoSegment,  CircuitReady.load()};
}

inline void RestoreCircuit(const TCircuitSnapshot& s) {
    CircuitNodes = s.Nodes;
    RelayTimings = s.Timings;
    LocoSections = s.Sections;
    CircuitLoad = s.Load;
    CircuitLoadDivisor = s.LoadDivisor;
    GotoSegment = s.Goto;
    CircuitReady = s.Ready;
}

#define CIRCUIT_DIFF_FIELD(field)                                                                  \
    if (a.field != b.field)                                                                        \
        return "node index " + std::to_string(i) + " id " + std::to_string(a.Id) +                 \
               " " #field ": literal " + std::to_string(a.field) + ", fast " +                     \
               std::to_string(b.field);

// The first difference between the literal and the fast result, or an empty text.
inline std::string CircuitDifference(const TCircuitSnapshot& lit, const TCircuitSnapshot& fast) {
    if (lit.Nodes.size() != fast.Nodes.size()) return "node count";
    for (size_t i = 0; i < lit.Nodes.size(); ++i) {
        const TCircuitNode& a = lit.Nodes[i];
        const TCircuitNode& b = fast.Nodes[i];
        CIRCUIT_DIFF_FIELD(Plus)
        CIRCUIT_DIFF_FIELD(Minus)
        CIRCUIT_DIFF_FIELD(Closed)
        CIRCUIT_DIFF_FIELD(R)
        CIRCUIT_DIFF_FIELD(ClickMuted)
        if (std::memcmp(a.ClosedInPosition, b.ClosedInPosition, sizeof a.ClosedInPosition) != 0)
            return "ClosedInPosition of index " + std::to_string(i);
    }
    if (lit.Timings.size() != fast.Timings.size()) return "relay timing count";
    for (const auto& [coil, t] : lit.Timings) {
        auto it = fast.Timings.find(coil);
        if (it == fast.Timings.end() || it->second.Countdown != t.Countdown ||
            it->second.ReleaseDelay != t.ReleaseDelay || it->second.HoldNode != t.HoldNode)
            return "relay timing of coil " + std::to_string(coil);
    }
    for (size_t s = 0; s < lit.Sections.size(); ++s) {
        const TLocoSection& a = lit.Sections[s];
        const TLocoSection& b = fast.Sections[s];
        if (a.BatteryCharge != b.BatteryCharge || a.BatteryCurrent != b.BatteryCurrent ||
            a.BatteryVoltage != b.BatteryVoltage)
            return "battery of section " + std::to_string(s + 1);
    }
    if (lit.Load != fast.Load) return "CircuitLoad";
    if (lit.Goto != fast.Goto || lit.Ready != fast.Ready) return "GotoSegment or CircuitReady";
    return {};
}

#undef CIRCUIT_DIFF_FIELD
