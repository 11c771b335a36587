// The ChS4KVR's constants and cab layout: what the ChS4 family's shared procedures
// read for this unit (units/chs4/chs4_constants.h, chs4_cab_layout.h).
#include "units/chs4/chs4_cab_layout.h"
#include "units/chs4/chs4_constants.h"
#include "units/chs4/chs4_load_tables.h"

#include "base/settings.h"

namespace {

using N = TChs4NeedleValue;
using M = TChs4NeedleModel;
using L = TChs4LampTarget;

// clang-format off
constexpr TChs4Needle kChs4kvrNeedles[] = {
    {.Model = M::Pressure, .Value = N::GaugeTrembling, .Index = 1, .X = 1.034, .Y = 0.045, .Z = -0.457, .Base = 130, .Factor = -16.4},
    {.Model = M::Pressure, .Value = N::Gauge, .Index = 2, .X = 1.034, .Y = -0.1, .Z = -0.457, .Base = 130, .Factor = -24.5},
    {.Model = M::Pressure, .Value = N::Gauge, .Index = 3, .X = 1.034, .Y = -0.244, .Z = -0.457, .Base = 130, .Factor = -25.8},
    {.Model = M::Pressure, .Value = N::Gauge, .Index = 4, .X = 1.034, .Y = -0.385, .Z = -0.457, .Base = 130, .Factor = -25.8},
    {.Model = M::Position, .Value = N::PositionNeedle, .X = 1.035, .Y = 0.601, .Z = -0.457, .Base = 141, .Factor = -9.9},
    {.Model = M::Electric, .Value = N::Gauge, .Index = 8, .X = 1.034, .Y = 0.396, .Z = -0.455, .Base = 115, .Factor = -0.115},
    {.Model = M::Electric, .Value = N::Gauge, .Index = 9, .X = 1.034, .Y = 0.296, .Z = -0.455, .Base = 115, .Factor = -0.115},
    {.Model = M::Electric, .Value = N::EptCurrent, .X = 1.034, .Y = 0.195, .Z = -0.454, .Base = 120, .Factor = -24},
    {.Model = M::Electric, .Value = N::Gauge, .Index = 10, .X = 1.034, .Y = 0.758, .Z = -0.455, .Base = 115, .Factor = -5.8},
    {.Model = M::Electric, .Value = N::GaugeIfNode50, .Index = 7, .X = 1.034, .Y = 0.499, .Z = -0.455, .Base = 115, .Factor = -0.23},
    {.Model = M::Electric, .Value = N::Ammeter, .X = 1.034, .Y = 0.853, .Z = -0.455, .Base = 115, .Factor = -1.5},
    {.Model = M::Electric, .Value = N::BatteryCurrent, .X = 1.034, .Y = 0.955, .Z = -0.455, .Base = 0, .Factor = -1.5},
    {.Model = M::Electric, .Value = N::BatteryVoltmeter, .X = 1.034, .Y = 1.148, .Z = -0.457, .Base = 115, .Factor = -2.4},
    {.Model = M::Electric, .Value = N::BatteryVoltage, .X = 1.034, .Y = 1.053, .Z = -0.457, .Base = 115, .Factor = -2.3},
};
// clang-format on

// The ChS4KVR has the slow-run lamp of its tap changer as well.
constexpr TChs4Lamp kChs4kvrLamps[] = {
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
    {.Picture = kLampZamedlHodPs, .Y = 0.32, .Target = L::NodeMinus, .Node = 8740},
    {.Picture = kLampPs, .Y = 0.466, .Target = L::NodeMinus, .Node = 3380},
    {.Picture = kLampBb, .Y = 1.035, .Target = L::NodeMinus, .Node = 3810},
    {.Picture = kLampVspom, .Y = 1.091, .Target = L::NodeMinus, .Node = 8040},
    {.Picture = kLampPesok, .Y = 1.145, .Target = L::NodeMinus, .Node = 4600},
};

} // namespace

// The ChS4KVR's cab layout, read by the family's shared drawing code. NeedleCount and LampCount
// are taken from sizeof, so adding a needle or lamp keeps them right; the panel test expects 16
// lamps here against 15 on the ChS4. The logic test expects the handle at 20 degrees in position
// 9, the same as HandleRunningBase + 9 × HandleRunningFactor.
const TChs4CabLayout kChs4kvrCab{
    .MirrorX = 1.485,
    .MirrorZ = 3.12,
    .MirrorFrame = 1,
    .DeskX = 0.6,
    .Windscreen = {{.X = 1.413,
                    .Y = -0.025,
                    .Z = -0.35,
                    .Size = 1.03,
                    .WiperScale = 0.59,
                    .Tilt = -30,
                    .Turn = 95},
                   {.X = 1.413,
                    .Y = 1.21,
                    .Z = -0.35,
                    .Size = 1.03,
                    .WiperScale = 0.59,
                    .Tilt = -30,
                    .Turn = 85}},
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
    .AlsnHead = {.X = 1.31, .Y = 0.595, .Z = -0.1, .Angle = 90, .Tilt = 30.5, .Scale = 1.1},
    .BacklightY = {-0.015, -0.449},
    .VigilanceX = 1.072,
    .VigilanceZ = -0.353,
    .VigilanceAlarmY = {-0.072, 0.866},
    .VigilanceLateY = -0.339,
    .SignalHeadModel = false,
};

// The ChS4KVR's values of the constants in which the two units differ; the panel test checks each
// one row by row. FanThreshold gives 12 for the first six fans and 19 for the last two, so at 15
// kV the first six count and the last two do not. EnergyMeterBase is the value the counter shows
// at zero energy ("100000"), LastHintText picks string 181, and EarthLampView puts the earth lamps
// in view 4. The two main switch gains equal the gains of sound slots 20 and 21 in the load
// tables.
const TChs4Constants kChs4kvrConstants{
    .Type = kChs4kvr,
    .Tables = &kChs4kvrLoadTables,
    .LptSwitch538 = true,
    .MainSwitchOnGain = 0.15f,
    .MainSwitchOffGain = 0.4f,
    .AuxCompressorGain = 0.075f,
    .CompressorStep = 0.004f,
    .Compressor2Gain = 0.2f,
    .Compressor1Gain = 0.4f,
    .MotorFanGain = 0.05f,
    .RectifierFanGain = 0.07f,
    .AmmeterNeedsCharge = false,
    .SparkNeedsFps = true,
    .FanThreshold = {12, 12, 12, 12, 12, 12, 19, 19},
    .GridFaultOdds = 1000,
    .GridFaultNeedsProfessional = true,
    .RelayFaultOdds = 1000,
    .RelayFaultDrawnAlways = true,
    .MotorSoundDivisor = 10000.0f,
    .EnergyMeterBase = 100000.0,
    .EarthLampView = 4,
    .LastHintText = 181,
    .Cab = &kChs4kvrCab,
};
