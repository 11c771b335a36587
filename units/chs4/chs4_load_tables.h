// What the ChS4 family's load registers, as data: one set of tables per unit, read by
// the shared load, reset and air set-up (TChs4Constants::Tables).
#pragma once

#include <cstdint>
#include <span>

inline constexpr int32_t kKeyRed = 0xFF0000; // the pictures' transparent colour
inline constexpr int32_t kNoKey = -1;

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

struct TChs4SoundDef {
    const char* File;
    int32_t Slot;
    bool Loop;
    double Gain;
};

// How a control's start position is drawn at load.
enum class TChs4Start : uint8_t {
    Fixed,    // Start
    Random20, // Random(20), capped by the control's maximum: 0 only on a draw of 0
    Coin,     // Random(2)
};

struct TChs4ControlDef {
    int32_t Id;
    int8_t Start;
    TChs4Start Rule;
    int16_t Key; // virtual key, 0 none
    int16_t Max;
    uint8_t View;
    int16_t X, Y;
    float Scale;
    uint8_t Click; // a keyed step requests the switch click
    const char* Pictures[3];
    int32_t ColourKey;
};

struct TChs4ViewDef {
    int16_t X1, Y1, X2, Y2;
    const char* Picture; // within the unit's panel folder; nullptr: the previous view's
    const char* Caption;
};

struct TChs4DeviceDef {
    int32_t Node;
    bool Minus; // the device runs on the node's Minus, else on its Plus
    int16_t X, Y;
    uint8_t View;
    const char* Base; // within the unit's panel folder; nullptr: the previous frames
    float Scale;
};

struct TChs4SwitchDef {
    int32_t Id; // negative: inverted on node |Id|
    uint8_t View;
    uint8_t HasOn, HasOff, ClosesNode;
    int16_t X, Y;
    float Scale;
    const char* Pictures[5]; // by state -2..2; a name without a folder is the unit's
    int32_t ColourKey;
    bool MayStartOff; // state 2 when a draw of Random(20) gives 0
};

enum class TChs4DoorStart : uint8_t { Closed, Random20 };

struct TChs4DoorDef {
    uint8_t View;
    int16_t X1, Y1, X2, Y2;
    int32_t Node; // interlock, 0 none
    uint8_t Sliding;
    TChs4DoorStart Start;
    const char* Picture; // full name; nullptr: the previous door's
    int32_t ColourKey;
};

struct TChs4RelayDef {
    int32_t Node;
    int16_t X, Y;
    bool Random; // starts held with chance 19/20, else released
    uint8_t View;
    uint8_t Kind;
    float Scale;
};

struct TChs4FaultDef {
    int32_t Node;
    uint8_t Mode;
    bool HeatingOnly = false; // a candidate only where the unit heats the train
};

struct TChs4LoadTables {
    const char* Folder; // "chs4": the cab in Data\<folder>\<LocNum>, panels in data\<folder>
    const char* ModelFiles[kChs4ModelCount];    // nullptr: the unit has no such model
    std::span<const char* const> CabModelFiles; // appended to CabModels
    const char* PictureFiles[kChs4PictureCount];
    std::span<const char* const> LampFiles;
    std::span<const TChs4SoundDef> Sounds;
    std::span<const TChs4ControlDef> Controls;     // before the panel views
    std::span<const TChs4ControlDef> LateControls; // after the panel switches
    std::span<const TChs4SwitchDef> Switches;      // the unit's own, before the family's
    std::span<const TChs4SwitchDef> LateSwitches;  // the unit's own, after the family's
    std::span<const TChs4DoorDef> Doors;
    std::span<const TChs4RelayDef> Relays;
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
extern const std::span<const TChs4ViewDef> kChs4Views;
extern const std::span<const TChs4DeviceDef> kChs4Devices;
// The panel switches between each unit's own: motor isolators, fuses, contactor
// indicators, knife switches.
extern const std::span<const TChs4SwitchDef> kChs4CommonSwitches;
extern const std::span<const TChs4FaultDef> kChs4Faults;
