// Records of the electric circuit: nodes, links, relay timings, groups, faults,
// fault candidates and the user's wire jumpers. The registries live in
// equipment/circuit.h; these are the shapes every module reads.
#pragma once

#include <cstdint>

// Control positions that drive contacts run from -2 to 13; entry k is position k - 2.
inline constexpr int kClosedInPositionCount = 16;
inline constexpr int kLowestControlPosition = -2;

struct TCircuitNode {
    int32_t Id = 0;
    uint8_t Plus = 0;  // supply mark of the last solve: 0 or 1
    uint8_t Minus = 0; // return mark: 0 none, 1 a load carrying current, 2 joined to the return
    uint8_t R = 0;     // 0 conductor; otherwise a load of this weight
    uint8_t Closed = 0;
    int32_t Prev = 0;    // > 0 parent id; < 0 indicator of node -Prev; 0 opened by every solve
    int32_t DependZ = 0; // normally open contact of this coil
    int32_t DependO = 0; // normally closed contact of this coil
    uint8_t ClickGain = 0;
    int32_t Sw = 0; // contact of this cab control
    uint8_t ClosedInPosition[kClosedInPositionCount] = {};
    uint8_t ClickMuted = 0;
};

struct TCircuitLink {
    int32_t FromId = 0;
    int32_t ToId = 0;
    uint8_t Directed = 0; // 1: supply only From to To, return both ways
};

// Release delay and hold node of one relay coil, kept per coil id.
struct TRelayTiming {
    uint8_t ReleaseDelay = 0; // solves the contacts stay energised after the coil drops
    uint8_t Countdown = 0;
    int32_t HoldNode = 0; // while this node has no supply the contacts stay released
};

// Range of node indices (not ids) solved once more after the main passes.
struct TCircuitGroup {
    int16_t First = 0;
    int16_t Last = 0;
};

// Mode 0 open, 1 closed, 2 earthed (node Id); 3 air leak of volume Id.
struct TElementFault {
    uint8_t Mode = 0;
    int32_t Id = 0;
    int16_t Delay = 0; // seconds until it takes effect; in effect while <= 0
};

// An element the random events may hit, with the fault mode they give it.
struct TFaultCandidate {
    int32_t NodeId = 0;
    uint8_t Mode = 0;
};

// A user wire between two panel terminals (indices into the terminal table;
// B is 0 while the wire is still being dragged).
struct TJumper {
    int32_t A = 0;
    int32_t B = 0;
    uint8_t View = 0;
};
