/*
 * Runs one step of the unit's electric circuit over the shared global node table. The step wipes
 * last step's supply and return marks while summing the load, then re-applies faults, panel
 * switches, line and battery supply and the return node, and repeats the link and jumper sweeps in
 * literal or fast form to spread those marks. From the marks that result it sets relay and
 * controller contacts, valve coils, pressure switches and battery charge, then runs the air side
 * and any requested jump. Node lookups go through FindCircuitNode, where index 0 means no such
 * node, and the contact lists are cached per table and rebuilt only when the topology changes.
 */
#include "equipment/circuit_solver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/random.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/circuit_hooks.h"
#include "equipment/circuit_rules.h"
#include "equipment/vehicle_registries.h"

// Written by SumLoadAndClear each step and then raised by section 0's charging current in
// ChargeBatteries, so after a step it can exceed the 150 cap by that current.
float CircuitLoad = 0.0f;
uint8_t CircuitLoadDivisor = 0;
TCircuitSolver CircuitSolverMode = TCircuitSolver::Fast;

namespace {

// Unchecked access: indices come from loops over 1..CircuitNodeCount or from FindCircuitNode
// results already tested against 0.
TCircuitNode& NodeAt(int32_t index) {
    return CircuitNodes[static_cast<size_t>(index)];
}

// Visits node `index` with the node rule; `sweep` runs the links and jumpers.
template <typename Sweep> void ApplyNodeRule(int32_t index, Sweep&& sweep) {
    TCircuitNode& n = NodeAt(index);
    // A node with a positive Prev is first ruled against its parent, and then a whole sweep of
    // links and jumpers runs. One literal pass therefore costs the node count times the links plus
    // jumpers. A node without a parent only gets IndicatorRule and no sweep.
    if (n.Prev > 0) {
        const int32_t parent = FindCircuitNode(n.Prev);
        if (parent != 0) ExchangeRule(NodeAt(parent), n);
        sweep();
    } else {
        IndicatorRule(n);
    }
}

void ApplyPanelSwitches() {
    // Without both hooks there are no panel switches to apply.
    if (!CircuitHooks.PanelSwitchCount || !CircuitHooks.PanelSwitchAt) return;
    const int32_t count = CircuitHooks.PanelSwitchCount();
    for (int32_t i = 1; i <= count; ++i) {
        int32_t nodeId = 0;
        int8_t state = 0;
        uint8_t inverted = 0;
        CircuitHooks.PanelSwitchAt(i, nodeId, state, inverted);
        const int32_t index = FindCircuitNode(nodeId);
        if (index == 0) continue;
        // State 1 closes and state 2 opens, both swapped when inverted, and any other state leaves
        // Closed as it is. For example, an inverted switch in state 1 writes 1 - 1 = 0 and opens
        // its node.
        const uint8_t inv = inverted != 0 ? 1 : 0;
        if (state == 1) NodeAt(index).Closed = static_cast<uint8_t>(1 - inv);
        if (state == 2) NodeAt(index).Closed = inv;
    }
}

// Vents a volume to the atmosphere through an orifice of d^2 = `area`.
void VentVolume(const TCircuitAirVolume& v, double area) {
    // A missing pressure or a volume of 0 or less leaves the volume untouched, which also keeps
    // the division by Volume away from zero.
    if (v.Pressure == nullptr || v.Volume <= 0.0f) return;
    const double p = *v.Pressure;
    // The drop grows with the square root of the pressure and shrinks with the volume. With p = 4,
    // area 900 and Volume 100: sqrt(2.4e-5) ≈ 0.0049, times 900 and 20 ≈ 88.2, over 100 ≈ 0.88, so
    // the pressure falls to ≈ 3.12. A negative pressure counts as 0 under the root.
    double next = p - std::sqrt(6e-6 * std::max(p, 0.0)) * area * 20.0 / v.Volume;
    if (next < 0.0) next = 0.0;
    *v.Pressure = static_cast<float>(next);
}

// Faults still counting a Delay are skipped. Mode 3 vents the air volume found by the fault's id,
// modes 0 and 1 force the node open or closed, and mode 2 sets its return mark to 2.
// SumLoadAndClear wipes that mark, which is why CircuitStep sets it again after clearing.
void ApplyFaults() {
    for (int32_t i = 1; i <= ElementFaultCount; ++i) {
        const TElementFault& fault = ElementFaults[static_cast<size_t>(i)];
        if (fault.Delay > 0) continue;
        if (fault.Mode == 3) {
            TCircuitAirVolume v;
            if (CircuitHooks.FindAirVolume && CircuitHooks.FindAirVolume(fault.Id, v))
                VentVolume(v, 900.0);
            continue;
        }
        const int32_t index = FindCircuitNode(fault.Id);
        if (index == 0) continue;
        if (fault.Mode == 0) NodeAt(index).Closed = 0;
        if (fault.Mode == 1) NodeAt(index).Closed = 1;
        if (fault.Mode == 2) NodeAt(index).Minus = 2;
    }
}

void SumLoadAndClear() {
    // A sum of whole numbers, exact as the same sum in double is.
    int64_t load = 0;
    TCircuitNode* nodes = CircuitNodes.data();
    const int32_t count = CircuitNodeCount;
    for (int32_t i = 1; i <= count; ++i) {
        TCircuitNode& n = nodes[i];
        // Only nodes that last step left with return mark 1 count, so a node under a mode-2 fault
        // adds nothing. Nodes with R of 30 and 50 give 80; a divisor of 2 then gives 40, while 400
        // with no divisor is capped to 150.
        load += n.Minus == 1 ? n.R : 0;
        // Clearing here is what starts each step with no supply or return. It must come before
        // FeedNode and SetReturnNode mark this step's sources.
        n.Plus = 0;
        n.Minus = 0;
    }
    float total = static_cast<float>(static_cast<double>(load));
    if (CircuitLoadDivisor > 0) total = total / static_cast<float>(CircuitLoadDivisor);
    if (total > 150.0f) total = 150.0f;
    CircuitLoad = total;
}

// Marks a source node as supplied, returned and closed; an id with no node is ignored.
void FeedNode(int32_t id) {
    const int32_t index = FindCircuitNode(id);
    if (index == 0) return;
    TCircuitNode& n = NodeAt(index);
    n.Plus = 1;
    n.Minus = 1;
    n.Closed = 1;
}

// The return node is forced closed with return mark 2, the same mark mode-2 faults use.
void SetReturnNode() {
    const int32_t index = FindCircuitNode(ReturnNode);
    if (index == 0) return;
    NodeAt(index).Closed = 1;
    NodeAt(index).Minus = 2;
}

// A battery node that is itself a cab control's contact (the battery switch) feeds only
// while the last solve left it closed: by its control's position, and not opened by a
// fault since. Battery nodes without a control always feed.
bool BatterySwitchedIn(int32_t id) {
    const int32_t index = FindCircuitNode(id);
    // An id with no node answers true, and FeedNode then ignores it anyway.
    if (index == 0) return true;
    const TCircuitNode& n = NodeAt(index);
    if (n.Sw == 0 || FindCabControl(n.Sw) == nullptr) return true;
    return n.Closed == 1;
}

void FeedBatteries() {
    for (int s = 0; s < LocoSectionCount; ++s) {
        TLocoSection& section = LocoSections[static_cast<size_t>(s)];
        double voltage = 0.0;
        if (section.BatteryCapacity > 0.0f)
            voltage = 56.0 * section.BatteryCharge / section.BatteryCapacity;
        if (section.BatteryCurrent < 0.0) voltage += section.BatteryCurrent / 5.0;
        section.BatteryVoltage = voltage;
        if (voltage > 24.0 && BatterySwitchedIn(section.BatteryNode)) FeedNode(section.BatteryNode);
    }
}

void Click(const TCircuitNode& n) {
    // Plays the relay sound at a tenth of the node's gain, only for a node with a positive gain
    // that is not muted.
    if (n.ClickGain > 0 && n.ClickMuted == 0 && CircuitHooks.RelayClick)
        CircuitHooks.RelayClick(n.ClickGain / 10.0);
}

// A hold only acts when the timing names a hold node and that node got no supply this step.
bool HoldReleased(const TRelayTiming& t) {
    return t.HoldNode > 0 && CircuitNodeById(t.HoldNode).Plus == 0;
}

// The timing of a coil, nullptr when it has none. Units have a few timings: a scan finds
// them sooner than hashing the id.
TRelayTiming* FindRelayTiming(int32_t coilId) {
    // Up to 8 timings are scanned in order; larger tables use the map's find.
    if (RelayTimings.size() <= 8) {
        for (auto& [id, timing] : RelayTimings)
            if (id == coilId) return &timing;
        return nullptr;
    }
    auto found = RelayTimings.find(coilId);
    return found != RelayTimings.end() ? &found->second : nullptr;
}

// Contact rule for one coil at index `coil`: `normallyOpen` selects the DependZ or DependO
// form.
void FollowCoil(TCircuitNode& n, int32_t coilId, int32_t coil, bool normallyOpen) {
    // A coil id with no node leaves the contact as it was.
    if (coil == 0) return;
    TRelayTiming none;
    TRelayTiming* timing = FindRelayTiming(coilId);
    // A coil without a timing uses a local default, so its countdown is not kept from one step to
    // the next.
    TRelayTiming& t = timing != nullptr ? *timing : none;
    const uint8_t energisedState = normallyOpen ? 1 : 0;
    const uint8_t releasedState = normallyOpen ? 0 : 1;
    // An energised coil puts the contact at once into its energised state (1 for DependZ, 0 for
    // DependO) and refills the countdown to ReleaseDelay. A released hold node still forces the
    // released state. Click runs before the write, so it sounds only on a real change.
    if (NodeAt(coil).Minus >= 1) {
        if (n.Closed != energisedState) Click(n);
        n.Closed = energisedState;
        if (t.ReleaseDelay > t.Countdown) t.Countdown = t.ReleaseDelay;
        if (HoldReleased(t)) n.Closed = releasedState;
    } else {
        // The contact drops only once the countdown has run out. With ReleaseDelay 3, the
        // countdown stands at 3 after the last energised step and reads 2, 1, 0 over the next
        // three, so the contact drops on the third. A released hold node empties the countdown at
        // once.
        if (HoldReleased(t)) t.Countdown = 0;
        if (t.Countdown > 0) --t.Countdown;
        if (n.Closed != releasedState && t.Countdown == 0) Click(n);
        if (t.Countdown == 0) n.Closed = releasedState;
    }
}

// The relay and controller contacts in index order, found once per table: the contact
// rules visit only these, not every node.
struct TRelayContact {
    int32_t Node = 0;
    // The coils' ids as found and their indices, 0 = no node.
    int32_t CoilZ = 0;
    int32_t IndexZ = 0;
    int32_t CoilO = 0;
    int32_t IndexO = 0;
};

struct TContacts {
    // These start at values that mark the lists as not built, so the first FindContacts builds
    // them.
    uint64_t Version = ~uint64_t{0};
    int32_t NodeCount = -1;
    std::vector<TRelayContact> Relays;
    std::vector<int32_t> Controls;
};
TContacts Contacts;

// Rebuilds both lists only when the topology version or the node count has changed since the last
// build. Relays keeps nodes with either coil id set, and Controls keeps nodes with a positive Sw,
// each in index order.
void FindContacts() {
    if (Contacts.Version == CircuitTopologyVersion && Contacts.NodeCount == CircuitNodeCount)
        return;
    Contacts.Version = CircuitTopologyVersion;
    Contacts.NodeCount = CircuitNodeCount;
    Contacts.Relays.clear();
    Contacts.Controls.clear();
    for (int32_t i = 1; i <= CircuitNodeCount; ++i) {
        const TCircuitNode& n = NodeAt(i);
        if (n.DependZ > 0 || n.DependO > 0)
            Contacts.Relays.push_back(
                {i, n.DependZ, FindCircuitNode(n.DependZ), n.DependO, FindCircuitNode(n.DependO)});
        if (n.Sw > 0) Contacts.Controls.push_back(i);
    }
}

// The index of coil `id`, from the contact list while the id is the one found there.
int32_t CoilIndex(int32_t id, int32_t foundId, int32_t foundIndex) {
    // If a node's coil id changed without a new topology version, the cached index no longer fits,
    // so the id is looked up again.
    return id == foundId ? foundIndex : FindCircuitNode(id);
}

void FollowRelays() {
    // A contact with both ids set follows DependZ and then DependO. With both coils energised and
    // no hold, DependO's 0 is the state left.
    for (const TRelayContact& c : Contacts.Relays) {
        TCircuitNode& n = NodeAt(c.Node);
        if (n.DependZ > 0) FollowCoil(n, n.DependZ, CoilIndex(n.DependZ, c.CoilZ, c.IndexZ), true);
        if (n.DependO > 0) FollowCoil(n, n.DependO, CoilIndex(n.DependO, c.CoilO, c.IndexO), false);
    }
}

void FollowControls() {
    // Without the hook no contact follows its control. A control whose position the hook can't
    // report keeps its contact as it was.
    if (!CircuitHooks.ControlPosition) return;
    for (int32_t i : Contacts.Controls) {
        TCircuitNode& n = NodeAt(i);
        if (n.Sw <= 0) continue;
        int32_t position = 0;
        if (!CircuitHooks.ControlPosition(n.Sw, position)) continue;
        // Entries count from kLowestControlPosition: a position equal to it reads entry 0.
        const int32_t entry = position - kLowestControlPosition;
        // A position outside the table opens the contact.
        const bool inTable = entry >= 0 && entry < kClosedInPositionCount;
        n.Closed = inTable && n.ClosedInPosition[entry] == 1 ? 1 : 0;
    }
}

int32_t AbsId(int32_t id) {
    // std::abs of INT32_MIN overflows, so that id maps to 0 here; callers read the sign of a valve
    // id separately.
    return id == INT32_MIN ? 0 : std::abs(id);
}

void FollowVentilCoils() {
    if (!CircuitHooks.VentilCount || !CircuitHooks.VentilAt) return;
    const int32_t count = CircuitHooks.VentilCount();
    for (int32_t i = 1; i <= count; ++i) {
        TCircuitVentil v;
        if (!CircuitHooks.VentilAt(i, v) || v.Open == nullptr) continue;
        // The valve's coil is node |Id| whatever the sign. The valve opens when that node's return
        // mark is at least 1 or an Override is set, and closes otherwise.
        const bool energised = CircuitNodeById(AbsId(v.Id)).Minus >= 1;
        *v.Open = energised || v.Override > 0 ? 1 : 0;
    }
}

void FollowPressureSwitches() {
    if (!CircuitHooks.AirVolumeCount || !CircuitHooks.AirVolumeAt) return;
    const int32_t count = CircuitHooks.AirVolumeCount();
    for (int32_t i = 1; i <= count; ++i) {
        TCircuitAirVolume v;
        if (!CircuitHooks.AirVolumeAt(i, v) || v.Pressure == nullptr || v.SwitchNode <= 0) continue;
        const int32_t index = FindCircuitNode(v.SwitchNode);
        if (index == 0) continue;
        const float p = *v.Pressure;
        // Closed from OnPressure up, and opened again from OffPressure up when OffPressure is set.
        // With On 5 and Off 7, a pressure of 6 closes, while 7.5 and 4 both open.
        NodeAt(index).Closed = p >= v.OnPressure ? 1 : 0;
        if (v.OffPressure > 0.0f && p >= v.OffPressure) NodeAt(index).Closed = 0;
    }
}

void WeakBatteryCabSignal() {
    const int32_t r = Random(10);
    if (LocoSectionCount < 1) return;
    const TLocoSection& first = LocoSections[0];
    // The cut hook fires only while the first section is discharging and its voltage plus the
    // random draw stays under 31.
    if (r + first.BatteryVoltage < 31.0 && first.BatteryCurrent < 0.0 && CircuitHooks.CutAlsnCode)
        CircuitHooks.CutAlsnCode();
}

void ChargeBatteries() {
    for (int s = 0; s < LocoSectionCount; ++s) {
        TLocoSection& section = LocoSections[static_cast<size_t>(s)];
        // With the charger node supplied, the current is 1/800 of the missing charge, capped at
        // 40, and the charge rises by 8 times that. A capacity of 500 and charge of 100 give 0.5
        // and a new charge of 104. A full battery gets current 0.
        if (CircuitNodeById(section.ChargerNode).Plus == 1) {
            double current = 0.0;
            if (section.BatteryCharge < section.BatteryCapacity)
                current = std::min((section.BatteryCapacity - section.BatteryCharge) / 800.0, 40.0);
            section.BatteryCurrent = current;
            section.BatteryCharge = static_cast<float>(section.BatteryCharge + 8.0 * current);
            // Only section 0's charging adds to the load, and it is added after SumLoadAndClear's
            // cap.
            if (s == 0) CircuitLoad = static_cast<float>(CircuitLoad + current);
        } else {
            // Without a charger, every section discharges by the whole circuit load. Only a
            // positive charge is lowered, so one step can take it below 0.
            section.BatteryCurrent = -static_cast<double>(CircuitLoad);
            if (section.BatteryCharge > 0.0f)
                section.BatteryCharge = section.BatteryCharge - CircuitLoad;
        }
    }
}

void VentilAir() {
    if (!CircuitHooks.VentilCount || !CircuitHooks.VentilAt) return;
    const int32_t count = CircuitHooks.VentilCount();
    for (int32_t i = 1; i <= count; ++i) {
        TCircuitVentil v;
        if (!CircuitHooks.VentilAt(i, v) || v.Open == nullptr) continue;
        // A positive id passes air when its valve is open; a zero or negative id passes when it is
        // closed.
        const bool passes = (v.Id > 0 && *v.Open == 1) || (v.Id <= 0 && *v.Open == 0);
        const int32_t own = AbsId(v.Id);
        if (passes) {
            // No cock (CockId of 0 or less) counts as open; with a cock, the state hook must
            // report 1.
            const bool cockOpen = v.CockId <= 0 || (CircuitHooks.AirCockState &&
                                                    CircuitHooks.AirCockState(v.CockId) == 1);
            if (v.SourceVolume > 0 && cockOpen && CircuitHooks.PneumaticFlow)
                CircuitHooks.PneumaticFlow(v.SourceVolume, own, 10.0);
        } else {
            // A valve that doesn't pass vents its own volume through the smaller orifice of 49.
            TCircuitAirVolume volume;
            if (CircuitHooks.FindAirVolume && CircuitHooks.FindAirVolume(own, volume))
                VentVolume(volume, 49.0);
        }
    }
}

void Jump() {
    const int32_t segment = GotoSegment;
    // GotoSegment is cleared before the hook runs, so a request made during the jump is kept for
    // the next step.
    GotoSegment = 0;
    if (segment > 0 && CircuitHooks.JumpToSegment) CircuitHooks.JumpToSegment(segment);
}

} // namespace

void PropagateCircuit() {
    // The return node is marked again at the start of every sweep, not only once per step.
    SetReturnNode();
    for (int32_t i = 1; i <= CircuitLinkCount; ++i) {
        const TCircuitLink& link = CircuitLinks[static_cast<size_t>(i)];
        const int32_t a = FindCircuitNode(link.FromId);
        const int32_t b = FindCircuitNode(link.ToId);
        if (a == 0 || b == 0) continue; // an end without a node never conducts
        // Links into the return node are always applied one way, as are links marked Directed; all
        // others use the two-sided ExchangeRule.
        if (link.ToId == ReturnNode || link.Directed == 1) {
            DirectedRule(NodeAt(a), NodeAt(b));
        } else {
            ExchangeRule(NodeAt(a), NodeAt(b));
        }
    }
}

void ApplyJumpers() {
    // Jumpers beyond kMaxJumpers are ignored even when JumperCount is larger.
    for (int32_t j = 1; j <= JumperCount && j <= kMaxJumpers; ++j) {
        const int32_t a = JumperEndNode(Jumpers[static_cast<size_t>(j)].A);
        const int32_t b = JumperEndNode(Jumpers[static_cast<size_t>(j)].B);
        const int32_t ia = FindCircuitNode(a);
        const int32_t ib = FindCircuitNode(b);
        const int32_t ret = FindCircuitNode(ReturnNode);
        // A jumper with an end on the return node is applied one way, from its other end into the
        // return. Any other jumper is exchanged in both directions, as two ExchangeRule calls in
        // turn.
        if (b == ReturnNode) {
            if (ia != 0 && ret != 0) DirectedRule(NodeAt(ia), NodeAt(ret));
        } else if (a == ReturnNode) {
            if (ib != 0 && ret != 0) DirectedRule(NodeAt(ib), NodeAt(ret));
        } else if (ia != 0 && ib != 0) {
            ExchangeRule(NodeAt(ia), NodeAt(ib));
            ExchangeRule(NodeAt(ib), NodeAt(ia));
        }
    }
}

void RunCircuitPassesLiteral() {
    auto sweep = [] {
        PropagateCircuit();
        ApplyJumpers();
    };
    // There are two rounds, each a forward and a backward pass over all nodes.
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (int32_t i = 1; i <= CircuitNodeCount; ++i) ApplyNodeRule(i, sweep);
        for (int32_t i = CircuitNodeCount; i >= 1; --i) ApplyNodeRule(i, sweep);
    }
    // Groups past kMaxCircuitGroups are ignored. Each range is clamped to 1..CircuitNodeCount and
    // gets one forward and one backward pass, and a group whose First lies above its Last does
    // nothing.
    for (int g = 1; g <= CircuitGroupCount && g <= kMaxCircuitGroups; ++g) {
        const int32_t first = std::max<int32_t>(CircuitGroups[static_cast<size_t>(g)].First, 1);
        const int32_t last =
            std::min<int32_t>(CircuitGroups[static_cast<size_t>(g)].Last, CircuitNodeCount);
        for (int32_t i = first; i <= last; ++i) ApplyNodeRule(i, sweep);
        for (int32_t i = last; i >= first; --i) ApplyNodeRule(i, sweep);
    }
}

void CircuitStep() {
    // CircuitReady stays 0 until every part below has run.
    CircuitReady = 0;
    if (CircuitHooks.UnitLogic) CircuitHooks.UnitLogic();
    // Faults and panel switches set Closed before the clear, so those states are in place for the
    // sweeps. The clear then drops every supply and return mark before the line, the batteries and
    // the return node mark this step's sources.
    ApplyFaults();
    ApplyPanelSwitches();
    SumLoadAndClear();
    if (CircuitHooks.LineLive && CircuitHooks.LineLive()) FeedNode(SupplyNode);
    // Mode-2 faults are set again because SumLoadAndClear wiped the mark ApplyFaults made.
    for (int32_t i = 1; i <= ElementFaultCount; ++i) {
        const TElementFault& fault = ElementFaults[static_cast<size_t>(i)];
        if (fault.Delay > 0 || fault.Mode != 2) continue;
        const int32_t index = FindCircuitNode(fault.Id);
        if (index != 0) NodeAt(index).Minus = 2;
    }
    FeedBatteries();
    SetReturnNode();
    if (CircuitSolverMode == TCircuitSolver::Literal) {
        RunCircuitPassesLiteral();
    } else {
        RunCircuitPassesFast();
    }
    // The contact lists must be current before the relays follow their coils.
    FindContacts();
    FollowRelays();
    FollowControls();
    FollowVentilCoils();
    FollowPressureSwitches();
    // Panel switches are applied again after the contacts and pressure switches, so their states
    // win over what those set this step.
    ApplyPanelSwitches();
    WeakBatteryCabSignal();
    // Charging uses the load summed at the start of this step.
    ChargeBatteries();
    VentilAir();
    if (CircuitHooks.ClickPanelRelays) CircuitHooks.ClickPanelRelays();
    // Marked ready before the jump, so the jump hook sees a finished step.
    CircuitReady = 1;
    Jump();
}

void PrepareCircuitSolver() {
    // Builds the contact lists and the fast tables ahead of the first step.
    FindContacts();
    CompileCircuitPassesFast();
}

void ResetCircuitSolver() {
    ResetCircuitPassesFast();
    // An empty TContacts carries the not-built markers, so the next FindContacts rebuilds the
    // lists.
    Contacts = TContacts{};
    CircuitReady = 0;
    CircuitLoad = 0.0f;
    CircuitLoadDivisor = 0;
    GotoSegment = 0;
}
