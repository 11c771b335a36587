#include "units/chs4/chs4_cab_layout.h"

namespace {

using N = TChs4NeedleValue;
using M = TChs4NeedleModel;
using L = TChs4LampTarget;

constexpr TChs4Needle kChs4Needles[] = {
    {M::Pressure, N::GaugeTrembling, 1, 1.034, 0.045, -0.457, 130, -16.4},
    {M::Pressure, N::Gauge, 2, 1.034, -0.1, -0.457, 130, -24.5},
    {M::Pressure, N::Gauge, 3, 1.034, -0.244, -0.457, 130, -25.8},
    {M::Pressure, N::Gauge, 4, 1.034, -0.385, -0.457, 130, -25.8},
    {M::Position, N::PositionNeedle, 0, 1.035, 0.502, -0.457, 141, -9.9},
    {M::Electric, N::Gauge, 8, 1.034, 0.297, -0.457, 115, -0.115},
    {M::Electric, N::Gauge, 9, 1.034, 0.197, -0.457, 115, -0.115},
    {M::Electric, N::Gauge, 10, 1.034, 0.598, -0.457, 115, -4.4},
    {M::Electric, N::GaugeIfNode50, 7, 1.034, 0.399, -0.457, 115, -0.23},
    {M::Electric, N::Ammeter, 0, 1.034, 0.756, -0.457, 115, -1.5},
    {M::Electric, N::BatteryCurrent, 0, 1.034, 0.855, -0.457, 0, -1.5},
    {M::Electric, N::BatteryVoltmeter, 0, 1.034, 1.049, -0.457, 115, -2.4},
    {M::Electric, N::BatteryVoltage, 0, 1.034, 0.953, -0.457, 115, -2.3},
};

constexpr TChs4Needle kChs4kvrNeedles[] = {
    {M::Pressure, N::GaugeTrembling, 1, 1.034, 0.045, -0.457, 130, -16.4},
    {M::Pressure, N::Gauge, 2, 1.034, -0.1, -0.457, 130, -24.5},
    {M::Pressure, N::Gauge, 3, 1.034, -0.244, -0.457, 130, -25.8},
    {M::Pressure, N::Gauge, 4, 1.034, -0.385, -0.457, 130, -25.8},
    {M::Position, N::PositionNeedle, 0, 1.035, 0.601, -0.457, 141, -9.9},
    {M::Electric, N::Gauge, 8, 1.034, 0.396, -0.455, 115, -0.115},
    {M::Electric, N::Gauge, 9, 1.034, 0.296, -0.455, 115, -0.115},
    {M::Electric, N::EptCurrent, 0, 1.034, 0.195, -0.454, 120, -24},
    {M::Electric, N::Gauge, 10, 1.034, 0.758, -0.455, 115, -5.8},
    {M::Electric, N::GaugeIfNode50, 7, 1.034, 0.499, -0.455, 115, -0.23},
    {M::Electric, N::Ammeter, 0, 1.034, 0.853, -0.455, 115, -1.5},
    {M::Electric, N::BatteryCurrent, 0, 1.034, 0.955, -0.455, 0, -1.5},
    {M::Electric, N::BatteryVoltmeter, 0, 1.034, 1.148, -0.457, 115, -2.4},
    {M::Electric, N::BatteryVoltage, 0, 1.034, 1.053, -0.457, 115, -2.3},
};

constexpr TChs4Lamp kChs4Lamps[] = {
    {kLampEptS, -0.42, L::EptSupply, 0},     {kLampEptP, -0.367, L::EptRelease, 0},
    {kLampEptT, -0.311, L::EptBrake, 0},     {kLamp850, 0.73, L::NodeMinus, 8890},
    {kLampZemlya, 0.78, L::NodeMinus, 8880}, {kLampBuh, 0.838, L::Buchholz, 0},
    {kLampMvReak, 0.21, L::NodeMinus, 4860}, {kLampMvVu, 0.155, L::NodeMinus, 4870},
    {kLampMvTd, 0, L::NodeMinus, 4850},      {kLamp0ps, 0.412, L::NodeMinus, 3490},
    {kLampNasos, 0.265, L::NodeMinus, 4240}, {kLampPs, 0.466, L::NodeMinus, 3380},
    {kLampBb, 1.035, L::NodeMinus, 3810},    {kLampVspom, 1.091, L::NodeMinus, 8040},
    {kLampPesok, 1.145, L::NodeMinus, 4600},
};

// The ChS4KVR has the slow-run lamp of its tap changer as well.
constexpr TChs4Lamp kChs4kvrLamps[] = {
    {kLampEptS, -0.42, L::EptSupply, 0},     {kLampEptP, -0.367, L::EptRelease, 0},
    {kLampEptT, -0.311, L::EptBrake, 0},     {kLamp850, 0.73, L::NodeMinus, 8890},
    {kLampZemlya, 0.78, L::NodeMinus, 8880}, {kLampBuh, 0.838, L::Buchholz, 0},
    {kLampMvReak, 0.21, L::NodeMinus, 4860}, {kLampMvVu, 0.155, L::NodeMinus, 4870},
    {kLampMvTd, 0, L::NodeMinus, 4850},      {kLamp0ps, 0.412, L::NodeMinus, 3490},
    {kLampNasos, 0.265, L::NodeMinus, 4240}, {kLampZamedlHodPs, 0.32, L::NodeMinus, 8740},
    {kLampPs, 0.466, L::NodeMinus, 3380},    {kLampBb, 1.035, L::NodeMinus, 3810},
    {kLampVspom, 1.091, L::NodeMinus, 8040}, {kLampPesok, 1.145, L::NodeMinus, 4600},
};

} // namespace

const TChs4CabLayout kChs4Cab{
    .MirrorX = 1.665,
    .MirrorZ = 3.11,
    .MirrorFrame = 0,
    .DeskX = 0.55,
    .Windscreen = {{0.54, 9.5, 3, 1.45, 0.8, -17, 6}, {-0.54, 9.5, 3, 1.45, 0.8, -17, -6}},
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
    .AlsnHead = {1.64, 0.53, -0.135, 90, 18, 1.5},
    .BacklightY = {0, -0.449},
    .VigilanceX = 1.073,
    .VigilanceZ = -0.348,
    .VigilanceAlarmY = {0.228, 0.623},
    .VigilanceLateY = -0.012,
    .SignalHeadModel = true,
};

const TChs4CabLayout kChs4kvrCab{
    .MirrorX = 1.485,
    .MirrorZ = 3.12,
    .MirrorFrame = 1,
    .DeskX = 0.6,
    .Windscreen = {{1.413, -0.025, -0.35, 1.03, 0.59, -30, 95},
                   {1.413, 1.21, -0.35, 1.03, 0.59, -30, 85}},
    .WindscreenInBodyFrame = false,
    .BodyAlways = false,
    .Exterior6Wheelsets = true,
    .HeadlightGlow = true,
    .HandleRunningBase = -70,
    .HandleRunningFactor = 10,
    .Needles = kChs4kvrNeedles,
    .NeedleCount = static_cast<int>(sizeof kChs4kvrNeedles / sizeof kChs4kvrNeedles[0]),
    .Lamps = kChs4kvrLamps,
    .LampCount = static_cast<int>(sizeof kChs4kvrLamps / sizeof kChs4kvrLamps[0]),
    .AlsnHead = {1.31, 0.595, -0.1, 90, 30.5, 1.1},
    .BacklightY = {-0.015, -0.449},
    .VigilanceX = 1.072,
    .VigilanceZ = -0.353,
    .VigilanceAlarmY = {-0.072, 0.866},
    .VigilanceLateY = -0.339,
    .SignalHeadModel = false,
};
