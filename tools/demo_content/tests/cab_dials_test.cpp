// What the driver sees of every unit's dials in the generated demo cabs: a face under
// every needle that nothing of the desk hides, its scale running the way the needle
// turns, and marks and numbers on it; and the hand lamp's picture.
#include "base/tests/mesh_ray.h"
#include "engine/mvm_format.h"
#include "tools/common/canvas.h"
#include "tools/demo_content/assets.h"
#include "tools/demo_content/cab_dials.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using demo::TCabDials;
using demo::TDial;
using demo::Vec3;

std::string DemoData() {
    const char* build = std::getenv("MAGISTRAL_BUILD_DIR");
    return std::string(build != nullptr ? build : ".") + "/demo/Data/";
}

// A model of the cab as written for the unit's first number that has one.
bool ReadCabModel(const TCabDials& cab, const std::string& file, MvmModel& m, std::string& path) {
    for (const demo::UnitFolder& u : demo::UnitFolders()) {
        if (u.folder != cab.unit) continue;
        path = DemoData() + u.folder + "/" + u.locNum + "/" + file;
        if (!std::filesystem::exists(path)) continue;
        std::string error;
        return ReadMvm(path, m, error);
    }
    path = DemoData() + cab.unit + "/*/" + file;
    return false;
}

bool ReadDesk(const TCabDials& cab, MvmModel& m, std::string& path) {
    return ReadCabModel(cab, cab.deskModel, m, path);
}

TRayPoint P(Vec3 v) {
    return {v.x, v.y, v.z};
}

// The point (x, y) of a face, in its right/up, `lift` before it toward the eye.
TRayPoint OnFace(const demo::TDialPlane& plane, double x, double y, double lift = 0) {
    return {plane.centre.x + lift * plane.normal.x + x * plane.right.x + y * plane.up.x,
            plane.centre.y + lift * plane.normal.y + x * plane.right.y + y * plane.up.y,
            plane.centre.z + lift * plane.normal.z + x * plane.right.z + y * plane.up.z};
}

// The ray from the eye toward `p`: its direction, and how far `p` lies along it.
struct TSight {
    TRayPoint Dir;
    double Length;
};
TSight SightTo(TRayPoint eye, TRayPoint p) {
    const TRayPoint d{p.X - eye.X, p.Y - eye.Y, p.Z - eye.Z};
    const double length = std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z);
    return {{d.X / length, d.Y / length, d.Z / length}, length};
}

TEST(CabDials, EveryUnitListsItsDials) {
    for (const char* unit :
         {"vl82", "2es5k", "vl80t", "chs8", "chs4t", "chs7", "m62", "2te10u", "ed4m", "ed9m"}) {
        bool found = false;
        for (const TCabDials& cab : demo::AllCabDials())
            if (std::string(cab.unit) == unit) found = !cab.dials.empty();
        EXPECT_TRUE(found) << unit;
    }
}

// Rays from the driver's eye to points round each face meet the desk first right there:
// the face exists where the needle turns and no part of the desk stands before it.
TEST(CabDials, EveryFaceIsInSight) {
    for (const TCabDials& cab : demo::AllCabDials()) {
        MvmModel desk;
        std::string path;
        ASSERT_TRUE(ReadDesk(cab, desk, path)) << path;
        for (size_t k = 0; k < cab.dials.size(); ++k) {
            const TDial& d = cab.dials[k];
            const demo::TDialPlane plane = demo::DialPlane(d, cab.eye);
            for (int step = 0; step < 8; ++step) {
                const double a = step * M_PI / 4, r = 0.6 * d.radius;
                const TRayPoint eye = P(cab.eye);
                const TSight sight = SightTo(eye, OnFace(plane, r * std::cos(a), r * std::sin(a)));
                // Marks and numbers lie a millimetre before the face.
                EXPECT_NEAR(NearestHit(desk, eye, sight.Dir), sight.Length, 0.003)
                    << cab.unit << " dial " << k << " point " << step;
            }
        }
        // Nor do the cab's walls and desk, up to the face's rim, where the needles reach.
        for (const std::string& file : cab.around) {
            MvmModel model;
            ASSERT_TRUE(ReadCabModel(cab, file, model, path)) << path;
            for (size_t k = 0; k < cab.dials.size(); ++k) {
                const TDial& d = cab.dials[k];
                const demo::TDialPlane plane = demo::DialPlane(d, cab.eye);
                for (int step = 0; step < 16; ++step)
                    for (double ring : {0.6, 1.0}) {
                        const double a = step * M_PI / 8, r = ring * d.radius;
                        const TRayPoint eye = P(cab.eye);
                        const TSight sight =
                            SightTo(eye, OnFace(plane, r * std::cos(a), r * std::sin(a)));
                        EXPECT_GT(NearestHit(model, eye, sight.Dir), sight.Length)
                            << cab.unit << " dial " << k << " behind " << file << " at "
                            << step * 22.5 << " degrees, " << ring << " of the radius";
                    }
            }
        }
    }
}

// The ChS8 writes both sections' controller positions on its desk among the meters
// (at y 0.145 and 0.08, z -0.45, figures 0.025 tall running to -y): rays from the eye
// through every figure's place meet a window or the board, never a face's light ground.
TEST(CabDials, Chs8ControllerFiguresStandClearOfTheFaces) {
    const TCabDials cab = demo::Chs8CabDials();
    MvmModel desk;
    std::string path;
    ASSERT_TRUE(ReadDesk(cab, desk, path)) << path;
    const TRayPoint eye = P(cab.eye);
    for (const double left : {0.145, 0.08})
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 4; ++j) {
                const TRayPoint p{1.032, left - 0.032 * i / 8, -0.455 + 0.023 * j / 4};
                const TRayPoint d = SightTo(eye, p).Dir;
                const double t = NearestHit(desk, eye, d);
                ASSERT_LT(t, 10.0) << "the desk stands behind " << p.Y << ", " << p.Z;
                const Vec3 hit{float(eye.X + t * d.X), float(eye.Y + t * d.Y),
                               float(eye.Z + t * d.Z)};
                for (size_t k = 0; k < cab.dials.size(); ++k) {
                    const demo::TDialPlane plane = demo::DialPlane(cab.dials[k], cab.eye);
                    const Vec3 off{hit.x - plane.centre.x, hit.y - plane.centre.y,
                                   hit.z - plane.centre.z};
                    const float lift =
                        off.x * plane.normal.x + off.y * plane.normal.y + off.z * plane.normal.z;
                    const float across =
                        std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z - lift * lift);
                    EXPECT_FALSE(std::fabs(lift) < 0.0003f && across < cab.dials[k].radius)
                        << "the figure at y " << p.Y << ", z " << p.Z << " lies on dial " << k;
                }
            }
}

// The desk's triangles lying on one dial, so rays at it need not test the whole desk.
MvmModel NearDial(const MvmModel& desk, Vec3 centre, float reach) {
    MvmModel near;
    near.Frames.resize(1);
    const std::vector<float>& p = desk.Frames[0].Positions;
    for (size_t t = 0; t + 2 < desk.Indices.size(); t += 3) {
        bool inside = true;
        for (size_t k = 0; k < 3; ++k) {
            const size_t i = 3 * size_t{desk.Indices[t + k]};
            const double dx = p[i] - centre.x, dy = p[i + 1] - centre.y, dz = p[i + 2] - centre.z;
            inside = inside && dx * dx + dy * dy + dz * dz <= double(reach) * reach;
        }
        if (!inside) continue;
        for (size_t k = 0; k < 3; ++k) {
            const size_t i = 3 * size_t{desk.Indices[t + k]};
            near.Indices.push_back(static_cast<uint32_t>(near.Frames[0].Positions.size() / 3));
            near.Frames[0].Positions.insert(near.Frames[0].Positions.end(), &p[i], &p[i] + 3);
        }
    }
    return near;
}

// Numbers stand round every scale: rays from the eye across the ring between the hub
// and the ticks meet marks standing before the face in at least three 30-degree sectors
// of it. A face with no numbers, or one lone number under a resting needle, fails.
TEST(CabDials, EveryFaceCarriesNumbersRoundItsScale) {
    for (const TCabDials& cab : demo::AllCabDials()) {
        MvmModel desk;
        std::string path;
        ASSERT_TRUE(ReadDesk(cab, desk, path)) << path;
        const TRayPoint eye = P(cab.eye);
        for (size_t k = 0; k < cab.dials.size(); ++k) {
            const TDial& d = cab.dials[k];
            const demo::TDialPlane plane = demo::DialPlane(d, cab.eye);
            const MvmModel near = NearDial(desk, plane.centre, 1.3f * d.radius);
            bool sector[12] = {};
            for (int step = 0; step < 144; ++step)
                for (double ring : {0.4, 0.45, 0.5, 0.55, 0.6}) {
                    const double a = step * M_PI / 72, r = ring * d.radius;
                    const TSight sight =
                        SightTo(eye, OnFace(plane, std::cos(a) * r, std::sin(a) * r));
                    // The face is at `Length`; marks lie 0.6 mm before it.
                    if (NearestHit(near, eye, sight.Dir) < sight.Length - 0.0003)
                        sector[step / 12] = true;
                }
            int sectors = 0;
            for (bool marked : sector) sectors += marked ? 1 : 0;
            EXPECT_GE(sectors, 3) << cab.unit << " dial " << k;
        }
    }
}

// Every face names what it measures and its unit: rays from the eye at every lit pixel
// of its letters meet a mark standing before the face there. A face without its label
// fails.
TEST(CabDials, EveryFaceNamesItsQuantity) {
    for (const TCabDials& cab : demo::AllCabDials()) {
        MvmModel desk;
        std::string path;
        ASSERT_TRUE(ReadDesk(cab, desk, path)) << path;
        const TRayPoint eye = P(cab.eye);
        for (size_t k = 0; k < cab.dials.size(); ++k) {
            const TDial& d = cab.dials[k];
            const demo::TDialLabel label = demo::PlaceDialLabel(d, cab.eye);
            ASSERT_FALSE(label.lines.empty()) << cab.unit << " dial " << k << " has no label";
            const demo::TDialPlane plane = demo::DialPlane(d, cab.eye);
            const MvmModel near = NearDial(desk, plane.centre, 1.3f * d.radius);
            // Points of the marks' plane, 0.6 mm before the face: a ray at one meets the
            // mark there, or the face (0.6 mm on) where the mark is missing.
            const auto at = [&](float x, float y) { return OnFace(plane, x, y, 0.0006); };
            int lit = 0, marked = 0;
            for (size_t l = 0; l < label.lines.size(); ++l) {
                float pen = label.corners[l].first;
                for (uint32_t ch : raster::CodePoints(label.lines[l])) {
                    std::array<uint8_t, 7> rows{};
                    if (raster::RegularGlyph(ch, rows))
                        for (int row = 0; row < 7; ++row)
                            for (int col = 0; col < 5; ++col) {
                                if (!((rows[size_t(row)] >> (4 - col)) & 1)) continue;
                                const TSight sight =
                                    SightTo(eye, at(pen + label.pixels[l] * (float(col) + 0.5f),
                                                    label.corners[l].second -
                                                        label.pixels[l] * (float(row) + 0.5f)));
                                ++lit;
                                if (NearestHit(near, eye, sight.Dir) < sight.Length + 0.0001)
                                    ++marked;
                            }
                    pen += 6 * label.pixels[l];
                }
            }
            EXPECT_GT(lit, 0) << cab.unit << " dial " << k;
            EXPECT_EQ(marked, lit) << cab.unit << " dial " << k << " (" << d.label << ")";
        }
    }
}

// Every line on every face (the quantity or a meter's unit, and the unit or circuit
// under it) reads from the seat in every window a driver runs in: each font pixel shows
// at least one screen pixel up and across, so no stroke of a letter falls between the
// screen's pixels.
TEST(CabDials, LabelsReadFromTheSeat) {
    for (const TCabDials& cab : demo::AllCabDials())
        for (size_t k = 0; k < cab.dials.size(); ++k) {
            const TDial& d = cab.dials[k];
            const demo::TDialLabel label = demo::PlaceDialLabel(d, cab.eye);
            const demo::TDialPlane plane = demo::DialPlane(d, cab.eye);
            ASSERT_FALSE(label.lines.empty()) << cab.unit << " dial " << k;
            for (size_t l = 0; l < label.lines.size(); ++l) {
                const float px = label.pixels[l];
                const float width = (6 * float(raster::CodePoints(label.lines[l]).size()) - 1) * px;
                // The line's middle on the face.
                const float x = label.corners[l].first + width / 2,
                            y = label.corners[l].second - 3.5f * px;
                const Vec3 at{plane.centre.x + x * plane.right.x + y * plane.up.x,
                              plane.centre.y + x * plane.right.y + y * plane.up.y,
                              plane.centre.z + x * plane.right.z + y * plane.up.z};
                const auto step = [&](Vec3 v) { return Vec3{v.x * px, v.y * px, v.z * px}; };
                for (int height : demo::kWindowHeights) {
                    const double shown =
                        std::min(demo::ScreenPixels(cab.eye, at, step(plane.up), height),
                                 demo::ScreenPixels(cab.eye, at, step(plane.right), height));
                    EXPECT_GE(shown, 1.0) << cab.unit << " dial " << k << " «" << label.lines[l]
                                          << "» at " << height << " lines";
                }
            }
        }
}

// Numbers on a face stand at least a stroke apart, so none reads as one with its
// neighbour ("2030" on a crowded voltmeter), and every face keeps some.
TEST(CabDials, NumbersStandApart) {
    for (const TCabDials& cab : demo::AllCabDials())
        for (size_t k = 0; k < cab.dials.size(); ++k) {
            const TDial& d = cab.dials[k];
            const auto numbers = demo::DialNumbers(d, demo::DialPlane(d, cab.eye));
            EXPECT_GE(numbers.size(), 2u) << cab.unit << " dial " << k;
            for (size_t i = 0; i < numbers.size(); ++i)
                for (size_t j = i + 1; j < numbers.size(); ++j) {
                    const demo::TDialNumber &a = numbers[i], &b = numbers[j];
                    const float stroke = 0.15f * std::max(a.h, b.h);
                    EXPECT_TRUE(std::fabs(a.x - b.x) >= (a.w + b.w) / 2 + stroke ||
                                std::fabs(a.y - b.y) >= (a.h + b.h) / 2 + stroke)
                        << cab.unit << " dial " << k << ": " << a.text << " and " << b.text;
                }
        }
}

// Where a face keeps its names apart from its numbers (the multiple units'), a name
// stands that many letters' widths beside a number level with it, so that none reads
// as one word with it ("0УР").
TEST(CabDials, NamesStandClearOfTheNumbers) {
    for (const TCabDials& cab : demo::AllCabDials())
        for (size_t k = 0; k < cab.dials.size(); ++k) {
            const TDial& d = cab.dials[k];
            if (d.nameGap <= 0) continue;
            const demo::TDialLabel label = demo::PlaceDialLabel(d, cab.eye);
            const auto numbers = demo::DialNumbers(d, demo::DialPlane(d, cab.eye));
            for (size_t l = 0; l < label.lines.size(); ++l) {
                const float px = label.pixels[l];
                const float x0 = label.corners[l].first, top = label.corners[l].second;
                const float x1 =
                    x0 + (6 * float(raster::CodePoints(label.lines[l]).size()) - 1) * px;
                for (const demo::TDialNumber& n : numbers) {
                    if (n.y - n.h / 2 >= top || n.y + n.h / 2 <= top - 7 * px) continue;
                    const float gap = std::max(n.x - n.w / 2 - x1, x0 - n.x - n.w / 2);
                    EXPECT_GE(gap, d.nameGap * px)
                        << cab.unit << " dial " << k << ": «" << label.lines[l] << "» and "
                        << n.text << " gap " << gap / px;
                }
            }
        }
}

// The face turns toward the eye, and the scale's two ends are where the needle points
// for them: apart, and (seen from the driver) the needle turns clockwise as the value
// grows, as a gauge's does.
TEST(CabDials, ScalesRunClockwiseAsTheDriverSeesThem) {
    for (const TCabDials& cab : demo::AllCabDials())
        for (size_t k = 0; k < cab.dials.size(); ++k) {
            const TDial& d = cab.dials[k];
            const demo::TDialScale& s = d.scale;
            const demo::TDialPlane plane = demo::DialPlane(d, cab.eye);
            const Vec3 toEye{cab.eye.x - d.turn.pivot.x, cab.eye.y - d.turn.pivot.y,
                             cab.eye.z - d.turn.pivot.z};
            EXPECT_GT(
                plane.normal.x * toEye.x + plane.normal.y * toEye.y + plane.normal.z * toEye.z, 0)
                << cab.unit << " dial " << k;
            const auto at = [&](float v) {
                const Vec3 n =
                    demo::NeedleDirection(d.turn, s.base + s.factor * v * (1 + s.square * v));
                return std::atan2(n.x * plane.up.x + n.y * plane.up.y + n.z * plane.up.z,
                                  n.x * plane.right.x + n.y * plane.right.y + n.z * plane.right.z);
            };
            // A small step from the start: the angle on the face falls (clockwise).
            const float step = (s.to - s.from) / 50;
            const double a0 = at(s.from), a1 = at(s.from + step);
            EXPECT_LT(std::remainder(a1 - a0, 2 * M_PI), 0) << cab.unit << " dial " << k;
        }
}

} // namespace

namespace {

// The hand lamp darkens the panel round the pointer through this picture: clear in its
// middle, so the lamp lights something, and dark toward its edges.
TEST(HandLamp, LightsTheMiddleOfItsPicture) {
    bool found = false;
    for (const demo::PictureDef& p : demo::SharedAssets("demo").pictures) {
        if (p.path != "Data\\loc\\dark.tga") continue;
        found = true;
        const raster::Canvas c = demo::RenderPicture(p);
        EXPECT_EQ(c.At(c.Width() / 2, c.Height() / 2).a, 0);
        EXPECT_GE(c.At(c.Width() / 2 + c.Width() / 5, c.Height() / 2).a, 150);
        EXPECT_GE(c.At(2, 2).a, 150);
    }
    EXPECT_TRUE(found);
}

} // namespace

namespace {

// The VL82's controller handle, turned any way about its pivot, leaves the driver's
// sight of every signal lamp on the board behind it clear.
TEST(CabHandles, Vl82ControllerLeavesTheSignalLampsInSight) {
    MvmModel handle;
    std::string error;
    const std::string path = DemoData() + "vl82/001/kontroller.mvm";
    ASSERT_TRUE(ReadMvm(path, handle, error)) << path << ": " << error;
    const TRayPoint eye{0.775, 6.0, 3.55}, pivot{0.371, 6.464, 3.28};
    // The lamps' places on the board, as the unit draws them.
    const double lampX[] = {0.301, 0.352, 0.402};
    const double rows[][2] = {{7.017, 3.283}, {6.986, 3.234}, {6.954, 3.185},
                              {6.922, 3.136}, {6.891, 3.088}, {6.86, 3.041}};
    for (int angle = -180; angle < 180; angle += 10) {
        // The ray in the handle's own frame: the engine turns the model by -angle.
        const double a = angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
        const auto turn = [&](TRayPoint v) {
            return TRayPoint{c * v.X - s * v.Y, s * v.X + c * v.Y, v.Z};
        };
        for (const auto& row : rows)
            for (double x : lampX) {
                const TSight sight = SightTo(eye, {x, row[0], row[1]});
                const TRayPoint o = turn({eye.X - pivot.X, eye.Y - pivot.Y, eye.Z - pivot.Z});
                EXPECT_GE(NearestHit(handle, o, turn(sight.Dir)), sight.Length)
                    << "the handle at " << angle << " hides the lamp at " << x << ", " << row[0];
            }
    }
}

} // namespace

namespace {

// The KLUB keypad names its keys as the driver's notes do: the track entry key (the
// fifth) reads «ПУТЬ», enter (the eighth) «ВВОД», and a digit its digit. The key's box
// holds its name's letters, white, centred, and nothing else white.
TEST(KlubKeypad, KeysShowTheirNames) {
    const demo::PictureDef* pad = nullptr;
    const demo::AssetSet shared = demo::SharedAssets("demo");
    for (const demo::PictureDef& p : shared.pictures)
        if (p.path == "Data\\loc\\klub_buttons.bmp") pad = &p;
    ASSERT_NE(pad, nullptr);
    const raster::Canvas c = demo::RenderPicture(*pad);
    struct Key {
        int x, y, w, h;
        std::string name;
        int scale;
    };
    for (const Key& k : {Key{64, 6, 25, 25, "ПУТЬ", 1}, Key{146, 6, 25, 25, "ВВОД", 1},
                         Key{228, 67, 25, 25, "1", 2}}) {
        raster::Canvas expected(k.w, k.h, raster::FromRgb(0));
        const int tw = raster::Canvas::TextWidth(k.name, k.scale);
        expected.Text((k.w - tw) / 2, (k.h - 7 * k.scale) / 2, k.name, k.scale,
                      raster::FromRgb(0xFFFFFF));
        int differing = 0;
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x) {
                const raster::Rgba got = c.At(k.x + x, k.y + y);
                const bool white = got.r > 200 && got.g > 200 && got.b > 200;
                differing += white != (expected.At(x, y).r == 255) ? 1 : 0;
            }
        EXPECT_EQ(differing, 0) << k.name;
    }
}

} // namespace

namespace {

// A ChS8 panel view is 1024 x 768 and a window of 720 lines shows its top 720: every
// text written on one (the block's title among them) stands there.
TEST(PanelPictures, Chs8TextsStandInTheLinesEveryWindowShows) {
    for (const demo::PictureDef& p : demo::Chs8Assets().pictures) {
        if (p.width != 1024 || p.height != 768) continue;
        for (const demo::Stroke& s : p.strokes) {
            if (s.paint != demo::Paint::Text) continue;
            EXPECT_LE(s.b + 7 * s.c, demo::kWindowHeights[0]) << p.path << " «" << s.text << "»";
        }
    }
}

} // namespace

namespace {

// Every painted face of the ChS4 family with the desk picture it is painted into.
template <typename Check> void ForEachPaintedDial(Check check) {
    const demo::AssetSet assets = demo::UnitAssets();
    for (const demo::TPaintedDials& cab : demo::PaintedCabDials()) {
        const demo::PictureDef* desk = nullptr;
        for (const demo::PictureDef& p : assets.pictures)
            if (p.path.starts_with(std::string("Data\\") + cab.unit + "\\") &&
                p.path.ends_with("\\" + cab.picture))
                desk = &p;
        ASSERT_NE(desk, nullptr) << cab.unit;
        for (size_t k = 0; k < cab.dials.size(); ++k) check(cab, *desk, k, cab.dials[k]);
    }
}

// The ChS4 family's painted faces: numbers two font pixels apart beside each other, or
// one above each other, so none reads as one with its neighbour ("2030").
TEST(PaintedDials, NumbersStandApart) {
    ForEachPaintedDial([](const demo::TPaintedDials& cab, const demo::PictureDef& desk, size_t k,
                          const demo::TPaintedDial& d) {
        std::vector<const demo::Stroke*> numbers;
        for (const demo::Stroke& s : desk.strokes)
            if (s.paint == demo::Paint::Text && s.rgb == 0x101010 && s.a >= d.cellX &&
                s.a < d.cellX + d.cellSize && s.b >= d.cellY && s.b < d.cellY + d.cellSize)
                numbers.push_back(&s);
        EXPECT_GE(numbers.size(), 2u) << cab.unit << " dial " << k;
        for (size_t i = 0; i < numbers.size(); ++i)
            for (size_t j = i + 1; j < numbers.size(); ++j) {
                const demo::Stroke &a = *numbers[i], &b = *numbers[j];
                const int px = static_cast<int>(a.c);
                const double wa = raster::Canvas::TextWidth(a.text, px),
                             wb = raster::Canvas::TextWidth(b.text, px);
                const double left = std::min(a.a, b.a);
                const double gapX = std::max(a.a, b.a) - (left == a.a ? a.a + wa : b.a + wb);
                const double gapY = std::fabs(a.b - b.b) - 7 * px;
                EXPECT_TRUE(gapX >= 2 * px || gapY >= px)
                    << cab.unit << " dial " << k << ": " << a.text << " and " << b.text;
            }
    });
}

// The ChS4 family paints its faces: each names its quantity, and every line written on
// it in the label's ink, its font pixel a share of the face (its scale over the cell)
// with the face's size from the seat, shows at least one screen pixel in every window a
// driver runs in.
TEST(PaintedDials, LabelsReadFromTheSeat) {
    ForEachPaintedDial([](const demo::TPaintedDials& cab, const demo::PictureDef& desk, size_t k,
                          const demo::TPaintedDial& d) {
        // Up the face, and across it (the desk's y).
        const Vec3 up{cab.up.x * d.diameter, cab.up.y * d.diameter, cab.up.z * d.diameter},
            across{0, d.diameter, 0};
        int lines = 0;
        for (const demo::Stroke& s : desk.strokes) {
            if (s.paint != demo::Paint::Text || s.rgb != demo::kPaintedLabelInk || s.a < d.cellX ||
                s.a >= d.cellX + d.cellSize || s.b < d.cellY || s.b >= d.cellY + d.cellSize)
                continue;
            ++lines;
            for (int height : demo::kWindowHeights) {
                const double shown =
                    s.c / d.cellSize *
                    std::min(demo::ScreenPixels(cab.eye, d.centre, up, height),
                             demo::ScreenPixels(cab.eye, d.centre, across, height));
                EXPECT_GE(shown, 1.0)
                    << cab.unit << " dial " << k << " «" << s.text << "» at " << height << " lines";
            }
        }
        EXPECT_GT(lines, 0) << cab.unit << " dial " << k << " has no label";
    });
}

} // namespace
