// The 2ES5K's own cab, bodies, screen pages and machine-room pictures. The cab's parts
// are placed in the first section's frame (x across, y forward, z up) where the unit
// draws its handles, needles and screen; panel pictures are as large as the places the
// unit registers its breakers and switches at.
#include "tools/demo_content/assets.h"
#include "tools/demo_content/cab_dials.h"
#include "tools/demo_content/unit_painters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace demo {

namespace {

const std::string kUnit = "Data\\2es5k\\";

// Cells of the desk and cab pictures (a 4x4 swatch grid).
enum Swatch16 : int {
    kGrey = 0,
    kDark,
    kLight,
    kBlack,
    kBlue,
    kRed,
    kYellow,
    kGreen,
    kWhite,
    kWood,
    kGlass,
    kSteel,
    kBeige,
    kOrange,
    kFace,
    kNavy
};
const std::vector<uint32_t> kCells = {0x6E747A, 0x34383C, 0xC8CCD0, 0x101010, 0x2F5C9C, 0xD01818,
                                      0xFFD040, 0x40C060, 0xF4F4F0, 0x7A5A3A, 0x203040, 0x9AA0A6,
                                      0xD8D0C0, 0xF08020, 0xECECE4, 0x1C2A44};

// The cab signal head's own picture: housing, bezel and the unlit windows.
enum HeadCell : int { kHeadBody = 0, kHeadBezel, kHeadGreen, kHeadYellow, kHeadRed, kHeadWhite };
const std::vector<uint32_t> kHeadCells = {0x181818, 0xB0B4B8, 0x1E5A2C,
                                          0x6A5A14, 0x6A1C1C, 0x707070};

// ---- pictures --------------------------------------------------------------------

// Small pictures of what a click on the plan opens, each filling its click box: the
// cab's desk and seat, the window to lean out of, a vestibule's panel with its two
// meters and breakers, and a breaker panel.
void PlanCab(PictureDef& p, int x, int y, int w, int h) {
    p.strokes.push_back(Box(x, y, w, h, 0x4A6A8A));
    p.strokes.push_back(Box(x + w - 22, y + 4, 16, h - 8, 0x202428));  // the desk
    p.strokes.push_back(Round(x + w - 44, y + h / 2.0, 10, 0x1C2A44)); // the seat
    p.strokes.push_back(Stripe(x + w - 3, y + 2, x + w - 3, y + h - 2, 4, 0x9FC6E0));
    p.strokes.push_back(Outline(x, y, w, h, 2, 0x101010));
}
void PlanWindow(PictureDef& p, int x, int y, int w, int h) {
    p.strokes.push_back(Box(x, y, w, h, 0x9FC6E0));
    p.strokes.push_back(Stripe(x + 8, y + h - 20, x + w - 8, y + 20, 5, 0xE8F4FA));
    p.strokes.push_back(Outline(x, y, w, h, 4, 0x303438));
}
void PlanVestibule(PictureDef& p, int x, int y, int w, int h) {
    p.strokes.push_back(Box(x, y, w, h, 0x59626A));
    for (int k = 0; k < 2; ++k) {
        const double cx = x + w / 2.0, cy = y + 18 + 24.0 * k;
        p.strokes.push_back(Round(cx, cy, 9, 0x202020));
        p.strokes.push_back(Round(cx, cy, 7, 0xF0F0E8));
        p.strokes.push_back(Stripe(cx, cy, cx + 5, cy - 4, 2, 0x101010));
    }
    for (int k = 0; k < 4; ++k)
        p.strokes.push_back(Box(x + 6, y + 70 + 14 * k, w - 12, 8, 0x303438));
    p.strokes.push_back(Outline(x, y, w, h, 2, 0x101010));
}
void PlanBreakers(PictureDef& p, int x, int y, int w, int h) {
    p.strokes.push_back(Box(x, y, w, h, 0x4E565E));
    for (int k = 0; k < 4; ++k) {
        const int bx = x + 4 + k * (w - 8) / 4;
        p.strokes.push_back(Box(bx + 2, y + 6, 5, h - 12, 0x202020));
        p.strokes.push_back(Box(bx + 1, y + 8, 7, 7, 0xE8E4D8));
    }
    p.strokes.push_back(Outline(x, y, w, h, 2, 0x101010));
}

// The plan: the two sections' machine rooms above their running gear, which the unit
// draws over the dark bands below them.
PictureDef Plan() {
    PictureDef p{kUnit + "machinnoe.bmp", kPlanWidth, kPlanHeight, {Fill(0x202428)}};
    for (int s = 0; s < 2; ++s) {
        const double y = 140 + 410.0 * s;
        p.strokes.push_back(Box(40, y, 1200, 178, 0x8C8A80));
        p.strokes.push_back(Outline(40, y, 1200, 178, 4, 0x3A3A3A));
        p.strokes.push_back(Label(560, y + 80, 3, s == 0 ? "1" : "2", 0x202020));
        p.strokes.push_back(Box(0, y + 184, 1280, 100, 0x303030)); // running gear
    }
    PlanCab(p, 69, 164, 134, 52);
    PlanWindow(p, 418, 170, 47, 140);
    PlanVestibule(p, 262, 150, 40, 138);
    PlanVestibule(p, 977, 560, 40, 141);
    PlanBreakers(p, 97, 231, 39, 37);
    PlanBreakers(p, 1146, 643, 39, 37);
    return p;
}

// The vestibule panel: breakers along the top right, the three switches and the two
// control-circuit meters below.
PictureDef Vestibule() {
    PictureDef p{kUnit + "tambur.bmp", 1600, 800, {Fill(0x59626A), Spots(0, 0, 1600, 800, 5, 17)}};
    p.strokes.push_back(Box(1190, 250, 400, 110, 0x3A3E42));
    p.strokes.push_back(Box(600, 420, 360, 300, 0x4A5056));
    for (auto [cx, cy] : {std::array{609, 483}, std::array{751, 485}}) {
        p.strokes.push_back(Round(cx, cy, 48, 0x202020));
        p.strokes.push_back(Round(cx, cy, 44, 0xF0F0E8));
        p.strokes.push_back(Stroke{
            Paint::Ticks, double(cx), double(cy), 34, 42, -120, 120, 11, 0x101010, 0, 255, {}, {}});
    }
    p.strokes.push_back(Label(575, 540, 2, "U, B", 0xF0F0F0));
    p.strokes.push_back(Label(725, 540, 2, "I, A", 0xF0F0F0));
    return p;
}

PictureDef BreakerPanel() {
    PictureDef p{kUnit + "cab_azv.bmp", 1024, 768, {Fill(0x4E565E)}};
    p.strokes.push_back(Box(20, 0, 560, 120, 0x32363A));
    p.strokes.push_back(Box(20, 470, 560, 120, 0x32363A));
    return p;
}

PictureDef SwitchPicture(int position) {
    const double angle = -45.0 + 45.0 * position;
    return LeverPicture(kUnit + "sa1_" + std::to_string(position) + ".bmp", 60, 80, angle,
                        KeyRgb(0xFF0000), 0x202020);
}

PictureDef HandbrakePicture(const std::string& name, bool applied) {
    PictureDef p{kUnit + name, 60, 60, {Fill(0x3A3A3A)}};
    p.strokes.push_back(Circle(30, 30, 18, 26, applied ? 0xD01818 : 0x40C060));
    p.strokes.push_back(Stripe(30, 30, 30 + (applied ? 20 : 0), applied ? 30 : 10, 5, 0xE0E0E0));
    return p;
}

// The screen's page backgrounds, 518 x 389: page 1 with three dials whose needles the
// unit draws from (90, 167), (262, 167), (430, 167), 60 long, from -0.77 rad (left of
// down) turning up and over as the value grows; page 2 with the bars' frames.
void Dial(PictureDef& p, double cx, double perUnit, double step, int count, double divisor) {
    p.strokes.push_back(Round(cx, 167, 70, 0x2A3A52));
    p.strokes.push_back(Round(cx, 167, 66, 0x0E1626));
    for (int k = 0; k <= count; ++k) {
        const double a = perUnit * step * k - 0.77;
        const double c = std::cos(a), s = std::sin(a);
        p.strokes.push_back(Stripe(cx - 52 * c, 167 - 52 * s, cx - 64 * c, 167 - 64 * s,
                                   k % 2 == 0 ? 3 : 1.5, 0xE0E8F0));
        if (k % 2 == 0) {
            const std::string text =
                std::to_string(static_cast<int>(std::lround(step * k / divisor)));
            const double w = raster::Canvas::TextWidth(text, 1);
            p.strokes.push_back(Label(cx - 42 * c - w / 2, 167 - 42 * s - 3, 1, text, 0xC0D0E0));
        }
    }
    p.strokes.push_back(Round(cx, 167, 5, 0xC0C0C0));
    p.strokes.push_back(Box(cx - 60, 222, 120, 26, 0x18243A));
}

PictureDef FirstPage() {
    PictureDef p{kUnit + "msud.bmp", 518, 389, {Fill(0x1C2A44)}};
    p.strokes.push_back(Box(0, 0, 518, 30, 0x0E1626));
    p.strokes.push_back(Label(8, 8, 2, "1", 0xE0E8F0));
    Dial(p, 90, 0.0333, 10, 14, 1);
    Dial(p, 262, 0.00335, 100, 14, 100);
    Dial(p, 430, 0.00335, 100, 14, 100);
    p.strokes.push_back(Outline(8, 276, 176, 18, 1, 0x8090A0));
    p.strokes.push_back(Label(190, 280, 1, "F", 0xE0E8F0));
    p.strokes.push_back(Outline(15, 322, 102, 18, 1, 0x8090A0));
    p.strokes.push_back(Label(124, 326, 1, "OP", 0xE0E8F0));
    return p;
}

PictureDef SecondPage() {
    PictureDef p{kUnit + "msud2.bmp", 518, 389, {Fill(0x1C2A44)}};
    p.strokes.push_back(Box(0, 0, 518, 30, 0x0E1626));
    p.strokes.push_back(Label(8, 8, 2, "2", 0xE0E8F0));
    for (int row = 0; row < 9; ++row) {
        const double y = row == 0 ? 41 : row <= 4 ? 50 + 23 * row : 164 + 23 * (row - 4);
        p.strokes.push_back(Outline(29, y - 2, 166, 23, 1, 0x5A6A80));
        p.strokes.push_back(Outline(269, y - 2, 166, 23, 1, 0x5A6A80));
        if (row > 0) p.strokes.push_back(Label(12, y + 5, 1, std::to_string(row), 0xC0D0E0));
    }
    p.strokes.push_back(Outline(4, 326, 178, 23, 1, 0x5A6A80));
    p.strokes.push_back(Outline(280, 325, 178, 23, 1, 0x5A6A80));
    return p;
}

std::vector<PictureDef> Pictures(const std::string& dir) {
    std::vector<PictureDef> p;
    p.push_back(Plan());
    p.push_back(Vestibule());
    p.push_back(BreakerPanel());
    for (int k = 0; k < 3; ++k) p.push_back(SwitchPicture(k));
    p.push_back(HandbrakePicture("handbrake1_0.bmp", false));
    p.push_back(HandbrakePicture("handbrake1_1.bmp", true));
    p.push_back(HandbrakePicture("handbrake2_0.bmp", false));
    p.push_back(HandbrakePicture("handbrake2_1.bmp", true));
    p.push_back(
        {kUnit + "tel1.bmp", 140, 60, {Fill(0x303030), Outline(2, 2, 136, 56, 3, 0x808080)}});
    p.push_back(FirstPage());
    p.push_back(SecondPage());
    p.push_back({dir + "pult.bmp", 256, 256, {Swatches(kCells)}});
    p.push_back({dir + "cab.tga", 256, 256, {Swatches(kCells), Spots(0, 0, 256, 256, 4, 23)}});
    p.push_back({dir + "kuzov.tga", 256, 256, {Swatches(kCells), Box(0, 120, 256, 16, 0xF08020)}});
    p.push_back({dir + "alsmu.bmp", 128, 128, {Swatches(kHeadCells)}});
    return p;
}

// ---- models ----------------------------------------------------------------------

constexpr Vec3 kEye{0.58f, 6.62f, 3.55f};
constexpr Vec3 kScreenAt{0.98f, 7.832f, 3.12f};
constexpr float kScreenWidth = 0.4f, kScreenLean = 33.0f;

UvRect C(int k) {
    return demo::Cell(k);
}

// The cab's shell around the driver: floor, roof, side walls with windows, the front
// with its two windscreens either side of a centre post, and the back wall.
ModelDef Cab(const std::string& path) {
    ModelDef m{path, 1, {}};
    constexpr float kX = 1.55f, kFloor = 2.3f, kTop = 4.35f, kBack = 5.6f, kFront = 8.35f;
    auto slab = [&](Vec3 a, Vec3 b, int cell) { m.parts.push_back(MakeSlab(a, b, C(cell))); };
    slab({-kX, kBack, kFloor - 0.04f}, {kX, kFront, kFloor}, kDark);
    slab({-kX, kBack, kTop}, {kX, kFront, kTop + 0.04f}, kLight);
    for (float x : {kX, -kX - 0.04f}) {
        slab({x, kBack, kFloor}, {x + 0.04f, kFront, 3.0f}, kGrey);
        slab({x, kBack, 3.9f}, {x + 0.04f, kFront, kTop}, kGrey);
        slab({x, kBack, 3.0f}, {x + 0.04f, 6.9f, 3.9f}, kGrey);
        slab({x, 7.9f, 3.0f}, {x + 0.04f, kFront, 3.9f}, kGrey);
    }
    slab({-kX, kFront, kFloor}, {kX, kFront + 0.04f, 2.95f}, kGrey);
    slab({-kX, kFront, 3.85f}, {kX, kFront + 0.04f, kTop}, kGrey);
    for (auto [a, b] : {std::pair{-kX, -1.2f}, std::pair{-0.06f, 0.06f}, std::pair{1.2f, kX}})
        slab({a, kFront, 2.95f}, {b, kFront + 0.04f, 3.85f}, kGrey);
    slab({-kX, kBack - 0.04f, kFloor}, {kX, kBack, kTop}, kGrey);
    m.parts.push_back(MakeBox({0.58f, 6.3f, 2.75f}, {0.5f, 0.5f, 0.9f}, C(kNavy))); // seat
    return m;
}

// The desk across the cab front and its sloping instrument board, with the faces of the
// two pressure gauges, the three electric meters, the cab-signal column and the screen's
// bezel.
ModelDef Desk(const std::string& path) {
    ModelDef m{path, 1, {}};
    m.parts.push_back(MakeSlab({-0.3f, 7.15f, 2.3f}, {1.5f, 7.95f, 2.94f}, C(kGrey)));
    m.parts.push_back(MakeBox({0.6f, 7.87f, 3.12f}, {1.8f, 0.04f, 0.36f}, C(kDark), {-33, 0, 0}));
    for (const TDial& d : Es5kCabDials().dials)
        for (Part& p : DialParts(d, kEye, C(kFace), C(kBlack))) m.parts.push_back(std::move(p));
    m.parts.push_back(
        MakeBox({0.714f, 7.85f, 3.15f}, {0.05f, 0.02f, 0.16f}, C(kBlack), {-33, 0, 0}));
    m.parts.push_back(MakeBox({kScreenAt.x, kScreenAt.y + 0.01f, kScreenAt.z},
                              {kScreenWidth + 0.05f, 0.01f, kScreenWidth * 389 / 518 + 0.05f},
                              C(kBlack), {-kScreenLean, 0, 0}));
    return m;
}

// The cab signal's housing round the column of lights the unit draws at (0.714, 7.839,
// 3.185) tilted 33 degrees: three lights a row, 6.5 mm apart, rows 1 to 20 downward,
// green, yellow, red and white; each group has its dark window, so the head shows
// when no light is lit.
ModelDef CabSignalHead(const std::string& path) {
    const Vec3 at{0.714f, 7.839f, 3.185f};
    constexpr float kRow = 0.0065f;
    ModelDef m{path, 1, {}};
    m.parts.push_back(TiltedRect(at, 33, -0.03f, -0.155f, 0.043f, 0.02f, -0.004f, C(kHeadBezel)));
    m.parts.push_back(TiltedRect(at, 33, -0.022f, -0.147f, 0.035f, 0.012f, -0.002f, C(kHeadBody)));
    const std::pair<int, int> groups[] = {{1, 4}, {5, 10}, {11, 16}, {17, 20}};
    const int windows[] = {kHeadGreen, kHeadYellow, kHeadRed, kHeadWhite};
    for (size_t g = 0; g < 4; ++g)
        m.parts.push_back(TiltedRect(at, 33, -0.004f, -(groups[g].second + 0.45f) * kRow,
                                     2 * kRow + 0.004f, -(groups[g].first - 0.45f) * kRow, -0.001f,
                                     C(windows[g])));
    return m;
}

// The MSUD screen: the render target on a glass of the page's own 518:389 shape, as
// wide as the board allows between the cab signal and the pressure gauges, leaning
// back with the instrument board.
ModelDef Screen(const std::string& path) {
    return {path,
            1,
            {MakePanel(kScreenAt, kScreenWidth, kScreenWidth * 389 / 518, UvRect{0, 0, 1, 1},
                       {-kScreenLean, 0, 0})}};
}

// A section's body, 17 m long, open at the front cab's windows of section 1.
ModelDef Body(const std::string& path, bool front) {
    ModelDef m{path, 1, {}};
    constexpr float kX = 1.6f, kEnd = 8.6f, kFloor = 1.45f, kTop = 4.35f;
    auto shell = [&](Vec3 a, Vec3 b) { m.parts.push_back(MakeSlab(a, b, C(kBlue))); };
    const float face = front ? kEnd : -kEnd;
    const float back = -face;
    shell({-kX, -kEnd, kFloor}, {kX, kEnd, kFloor + 0.04f});
    for (float x : {kX, -kX - 0.04f}) {
        shell({x, -kEnd, kFloor}, {x + 0.04f, kEnd, 3.0f});
        shell({x, -kEnd, 3.9f}, {x + 0.04f, kEnd, kTop});
    }
    // The cab end: windscreen openings either side of the post.
    const float f0 = std::min(face, face + (front ? 0.04f : -0.04f));
    const float f1 = std::max(face, face + (front ? 0.04f : -0.04f));
    shell({-kX, f0, kFloor}, {kX, f1, 2.95f});
    shell({-kX, f0, 3.85f}, {kX, f1, kTop});
    for (auto [a, b] : {std::pair{-kX, -1.2f}, std::pair{-0.06f, 0.06f}, std::pair{1.2f, kX}})
        shell({a, f0, 2.95f}, {b, f1, 3.85f});
    // Side windows of the cab, the machine room's sides closed, the inner end closed.
    for (float x : {kX, -kX - 0.04f}) {
        const float c0 = front ? -kEnd : -kEnd + 1.45f, c1 = front ? 6.9f : kEnd;
        shell({x, c0, 3.0f}, {x + 0.04f, c1, 3.9f});
    }
    shell({-kX, std::min(back, back + 0.04f), kFloor}, {kX, std::max(back, back + 0.04f), kTop});
    m.parts.push_back(MakeBox({0, 0, kTop + 0.12f}, {3.0f, 17.0f, 0.24f}, C(kSteel)));
    m.parts.push_back(MakeBox({0, 0, 1.25f}, {3.1f, 17.2f, 0.4f}, C(kDark)));
    m.parts.push_back(MakePanel({0, face + (front ? 0.06f : -0.06f), 2.6f}, 3.0f, 0.14f, C(kOrange),
                                {0, 0, front ? 180.0f : 0.0f}));
    for (float x : {kX + 0.05f, -kX - 0.05f})
        m.parts.push_back(
            MakePanel({x, 0, 2.5f}, 17.0f, 0.12f, C(kOrange), {0, 0, x > 0 ? 90.0f : -90.0f}));
    return m;
}

std::vector<ModelDef> Models(const std::string& dir) {
    std::vector<ModelDef> m;
    m.push_back(Desk(dir + "pult.mvm"));
    m.push_back(Body(dir + "2es5k_a.mvm", true));
    m.push_back(Body(dir + "2es5k_b.mvm", false));
    m.push_back(Cab(dir + "cab.mvm"));
    // The handle and the reverser turn about x at their hubs.
    m.push_back({dir + "kontroller.mvm",
                 1,
                 {MakeBox({0, 0, 0.06f}, {0.02f, 0.02f, 0.12f}, C(kBlack)),
                  MakeBox({0, 0, 0.13f}, {0.08f, 0.03f, 0.03f}, C(kRed))}});
    m.push_back({dir + "reversivka.mvm",
                 1,
                 {MakeBox({0, 0, 0.04f}, {0.015f, 0.015f, 0.08f}, C(kBlack)),
                  MakeBox({0, 0, 0.085f}, {0.04f, 0.02f, 0.02f}, C(kYellow))}});
    // Needles point up from their hub in the x-z plane; RotY turns them.
    m.push_back({dir + "strelka_amp.mvm",
                 1,
                 {MakeBox({0, -0.006f, 0.016f}, {0.004f, 0.002f, 0.036f}, C(kBlack))}});
    m.push_back({dir + "strelka_man_black.mvm",
                 1,
                 {MakeBox({0, -0.006f, 0.025f}, {0.004f, 0.002f, 0.054f}, C(kBlack))}});
    m.push_back({dir + "strelka_man_red.mvm",
                 1,
                 {MakeBox({0, -0.008f, 0.025f}, {0.004f, 0.002f, 0.054f}, C(kRed))}});
    m.push_back(CabSignalHead(dir + "alsmu.mvm"));
    m.push_back(Screen(kUnit + "msud.mvm"));
    m.push_back({dir + "tumb1.mvm",
                 1,
                 {MakeCylinder({0, 0, 0}, {0.012f, 0.012f, 0.006f}, C(kSteel)),
                  MakeBox({0, 0, 0.012f}, {0.005f, 0.005f, 0.024f}, C(kWhite))}});
    m.push_back({dir + "night_prib.mvm",
                 1,
                 {MakeBox({0.6f, 7.8f, 3.3f}, {1.6f, 0.02f, 0.01f}, C(kWhite))}});
    m.push_back({dir + "tumb2.mvm",
                 1,
                 {MakeCylinder({0, 0, 0}, {0.02f, 0.02f, 0.008f}, C(kSteel)),
                  MakeBox({0, 0, 0.02f}, {0.008f, 0.008f, 0.04f}, C(kRed))}});
    m.push_back({dir + "kontr_skor.mvm",
                 1,
                 {MakeCylinder({0, 0, 0.01f}, {0.04f, 0.04f, 0.02f}, C(kBlack)),
                  MakeBox({0.012f, 0, 0.022f}, {0.02f, 0.004f, 0.004f}, C(kWhite))}});
    m.push_back(
        {dir + "lights.mvm", 1, {MakePanel({0, 30.0f, 2.0f}, 6.0f, 4.0f, UvRect{0, 0, 1, 1})}});
    return m;
}

} // namespace

// The pressure gauges are turned 45 degrees toward the driver, then tilted 29 or 30
// degrees; each carries two needles on one scale (kgf/cm2). The electric meters are
// tilted 30 degrees: motor current and brake force (A), line voltage (kV).
TCabDials Es5kCabDials() {
    const auto gauge = [](Vec3 at, float tilt, TDialScale scale) {
        return TDial{{at, {{3, 45.0f}, {1, tilt}}, 2, {}, {0, 0, 1}}, scale, 0.06f};
    };
    const auto meter = [](Vec3 at, TDialScale scale) {
        return TDial{{at, {{1, 30.0f}}, 2, {}, {0, 0, 1}}, scale, 0.043f};
    };
    return {
        "2es5k",
        "pult.mvm",
        kEye,
        {Labelled(gauge({1.273f, 7.732f, 3.178f}, 30, {134, -26.85f, 0, 10, 0.5f, 2}),
                  "УР\nТМ\nат"),
         Labelled(gauge({1.261f, 7.667f, 3.06f}, 29, {133, -16.35f, 0, 16, 1, 4}), "ГР\nТЦ\nат"),
         Labelled(meter({0.308f, 7.839f, 3.177f}, {117, -0.15f, 0, 1500, 100, 500, 100}),
                  "А\nТД ×100"),
         Labelled(meter({0.442f, 7.839f, 3.177f}, {117, -0.15f, 0, 1500, 100, 500, 100}),
                  "А\nТОРМ ×100"),
         Labelled(meter({0.442f, 7.766f, 3.063f}, {117, -7.8f, 0, 30, 2, 10}), "кВ\nКС")}};
}

AssetSet Es5kAssets() {
    AssetSet a;
    for (const UnitFolder& u : UnitFolders()) {
        if (u.folder != "2es5k") continue;
        const std::string dir = kUnit + u.locNum + "\\";
        a.models = Models(dir);
        a.pictures = Pictures(dir);
    }
    return a;
}

} // namespace demo
