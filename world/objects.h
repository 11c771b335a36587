// The object catalogue (named models with their textures) and the placed scenery.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "include/world_records.h"
#include "world/track.h"

// 1-based; element 0 unused.
extern std::vector<TObjectType> ObjectTypes;
extern int32_t ObjectTypeCount;
extern std::vector<TSceneryObject> SceneryObjects;
extern int32_t SceneryObjectCount;

// Segment and track point (before the sideways offset) of the last object placed
// beside the track.
extern int32_t LastPlacedSegment;
extern double LastPlacedX;
extern double LastPlacedY;

// prefix + "traffic.ref" (prefix "data\"). A missing file ends the start.
void LoadTrafficRef(const std::string& prefix);
// routeFolder + "\route1.map", then objects.ref of the route, then binds the objects.
// A missing or malformed map or catalogue ends the start. A last line without its line
// end is read and named.
void LoadRouteMap(const std::string& routeFolder);
// folder (with its trailing '\') + "objects.ref".
void LoadObjectsRef(const std::string& folder);

// The catalogue lines of objects.ref as LoadObjectsRef reads them (tests, fuzzing).
void ReadObjectsRefLines(const std::vector<std::string>& lines, const std::string& folder);
void ReadTrafficRefLines(const std::vector<std::string>& lines, const std::string& prefix);
// The line pairs of a route map, `fileName` named in the messages. An object line
// without its seven closed fields, or a number outside its row of the field table, ends
// the start (std::runtime_error, also in the load errors) with the file and line; a map
// without an object is named.
void LoadRouteMapLines(const std::vector<std::string_view>& lines, const std::string& fileName);
// As above as "route1.map", for tests and fuzzing: false, with the message, instead.
bool ReadRouteMapLines(const std::vector<std::string>& lines, std::string& reason);
bool ReadRouteMapLines(const std::vector<std::string_view>& lines, std::string& reason);
// Binds objects 1..SceneryObjectCount to the catalogue.
void BindSceneryObjects();

void AddSceneryObject(const std::string& typeName, double x, double y, double z, double angleX,
                      double heading);
// Walks `distance` metres along the active track from the leading section: what the
// walk did (TrackMove), a chain end stopping it short.
TTrackWalk PlaceObjectAhead(const std::string& typeName, double distance, double lateral,
                            float height);
void PlaceObjectAtSegment(const std::string& typeName, int32_t segment, double lateral);

// First-match lookups by catalogue name.
int32_t ObjectModelByName(const std::string& name);
int32_t ObjectTextureByName(const std::string& name, uint8_t night);
uint8_t ObjectSmoothByName(const std::string& name);

// Appends a catalogue entry (no files loaded).
TObjectType& AddObjectType(const std::string& name);

void ResetObjects();
