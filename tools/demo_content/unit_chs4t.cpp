// The ChS4T's own cab, exterior and machine-room pictures. Its panels share the ChS4's
// views where the unit names the ChS4's folder; the rest are painted here at the sizes
// the unit's controls, switches, terminals and lamps need.
#include "tools/demo_content/assets.h"
#include "tools/demo_content/cab_dials.h"
#include "tools/demo_content/unit_painters.h"

#include <cmath>
#include <string>
#include <utility>

namespace demo {

namespace {

// Joins a file name onto the unit's panel folder with backslash separators, so every panel picture
// below is named relative to the same folder.
std::string Panel(const std::string& name) {
    return "data\\chs4t\\" + name;
}

// An apparatus wall of any size: rows of boxes with their name plates and cables.
PictureDef Wall(const std::string& path, int w, int h, uint32_t wall, int seed) {
    // The picture starts as a flat fill speckled by Spots; the same seed feeds both the speckle
    // and the box sizes below, so each wall repeats exactly on every run while walls with
    // different seeds differ.
    PictureDef p{path, w, h, {Fill(wall), Spots(0, 0, w, h, 6, seed)}};
    // Spreads neighbouring seeds far apart; the product wraps modulo 2^32 because r is uint32_t.
    uint32_t r = static_cast<uint32_t>(seed) * 2654435761u;
    // Boxes go on a grid of 165 by 180 pixels from (30, 40), with a column only while 100 pixels
    // fit and a row only while 120 fit. For a 1024 by 768 wall that gives x = 30 to 855 (6
    // columns) and y = 40 to 580 (4 rows).
    for (int y = 40; y + 120 < h; y += 180)
        for (int x = 30; x + 100 < w; x += 165) {
            // One step of a linear congruential generator per box, wrapping modulo 2^32, so box
            // sizes follow the seed in grid order.
            r = r * 1664525u + 1013904223u;
            // The top five bits give widths from 90 to 183 pixels in steps of 3. The five bits
            // below them give heights from 80 to 142 in steps of 2.
            const int bw = 90 + static_cast<int>(r >> 27) * 3,
                      bh = 80 + static_cast<int>((r >> 22) & 31) * 2;
            p.strokes.push_back(Box(x, y, bw, bh, 0x3C4048));
            // A 2-pixel dark border drawn after the box so it sits on top.
            p.strokes.push_back(Outline(x, y, bw, bh, 2, 0x15171A));
            // The name plate: a light strip 14 pixels high, inset 8 pixels from the box's top and
            // sides.
            p.strokes.push_back(Box(x + 8, y + 8, bw - 16, 14, 0xD8D4C0));
            // A cable hangs from the middle of the box's bottom edge down to y + 180, where the
            // next row's boxes begin.
            p.strokes.push_back(Stripe(x + bw / 2.0, y + bh, x + bw / 2.0, y + 180, 3, 0x1A1A1A));
        }
    return p;
}

// Terminal studs where the unit registers them (the grids of its terminal table).
void Studs(PictureDef& p, int x0, int y0, int x1, int y1, int columns, int rows, int count) {
    // Studs are laid row by row over a columns-by-rows grid whose corners are (x0, y0) and (x1,
    // y1). columns and rows must each exceed 1, or the spacing divides by zero.
    for (int i = 0; i < count; ++i) {
        // For the call on zadcab2 (44 to 329, 6 columns) the spacing is 285 / 5 = 57, so the studs
        // stand at x = 44, 101, … 329.
        const double x = x0 + (x1 - x0) * static_cast<double>(i % columns) / (columns - 1);
        // Integer division picks the row. With 82 studs in 6 columns, 13 rows are full and the
        // 14th row holds 4 studs, at y1.
        const double y = y0 + (y1 - y0) * static_cast<double>(i / columns) / (rows - 1);
        // A dark ring of radius 8 goes first and the brass core of radius 5 is painted over it, so
        // the order of these two pushes matters.
        p.strokes.push_back(Round(x, y, 8, 0x202020));
        p.strokes.push_back(Round(x, y, 5, 0xC8A050));
    }
}

// The plan of the machine room with the rectangles that open the other views.
PictureDef Plan() {
    // Unlike the walls, the plan's coordinates are fixed numbers: the body band runs 1280 pixels
    // across.
    PictureDef p{Panel("machinnoe.bmp"), kPlanWidth, kPlanHeight, {Fill(0x202428)}};
    // The locomotive's body band runs from y = 230 to 390. The two dark 8-pixel strips below edge
    // its top and bottom.
    p.strokes.push_back(Box(0, 230, 1280, 160, 0x8C8A80));
    p.strokes.push_back(Box(0, 230, 1280, 8, 0x3A3A3A));
    p.strokes.push_back(Box(0, 382, 1280, 8, 0x3A3A3A));
    p.strokes.push_back(Box(30, 219, 150, 170, 0x4A6A8A)); // the cabs
    p.strokes.push_back(Box(1070, 219, 150, 170, 0x4A6A8A));
    // Each row is {left, top, right, bottom}; width and height are taken as differences when the
    // box is drawn.
    const int boxes[][4] = {{48, 283, 143, 346},    {171, 241, 187, 378},   {227, 241, 256, 378},
                            {1051, 241, 1067, 378}, {363, 262, 463, 364},   {812, 262, 859, 364},
                            {541, 240, 676, 378},   {1003, 242, 1027, 378}, {347, 286, 363, 378},
                            {859, 286, 902, 378},   {464, 282, 516, 319},   {735, 282, 789, 319},
                            {282, 248, 321, 297},   {933, 248, 971, 297},   {676, 263, 710, 378}};
    uint32_t colour = 0x6A7A8A;
    for (const auto& b : boxes) {
        p.strokes.push_back(Box(b[0], b[1], b[2] - b[0], b[3] - b[1], colour));
        p.strokes.push_back(Outline(b[0], b[1], b[2] - b[0], b[3] - b[1], 1, 0x101010));
        // The two colours alternate in table order, so boxes listed next to each other are told
        // apart.
        colour = colour == 0x6A7A8A ? 0x8A7A5A : 0x6A7A8A;
    }
    // Starts at y = 390, where the body band ends.
    p.strokes.push_back(Box(0, 390, 1280, 80, 0x303030)); // under-frame with the bogies
    return p;
}

// Plan comes first, then the walls, then the small switch, lamp and fuse pictures, each named
// inside the panel folder.
std::vector<PictureDef> PanelPictures() {
    std::vector<PictureDef> p;
    p.push_back(Plan());
    PictureDef wall1 = Wall(Panel("zadcab1.bmp"), 1824, 1120, 0x5E6A5E, 11);
    // The lamp panel's board: the captioned lamps and the two rows under their captions.
    wall1.strokes.push_back(Box(700, 60, 1110, 480, 0x2A2E2A));
    wall1.strokes.push_back(Box(725, 205, 790, 100, 0x1A1C1A));
    p.push_back(std::move(wall1));
    p.push_back(Wall(Panel("stabilizator.bmp"), 1216, 1024, 0x68685E, 12));
    PictureDef wall2 = Wall(Panel("zadcab2.bmp"), 1024, 2010, 0x5E6A5E, 13);
    // Studs are appended after the wall's boxes and so lie over them.
    Studs(wall2, 44, 1436, 329, 1983, 6, 14, 82);
    p.push_back(std::move(wall2));
    p.push_back(Wall(Panel("pr1.bmp"), 1024, 768, 0x68685E, 14));
    PictureDef assembly = Wall(Panel("ks_relays.bmp"), 1760, 1900, 0x5A5E66, 15);
    // 242 = 22 × 11 fills the grid exactly. The spacing is 1292 / 21 ≈ 61.5 pixels across and 1458
    // / 10 = 145.8 pixels down.
    Studs(assembly, 116, 287, 1408, 1745, 22, 11, 242);
    p.push_back(std::move(assembly));
    p.push_back(Wall(Panel("vvk.bmp"), 1024, 768, 0xA04030, 16));
    p.push_back(Wall(Panel("pneumo.bmp"), 1024, 1100, 0x4A6A9A, 17));
    p.push_back(Wall(Panel("201.bmp"), 1300, 768, 0x707070, 18));
    // Three frames for each of three bases, nine pictures in all (compr1.bmp … vspom3.bmp); the
    // vspom fans are 100 pixels and the others 210.
    for (const char* base : {"compr", "compressor", "vspom"})
        for (int f = 1; f <= 3; ++f)
            p.push_back(FanPicture(Panel(base + std::to_string(f) + ".bmp"),
                                   std::string(base) == "vspom" ? 100 : 210, f));
    const std::pair<const char*, double> levers[] = {{"0", -60}, {"1", 0}, {"2", 60}, {"7", 120}};
    // Three rows times four positions gives twelve 64-pixel pictures named pak0a.bmp … pak7c.bmp,
    // each lever at its position's angle.
    for (const char* row : {"a", "b", "c"})
        for (const auto& [n, angle] : levers)
            p.push_back(LeverPicture(Panel(std::string("pak") + n + row + ".bmp"), 64, 64, angle,
                                     kKeyBlue, 0xC02020));
    p.push_back(KnifePicture(Panel("201ruk1.bmp"), 48, 80, 0, kKeyBlue));
    p.push_back(KnifePicture(Panel("201ruk2.bmp"), 48, 80, 1, kKeyBlue));
    p.push_back(ButtonPicture(Panel("knopka1.bmp"), 40, 0x2A7A2A, false));
    p.push_back(ButtonPicture(Panel("knopka2.bmp"), 40, 0x2A7A2A, true));
    p.push_back(LeverPicture(Panel("p560_0.bmp"), 56, 56, -45, 0x5E6A5E, 0x202020));
    p.push_back(LeverPicture(Panel("p560_1.bmp"), 56, 56, 45, 0x5E6A5E, 0x202020));
    // Produces rn-1 to rn2: s = -1 gives state 2, s = 0 gives state 1, and s = 1 and s = 2 both
    // give state 0.
    for (int s = -1; s <= 2; ++s)
        p.push_back(KnifePicture(Panel("rn" + std::to_string(s) + ".bmp"), 64, 96,
                                 s < 0 ? 2 : (s == 0 ? 1 : 0), 0x5A5E66));
    // v3c-1, v3c0 and v3c1 at -45, 0 and 45 degrees.
    for (int s = -1; s <= 1; ++s)
        p.push_back(LeverPicture(Panel("v3c" + std::to_string(s) + ".bmp"), 48, 48, s * 45,
                                 kKeyBlue, 0x202020));
    for (int s = -1; s <= 0; ++s)
        p.push_back(LeverPicture(Panel("tyco" + std::to_string(s) + ".bmp"), 48, 48, s * 45,
                                 kKeyBlue, 0xC0A020));
    p.push_back(KnifePicture(Panel("31_nz.bmp"), 160, 120, 2, 0x68685E));
    // Each of the four names gets three pictures, _hod, _torm and _otkl, for states 0, 1 and 2.
    for (const char* d : {"7101", "7102", "7103", "7118"}) {
        p.push_back(KnifePicture(Panel(std::string(d) + "_hod.bmp"), 200, 260, 0, 0x68685E));
        p.push_back(KnifePicture(Panel(std::string(d) + "_torm.bmp"), 200, 260, 1, 0x68685E));
        p.push_back(KnifePicture(Panel(std::string(d) + "_otkl.bmp"), 200, 260, 2, 0x68685E));
    }
    // Built directly as a PictureDef: the black disc of radius 14 is painted first and the orange
    // disc of radius 10 over it.
    p.push_back({Panel("blinker.bmp"),
                 32,
                 32,
                 {Fill(kKeyBlue), Round(16, 16, 14, 0x202020), Round(16, 16, 10, 0xFF5020)}});
    p.push_back(KnifePicture(Panel("201nozh1.bmp"), 200, 160, 0, 0x707070));
    p.push_back(KnifePicture(Panel("201nozh2.bmp"), 200, 160, 1, 0x707070));
    // Only fuse-1, fuse0 and fuse2 are made.
    for (int s : {-1, 0, 2})
        p.push_back(FusePicture(Panel("fuse" + std::to_string(s) + ".bmp"), s));
    p.push_back(
        {Panel("door_stab.bmp"),
         572,
         243,
         {Fill(0x646E64), Outline(0, 0, 572, 243, 5, 0x2A2E2A), Box(530, 100, 14, 44, 0x202020)}});
    p.push_back(
        {Panel("bogie.bmp"),
         430,
         50,
         {Fill(0x2A2A2A), Box(0, 20, 430, 12, 0x505050), Outline(0, 0, 430, 50, 3, 0x101010)}});
    // The hand brake pictures are written with the 2TE10U's, which borrows them.
    PictureDef louvres{Panel("zhalusi.bmp"), 120, 60, {Fill(0x303438)}};
    // Slats start at y = 6, 16, … 56: six slats 5 pixels high, 112 pixels wide with a 4-pixel
    // margin on each side.
    for (int y = 6; y < 60; y += 10) louvres.strokes.push_back(Box(4, y, 112, 5, 0x9AA0A6));
    p.push_back(std::move(louvres));
    return p;
}

// ---- the cab, in the section's frame: x across, y along toward the cab, z up. ----

constexpr UvRect kWall = {0.03f, 0.03f, 0.22f, 0.22f}; // cells of the cab picture
// Shorthand used by every cab part for cell k of the swatch picture cab.tga.
UvRect C(int k) {
    return Cell(k);
}

// The same eye point is handed to DialParts and returned by Chs4tCabDials, so the dial parts are
// built from the same point the dial table names.
constexpr Vec3 kChs4tEye{0.65f, 8.05f, 4.025f};
// Sixteen x positions, one lamp face each, placed by the loop that follows the dials.
constexpr float kLampX[] = {0.747f,  0.704f, 0.657f, 0.164f,  0.045f, 0.001f, -0.243f, -0.285f,
                            -0.454f, -0.5f,  -0.55f, -0.594f, 0.253f, 0.402f, 0.538f,  0.612f};

std::vector<ModelDef> CabModels(const std::string& dir) {
    std::vector<ModelDef> m;
    // The body comes from the family builder shared with the ChS4; only the cab below is built
    // here.
    m.push_back(Chs4FamilyBody(dir + "chs4t.mvm"));
    ModelDef cab{dir + "cab_pult.mvm", 1, {}};
    // Appends a slab between two corners, with the given texture cell, to the cab model.
    const auto slab = [&](Vec3 a, Vec3 b, UvRect uv) { cab.parts.push_back(MakeSlab(a, b, uv)); };
    // Floor, roof, walls with the windscreens and side windows open.
    slab({-1.5f, 7.3f, 2.85f}, {1.5f, 9.6f, 2.9f}, C(1));
    slab({-1.5f, 7.3f, 4.55f}, {1.5f, 9.6f, 4.6f}, C(2));
    // The front wall at y 9.55 to 9.6 is built from pieces: below the glass (z 2.9 to 3.35) and
    // above it (4.15 to 4.55).
    slab({-1.5f, 9.55f, 2.9f}, {1.5f, 9.6f, 3.35f}, kWall);
    slab({-1.5f, 9.55f, 4.15f}, {1.5f, 9.6f, 4.55f}, kWall);
    // Three posts leave two windscreen openings, from x = -1.35 to -0.1 and from 0.1 to 1.35.
    for (auto [x0, x1] : {std::pair{-1.5f, -1.35f}, std::pair{-0.1f, 0.1f}, std::pair{1.35f, 1.5f}})
        slab({x0, 9.55f, 3.35f}, {x1, 9.6f, 4.15f}, C(3));
    // Both side walls are 0.05 thick. Four slabs frame a side window from y = 8.0 to 9.2 and z =
    // 3.45 to 4.1.
    for (float x : {-1.55f, 1.5f}) {
        slab({x, 7.3f, 2.9f}, {x + 0.05f, 9.6f, 3.45f}, kWall);
        slab({x, 7.3f, 4.1f}, {x + 0.05f, 9.6f, 4.55f}, kWall);
        slab({x, 7.3f, 3.45f}, {x + 0.05f, 8.0f, 4.1f}, kWall);
        slab({x, 9.2f, 3.45f}, {x + 0.05f, 9.6f, 4.1f}, kWall);
    }
    // The back wall closes the cab at y = 7.3, where the floor and roof begin.
    slab({-1.5f, 7.3f, 2.9f}, {1.5f, 7.35f, 4.55f}, kWall);
    // Desk, its top and the instrument board leaning back behind the needles.
    slab({-0.7f, 8.7f, 2.9f}, {1.3f, 9.3f, 3.52f}, C(4));
    // The board is tilted -17 degrees about x and centred at z = 3.76. The night panel model sits
    // at that same height and tilt just in front of it.
    cab.parts.push_back(MakePanel({0.2f, 9.1f, 3.76f}, 1.9f, 0.4f, C(5), {-17, 0, 0}));
    // Each dial from the unit's dial table expands into several parts.
    for (const TDial& d : Chs4tCabDials().dials)
        for (Part& p : DialParts(d, kChs4tEye, C(8), C(11))) cab.parts.push_back(std::move(p));
    for (float x : kLampX)
        cab.parts.push_back(MakePanel({x, 9.05f, 3.624f}, 0.036f, 0.03f, C(6), {-20, 0, 0}));
    m.push_back(std::move(cab));
    // Handles and switches turn about their own z; needles lie in the x-z plane.
    m.push_back({dir + "kontr.mvm",
                 2,
                 {MakeCylinder({0, 0, 0.03f}, {0.04f, 0.04f, 0.06f}, C(7)),
                  MakeBox({0, 0.09f, 0.06f}, {0.025f, 0.18f, 0.02f}, C(6)),
                  MakeCylinder({0, 0.18f, 0.08f}, {0.03f, 0.03f, 0.05f}, C(14))}});
    m.push_back({dir + "reversivka.mvm",
                 1,
                 {MakeCylinder({0, 0, 0.04f}, {0.04f, 0.04f, 0.08f}, C(7)),
                  MakeBox({0, 0.07f, 0.08f}, {0.02f, 0.14f, 0.02f}, C(6))}});
    // The needle and pointer models sit 0.004 toward the eye (-y) so they stand in front of their
    // faces. Each box starts slightly behind its pivot and reaches most of its length beyond it.
    m.push_back(
        {dir + "limb.mvm", 2, {MakeBox({0, -0.004f, 0.015f}, {0.003f, 0.004f, 0.03f}, C(11))}});
    m.push_back({dir + "paketnik.mvm",
                 2,
                 {MakeCylinder({0, 0, 0.015f}, {0.05f, 0.05f, 0.03f}, C(7)),
                  MakeBox({0, 0.02f, 0.035f}, {0.012f, 0.05f, 0.012f}, C(12))}});
    m.push_back({dir + "strelka_man.mvm",
                 2,
                 {MakeBox({0, -0.004f, 0.02f}, {0.004f, 0.002f, 0.045f}, C(14))}});
    m.push_back(
        {dir + "ukaz_ps.mvm", 2, {MakeBox({0, -0.004f, 0.015f}, {0.004f, 0.002f, 0.035f}, C(14))}});
    m.push_back({dir + "strelka_amp.mvm",
                 2,
                 {MakeBox({0, -0.004f, 0.013f}, {0.003f, 0.002f, 0.03f}, C(14))}});
    // Both lamp models are the same panel carrying the whole picture (UV 0 to 1), so their look
    // comes only from the lamp picture applied.
    for (const char* lamp : {"lamp_small.mvm", "lamp.mvm"})
        m.push_back(
            {dir + lamp,
             2,
             {MakePanel({0, -0.002f, 0}, 0.032f, 0.026f, UvRect{0, 0, 1, 1}, {-20, 0, 0})}});
    m.push_back({dir + "kontr_reostat.mvm",
                 2,
                 {MakeBox({0, 0, 0.04f}, {0.015f, 0.015f, 0.08f}, C(6)),
                  MakeCylinder({0, 0, 0.085f}, {0.025f, 0.025f, 0.025f}, C(14))}});
    m.push_back({dir + "night_prib1.mvm",
                 1,
                 {MakePanel({0.5f, 9.04f, 3.76f}, 1.2f, 0.3f, C(9), {-17, 0, 0})}});
    ModelDef beams{dir + "lights.mvm", 1, {}};
    // A single ground-shaped part 3 m wide and 60 m long, centred 40 m ahead of the section's
    // middle.
    Part beam{Shape::Ground, {0, 40.0f, 1.0f}, {3.0f, 60.0f, 0}, UvRect{0, 0, 1, 1}};
    beams.parts.push_back(beam);
    m.push_back(std::move(beams));
    return m;
}

std::vector<PictureDef> CabPictures(const std::string& dir) {
    std::vector<PictureDef> p;
    p.push_back({dir + "kuzov.tga",
                 256,
                 256,
                 {Fill(0xA03028), Box(64, 0, 64, 64, 0x6A6E72), Box(128, 0, 64, 64, 0x262626),
                  Box(192, 0, 64, 64, 0x1E1E1E), Box(0, 98, 256, 12, 0xE8E4D8),
                  Box(16, 72, 40, 22, 0x2A3440), Box(200, 72, 40, 22, 0x2A3440),
                  Box(110, 70, 36, 28, 0x24364A), Box(14, 134, 44, 30, 0x2A3440),
                  Box(70, 134, 44, 30, 0x2A3440), Box(0, 176, 128, 12, 0xE8E4D8)}});
    // Sixteen swatches; C(k) above picks cell k of this picture, up to cell 14.
    p.push_back({dir + "cab.tga",
                 256,
                 256,
                 {Swatches({0x8A9A8E, 0x4A4440, 0xD8D8D0, 0x303438, 0x44505A, 0x2E3236, 0x1A1A1A,
                            0x8A8E92, 0xF0F0F0, 0xFFF0C0, 0x202226, 0x101010, 0xFFD040, 0x404448,
                            0xD01818, 0x5E6A72})}});
    const std::pair<const char*, uint32_t> lamps[] = {
        {"lamp_ept_s.bmp", 0x40E060},   {"lamp_ept_p.bmp", 0xFFD040},
        {"lamp_ept_t.bmp", 0xFF4030},   {"lamp_nasos.bmp", 0xFFD040},
        {"lamp_ps0.bmp", 0x40E060},     {"lamp_ps_prom.bmp", 0xFFD040},
        {"lamp_blok850.bmp", 0xFF4030}, {"lamp_zemlya.bmp", 0xFF4030},
        {"lamp_torm.bmp", 0xFF4030},    {"lamp_380.bmp", 0xFFD040},
        {"lamp_vspom.bmp", 0xFFD040},   {"lamp_pesok.bmp", 0xF0F0F0},
        {"lamp_vent1.bmp", 0xFFD040},   {"lamp_vent2.bmp", 0xFFD040},
        {"lamp_compr1.bmp", 0xFFD040},  {"lamp_compr2.bmp", 0xFFD040},
    };
    // Each lamp picture gets its own lit colour; the names are joined onto the unit's cab folder.
    for (const auto& [name, colour] : lamps) p.push_back(LampPicture(dir + name, colour));
    return p;
}

} // namespace

// The unit turns a needle about y before tilting it about x: the manometers (kgf/cm2)
// also turned 14 degrees about z, the controller's position, then the electric meters:
// motor currents and voltage (x 100 A, x 100 V), line voltage (kV), the load, two
// spare ammeters at rest and the battery voltmeter.
TCabDials Chs4tCabDials() {
    // Pressure gauges take their position as given, turn 14 degrees about axis 3 and tilt 14 about
    // axis 1, with radius 0.05.
    const auto gauge = [](Vec3 at, TDialScale scale) {
        return TDial{{at, {{3, 14.0f}}, 2, {{1, 14.0f}}, {0, 0, 1}}, scale, 0.05f};
    };
    // Electric meters share the board's depth y = 9.071 and its 20-degree tilt, with radius 0.036.
    // Only x, height and scale vary.
    const auto meter = [](float x, float z, TDialScale scale) {
        return TDial{{{x, 9.071f, z}, {}, 2, {{1, 20.0f}}, {0, 0, 1}}, scale, 0.036f};
    };
    // The dial table names the unit, the model its dials sit in, and the eye point, followed by
    // the dials. The controller's "КМ" dial is written out in full with an extra field instead of
    // going through Labelled.
    return {"chs4t",
            "cab_pult.mvm",
            kChs4tEye,
            {Labelled(gauge({0.899f, 9.098f, 3.876f}, {130, -26.9f, 0, 10, 0.5f, 2}), "ТМ\nат"),
             Labelled(gauge({1.025f, 9.064f, 3.871f}, {130, -27.1f, 0, 10, 0.5f, 2}), "УР\nат"),
             Labelled(gauge({0.974f, 9.052f, 3.762f}, {130, -25.8f, 0, 10, 0.5f, 2}), "ЭДТ\nат"),
             Labelled(gauge({0.9f, 9.048f, 3.664f}, {130, -16.4f, 0, 16, 1, 4}), "ГР\nат"),
             Labelled(gauge({1.023f, 9.014f, 3.656f}, {130, -25.8f, 0, 10, 0.5f, 2}), "ТЦ\nат"),
             {{{0.493f, 9.069f, 3.701f}, {}, 2, {{1, 20.0f}}, {0, 0, 1}},
              {137, -9.6f, 0, 28, 1, 4},
              0.04f,
              0.004f,
              "КМ"},
             Labelled(meter(0.756f, 3.705f, {115, -0.115f, 0, 2000, 100, 500, 100}), "А\nТД6 ×100"),
             Labelled(meter(0.669f, 3.705f, {115, -0.115f, 0, 2000, 100, 500, 100}), "А\nТД1 ×100"),
             Labelled(meter(0.582f, 3.705f, {115, -0.23f, 0, 1000, 50, 200, 100}), "В\nТД ×100"),
             Labelled(meter(0.405f, 3.704f, {115, -4.4f, 0, 50, 2.5f, 10}), "кВ\nКС"),
             Labelled(meter(0.256f, 3.705f, {115, -1.5f, 0, 150, 10, 50}), "А\nЗАРЯД"),
             // Two needles wired to nothing rest at 0 and 115 degrees: the faces of
             // spare motor ammeters, each needle on its zero.
             Labelled(meter(0.17f, 3.705f, {0, -0.115f, 0, 2000, 100, 500, 100}), "А\nТД ×100"),
             Labelled(meter(0.083f, 3.704f, {115, -0.115f, 0, 2000, 100, 500, 100}), "А\nТД ×100"),
             Labelled(meter(0.001f, 3.704f, {115, -2.4f, 0, 100, 5, 25}), "В\nБАТ")}};
}

// Panel pictures are made once. Then every unit folder named "chs4t" adds its own cab models and
// pictures under Data\chs4t\<locNum>\. With no such folder, only the panel pictures are returned.
AssetSet Chs4tAssets() {
    AssetSet a;
    a.pictures = PanelPictures();
    for (const UnitFolder& u : UnitFolders()) {
        if (u.folder != "chs4t") continue;
        const std::string dir = "Data\\chs4t\\" + u.locNum + "\\";
        for (ModelDef& m : CabModels(dir)) a.models.push_back(std::move(m));
        for (PictureDef& p : CabPictures(dir)) a.pictures.push_back(std::move(p));
    }
    return a;
}

} // namespace demo
