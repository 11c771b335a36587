// The route folder: track, speed and signal files, the object catalogue, the
// placed scenery and the scenarios.
#pragma once

#include "tools/demo_content/assets.h"
#include "tools/demo_content/output.h"
#include "tools/demo_content/route.h"

#include <string>
#include <vector>

namespace demo {

// One placed object of route1.map.
struct MapObject {
    std::string name;
    double x, y, z, angleX, heading;
    std::string label;
};
std::vector<MapObject> BuildMap(const DemoRoute& route);
std::vector<std::string> MapLines(const std::vector<MapObject>& objects);

// Writes everything under routes\<folder>\ and data\traffic.ref; scenario
// sources are copied from `scenarioDir` into the scenaries folder.
void WriteRoute(Output& out, const DemoRoute& route, const std::string& scenarioDir);

// Models and pictures that the scenarios' [ref] sections name.
AssetSet ScenarioAssets(const std::string& routeFolder);

} // namespace demo
