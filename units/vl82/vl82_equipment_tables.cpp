// The VL82's air system, jumper terminals and fault candidates as registration rows.
#include "units/vl82/vl82_state.h"
#include "units/vl82/vl82_tables.h"

namespace {

// Pressure switches: 51 and 52 stay closed while their control reservoir is below 2.0,
// 43112 and 43212 close from 6.0 in the main switches' reservoirs.
constexpr TVolumeDef kVolumes[] = {
    {.Id = 1, .Litres = 20, .Pressure = 5.0f},
    {.Id = 2, .Litres = 10, .Pressure = 5.0f},
    {.Id = 3, .Litres = 10, .OffPressure = 2.0f, .SwitchNode = 51},
    {.Id = 33, .Litres = 10},
    {.Id = 4, .Litres = 10, .OffPressure = 2.0f, .SwitchNode = 52},
    {.Id = 44, .Litres = 10},
    {.Id = 5, .Litres = 55},
    {.Id = 6, .Litres = 55},
    {.Id = 71, .Litres = 20, .OnPressure = 6.0f, .SwitchNode = 43112},
    {.Id = 72, .Litres = 20, .OnPressure = 6.0f, .SwitchNode = 43212},
    {.Id = 8, .Litres = 1800, .Pressure = 7.0f},
    {.Id = 17, .Litres = 40},
};

using C = TCockStart;
// Each row gives a cock's id, its picture place, its start state, kind, view and scale. Paired ids
// such as 111 and 112, or 881 and 882, share one place and differ in the last digit and in the
// view (4 and 5, 10 and 11). Rows 41, 51, 871 and 872 sit at 0,0 in view 0. Only the selector and
// cock 32 set MaxState 2; the other rows keep the field's default.
constexpr TCockDef kCocks[] = {
    {.Id = 22, .X = 937, .Y = 682, .Start = C::Random20Closed, .Kind = 0, .View = 1, .Scale = 0.15},
    {.Id = 111, .X = 547, .Y = 146, .Start = C::Random20, .Kind = 1, .View = 4, .Scale = 0.4},
    {.Id = 112, .X = 547, .Y = 146, .Start = C::Random20, .Kind = 1, .View = 5, .Scale = 0.4},
    {.Id = kVl82Selector1,
     .X = 352,
     .Y = 475,
     .Start = C::Closed,
     .Kind = 0,
     .View = 10,
     .Scale = 0.35,
     .MaxState = 2},
    {.Id = 32,
     .X = 352,
     .Y = 475,
     .Start = C::Closed,
     .Kind = 0,
     .View = 11,
     .Scale = 0.35,
     .MaxState = 2},
    {.Id = 881,
     .X = 382,
     .Y = 378,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 10,
     .Scale = 0.35},
    {.Id = 882,
     .X = 382,
     .Y = 378,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 11,
     .Scale = 0.35},
    {.Id = 811, .X = 121, .Y = 144, .Start = C::Random20, .Kind = 1, .View = 10, .Scale = 0.35},
    {.Id = 812, .X = 121, .Y = 144, .Start = C::Random20, .Kind = 1, .View = 11, .Scale = 0.35},
    {.Id = 851, .X = 108, .Y = 784, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.35},
    {.Id = 852, .X = 108, .Y = 784, .Start = C::Random20, .Kind = 0, .View = 11, .Scale = 0.35},
    {.Id = 41, .X = 0, .Y = 0, .Start = C::Open, .Kind = 1, .View = 0, .Scale = 1.0},
    {.Id = 51, .X = 0, .Y = 0, .Start = C::Open, .Kind = 1, .View = 0, .Scale = 1.0},
    {.Id = 21, .X = 87, .Y = 298, .Start = C::Random20Closed, .Kind = 0, .View = 1, .Scale = 0.15},
    {.Id = 31, .X = 1735, .Y = 758, .Start = C::Closed, .Kind = 1, .View = 2, .Scale = 1.1},
    {.Id = 871, .X = 0, .Y = 0, .Start = C::Open, .Kind = 1, .View = 0, .Scale = 1.0},
    {.Id = 872, .X = 0, .Y = 0, .Start = C::Open, .Kind = 1, .View = 0, .Scale = 1.0},
    {.Id = 9993,
     .X = 780,
     .Y = 778,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 4,
     .Scale = 0.5},
    {.Id = 9994,
     .X = 780,
     .Y = 778,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 5,
     .Scale = 0.5},
};

// The pantograph ventils behind the keys U and O, fed through the shutter locks.
constexpr TValveDef kValves[] = {
    {.Id = 24501, .Feed = 33, .Cock = 811, .View = 0, .X = 0, .Y = 0},
    {.Id = 24502, .Feed = 44, .Cock = 812, .View = 0, .X = 0, .Y = 0},
};

// Short names for the two fault modes, so each row of the table below stays a few characters wide.
constexpr TFaultMode O = kFaultOpen, E = kFaultEarth;
// Each row is a node id and the way it may fail; Vl82_AddFaultCandidates passes the table on.
// Nodes 11 and 12, the two sections' pantograph nodes in the running gear, appear twice, once with
// each mode. Most rows come in section pairs that differ in one digit, such as 6501 and 6502.
constexpr TFaultDef kFaults[] = {
    {11, O},      {12, O},      {1001, O},    {1002, O},    {34012, O},   {22389, O},
    {3401112, O}, {3412728, O}, {66165, O},   {64163, O},   {3413940, O}, {6501, O},
    {6502, O},    {6901, O},    {6902, O},    {7301, O},    {7302, O},    {1312101, O},
    {1312102, O}, {1312301, O}, {1312302, O}, {1312601, O}, {1312602, O}, {133112, O},
    {133212, O},  {482134, O},  {482234, O},  {3182, E},    {20801, O},   {20802, O},
    {2241718, O}, {2241516, O}, {84134, O},   {84234, O},   {82134, O},   {82234, O},
    {11701, O},   {11702, O},   {23012, O},   {151931, E},  {3184, E},    {3185, E},
    {152611, E},  {152612, E},  {3186, E},    {12801, O},   {12802, O},   {340910, O},
    {1221121, O}, {1222121, O}, {2231617, O}, {1201119, O}, {1202119, O}, {2231819, O},
    {26801, O},   {26802, O},   {20701, O},   {20702, O},   {46156, O},   {46256, O},
    {88112, O},   {88212, O},   {122112, O},  {122212, O},  {113112, O},  {113212, O},
    {1817111, O}, {1817121, O}, {1817211, O}, {1817221, O}, {264112, O},  {264212, O},
    {83112, O},   {83212, O},   {3175, E},    {11, E},      {12, E},
};

} // namespace

// Other files reach these tables only through the spans, which keep the rows in the order written.
// Volume 8, the largest, is the reservoir Vl82_Logic vents for the whistle and horn and hands to
// the cab signalling, together with cocks 41 and 51.
const std::span<const TVolumeDef> kVl82Volumes = kVolumes;
const std::span<const TCockDef> kVl82Cocks = kCocks;
const std::span<const TValveDef> kVl82Valves = kValves;
const std::span<const TFaultDef> kVl82Faults = kFaults;
