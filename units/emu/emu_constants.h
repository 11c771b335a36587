// What differs between the ED4M (DC) and the ED9M (AC): one struct per unit, read by
// the family's procedures through EmuUnit.
#pragma once

#include <cstdint>

struct TEmuConstants {
    uint16_t Type;      // LocomotiveType, also the wheelsets' motor type
    const char* Folder; // "ed4m": the cab's files are under data\<Folder>\<LocNum>
    // The unit's supply: a DC unit sees no voltage on a line of 10 kV or more, an AC unit
    // none on a line of 10 kV or less.
    bool AcLine;
    // The working range of the voltage behind the pantographs (kV): the compressor
    // pumps and the motors may draw only inside it; High 0 is no upper bound.
    double WorkingLow, WorkingHigh;
    double GovernorVoltage;       // the governor calls for the compressor above this
    float PositionLimit[5];       // the ramp's limit for handle 1..5
    float (*Force)(float, float); // tractive force of a position at a speed (km/h)
    const char* DoorHint[2];      // left, right; nullptr: the language texts below
    int DoorHintText[2];          // texts of the language file with the key appended
    int8_t VoltageClass;          // kV, for the common advice
    double VoltmeterFactor;       // needle degrees per kV
    double VoltmeterY, CylinderNeedleY;
    int32_t NightLightAlpha;
};

extern const TEmuConstants kEd4mConstants;
extern const TEmuConstants kEd9mConstants;
extern const TEmuConstants* EmuUnit; // the running unit, chosen by its load
