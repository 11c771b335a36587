// The diesels' own content: the M62's and the 2TE10U's cabs (interior, handles, toggle
// switches, needles, lamps, headlight beam), their bodies, the plan views with their
// bogie pictures, and the hand brake pictures the two borrow from the VL82's and the
// ChS4T's folders (written here once). Places are the cab frame of the units' drawing:
// x across (the desk on +x), y forward, z up, metres.
#include "tools/demo_content/assets.h"
#include "tools/demo_content/cab_dials.h"
#include "tools/demo_content/unit_painters.h"

#include <string>
#include <utility>

namespace demo {

namespace {

// The cab swatches of the interior picture, by cell.
enum Swatch : int {
    kWall,
    kFloor,
    kCeiling,
    kDesk,
    kDeskTop,
    kDial,
    kNeedleBlack,
    kNeedleRed,
    kHandle,
    kKnob,
    kLampGlass,
    kTrim,
    kBodyGreen,
    kBodyBand,
    kRoof,
    kFrame,
};

// What differs between the two cabs: its height, where its front lies, the desk.
struct DieselCab {
    std::string folder;
    std::string interior, body, lamp2; // model names
    float floor, ceiling;              // z
    float back, front;                 // y of the cab's rear wall and windscreen
    float glassLow, glassHigh;         // windscreen opening, z
    float deskTop;                     // z of the desk top under the instruments
    float tilt;                        // the instrument board's lean, degrees
    float dialY;                       // the instrument board's y
    float length;                      // the section's body, m
};

const DieselCab kM62{"m62", "cab_pult.mvm", "kuzov.mvm", "",   1.95f, 4.15f,  6.1f,
                     8.05f, 2.95f,          3.75f,       2.7f, 20.5f, 7.832f, 17.4f};
const DieselCab kTe10u{"2te10u", "cabpult.mvm", "2te10u_a.mvm", "propusk.mvm", 2.35f,
                       4.5f,     5.9f,          7.9f,           3.3f,          4.15f,
                       3.18f,    30.0f,         7.456f,         17.0f};

std::string Dir(const DieselCab& c) {
    return "Data\\" + c.folder + "\\001\\";
}

// Interior: floor, ceiling, side walls with their windows, the front with two
// windscreens either side of a post, the rear wall, the desk on the driver's side with
// the instrument board and the dials under the needles.
ModelDef Interior(const DieselCab& c) {
    const float x = 1.5f, t = 0.04f, mid = (c.glassLow + c.glassHigh) / 2;
    ModelDef m{Dir(c) + c.interior, 1, {}};
    auto slab = [&](Vec3 a, Vec3 b, int cell) { m.parts.push_back(MakeSlab(a, b, Cell(cell))); };
    slab({-x, c.back, c.floor - t}, {x, c.front, c.floor}, kFloor);
    slab({-x, c.back, c.ceiling}, {x, c.front, c.ceiling + t}, kCeiling);
    for (float s : {x, -x - t}) {
        slab({s, c.back, c.floor}, {s + t, c.front, c.glassLow}, kWall);
        slab({s, c.back, c.glassHigh}, {s + t, c.front, c.ceiling}, kWall);
        slab({s, c.back, c.glassLow}, {s + t, c.front - 1.3f, c.glassHigh}, kWall);
        slab({s, c.front - 0.25f, c.glassLow}, {s + t, c.front, c.glassHigh}, kTrim);
    }
    slab({-x, c.front, c.floor}, {x, c.front + t, c.glassLow}, kWall);
    slab({-x, c.front, c.glassHigh}, {x, c.front + t, c.ceiling}, kWall);
    for (auto [a, b] : {std::pair{-x, -1.3f}, std::pair{-0.06f, 0.06f}, std::pair{1.3f, x}})
        slab({a, c.front, c.glassLow}, {b, c.front + t, c.glassHigh}, kTrim);
    slab({-x, c.back - t, c.floor}, {x, c.back, c.ceiling}, kWall);
    // The desk before the driver and the board of instruments over it.
    slab({0.2f, c.dialY - 0.55f, c.floor}, {x, c.dialY + 0.1f, c.deskTop}, kDesk);
    slab({0.2f, c.dialY - 0.55f, c.deskTop}, {x, c.dialY + 0.1f, c.deskTop + 0.02f}, kDeskTop);
    m.parts.push_back(MakeBox({0.78f, c.dialY + 0.025f, mid - 0.55f + (c.deskTop - 2.7f) * 0.2f},
                              {0.6f, 0.04f, 0.3f}, Cell(kDesk), {-c.tilt, 0, 0}));
    const TCabDials dials = c.folder == "m62" ? M62CabDials() : Te10uCabDials();
    for (const TDial& d : dials.dials)
        for (Part& p : DialParts(d, dials.eye, Cell(kDial), Cell(kNeedleBlack)))
            m.parts.push_back(std::move(p));
    // The second driver's desk, bare.
    slab({-x, c.dialY - 0.55f, c.floor}, {-0.3f, c.dialY + 0.1f, c.deskTop}, kDesk);
    return m;
}

// The body seen from outside, centred on the section; open at the front cab's windows
// when the driver's cab is inside it.
ModelDef Body(const std::string& path, const DieselCab& c, bool open) {
    ModelDef m{path, 1, {}};
    const float x = 1.55f, t = 0.03f, end = c.length / 2, top = c.ceiling + 0.25f;
    const float low = c.floor - 0.4f;
    auto shell = [&](Vec3 a, Vec3 b, int cell) { m.parts.push_back(MakeSlab(a, b, Cell(cell))); };
    shell({-x, -end, low}, {x, end, low + t}, kFrame);
    shell({-x, -end, top - t}, {x, end, top}, kRoof);
    for (float s : {x, -x - t}) {
        shell({s, -end, low}, {s + t, end, c.glassLow}, kBodyGreen);
        shell({s, -end, c.glassHigh}, {s + t, end, top}, kBodyGreen);
        shell({s, -end, c.glassLow}, {s + t, c.front - 1.3f, c.glassHigh}, kBodyGreen);
        if (!open) shell({s, c.front - 1.3f, c.glassLow}, {s + t, end, c.glassHigh}, kBodyGreen);
        shell({s + (s > 0 ? t : -0.001f), -end, low + 0.9f}, {s + t + 0.002f, end, low + 1.05f},
              kBodyBand);
    }
    // The nose ahead of the cab: the diesels' cab sits behind a short hood.
    shell({-x, end, low}, {x, end + t, c.glassLow}, kBodyGreen);
    shell({-x, end, c.glassHigh}, {x, end + t, top}, kBodyGreen);
    if (open) {
        for (auto [a, b] : {std::pair{-x, -1.3f}, std::pair{-0.06f, 0.06f}, std::pair{1.3f, x}})
            shell({a, end, c.glassLow}, {b, end + t, c.glassHigh}, kBodyGreen);
    } else {
        shell({-x, end, c.glassLow}, {x, end + t, c.glassHigh}, kLampGlass);
    }
    shell({-x, -end - t, low}, {x, -end, top}, kBodyGreen);
    m.parts.push_back(MakeBox({0, 0, low - 0.25f}, {2.9f, c.length, 0.45f}, Cell(kFrame)));
    for (float y : {-c.length / 2 + 3.4f, c.length / 2 - 3.4f})
        m.parts.push_back(MakeBox({0, y, 0.55f}, {2.5f, 4.4f, 0.5f}, Cell(kFrame)));
    return m;
}

std::vector<ModelDef> CabModels(const DieselCab& c) {
    const std::string d = Dir(c);
    std::vector<ModelDef> m;
    m.push_back(Interior(c));
    m.push_back(Body(d + c.body, c, true));
    // Controller and reverser handles turn about z at their pivot; the toggle switch
    // about x.
    m.push_back({d + "kontroller.mvm",
                 2,
                 {MakeCylinder({0, 0, 0.02f}, {0.05f, 0.05f, 0.04f}, Cell(kKnob)),
                  MakeBox({0.07f, 0, 0.05f}, {0.14f, 0.025f, 0.02f}, Cell(kHandle)),
                  MakeCylinder({0.14f, 0, 0.08f}, {0.03f, 0.03f, 0.06f}, Cell(kHandle))}});
    m.push_back({d + "reversivka.mvm",
                 2,
                 {MakeCylinder({0, 0, 0.01f}, {0.04f, 0.04f, 0.02f}, Cell(kKnob)),
                  MakeBox({0, -0.05f, 0.03f}, {0.02f, 0.1f, 0.015f}, Cell(kNeedleRed))}});
    m.push_back({d + "tumb.mvm",
                 2,
                 {MakeBox({0, 0, 0}, {0.03f, 0.03f, 0.012f}, Cell(kKnob)),
                  MakeBox({0, 0, 0.02f}, {0.008f, 0.008f, 0.04f}, Cell(kTrim))}});
    for (auto [name, cell] :
         {std::pair{"strelka_black.mvm", kNeedleBlack}, std::pair{"strelka_red.mvm", kNeedleRed}})
        m.push_back(
            {d + name, 2, {MakeBox({0, -0.002f, 0.018f}, {0.003f, 0.002f, 0.042f}, Cell(cell))}});
    for (const std::string& lamp : {std::string("pss.mvm"), c.lamp2})
        if (!lamp.empty())
            m.push_back({d + lamp, 2, {MakeDisc({0, -0.003f, 0}, 0.03f, Cell(kLampGlass))}});
    // The headlight's beam: a long cone ahead of the nose, seen from inside it.
    Part beam{Shape::Cone,
              {0, c.length / 2 + 20.0f, c.glassHigh - 0.2f},
              {6.0f, 6.0f, 40.0f},
              UvRect{0.1f, 0.1f, 0.9f, 0.9f}};
    beam.turn = {90, 0, 0};
    beam.segments = 16;
    m.push_back({d + "lights.mvm", 1, {beam}});
    if (c.folder == "2te10u") m.push_back(Body(d + "2te10u_b.mvm", c, false));
    return m;
}

std::vector<PictureDef> CabPictures(const DieselCab& c) {
    const std::string d = Dir(c);
    const std::string cab = c.folder == "m62" ? "cab_pult.tga" : "cabpult.tga";
    return {
        {d + cab,
         256,
         256,
         {Swatches({0x7A8A80, 0x4A4440, 0xD8D8D0, 0x3C4650, 0x2A2E32, 0xF2F0E6, 0x101010, 0xD81818,
                    0x202020, 0x4A4A4A, 0xFF6020, 0x8A8E92, 0x2E6A3A, 0xE8C830, 0x5A5E62,
                    0x262626})}},
        {d + "kuzov.tga",
         256,
         256,
         {Swatches({0x7A8A80, 0x4A4440, 0xD8D8D0, 0x3C4650, 0x2A2E32, 0xF2F0E6, 0x101010, 0xD81818,
                    0x202020, 0x4A4A4A, 0x24364A, 0x8A8E92, 0x2E6A3A, 0xE8C830, 0x5A5E62,
                    0x262626})}},
    };
}

// The plan: the body of each section with its cab, the zones the unit's load names,
// and where the cocks sit.
PictureDef Plan(const std::string& path, int w, const std::vector<int>& sectionTops) {
    PictureDef p{path, kPlanWidth, kPlanHeight, {Fill(0x202428)}};
    for (int top : sectionTops) {
        p.strokes.push_back(Box(20, top, w - 40, 150, 0x2E6A3A));
        p.strokes.push_back(Box(30, top + 10, w - 60, 130, 0x8C8A80));
        p.strokes.push_back(Box(30, top + 10, 200, 130, 0x4A6A8A));  // the cab
        p.strokes.push_back(Box(420, top + 25, 500, 100, 0x5A5E62)); // the diesel
        p.strokes.push_back(Label(440, top + 60, 3, "ДИЗЕЛЬ", 0xE8E4D8));
        p.strokes.push_back(Box(1000, top + 25, 300, 100, 0x6A6A5A)); // the generator
    }
    return p;
}

std::vector<PictureDef> PlanPictures() {
    std::vector<PictureDef> p;
    p.push_back(Plan("Data\\m62\\machinnoe.bmp", 1620, {160}));
    p.push_back(Plan("Data\\2te10u\\machinnoe.bmp", 1540, {160, 640}));
    auto bogie = [](const std::string& path, int w) {
        return PictureDef{path,
                          w,
                          60,
                          {Fill(kKeyBlue), Box(0, 20, w, 20, 0x303030),
                           Box(10, 10, w - 20, 8, 0x505050), Outline(0, 20, w, 20, 2, 0x101010)}};
    };
    p.push_back(bogie("Data\\m62\\tel.bmp", 520));
    // The M62's sheet (the 2TE10U shows it too): a drawing sheet with its frame, title
    // block and the box its one node's wires lie in.
    p.push_back(
        {"Data\\m62\\sch_m62.bmp",
         1024,
         1536,
         {Fill(0xF4F1E6), Outline(20, 20, 984, 1496, 3, 0x202020),
          Outline(100, 1330, 160, 150, 2, 0x606060), Box(660, 1400, 344, 116, 0xE8E4D8),
          Outline(660, 1400, 344, 116, 2, 0x202020), Label(680, 1440, 3, "M62", 0x202020)}});
    p.push_back(bogie("Data\\2te10u\\tel1.bmp", 460));
    p.push_back(bogie("Data\\2te10u\\tel2.bmp", 460));
    // Hand brake wheels: the VL82's (no key) for the M62, the ChS4T's (keyed) for the
    // 2TE10U.
    for (const char* folder : {"vl82", "chs4t"}) {
        const bool keyed = std::string(folder) == "chs4t";
        for (int k = 1; k <= 2; ++k)
            for (int applied = 0; applied <= 1; ++applied)
                p.push_back(LeverPicture("Data\\" + std::string(folder) + "\\handbrake" +
                                             std::to_string(k) + "_" + std::to_string(applied) +
                                             ".bmp",
                                         40, 56, applied ? 45 : -45, keyed ? kKeyBlue : 0x5E6A5E,
                                         applied ? 0xC02020 : 0xC0A020));
    }
    return p;
}

} // namespace

AssetSet DieselAssets() {
    AssetSet a;
    for (const DieselCab* c : {&kM62, &kTe10u}) {
        for (ModelDef& m : CabModels(*c)) a.models.push_back(std::move(m));
        for (PictureDef& p : CabPictures(*c)) a.pictures.push_back(std::move(p));
    }
    for (PictureDef& p : PlanPictures()) a.pictures.push_back(std::move(p));
    return a;
}

// The needles tilt about x and turn about y (kgf/cm2); a dial with two needles is
// listed once. The gauges show volume 17 (brake cylinder), 8 and 2 (main reservoir and
// brake pipe on one face) and 1 (equalising reservoir).
constexpr const char* kCylinder = "ТЦ\nат";
constexpr const char* kMainAndPipe = "ГР\nТМ\nат";
constexpr const char* kEqualising = "УР\nат";
TDial DieselDial(Vec3 at, float tilt, TDialScale scale) {
    return {{at, {{1, tilt}}, 2, {}, {0, 0, 1}}, scale, 0.065f};
}

TCabDials M62CabDials() {
    return {"m62",
            "cab_pult.mvm",
            {0.675f, 6.71f, 3.35f},
            {Labelled(DieselDial({0.624f, 7.829f, 2.836f}, 20.5f, {46, -26.7f, 0, 10, 0.5f, 2}),
                      kCylinder),
             Labelled(DieselDial({0.767f, 7.834f, 2.852f}, 20.5f, {46, -16.9f, 0, 16, 1, 4}),
                      kMainAndPipe),
             Labelled(DieselDial({0.917f, 7.827f, 2.832f}, 20.5f, {42, -24, 0, 10, 0.5f, 2}),
                      kEqualising)}};
}

TCabDials Te10uCabDials() {
    return {"2te10u",
            "cabpult.mvm",
            {0.675f, 6.45f, 3.75f},
            {Labelled(DieselDial({0.948f, 7.453f, 3.29f}, 30, {42, -16, 0, 16, 1, 4}), kCylinder),
             Labelled(DieselDial({1.135f, 7.453f, 3.289f}, 30, {46, -16.9f, 0, 16, 1, 4}),
                      kMainAndPipe),
             Labelled(DieselDial({1.04f, 7.503f, 3.377f}, 30, {46, -27.2f, 0, 10, 0.5f, 2}),
                      kEqualising)}};
}

} // namespace demo
