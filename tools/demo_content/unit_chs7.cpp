// The ChS7's own cab, bodies, machine-room plan and running-gear pictures. The cab is
// built in the unit's cab frame: x across (the desk on +x), y forward, z up, metres from
// the middle of the section; the desk, its instruments and lamps stand where the unit
// draws its handles and needles.
#include "tools/demo_content/assets.h"
#include "tools/demo_content/cab_dials.h"
#include "tools/demo_content/unit_painters.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace demo {

namespace {

constexpr const char* kPanel = "Data\\chs7\\";

// Swatch cells of the cab and desk pictures.
constexpr int kWall = 0, kFloor = 1, kCeiling = 2, kTrim = 3, kDesk = 4, kBoard = 5, kBlack = 6,
              kMetal = 7, kWhite = 8, kDial = 9, kGreen = 10, kYellow = 11, kRed = 12, kGlow = 13,
              kHandle = 14, kFrame = 15;
const std::vector<uint32_t> kCabColours = {
    0x6E7C74, 0x3C3A36, 0xD8D8CC, 0x2E3436, 0x50606A, 0x2A2E32, 0x141414, 0x8A8E92,
    0xFFFFFF, 0xEDEADF, 0x30E060, 0xFFC830, 0xF03020, 0xFFF0C0, 0xB02020, 0x1E2226};

// Front wall and its two windscreens, as the body, the cab and the window frames share.
constexpr float kFront = 8.0f, kGlassLow = 3.2f, kGlassHigh = 4.1f, kGlassSide = 1.15f,
                kPost = 0.05f;
constexpr float kSideFrom = 6.3f, kSideTo = 7.6f, kSideLow = 3.2f, kSideHigh = 4.0f;

// The body of one section: 16.9 m, its cab at the +y end (`cabAhead`) or the -y end.
ModelDef Body(const std::string& path, bool cabAhead) {
    ModelDef m{path, 1, {}};
    const float s = cabAhead ? 1.0f : -1.0f;
    const UvRect side{0.02f, 0.27f, 0.98f, 0.48f}, plain{0.02f, 0.02f, 0.23f, 0.23f},
        under{0.52f, 0.02f, 0.73f, 0.23f}, face{0.02f, 0.52f, 0.48f, 0.74f};
    constexpr float kX = 1.55f, kT = 0.03f, kEnd = 8.45f, kFloor = 1.3f, kTop = 4.5f;
    auto slab = [&](Vec3 a, Vec3 b, UvRect uv) {
        m.parts.push_back(MakeSlab({a.x, s * a.y, a.z}, {b.x, s * b.y, b.z}, uv));
    };
    for (float x : {kX, -kX - kT}) {
        slab({x, -kEnd, kFloor}, {x + kT, kEnd, kSideLow}, plain);
        slab({x, -kEnd, kSideHigh}, {x + kT, kEnd, kTop}, plain);
        slab({x, -kEnd, kSideLow}, {x + kT, kSideFrom, kSideHigh}, plain);
        slab({x, kSideTo, kSideLow}, {x + kT, kEnd, kSideHigh}, plain);
    }
    slab({-kX, kEnd - kT, kFloor}, {kX, kEnd, kGlassLow}, plain);
    slab({-kX, kEnd - kT, kGlassHigh}, {kX, kEnd, kTop}, plain);
    for (auto [x0, x1] :
         {std::pair{-kX, -kGlassSide}, std::pair{-kPost, kPost}, std::pair{kGlassSide, kX}})
        slab({x0, kEnd - kT, kGlassLow}, {x1, kEnd, kGlassHigh}, plain);
    slab({-kX, -kEnd, kFloor}, {kX, -kEnd + kT, kTop}, plain);
    slab({-kX, -kEnd, kTop - kT}, {kX, kEnd, kTop}, plain);
    m.parts.push_back(MakeBox({0, 0, 1.1f}, {2.9f, 16.6f, 0.4f}, under));
    for (float x : {kX + kT + 0.01f, -kX - 0.01f})
        m.parts.push_back(
            MakePanel({x, 0, 2.5f}, 14.0f, 1.4f, side, {0, 0, x > 0 ? 90.0f : -90.0f}));
    m.parts.push_back(MakePanel({0, s * (kEnd + 0.01f), 2.2f}, 3.0f, 1.6f, face,
                                {0, 0, cabAhead ? 180.0f : 0.0f}));
    return m;
}

ModelDef Roof(const std::string& path, float y) {
    const UvRect roof{0.27f, 0.02f, 0.48f, 0.23f};
    return {path,
            1,
            {MakeBox({0, 0, 4.6f}, {2.9f, 16.4f, 0.2f}, roof),
             MakeBox({0, y, 4.72f}, {1.2f, 1.6f, 0.08f}, roof)}};
}

// Inside the cab: floor, ceiling, side walls with their windows, back wall, the front
// wall round the windscreens.
ModelDef CabShell(const std::string& path) {
    ModelDef m{path, 1, {}};
    const UvRect wall = Cell(kWall), floor = Cell(kFloor), ceiling = Cell(kCeiling),
                 trim = Cell(kTrim);
    constexpr float kX = 1.5f, kBack = 5.4f, kLow = 2.45f, kHigh = 4.4f, kT = 0.04f;
    m.parts.push_back(MakeSlab({-kX, kBack, kLow - kT}, {kX, kFront, kLow}, floor));
    m.parts.push_back(MakeSlab({-kX, kBack, kHigh}, {kX, kFront, kHigh + kT}, ceiling));
    m.parts.push_back(MakeSlab({-kX, kBack - kT, kLow}, {kX, kBack, kHigh}, wall));
    for (float x : {kX, -kX - kT}) {
        m.parts.push_back(MakeSlab({x, kBack, kLow}, {x + kT, kFront, kSideLow}, wall));
        m.parts.push_back(MakeSlab({x, kBack, kSideHigh}, {x + kT, kFront, kHigh}, wall));
        m.parts.push_back(MakeSlab({x, kBack, kSideLow}, {x + kT, kSideFrom, kSideHigh}, wall));
        m.parts.push_back(MakeSlab({x, kSideTo, kSideLow}, {x + kT, kFront, kSideHigh}, wall));
    }
    m.parts.push_back(MakeSlab({-kX, kFront, kLow}, {kX, kFront + kT, kGlassLow}, wall));
    m.parts.push_back(MakeSlab({-kX, kFront, kGlassHigh}, {kX, kFront + kT, kHigh}, wall));
    m.parts.push_back(
        MakeSlab({-kX, kFront, kGlassLow}, {-kGlassSide, kFront + kT, kGlassHigh}, trim));
    m.parts.push_back(
        MakeSlab({kGlassSide, kFront, kGlassLow}, {kX, kFront + kT, kGlassHigh}, trim));
    // The back wall's door.
    m.parts.push_back(MakePanel({-0.6f, kBack + 0.01f, 3.3f}, 0.8f, 1.7f, trim));
    return m;
}

// The window frames: the only model the shadow pass draws, so its bars are what throws
// the shadow on the desk. Bars round both windscreens, the centre post and a sun visor
// over the driver's glass.
ModelDef Windows(const std::string& path) {
    ModelDef m{path, 1, {}};
    const UvRect frame{0.05f, 0.05f, 0.2f, 0.2f};
    constexpr float kY = kFront - 0.03f, kB = 0.06f;
    auto bar = [&](Vec3 a, Vec3 b) { m.parts.push_back(MakeSlab(a, b, frame)); };
    for (float s : {1.0f, -1.0f}) {
        const float in = s * kPost, out = s * kGlassSide;
        const float x0 = std::min(in, out), x1 = std::max(in, out);
        bar({x0, kY, kGlassLow}, {x1, kY + 0.04f, kGlassLow + kB});
        bar({x0, kY, kGlassHigh - kB}, {x1, kY + 0.04f, kGlassHigh});
        bar({s > 0 ? x1 - kB : x0, kY, kGlassLow}, {s > 0 ? x1 : x0 + kB, kY + 0.04f, kGlassHigh});
    }
    bar({-kPost - 0.03f, kY, kGlassLow}, {kPost + 0.03f, kY + 0.04f, kGlassHigh});
    bar({0.1f, kY - 0.25f, 4.02f}, {1.1f, kY, 4.05f}); // sun visor
    // The side windows' frames.
    for (float x : {1.46f, -1.5f}) {
        bar({x, kSideFrom, kSideLow}, {x + 0.04f, kSideTo, kSideLow + kB});
        bar({x, kSideFrom, kSideHigh - kB}, {x + 0.04f, kSideTo, kSideHigh});
        bar({x, 6.93f, kSideLow}, {x + 0.04f, 6.97f, kSideHigh});
    }
    return m;
}

constexpr Vec3 kChs7Eye{0.6f, 6.35f, 3.8f};

ModelDef Desk(const std::string& path) {
    ModelDef m{path, 1, {}};
    // The desk body across the front, its top under the handles, the instrument board
    // leaning back as the needles do.
    m.parts.push_back(MakeSlab({-0.75f, 6.95f, 2.45f}, {1.45f, 7.75f, 2.98f}, Cell(kDesk)));
    m.parts.push_back(MakeSlab({-0.75f, 7.35f, 2.98f}, {1.45f, 7.75f, 3.02f}, Cell(kDesk)));
    m.parts.push_back(MakeBox({0.25f, 7.472f + 0.012f, 3.161f}, {0.95f, 0.012f, 0.16f},
                              Cell(kBoard), {-32, 0, 0}));
    // The pressure gauges' board lies in their faces' plane, behind them.
    const std::vector<TDial> dials = Chs7CabDials().dials;
    const std::vector<TDial> gauges(dials.end() - 5, dials.end());
    m.parts.push_back(DialBoard(gauges[0], gauges, kChs7Eye, 0.02f, 0.01f, Cell(kBoard)));
    for (const TDial& d : dials)
        for (Part& p : DialParts(d, kChs7Eye, Cell(kDial), Cell(kBlack)))
            m.parts.push_back(std::move(p));
    // Sockets of the lamps (the lamps themselves are the lamp models).
    for (int k = 0; k < 8; ++k)
        m.parts.push_back(
            MakeBox({-0.45f + 0.07f * k, 7.53f, 3.26f}, {0.05f, 0.01f, 0.04f}, Cell(kBlack)));
    return m;
}

// Red, so it stands out on the light faces (the unit darkens the pressure needles).
ModelDef Needle(const std::string& path, float length) {
    return {path, 1, {MakeBox({0, -0.006f, length * 0.35f}, {0.005f, 0.002f, length}, Cell(kRed))}};
}

// A lever on its hub turning about z (the handle's angle).
ModelDef Lever(const std::string& path, float length, int cell) {
    return {path,
            1,
            {MakeCylinder({0, 0, 0.02f}, {0.05f, 0.05f, 0.04f}, Cell(kMetal)),
             MakeBox({0, -length / 2, 0.05f}, {0.022f, length, 0.022f}, Cell(cell)),
             MakeCylinder({0, -length, 0.07f}, {0.035f, 0.035f, 0.05f}, Cell(kBlack))}};
}

ModelDef Knob(const std::string& path) {
    return {path,
            1,
            {MakeCylinder({0, 0, 0.012f}, {0.04f, 0.04f, 0.024f}, Cell(kBlack)),
             MakeBox({0, -0.012f, 0.026f}, {0.008f, 0.03f, 0.008f}, Cell(kWhite))}};
}

// A lamp at its place on the row above the instruments.
ModelDef Lamp(const std::string& path, int place, int cell) {
    return {path,
            1,
            {MakePanel({-0.45f + 0.07f * static_cast<float>(place), 7.522f, 3.26f}, 0.042f, 0.032f,
                       Cell(cell))}};
}

std::vector<ModelDef> CabModels(const std::string& f) {
    std::vector<ModelDef> m;
    m.push_back(Body(f + "kuzov.mvm", true));
    m.push_back(Roof(f + "roof.mvm", 4.189f));
    m.push_back(CabShell(f + "cab.mvm"));
    m.push_back(Desk(f + "pult.mvm"));
    m.push_back(Windows(f + "okna.mvm"));
    m.push_back(Lever(f + "kontroller.mvm", 0.16f, kHandle));
    m.push_back(Lever(f + "reversivka.mvm", 0.11f, kMetal));
    m.push_back(
        {f + "bil-pom_krep.mvm",
         1,
         {MakeBox({1.17f, 7.22f, 3.3f}, {0.06f, 0.06f, 0.2f}, UvRect{0.3f, 0.3f, 0.7f, 0.7f})}});
    m.push_back(Knob(f + "paketnik.mvm"));
    m.push_back({f + "limb.mvm",
                 1,
                 {MakeCylinder({0, 0, 0.004f}, {0.05f, 0.05f, 0.008f}, Cell(kDial)),
                  MakeBox({0, -0.012f, 0.01f}, {0.004f, 0.024f, 0.004f}, Cell(kRed))}});
    m.push_back(Needle(f + "strelka_amp.mvm", 0.03f));
    m.push_back(Needle(f + "strelka_man.mvm", 0.042f));
    const std::pair<const char*, int> lamps[] = {{"lamp_ept_s", kGreen},   {"lamp_ept_p", kYellow},
                                                 {"lamp_ept_t", kRed},     {"lamp_pos_0", kGreen},
                                                 {"lamp_pos_h", kWhite},   {"lamp_pos_s", kYellow},
                                                 {"lamp_pos_sp", kYellow}, {"lamp_pos_p", kYellow}};
    int place = 0;
    for (const auto& [name, cell] : lamps) m.push_back(Lamp(f + name + ".mvm", place++, cell));
    m.push_back({f + "pult_podsvetka.mvm",
                 1,
                 {MakeBox({0.3f, 7.3f, 3.03f}, {1.9f, 0.6f, 0.005f}, Cell(kGlow))}});
    m.push_back(Body(f + "kuzov_2.mvm", false));
    m.push_back(Roof(f + "roof_2.mvm", -4.189f));
    m.push_back({f + "komb_kran.mvm",
                 1,
                 {MakeCylinder({0, 0, 0.02f}, {0.04f, 0.04f, 0.04f}, Cell(kMetal)),
                  MakeBox({0.06f, 0, 0.04f}, {0.12f, 0.015f, 0.015f}, Cell(kRed))}});
    m.push_back(Knob(f + "dvor_kran.mvm"));
    m.push_back(
        {f + "lights.mvm",
         1,
         {MakeBox({0, 40.0f, 1.4f}, {5.0f, 64.0f, 0.02f}, UvRect{0.1f, 0.1f, 0.9f, 0.9f})}});
    // The wiper: arm and blade in the glass plane, turning about y.
    m.push_back(
        {f + "dvornik.mvm",
         1,
         {MakeBox({0, 0, 0.2f}, {0.02f, 0.01f, 0.4f}, UvRect{0.4f, 0.4f, 0.6f, 0.6f}),
          MakeBox({0, -0.01f, 0.55f}, {0.015f, 0.02f, 0.5f}, UvRect{0.4f, 0.4f, 0.6f, 0.6f})}});
    return m;
}

std::vector<PictureDef> CabPictures(const std::string& f) {
    std::vector<PictureDef> p;
    // Body: dark red-brown with a light band, roof grey, under-frame black.
    p.push_back({f + "kuzov.bmp",
                 256,
                 256,
                 {Fill(0x2A2890), Box(0, 66, 256, 60, 0x2A2890), Box(0, 100, 256, 8, 0xE0E0E0),
                  Box(128, 0, 64, 64, 0x202020), Box(20, 72, 36, 22, 0x2A3440),
                  Box(200, 72, 36, 22, 0x2A3440), Box(14, 134, 44, 30, 0x2A3440),
                  Box(70, 134, 44, 30, 0x2A3440), Box(0, 176, 128, 12, 0xE0E0E0)}});
    p.push_back({f + "roof.bmp", 64, 64, {Fill(0x707478), Spots(0, 0, 64, 64, 4, 17)}});
    p.push_back({f + "cab.bmp", 256, 256, {Swatches(kCabColours)}});
    // The desk: swatches, the dial cells with a scale round them.
    PictureDef desk{f + "pult.bmp", 256, 256, {Swatches(kCabColours)}};
    desk.strokes.push_back(Circle(32 + 64, 32 + 128, 22, 26, 0x101010));
    p.push_back(desk);
    // Window frames: dark, opaque, in a picture with alpha.
    p.push_back({f + "okna.tga", 64, 64, {Fill(0x1E2226, 255)}});
    return p;
}

std::vector<PictureDef> PanelPictures() {
    std::vector<PictureDef> p;
    const std::string d = kPanel;
    PictureDef plan{d + "machinnoe.bmp", kPlanWidth, kPlanHeight, {Fill(0x202428)}};
    // Two sections seen from above, each with its cab and machine room.
    for (int y : {120, 505}) {
        plan.strokes.push_back(Box(40, y, 944, 240, 0x8C8A80));
        plan.strokes.push_back(Outline(40, y, 944, 240, 6, 0x3A3A3A));
        plan.strokes.push_back(Box(46, y + 6, 120, 228, 0x4A6A8A));
        plan.strokes.push_back(Box(400, y + 40, 220, 160, 0x6A5A4A)); // resistor hall
    }
    p.push_back(plan);
    for (const char* side : {"zhalusi_right.bmp", "zhalusi_left.bmp"}) {
        PictureDef l{d + side, 220, 180, {Fill(0x505860)}};
        for (int k = 0; k < 9; ++k) l.strokes.push_back(Box(6, 8 + 19 * k, 208, 8, 0x2A3038));
        p.push_back(l);
    }
    p.push_back(
        {d + "bogie.bmp",
         300,
         60,
         {Fill(kKeyBlue), Box(0, 4, 300, 10, 0x3A3A3A), Box(0, 46, 300, 10, 0x3A3A3A),
          Box(130, 4, 40, 52, 0x505050)}}); // the frame; the key colour lets the wheels show
    p.push_back({d + "koleso.bmp",
                 96,
                 96,
                 {Fill(kKeyBlue), Round(48, 48, 46, 0x202020), Round(48, 48, 38, 0x6A6A6A),
                  Round(48, 48, 8, 0x202020)}});
    for (int k = 1; k <= 2; ++k) {
        const std::string n = "handbrake" + std::to_string(k);
        p.push_back(LeverPicture(d + n + "_0.bmp", 32, 48, -45, 0x5E6A5E, 0xC0A020));
        p.push_back(LeverPicture(d + n + "_1.bmp", 32, 48, 45, 0x5E6A5E, 0xC02020));
    }
    return p;
}

} // namespace

// The electric meters tilt 32 degrees about x and turn about y: the battery's voltage,
// the supply (kV), four motor currents (x 100 A), the EPT current and the battery
// voltmeter. The pressure gauges (kgf/cm2) are turned 15 degrees about z first.
TCabDials Chs7CabDials() {
    const auto meter = [](float x, TDialScale scale, float radius = 0.031f) {
        return TDial{{{x, 7.472f, 3.161f}, {{1, 32.0f}}, 2, {}, {0, 0, 1}}, scale, radius};
    };
    const auto gauge = [](Vec3 at, TDialScale scale) {
        return TDial{{at, {{3, 15.0f}, {1, 32.5f}}, 2, {}, {0, 0, 1}}, scale, 0.043f};
    };
    return {"chs7",
            "pult.mvm",
            kChs7Eye,
            {Labelled(meter(-0.12f, {119, -2.4f, 0, 100, 5, 25}, 0.028f), "В\nБАТ"),
             // The supply voltmeter has room to its right: a larger face, and its unit
             // alone, so it reads from the seat.
             Labelled(meter(-0.046f, {119, -60, 0, 4, 0.25f, 1}, 0.04f), "кВ"),
             Labelled(meter(0.245f, {119, -0.242f, 0, 1000, 50, 200, 100}), "А\nТД ×100"),
             Labelled(meter(0.32f, {119, -0.242f, 0, 1000, 50, 200, 100}), "А\nТД ×100"),
             Labelled(meter(0.394f, {119, -0.242f, 0, 1000, 50, 200, 100}), "А\nТД ×100"),
             Labelled(meter(0.468f, {119, -0.242f, 0, 1000, 50, 200, 100}), "А\nТД ×100"),
             Labelled(meter(0.543f, {119, -15.7f, 0, 15, 1, 5}), "А\nЭПТ"),
             Labelled(meter(0.617f, {119, -2.4f, 0, 100, 5, 25}), "В\nБАТ"),
             Labelled(gauge({0.96f, 7.456f, 3.186f}, {134, -26.4f, 0, 10, 0.5f, 2}), "ТМ\nат"),
             Labelled(gauge({1.122f, 7.408f, 3.186f}, {134, -26.4f, 0, 10, 0.5f, 2}), "УР\nат"),
             Labelled(gauge({0.871f, 7.42f, 3.096f}, {135, -16.5f, 0, 16, 1, 4}), "ГР\nат"),
             Labelled(gauge({1.029f, 7.373f, 3.096f}, {134, -26.4f, 0, 10, 0.5f, 2}), "ВР\nат"),
             Labelled(gauge({1.19f, 7.325f, 3.096f}, {134, -26.4f, 0, 10, 0.5f, 2}), "ТЦ\nат")}};
}

AssetSet Chs7Assets() {
    AssetSet a;
    a.pictures = PanelPictures();
    for (const UnitFolder& u : UnitFolders()) {
        if (u.folder != "chs7") continue;
        const std::string f = "Data\\chs7\\" + u.locNum + "\\";
        a.models = CabModels(f);
        for (PictureDef& p : CabPictures(f)) a.pictures.push_back(std::move(p));
    }
    return a;
}

} // namespace demo
