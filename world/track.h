// The route's two tracks and the copy of the active one, their loader with the speed
// limits, and the one routine that moves a point along a track.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "include/world_records.h"

// Tracks[1] and Tracks[2] from route1.trk and route2.trk; Tracks[3] is the unaltered
// copy of the active track. Each table is 1-based (entry 0 stays zero).
extern std::array<std::vector<TTrackSegment>, 4> Tracks;
extern std::array<int32_t, 4> TrackSegmentCounts;
// Count of the active track; bounds every index into Tracks[Route] and Tracks[3].
extern int32_t TrackSegmentCount;
// Segment s of Tracks[track] (track 1 or 2); nullptr outside the table.
const TTrackSegment* TrackSegmentAt(int track, int32_t s);

// Reads route1.trk, route2.trk and the speed file of the active track from the route
// folder ("routes\" + RoutePath). A missing track file, a point or link that is no
// number, a link to no segment or a broken chain ends the start with std::runtime_error
// (also written to the load errors), naming the file, the line and the field. Integers
// with a fraction or text after them are read by the files' integer reading, named.
void TrackLoad(const std::string& routeFolder);
// As TrackLoad, with the KLUB fitting given instead of read from the core.
void TrackLoadWith(const std::string& routeFolder, bool klubInstalled);

// The lines of one track file into Tracks[track] (and Tracks[3] when it is the active
// track); a field the track cannot use (its row in the field table), a link to no
// segment of the file, or a link to a segment that does not join (a line repeated,
// missing or out of order), ends the start as TrackLoad does.
void ReadTrackLines(const std::vector<std::string>& lines, int track, bool active,
                    const std::string& fileName);
// One line (line `lineNumber` of `fileName`) of a track file into a segment, derived
// fields computed. A field outside its row ends the start as above; ReadTrackLines checks
// the links against the file's count.
void ParseTrackLine(std::string_view line, TTrackSegment& segment, std::string_view fileName,
                    int lineNumber);
// Applies the lines of a speed file to Tracks[Route] (KLUB: +3 km/h). Segments outside
// 1 .. count - 1 are passed over (named, unless 0 or the count) and the line limits the
// rest; a line whose speed is no number or lies outside 0..400 km/h is left out and named;
// a file without a line of limits is named.
void ApplySpeedLines(const std::vector<std::string>& lines, bool klubInstalled,
                     const std::string& fileName);

// What a move along a track did: the metres it went, signed as the distance, and the
// metres a chain end kept it from going (0 where it went the whole way or a bound on a
// loop ended it).
struct TTrackWalk {
    double Walked = 0.0;
    double Short = 0.0;
};

// Moves (x, y, z), which lies on `segment` of Tracks[track], by `distance` metres along
// the chain; returns the heading (degrees) and pitch (radians) of the segment where it
// ends. Track 2 answers heading + 180 and the negated pitch. A chain end stops the
// move, on the first point of the last segment it reaches (going back, the last point of
// the first); a segment or track out of range leaves everything unchanged.
TTrackWalk TrackMove(double& x, double& y, double& z, double distance, double& heading,
                     double& pitch, int32_t& segment, uint8_t track);

// Plan heading in degrees, [0, 360), from (X1, Y1) to (X2, Y2).
double TrackSegmentHeading(const TTrackSegment& segment);

// Point and heading on the smoothing curve of a joint tagged "b" of the active track.
void TrackJointCurvePoint(int32_t segment, double& outX, double& outY, double x, double y,
                          double& outHeading);

// Kilometre and picket of a distance mark.
int32_t ChainageKilometre(int32_t chainage);
int32_t ChainagePicket(int32_t chainage);

void ResetTrack();
