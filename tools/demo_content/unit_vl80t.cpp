// The VL80T's own cab, bodies and machine-room pictures. The cab is laid out in the
// section's frame (x across, y toward the cab end, z up from the rail) at the places the
// unit draws its handles, needles, toggles and lamps; the machine-room pictures are as
// large as the places the unit registers on them need.
#include "tools/demo_content/assets.h"
#include "tools/demo_content/cab_dials.h"
#include "tools/demo_content/unit_painters.h"

#include <algorithm>
#include <string>

namespace demo {

namespace {

// Controls are loaded without a colour key: they are painted on the wall's colour.
constexpr uint32_t kWall = 0x5E6A5E;

std::string Panel(const std::string& name) {
    return "Data\\vl80t\\" + name;
}

// A machine-room wall of any size: cabinets on a grid over a painted wall.
PictureDef Wall(const std::string& path, int w, int h, uint32_t wall, int seed) {
    PictureDef p{path, w, h, {Fill(wall), Spots(0, 0, w, h, 6, seed)}};
    uint32_t s = static_cast<uint32_t>(seed) * 2654435761u;
    for (int y = 40; y + 120 < h; y += 200)
        for (int x = 30; x + 110 < w; x += 170) {
            s = s * 1664525u + 1013904223u;
            const int bw = 100 + static_cast<int>(s >> 28) * 4,
                      bh = 90 + static_cast<int>((s >> 23) & 15) * 3;
            p.strokes.push_back(Box(x, y, bw, bh, 0x3C4048));
            p.strokes.push_back(Outline(x, y, bw, bh, 2, 0x15171A));
            p.strokes.push_back(Box(x + 8, y + 8, bw - 16, 12, 0xD8D4C0));
            p.strokes.push_back(
                Round(x + bw / 2.0, y + bh * 0.65, 8, (s & 1) ? 0xB08A30 : 0x8A9098));
        }
    return p;
}

// The plan of both sections: the boxes of the views at their click rectangles.
PictureDef Plan() {
    PictureDef p{Panel("machinnoe.bmp"), kPlanWidth, kPlanHeight, {Fill(0x202428)}};
    p.strokes.push_back(Box(20, 130, 930, 180, 0x8C8A80));
    p.strokes.push_back(Box(970, 130, 930, 180, 0x8C8A80));
    p.strokes.push_back(Box(20, 130, 90, 180, 0x4A6A8A)); // the cabs
    p.strokes.push_back(Box(1810, 130, 90, 180, 0x4A6A8A));
    const int boxes[][4] = {
        {106, 204, 181, 264}, {1771, 204, 1846, 264}, {208, 179, 292, 298}, {1661, 179, 1744, 298},
        {292, 209, 406, 298}, {1547, 209, 1661, 298}, {408, 179, 493, 298}, {1460, 179, 1545, 298},
        {494, 179, 652, 298}, {1301, 179, 1459, 298}, {653, 179, 758, 298}, {1195, 179, 1300, 298},
        {759, 179, 900, 298}, {1052, 179, 1193, 298}, {901, 179, 950, 298}, {1006, 179, 1051, 298}};
    int k = 0;
    for (const auto& b : boxes) {
        const uint32_t colour = (k++ / 2) % 2 ? 0x6A7A6A : 0x7A6A5A;
        p.strokes.push_back(Box(b[0], b[1], b[2] - b[0], b[3] - b[1], colour));
        p.strokes.push_back(Outline(b[0], b[1], b[2] - b[0], b[3] - b[1], 1, 0x101010));
    }
    p.strokes.push_back(Box(0, 330, 1920, 70, 0x303030)); // under-frame band with the bogies
    return p;
}

std::vector<PictureDef> PanelPictures() {
    std::vector<PictureDef> p;
    p.push_back(Plan());
    const struct {
        const char* Name;
        int W, H;
    } walls[] = {{"azv215.bmp", 1280, 1216}, {"tambur.bmp", 1664, 1344},
                 {"revers1.bmp", 1024, 896}, {"korridor1.bmp", 1792, 1856},
                 {"vvk.bmp", 1024, 1312},    {"korridor2.bmp", 1280, 1024},
                 {"revers2.bmp", 1024, 768}, {"pneumo.bmp", 1664, 768}};
    int seed = 11;
    for (const auto& w : walls) {
        p.push_back(Wall(Panel(w.Name), w.W, w.H, seed % 2 ? 0x5E6A5E : 0x68685E, seed));
        ++seed;
    }
    for (int f = 1; f <= 3; ++f) {
        p.push_back(FanPicture(Panel("vent" + std::to_string(f) + ".bmp"), 100, f));
        p.push_back(FanPicture(Panel("compr" + std::to_string(f) + ".bmp"), 120, f));
        p.push_back(FanPicture(Panel("fr" + std::to_string(f) + ".bmp"), 160, f));
    }
    p.push_back(LeverPicture(Panel("blok_shtor0.bmp"), 48, 64, -40, kWall, 0xC02020));
    p.push_back(LeverPicture(Panel("blok_shtor1.bmp"), 48, 64, 40, kWall, 0xC02020));
    p.push_back(LeverPicture(Panel("tumb0.bmp"), 40, 56, 150, kWall, 0xE0E0E0));
    p.push_back(LeverPicture(Panel("tumb1.bmp"), 40, 56, 30, kWall, 0xE0E0E0));
    p.push_back(LeverPicture(Panel("tumb0a.bmp"), 40, 56, -60, kWall, 0x202020));
    p.push_back(LeverPicture(Panel("tumb1a.bmp"), 40, 56, 60, kWall, 0x202020));
    p.push_back(KnifePicture(Panel("rub_ab_0.bmp"), 80, 120, 1, 0x5E6A5E));
    p.push_back(KnifePicture(Panel("rub_ab_1.bmp"), 80, 120, 0, 0x5E6A5E));
    // Bogie frames as wide as their two axles: the last, at x 1526 on the plan, ends
    // within a 1920-pixel window.
    p.push_back(
        {Panel("bogie.bmp"),
         390,
         50,
         {Fill(0x2A2A2A), Box(0, 20, 390, 12, 0x505050), Outline(0, 0, 390, 50, 3, 0x101010)}});
    p.push_back({Panel("koleso.bmp"),
                 96,
                 96,
                 {Fill(kKeyBlue), Round(48, 48, 46, 0x202020), Round(48, 48, 38, 0x6A6A6A),
                  Round(48, 48, 8, 0x202020)}});
    return p;
}

// ---- the cab ---------------------------------------------------------------------

// The desk picture: swatches in a 4x4 grid; only cells 0..7 are swatches, the lower
// half is dark. The dial faces are built in the desk model, not painted.
constexpr int kDesk = 256;

// The instrument board leans back as the needles do (33 degrees): a face turned so.
constexpr Vec3 kBoardTurn{-33, 0, 0};
constexpr Vec3 kVl80tEye{0.775f, 6.0f, 3.55f};

PictureDef DeskPicture(const std::string& path) {
    PictureDef p{path,
                 kDesk,
                 kDesk,
                 {Swatches({0x4A5A52, 0x2E3236, 0xDCDCD4, 0x1A1A1A, 0xD01818, 0xE8E4D8, 0x8A8E92,
                            0xF0F0F0, 0x303438, 0x44505A, 0xC0A020, 0x2A7A2A, 0x5E6A72, 0x202226,
                            0x101010, 0xFFD040})}};
    p.strokes.push_back(Box(0, kDesk / 2, kDesk, kDesk / 2, 0x202020));
    return p;
}

Part Slab(Vec3 from, Vec3 to, int cell) {
    return MakeSlab(from, to, Cell(cell));
}

std::vector<ModelDef> CabModels(const std::string& dir) {
    std::vector<ModelDef> m;
    // Walls, floor and roof with the windscreens and the side windows open.
    m.push_back({dir + "kab.mvm",
                 1,
                 {Slab({-1.55f, 5.0f, 1.95f}, {1.55f, 7.45f, 2.0f}, 1),
                  Slab({-1.55f, 5.0f, 4.25f}, {1.55f, 7.45f, 4.3f}, 2),
                  Slab({-1.55f, 7.4f, 2.0f}, {1.55f, 7.45f, 2.7f}, 0),
                  Slab({-1.55f, 7.4f, 3.75f}, {1.55f, 7.45f, 4.25f}, 0),
                  Slab({-0.1f, 7.4f, 2.7f}, {0.1f, 7.45f, 3.75f}, 3),
                  Slab({-1.55f, 7.4f, 2.7f}, {-1.3f, 7.45f, 3.75f}, 3),
                  Slab({1.3f, 7.4f, 2.7f}, {1.55f, 7.45f, 3.75f}, 3),
                  Slab({-1.55f, 5.0f, 2.0f}, {-1.5f, 7.4f, 2.9f}, 0),
                  Slab({-1.55f, 5.0f, 3.7f}, {-1.5f, 7.4f, 4.25f}, 0),
                  Slab({-1.55f, 5.0f, 2.9f}, {-1.5f, 6.0f, 3.7f}, 0),
                  Slab({-1.55f, 7.1f, 2.9f}, {-1.5f, 7.4f, 3.7f}, 3),
                  Slab({1.5f, 5.0f, 2.0f}, {1.55f, 7.4f, 2.9f}, 0),
                  Slab({1.5f, 5.0f, 3.7f}, {1.55f, 7.4f, 4.25f}, 0),
                  Slab({1.5f, 5.0f, 2.9f}, {1.55f, 6.0f, 3.7f}, 0),
                  Slab({1.5f, 7.1f, 2.9f}, {1.55f, 7.4f, 3.7f}, 3),
                  Slab({-1.55f, 4.95f, 2.0f}, {1.55f, 5.0f, 4.25f}, 0),
                  Slab({-0.4f, 4.96f, 2.0f}, {0.4f, 4.99f, 3.9f}, 3)}});
    // The desk: its body, the top, and the leaning instrument board with its faces.
    ModelDef desk{dir + "pult.mvm",
                  1,
                  {Slab({-0.2f, 6.55f, 2.0f}, {1.45f, 7.35f, 2.93f}, 0),
                   Slab({-0.2f, 6.55f, 2.93f}, {1.45f, 6.95f, 2.95f}, 1),
                   MakeBox({0.6f, 7.04f, 3.2f}, {1.7f, 0.04f, 0.5f}, Cell(1), kBoardTurn)}};
    for (const TDial& d : Vl80tCabDials().dials)
        for (Part& p : DialParts(d, kVl80tEye, Cell(5), Cell(3)))
            desk.parts.push_back(std::move(p));
    for (float x : {0.278f, 0.229f, 0.179f})
        for (auto [y, z] : {std::pair{7.02f, 3.281f},
                            {6.988f, 3.232f},
                            {6.957f, 3.184f},
                            {6.926f, 3.137f},
                            {6.895f, 3.088f},
                            {6.864f, 3.041f}})
            desk.parts.push_back(MakeDisc({x, y + 0.008f, z}, 0.04f, Cell(3), kBoardTurn));
    m.push_back(desk);
    m.push_back({dir + "kontroller.mvm",
                 1,
                 {MakeCylinder({0, 0, -0.02f}, {0.08f, 0.08f, 0.05f}, Cell(3)),
                  MakeBox({0.1f, 0, 0.02f}, {0.2f, 0.03f, 0.025f}, Cell(6)),
                  MakeCylinder({0.2f, 0, 0.05f}, {0.035f, 0.035f, 0.07f}, Cell(4))}});
    m.push_back({dir + "reversivka.mvm",
                 1,
                 {MakeBox({-0.07f, 0, 0.05f}, {0.14f, 0.025f, 0.02f}, Cell(6)),
                  MakeCylinder({-0.14f, 0, 0.06f}, {0.03f, 0.03f, 0.04f}, Cell(3))}});
    const auto toggle = [&](const std::string& name, int cell) {
        m.push_back({dir + name,
                     1,
                     {MakeBox({0, 0, 0.003f}, {0.03f, 0.02f, 0.006f}, Cell(3)),
                      MakeBox({0, 0, 0.018f}, {0.006f, 0.006f, 0.03f}, Cell(cell))}});
    };
    toggle("tumbler.mvm", 7);
    const auto needle = [&](const std::string& name, float length, int cell) {
        m.push_back({dir + name,
                     1,
                     {MakeBox({0, -0.006f, length * 0.4f}, {0.004f, 0.002f, length}, Cell(cell))}});
    };
    needle("strelka_amp.mvm", 0.05f, 3);
    needle("strelka_man.mvm", 0.05f, 3);
    m.push_back({dir + "lamp.mvm", 1, {MakeDisc({0, -0.002f, 0}, 0.036f, Cell(7))}});
    needle("strelka_up.mvm", 0.05f, 4);
    m.push_back(
        {dir + "lights.mvm", 1, {MakeBox({0.6f, 6.75f, 2.96f}, {1.6f, 0.4f, 0.005f}, Cell(5))}});
    toggle("tumbler2.mvm", 4);
    m.push_back(
        {dir + "ept.mvm", 1, {MakeBox({0, 0, 0}, {0.3f, 0.06f, 0.12f}, {0.0f, 0.0f, 1.0f, 1.0f})}});
    m.push_back(
        {dir + "_395ept.mvm", 1, {MakeBox({0, 0.05f, 0.12f}, {0.08f, 0.06f, 0.08f}, Cell(3))}});
    needle("strelka_amp2.mvm", 0.03f, 3);
    // The headlight's light on the track ahead.
    m.push_back({dir + "lights_proj.mvm",
                 1,
                 {Part{.shape = Shape::Ground, .at = {0, 40, 0.8f}, .size = {3.5f, 64, 1}}}});
    return m;
}

// A section body, 16.2 m, its cab at +y (section 1) or -y (section 2): open where the
// leading cab has its windscreens, painted windows otherwise.
ModelDef Body(const std::string& path, bool cabAhead) {
    ModelDef m{path, 1, {}};
    const UvRect side{0.0f, 0.0f, 1.0f, 0.5f}, roof{0.0f, 0.75f, 0.25f, 1.0f};
    const UvRect frame{0.25f, 0.75f, 0.5f, 1.0f}, face{0.5f, 0.5f, 1.0f, 0.75f};
    constexpr float kX = 1.55f, kEnd = 8.05f, kFloor = 1.45f, kTop = 4.4f;
    const float s = cabAhead ? 1.0f : -1.0f;
    for (float x : {kX, -kX})
        m.parts.push_back(MakePanel({x, 0, (kFloor + kTop) / 2}, 2 * kEnd, kTop - kFloor, side,
                                    {0, 0, x > 0 ? 90.0f : -90.0f}));
    // The cab end with its windscreens left open, the other end closed.
    m.parts.push_back(MakeSlab({-kX, s * kEnd, kFloor}, {kX, s * (kEnd + 0.03f), 2.7f}, frame));
    m.parts.push_back(MakeSlab({-kX, s * kEnd, 3.75f}, {kX, s * (kEnd + 0.03f), kTop}, frame));
    for (auto [x0, x1] : {std::pair{-kX, -1.3f}, std::pair{-0.1f, 0.1f}, std::pair{1.3f, kX}})
        m.parts.push_back(MakeSlab({x0, s * kEnd, 2.7f}, {x1, s * (kEnd + 0.03f), 3.75f}, frame));
    m.parts.push_back(MakePanel({0, -s * kEnd, (kFloor + kTop) / 2}, 2 * kX, kTop - kFloor, face));
    m.parts.push_back(MakeBox({0, 0, kTop + 0.05f}, {2.9f, 2 * kEnd - 0.2f, 0.1f}, roof));
    m.parts.push_back(MakeBox({0, 0, 1.3f}, {3.0f, 2 * kEnd, 0.35f}, frame));
    for (float y : {-3.8f, 3.8f})
        m.parts.push_back(MakeBox({0, y, 0.75f}, {2.5f, 4.2f, 0.55f}, frame));
    return m;
}

std::vector<PictureDef> CabPictures(const std::string& dir) {
    std::vector<PictureDef> p;
    p.push_back(
        {dir + "kab.tga",
         256,
         256,
         {Swatches({0x7A8A80, 0x4A4440, 0xD8D8D0, 0x3A3E40}), Spots(0, 0, 256, 256, 5, 31)}});
    p.push_back(DeskPicture(dir + "pult.bmp"));
    p.push_back(
        {dir + "ept.bmp",
         128,
         64,
         {Fill(0x3A4A5A), Outline(0, 0, 128, 64, 3, 0x101010), Label(10, 24, 2, "EPT", 0xF0F0F0)}});
    // Body: green sides with the light band and windows, grey roof and frame.
    p.push_back({dir + "kuzov.tga",
                 256,
                 256,
                 {Fill(0x2E6A3A), Box(0, 70, 256, 8, 0xE8D040), Box(20, 20, 40, 30, 0x2A3440),
                  Box(200, 20, 40, 30, 0x2A3440), Box(0, 192, 64, 64, 0x6A6E72),
                  Box(64, 192, 64, 64, 0x262626), Box(128, 128, 128, 64, 0x2E6A3A),
                  Box(150, 140, 36, 26, 0x24364A), Box(198, 140, 36, 26, 0x24364A)}});
    return p;
}

} // namespace

// The needles tilt 33 degrees about x and turn about y: pressures (kgf/cm2) below with
// the line voltmeter (kV, its scale widening), above two meters at rest, the tap
// changer's position, motor currents (A) and the motor voltage (x 100 V).
TCabDials Vl80tCabDials() {
    const auto dial = [](Vec3 at, TDialScale scale, const char* label) {
        return TDial{{at, {{1, 33.0f}}, 2, {}, {0, 0, 1}}, scale, 0.066f, 0.004f, label};
    };
    return {"vl80t",
            "pult.mvm",
            kVl80tEye,
            {dial({0.5335f, 6.923f, 3.103f}, {134, -26.8f, 0, 10, 0.5f, 2}, "ТЦ\nат"),
             dial({0.6815f, 6.923f, 3.103f}, {130, -16.4f, 0, 16, 1, 4}, "ГР\nат"),
             dial({0.8325f, 6.923f, 3.103f}, {134, -26.8f, 0, 10, 0.5f, 2}, "ТМ\nат"),
             dial({0.9795f, 6.923f, 3.103f}, {134, -26.8f, 0, 10, 0.5f, 2}, "УР\nат"),
             dial({1.126f, 7.004f, 3.224f}, {115, -0.155f, 0, 1500, 100, 500, 100}, "А\n×100"),
             dial({0.979f, 7.004f, 3.224f}, {0, -9.0f, 0, 32, 1, 4}, "ПОЗ"),
             dial({0.831f, 7.004f, 3.224f}, {115, -0.155f, 0, 1500, 100, 500, 100}, "А\nТД1 ×100"),
             dial({0.681f, 7.004f, 3.224f}, {115, -0.155f, 0, 1500, 100, 500, 100}, "А\nТД8 ×100"),
             dial({0.532f, 7.004f, 3.224f}, {115, -0.155f, 0, 1500, 100, 500, 100}, "А\n×100"),
             dial({0.385f, 7.004f, 3.224f}, {116, -0.156f, 0, 1500, 100, 500, 100}, "В\nТД ×100"),
             dial({0.386f, 6.923f, 3.102f}, {112, -0.00189f, 0, 30000, 2500, 10000, 1000, 0.0001f},
                  "кВ\nКС")}};
}

AssetSet Vl80tAssets() {
    AssetSet a;
    // The hand brakes' pictures are the VL82's, which the demo makes with the M62's.
    for (PictureDef& p : PanelPictures()) a.pictures.push_back(std::move(p));
    for (const UnitFolder& u : UnitFolders()) {
        if (u.folder != "vl80t") continue;
        const std::string dir = "Data\\vl80t\\" + u.locNum + "\\";
        for (ModelDef& m : CabModels(dir)) a.models.push_back(std::move(m));
        a.models.push_back(Body(dir + "vl80t_a.mvm", true));
        a.models.push_back(Body(dir + "vl80t_b.mvm", false));
        for (PictureDef& p : CabPictures(dir)) a.pictures.push_back(std::move(p));
    }
    return a;
}

} // namespace demo
