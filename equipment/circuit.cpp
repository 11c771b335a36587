/*
 * Keeps the circuit model's registries as 1-based tables whose element 0 is an empty placeholder,
 * and fills them through builder calls that refuse input past a table's limit with a load error
 * instead of failing. Nodes are looked up by id through CircuitNodeIndex, which maps an id to the
 * node's position in CircuitNodes, with 0 meaning no node. Adding a node or link, or resetting,
 * bumps CircuitTopologyVersion so solvers that precompute from the graph can tell it changed.
 * ResetCircuit puts every table back in that empty state.
 */
#include "equipment/circuit.h"

#include "base/load_errors.h"
#include "base/text.h"
#include "equipment/circuit_hooks.h"

// Starts with one default element, so index 0 means no node and the n-th push_back lands at index
// n.
std::vector<TCircuitNode> CircuitNodes(1);
int32_t CircuitNodeCount = 0;
TIdMap<int16_t, kMaxCircuitNodeId> CircuitNodeIndex;
std::vector<TCircuitLink> CircuitLinks(1);
int32_t CircuitLinkCount = 0;
std::unordered_map<int32_t, TRelayTiming> RelayTimings;
std::array<TCircuitGroup, kMaxCircuitGroups + 1> CircuitGroups{};
uint8_t CircuitGroupCount = 0;
std::array<TFaultCandidate, kMaxFaultCandidates + 1> FaultCandidates{};
uint16_t FaultCandidateCount = 0;
std::array<TJumper, kMaxJumpers + 1> Jumpers{};
int32_t JumperCount = 0;
uint64_t CircuitTopologyVersion = 0;

int32_t FindCircuitNode(int32_t id) {
    // Ids of 0 and below are never added, so they map to no node without consulting the index.
    if (id <= 0) return 0;
    return CircuitNodeIndex.Find(id);
}

TCircuitNode& CircuitNodeById(int32_t id) {
    return CircuitNodes[FindCircuitNode(id)];
}

TCircuitNode* CircuitNodeOrNull(int32_t id) {
    const int32_t index = FindCircuitNode(id);
    return index > 0 ? &CircuitNodes[static_cast<size_t>(index)] : nullptr;
}

void AddCircuitNode(int32_t id, int32_t prev, uint8_t r, uint8_t closed, int32_t dependZ,
                    int32_t dependO, uint8_t clickGain, int32_t sw) {
    if (id <= 0 || id > kMaxCircuitNodeId) {
        AddLoadError("circuit node id out of range: " + FormatInt(id));
        return;
    }
    // The limit keeps every index within the id map's int16_t entries.
    if (CircuitNodeCount >= kMaxCircuitNodes) {
        AddLoadError("circuit node table full, node refused: " + FormatInt(id));
        return;
    }
    // The count is raised before the push so it equals the new element's index: the first node
    // gets index 1.
    ++CircuitNodeCount;
    TCircuitNode node;
    node.Id = id;
    node.Prev = prev;
    node.R = r;
    // Any closed value above 1 is stored as 1.
    node.Closed = closed > 1 ? 1 : closed;
    node.DependZ = dependZ;
    node.DependO = dependO;
    node.ClickGain = clickGain;
    node.Sw = sw;
    CircuitNodes.push_back(node);
    CircuitNodeIndex.Set(id, static_cast<int16_t>(CircuitNodeCount));
    ++CircuitTopologyVersion;
}

void AddCircuitLink(int32_t fromId, int32_t toId, uint8_t directed) {
    if (CircuitLinkCount >= kMaxCircuitLinks) {
        AddLoadError("circuit link table full, link refused: " + FormatInt(fromId) + "-" +
                     FormatInt(toId));
        return;
    }
    ++CircuitLinkCount;
    // A link into ReturnNode is always stored as directed, whatever the argument says.
    CircuitLinks.push_back({fromId, toId, toId == ReturnNode ? uint8_t{1} : directed});
    ++CircuitTopologyVersion;
}

void SetClosedInPosition(int32_t nodeIndex, int position, uint8_t closed) {
    const int entry = position - kLowestControlPosition;
    if (nodeIndex <= 0 || nodeIndex > CircuitNodeCount || entry < 0 ||
        entry >= kClosedInPositionCount) {
        AddLoadError("control position out of range: " + FormatInt(position));
        return;
    }
    CircuitNodes[static_cast<size_t>(nodeIndex)].ClosedInPosition[entry] = closed;
}

TRelayTiming& RelayTimingOf(int32_t coilId) {
    // operator[] inserts a value-initialized timing the first time a coil id is seen.
    return RelayTimings[coilId];
}

bool BeginCircuitGroup() {
    if (CircuitGroupCount >= kMaxCircuitGroups) {
        AddLoadError("circuit group table full");
        return false;
    }
    ++CircuitGroupCount;
    // The group records the node count when it opens and when it closes, so its nodes are indices
    // First+1..Last. It is empty if no node is added in between.
    CircuitGroups[CircuitGroupCount].First = static_cast<int16_t>(CircuitNodeCount);
    CircuitGroups[CircuitGroupCount].Last = static_cast<int16_t>(CircuitNodeCount);
    return true;
}

void EndCircuitGroup() {
    // Without an open group this does nothing.
    if (CircuitGroupCount == 0) return;
    CircuitGroups[CircuitGroupCount].Last = static_cast<int16_t>(CircuitNodeCount);
}

void ClearElementFaults() {
    for (int32_t i = 1; i <= ElementFaultCount; ++i) {
        const TElementFault& fault = ElementFaults[static_cast<size_t>(i)];
        // Only mode-0 faults re-close their node; others are just dropped, as are faults whose id
        // has no node.
        if (fault.Mode != 0) continue;
        const int32_t index = FindCircuitNode(fault.Id);
        if (index != 0) CircuitNodes[static_cast<size_t>(index)].Closed = 1;
    }
    ElementFaultCount = 0;
    // Shrinking to one element keeps the placeholder at index 0.
    ElementFaults.resize(1);
    if (CircuitHooks.RepairHeatedElements) CircuitHooks.RepairHeatedElements();
}

void AddFaultCandidate(int32_t nodeId, uint8_t mode) {
    if (FaultCandidateCount >= kMaxFaultCandidates) {
        AddLoadError("fault candidate table full, refused: " + FormatInt(nodeId));
        return;
    }
    ++FaultCandidateCount;
    FaultCandidates[FaultCandidateCount] = {nodeId, mode};
}

bool AddJumper(int32_t a, uint8_t view) {
    if (JumperCount >= kMaxJumpers) return false;
    ++JumperCount;
    // The second terminal stays 0 until the jumper is finished.
    Jumpers[static_cast<size_t>(JumperCount)] = {a, 0, view};
    return true;
}

void RemoveLastJumper() {
    if (JumperCount <= 0) return;
    Jumpers[static_cast<size_t>(JumperCount)] = {};
    --JumperCount;
}

void ResetCircuit() {
    CircuitNodeIndex.Clear();
    CircuitNodes.assign(1, TCircuitNode{});
    CircuitNodeCount = 0;
    CircuitLinks.assign(1, TCircuitLink{});
    CircuitLinkCount = 0;
    RelayTimings.clear();
    CircuitGroups.fill({});
    CircuitGroupCount = 0;
    ResetElementFaults();
    FaultCandidates.fill({});
    FaultCandidateCount = 0;
    Jumpers.fill({});
    JumperCount = 0;
    // Bumped even though the graph is now empty, so compiled solvers see a change and rebuild.
    ++CircuitTopologyVersion;
}
