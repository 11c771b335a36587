// The demo line: two parallel tracks laid from a table of legs (length, curve,
// gradient), with stations, catenary, speed limits and automatic block signals.
#pragma once

#include <string>
#include <vector>

namespace demo {

struct TrackSegment {
    double x1, y1, z1, x2, y2, z2;
    int prev, next;
    std::string tag;
    int catenary;
    int chainage;
};

struct Leg {
    int segments;
    double radius; // 0 straight; positive turns left, negative right
    double grade;  // per mille, positive rising in the direction of track 1
};

struct Station {
    std::string name;
    int first, last; // platform segments
    int stop;        // where a train stops
};

struct CatenaryStretch {
    int first, last, kind;
};

struct SpeedLine {
    int first, last, speed;
    std::string note;
};

struct SignalLine {
    int segment;
    std::string kind, name, marker;
};

struct DemoRoute {
    std::string folder;                       // RoutePath
    std::vector<TrackSegment> track1, track2; // index 0 is segment 1
    std::vector<Station> stations;
    std::vector<CatenaryStretch> catenary;
    std::vector<SpeedLine> speeds1, speeds2;
    std::vector<SignalLine> signals1, signals2;
    int crossover; // first of the two crossover segments
};

constexpr double kTrackSpacing = 5.0; // track 2 lies this far left of track 1
constexpr double kSegmentLength = 100.0;

DemoRoute BuildDemoRoute();

// File lines in the formats the loaders read (no line ends).
std::vector<std::string> TrackLines(const std::vector<TrackSegment>& track);
std::vector<std::string> SpeedLines(const std::vector<SpeedLine>& speeds);
std::vector<std::string> SignalLines(const std::vector<SignalLine>& signals);

// Point on track 1 (or 2) at a distance along segment k (1-based), with the
// heading of that segment in degrees.
struct TrackPlace {
    double x, y, z, heading;
};
TrackPlace PlaceOn(const std::vector<TrackSegment>& track, int segment, double along);

// Shortest decimal text for a coordinate (fixed 3 decimals, '.' separator).
std::string Num(double v);

} // namespace demo
