// Records of the air system: volumes with their pressures, the brake unit of a
// locomotive section or a group of wagons, rotary air cocks and electro-pneumatic
// valves. The registries live in equipment/pneumatic.h (volumes, cocks, valves) and
// equipment/train_brake.h (brake groups); these are the shapes every module reads.
#pragma once

#include <cstdint>

// Ids that the registries map; larger ids have no entry.
inline constexpr int32_t kAirVolumeIdLimit = 200000;
inline constexpr int32_t kAirCockIdLimit = 110000;

// One air space. Pressures are kgf/cm2 gauge and never negative.
struct TAirVolume {
    int32_t Id = 0;           // key of AirVolumeIndex; 0 for volumes embedded in a brake unit
    float Volume = 0.0f;      // litres, above 0
    float Pressure = 0.0f;    // kgf/cm2 gauge
    float OffPressure = 0.0f; // upper limit of the pressure switch; 0 or less = none
    float OnPressure = 0.0f;  // lower limit of the pressure switch
    int32_t SwitchNode = 0;   // circuit node worked by the pressure switch; 0 = none
};

// The brake equipment of one locomotive section or one group of wagons. The passenger
// distributor uses chambers A, B and the EPT chamber; the freight distributor uses
// chamber A, the working and the spool chambers.
struct TCarBrakeUnit {
    TAirVolume BrakePipe;
    TAirVolume AuxReservoir;
    TAirVolume ChamberA;   // quick-service chamber
    TAirVolume ChamberB;   // control chamber (passenger)
    TAirVolume EptChamber; // chamber of the electro-pneumatic part (passenger)
    TAirVolume BrakeCylinder;
    TAirVolume WorkingChamber; // freight
    TAirVolume SpoolChamber;   // freight: keeps the charged pressure while braking
    // Passenger: 1, 2 release, 3 lap, 5 service, 6 emergency.
    // Freight: the cylinder target in tenths of kgf/cm2.
    int16_t DistributorMode = 0;
    uint8_t CylinderControl = 0; // passenger: 1 pneumatic part drives the cylinder, 2 the EPT part
    int8_t CylinderState = 0;    // passenger EPT: 1 release, 2 lap, 3 brake; freight: 1, 0, -1
    uint8_t EptState = 0;        // 1 EPT off or release, 2 lap, 3 brake
    float BrakeForce = 0.0f;     // brake-force figure of the group (tonnes-force scale)
    uint8_t WagonCount = 0;      // wagons in the group; 1 for a locomotive section
    float FlowFactor = 0.0f;     // sqrt(WagonCount): scales every distributor orifice
    double ReleaseFigure = 0.0;  // drives the cylinder release sound
};

// A rotary air cock on a panel view.
struct TAirCock {
    int32_t Id = 0; // 1..110000, key of AirCockIndex
    int16_t X = 0;  // centre of the picture, relative to the view's origin
    int16_t Y = 0;
    int8_t State = 0; // 0 closed, 1 open, further positions up to MaxState
    uint8_t Kind = 0; // 0 or 1: how the picture turns with the state
    float Scale = 0.0f;
    uint8_t View = 0;
    uint8_t MaxState = 0;       // a click past it returns to 0
    const char* Name = nullptr; // what the plan's label says after the id, when given
};

// An electro-pneumatic valve. Its own 1-litre volume is registered under |Id|.
struct TVentil {
    uint8_t Open = 0;         // 1 while energised (or overridden), set after every solve
    int32_t Id = 0;           // |Id| = coil node and own volume; negative passes air de-energised
    int32_t SourceVolume = 0; // volume that feeds it; 0 or less = none
    int32_t CockId = 0;       // cock in series with the feed; 0 or less = none
    uint8_t View = 0;
    uint8_t Override = 0; // 0 none, 1 held open by the mouse, 2 by a Ctrl+click
    int16_t X = 0;
    int16_t Y = 0;
    int16_t Angle = 0; // degrees
    float Scale = 0.0f;
};
