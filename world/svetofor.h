// Line-side signals: loading and placing them with their block sections, the
// automatic block, the ALSN codes of the sections and the signal ahead of the train.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "include/world_records.h"

// 1-based: the signals of track 1 first (1..SvetoforTrack1Count), then those of track 2.
extern std::array<TSvetofor, kMaxSignals + 1> Svetofors;
extern int16_t SvetoforCount;
extern int16_t SvetoforTrack1Count;

// Results for the cab signalling, the KLUB and the drawing.
extern int32_t AlsnCode;
extern int32_t SignalAheadCode;
extern int32_t SignalAheadDistance;
extern std::string SignalAheadType;
extern std::string SignalAheadName;
extern std::string SignalAheadLabel;

// Segment of the active track blocked by the trouble scenery's obstacle; 0 = none.
extern int32_t ObstacleSegment;

// Engine ids of the signal models and texture.
extern int32_t SignalTexture;
extern int32_t SignalEnterModel;
extern int32_t SignalExitModel;
extern int32_t SignalLineModel;
extern int32_t SignalPredModel;
extern int32_t RouteIndicatorModel;

// svetofor1.dat and svetofor2.dat of the route folder; a missing file ends the start.
void LoadSvetofors(const std::string& routeFolder);
// The lines of one signal file for track 1 or 2 (tests, fuzzing); the walk state
// starts afresh for each call. Signals are numbered by their lines, so no line is left
// out or refused: the segment is read leniently; one off the track, one repeated or
// listed out of the order a train meets the signals (an empty block where the walk
// stands), and a kind the signals do not know are named with the file and line. A file
// without a signal line is named.
void ReadSvetoforLines(const std::vector<std::string>& lines, int track,
                       const std::string& fileName);
// Looks up the signal models and texture in the catalogue.
void BindSvetoforModels();

void UpdateSvetofors();
void UpdateAlsnCodes();
void FindSvetoforAhead();

// ALSN code a signal showing `aspect` gives its block section.
int32_t SvetoforCode(const TSvetofor& signal, int32_t aspect);
// A kind something reads by its characters: 'p' first, 'l', 'e' or 'r' 4th, 'n', 'x' or
// 'o' 5th.
bool IsKnownSignalKind(const std::string& kind);
// First and last signal index of the active route; first > last when it has none.
int32_t FirstRouteSvetofor();
int32_t LastRouteSvetofor();

void ResetSvetofors();
