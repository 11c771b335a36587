// The object catalogue (named models with their textures) and the placed scenery.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "include/world_records.h"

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
// A missing or malformed map or catalogue ends the start.
void LoadRouteMap(const std::string& routeFolder);
// folder (with its trailing '\') + "objects.ref".
void LoadObjectsRef(const std::string& folder);

// The catalogue lines of objects.ref as LoadObjectsRef reads them (tests, fuzzing).
void ReadObjectsRefLines(const std::vector<std::string>& lines, const std::string& folder);
void ReadTrafficRefLines(const std::vector<std::string>& lines, const std::string& prefix);
// The line pairs of route1.map; false, with the line and reason ("line 3: ..."; the
// caller names the file), on a malformed object line.
bool ReadRouteMapLines(const std::vector<std::string>& lines, std::string& reason);
bool ReadRouteMapLines(const std::vector<std::string_view>& lines, std::string& reason);
// Binds objects 1..SceneryObjectCount to the catalogue.
void BindSceneryObjects();

void AddSceneryObject(const std::string& typeName, double x, double y, double z, double angleX,
                      double heading);
void PlaceObjectAhead(const std::string& typeName, double distance, double lateral, float height);
void PlaceObjectAtSegment(const std::string& typeName, int32_t segment, double lateral);

// First-match lookups by catalogue name.
int32_t ObjectModelByName(const std::string& name);
int32_t ObjectTextureByName(const std::string& name, uint8_t night);
uint8_t ObjectSmoothByName(const std::string& name);

// Appends a catalogue entry (no files loaded).
TObjectType& AddObjectType(const std::string& name);

void ResetObjects();
