// What differs between the ChS4 and the ChS4KVR: one constants struct per unit, read by
// the family's shared procedures through Chs4Unit.
#pragma once

#include <cstdint>

// The eight fans: traction-motor and reactor fans of both bogies, then the rectifier fans.
inline constexpr int32_t kChs4Fans[8] = {2390, 2400, 2440, 2450, 2410, 2420, 2460, 2470};

struct TChs4Constants {
    uint16_t Type; // LocomotiveType

    // Load, reset and air system.
    const struct TChs4LoadTables* Tables; // what the load registers (chs4_load_tables.h)

    // Controls, logic, drive 157, auxiliary step, update and hints, drawing.
    bool LptSwitch538;       // the desk matrix also sets switch 538 (entry 35)
    float MainSwitchOnGain;  // slot 20
    float MainSwitchOffGain; // slot 21
    float AuxCompressorGain; // slot 24
    float CompressorStep;    // main reservoir gain per step and running compressor
    float Compressor2Gain;   // slot 26 with compressor 2 (node 2480) running
    float Compressor1Gain;   // slot 26 with compressor 1 (node 2430), which wins
    float MotorFanGain;      // slot 18 per traction-motor or reactor fan
    float RectifierFanGain;  // slot 19 per rectifier fan, on top of slot 18's sum
    bool AmmeterNeedsCharge; // the ammeter shows the load only while the battery charges
    bool SparkNeedsFps;      // the spark is decided only above 30 frames a second
    float FanThreshold[8];   // kV a fan needs to count as running, in kChs4Fans order
    int32_t GridFaultOdds;   // contact 3220 opens when Random(odds) gives 13
    bool GridFaultNeedsProfessional;
    int32_t RelayFaultOdds;           // a panel relay drops when Random(odds) gives 13
    bool RelayFaultDrawnAlways;       // the draw is made whatever Professional is
    float MotorSoundDivisor;          // slot 28 gain = (I1 + I6) / divisor
    double EnergyMeterBase;           // added to the counter's reading on view 21
    int32_t EarthLampView;            // view of button 860 with the earth relay lamps
    int32_t LastHintText;             // language text shown while node 85234 is closed
    const struct TChs4CabLayout* Cab; // where the cab's needles and lamps are
};

extern const TChs4Constants kChs4Constants;
extern const TChs4Constants kChs4kvrConstants;
// The running unit's constants (set by its Load).
extern const TChs4Constants* Chs4Unit;
