// What the shared layers know of a traction unit: its row in the unit table
// (base/unit_table.inc) less the role procedures. Plain data, so the content tools read
// the same rows the simulator runs.
#pragma once

#include <cstdint>

// KLUB fitting by locomotive number: numbers First..Last get InRange, the others Otherwise.
enum class TKlubFit : uint8_t { None, Installed, SoundOnly };
struct TKlubFitting {
    int32_t First = 0, Last = -1;
    TKlubFit InRange = TKlubFit::None;
    TKlubFit Otherwise = TKlubFit::None;
};

// The ids a unit registers for its brake valves: the main and equalising reservoirs are
// what the trace and the trip record read; with all of them the core's air job steps the
// valves for a unit without an air step of its own.
struct TLeadAirIds {
    int32_t MainReservoir = 0;
    int32_t EqualisingReservoir = 0;
    int32_t LocoValveOutput = 0;
    int32_t LocoValveCutIn = 0; // cocks
    int32_t LocoValveFeed = 0;
    int32_t DriverValveFeed = 0;
    int32_t DistributorCock = 0;
};

// The cab's roll about x with distance: Wave(d, 180, 10) × a / Div (DivTagged on a tagged
// segment). With SlowDiv set the roll instead follows the speed with a 270 m wave, below
// 16 km/h over SlowDiv, above over FastDiv, and a second yaw Wave(d, 180, 10) × a / 1440
// follows.
struct TCabSwayFacts {
    int16_t Div = 1440, DivTagged = 960;
    int16_t SlowDiv = 0, SlowDivTagged = 0, FastDiv = 0, FastDivTagged = 0;
};

// A circuit lamp the cab desk on the parallel port shows: node's Minus to output bit.
struct TLptLamp {
    int32_t Node = 0;
    uint8_t Entry = 0, Bit = 0;
};

// What the unit's demo drive reaches: the controller's top position, the range of the
// peak motor current (A), a speed it passes (km/h), the segment it stops on and the
// station whose platform that is.
struct TDriveFigures {
    int16_t TopController = 0;
    float PeakCurrentMin = 0.0f, PeakCurrentMax = 0.0f;
    float TopSpeed = 0.0f;
    int32_t StopSegment = 0;
    const char* Station = "";
};

// The unit in the demo and its drive test: the settings variant that selects it, the
// locomotive number its data folder holds, the driver's trip from the reset state and
// what it reaches.
struct TUnitDemo {
    const char* Settings = nullptr; // under demo/settings; nullptr: the unit is not in the demo
    const char* LocNum = "001";
    const char* OtherLocNums[2] = {}; // further numbers its variants drive, each with its folder
    const char* DriveScript = "demo/scripts/drive.txt"; // under the source folder
    TDriveFigures Drive;
};

// How another player's train of this unit looks: the vehicles it adds to its wagons,
// the looks (object names) and spacing (m) of its first and second vehicle; a multiple
// unit's vehicles are all cars instead, with the head's looks first and the tail's model
// last.
struct TRemoteLooks {
    int8_t Vehicles = 2;
    const char* First = nullptr;
    double FirstSpacing = 0.0;
    const char* Second = nullptr;
    double SecondSpacing = 0.0;
    const char* Cars = nullptr;
    double CarSpacing = 0.0;
    const char* Head = nullptr;
    const char* Tail = nullptr;
};

// A cab screen the unit renders into a texture every fourth tick: before the frame's fog,
// or after the lead section's drawn position and only on a computer not marked weak.
enum class TCabScreen : uint8_t { None, BeforeFog, AfterPosition };

struct TUnitFacts {
    uint16_t Type = 0;             // LocomotiveType
    const char* Name = "";         // as a driver knows it: "ChS4"
    const char* Folder = "";       // data folder name
    const char* TripName = "";     // the trip record's locomotive line
    float SectionLength = 0.0f;    // m
    int32_t SectionMass = 0;       // t
    double WheelFactorBase = 1200; // WheelFactor = base / WheelDiametr; 0: WheelFactor 1
    TKlubFitting Klub;
    bool MultipleUnit = false;           // an EMU: its cars carry the motors, no reset at init
    bool ControllerMotorVoltage = false; // motor voltage from supply and controller position
    bool DieselWheelsets = false;        // the wheelset pair picture of the diesels and EMUs
    bool Valve367 = false;               // the 367 valve model and picture
    bool Valve013 = false;               // the 013 driver's valve instead of the 254
    bool AltValveSound = false;          // the 395's slot 5 sound of the 367 valve
    double TripSpeedFactor = 1.0;        // the speedometer reads the wheel speed times this
    bool ConditionerDrag = false;        // the cars' air conditioners add drag above 30 km/h
    TCabScreen CabScreen = TCabScreen::None;
    TLeadAirIds Air;
    TLptLamp LptLamps[2] = {};
    TCabSwayFacts CabSway;
    TRemoteLooks Remote;
    TUnitDemo Demo;
};
