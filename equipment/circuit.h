// The circuit model of the driven traction unit: node, link, relay timing, group,
// fault candidate and jumper registries and the builders that fill them (the element
// faults' list is in base/element_faults.h).
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/element_faults.h"
#include "equipment/id_map.h"
#include "include/circuit_records.h"

inline constexpr int32_t SupplyNode = 100;
inline constexpr int32_t ReturnNode = 999;

inline constexpr int32_t kMaxCircuitNodeId = 9000001;
inline constexpr int32_t kMaxCircuitNodes = 32767; // the id map holds 16-bit indices
inline constexpr int32_t kMaxCircuitLinks = 32767;
inline constexpr int kMaxCircuitGroups = 13;
inline constexpr int kMaxFaultCandidates = 200;
inline constexpr int kMaxJumpers = 30;

// 1-based; element 0 is never a node and stays zero.
extern std::vector<TCircuitNode> CircuitNodes;
extern int32_t CircuitNodeCount;
// Id to index, 0 = no node, over ids 0..kMaxCircuitNodeId; pages are made as nodes are added.
extern TIdMap<int16_t, kMaxCircuitNodeId> CircuitNodeIndex;

extern std::vector<TCircuitLink> CircuitLinks; // 1-based
extern int32_t CircuitLinkCount;

// Keyed by coil id; a coil without an entry has no delay and no hold node.
extern std::unordered_map<int32_t, TRelayTiming> RelayTimings;

extern std::array<TCircuitGroup, kMaxCircuitGroups + 1> CircuitGroups; // 1-based
extern uint8_t CircuitGroupCount;

extern std::array<TFaultCandidate, kMaxFaultCandidates + 1> FaultCandidates; // 1-based
extern uint16_t FaultCandidateCount;

extern std::array<TJumper, kMaxJumpers + 1> Jumpers; // 1-based
extern int32_t JumperCount;

// Bumped by every builder call that changes the shape of the graph (nodes, links,
// id map), so solvers that precompute adjacency know when to rebuild it.
extern uint64_t CircuitTopologyVersion;

// Index of the node with this id, 0 when there is none (also for ids out of range).
int32_t FindCircuitNode(int32_t id);
// The node with this id, or element 0 (no node: open, without marks) when there is none.
// Element 0 must never be written; writers check FindCircuitNode first.
TCircuitNode& CircuitNodeById(int32_t id);
// The node with this id, nullptr when there is none.
TCircuitNode* CircuitNodeOrNull(int32_t id);

// Builders. Values out of the table's limits are refused with a load error.
void AddCircuitNode(int32_t id, int32_t prev, uint8_t r, uint8_t closed, int32_t dependZ,
                    int32_t dependO, uint8_t clickGain, int32_t sw);
void AddCircuitLink(int32_t fromId, int32_t toId, uint8_t directed);
// Position -2..13 of the node's control; other positions are refused.
void SetClosedInPosition(int32_t nodeIndex, int position, uint8_t closed);
// The timing of a coil, created zero on first use (builders only).
TRelayTiming& RelayTimingOf(int32_t coilId);
// Opens a group at the current node count; false (and a load error) when all 13 are used.
bool BeginCircuitGroup();
// Closes the open group at the current node count.
void EndCircuitGroup();

// The repair: re-closes the nodes of mode-0 faults and empties the list.
void ClearElementFaults();

void AddFaultCandidate(int32_t nodeId, uint8_t mode);

// Starts a jumper at terminal `a` on `view`; false when all 30 are in use.
bool AddJumper(int32_t a, uint8_t view);
// Drops the newest jumper (unfinished or removed by the user).
void RemoveLastJumper();

void ResetCircuit();
