/*
 * Defines the single TChs4State object Chs4 and the ChS4's constant set, whose Tables and Cab
 * point at kChs4LoadTables and kChs4Cab, and sets Chs4Unit to that set.
 */
#include "units/chs4/chs4_state.h"
#include "units/chs4/chs4_constants.h"

#include "base/settings.h"
#include "units/chs4/chs4_cab_layout.h"
#include "units/chs4/chs4_load_tables.h"

TChs4State Chs4;

// All eight fan thresholds are 19. The main switch gains 0.3 and 0.7 equal the last field of the
// gvon and gvoff sounds in the load tables.
const TChs4Constants kChs4Constants{
    .Type = kChs4,
    .Tables = &kChs4LoadTables,
    .LptSwitch538 = false,
    .MainSwitchOnGain = 0.3f,
    .MainSwitchOffGain = 0.7f,
    .AuxCompressorGain = 0.1f,
    .CompressorStep = 0.00286f,
    .Compressor2Gain = 0.4f,
    .Compressor1Gain = 0.8f,
    .MotorFanGain = 0.1f,
    .RectifierFanGain = 0.15f,
    .AmmeterNeedsCharge = true,
    .SparkNeedsFps = false,
    .FanThreshold = {19, 19, 19, 19, 19, 19, 19, 19},
    .GridFaultOdds = 2000,
    .GridFaultNeedsProfessional = false,
    .RelayFaultOdds = 1500,
    .RelayFaultDrawnAlways = false,
    .MotorSoundDivisor = 6000.0f,
    .EnergyMeterBase = 0.0,
    .EarthLampView = 3,
    .LastHintText = 180,
    .Cab = &kChs4Cab,
};

const TChs4Constants* Chs4Unit = &kChs4Constants;
