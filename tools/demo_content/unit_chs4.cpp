// The ChS4's and the ChS4KVR's own cabs, exteriors and machine-room pictures. Sizes
// follow the places the units register their controls and views at: view backgrounds
// are 1024 x 768, controls are drawn at their natural size times their scale.
#include "tools/demo_content/assets.h"
#include "tools/demo_content/cab_dials.h"
#include "tools/demo_content/unit_painters.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace demo {

namespace {

// A picture of the unit's panel folder ("chs4" or "chs4kvr").
std::string Panel(const std::string& folder, const std::string& name) {
    return "Data\\" + folder + "\\" + name;
}

// ---- machine-room pictures ------------------------------------------------------

// Where the other views sit on the plan of view 1 (their click rectangles).
struct PlanBox {
    int x1, y1, x2, y2;
    uint32_t colour;
};
const PlanBox kPlanBoxes[] = {
    {33, 386, 80, 468, 0x6A7A8A},   {84, 346, 101, 470, 0x7A8A6A},  {103, 325, 125, 406, 0x7A8A6A},
    {150, 325, 176, 468, 0x8A7A5A}, {278, 346, 345, 454, 0x8A7A5A}, {683, 346, 725, 454, 0x8A7A5A},
    {489, 444, 525, 492, 0x5A6A7A}, {435, 292, 591, 424, 0xA04030}, {857, 326, 879, 469, 0x4A6A9A},
    {892, 339, 915, 393, 0x7A8A6A}, {917, 346, 935, 469, 0x7A8A6A}, {196, 432, 237, 469, 0x707070},
    {791, 432, 831, 469, 0x707070}, {258, 439, 277, 469, 0x606060}, {726, 439, 765, 469, 0x606060},
    {363, 368, 416, 407, 0x686868}, {612, 368, 662, 407, 0x686868}, {489, 424, 525, 443, 0xC0B070},
    {199, 331, 235, 372, 0x506050}, {793, 331, 828, 372, 0x506050}, {892, 408, 914, 469, 0x5A5A7A},
    {241, 362, 367, 490, 0x4A4A4A}, {691, 362, 820, 490, 0x4A4A4A},
};

PictureDef MachineRoomPlan(const std::string& folder) {
    PictureDef p{Panel(folder, "machinnoe.bmp"), kPlanWidth, kPlanHeight, {Fill(0x202428)}};
    p.strokes.push_back(Box(0, 300, 1024, 200, 0x8C8A80)); // floor of the body
    p.strokes.push_back(Box(0, 300, 1024, 8, 0x3A3A3A));   // side walls
    p.strokes.push_back(Box(0, 492, 1024, 8, 0x3A3A3A));
    p.strokes.push_back(Box(0, 300, 30, 200, 0x4A6A8A)); // the two cabs
    p.strokes.push_back(Box(994, 300, 30, 200, 0x4A6A8A));
    for (const PlanBox& b : kPlanBoxes) {
        p.strokes.push_back(Box(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1, b.colour));
        p.strokes.push_back(Outline(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1, 1, 0x101010));
    }
    p.strokes.push_back(Box(0, 500, 1024, 80, 0x303030)); // under-frame band with the bogies
    return p;
}

std::vector<PictureDef> PanelPictures(const std::string& folder) {
    std::vector<PictureDef> p;
    p.push_back(MachineRoomPlan(folder));
    const char* views[] = {"down_of_cab.bmp", "stenka_kab1.bmp", "zad_kab1.bmp",     "pr3.bmp",
                           "pr1.bmp",         "pr2.bmp",         "ks_proh.bmp",      "vvk.bmp",
                           "pnevmo.bmp",      "zad_kab2.bmp",    "stenka_kab2.bmp",  "vent_vu.bmp",
                           "vent_td.bmp",     "vent_reak.bmp",   "energy_meter.bmp", "vu.bmp",
                           "blok270.bmp"};
    int seed = 1;
    for (const char* v : views) {
        p.push_back(CabinetPicture(Panel(folder, v), seed % 2 ? 0x5E6A5E : 0x68685E, seed));
        ++seed;
    }
    for (const char* base : {"vent_vu", "vent_td", "vent_reak", "compr", "compressor", "vspom"})
        for (int f = 1; f <= 3; ++f) {
            const std::string b = base;
            const int size = b == "vspom" ? 100 : (b.rfind("comp", 0) == 0 ? 210 : 200);
            p.push_back(FanPicture(Panel(folder, b + std::to_string(f) + ".bmp"), size, f));
        }
    // Controls of the panel views.
    const std::pair<const char*, double> paks[] = {
        {"pak0.bmp", -60}, {"pak1.bmp", 0}, {"pak2.bmp", 60}, {"pak7.bmp", 120}};
    for (const auto& [name, angle] : paks)
        p.push_back(LeverPicture(Panel(folder, name), 64, 64, angle, kKeyBlue, 0xC02020));
    p.push_back(KnifePicture(Panel(folder, "p201_0.bmp"), 48, 80, 1, kKeyBlue));
    p.push_back(KnifePicture(Panel(folder, "p201_1.bmp"), 48, 80, 0, kKeyBlue));
    p.push_back(KnifePicture(Panel(folder, "shunt0.bmp"), 64, 64, 1, 0x5E6A5E));
    p.push_back(KnifePicture(Panel(folder, "shunt1.bmp"), 64, 64, 0, 0x5E6A5E));
    p.push_back(LeverPicture(Panel(folder, "rog1.bmp"), 48, 64, -30, kKeyBlue, 0x303030));
    p.push_back(LeverPicture(Panel(folder, "rog2.bmp"), 48, 64, 30, kKeyBlue, 0x303030));
    p.push_back(ButtonPicture(Panel(folder, "knopka1.bmp"), 40, 0x2A7A2A, false));
    p.push_back(ButtonPicture(Panel(folder, "knopka2.bmp"), 40, 0x2A7A2A, true));
    p.push_back(LeverPicture(Panel(folder, "otkl_tp0.bmp"), 48, 48, -40, kKeyBlue, 0xE0E0E0));
    p.push_back(LeverPicture(Panel(folder, "otkl_tp1.bmp"), 48, 48, 40, kKeyBlue, 0xE0E0E0));
    // Panel switches by state.
    for (int s = -1; s <= 2; ++s)
        p.push_back(KnifePicture(Panel(folder, "rn" + std::to_string(s) + ".bmp"), 64, 96,
                                 s < 0 ? 2 : (s == 0 ? 1 : 0), 0x5E6A5E));
    const bool kvr = folder == "chs4kvr";
    for (int s = -1; s <= 1; ++s) {
        p.push_back(LeverPicture(Panel(folder, (kvr ? "v40e" : "v3c") + std::to_string(s) + ".bmp"),
                                 48, 48, s * 45, kKeyBlue, 0x202020));
        if (s <= 0 || !kvr)
            p.push_back(
                LeverPicture(Panel(folder, (kvr ? "tyco" : "tlb") + std::to_string(s) + ".bmp"), 48,
                             48, s * 45, kKeyBlue, 0xC0A020));
        p.push_back(KnifePicture(Panel(folder, "sm" + std::to_string(s) + ".bmp"), 128, 160,
                                 s < 0 ? 2 : (s == 0 ? 1 : 0), 0x5A5E66));
    }
    for (int s : {-1, 0, 2}) {
        p.push_back(KnifePicture(Panel(folder, "td_otkl" + std::to_string(s) + ".bmp"), 180, 140,
                                 s < 0 ? 2 : (s == 0 ? 0 : 1), 0x5E6A5E));
        p.push_back(FusePicture(Panel(folder, "fuse" + std::to_string(s) + ".bmp"), s));
    }
    p.push_back({Panel(folder, "limb.bmp"),
                 96,
                 96,
                 {Fill(0xC8C4B8), Round(48, 48, 44, 0x303030), Round(48, 48, 38, 0xE8E4D8),
                  Stroke{Paint::Ticks, 48, 48, 28, 36, -90, 90, 3, 0x101010, 0, 255, {}, {}}}});
    p.push_back(KnifePicture(Panel(folder, "nozh1.bmp"), 160, 120, 2, 0x5E6A5E));
    p.push_back({Panel(folder, "blinker.bmp"),
                 32,
                 32,
                 {Fill(kKeyBlue), Round(16, 16, 14, 0x202020), Round(16, 16, 10, 0xFF5020)}});
    p.push_back(
        {Panel(folder, "wire-1.bmp"), 64, 16, {Fill(kKeyBlue), Stripe(4, 8, 60, 8, 4, 0xC02020)}});
    p.push_back(
        {Panel(folder, "wire2.bmp"), 64, 16, {Fill(kKeyBlue), Stripe(4, 8, 60, 8, 4, 0x202020)}});
    // Doors, the running gear and the hand brakes.
    p.push_back(
        {Panel(folder, "door_pr.tga"),
         256,
         512,
         {Fill(0x5E6A5E), Outline(0, 0, 256, 512, 6, 0x2A2E2A), Box(210, 240, 20, 40, 0x202020)}});
    if (kvr) {
        p.push_back(KnifePicture(Panel(folder, "cable0.bmp"), 80, 64, 1, 0x5E6A5E));
        p.push_back(KnifePicture(Panel(folder, "cable1.bmp"), 80, 64, 0, 0x5E6A5E));
    }
    for (const char* d : {"door2.bmp", "door3.bmp", "door4.bmp", "door5.bmp"})
        p.push_back({Panel(folder, d),
                     256,
                     384,
                     {Fill(0x646E64), Outline(0, 0, 256, 384, 5, 0x2A2E2A),
                      Box(20, 170, 14, 44, 0x202020), Spots(0, 0, 256, 384, 5, 61)}});
    p.push_back(
        {Panel(folder, "telega.bmp"),
         410,
         50,
         {Fill(0x2A2A2A), Box(0, 20, 410, 12, 0x505050), Outline(0, 0, 410, 50, 3, 0x101010)}});
    p.push_back({Panel(folder, "koleso.bmp"),
                 96,
                 96,
                 {Fill(kKeyBlue), Round(48, 48, 46, 0x202020), Round(48, 48, 38, 0x6A6A6A),
                  Round(48, 48, 8, 0x202020)}});
    p.push_back(LeverPicture(Panel(folder, "handbrake0.bmp"), 32, 48, -45, 0x5E6A5E, 0xC0A020));
    p.push_back(LeverPicture(Panel(folder, "handbrake1.bmp"), 32, 48, 45, 0x5E6A5E, 0xC02020));
    for (int a = 10; a <= 45; a += 5)
        p.push_back(ServoDialPicture(Panel(folder, "p157_" + std::to_string(a) + ".bmp"), a));
    return p;
}

// ---- the cab, in the desk frame: x forward, y to the left, z up; the origin is
// 0.55 m right of the centre line, 7.8 m ahead of the section's middle and 3.75 m
// above the rail. --------------------------------------------------------------

// One instrument of the desk: where the unit pivots its needle (desk frame), the
// needle's angle for a value (base + factor x value, degrees counter-clockwise from
// up as the driver sees it), the scale's span and its marks.
struct Dial {
    float x, y, z;
    float base, factor;
    float from, to;       // values at the ends of the scale
    float minor, major;   // tick steps; numbers stand at the major ticks
    float divisor = 1.0f; // a number shows value / divisor
    float diameter = 0.094f;
};

// Model files of the two cabs, by role, and the dials of their instrument panels.
struct CabNames {
    const char *walls, *desk, *meterNeedle, *cabSignal;
    std::vector<const char*> extra; // the cab models of the registry
    std::vector<Dial> dials;
    std::vector<float> lamps; // where the unit moves its lamp model sideways (y)
    // What each dial measures, as the needle the unit turns over it: the names the driver
    // looks for, then the unit or the circuit (see TDial's label).
    std::vector<const char*> labels;
    float deskX; // the desk frame's origin across the body, where the unit places it
};

// Pressures in kgf/cm2; the position indicator; motor currents (x 100 A), line voltage
// (kV), motor voltage (x 100 V), the ammeter and the battery's current and voltages.
const CabNames kChs4Cab{"cab_chs4_stenki.mvm",
                        "cab_chs4_pult.mvm",
                        "Cab_chs_strelka_amp.mvm",
                        "rs.mvm",
                        {"Cab_chs_pss.mvm"},
                        {{1.034f, 0.045f, -0.457f, 130, -16.4f, 0, 16, 0.5f, 4, 1, 0.135f},
                         {1.034f, -0.1f, -0.457f, 130, -24.5f, 0, 10, 0.5f, 2, 1, 0.135f},
                         {1.034f, -0.244f, -0.457f, 130, -25.8f, 0, 10, 0.5f, 2, 1, 0.135f},
                         {1.034f, -0.385f, -0.457f, 130, -25.8f, 0, 10, 0.5f, 2, 1, 0.135f},
                         {1.035f, 0.502f, -0.457f, 141, -9.9f, 0, 28, 1, 10},
                         {1.034f, 0.297f, -0.457f, 115, -0.115f, 0, 2000, 100, 500, 100},
                         {1.034f, 0.197f, -0.457f, 115, -0.115f, 0, 2000, 100, 500, 100},
                         {1.034f, 0.598f, -0.457f, 115, -4.4f, 0, 50, 2.5f, 10},
                         {1.034f, 0.399f, -0.457f, 115, -0.23f, 0, 1000, 50, 200, 100},
                         {1.034f, 0.756f, -0.457f, 115, -1.5f, 0, 150, 10, 50},
                         {1.034f, 0.855f, -0.457f, 0, -1.5f, -75, 75, 5, 50},
                         {1.034f, 1.049f, -0.457f, 115, -2.4f, 0, 100, 5, 25},
                         {1.034f, 0.953f, -0.457f, 115, -2.3f, 0, 100, 5, 25}},
                        {-0.42f, -0.367f, -0.311f, 0.73f, 0.78f, 0.838f, 0.21f, 0.155f, 0, 0.412f,
                         0.265f, 0.466f, 1.035f, 1.091f, 1.145f},
                        {"ГР\nат", "ТЦ\nат", "УР\nат", "ТМ\nат", "КМ", "А\nТД1 ×100", "А\nТД6 ×100",
                         "кВ\nКС", "В\nТД ×100", "А\nЦЕПИ", "А\nБАТ", "В\nБАТ", "В\nБАТ"},
                        0.55f};
const CabNames kChs4kvrCab{"cab_stenki.mvm",
                           "pult_only.mvm",
                           "strelka_amp.mvm",
                           nullptr,
                           {"pss.mvm", "lights.mvm"},
                           {{1.034f, 0.045f, -0.457f, 130, -16.4f, 0, 16, 0.5f, 4, 1, 0.135f},
                            {1.034f, -0.1f, -0.457f, 130, -24.5f, 0, 10, 0.5f, 2, 1, 0.135f},
                            {1.034f, -0.244f, -0.457f, 130, -25.8f, 0, 10, 0.5f, 2, 1, 0.135f},
                            {1.034f, -0.385f, -0.457f, 130, -25.8f, 0, 10, 0.5f, 2, 1, 0.135f},
                            {1.035f, 0.601f, -0.457f, 141, -9.9f, 0, 28, 1, 10, 1, 0.1f},
                            {1.034f, 0.396f, -0.455f, 115, -0.115f, 0, 2000, 100, 500, 100},
                            {1.034f, 0.296f, -0.455f, 115, -0.115f, 0, 2000, 100, 500, 100},
                            {1.034f, 0.195f, -0.454f, 120, -24, 0, 10, 0.5f, 2},
                            {1.034f, 0.758f, -0.455f, 115, -5.8f, 0, 40, 2.5f, 10},
                            {1.034f, 0.499f, -0.455f, 115, -0.23f, 0, 1000, 50, 200, 100},
                            {1.034f, 0.853f, -0.455f, 115, -1.5f, 0, 150, 10, 50},
                            {1.034f, 0.955f, -0.455f, 0, -1.5f, -75, 75, 5, 50},
                            {1.034f, 1.148f, -0.457f, 115, -2.4f, 0, 100, 5, 25},
                            {1.034f, 1.053f, -0.457f, 115, -2.3f, 0, 100, 5, 25}},
                           {-0.42f, -0.367f, -0.311f, 0.73f, 0.78f, 0.838f, 0.21f, 0.155f, 0,
                            0.412f, 0.265f, 0.32f, 0.466f, 1.035f, 1.091f, 1.145f},
                           {"ГР\nат", "ТЦ\nат", "УР\nат", "ТМ\nат", "КМ", "А\nТД1 ×100",
                            "А\nТД6 ×100", "А\nЭПТ", "кВ", "В\nТД ×100", "А\nЦЕПИ", "А\nБАТ",
                            "В\nБАТ", "В\nБАТ"},
                           0.6f};

// The instrument panel leans back 20 degrees, as the needles turn: its face is the
// plane of the needles' pivots. Directions in the desk frame: up the face, and into it.
constexpr Vec3 kFaceUp{0.342f, 0, 0.940f};
constexpr Vec3 kFaceIn{0.940f, 0, -0.342f};
constexpr Vec3 kFaceTurn{-20, 0, -90}; // a disc or panel lying in the face, read by the driver
constexpr float kLampUp = 0.075f;      // the lamps' row, above the dials' centres
// The dial faces are 128-pixel squares in the top quarter of the desk picture (1024
// square), eight in a row.
constexpr int kDeskPicture = 1024, kDialCell = 128;
constexpr uint32_t kDialLabelInk = kPaintedLabelInk; // dark blue, apart from the black scale
constexpr double kNumberInset = 29,
                 kMajorTick = 17; // numbers' centres and major ticks inside the rim

Vec3 OnFace(const Dial& d, float y, float up, float in) {
    return {d.x + kFaceUp.x * up + kFaceIn.x * in, y, d.z + kFaceUp.z * up + kFaceIn.z * in};
}

UvRect DialUv(size_t k) {
    const float step = static_cast<float>(kDialCell) / kDeskPicture;
    const float u = static_cast<float>(k % 8) * step, v = static_cast<float>(k / 8) * step;
    return UvRect{u, v, u + step, v + step};
}

std::vector<ModelDef> CabModels(const std::string& dir, const CabNames& names) {
    std::vector<ModelDef> m;
    const UvRect wall = Cell(0), floor = Cell(1), ceiling = Cell(2), trim = Cell(3);
    // Walls with the front and side windows left open; the side windows reach low
    // enough to show the rear-view mirror outside them.
    std::vector<Part> walls = CabShell(2.05f, 0.45f, {wall, floor, ceiling, trim});
    walls.push_back(MakeSlab({-1.58f, 0.4f, -1.85f}, {-1.55f, 1.2f, 0.2f}, trim));
    m.push_back({dir + names.walls, 1, std::move(walls)});
    // Desk across the front with the instrument panel before the driver: a board in
    // the plane of the needles' pivots, a dial under every needle, the lamps in a row
    // above the dials.
    const Dial& first = names.dials.front();
    ModelDef desk{
        dir + names.desk, 2, {MakeSlab({0.75f, -0.95f, -1.85f}, {1.45f, 2.05f, -0.6f}, Cell(4))}};
    desk.parts.push_back(MakeBox(OnFace(first, 0.365f, -0.025f, 0.033f), {0.06f, 1.69f, 0.35f},
                                 Cell(5), {0, 20, 0}));
    for (size_t k = 0; k < names.dials.size(); ++k) {
        const Dial& d = names.dials[k];
        desk.parts.push_back(MakeDisc({d.x, d.y, d.z}, d.diameter, DialUv(k), kFaceTurn));
        desk.parts.back().segments = 32;
    }
    // Every lamp has its socket, so an unlit lamp shows where it is: a light bezel
    // round dark glass, just behind the lit picture.
    for (float y : names.lamps) {
        desk.parts.push_back(
            MakePanel(OnFace(first, y, kLampUp, -0.001f), 0.048f, 0.034f, Cell(7), kFaceTurn));
        desk.parts.push_back(
            MakePanel(OnFace(first, y, kLampUp, -0.002f), 0.042f, 0.028f, Cell(6), kFaceTurn));
    }
    m.push_back(desk);
    Part handle = MakeBox({0.09f, 0, 0.06f}, {0.18f, 0.025f, 0.02f}, Cell(6));
    m.push_back({dir + "cab_chs_kontroller.mvm",
                 2,
                 {MakeCylinder({0, 0, 0.03f}, {0.03f, 0.03f, 0.06f}, Cell(7)), handle,
                  MakeCylinder({0.18f, 0, 0.08f}, {0.03f, 0.03f, 0.05f}, Cell(6))}});
    // Needles: red, 6 mm wide, reaching the dial's ticks.
    auto needle = [&](const std::string& name, float length) {
        m.push_back({dir + name,
                     2,
                     {MakeBox({-0.004f, 0, length * 0.4f}, {0.002f, 0.006f, length}, Cell(14))}});
    };
    needle("cab_strelka_man.mvm", 0.06f);
    needle(names.meterNeedle, 0.045f);
    needle("ukaz_ps.mvm", 0.045f);
    // Rotary switch: knob on the desk top, the pointer turns 45 degrees a frame.
    {
        Part pointer = MakeBox({0.9f, 0.33f, -0.54f}, {0.05f, 0.012f, 0.012f}, Cell(6));
        pointer.animAxis = 3;
        pointer.pivot = {0.9f, 0.3f, -0.55f};
        pointer.frameAngles = {0, 45, 90, 135, 180, 225, 270, 315};
        m.push_back(
            {dir + "Cab_chs_paketnik.mvm",
             8,
             {MakeCylinder({0.9f, 0.3f, -0.575f}, {0.05f, 0.05f, 0.04f}, Cell(7)), pointer}});
    }
    {
        Part pointer = MakeBox({-0.004f, 0, 0.015f}, {0.003f, 0.004f, 0.03f}, Cell(11));
        pointer.animAxis = 1;
        pointer.frameAngles = {-60, 0, 60};
        m.push_back({dir + "Cab_chs_limb_gv.mvm",
                     3,
                     {MakeDisc({0.002f, 0, 0}, 0.07f, Cell(9), {0, 0, 90}), pointer}});
    }
    {
        Part lever = MakeBox({0.78f, -0.35f, -0.5f}, {0.12f, 0.02f, 0.02f}, Cell(6));
        lever.animAxis = 3;
        lever.pivot = {0.72f, -0.35f, -0.5f};
        lever.frameAngles = {-35, 0, 35};
        m.push_back(
            {dir + "Cab_chs_reversivka.mvm",
             3,
             {MakeCylinder({0.72f, -0.35f, -0.55f}, {0.04f, 0.04f, 0.1f}, Cell(7)), lever}});
    }
    // A lamp lies on the board above the dials; the unit moves it sideways to its place.
    m.push_back({dir + "lamp.mvm",
                 2,
                 {MakePanel(OnFace(first, 0, kLampUp, -0.003f), 0.044f, 0.03f, UvRect{0, 0, 1, 1},
                            kFaceTurn)}});
    if (names.cabSignal != nullptr)
        m.push_back({dir + names.cabSignal,
                     1,
                     {MakeBox({1.2f, 0.75f, -0.25f}, {0.08f, 0.1f, 0.16f}, Cell(10)),
                      MakePanel({1.155f, 0.75f, -0.25f}, 0.06f, 0.12f, Cell(11), {0, 0, 90})}});
    m.push_back(
        {dir + "podsvetka_rs.mvm",
         1,
         {MakePanel({1.15f, 0.75f, -0.25f}, 0.07f, 0.14f, UvRect{0, 0, 1, 1}, {0, 0, 90})}});
    // The vigilance lamps stand a little before the board they are drawn on.
    for (const char* extra : names.extra)
        m.push_back({dir + extra, 2, {MakeDisc({-0.006f, 0, 0}, 0.03f, Cell(12), {0, 0, 90})}});
    return m;
}

// The locomotive seen from outside: a 20 m double-cab body on two bogies, centred
// on the section's origin; the pantographs are drawn separately. The unit draws the
// body from inside its front cab too, so the shell is left open where the cab has its
// windscreens and side windows (+y is the front); the rear cab is not furnished and
// keeps painted windows.
ModelDef Body(const std::string& path) {
    ModelDef m{path, 1, {}};
    const UvRect body{0.02f, 0.02f, 0.23f, 0.23f}, roof{0.27f, 0.02f, 0.48f, 0.23f};
    const UvRect frame{0.52f, 0.02f, 0.73f, 0.23f}, bogie{0.77f, 0.02f, 0.98f, 0.23f};
    const UvRect side{0.089f, 0.26f, 0.911f, 0.49f}, front{0.02f, 0.51f, 0.48f, 0.74f};
    const UvRect band{0.0f, 0.39f, 1.0f, 0.42f};
    auto shell = [&](Vec3 from, Vec3 to) { m.parts.push_back(MakeSlab(from, to, body)); };
    constexpr float kX = 1.55f, kT = 0.03f, kEnd = 9.8f, kFloor = 1.4f, kTop = 4.3f;
    // Windows of the front cab, as the cab's walls have them: the windscreens either
    // side of the centre post, and one side window each side.
    constexpr float kGlassLow = 3.0f, kGlassHigh = 3.95f, kSideLow = 2.9f, kSideHigh = 3.85f;
    constexpr float kSideFrom = 7.8f, kSideTo = 9.0f;
    shell({-kX, -kEnd, kFloor}, {kX, kEnd, kFloor + kT});
    shell({-kX, -kEnd, kTop - kT}, {kX, kEnd, kTop});
    for (float x : {kX, -kX - kT}) {
        const float x0 = x, x1 = x + kT;
        shell({x0, -kEnd, kFloor}, {x1, kEnd, kSideLow});
        shell({x0, -kEnd, kSideHigh}, {x1, kEnd, kTop});
        shell({x0, -kEnd, kSideLow}, {x1, kSideFrom, kSideHigh});
        shell({x0, kSideTo, kSideLow}, {x1, kEnd, kSideHigh});
    }
    shell({-kX, kEnd, kFloor}, {kX, kEnd + kT, kGlassLow});
    shell({-kX, kEnd, kGlassHigh}, {kX, kEnd + kT, kTop});
    for (auto [x0, x1] : {std::pair{-kX, -1.4f}, std::pair{-0.1f, 0.1f}, std::pair{1.4f, kX}})
        shell({x0, kEnd, kGlassLow}, {x1, kEnd + kT, kGlassHigh});
    shell({-kX, -kEnd - kT, kFloor}, {kX, -kEnd, kTop});
    m.parts.push_back(MakePanel({0, kEnd + kT + 0.01f, 2.8f}, 2 * kX, 0.12f, band, {0, 0, 180}));
    m.parts.push_back(MakeBox({0, 0, 4.4f}, {2.8f, 19.2f, 0.25f}, roof));
    m.parts.push_back(MakeBox({0, 0, 1.2f}, {2.9f, 20.0f, 0.45f}, frame));
    for (float y : {-6.0f, 6.0f}) {
        m.parts.push_back(MakeBox({0, y, 0.6f}, {2.5f, 4.6f, 0.6f}, bogie));
        for (float dy : {-1.6f, 0.0f, 1.6f})
            m.parts.push_back(
                MakeCylinder({0, y + dy, 0.62f}, {1.25f, 1.25f, 1.6f}, bogie, {0, 90, 0}));
    }
    // The painted machine-room side between the cabs, and the rear cab's face.
    for (float x : {kX + kT + 0.01f, -kX - kT - 0.01f})
        m.parts.push_back(
            MakePanel({x, 0, 3.3f}, 15.2f, 1.2f, side, {0, 0, x > 0 ? 90.0f : -90.0f}));
    m.parts.push_back(MakePanel({0, -kEnd - kT - 0.01f, 3.3f}, 2.9f, 1.6f, front));
    return m;
}

// The numbers a painted face writes at its major ticks (font scale 2): centre, width and
// height in the picture's pixels, neighbours two font pixels apart side by side or one
// above each other (a third of a character, as on the 3-D faces).
struct FaceNumber {
    std::string text;
    double x, y, w, h;
};
std::vector<FaceNumber> FaceNumbers(const Dial& d, double cx, double cy, double r) {
    std::vector<FaceNumber> all;
    for (double v = std::ceil(d.from / d.major) * d.major; v <= d.to + 1e-6; v += d.major) {
        const double a = -(d.base + d.factor * v) * std::numbers::pi / 180.0;
        FaceNumber n;
        n.text = std::to_string(static_cast<int>(std::lround(v / d.divisor)));
        n.w = raster::Canvas::TextWidth(n.text, 2), n.h = 7.0 * 2;
        n.x = cx + std::sin(a) * (r - kNumberInset), n.y = cy - std::cos(a) * (r - kNumberInset);
        all.push_back(n);
    }
    return SpacedNumbers(all, [](const FaceNumber& a, const FaceNumber& b) {
        return std::fabs(a.x - b.x) >= (a.w + b.w) / 2 + 4 ||
               std::fabs(a.y - b.y) >= (a.h + b.h) / 2 + 2;
    });
}

// A dial's label in the gap of its scale: the names as large as fit, up to five times the font, the
// lines under them (the unit or the circuit) at `least`, the smallest scale that reads from the
// seat, below them; the block stands as high as it keeps clear of the numbers and the ticks, a
// size smaller where it cannot, and in the label's shorter forms where even that leaves no room.
void DialLabel(PictureDef& pic, const Dial& d, double cx, double cy, double r,
               const std::vector<FaceNumber>& numbers, const std::string& label, int least) {
    const auto clear = [&](double x, double y) {
        const double dx = x - cx, dy = y - cy, rho = std::hypot(dx, dy);
        if (rho > r - 4 || rho < 7) return false;
        for (const FaceNumber& n : numbers)
            if (std::fabs(x - n.x) < n.w / 2 + 4 && std::fabs(y - n.y) < 7 + 2) return false;
        if (rho < r - kMajorTick - 2) return true;
        const double a = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
        for (double v = d.from; v <= d.to + 1e-6; v += (d.to - d.from) / 100) {
            if (std::fabs(std::remainder(a + d.base + d.factor * v, 360.0)) < 4) return false;
        }
        return true;
    };
    const std::vector<std::vector<std::string>> forms = LabelForms(label);
    for (const std::vector<std::string>& lines : forms)
        for (int big = std::max(5, least); big >= (&lines == &forms.back() ? 1 : least); --big) {
            const size_t names = lines.size() > 1 ? lines.size() - 1 : 1;
            std::vector<int> scales;
            int height = 0;
            for (size_t l = 0; l < lines.size(); ++l) {
                scales.push_back(l < names ? big : std::min(big, least));
                height += 7 * scales.back() + (l + 1 < lines.size() ? 3 : 0);
            }
            // Below the hub first, where the scale leaves its gap; else above it.
            std::vector<int> tops;
            for (int top = 6; top + height < r; ++top) tops.push_back(top);
            for (int top = -height - 6; top > -r; --top) tops.push_back(top);
            for (int top : tops)
                for (int shift = 0; shift <= 40; ++shift)
                    for (int side : {1, -1}) {
                        const double x = cx + side * shift;
                        bool ok = true;
                        int y = static_cast<int>(cy) + top;
                        for (size_t l = 0; ok && l < lines.size(); ++l) {
                            const int w = raster::Canvas::TextWidth(lines[l], scales[l]);
                            for (int i = 0; ok && i <= 8; ++i)
                                for (int j = 0; ok && j <= 2; ++j)
                                    ok = clear(x - w / 2.0 + w * i / 8.0,
                                               y + 7.0 * scales[l] * j / 2);
                            y += 7 * scales[l] + 3;
                        }
                        if (!ok) continue;
                        y = static_cast<int>(cy) + top;
                        for (size_t l = 0; l < lines.size(); ++l) {
                            const int w = raster::Canvas::TextWidth(lines[l], scales[l]);
                            pic.strokes.push_back(Label(std::round(x - w / 2.0), y, scales[l],
                                                        lines[l], kDialLabelInk));
                            y += 7 * scales[l] + 3;
                        }
                        return;
                    }
        }
}

// The driver's eye in the desk frame: the unit places the frame at (deskX, 7.8, 3.45) turned
// a quarter about z, the eye at (0.6, 7.8, 3.65).
Vec3 DeskEye(const CabNames& cab) {
    return {0, cab.deskX - 0.6f, 0.2f};
}

// The smallest font scale on a face that shows each font pixel at least one screen pixel, up
// and across, in every window a driver runs in.
int LegibleScale(const CabNames& cab, const Dial& d) {
    const Vec3 centre{d.x, d.y, d.z}, up = Vec3{kFaceUp.x, kFaceUp.y, kFaceUp.z};
    const Vec3 upFace{up.x * d.diameter, up.y * d.diameter, up.z * d.diameter};
    const double shown =
        std::min(ScreenPixels(DeskEye(cab), centre, upFace, kWindowHeights[0]),
                 ScreenPixels(DeskEye(cab), centre, {0, d.diameter, 0}, kWindowHeights[0])) /
        kDialCell;
    return static_cast<int>(std::ceil(1.0 / shown));
}

// A dial's face: light, with minor and major ticks and the numbers at the major ones,
// turned the way its needle turns (clockwise from up as the value grows), and its label.
void DialFace(PictureDef& pic, const Dial& d, size_t k, const std::string& label, int least) {
    const double cx = kDialCell * (static_cast<double>(k % 8) + 0.5);
    const double cy = kDialCell * (static_cast<double>(k / 8) + 0.5);
    const double r = kDialCell / 2.0 - 2;
    pic.strokes.push_back(Round(cx, cy, r + 2, 0x202020));
    pic.strokes.push_back(Round(cx, cy, r - 2, 0xFFFFFF));
    const auto angle = [&](double v) { return -(d.base + d.factor * v); };
    const auto marks = [&](float step, double inner, double width) {
        for (double v = std::ceil(d.from / step) * step; v <= d.to + 1e-6; v += step) {
            const double a = angle(v) * std::numbers::pi / 180.0;
            pic.strokes.push_back(Stripe(cx + std::sin(a) * inner, cy - std::cos(a) * inner,
                                         cx + std::sin(a) * (r - 4), cy - std::cos(a) * (r - 4),
                                         width, 0x101010));
        }
    };
    marks(d.minor, r - 10, 2);
    marks(d.major, r - kMajorTick, 4);
    const std::vector<FaceNumber> numbers = FaceNumbers(d, cx, cy, r);
    for (const FaceNumber& n : numbers)
        pic.strokes.push_back(Label(n.x - n.w / 2, n.y - n.h / 2, 2, n.text, 0x101010));
    DialLabel(pic, d, cx, cy, r, numbers, label, least);
    pic.strokes.push_back(Round(cx, cy, 5, 0x303030));
}

std::vector<PictureDef> CabPictures(const std::string& dir, const std::string& unit) {
    std::vector<PictureDef> p;
    // Body: blue with a light band and the cab windows.
    p.push_back({dir + unit + ".bmp",
                 256,
                 256,
                 {Fill(0x2F5C9C), Box(64, 0, 64, 64, 0x6A6E72), Box(128, 0, 64, 64, 0x262626),
                  Box(192, 0, 64, 64, 0x1E1E1E), Box(0, 98, 256, 12, 0xE8E4D8),
                  Box(16, 72, 40, 22, 0x2A3440), Box(200, 72, 40, 22, 0x2A3440),
                  Box(110, 70, 36, 28, 0x24364A), Box(14, 134, 44, 30, 0x2A3440),
                  Box(70, 134, 44, 30, 0x2A3440), Box(0, 176, 128, 12, 0xE8E4D8)}});
    // Desk: swatches, and over its top row the dial faces of the instrument panel.
    PictureDef desk{dir + "cab_pult.tga",
                    kDeskPicture,
                    kDeskPicture,
                    {Swatches({0x5E6A72, 0x4A4A48, 0xDCDCD4, 0x303438, 0x44505A, 0x2E3236, 0x1A1A1A,
                               0x8A8E92, 0xF0F0F0, 0xE8E4D8, 0x202226, 0x101010, 0xFFD040, 0x404448,
                               0xD01818, 0x5E6A72})}};
    const CabNames& cab = unit == "chs4" ? kChs4Cab : kChs4kvrCab;
    for (size_t k = 0; k < cab.dials.size(); ++k)
        DialFace(desk, cab.dials[k], k, cab.labels[k], LegibleScale(cab, cab.dials[k]));
    p.push_back(desk);
    p.push_back(
        {dir + "cab_chs4_inside.bmp",
         128,
         128,
         {Swatches({0x8A9A8E, 0x4A4440, 0xD8D8D0, 0x303030}), Spots(0, 0, 128, 128, 6, 71)}});
    const std::pair<const char*, uint32_t> lamps[] = {
        {"lamp_mv_td.bmp", 0xFFD040},   {"lamp_mv_vu.bmp", 0xFFD040},
        {"lamp_mv_reak.bmp", 0xFFD040}, {"lamp_nasos.bmp", 0xFFD040},
        {"lamp_0ps.bmp", 0x40E060},     {"lamp_ps.bmp", 0xFFD040},
        {"lamp_850.bmp", 0xFF4030},     {"lamp_buh.bmp", 0xFF4030},
        {"lamp_bb.bmp", 0xFF4030},      {"lamp_pesok.bmp", 0xF0F0F0},
        {"lamp_vspom.bmp", 0xFFD040},   {"lamp_ept_t.bmp", 0xFF4030},
        {"lamp_ept_p.bmp", 0xFFD040},   {"lamp_ept_s.bmp", 0x40E060},
        {"lamp_zemlya.bmp", 0xFF4030},  {"lamp_zamedl_hod_ps.bmp", 0xFF4030},
    };
    for (const auto& [name, colour] : lamps) p.push_back(LampPicture(dir + name, colour));
    p.push_back(
        {dir + "podsvetka_rs.bmp",
         64,
         64,
         {Fill(kKeyBlue), Stroke{Paint::Glow, 32, 32, 30, 0, 0, 0, 0, 0xFFF0C0, 0, 255, {}, {}}}});
    return p;
}

} // namespace

std::vector<TPaintedDials> PaintedCabDials() {
    std::vector<TPaintedDials> out;
    for (const auto& [unit, cab] :
         {std::pair{"chs4", &kChs4Cab}, std::pair{"chs4kvr", &kChs4kvrCab}}) {
        TPaintedDials p{unit, "cab_pult.tga", DeskEye(*cab), kFaceUp, {}};
        for (size_t k = 0; k < cab->dials.size(); ++k) {
            const Dial& d = cab->dials[k];
            p.dials.push_back({{d.x, d.y, d.z},
                               d.diameter,
                               kDialCell * int(k % 8),
                               kDialCell * int(k / 8),
                               kDialCell});
        }
        out.push_back(std::move(p));
    }
    return out;
}

ModelDef Chs4FamilyBody(const std::string& path) {
    return Body(path);
}

AssetSet UnitAssets() {
    AssetSet a;
    for (const char* unit : {"chs4", "chs4kvr"}) {
        for (PictureDef& p : PanelPictures(unit)) a.pictures.push_back(std::move(p));
    }
    for (const UnitFolder& u : UnitFolders()) {
        if (u.folder != "chs4" && u.folder != "chs4kvr") continue;
        const std::string dir = "Data\\" + u.folder + "\\" + u.locNum + "\\";
        for (ModelDef& m : CabModels(dir, u.folder == "chs4" ? kChs4Cab : kChs4kvrCab))
            a.models.push_back(std::move(m));
        a.models.push_back(Body(dir + u.folder + ".mvm"));
        for (PictureDef& p : CabPictures(dir, u.folder)) a.pictures.push_back(std::move(p));
    }
    return a;
}

} // namespace demo
