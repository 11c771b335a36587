// What the ChS4 family's load registers, as data: one set of tables per unit, read by
// the shared load, reset and air set-up (TChs4Constants::Tables).
#pragma once

#include "units/kit/panel_registration.h"

#include <cstdint>
#include <span>

// Cab models by role, in the order of TChs4CabHandles (the cab drawing's handles).
enum TChs4Model : uint8_t {
    kChs4ModelWalls,
    kChs4ModelDesk,
    kChs4ModelController,
    kChs4ModelPressureNeedle,
    kChs4ModelRotarySwitch,
    kChs4ModelMainSwitchDial,
    kChs4ModelReverser,
    kChs4ModelPositionIndicator,
    kChs4ModelMeterNeedle,
    kChs4ModelLamp,
    kChs4ModelBody,
    kChs4ModelCabSignal,
    kChs4ModelCabSignalBacklight,
    kChs4ModelCount
};

// Cab pictures by role (the lamps are TChs4CabHandles::LampPictures).
enum TChs4Picture : uint8_t {
    kChs4PictureBody,
    kChs4PictureDesk, // TGA with its alpha
    kChs4PictureInside,
    kChs4PictureBacklight, // red key
    kChs4PictureCount
};

struct TChs4LoadTables {
    const char* Folder; // "chs4": the cab in Data\<folder>\<LocNum>, panels in data\<folder>
    const char* ModelFiles[kChs4ModelCount];    // nullptr: the unit has no such model
    std::span<const char* const> CabModelFiles; // appended to CabModels
    const char* PictureFiles[kChs4PictureCount];
    std::span<const char* const> LampFiles;
    std::span<const TSoundDef> Sounds;
    std::span<const TControlDef> Controls;     // before the panel views
    std::span<const TControlDef> LateControls; // after the panel switches
    std::span<const TSwitchDef> Switches;      // the unit's own, before the family's
    std::span<const TSwitchDef> LateSwitches;  // the unit's own, after the family's
    std::span<const TDoorDef> Doors;
    std::span<const TRelayDef> Relays;
    void (*AddTerminals)();
    int16_t OverVoltageBase; // a bogie's limit is this + Random(100)
    int16_t PlanCabZone[4];
    bool SetsWiper;         // the load sets the wiper's sweep limit and angles to 50
    bool FanRelayHoldDrawn; // relay 3710 draws a hold node as well as its delay
    bool HeatingWinding;    // the transformer has a train-heating winding
};

// The tables of the two units.
extern const TChs4LoadTables kChs4LoadTables;
extern const TChs4LoadTables kChs4kvrLoadTables;

// Shared by both units.
extern const std::span<const TViewDef> kChs4Views;
extern const std::span<const TDeviceDef> kChs4Devices;
// The panel switches between each unit's own: motor isolators, fuses, contactor
// indicators, knife switches.
extern const std::span<const TSwitchDef> kChs4CommonSwitches;
extern const std::span<const TFaultDef> kChs4Faults;
