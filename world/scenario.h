// The scenario file: the run's settings and departure, timetable, speed restrictions
// with their boards, briefing, faults, scenery, traffic trains, catalogue entries,
// scripted troubles and branch tracks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "include/world_records.h"

inline constexpr int kMaxRestrictionTexts = 20;
inline constexpr int kMaxBriefingLines = 255;
inline constexpr int kMaxSceneryTroubles = 255;

// 1-based tables; element 0 unused.
extern std::vector<TTimetableEntry> Timetable;
extern int32_t TimetableCount;
extern std::vector<TSceneryTraffic> RemovalTraffic;
extern int16_t RemovalTrafficCount;
extern std::vector<int16_t> RemovalTrafficSegments;
extern std::vector<int16_t> RemovalTrafficSpeeds;
extern int16_t RemovalTrafficIndex;
extern std::vector<TSceneryTraffic> OncomingTraffic;
extern int16_t OncomingTrafficCount;
extern uint8_t OncomingTrafficIndex;
extern std::vector<TSceneryTrouble> SceneryTroubles;
extern uint8_t SceneryTroubleCount;
extern std::vector<std::string> BriefingLines;
extern uint8_t BriefingCount;
extern std::array<std::string, kMaxRestrictionTexts + 1> RestrictionTexts;
extern uint8_t RestrictionTextCount;
extern double ExitSignalTime;                // seconds of the day
extern std::array<int16_t, 11> TroubleRates; // 1..10
extern uint8_t FaultResetLocked;

// Reads "routes\" + RoutePath + "\scenaries\" + name. Every number by its row of the
// field table (File "scenario"; header line 1 by the Settings.ini rows): a missing file
// or a field its row refuses ends the start with std::runtime_error (also written to the
// load errors); other values not used as written are named with what is used.
void LoadScenario(const std::string& name);
// The start reads the first header line before it builds the train (its values are the
// train's), LoadScenario the rest of that file later without reading the line again.
void ReadScenarioHeader(const std::string& name);
// The same on lines already read (tests, fuzzing); fileName names them in messages.
void LoadScenarioLines(const std::vector<std::string>& lines, const std::string& fileName);

void ResetScenario();
