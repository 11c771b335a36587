// The multiple units' own cab, desk, handles, needles and car bodies (the same for the
// ED4M and the ED9M, each in its own folder). The cab frame: x across the car, y along
// it toward the front, z up from the rail; the desk stands at y 9.6..10.7 before the
// driver's eye at (0.85, 8.95, 3.25).
#include "tools/demo_content/assets.h"
#include "tools/demo_content/cab_dials.h"
#include "tools/demo_content/unit_painters.h"

#include <cmath>
#include <numbers>

namespace demo {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// ---- pictures ---------------------------------------------------------------------

// pult.bmp: 4x4 swatches.
enum DeskCell {
    kDesk,
    kDark,
    kWhite,
    kBlack,
    kRed,
    kKnob,
    kMetal,
    kYellow,
    kGlow,
    kPaper,
    kPanel,
    kGreen,
};

PictureDef DeskPicture(const std::string& path) {
    PictureDef p{path,
                 256,
                 256,
                 {Swatches({0x6A7A70, 0x303438, 0xF0F0F0, 0x101010, 0xC02020, 0x202020, 0x8A8E92,
                            0xFFD040, 0xFFE8A0, 0xE8E4D8, 0x3A4650, 0x40A060, 0x5E6A72, 0x5E6A72,
                            0x5E6A72, 0x5E6A72})}};
    // The timetable's lines on the paper cell.
    for (int k = 0; k < 6; ++k) p.strokes.push_back(Box(76, 140 + 7 * k, 40, 2, 0x404040));
    return p;
}

PictureDef CabPicture(const std::string& path) {
    PictureDef p{path,
                 256,
                 256,
                 {Swatches({0xB8C4B0, 0x4A4440, 0xD8D8D0, 0x303030, 0x5A6A78, 0x1A1A1A, 0x8A9A8E,
                            0x6A6A68, 0xA0A8A0, 0x303438, 0xC8C0A8, 0x404850, 0x707070, 0x909090,
                            0x505050, 0x282828})}};
    p.strokes.push_back(Spots(0, 64, 64, 64, 6, 17)); // a worn floor
    return p;
}

// Car pictures in four rows of 64: swatches (body, roof, frame, bogie); the side with
// its windows and doors; the front with the cab windows; the stripe and the lamps.
PictureDef CarPicture(const std::string& path, bool head) {
    const uint32_t body = 0xD8D8D0, stripe = 0xC02428, glass = 0x34404C;
    PictureDef p{path, 256, 256, {Fill(body)}};
    p.strokes.push_back(Box(64, 0, 64, 64, 0x8A8A8A));
    p.strokes.push_back(Box(128, 0, 64, 64, 0x2A2A2A));
    p.strokes.push_back(Box(192, 0, 64, 64, 0x202020));
    for (int k = 0; k < 9; ++k) {
        const double x = k * 256.0 / 9;
        if (k == 0 || k == 8)
            p.strokes.push_back(Box(x + 6, 70, 14, 42, 0x9A9A94)); // the doors at the ends
        else
            p.strokes.push_back(Box(x + 5, 74, 18, 26, glass));
    }
    p.strokes.push_back(Box(0, 104, 256, 6, stripe));
    p.strokes.push_back(Box(10, 134, 50, 32, glass));
    p.strokes.push_back(Box(68, 134, 50, 32, glass));
    p.strokes.push_back(Box(0, 176, 128, 10, stripe));
    if (head) p.strokes.push_back(Box(40, 150, 48, 6, 0xFFD040)); // the number board
    p.strokes.push_back(Box(0, 192, 128, 64, stripe));
    p.strokes.push_back(Round(160, 224, 14, 0xF8F0D0));
    p.strokes.push_back(Round(224, 224, 14, 0xC02020));
    return p;
}

// ---- models -----------------------------------------------------------------------

const UvRect kBody{0.02f, 0.02f, 0.23f, 0.23f}, kRoof{0.27f, 0.02f, 0.48f, 0.23f};
const UvRect kFrame{0.52f, 0.02f, 0.73f, 0.23f}, kBogie{0.77f, 0.02f, 0.98f, 0.23f};
const UvRect kSide{0.0f, 0.26f, 1.0f, 0.49f}, kFront{0.02f, 0.51f, 0.48f, 0.74f};

enum class CarEnd { None, Front, Rear };

// A 21.6 m car body, 3.4 m wide, on two bogies, centred on its origin and facing +y; a
// head car has its cab at the front, a rear head car at the back. The wheelsets of the
// head car are drawn by the cab drawing, so it shows bogie frames only.
ModelDef Car(const std::string& path, CarEnd cab, bool wheels) {
    ModelDef m{path, 1, {}};
    constexpr float kLength = 21.6f, kWidth = 3.4f, kFloor = 1.3f, kTop = 4.1f;
    const float bodyH = kTop - kFloor;
    m.parts.push_back(MakeBox({0, 0, kFloor + bodyH / 2}, {kWidth, kLength, bodyH}, kBody));
    m.parts.push_back(
        MakeBox({0, 0, kTop + 0.12f}, {kWidth * 0.9f, kLength * 0.98f, 0.25f}, kRoof));
    m.parts.push_back(
        MakeBox({0, 0, kFloor - 0.2f}, {kWidth * 0.8f, kLength * 0.96f, 0.4f}, kFrame));
    for (float y : {-8.3f, 8.3f}) {
        m.parts.push_back(MakeBox({0, y, 0.6f}, {2.3f, 3.2f, 0.45f}, kBogie));
        if (!wheels) continue;
        for (float dy : {-1.15f, 1.15f})
            m.parts.push_back(
                MakeCylinder({0, y + dy, 0.5f}, {1.0f, 1.0f, 1.6f}, kBogie, {0, 90, 0}));
    }
    const float z = kFloor + bodyH * 0.6f;
    m.parts.push_back(
        MakePanel({kWidth / 2 + 0.01f, 0, z}, kLength * 0.96f, bodyH * 0.5f, kSide, {0, 0, 90}));
    m.parts.push_back(
        MakePanel({-kWidth / 2 - 0.01f, 0, z}, kLength * 0.96f, bodyH * 0.5f, kSide, {0, 0, -90}));
    if (cab != CarEnd::None) {
        const float end = cab == CarEnd::Front ? kLength / 2 + 0.01f : -kLength / 2 - 0.01f;
        m.parts.push_back(MakePanel({0, end, z}, kWidth * 0.9f, bodyH * 0.5f, kFront,
                                    {0, 0, cab == CarEnd::Front ? 180.0f : 0.0f}));
        m.parts.push_back(MakeBox({0, end, kFloor + 0.3f}, {kWidth * 0.8f, 0.1f, 0.3f}, kFrame));
    }
    return m;
}

// The cab's walls, floor and ceiling, open where the windscreens and side windows are.
// The side walls stand clear of the main reservoir's gauge, whose face and needles
// reach out to x 1.54.
constexpr float kCabHalfWidth = 1.65f;
ModelDef CabShell(const std::string& path) {
    ModelDef m{path, 1, {}};
    constexpr float kX = kCabHalfWidth, kT = 0.03f, kBack = 7.3f, kFront = 10.7f, kFloor = 1.95f,
                    kTop = 4.0f;
    constexpr float kGlassLow = 2.8f, kGlassHigh = 3.85f, kSideLow = 2.9f, kSideHigh = 3.7f;
    auto slab = [&](Vec3 a, Vec3 b, int cell) { m.parts.push_back(MakeSlab(a, b, Cell(cell))); };
    slab({-kX, kBack, kFloor - kT}, {kX, kFront, kFloor}, 1);
    slab({-kX, kBack, kTop}, {kX, kFront, kTop + kT}, 2);
    for (float x : {kX, -kX - kT}) {
        slab({x, kBack, kFloor}, {x + kT, kFront, kSideLow}, 0);
        slab({x, kBack, kSideHigh}, {x + kT, kFront, kTop}, 0);
        slab({x, kBack, kSideLow}, {x + kT, 8.0f, kSideHigh}, 0);
        slab({x, 9.6f, kSideLow}, {x + kT, kFront, kSideHigh}, 0);
    }
    slab({-kX, kFront, kFloor}, {kX, kFront + kT, kGlassLow}, 4);
    slab({-kX, kFront, kGlassHigh}, {kX, kFront + kT, kTop}, 4);
    slab({-0.08f, kFront, kGlassLow}, {0.08f, kFront + kT, kGlassHigh}, 3); // centre post
    // The corners beside the two windscreens (1.55 m wide each, 0.76 m off the middle).
    slab({-kX, kFront, kGlassLow}, {-1.54f, kFront + kT, kGlassHigh}, 4);
    slab({1.54f, kFront, kGlassLow}, {kX, kFront + kT, kGlassHigh}, 4);
    slab({-kX, kBack - kT, kFloor}, {kX, kBack, kTop}, 0);
    slab({-0.45f, kBack - 0.01f, kFloor}, {0.45f, kBack, 3.9f}, 7); // the door to the saloon
    return m;
}

Vec3 Add(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// A vector of a dial's own frame (turned `turn` about z, then tilted `tilt` about x, as
// the cab drawing turns its needles) in the cab frame.
Vec3 DialAxis(double turn, double tilt, Vec3 v) {
    const double t = -tilt * kDeg, c = -turn * kDeg;
    const double y1 = v.y * std::cos(t) - v.z * std::sin(t),
                 z1 = v.y * std::sin(t) + v.z * std::cos(t);
    return {static_cast<float>(v.x * std::cos(c) - y1 * std::sin(c)),
            static_cast<float>(v.x * std::sin(c) + y1 * std::cos(c)), static_cast<float>(z1)};
}

struct DialPlace {
    Vec3 at;
    float turn, tilt, size;
};
// The two manometers (two needles each) and the voltmeter, where the night light shines.
const DialPlace kDials[] = {
    {{1.402f, 10.083f, 2.781f}, 45, 20, 0.12f},
    {{1.496f, 9.985f, 2.787f}, 45, 20, 0.12f},
    {{1.324f, 10.21f, 2.86f}, 48, 18, 0.1f},
};

Part Face(const DialPlace& d, float behind, float size, UvRect uv) {
    return MakeDisc(Add(d.at, DialAxis(d.turn, d.tilt, {0, behind, 0})), size, uv,
                    {-d.tilt, 0, -d.turn});
}

constexpr Vec3 kEmuEye{0.85f, 8.95f, 3.25f};

ModelDef Desk(const std::string& path) {
    ModelDef m{path, 1, {}};
    constexpr float kX = kCabHalfWidth;
    m.parts.push_back(MakeSlab({-kX, 9.55f, 1.95f}, {kX, 10.7f, 2.6f}, Cell(kDesk)));
    m.parts.push_back(MakeSlab({-kX, 9.55f, 2.6f}, {kX, 10.7f, 2.63f}, Cell(kDark)));
    // The console under the instruments, sloping up toward the windscreen.
    m.parts.push_back(
        MakeBox({1.34f, 10.35f, 2.72f}, {0.58f, 0.6f, 0.04f}, Cell(kPanel), {20, 0, 0}));
    return m;
}

ModelDef Manometers(const std::string& path, const TCabDials& dials) {
    ModelDef m{path, 1, {}};
    for (const TDial& d : dials.dials)
        for (Part& p : DialParts(d, kEmuEye, Cell(kWhite), Cell(kBlack)))
            m.parts.push_back(std::move(p));
    for (const DialPlace& d : kDials)
        m.parts.push_back(Face(d, 0.02f, d.size + 0.02f, Cell(kBlack)));
    return m;
}

// A needle pointing up from its hub in the x-z plane; the drawing turns it about y.
ModelDef Needle(const std::string& path, float length) {
    return {path,
            1,
            {MakeBox({0, 0, length / 2 - 0.008f}, {0.003f, 0.002f, length}, Cell(kRed)),
             MakeDisc({0, -0.001f, 0}, 0.01f, Cell(kBlack))}};
}

Part MakeSphere(Vec3 at, float d, UvRect uv) {
    Part p{};
    p.shape = Shape::Sphere;
    p.at = at;
    p.size = {d, d, d};
    p.uv = uv;
    return p;
}

ModelDef Reverser(const std::string& path) {
    return {path,
            1,
            {MakeCylinder({0, 0, -0.04f}, {0.05f, 0.05f, 0.08f}, Cell(kMetal)),
             MakeBox({0, -0.07f, 0.01f}, {0.025f, 0.14f, 0.02f}, Cell(kKnob))}};
}

ModelDef Controller(const std::string& path) {
    return {path,
            1,
            {MakeCylinder({0, 0, -0.03f}, {0.07f, 0.07f, 0.06f}, Cell(kMetal)),
             MakeBox({0, 0, 0.08f}, {0.025f, 0.025f, 0.16f}, Cell(kKnob)),
             MakeSphere({0, 0, 0.17f}, 0.05f, Cell(kRed))}};
}

// The headlight's pool of light on the track ahead.
ModelDef Beam(const std::string& path) {
    Part pool{};
    pool.shape = Shape::Ground;
    pool.at = {0, 45, 0.4f};
    pool.size = {4.0f, 66.0f, 1.0f};
    return {path, 1, {pool}};
}

// A faint glow on each dial's face, under its needles, drawn by the instrument lighting.
ModelDef NightLight(const std::string& path) {
    ModelDef m{path, 1, {}};
    for (const DialPlace& d : kDials) m.parts.push_back(Face(d, 0.003f, d.size, Cell(kGlow)));
    return m;
}

ModelDef Timetable(const std::string& path) {
    return {path,
            1,
            {MakeBox({-0.25f, 10.2f, 2.75f}, {0.22f, 0.02f, 0.28f}, Cell(kPaper), {-25, 0, 0}),
             MakeBox({-0.25f, 10.21f, 2.75f}, {0.24f, 0.015f, 0.3f}, Cell(kDark), {-25, 0, 0})}};
}

// The unit turns a needle 45 (the voltmeter's 48) degrees about z, tilts it 20 (18)
// about x and turns it about y: brake pipe and equalising reservoir, main reservoir
// and brake cylinders (kgf/cm2), the line voltage (kV).
TCabDials EmuCabDials(const char* unit, float voltFactor, float voltTo) {
    const auto dial = [](Vec3 at, float turn, float tilt, TDialScale scale, float radius,
                         const char* label) {
        TDial d{{at, {{3, turn}, {1, tilt}}, 2, {}, {0, 0, 1}}, scale, radius, 0.006f, label};
        d.numberRing = 0.58f;
        d.nameGap = 3;
        return d;
    };
    return {
        unit,
        "manometers.mvm",
        kEmuEye,
        {dial({1.402f, 10.083f, 2.781f}, 45, 20, {136, -16.1f, 0, 16, 1, 4}, 0.06f, "УР\nТМ\nат"),
         dial({1.496f, 9.985f, 2.787f}, 45, 20, {134, -16.1f, 0, 16, 1, 4}, 0.06f, "ГР\nТЦ\nат"),
         dial({1.324f, 10.21f, 2.86f}, 48, 18,
              {118, -voltFactor, 0, voltTo, voltTo / 16, voltTo / 4}, 0.045f, "кВ\nКС")},
        {"cab.mvm", "pult.mvm"}};
}

} // namespace

TCabDials Ed4mCabDials() {
    return EmuCabDials("ed4m", 58, 4);
}
TCabDials Ed9mCabDials() {
    return EmuCabDials("ed9m", 5.8f, 40);
}

AssetSet EmuAssets() {
    AssetSet a;
    for (const char* unit : {"ed4m", "ed9m"}) {
        const std::string dir = std::string("Data\\") + unit + "\\001\\";
        a.models.push_back(Car(dir + "golova.mvm", CarEnd::Front, false));
        a.models.push_back(CabShell(dir + "cab.mvm"));
        a.models.push_back(Desk(dir + "pult.mvm"));
        a.models.push_back(Manometers(
            dir + "manometers.mvm", std::string(unit) == "ed4m" ? Ed4mCabDials() : Ed9mCabDials()));
        a.models.push_back(Needle(dir + "strelka_man.mvm", 0.06f));
        a.models.push_back(Reverser(dir + "reversivka.mvm"));
        a.models.push_back(Controller(dir + "kontroller.mvm"));
        a.models.push_back(Needle(dir + "strelka_amp.mvm", 0.04f));
        a.models.push_back(Car(dir + "pric.mvm", CarEnd::None, true));
        a.models.push_back(Car(dir + "motor.mvm", CarEnd::None, true));
        a.models.push_back(Car(dir + "hvost.mvm", CarEnd::Rear, true));
        a.models.push_back(Beam(dir + "lights.mvm"));
        a.models.push_back(NightLight(dir + "night_prib.mvm"));
        a.models.push_back(Timetable(dir + "raspisanie.mvm"));
        a.pictures.push_back(CarPicture(dir + "golova.tga", true));
        a.pictures.push_back(CabPicture(dir + "cab.tga"));
        a.pictures.push_back(DeskPicture(dir + "pult.bmp"));
        a.pictures.push_back(CarPicture(dir + "kuzov_vag.tga", false));
    }
    return a;
}

} // namespace demo
