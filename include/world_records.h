// Records of the route and world: track segments, the object catalogue and the placed
// scenery, scenario tables, signals, and the vehicles of the other trains.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// One straight piece of track.
struct TTrackSegment {
    float X1 = 0.0f, Y1 = 0.0f, Z1 = 0.0f; // start point (m)
    float X2 = 0.0f, Y2 = 0.0f, Z2 = 0.0f; // end point (m)
    int32_t NextSegment = 0;               // follows the end point; -2 = end of the chain
    int32_t PrevSegment = 0;               // precedes the start point; -1 = start of the chain
    int16_t SpeedLimit = 0;                // km/h; 0 = no limit
    std::string Tag;                       // at most 5 characters
    uint8_t Catenary = 0;                  // 0 = no catenary
    int32_t Chainage = 0;                  // distance mark along the line (m)
    float Heading = 0.0f;                  // plan direction, degrees in [0, 360)
    float PlanLength = 0.0f;
    float Length3D = 0.0f;
    float BranchShift = 0.0f; // sideways shift a scenario branch line gave the segment
};

// One entry of the object catalogue.
struct TObjectType {
    std::string Name;
    int32_t Model = 0;
    int32_t DayTexture = 0;
    int32_t NightTexture = 0;
    uint8_t Smooth = 0;
};

// One placed object of the scenery.
struct TSceneryObject {
    std::string TypeName; // at most 20 characters
    float X = 0.0f, Y = 0.0f, Z = 0.0f;
    float AngleX = 0.0f, AngleY = 0.0f;
    float Heading = 0.0f;
    std::string Label; // at most 5 characters
    // The label's number where the object's kind reads one: a lamp's range, the arms
    // of an "an_p" assembly.
    int32_t LabelNumber = 0;
    uint16_t Model = 0;
    uint16_t DayTexture = 0;
    uint16_t NightTexture = 0;
    uint8_t Smooth = 0;
};

// One stop of the scenario's timetable; times are fractions of a day.
struct TTimetableEntry {
    int32_t StopSegment = 0;
    double Arrival = 0.0;
    double ActualArrival = 0.0;
    double Departure = 0.0;
    double ActualDeparture = 0.0;
    std::string StationName; // at most 25 characters
};

inline constexpr int kMaxTrainVehicles = 50;

// One traffic train of the scenario; vehicle arrays are 1-based.
struct TSceneryTraffic {
    double StartTime = 0.0; // seconds of the day (oncoming)
    double Elapsed = 0.0;
    float Speed = 0.0f; // m/s (oncoming)
    int32_t TriggerDistance = 0;
    std::array<std::string, kMaxTrainVehicles + 1> VehicleNames{};
    std::array<float, kMaxTrainVehicles + 1> VehicleSpacings{};
    uint8_t VehicleCount = 0;
    int16_t TrainNumber = 0;
};

// One scripted trouble of the scenario.
struct TSceneryTrouble {
    int16_t TriggerSegment = 0;
    uint8_t EventNumber = 0;
    uint8_t NewState = 0;
    int32_t Delay = 0; // seconds
    uint8_t Fired = 0;
    std::string Text;
};

inline constexpr int kMaxSignals = 500;
inline constexpr int kMaxSectionSegments = 500;

// One line-side signal with its block section.
struct TSvetofor {
    double X = 0.0, Y = 0.0, Z = 0.0;
    double Slope = 0.0;   // degrees about x
    double Heading = 0.0; // degrees about z
    double AngleY = 0.0;
    std::string Kind;
    std::string Marker;
    int32_t Aspect = 0;
    int32_t Code = 0;
    std::array<int32_t, kMaxSectionSegments + 1> Section{}; // 1-based
    int32_t SectionCount = 0;
    std::string Name;
    std::string Label;
    uint8_t SectionFree = 0;
    int32_t Segment = 0;
};

// A vehicle placed on a track: a wagon, or a vehicle of another train.
struct TVehicle {
    double X = 0.0, Y = 0.0, Z = 0.0;
    double DrawX = 0.0, DrawY = 0.0;
    double Pitch = 0.0;   // radians
    double Heading = 0.0; // degrees
    double Spacing = 0.0; // to the next vehicle behind
    int32_t DayTexture = 0;
    int32_t NightTexture = 0;
    int32_t Model = 0;
    float Pantograph1Offset = 0.0f, Pantograph1Height = 0.0f, Pantograph1Lift = 0.0f;
    float Pantograph2Offset = 0.0f, Pantograph2Height = 0.0f, Pantograph2Lift = 0.0f;
};

// The traffic train or the remote train; vehicle 1 is at the front.
struct TOtherTrain {
    int16_t Id = 0;
    std::array<TVehicle, kMaxTrainVehicles + 1> Vehicles{}; // 1-based
    uint8_t VehicleCount = 0;
    int32_t Segment = 0;
    double Speed = 0.0; // m/s
    double Step = 0.0;  // m per tick
    float PassSoundPlayed = 0.0f;
};

// The other player's train as the server last described it (decoded from the
// 16-byte record; the network client hands a consistent copy to the world).
struct TNetRemoteTrain {
    uint16_t Id = 0;
    int16_t LocomotiveType = 0;
    uint8_t Freight = 0;
    uint16_t Segment = 0;
    float Speed = 0.0f; // m/s
    uint8_t WagonCount = 0;
};

// One windscreen raindrop; alpha 0 means no drop.
struct TRaindrop {
    float X = 0.0f; // 0..1000 glass units across
    float Y = 0.0f; // 0..750 glass units up
    float Size = 0.0f;
    float Angle = 0.0f;  // degrees, seen from the wiper pivot
    float Radius = 0.0f; // glass units from the pivot
    uint8_t Alpha = 0;
};
