// Track file lines, then moves, joint curves and the debug walk over what was read.
#include "fuzz/fuzz_common.h"

#include "scene/draw_track.h"

#include <cmath>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReset();
    const std::vector<std::string> lines = FuzzLines(data, size);
    Route = 1;
    try {
        ReadTrackLines(lines, 1, true, "route1.trk");
        ReadTrackLines(lines, 2, false, "route2.trk");
    } catch (const std::runtime_error&) {
        return 0;
    }
    TrackSegmentCount = TrackSegmentCounts[1];
    const double distances[] = {0.0, 3.5, -7.25, 1000.0, -1e6, 1e9};
    for (int32_t start = 1; start <= TrackSegmentCount && start <= 64; ++start) {
        for (double d : distances) {
            // A ring is lapped as far as asked: absurd distances once, not per start.
            if (std::fabs(d) > 1e5 && start > 1) continue;
            for (uint8_t track = 1; track <= 3; ++track) {
                const TTrackSegment& s = Tracks[track][start];
                double x = s.X1, y = s.Y1, z = s.Z1, h = 0, p = 0;
                int32_t segment = start;
                TrackMove(x, y, z, d, h, p, segment, track);
            }
        }
        double ox, oy, oh;
        TrackJointCurvePoint(start, ox, oy, Tracks[1][start].X2, Tracks[1][start].Y2, oh);
    }
    TrackDrawDebug(0.0f, 0.0f);
    return 0;
}
