// What the driver sees of the ChS4 family's desk in the generated demo cab: a dial
// under every needle, not hidden by the desk, needles wide enough to read, the lamps
// in view, and a cab signal whose lenses are big and apart.
#include "base/tests/mesh_ray.h"
#include "engine/mvm_format.h"
#include "units/chs4/chs4_cab_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

std::string DemoFile(const std::string& relative) {
    const char* build = std::getenv("MAGISTRAL_BUILD_DIR");
    return std::string(build != nullptr ? build : UNIT_BUILD_DIR) + "/demo/" + relative;
}

MvmModel Model(const std::string& relative) {
    MvmModel m;
    std::string error;
    EXPECT_TRUE(ReadMvm(DemoFile(relative), m, error)) << relative << ": " << error;
    return m;
}

double Extent(const MvmModel& m, int axis) {
    double lo = 1e9, hi = -1e9;
    for (size_t i = static_cast<size_t>(axis); i < m.Frames[0].Positions.size(); i += 3) {
        lo = std::min<double>(lo, m.Frames[0].Positions[i]);
        hi = std::max<double>(hi, m.Frames[0].Positions[i]);
    }
    return hi - lo;
}

TRayPoint Toward(TRayPoint from, TRayPoint to, double& length) {
    const TRayPoint d{to.X - from.X, to.Y - from.Y, to.Z - from.Z};
    length = std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z);
    return {d.X / length, d.Y / length, d.Z / length};
}

struct CabCase {
    const char* folder; // the cab's models
    const char* desk;
    const char* needle; // the electric needle's file
    const TChs4CabLayout* layout;
};

const CabCase kCabs[] = {
    {"Data/chs4/001/", "cab_chs4_pult.mvm", "Cab_chs_strelka_amp.mvm", &kChs4Cab},
    {"Data/chs4kvr/001/", "pult_only.mvm", "strelka_amp.mvm", &kChs4kvrCab},
};

// The driver's eye in the desk frame: the eye point (0.6 right of the centre line,
// 7.8 ahead, 3.65 up) less the desk's origin (DeskX right, 7.8 ahead, 3.75 up).
TRayPoint Eye(const TChs4CabLayout& cab) {
    return {0.0, -(0.6 - cab.DeskX), 3.65 - 3.75};
}

// The face of a dial leans back 20 degrees like the needles that turn on it.
constexpr TRayPoint kFaceUp{0.342, 0, 0.940};

TEST(Chs4CabView, EveryNeedleHasItsDialInSight) {
    for (const CabCase& c : kCabs) {
        const MvmModel desk = Model(std::string(c.folder) + c.desk);
        const TRayPoint eye = Eye(*c.layout);
        for (int k = 0; k < c.layout->NeedleCount; ++k) {
            const TChs4Needle& n = c.layout->Needles[k];
            // Points of the dial around the pivot: the desk is first met right there.
            for (int step = 0; step < 8; ++step) {
                const double a = step * M_PI / 4, r = 0.035;
                const TRayPoint p{n.X + kFaceUp.X * r * std::sin(a), n.Y - r * std::cos(a),
                                  n.Z + kFaceUp.Z * r * std::sin(a)};
                double length = 0;
                const TRayPoint d = Toward(eye, p, length);
                EXPECT_NEAR(NearestHit(desk, eye, d), length, 0.004)
                    << c.desk << " needle at y " << n.Y << " point " << step;
            }
        }
    }
}

TEST(Chs4CabView, NeedlesAreWideEnoughToRead) {
    for (const CabCase& c : kCabs)
        for (const std::string& name : {std::string("cab_strelka_man.mvm"), std::string(c.needle),
                                        std::string("ukaz_ps.mvm")}) {
            const MvmModel needle = Model(std::string(c.folder) + name);
            EXPECT_GE(Extent(needle, 1), 0.005) << c.folder << name;
            EXPECT_GE(Extent(needle, 2), 0.04) << c.folder << name;
        }
    // The speedometer every unit shares: its needle turns about y, so x is its width.
    const MvmModel speed = Model("Data/loc/strelka_skor.mvm");
    EXPECT_GE(Extent(speed, 0), 0.008);
    EXPECT_GE(Extent(speed, 2), 0.06);
}

// Each lamp, moved to its place, is met first by the driver's line of sight, with its
// socket close behind.
TEST(Chs4CabView, LampsAreInSight) {
    for (const CabCase& c : kCabs) {
        const MvmModel desk = Model(std::string(c.folder) + c.desk);
        const MvmModel lamp = Model(std::string(c.folder) + "lamp.mvm");
        TRayPoint centre;
        const std::vector<float>& p = lamp.Frames[0].Positions;
        for (size_t i = 0; i < p.size(); i += 3) {
            centre.X += p[i] / (p.size() / 3.0);
            centre.Y += p[i + 1] / (p.size() / 3.0);
            centre.Z += p[i + 2] / (p.size() / 3.0);
        }
        const TRayPoint eye = Eye(*c.layout);
        for (int k = 0; k < c.layout->LampCount; ++k) {
            const double y = c.layout->Lamps[k].Y;
            double length = 0;
            const TRayPoint d = Toward(eye, {centre.X, centre.Y + y, centre.Z}, length);
            const double atLamp = NearestHit(lamp, eye, d, {0, y, 0});
            EXPECT_NEAR(atLamp, length, 0.002) << c.folder << " lamp at y " << y;
            // Right behind it, its socket: an unlit lamp still shows where it is.
            const double behind = NearestHit(desk, eye, d) - atLamp;
            EXPECT_GT(behind, 0.0) << c.folder << " lamp at y " << y;
            EXPECT_LT(behind, 0.003) << c.folder << " lamp at y " << y;
        }
    }
}

// The lenses of the cab signal head the family draws (each lit alone, carrying its own
// place): at the head's scale of 1.5 at least 4 cm across, one above the other.
TEST(Chs4CabView, CabSignalLensesAreBigAndApart) {
    std::vector<double> heights;
    for (const char* lens : {"ls_b", "ls_k", "ls_kzh", "ls_zh", "ls_z"}) {
        const MvmModel m = Model(std::string("Data/loc/") + lens + ".mvm");
        EXPECT_GE(Extent(m, 0) * kChs4Cab.AlsnHead.Scale, 0.04) << lens;
        double z = 0;
        const std::vector<float>& p = m.Frames[0].Positions;
        for (size_t i = 2; i < p.size(); i += 3) z += p[i] / (p.size() / 3.0);
        for (double other : heights) EXPECT_GT(std::fabs(z - other), 0.03) << lens;
        heights.push_back(z);
    }
}

} // namespace
