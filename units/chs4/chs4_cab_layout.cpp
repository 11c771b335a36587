/*
 * Fills the ChS4 cab layout that the shared cab drawing reads through Chs4Unit->Cab. Each needle
 * row names a model kind, the value it follows, a place and a linear angle Base + Factor x value:
 * the second pressure gauge reading 5 points to 130 - 24.5 x 5 = 7.5 degrees. Each lamp row gives
 * a picture, a height along the desk and what lights it, the node's Minus for the NodeMinus rows.
 * The counts below come from sizeof, so a row added to a table is counted with no further change.
 */
#include "units/chs4/chs4_cab_layout.h"

namespace {

using N = TChs4NeedleValue;
using M = TChs4NeedleModel;
using L = TChs4LampTarget;

// clang-format off
constexpr TChs4Needle kChs4Needles[] = {
    {.Model = M::Pressure, .Value = N::GaugeTrembling, .Index = 1, .X = 1.034, .Y = 0.045, .Z = -0.457, .Base = 130, .Factor = -16.4},
    {.Model = M::Pressure, .Value = N::Gauge, .Index = 2, .X = 1.034, .Y = -0.1, .Z = -0.457, .Base = 130, .Factor = -24.5},
    {.Model = M::Pressure, .Value = N::Gauge, .Index = 3, .X = 1.034, .Y = -0.244, .Z = -0.457, .Base = 130, .Factor = -25.8},
    {.Model = M::Pressure, .Value = N::Gauge, .Index = 4, .X = 1.034, .Y = -0.385, .Z = -0.457, .Base = 130, .Factor = -25.8},
    {.Model = M::Position, .Value = N::PositionNeedle, .X = 1.035, .Y = 0.502, .Z = -0.457, .Base = 141, .Factor = -9.9},
    {.Model = M::Electric, .Value = N::Gauge, .Index = 8, .X = 1.034, .Y = 0.297, .Z = -0.457, .Base = 115, .Factor = -0.115},
    {.Model = M::Electric, .Value = N::Gauge, .Index = 9, .X = 1.034, .Y = 0.197, .Z = -0.457, .Base = 115, .Factor = -0.115},
    {.Model = M::Electric, .Value = N::Gauge, .Index = 10, .X = 1.034, .Y = 0.598, .Z = -0.457, .Base = 115, .Factor = -4.4},
    {.Model = M::Electric, .Value = N::GaugeIfNode50, .Index = 7, .X = 1.034, .Y = 0.399, .Z = -0.457, .Base = 115, .Factor = -0.23},
    {.Model = M::Electric, .Value = N::Ammeter, .X = 1.034, .Y = 0.756, .Z = -0.457, .Base = 115, .Factor = -1.5},
    {.Model = M::Electric, .Value = N::BatteryCurrent, .X = 1.034, .Y = 0.855, .Z = -0.457, .Base = 0, .Factor = -1.5},
    {.Model = M::Electric, .Value = N::BatteryVoltmeter, .X = 1.034, .Y = 1.049, .Z = -0.457, .Base = 115, .Factor = -2.4},
    {.Model = M::Electric, .Value = N::BatteryVoltage, .X = 1.034, .Y = 0.953, .Z = -0.457, .Base = 115, .Factor = -2.3},
};
// clang-format on

constexpr TChs4Lamp kChs4Lamps[] = {
    {.Picture = kLampEptS, .Y = -0.42, .Target = L::EptSupply},
    {.Picture = kLampEptP, .Y = -0.367, .Target = L::EptRelease},
    {.Picture = kLampEptT, .Y = -0.311, .Target = L::EptBrake},
    {.Picture = kLamp850, .Y = 0.73, .Target = L::NodeMinus, .Node = 8890},
    {.Picture = kLampZemlya, .Y = 0.78, .Target = L::NodeMinus, .Node = 8880},
    {.Picture = kLampBuh, .Y = 0.838, .Target = L::Buchholz},
    {.Picture = kLampMvReak, .Y = 0.21, .Target = L::NodeMinus, .Node = 4860},
    {.Picture = kLampMvVu, .Y = 0.155, .Target = L::NodeMinus, .Node = 4870},
    {.Picture = kLampMvTd, .Y = 0, .Target = L::NodeMinus, .Node = 4850},
    {.Picture = kLamp0ps, .Y = 0.412, .Target = L::NodeMinus, .Node = 3490},
    {.Picture = kLampNasos, .Y = 0.265, .Target = L::NodeMinus, .Node = 4240},
    {.Picture = kLampPs, .Y = 0.466, .Target = L::NodeMinus, .Node = 3380},
    {.Picture = kLampBb, .Y = 1.035, .Target = L::NodeMinus, .Node = 3810},
    {.Picture = kLampVspom, .Y = 1.091, .Target = L::NodeMinus, .Node = 8040},
    {.Picture = kLampPesok, .Y = 1.145, .Target = L::NodeMinus, .Node = 4600},
};

} // namespace

// The running handle angle is -50 + 5p from position 5 upward, so position 5 gives -25, while
// positions below 5 use 15p - 30 in the drawing. WindscreenInBodyFrame draws the windscreens
// before the desk frame at (DeskX, 7.8, 3.45) is entered, BodyAlways draws the body from inside
// too, and SignalHeadModel draws the unit's own signal head. The drawing stops at kChs4CabLamps,
// so lamp rows past that cap are neither faded nor drawn, and the battery current needle's Base is
// not used, since its angle is min(115, Factor x value).
const TChs4CabLayout kChs4Cab{
    .MirrorX = 1.665,
    .MirrorZ = 3.11,
    .MirrorFrame = 0,
    .DeskX = 0.55,
    .Windscreen =
        {{.X = 0.54, .Y = 9.5, .Z = 3, .Size = 1.45, .WiperScale = 0.8, .Tilt = -17, .Turn = 6},
         {.X = -0.54, .Y = 9.5, .Z = 3, .Size = 1.45, .WiperScale = 0.8, .Tilt = -17, .Turn = -6}},
    .WindscreenInBodyFrame = true,
    .BodyAlways = true,
    .Exterior6Wheelsets = false,
    .HeadlightGlow = false,
    .HandleRunningBase = -50,
    .HandleRunningFactor = 5,
    .Needles = kChs4Needles,
    .NeedleCount = static_cast<int>(sizeof kChs4Needles / sizeof kChs4Needles[0]),
    .Lamps = kChs4Lamps,
    .LampCount = static_cast<int>(sizeof kChs4Lamps / sizeof kChs4Lamps[0]),
    .AlsnHead = {.X = 1.64, .Y = 0.53, .Z = -0.135, .Angle = 90, .Tilt = 18, .Scale = 1.5},
    .BacklightY = {0, -0.449},
    .VigilanceX = 1.073,
    .VigilanceZ = -0.348,
    .VigilanceAlarmY = {0.228, 0.623},
    .VigilanceLateY = -0.012,
    .SignalHeadModel = true,
};
