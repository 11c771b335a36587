// The unit tables the solver comparisons run on: a unit's circuit in a driving state,
// the same table doubled with renumbered ids, and a snapshot of everything a step writes
// with the first difference between two snapshots. Shared by the tests and the benchmark.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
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

// Every built unit's table (units/<folder>/circuit.txt, for a unit that has one), and
// the ChS4KVR's doubled: a single-section table made two sections, at the size the
// doubled cases were tuned for.
inline std::vector<TCircuitTableCase> CircuitTableCases(const std::string& sourceDir) {
    std::vector<TCircuitTableCase> cases;
    for (const TUnitRow* row : BuiltUnitRows())
        if (std::filesystem::exists(sourceDir + "/units/" + row->Facts.Folder + "/circuit.txt"))
            cases.push_back({row->Facts.Folder, false});
    for (const TCircuitTableCase& c : std::vector<TCircuitTableCase>(cases))
        if (std::string(c.Unit) == "chs4kvr") cases.push_back({c.Unit, true});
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

// A unit's driving state, units/<folder>/tests/driving_state.txt, one entry a line
// ('#' starts a comment):
//   section <kind> <battery node> <charger node> <capacity> <pantograph>...  one per section
//   on <control>...          controls at position 1 in the driving state
//   closed <node>...         nodes closed in it (the main switch first: the scripted
//                            drive opens and closes it)
//   timing <coil> <release> <countdown> <hold node>   a relay timing the unit sets itself
//   random-timing <coil> <release> <countdown> <hold node>   set for the random sequence
//   step <control> <first> <last>   worked through its range as the controller moves; the
//                            first such line is the controller (the benchmark moves it
//                            alone), the others cycle with it in the scripted drive
//   terminals <node> <node>  two jumper terminals for the scripted drive
//   loads <n>                loads the driven table has on at least (a section)
struct TDrivingState {
    struct TSection {
        int32_t Kind = 2, Battery = 0, Charger = 0, Capacity = 0;
        std::vector<int32_t> Pantographs;
    };
    struct TStep {
        int32_t Control = 0, First = 0, Last = 0;
    };
    std::vector<TSection> Sections;
    std::vector<int32_t> On, Closed;
    std::vector<std::pair<int32_t, TRelayTiming>> Timings, RandomTimings;
    std::vector<TStep> Steps;
    int32_t TerminalA = 0, TerminalB = 0;
    int Loads = 1;
};

// Reads a driving state file; false with a message on stderr when it is missing or wrong.
inline bool ReadDrivingState(const std::string& path, TDrivingState& state) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "no driving state: %s\n", path.c_str());
        return false;
    }
    state = {};
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) continue;
        std::vector<int32_t> v;
        for (int32_t x; words >> x;) v.push_back(x);
        const bool trailing = !words.eof();
        auto bad = [&] {
            std::fprintf(stderr, "%s:%d: bad driving state line\n", path.c_str(), lineNo);
            return false;
        };
        if (trailing) return bad();
        if (key == "section" && v.size() >= 4) {
            state.Sections.push_back({v[0], v[1], v[2], v[3], {v.begin() + 4, v.end()}});
        } else if (key == "on" && !v.empty()) {
            state.On.insert(state.On.end(), v.begin(), v.end());
        } else if (key == "closed" && !v.empty()) {
            state.Closed.insert(state.Closed.end(), v.begin(), v.end());
        } else if ((key == "timing" || key == "random-timing") && v.size() == 4 && v[1] >= 0 &&
                   v[1] <= 255 && v[2] >= 0 && v[2] <= 255) {
            const TRelayTiming t{static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]), v[3]};
            (key == "timing" ? state.Timings : state.RandomTimings).emplace_back(v[0], t);
        } else if (key == "step" && v.size() == 3 && v[1] <= v[2]) {
            state.Steps.push_back({v[0], v[1], v[2]});
        } else if (key == "terminals" && v.size() == 2) {
            state.TerminalA = v[0];
            state.TerminalB = v[1];
        } else if (key == "loads" && v.size() == 1) {
            state.Loads = v[0];
        } else {
            return bad();
        }
    }
    if (state.Sections.empty() || state.Steps.empty()) {
        std::fprintf(stderr, "%s: a driving state needs a section and a step\n", path.c_str());
        return false;
    }
    return true;
}

// Position of stepped control `s` at the k-th position of the controller's sweep: the
// controller runs its range once, the others cycle through theirs.
inline int32_t SteppedPosition(const TDrivingState::TStep& s, int k) {
    return s.First + k % (s.Last - s.First + 1);
}

// Loads a unit's table over the two fixed nodes (which the caller added), doubled if
// asked, and puts it in its driving state (battery charged and switched on, pantograph
// up, main switch closed, auxiliaries on, the controller at its first position). The
// caller makes the line live and answers the controls from `controls`. `copies` receives
// the ids of the copy when asked for.
inline bool LoadDrivingTable(const std::string& sourceDir, const TCircuitTableCase& c,
                             TDrivingState& state, std::map<int32_t, int32_t>& controls,
                             std::map<int32_t, int32_t>* copies = nullptr) {
    const std::string folder = sourceDir + "/units/" + c.Unit;
    if (!ReadDrivingState(folder + "/tests/driving_state.txt", state)) return false;
    if (!LoadCircuitNotation(folder + "/circuit.txt")) return false;
    for (const auto& [coil, timing] : state.Timings) RelayTimingOf(coil) = timing;
    std::map<int32_t, int32_t> ids;
    if (c.Doubled) ids = DoubleCircuitTable();
    auto addSections = [&](auto id) {
        for (const TDrivingState::TSection& s : state.Sections) {
            const size_t pantographs = s.Pantographs.size();
            AddLocoSection(static_cast<uint8_t>(s.Kind), id(s.Battery), id(s.Charger), s.Capacity,
                           pantographs > 0 ? s.Pantographs[0] : 0,
                           pantographs > 1 ? s.Pantographs[1] : 0);
            LocoSections[LocoSectionCount - 1].BatteryCharge = 0.87f * s.Capacity;
        }
    };
    addSections([](int32_t id) { return id; });
    if (c.Doubled) {
        addSections([&](int32_t id) { return CopyId(ids, id); });
        // Two halves share the load, as a two-section unit divides it.
        CircuitLoadDivisor = static_cast<uint8_t>(2 * std::max<int>(1, CircuitLoadDivisor));
    }
    if (copies != nullptr) *copies = ids;
    controls.clear();
    for (int32_t i = 1; i <= CircuitNodeCount; ++i) {
        const int32_t sw = CircuitNodes[static_cast<size_t>(i)].Sw;
        if (sw > 0 && sw != 5) controls[sw] = 0;
    }
    for (int32_t control : state.On) controls[control] = 1;
    controls[state.Steps.front().Control] = state.Steps.front().First;
    for (int32_t id : state.Closed) {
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
