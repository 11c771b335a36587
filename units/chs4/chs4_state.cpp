#include "units/chs4/chs4_state.h"
#include "units/chs4/chs4_constants.h"

#include "base/settings.h"
#include "units/chs4/chs4_cab_layout.h"
#include "units/chs4/chs4_load_tables.h"

TChs4State Chs4;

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

const TChs4Constants* Chs4Unit = &kChs4Constants;
