// The two other trains: the traffic train ahead on the unaltered copy of the active
// track, and the remote train on the other track (the oncoming multiple unit in single
// player, the other player's train in multiplayer).
#pragma once

#include <cstdint>
#include <string>

#include "include/world_records.h"

// TrafficTrainSegment, TrafficTrainCount and TrafficTrainSpeed are TrafficTrain's
// Segment, VehicleCount and Speed; RemoteTrainId, -Count, -Segment, -Speed likewise.
extern TOtherTrain TrafficTrain;
extern TOtherTrain RemoteTrain;
extern int32_t& TrafficTrainSegment;
extern uint8_t& TrafficTrainCount;
extern double& TrafficTrainSpeed;
extern int16_t& RemoteTrainId;
extern uint8_t& RemoteTrainCount;
extern int32_t& RemoteTrainSegment;
extern double& RemoteTrainSpeed;
// The other player's last record as received (shown on the screen in multiplayer).
extern TNetRemoteTrain RemoteTrainRecord;

void ResetTrafficTrain();
void UpdateTrafficTrain();
// One tick of the other player's train from the last record received (a consistent
// copy taken by the network client). A segment outside the other track is refused.
void UpdateRemoteTrain(const TNetRemoteTrain& record);

// Start points or end points of the two segments within 3 m in x and in y.
bool TracksTouch(const TTrackSegment& a, const TTrackSegment& b);

// Model, day and night texture of a catalogue name (first-match rules).
void SetVehicleLooks(TVehicle& vehicle, const std::string& name);

void ResetTraffic();
