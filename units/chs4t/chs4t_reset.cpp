// The ChS4T's jumper terminals, fault candidates, reset and free.
#include "units/chs4t/chs4t_state.h"

#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/train_brake.h"
#include "units/kit/node_access.h"
#include "units/kit/unit_reset.h"

#include <array>
#include <cmath>
#include <span>

namespace {

// Terminal nodes of the relay and terminal assembly (view 8), in terminal order.
constexpr int32_t kAssemblyNodes[] = {
    266, 268, 283, 288, 325,  325, 330,  330,  330, 330, 330, 332, 334, 336, 338, 339, 340, 342,
    342, 343, 343, 344, 344,  345, 345,  346,  346, 347, 347, 349, 350, 354, 353, 352, 352, 357,
    357, 357, 357, 358, 362,  362, 361,  360,  359, 363, 363, 365, 366, 367, 378, 377, 376, 372,
    370, 380, 380, 383, 388,  395, 402,  402,  398, 398, 396, 396, 404, 405, 405, 406, 407, 411,
    411, 409, 409, 408, 412,  412, 413,  413,  414, 419, 418, 417, 416, 415, 432, 442, 420, 421,
    421, 428, 427, 425, 423,  422, 422,  429,  430, 430, 431, 431, 441, 435, 434, 433, 443, 444,
    445, 449, 447, 447, 446,  446, 450,  450,  451, 453, 453, 464, 458, 457, 456, 455, 454, 465,
    470, 470, 471, 472, 485,  483, 482,  481,  480, 475, 486, 526, 527, 541, 542, 548, 547, 546,
    545, 544, 543, 549, 551,  553, 556,  552,  552, 552, 552, 552, 557, 558, 559, 559, 560, 569,
    568, 568, 567, 567, 564,  573, 573,  575,  575, 583, 582, 581, 580, 577, 577, 584, 585, 586,
    616, 617, 664, 664, 664,  661, 661,  687,  687, 694, 801, 803, 822, 822, 822, 820, 810, 807,
    823, 823, 823, 827, 827,  830, 986,  881,  833, 999, 557, 576, 552, 560, 558, 999, 560, 350,
    360, 359, 552, 548, 541,  822, 999,  464,  822, 526, 527, 999, 446, 446, 456, 448, 455, 999,
    348, 343, 357, 357, 3431, 448, 3750, 3750,
};
// Terminal nodes of the wall behind cabin 2 (view 5).
constexpr int32_t kWallNodes[] = {
    288, 291, 293, 326, 326, 327, 344, 373, 397, 400, 401, 401, 402, 402, 403, 403, 442,
    443, 450, 451, 460, 461, 465, 481, 482, 525, 525, 549, 551, 554, 554, 555, 555, 560,
    560, 560, 561, 561, 562, 563, 563, 565, 566, 571, 574, 575, 579, 579, 587, 687, 695,
    784, 786, 804, 811, 812, 813, 814, 815, 816, 822, 822, 822, 823, 823, 823, 823, 834,
    834, 835, 835, 848, 862, 863, 864, 867, 868, 869, 874, 875, 876, 880,
};
// The 242 assembly terminals fill the 22 × 11 grid exactly, and the 82 wall terminals fit within
// its 6 × 14 = 84 places.
static_assert(std::size(kAssemblyNodes) == 242 && std::size(kWallNodes) == 82);

// Terminals are spread evenly from the first place to the last, so a grid needs at least two
// columns and two rows or the spacing divides by zero.
struct TTerminalGrid {
    int16_t X0, Y0, X1, Y1; // first and last place of the grid
    int Columns, Rows;
};
// The terminals stand in rows on the pictures the demo tool paints from the same grids.
constexpr TTerminalGrid kAssemblyGrid{116, 287, 1408, 1745, 22, 11};
constexpr TTerminalGrid kWallGrid{44, 1436, 329, 1983, 6, 14};

// Places node i at column i % Columns and row i / Columns. Example: assembly node 23 goes to
// column 1, row 1, at x = 116 + 1292/21 → 178 and y = 287 + 1458/10 → 433.
void AddGrid(std::span<const int32_t> nodes, const TTerminalGrid& g, uint8_t view) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        const int column = static_cast<int>(i) % g.Columns, row = static_cast<int>(i) / g.Columns;
        const double x = g.X0 + (g.X1 - g.X0) * static_cast<double>(column) / (g.Columns - 1);
        const double y = g.Y0 + (g.Y1 - g.Y0) * static_cast<double>(row) / (g.Rows - 1);
        AddTerminal(static_cast<int16_t>(std::lround(x)), static_cast<int16_t>(std::lround(y)),
                    nodes[i], view, 7);
    }
}

} // namespace

void Chs4t_AddTerminals() {
    AddGrid(kAssemblyNodes, kAssemblyGrid, 8);
    AddGrid(kWallNodes, kWallGrid, 5);
}

// A node qualifies when it has a dependent coil, a control, or a load. The fuses come last, so
// they get in only if the table still has room.
void Chs4t_AddFaultCandidates() {
    // Every coil, contact under a coil or control, and load, in registration order, then
    // the fuses; the unit offers far more than the table holds and keeps the first.
    const auto offer = [](int32_t node) {
        // Once the table is full, every further offer is dropped without notice.
        if (FaultCandidateCount < kMaxFaultCandidates) AddFaultCandidate(node, 0);
    };
    for (int32_t i = 1; i <= CircuitNodeCount; ++i) {
        const TCircuitNode& n = CircuitNodes[static_cast<size_t>(i)];
        if (n.DependZ != 0 || n.DependO != 0 || n.Sw != 0 || n.R != 0) offer(n.Id);
    }
    for (int32_t fuse : {2716, 2060, 2050, 2040, 2030}) offer(fuse);
}

namespace {

// These cocks end the reset closed because they are set after the loop that opens the others.
constexpr int32_t kClosedCocks[] = {9713, 9991, 9993, 99913, 99911, 1002, 1021, 9932, 9931, 99912};
// Pairs of a control id and the position the reset gives it.
constexpr std::array<std::array<int32_t, 2>, 9> kRestControls{{
    {807, 2},
    {1503, 0},
    {330, 0},
    {31, 1},
    {32, 1},
    {35, 1},
    {36, 1},
    {201, 1},
    {560, 0},
}};
// These are the first three traction contacts of each bogie's brake drum, which the once-a-second
// step switches as 710112 + 100k, plus 1000000 for bogie 2.
constexpr int32_t kMotorSwitches[] = {710212, 710112, 710312, 1710212, 1710112, 1710312};

} // namespace

// Fills reservoir 902 to 9 and opens every cock except the brake valve, train pipe and speed
// sensor (10013) cocks, which keep their state. It then closes the listed cocks, sets the controls
// to rest, and marks the panel switches of the motor contacts removed. Controls 1506 and 1507 go
// to 1, the factors of the KLUB power input.
void Chs4t_Reset() {
    if (TAirVolume* reservoir = FindAirVolume(902)) reservoir->Pressure = 9.0f;
    ReadyPanelApparatus(5650);
    for (int32_t i = 1; i <= AirCockCount; ++i) {
        TAirCock& cock = AirCocks[static_cast<size_t>(i)];
        if (cock.Id != BrakeValveCockId && cock.Id != TrainPipeCockId && cock.Id != 10013)
            cock.State = 1;
    }
    for (int32_t id : kClosedCocks)
        if (TAirCock* cock = FindAirCock(id)) cock->State = 0;
    for (const auto& [id, position] : kRestControls) kit::SetControl(id, position);
    for (int32_t i = 1; i <= PanelSwitchCount; ++i) {
        TPanelSwitch& s = PanelSwitches[static_cast<size_t>(i)];
        for (int32_t node : kMotorSwitches)
            if (s.NodeId == node) s.State = kSwitchRemoved;
    }
    kit::SetControl(1506, 1);
    kit::SetControl(1507, 1);
}

// Has nothing to do.
void Chs4t_Free() {}
