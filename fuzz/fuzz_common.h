// Shared pieces of the route file fuzz targets: the input as the lines a loader would
// read (code page 1251 to UTF-8, CR LF, LF or CR ends) and a small fixed route.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/instructor_events.h"
#include "base/load_errors.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "world/lead_section.h"
#include "world/objects.h"
#include "world/scenario.h"
#include "world/svetofor.h"
#include "world/track.h"
#include "world/traffic.h"

inline std::vector<std::string> FuzzLines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\r' || c == '\n') {
            lines.push_back(Cp1251ToUtf8(line));
            line.clear();
            if (c == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(Cp1251ToUtf8(line));
    return lines;
}

// Both tracks: `count` segments of 10 m along x, track 2 five metres aside, with a
// crossover tag and a joint tag; route 1 active, the train on segment 10.
inline void FuzzRoute(int count = 60) {
    std::vector<std::string> one, two;
    for (int i = 1; i <= count; ++i) {
        const std::string x1 = FormatInt(10 * (i - 1)), x2 = FormatInt(10 * i);
        const std::string links =
            FormatInt(i == 1 ? -1 : i - 1) + "," + FormatInt(i == count ? -2 : i + 1);
        const std::string tag = i == 20 ? "b" : (i == 30 ? "2-1" : "0");
        one.push_back(x1 + ",0,0," + x2 + ",0,0," + links + "," + tag + ",1," +
                      FormatInt(1000 * i) + ";");
        two.push_back(x1 + ",5,0," + x2 + ",5,0," + links + ",0,1;");
    }
    Route = 1;
    RouteDirection = 1;
    ReadTrackLines(one, 1, true, "route1.trk");
    ReadTrackLines(two, 2, false, "route2.trk");
    TrackSegmentCount = TrackSegmentCounts[1];
    CurrentSegment = 10;
    TailSegment = 5;
    LeadSection() = TLocoSection{};
    LeadSection().X = 95;
}

// Every world table and the event registry back to their start, once per input.
inline void FuzzReset() {
    ResetLoadErrors();
    ResetTrack();
    ResetObjects();
    ResetSvetofors();
    ResetTraffic();
    ResetScenario();
    ResetInstructorEvents();
    RegisterInstructorEvents();
}
