// The ChS8's own cab, bodies and panel pictures. The cab is built in the unit's desk
// frame (x forward, y to the left, z up; 0.6 m right of the centre line, 6.5 m ahead of
// the section's middle, 3.75 m above the rail), where the unit places its parts; panel
// views are 1024 x 768 and controls are drawn at their size times their scale.
#include "tools/demo_content/assets.h"
#include "tools/demo_content/cab_dials.h"
#include "tools/demo_content/unit_painters.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace demo {

namespace {

std::string Panel(const std::string& name) {
    return "Data\\chs8\\" + name;
}

// ---- panel pictures ----------------------------------------------------------

// The rectangles of the other views on the plan, section 1 above, section 2 below.
struct PlanBox {
    int x1, y1, x2, y2;
    uint32_t colour;
    std::vector<std::string> name;
};
const PlanBox kPlanBoxes[] = {
    {22, 197, 91, 273, 0x4A6A8A, {"КАБИНА"}},
    {794, 152, 913, 278, 0x5A6A7A, {"ПНЕВМО-", "ПАНЕЛЬ"}},
    {794, 530, 913, 656, 0x5A6A7A, {"ПНЕВМО-", "ПАНЕЛЬ"}},
    {92, 141, 150, 196, 0x6A6A5A, {"ЗА", "КАБИНОЙ"}},
    {92, 572, 150, 627, 0x6A6A5A, {"ЗА", "КАБИНОЙ"}},
    {184, 113, 260, 180, 0x8A7A5A, {"АЗВ И", "БЛОК 850"}},
    {184, 494, 260, 561, 0x8A7A5A, {"АЗВ И", "БЛОК 850"}},
    {262, 113, 330, 180, 0x5A7A6A, {"УНИПУЛЬС"}},
    {262, 494, 330, 561, 0x5A7A6A, {"УНИПУЛЬС"}},
    {332, 113, 409, 180, 0x7A6A5A, {"КЛЕММЫ 1"}},
    {332, 494, 409, 561, 0x7A6A5A, {"КЛЕММЫ 2"}},
    {184, 182, 260, 278, 0x6A5A7A, {"РЕЛЕ"}},
    {184, 563, 260, 659, 0x6A5A7A, {"РЕЛЕ"}},
    {411, 113, 600, 278, 0xA04030, {"ВЫСОКОВОЛЬТНАЯ", "КАМЕРА"}},
    {411, 494, 600, 659, 0xA04030, {"ВЫСОКОВОЛЬТНАЯ", "КАМЕРА"}},
    {602, 113, 680, 180, 0x5A6A8A, {"ПУМ"}},
    {602, 494, 680, 561, 0x5A6A8A, {"ПУМ"}},
    {602, 182, 640, 278, 0x707060, {"ПР1"}},
    {642, 182, 680, 278, 0x606070, {"ПР2"}},
    {602, 563, 640, 659, 0x707060, {"ПР1"}},
    {642, 563, 680, 659, 0x606070, {"ПР2"}},
    {682, 113, 740, 278, 0x4A5A4A, {"РЕВЕР-", "СОР"}},
    {742, 113, 792, 278, 0x4A5A4A, {"КОН-", "ТАК-", "ТОРЫ"}},
    {682, 494, 740, 659, 0x4A5A4A, {"РЕВЕР-", "СОР"}},
    {742, 494, 792, 659, 0x4A5A4A, {"КОН-", "ТАК-", "ТОРЫ"}},
};

PictureDef SectionsPlan() {
    PictureDef p{Panel("chs8_sections.bmp"), kPlanWidth, kPlanHeight, {Fill(0x202428)}};
    for (int top : {100, 481}) {
        p.strokes.push_back(Box(10, top, 1004, 192, 0x8C8A80)); // floor of the body
        p.strokes.push_back(Outline(10, top, 1004, 192, 6, 0x3A3A3A));
    }
    p.strokes.push_back(Box(10, 100, 130, 192, 0x4A6A8A));  // section 1's cab
    p.strokes.push_back(Box(884, 481, 130, 192, 0x4A6A8A)); // section 2's cab, at the far end
    p.strokes.push_back(Box(0, 292, 1024, 189, 0x303030));  // the coupling between them
    for (const PlanBox& b : kPlanBoxes) {
        p.strokes.push_back(Box(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1, b.colour));
        p.strokes.push_back(Outline(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1, 1, 0x101010));
        // What the box opens, its lines centred in it.
        const std::vector<std::string>& lines = b.name;
        const int top = (b.y1 + b.y2) / 2 - (10 * static_cast<int>(lines.size()) - 3) / 2;
        for (size_t k = 0; k < lines.size(); ++k) {
            const int w = raster::Canvas::TextWidth(lines[k], 1);
            p.strokes.push_back(Label((b.x1 + b.x2 - w) / 2, top + 10 * static_cast<int>(k), 1,
                                      lines[k], 0xF8F8F0));
        }
    }
    p.strokes.push_back(Label(440, 60, 3, "1", 0xF0F0F0));
    p.strokes.push_back(Label(440, 440, 3, "2", 0xF0F0F0)); // in the coupling, above its section
    return p;
}

constexpr int kBlockTitleY = 40;

std::vector<PictureDef> PanelPictures() {
    std::vector<PictureDef> p;
    p.push_back(SectionsPlan());
    const char* views[] = {"cabdown.bmp",  "pnevmo1.bmp",      "pnevmo2.bmp",      "zadcab1.bmp",
                           "zadcab2.bmp",  "azv_850blok1.bmp", "azv_850blok2.bmp", "unipuls1.bmp",
                           "unipuls2.bmp", "klem_sborka1.bmp", "klem_sborka2.bmp", "relays1.bmp",
                           "relays2.bmp",  "vvk.bmp",          "pum_skoda.bmp",    "pr1.bmp",
                           "pr2.bmp",      "reversora.bmp"};
    int seed = 11;
    for (const char* v : views) {
        p.push_back(CabinetPicture(Panel(v), seed % 2 ? 0x5E6A5E : 0x66665C, seed));
        // Block 850's protection relay is put back by the button at (600, 600).
        if (std::string(v).starts_with("azv_850blok")) {
            PictureDef& block = p.back();
            block.strokes.push_back(Box(560, 648, 126, 44, 0x202428));
            block.strokes.push_back(Label(566, 654, 2, "ВОЗВРАТ", 0xF0F0F0));
            block.strokes.push_back(Label(566, 674, 1, "РЕЛЕ ЗАЩИТЫ", 0xF0F0F0));
            // The title at the top, on the screen in a window of 720 lines too.
            block.strokes.push_back(Box(20, kBlockTitleY, 200, 30, 0x202428));
            block.strokes.push_back(Label(28, kBlockTitleY + 8, 2, "БЛОК 850", 0xF0F0F0));
        }
        ++seed;
    }
    for (int f = 1; f <= 3; ++f)
        p.push_back(FanPicture(Panel("vspom" + std::to_string(f) + ".bmp"), 100, f));
    for (int a = 10; a <= 45; a += 5)
        p.push_back(ServoDialPicture(Panel("p157_" + std::to_string(a) + ".bmp"), a));
    const std::pair<const char*, double> paks[] = {
        {"pak0.bmp", -60}, {"pak1.bmp", 0}, {"pak2.bmp", 60}, {"pak7.bmp", 120}};
    for (const auto& [name, angle] : paks)
        p.push_back(LeverPicture(Panel(name), 64, 64, angle, kKeyBlue, 0xC02020));
    p.push_back(ButtonPicture(Panel("knopka1.bmp"), 40, 0x2A7A2A, false));
    p.push_back(ButtonPicture(Panel("knopka2.bmp"), 40, 0x2A7A2A, true));
    for (int s = 0; s <= 2; ++s)
        p.push_back(LeverPicture(Panel("avar_sw" + std::to_string(s) + ".bmp"), 48, 64,
                                 -45.0 + 45.0 * s, kKeyBlue, 0xE0C020));
    p.push_back(LeverPicture(Panel("rog1.bmp"), 48, 64, -30, kKeyBlue, 0x303030));
    p.push_back(LeverPicture(Panel("rog2.bmp"), 48, 64, 30, kKeyBlue, 0x303030));
    p.push_back(KnifePicture(Panel("221_0.bmp"), 96, 128, 1, 0x5E6A5E));
    p.push_back(KnifePicture(Panel("221_1.bmp"), 96, 128, 0, 0x5E6A5E));
    p.push_back(KnifePicture(Panel("p560_0.bmp"), 80, 80, 1, 0x5A5E66));
    p.push_back(KnifePicture(Panel("p560_1.bmp"), 80, 80, 0, 0x5A5E66));
    p.push_back({Panel("blinker.bmp"),
                 32,
                 32,
                 {Fill(kKeyBlue), Round(16, 16, 14, 0x202020), Round(16, 16, 10, 0xFF5020)}});
    for (int s : {-1, 0, 2})
        p.push_back(FusePicture(Panel("fuse" + std::to_string(s) + ".bmp"), s));
    // Panel switches by shown state: -1 closed, 0 open, 1 forced closed, 2 forced open.
    const auto knife = [](int s) { return s == 2 ? 1 : (s == 0 ? 1 : 0); };
    for (int s = -1; s <= 2; ++s)
        p.push_back(
            KnifePicture(Panel("rn" + std::to_string(s) + ".bmp"), 64, 96, knife(s), 0x5E6A5E));
    for (int s = -1; s <= 1; ++s)
        p.push_back(LeverPicture(Panel("v40e" + std::to_string(s) + ".bmp"), 48, 48, s * 45,
                                 kKeyBlue, 0x202020));
    for (int s : {-1, 0, 2}) {
        p.push_back(KnifePicture(Panel("rp700pcl" + std::to_string(s) + ".bmp"), 64, 80, knife(s),
                                 0x646E64));
        for (const char* side : {"l", "r"})
            p.push_back(
                KnifePicture(Panel(std::string("h-t_") + side + "_" + std::to_string(s) + ".bmp"),
                             80, 64, knife(s), 0x5A5E66));
    }
    for (int s : {-1, 0})
        for (const char* side : {"dl", "dr"})
            p.push_back(
                LeverPicture(Panel(std::string("h-t_") + side + "_" + std::to_string(s) + ".bmp"),
                             40, 40, s == 0 ? 45 : -45, 0x5A5E66, 0xD0D0D0));
    p.push_back(LeverPicture(Panel("revers_r.bmp"), 96, 96, 40, 0x646E64, 0x202020));
    p.push_back(LeverPicture(Panel("revers_l.bmp"), 96, 96, -40, 0x646E64, 0x202020));
    // Doors, hand brakes and the running gear of the plan.
    p.push_back({Panel("door_stab.bmp"),
                 400,
                 400,
                 {Fill(0x646E64), Outline(0, 0, 400, 400, 6, 0x2A2E2A),
                  Box(30, 180, 14, 40, 0x202020), Spots(0, 0, 400, 400, 5, 17)}});
    p.push_back({Panel("door4.bmp"),
                 256,
                 384,
                 {Fill(0x646E64), Outline(0, 0, 256, 384, 5, 0x2A2E2A),
                  Box(20, 170, 14, 44, 0x202020), Spots(0, 0, 256, 384, 5, 61)}});
    p.push_back(
        {Panel("door_pr.tga"),
         256,
         512,
         {Fill(0x5E6A5E), Outline(0, 0, 256, 512, 6, 0x2A2E2A), Box(210, 240, 20, 40, 0x202020)}});
    // The hand brakes (the second at y 680 on the plan) and the bogies (the second
    // section's at y 676) end within a 720-pixel window.
    for (int k = 1; k <= 2; ++k) {
        const std::string base = "handbrake" + std::to_string(k) + "_";
        p.push_back(LeverPicture(Panel(base + "0.bmp"), 32, 40, -45, 0x8C8A80, 0xC0A020));
        p.push_back(LeverPicture(Panel(base + "1.bmp"), 32, 40, 45, 0x8C8A80, 0xC02020));
    }
    p.push_back(
        {Panel("bogie1.bmp"),
         300,
         40,
         {Fill(0x2A2A2A), Box(0, 16, 300, 10, 0x505050), Outline(0, 0, 300, 40, 3, 0x101010)}});
    // The wheel of the plan, koleso.bmp, is written with the VL82's pictures, which use it too.
    return p;
}

// ---- the cab -------------------------------------------------------------------

// The driver's eye in the desk frame (x ahead, y to the left, z up; its origin 0.6 m
// right of the centre line, 6.5 m ahead of the section's middle, 3.75 m up).
constexpr Vec3 kChs8Eye{0, 0, -0.1f};

// Lamps of the row: where along it the unit moves the lamp model.
const float kLampY[] = {0.0f, 0.717f, 0.04f, 0.757f, 0.08f, 0.797f, 0.12f, 0.837f, 0.16f, 0.877f,
                        0.2f, 0.917f, 0.24f, 0.957f, 0.28f, 0.997f, 0.32f, 1.037f, 0.36f, 1.077f};
constexpr float kLampX = 1.03f, kLampZ = -0.375f;
constexpr Vec3 kFaceTurn{-20, 0, -90}; // lying in the desk's face, read by the driver

std::vector<ModelDef> CabModels(const std::string& dir) {
    std::vector<ModelDef> m;
    const UvRect wall = Cell(4), floor = Cell(5), ceiling = Cell(6), trim = Cell(7);
    // Walls with the windscreens and side windows open.
    m.push_back({dir + "cab_stenki.mvm", 1, CabShell(2.15f, 0.5f, {wall, floor, ceiling, trim})});
    // The desk across the front: its top, the leaning board of the instruments with a
    // dial under every needle and a socket under every lamp.
    ModelDef desk{
        dir + "pult.mvm", 1, {MakeSlab({0.62f, -0.95f, -1.85f}, {1.45f, 2.15f, -0.6f}, Cell(8))}};
    // The board lies in the plane of the electric meters' faces, behind the gauges.
    const std::vector<TDial> dials = Chs8CabDials().dials;
    desk.parts.push_back(DialBoard(dials[5], dials, kChs8Eye, 0.03f, 0.012f, Cell(9)));
    for (const TDial& d : dials)
        for (Part& p : DialParts(d, kChs8Eye, Cell(15), Cell(10)))
            desk.parts.push_back(std::move(p));
    for (float y : kLampY)
        desk.parts.push_back(
            MakePanel({kLampX + 0.005f, y, kLampZ}, 0.036f, 0.026f, Cell(10), kFaceTurn));
    m.push_back(desk);
    m.push_back({dir + "lights.mvm",
                 1,
                 {Part{Shape::Cone,
                       {0, 18.0f, 2.3f},
                       {5.0f, 5.0f, 18.0f},
                       UvRect{0, 0, 1, 1},
                       {-90, 0, 0}}}});
    {
        Part handle = MakeBox({0.09f, 0, 0.06f}, {0.18f, 0.025f, 0.02f}, Cell(11));
        m.push_back({dir + "kontroller.mvm",
                     2,
                     {MakeCylinder({0, 0, 0.03f}, {0.03f, 0.03f, 0.06f}, Cell(12)), handle,
                      MakeCylinder({0.18f, 0, 0.08f}, {0.03f, 0.03f, 0.05f}, Cell(11))}});
    }
    const auto lever = [&](const std::string& name, Vec3 at, std::vector<float> angles) {
        Part arm = MakeBox({at.x + 0.06f, at.y, at.z + 0.05f}, {0.12f, 0.02f, 0.02f}, Cell(11));
        arm.animAxis = 3;
        arm.pivot = {at.x, at.y, at.z};
        arm.frameAngles = std::move(angles);
        m.push_back(
            {dir + name,
             static_cast<int>(arm.frameAngles.size()),
             {MakeCylinder({at.x, at.y, at.z + 0.02f}, {0.04f, 0.04f, 0.06f}, Cell(12)), arm}});
    };
    lever("reversivka.mvm", {0.72f, -0.35f, -0.58f}, {-35, 0, 35});
    lever("reostat_kontr.mvm", {0.7f, 0.35f, -0.58f}, {-30, 0, 30});
    lever("paketnik2.mvm", {0.9f, -0.4f, -0.56f}, {-45, 0, 45});
    {
        Part pointer = MakeBox({0.025f, 0, 0.03f}, {0.05f, 0.012f, 0.012f}, Cell(11));
        pointer.animAxis = 3;
        pointer.frameAngles = {0, 45, 90, 135, 180, 225, 270, 315};
        m.push_back({dir + "paketnik.mvm",
                     8,
                     {MakeCylinder({0, 0, -0.005f}, {0.045f, 0.045f, 0.035f}, Cell(12)), pointer}});
    }
    {
        Part pointer = MakeBox({0, 0.015f, 0.004f}, {0.004f, 0.03f, 0.003f}, Cell(13));
        m.push_back({dir + "limb_gv.mvm",
                     2,
                     {Part{Shape::Ground, {0, 0, 0}, {0.07f, 0.07f, 0}, Cell(14)}, pointer}});
    }
    // Needles: red, 5 mm wide, along +z from the pivot.
    const auto needle = [&](const std::string& name, float length) {
        m.push_back({dir + name,
                     2,
                     {MakeBox({-0.004f, 0, length * 0.4f}, {0.002f, 0.005f, length}, Cell(13))}});
    };
    needle("strelka_man.mvm", 0.05f);
    needle("strelka_amp.mvm", 0.038f);
    m.push_back({dir + "lamp.mvm",
                 2,
                 {MakePanel({kLampX, 0, kLampZ}, 0.032f, 0.022f, UvRect{0, 0, 1, 1}, kFaceTurn)}});
    m.push_back(
        {dir + "limb_otopl.mvm", 2, {MakeDisc({-0.004f, 0, 0}, 0.03f, Cell(15), kFaceTurn)}});
    // The vigilance lamps of a cab without the KLUB stand on the board beside the lamps.
    m.push_back(
        {dir + "pss.mvm", 1, {MakeDisc({1.02f, 0.62f, -0.2f}, 0.03f, Cell(13), kFaceTurn)}});
    m.push_back(
        {dir + "propusk.mvm", 1, {MakeDisc({1.02f, 0.66f, -0.2f}, 0.03f, Cell(15), kFaceTurn)}});
    m.push_back(
        {dir + "lamp_ept.mvm", 2, {MakeDisc({-0.004f, 0, 0}, 0.026f, Cell(15), kFaceTurn)}});
    return m;
}

// A section's body, 16.4 m, its cab at +y, centred on the section's origin.
ModelDef Body(const std::string& path) {
    ModelDef m{path, 1, {}};
    const UvRect body{0.02f, 0.02f, 0.23f, 0.23f}, roof{0.27f, 0.02f, 0.48f, 0.23f};
    const UvRect frame{0.52f, 0.02f, 0.73f, 0.23f}, bogie{0.77f, 0.02f, 0.98f, 0.23f};
    const UvRect side{0.089f, 0.26f, 0.911f, 0.49f}, front{0.02f, 0.51f, 0.48f, 0.74f};
    constexpr float kX = 1.55f, kEnd = 8.2f, kFloor = 1.4f, kTop = 4.3f;
    m.parts.push_back(MakeSlab({-kX, -kEnd, kFloor}, {kX, kEnd, kTop}, body));
    m.parts.push_back(MakeBox({0, 0, 4.4f}, {2.8f, 15.6f, 0.25f}, roof));
    m.parts.push_back(MakeBox({0, 0, 1.2f}, {2.9f, 16.4f, 0.45f}, frame));
    for (float y : {-4.0f, 4.0f})
        m.parts.push_back(MakeBox({0, y, 0.6f}, {2.5f, 4.0f, 0.6f}, bogie));
    for (float x : {kX + 0.01f, -kX - 0.01f})
        m.parts.push_back(
            MakePanel({x, 0, 3.0f}, 13.0f, 1.6f, side, {0, 0, x > 0 ? 90.0f : -90.0f}));
    m.parts.push_back(MakePanel({0, kEnd + 0.01f, 3.0f}, 2.9f, 2.2f, front, {0, 0, 180}));
    m.parts.push_back(MakePanel({0, -kEnd - 0.01f, 3.0f}, 2.9f, 2.2f, front));
    return m;
}

std::vector<PictureDef> CabPictures(const std::string& dir) {
    std::vector<PictureDef> p;
    // Body: red-brown with a light band, windows and the front.
    p.push_back({dir + "chs8.bmp",
                 256,
                 256,
                 {Fill(0x8A2A22), Box(64, 0, 64, 64, 0x6A6E72), Box(128, 0, 64, 64, 0x262626),
                  Box(192, 0, 64, 64, 0x1E1E1E), Box(0, 98, 256, 10, 0xE8E4D8),
                  Box(20, 72, 36, 22, 0x2A3440), Box(80, 72, 36, 22, 0x2A3440),
                  Box(140, 72, 36, 22, 0x2A3440), Box(200, 72, 36, 22, 0x2A3440),
                  Box(10, 134, 48, 26, 0x24364A), Box(70, 134, 48, 26, 0x24364A),
                  Box(0, 172, 128, 10, 0xE8E4D8)}});
    p.push_back({dir + "inside.bmp",
                 256,
                 256,
                 {Swatches({0x303030, 0x303030, 0x303030, 0x303030, 0x8A9A8E, 0x4A4440, 0xD8D8D0,
                            0x303030}),
                  Spots(0, 0, 256, 256, 6, 71)}});
    PictureDef desk{dir + "cab_pult.tga",
                    256,
                    256,
                    {Swatches({0x202020, 0x202020, 0xFFD040, 0x202020, 0x5E6A72, 0x4A4A48, 0xDCDCD4,
                               0x303438, 0x44505A, 0x2E3236, 0x1A1A1A, 0x8A8E92, 0x303030, 0xD01818,
                               0xE8E4D8, 0xF0F0F0})}};
    p.push_back(desk);
    const std::pair<const char*, uint32_t> lamps[] = {
        {"lamp_vspom.bmp", 0xFFD040},  {"lamp_blok850.bmp", 0xFF4030},
        {"lamp_nasos.bmp", 0xFFD040},  {"lamp_vent.bmp", 0xFFD040},
        {"lamp_compr.bmp", 0xFFD040},  {"lamp_zem_sil.bmp", 0xFF4030},
        {"lamp_zem_vp.bmp", 0xFF4030}, {"lamp_380.bmp", 0x40E060}};
    for (const auto& [name, colour] : lamps) p.push_back(LampPicture(dir + name, colour));
    return p;
}

} // namespace

// The pressure gauges' needles turn about x after a turn of 14 degrees about z and -17
// about y; the electric meters' after -20 about y. Pressures in kgf/cm2 above; below the
// battery voltmeter, the EPT ammeter, motor currents and voltage (x 100 A, x 100 V), the
// line voltmeter (kV), the battery ammeter, the load and the battery's voltage, and two
// meters at rest.
TCabDials Chs8CabDials() {
    const auto gauge = [](float y, TDialScale scale) {
        return TDial{
            {{1.04f, y, -0.3f}, {{3, 14.0f}, {2, -17.0f}}, 1, {}, {0, 0, 1}}, scale, 0.054f};
    };
    const auto meter = [](int k, TDialScale scale) {
        const float y = -0.123f + static_cast<float>(k) * (1.274f + 0.123f) / 12.0f;
        return TDial{{{1.033f, y, -0.45f - 0.00025f * static_cast<float>(k)},
                      {{2, -20.0f}},
                      1,
                      {},
                      {0, 0, 1}},
                     scale,
                     0.042f};
    };
    // Both sections' controller positions are written across the third meter's face
    // (y 0.145 and 0.08, z -0.45, up to two figures 0.025 tall running to -y): windows
    // keep the marks from under them.
    const auto windowed = [](TDial dial) {
        for (const float left : {0.145f, 0.08f})
            dial.windows.push_back(
                {{1.032f, left - 0.037f, -0.457f}, {1.032f, left + 0.002f, -0.429f}});
        return dial;
    };
    return {"chs8",
            "pult.mvm",
            kChs8Eye,
            {Labelled(gauge(-0.05f, {130, -16.4f, 0, 16, 1, 4}), "ГР\nат"),
             Labelled(gauge(0.1f, {130, -25.5f, 0, 10, 0.5f, 2}), "УР\nат"),
             Labelled(gauge(0.25f, {130, -25.7f, 0, 10, 0.5f, 2}), "ТМ\nат"),
             Labelled(gauge(0.4f, {130, -25.5f, 0, 10, 0.5f, 2}), "ТЦ\nат"),
             Labelled(gauge(0.55f, {130, -25.5f, 0, 10, 0.5f, 2}), "ЭДТ\nат"),
             Labelled(meter(0, {115, -2.4f, 0, 100, 5, 25}), "В\nБАТ"),
             Labelled(meter(1, {115, -24, 0, 10, 0.5f, 2}), "А\nЭПТ"),
             Labelled(windowed(meter(2, {115, -0.092f, 0, 2500, 100, 500, 100})), "А\nТД ×100"),
             Labelled(meter(3, {115, -0.092f, 0, 2500, 100, 500, 100}), "А\nТД ×100"),
             Labelled(meter(4, {115, -0.092f, 0, 2500, 100, 500, 100}), "А\nТД ×100"),
             Labelled(meter(5, {115, -0.092f, 0, 2500, 100, 500, 100}), "А\nТД ×100"),
             Labelled(meter(6, {115, -0.23f, 0, 1000, 50, 200, 100}), "В\nТД ×100"),
             Labelled(meter(7, {115, -5.8f, 0, 35, 2.5f, 10}), "кВ\nКС"),
             Labelled(meter(8, {0, -1.5f, -75, 75, 5, 50}), "А\nБАТ"),
             Labelled(meter(9, {115, -1.5f, 0, 150, 10, 50}), "А\nЦЕПИ"),
             Labelled(meter(10, {115, -2.3f, 0, 100, 5, 25}), "В\nБАТ"),
             // Two needles wired to nothing rest at 115 degrees: spare motor ammeters.
             Labelled(meter(11, {115, -0.092f, 0, 2500, 100, 500, 100}), "А\nТД ×100"),
             Labelled(meter(12, {115, -0.092f, 0, 2500, 100, 500, 100}), "А\nТД ×100")}};
}

AssetSet Chs8Assets() {
    AssetSet a;
    for (PictureDef& p : PanelPictures()) a.pictures.push_back(std::move(p));
    for (const UnitFolder& u : UnitFolders()) {
        if (u.folder != "chs8") continue;
        const std::string dir = "Data\\chs8\\" + u.locNum + "\\";
        for (ModelDef& m : CabModels(dir)) a.models.push_back(std::move(m));
        a.models.push_back(Body(dir + "chs8a.mvm"));
        a.models.push_back(Body(dir + "chs8b.mvm"));
        for (PictureDef& p : CabPictures(dir)) a.pictures.push_back(std::move(p));
    }
    return a;
}

} // namespace demo
