// The VL82's own demo content: the machine-room plan and the panel views its controls,
// breakers, cocks and terminals are placed on, the panel controls' pictures, the cab
// models of the desk frame (section frame: x across, y along with the cab end ahead, z
// up) and the two section bodies.
#include "tools/demo_content/assets.h"
#include "tools/demo_content/cab_dials.h"
#include "tools/demo_content/unit_painters.h"
#include "units/vl82/vl82_terminal_layout.h"

#include <string>
#include <utility>

namespace demo {

namespace {

std::string Panel(const std::string& name) {
    return "Data\\vl82\\" + name;
}

// The views' places on the plan (their click rectangles), section 1 above, section 2
// turned end for end below, all within a 1280 x 720 window.
struct PlanBox {
    int x1, y1, x2, y2;
    uint32_t colour;
};
const PlanBox kPlanBoxes[] = {
    {97, 181, 172, 248, 0x4A6A8A},  {852, 566, 927, 633, 0x4A6A8A}, {222, 129, 274, 247, 0x7A8A6A},
    {748, 517, 825, 634, 0x7A8A6A}, {345, 126, 483, 273, 0xA04030}, {539, 508, 677, 655, 0xA04030},
    {634, 127, 795, 260, 0x5A6A7A}, {228, 511, 388, 644, 0x5A6A7A}, {797, 127, 921, 260, 0x6A7A8A},
    {102, 511, 226, 644, 0x6A7A8A}, {485, 126, 633, 273, 0x8A5A40}, {390, 508, 537, 655, 0x8A5A40},
};

PictureDef Plan() {
    PictureDef p{Panel("machinnoe.bmp"), kPlanWidth, kPlanHeight, {Fill(0x202428)}};
    for (int top : {110, 495}) {
        p.strokes.push_back(Box(80, top, 870, 175, 0x8C8A80));
        p.strokes.push_back(Outline(80, top, 870, 175, 6, 0x3A3A3A));
    }
    for (const PlanBox& b : kPlanBoxes) {
        p.strokes.push_back(Box(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1, b.colour));
        p.strokes.push_back(Outline(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1, 1, 0x101010));
    }
    p.strokes.push_back(Label(110, 150, 2, "1", 0xF0F0F0));
    p.strokes.push_back(Label(880, 600, 2, "2", 0xF0F0F0));
    return p;
}

// A panel wall as large as the places on it need, with apparatus spots and the screws
// of the jumper terminals of its section-1 view, each pair labelled with its wire.
PictureDef Wall(const std::string& name, int w, int h, uint32_t colour, int seed, int view) {
    PictureDef p{Panel(name), w, h, {Fill(colour), Spots(0, 0, w, h, 4, seed)}};
    p.strokes.push_back(Outline(0, 0, w, h, 8, 0x2A2E2A));
    int32_t last = 0;
    int16_t lastY = -1;
    for (const vl82::TVl82Terminal& t : vl82::TerminalLayout()) {
        if (t.View != view) continue;
        p.strokes.push_back(Round(t.X, t.Y, 7, 0x202020));
        p.strokes.push_back(Round(t.X, t.Y, 5, 0xC8A040));
        if (t.Node != last || t.Y != lastY)
            p.strokes.push_back(Label(t.X + 34, t.Y - 4, 1, std::to_string(t.Node), 0xF0F0E0));
        last = t.Node;
        lastY = t.Y;
    }
    return p;
}

std::vector<PictureDef> PanelPictures() {
    std::vector<PictureDef> p;
    p.push_back(Plan());
    p.push_back(Wall("kabina.bmp", 1900, 1000, 0x5E6A72, 11, 2));
    p.push_back(Wall("tambur.bmp", 2100, 1900, 0x68685E, 12, 4));
    p.push_back(Wall("vvk1.bmp", 1024, 1000, 0x5E6A5E, 13, 6));
    p.push_back(Wall("pneumo1.bmp", 1024, 850, 0x646E64, 14, 8));
    p.push_back(Wall("pneumo2.bmp", 1024, 1100, 0x646E64, 15, 10));
    p.push_back(Wall("vvk2.bmp", 1400, 1400, 0x5E6A5E, 16, 12));
    for (const char* base : {"vent", "compr"})
        for (int f = 1; f <= 3; ++f)
            p.push_back(FanPicture(Panel(base + std::to_string(f) + ".bmp"),
                                   std::string(base) == "vent" ? 100 : 120, f));
    // A bogie frame over the tops of its wheels (the unit places frames 36 pixels above
    // the axles), the wheels showing below it.
    p.push_back(
        {Panel("bogie.bmp"),
         380,
         28,
         {Fill(0x2A2A2A), Box(0, 10, 380, 8, 0x505050), Outline(0, 0, 380, 28, 3, 0x101010)}});
    // The hand brake pictures are written with the M62's, which borrows them.
    // Panel controls: off, then on.
    const std::pair<const char*, const char*> levers[] = {
        {"tumb0.bmp", "tumb1.bmp"},
        {"pr_otkl.bmp", "pr_norm.bmp"},
        {"blok_shtor0.bmp", "blok_shtor1.bmp"},
        {"raz_sec_otkl.bmp", "raz_sec_vkl.bmp"},
        {"otkl_tp_0.bmp", "otkl_tp_1.bmp"},
    };
    for (const auto& [off, on] : levers) {
        p.push_back(LeverPicture(Panel(off), 40, 48, -40, 0x404040, 0xE0E0E0));
        p.push_back(LeverPicture(Panel(on), 40, 48, 40, 0x404040, 0x30C030));
    }
    p.push_back(KnifePicture(Panel("rubilnik46_0.bmp"), 96, 128, 1, 0x5E6A5E));
    p.push_back(KnifePicture(Panel("rubilnik46_1.bmp"), 96, 128, 0, 0x5E6A5E));
    p.push_back(KnifePicture(Panel("rub_ab_0.bmp"), 96, 128, 1, 0x5E6A5E));
    p.push_back(KnifePicture(Panel("rub_ab_1.bmp"), 96, 128, 0, 0x5E6A5E));
    // The switch group's position shown at one spot of the high-voltage chamber.
    p.push_back(KnifePicture(Panel("prt_perem.bmp"), 128, 96, 0, 0x5E6A5E));
    p.push_back(KnifePicture(Panel("prt_post.bmp"), 128, 96, 2, 0x5E6A5E));
    p.push_back(KnifePicture(Panel("prt_0.bmp"), 128, 96, 1, 0x5E6A5E));
    // Relays by state: closed, open, held closed, held open.
    p.push_back(KnifePicture(Panel("relay1_0.bmp"), 64, 96, 0, 0x5E6A5E));
    p.push_back(KnifePicture(Panel("relay1_-1.bmp"), 64, 96, 1, 0x5E6A5E));
    p.push_back(KnifePicture(Panel("relay1_1.bmp"), 64, 96, 0, 0x8A5A40));
    p.push_back(KnifePicture(Panel("relay1_2.bmp"), 64, 96, 1, 0x8A5A40));
    // The wheel of the plan is the ChS8's. The unit draws it at half size round centres
    // at y 703: 64 pixels keep the second section's wheels within a 720-pixel window.
    p.push_back({"Data\\chs8\\koleso.bmp",
                 64,
                 64,
                 {Fill(kKeyBlue), Round(32, 32, 31, 0x202020), Round(32, 32, 25, 0x6A6A6A),
                  Round(32, 32, 5, 0x202020)}});
    return p;
}

// ---- the cab, in the section's frame -----------------------------------------------

constexpr Vec3 kVl82Eye{0.775f, 6.0f, 3.55f};

// The unit tilts its needles 33 degrees about x and turns them about y: pressures in
// kgf/cm2 below, motor currents (A) and the line voltmeters (kV) above.
TDial Vl82Dial(Vec3 pivot, TDialScale scale, const char* label) {
    return {{pivot, {{1, 33.0f}}, 2, {}, {0, 0, 1}}, scale, 0.065f, 0.004f, label};
}

std::vector<ModelDef> CabModels(const std::string& dir) {
    std::vector<ModelDef> m;
    const UvRect wall = Cell(0), floor = Cell(1), ceiling = Cell(2), trim = Cell(3);
    constexpr float kX = 1.6f, kBack = 4.6f, kFront = 7.45f, kFloor = 2.3f, kTop = 4.4f;
    constexpr float kGlassLow = 3.05f, kGlassHigh = 3.95f;
    m.push_back({dir + "cab.mvm",
                 1,
                 {MakeSlab({-kX, kBack, kFloor - 0.05f}, {kX, kFront, kFloor}, floor),
                  MakeSlab({-kX, kBack, kTop}, {kX, kFront, kTop + 0.05f}, ceiling),
                  MakeSlab({-kX - 0.05f, kBack, kFloor}, {-kX, kFront, kTop}, wall),
                  MakeSlab({kX, kBack, kFloor}, {kX + 0.05f, 5.6f, kTop}, wall),
                  MakeSlab({kX, 5.6f, kFloor}, {kX + 0.05f, kFront, 2.95f}, wall),
                  MakeSlab({kX, 6.9f, 2.95f}, {kX + 0.05f, kFront, kTop}, wall),
                  MakeSlab({kX, 5.6f, 3.85f}, {kX + 0.05f, 6.9f, kTop}, wall),
                  MakeSlab({-kX, kBack - 0.05f, kFloor}, {kX, kBack, kTop}, wall),
                  MakeSlab({-kX, kFront, kFloor}, {kX, kFront + 0.05f, kGlassLow}, wall),
                  MakeSlab({-kX, kFront, kGlassHigh}, {kX, kFront + 0.05f, kTop}, wall),
                  MakeSlab({-kX, kFront, kGlassLow}, {-1.45f, kFront + 0.05f, kGlassHigh}, trim),
                  MakeSlab({-0.08f, kFront, kGlassLow}, {0.08f, kFront + 0.05f, kGlassHigh}, trim),
                  MakeSlab({1.45f, kFront, kGlassLow}, {kX, kFront + 0.05f, kGlassHigh}, trim)}});
    // The controller's handle is short and low: whichever way it turns, it stays out of
    // the driver's sight of the signal lamps behind it.
    m.push_back({dir + "kontroller.mvm",
                 2,
                 {MakeCylinder({0, 0, 0.025f}, {0.05f, 0.05f, 0.05f}, Cell(7)),
                  MakeBox({0.05f, 0, 0.045f}, {0.1f, 0.025f, 0.015f}, Cell(6)),
                  MakeCylinder({0.095f, 0, 0.06f}, {0.03f, 0.03f, 0.03f}, Cell(14))}});
    m.push_back({dir + "reversivka.mvm",
                 2,
                 {MakeCylinder({0, 0, 0.03f}, {0.04f, 0.04f, 0.06f}, Cell(7)),
                  MakeBox({0, -0.06f, 0.07f}, {0.02f, 0.12f, 0.02f}, Cell(11))}});
    // The desk: a body along the front, and the instrument boards leaning back 33 degrees
    // under the windscreen, in the plane the needles and lamps turn in, with a white dial
    // behind every needle.
    ModelDef desk{
        dir + "pult.mvm", 2, {MakeSlab({-1.5f, 6.25f, kFloor}, {1.5f, 7.1f, 2.9f}, Cell(4))}};
    constexpr Vec3 kBoardTurn{-33, 0, 0};
    desk.parts.push_back(
        MakeBox({0.82f, 6.972f, 3.155f}, {0.78f, 0.01f, 0.36f}, Cell(0), kBoardTurn));
    desk.parts.push_back(
        MakeBox({0.352f, 6.948f, 3.16f}, {0.17f, 0.01f, 0.31f}, Cell(0), kBoardTurn));
    for (const TDial& d : Vl82CabDials().dials)
        for (Part& p : DialParts(d, kVl82Eye, Cell(9), Cell(11)))
            desk.parts.push_back(std::move(p));
    m.push_back(desk);
    m.push_back({dir + "meters_light.mvm",
                 2,
                 // a strip of light over the instruments, not in front of the dials
                 {MakeBox({0.82f, 7.06f, 3.33f}, {0.78f, 0.004f, 0.03f}, Cell(12), {-33, 0, 0})}});
    m.push_back({dir + "ept.mvm",
                 2,
                 {MakeBox({0.74f, 7.075f, 3.385f}, {0.3f, 0.01f, 0.09f}, UvRect{0, 0, 1, 1},
                          {-33, 0, 0})}});
    const auto needle = [&](const char* name, float length) {
        m.push_back({dir + name,
                     2,
                     {MakeBox({0, -0.004f, length * 0.4f}, {0.004f, 0.004f, length}, Cell(14))}});
    };
    needle("strelka_man.mvm", 0.04f);
    m.push_back({dir + "tumbler.mvm",
                 2,
                 {MakeBox({0, 0, 0.01f}, {0.02f, 0.02f, 0.02f}, Cell(7)),
                  MakeBox({0, 0, 0.03f}, {0.008f, 0.008f, 0.04f}, Cell(8))}});
    m.push_back({dir + "kontr_op.mvm",
                 2,
                 {MakeCylinder({0, 0, 0.03f}, {0.04f, 0.04f, 0.06f}, Cell(7)),
                  MakeBox({0.07f, 0, 0.07f}, {0.14f, 0.02f, 0.02f}, Cell(11))}});
    needle("strelka_amp.mvm", 0.045f);
    m.push_back(
        {dir + "_395ept.mvm", 2, {MakeBox({0.05f, 0, 0.1f}, {0.06f, 0.06f, 0.05f}, Cell(0))}});
    m.push_back({dir + "lamp.mvm", 2, {MakeDisc({0, -0.004f, 0}, 0.03f, Cell(8))}});
    m.push_back(
        {dir + "lights_proj.mvm", 1, {MakeBox({0, 40.0f, 1.6f}, {3.0f, 60.0f, 2.0f}, Cell(8))}});
    m.push_back({dir + "tumbler2.mvm",
                 2,
                 {MakeBox({0, 0, 0.01f}, {0.02f, 0.02f, 0.02f}, Cell(7)),
                  MakeBox({0, 0, 0.035f}, {0.01f, 0.01f, 0.05f}, Cell(10))}});
    needle("strelka_amp2.mvm", 0.03f);
    return m;
}

// A section seen from outside: a 15.2 m body with its cab at +y (or at -y for the
// second section, which is drawn turned). The shell stays open at the front cab's
// windows, through which the driver looks.
ModelDef Body(const std::string& path, bool cabAhead) {
    ModelDef m{path, 1, {}};
    const UvRect body{0.02f, 0.02f, 0.23f, 0.23f}, roof{0.27f, 0.02f, 0.48f, 0.23f};
    const UvRect frame{0.52f, 0.02f, 0.73f, 0.23f};
    const float s = cabAhead ? 1.0f : -1.0f;
    constexpr float kX = 1.6f, kT = 0.03f, kEnd = 7.6f, kFloor = 1.4f, kTop = 4.45f;
    constexpr float kGlassLow = 3.05f, kGlassHigh = 3.95f;
    auto shell = [&](Vec3 a, Vec3 b) {
        m.parts.push_back(MakeSlab({a.x, s * a.y, a.z}, {b.x, s * b.y, b.z}, body));
    };
    shell({-kX, -kEnd, kFloor}, {kX, kEnd, kFloor + kT});
    shell({-kX, -kEnd, kTop - kT}, {kX, kEnd, kTop});
    for (float x : {kX, -kX - kT}) {
        shell({x, -kEnd, kFloor}, {x + kT, kEnd, 2.95f});
        shell({x, -kEnd, 3.85f}, {x + kT, kEnd, kTop});
        shell({x, -kEnd, 2.95f}, {x + kT, 5.6f, 3.85f});
        shell({x, 6.9f, 2.95f}, {x + kT, kEnd, 3.85f});
    }
    shell({-kX, kEnd, kFloor}, {kX, kEnd + kT, kGlassLow});
    shell({-kX, kEnd, kGlassHigh}, {kX, kEnd + kT, kTop});
    for (auto [x0, x1] : {std::pair{-kX, -1.45f}, std::pair{-0.08f, 0.08f}, std::pair{1.45f, kX}})
        shell({x0, kEnd, kGlassLow}, {x1, kEnd + kT, kGlassHigh});
    shell({-kX, -kEnd - kT, kFloor}, {kX, -kEnd, kTop});
    m.parts.push_back(MakeBox({0, 0, kTop + 0.1f}, {2.9f, 14.8f, 0.2f}, roof));
    m.parts.push_back(MakeBox({0, 0, 1.2f}, {3.0f, 15.6f, 0.45f}, frame));
    return m;
}

std::vector<PictureDef> CabPictures(const std::string& dir) {
    std::vector<PictureDef> p;
    p.push_back({dir + "kuzov.tga",
                 256,
                 256,
                 {Fill(0x3A6B3A), Box(64, 0, 64, 64, 0x6A6E72), Box(128, 0, 64, 64, 0x262626),
                  Box(0, 98, 256, 12, 0xE0C040)}});
    p.push_back(
        {dir + "cab.tga",
         128,
         128,
         {Swatches({0x8A9A8E, 0x4A4440, 0xD8D8D0, 0x303030}), Spots(0, 0, 128, 128, 6, 71)}});
    p.push_back({dir + "pult.bmp",
                 256,
                 256,
                 {Swatches({0x5E6A72, 0x4A4A48, 0xDCDCD4, 0x303438, 0x44505A, 0x2E3236, 0x1A1A1A,
                            0x8A8E92, 0xF0F0F0, 0xE8E4D8, 0x202226, 0x101010, 0xFFD040, 0x404448,
                            0xD01818, 0x5E6A72})}});
    p.push_back(
        {dir + "ept.bmp",
         128,
         64,
         {Fill(0x6A7680), Outline(0, 0, 128, 64, 3, 0x2A2E32), Label(8, 8, 2, "ЭПТ", 0xF0F0F0)}});
    return p;
}

} // namespace

TCabDials Vl82CabDials() {
    return {"vl82",
            "pult.mvm",
            kVl82Eye,
            {Vl82Dial({0.672f, 6.922f, 3.095f}, {130, -26, 0, 10, 0.5f, 2}, "ТЦ\nат"),
             Vl82Dial({0.823f, 6.922f, 3.095f}, {130, -16.4f, 0, 16, 1, 4}, "ГР\nат"),
             Vl82Dial({0.972f, 6.922f, 3.095f}, {130, -26, 0, 10, 0.5f, 2}, "ТМ\nат"),
             Vl82Dial({1.119f, 6.922f, 3.095f}, {130, -26, 0, 10, 0.5f, 2}, "УР\nат"),
             Vl82Dial({1.117f, 7.001f, 3.219f}, {112, -0.31f, 0, 750, 50, 250}, "А\nТД1"),
             Vl82Dial({0.973f, 7.001f, 3.219f}, {112, -0.31f, 0, 750, 50, 250}, "А\nТД8"),
             // The unit holds this needle at 112, wired to nothing: the face of a third
             // motor ammeter, the needle at rest on its zero.
             Vl82Dial({0.824f, 7.001f, 3.219f}, {112, -0.31f, 0, 750, 50, 250}, "А\nТД"),
             Vl82Dial({0.673f, 7.001f, 3.219f}, {112, -55, 0, 4, 0.25f, 1}, "кВ\nКС ="),
             Vl82Dial({0.522f, 7.001f, 3.219f}, {112, -7.2f, 0, 30, 2, 10}, "кВ\nКС ~")}};
}

AssetSet Vl82Assets() {
    AssetSet a;
    for (PictureDef& p : PanelPictures()) a.pictures.push_back(std::move(p));
    for (const UnitFolder& u : UnitFolders()) {
        if (u.folder != "vl82") continue;
        const std::string dir = "Data\\vl82\\" + u.locNum + "\\";
        for (ModelDef& m : CabModels(dir)) a.models.push_back(std::move(m));
        a.models.push_back(Body(dir + "vl82a.mvm", true));
        a.models.push_back(Body(dir + "vl82b.mvm", false));
        for (PictureDef& p : CabPictures(dir)) a.pictures.push_back(std::move(p));
    }
    return a;
}

} // namespace demo
