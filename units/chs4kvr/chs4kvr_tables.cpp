// The ChS4KVR's load tables and jumper terminals.
#include "units/chs4/chs4_data.h"
#include "units/chs4/chs4_load_tables.h"

#include "base/random.h"
#include "equipment/panel_registries.h"

#include <span>

namespace {

using S = TChs4Start;

constexpr const char* kCabModels[] = {"pss.mvm", "lights.mvm"};

constexpr const char* kLamps[] = {
    "lamp_mv_td.bmp", "lamp_mv_vu.bmp", "lamp_mv_reak.bmp", "lamp_nasos.bmp",
    "lamp_0ps.bmp",   "lamp_ps.bmp",    "lamp_850.bmp",     "lamp_buh.bmp",
    "lamp_bb.bmp",    "lamp_pesok.bmp", "lamp_vspom.bmp",   "lamp_ept_t.bmp",
    "lamp_ept_p.bmp", "lamp_ept_s.bmp", "lamp_zemlya.bmp",  "lamp_zamedl_hod_ps.bmp",
};

constexpr TChs4SoundDef kSounds[] = {
    {"Data\\sound\\chs4\\ezda.wav", 7, true, 1.0},
    {"Data\\sound\\chs4\\perestuk.wav", 10, false, 1.0},
    {"Data\\sound\\chs4\\brake_scr.wav", 13, true, 1.0},
    {"Data\\sound\\ventTD.wav", 18, true, 0.0},
    {"Data\\sound\\ventVU.wav", 19, true, 0.0},
    {"Data\\sound\\gvon.wav", 20, false, 0.15},
    {"Data\\sound\\gvoff.wav", 21, false, 0.4},
    {"Data\\sound\\chs4kvr\\svistok.wav", 22, true, 1.0},
    {"Data\\sound\\PSpshik.wav", 23, false, 0.02},
    {"Data\\sound\\VspomKompr.wav", 24, true, 1.0},
    {"Data\\sound\\trans.wav", 25, true, 0.15},
    {"Data\\sound\\kompressor.wav", 26, true, 0.75},
    {"Data\\sound\\chs4kvr\\tifon.wav", 27, true, 1.0},
    {"Data\\sound\\motor.wav", 28, true, 1.0},
    {"Data\\sound\\chs4kvr\\tumbler.wav", 29, false, 1.0},
};

#define K(name) "data\\chs4kvr\\" name
#define PAK0 K("pak0.bmp")
#define PAK1 K("pak1.bmp")
#define PAK7 K("pak7.bmp")
#define TUMB_A                                                                                     \
    { "data\\loc\\tumb0a.bmp", "data\\loc\\tumb1a.bmp", nullptr }

constexpr TChs4ControlDef kControls[] = {
    {368, 0, S::Fixed, 0, 0, 0, 0, 0, 1, 0, {}, kKeyRed},
    {396, 0, S::Fixed, 'I', 1, 0, 0, 0, 1, 1, {}, kKeyRed},
    {402, 0, S::Fixed, 'O', 1, 0, 0, 0, 1, 1, {}, kKeyRed},
    {418, 0, S::Fixed, 'C', 2, 0, 0, 0, 1, 1, {}, kKeyRed},
    {420, 0, S::Fixed, 'R', 2, 0, 0, 0, 1, 1, {}, kKeyRed},
    {414, 0, S::Fixed, 'F', -7, 0, 0, 0, 1, 1, {}, kKeyRed},
    {536, 0, S::Fixed, 'B', 0, 0, 0, 0, 1, 0, {}, kKeyRed},
    {538, 0, S::Fixed, ' ', 0, 0, 0, 0, 1, 0, {}, kKeyRed},
    {3401, 1, S::Fixed, 0, 2, 0, 0, 0, 1, 0, {}, kKeyRed},
    {34021, 0, S::Fixed, 0, 0, 0, 0, 0, 1, 0, {}, kKeyRed},
    {330, 0, S::Fixed, 0, 2, 5, 15, 267, 0.58f, 1, {PAK0, PAK7, PAK1}, kKeyRed},
    {606, 1, S::Fixed, 0, 2, 3, 309, 77, 0.8f, 1, {PAK0, PAK1, PAK7}, kKeyRed},
    {635, 0, S::Fixed, 0, 2, 12, 296, 0, 0.66f, 1, {PAK0, PAK1, PAK7}, kKeyRed},
    {331, 0, S::Fixed, 'T', -3, 0, 0, 0, 1, 0, {}, kKeyRed},
    {458, 0, S::Fixed, 'X', 0, 0, 0, 0, 1, 0, {}, kKeyRed},
    {8191, 0, S::Fixed, 0, 2, 3, 845, 66, 0.7f, 1, {PAK0, PAK1, K("pak2.bmp")}, kKeyRed},
    {608, 0, S::Fixed, 'H', 2, 0, 0, 0, 1, 1, {}, kKeyRed},
    {456, 1, S::Fixed, 'G', 3, 0, 0, 0, 1, 1, {}, kKeyRed},
    {201,
     1,
     S::Random20,
     0,
     1,
     9,
     867,
     550,
     1,
     0,
     {K("p201_0.bmp"), K("p201_1.bmp"), nullptr},
     kKeyRed},
    {7001,
     1,
     S::Fixed,
     0,
     1,
     9,
     520,
     560,
     1,
     0,
     {K("cable0.bmp"), K("cable1.bmp"), nullptr},
     kNoKey},
    {35,
     1,
     S::Random20,
     0,
     1,
     9,
     174,
     242,
     1,
     0,
     {K("shunt0.bmp"), K("shunt1.bmp"), nullptr},
     kNoKey},
    {36,
     1,
     S::Random20,
     0,
     1,
     9,
     828,
     222,
     1,
     0,
     {K("shunt0.bmp"), K("shunt1.bmp"), nullptr},
     kNoKey},
    {8193,
     0,
     S::Coin,
     0,
     1,
     3,
     740,
     208,
     0.5f,
     0,
     {"data\\loc\\tumb1b.bmp", "data\\loc\\tumb0b.bmp", nullptr},
     kKeyRed},
    {8192, 0, S::Fixed, 'V', 1, 0, 0, 0, 1, 1, {}, kKeyRed},
    {1503, 1, S::Random20, 0, 1, 4, 8, 560, 1, 1, {K("rog2.bmp"), K("rog1.bmp"), nullptr}, kKeyRed},
    {1505, 0, S::Fixed, 'N', 1, 2, 0, 0, 1, 0, {}, kKeyRed},
    {850,
     0,
     S::Fixed,
     0,
     0,
     4,
     420,
     40,
     0.5f,
     0,
     {K("knopka1.bmp"), K("knopka2.bmp"), nullptr},
     kKeyRed},
    {2701, 0, S::Fixed, 0, 1, 24, 51, 660, 0.6f, 0, TUMB_A, kKeyRed},
    {2702, 0, S::Fixed, 0, 1, 24, 79, 660, 0.6f, 0, TUMB_A, kKeyRed},
    {2703, 0, S::Fixed, 0, 1, 24, 108, 660, 0.6f, 0, TUMB_A, kKeyRed},
    {2704, 0, S::Fixed, 0, 1, 24, 63, 714, 0.6f, 0, TUMB_A, kKeyRed},
    {860,
     0,
     S::Fixed,
     0,
     0,
     4,
     480,
     40,
     0.5f,
     0,
     {K("knopka1.bmp"), K("knopka2.bmp"), nullptr},
     kKeyRed},
    {344, 0, S::Fixed, 0, 1, 0, 0, 0, 1, 0, {}, kKeyRed},
    {346, 0, S::Fixed, 0, 1, 0, 0, 0, 1, 0, {}, kKeyRed},
    {611, 2, S::Fixed, 'J', 4, 0, 0, 0, 1, 1, {}, kKeyRed},
};

constexpr TChs4ControlDef kLateControls[] = {
    {31,
     1,
     S::Random20,
     0,
     1,
     9,
     196,
     135,
     1,
     0,
     {K("otkl_tp0.bmp"), K("otkl_tp1.bmp"), nullptr},
     kKeyRed},
    {32,
     1,
     S::Random20,
     0,
     1,
     9,
     196,
     95,
     1,
     0,
     {K("otkl_tp0.bmp"), K("otkl_tp1.bmp"), nullptr},
     kKeyRed},
};

#define RN                                                                                         \
    { nullptr, K("rn-1.bmp"), K("rn0.bmp"), K("rn1.bmp"), K("rn2.bmp") }
#define V40                                                                                        \
    { nullptr, K("v40e-1.bmp"), K("v40e0.bmp"), K("v40e1.bmp"), nullptr }
#define BLINK_OPEN                                                                                 \
    { nullptr, nullptr, K("blinker.bmp"), nullptr, nullptr }
#define BLINK                                                                                      \
    { nullptr, K("blinker.bmp"), nullptr, nullptr, nullptr }
#define WIRE                                                                                       \
    { nullptr, K("wire-1.bmp"), K("wire2.bmp"), K("wire-1.bmp"), K("wire2.bmp") }

constexpr TChs4SwitchDef kSwitches[] = {
    {38034, 5, 1, 1, 0, 575, 28, 0.72f, RN, kNoKey, false},
    {37556, 4, 1, 1, 0, 141, 608, 0.75f, RN, kNoKey, false},
    {37578, 4, 1, 1, 0, 141, 608, 0.75f, RN, kNoKey, false},
    {40612, 4, 1, 0, 0, 148, 365, 0.75f, V40, kKeyRed, false},
    {40656, 4, 1, 0, 0, 148, 365, 0.75f, V40, kKeyRed, false},
    {81012, 5, 1, 0, 0, 145, 569, 0.5f, V40, kKeyRed, false},
    {-26278, 5, 1, 0, 0, 145, 400, 0.5f, V40, kKeyRed, false},
    {26212, 5, 1, 0, 0, 145, 400, 0.5f, V40, kKeyRed, false},
    {26234, 5, 1, 0, 0, 145, 400, 0.5f, V40, kKeyRed, false},
    {80312, 10, 1, 0, 0, 507, 343, 0.3f, V40, kKeyRed, false},
    {-26312,
     5,
     0,
     0,
     0,
     280,
     180,
     0.5f,
     {nullptr, K("tyco0.bmp"), K("tyco-1.bmp"), nullptr, nullptr},
     kKeyRed,
     false},
    {37112,
     5,
     0,
     0,
     0,
     400,
     180,
     0.5f,
     {nullptr, K("tyco-1.bmp"), K("tyco0.bmp"), nullptr, nullptr},
     kKeyRed,
     false},
};

constexpr TChs4SwitchDef kLateSwitches[] = {
    {261612, 4, 0, 0, 0, 420, 480, 1, BLINK_OPEN, kKeyRed, false},
    {252112, 4, 0, 0, 0, 452, 480, 1, BLINK, kKeyRed, false},
    {262112, 4, 0, 0, 0, 484, 480, 1, BLINK, kKeyRed, false},
    {272112, 4, 0, 0, 0, 516, 480, 1, BLINK, kKeyRed, false},
    {252212, 4, 0, 0, 0, 548, 480, 1, BLINK, kKeyRed, false},
    {262212, 4, 0, 0, 0, 580, 480, 1, BLINK, kKeyRed, false},
    {272212, 4, 0, 0, 0, 612, 480, 1, BLINK, kKeyRed, false},
    {145212, 4, 0, 0, 0, 644, 480, 1, BLINK, kKeyRed, false},
    {146212, 4, 0, 0, 0, 676, 480, 1, BLINK, kKeyRed, false},
    {701212, 4, 0, 0, 0, 708, 480, 1, BLINK, kKeyRed, false},
    {8212, 4, 0, 0, 0, 740, 480, 1, BLINK, kKeyRed, false},
    {851212, 4, 0, 0, 0, 772, 480, 1, BLINK, kKeyRed, false},
    {84412, 4, 0, 0, 0, 804, 480, 1, BLINK, kKeyRed, false},
    {8221, 4, 0, 1, 1, 99, 52, 1, WIRE, kKeyRed, false},
    {85011, 4, 0, 1, 1, 245, 95, 1, WIRE, kKeyRed, false},
    {85027, 4, 0, 1, 1, 263, 205, 1, WIRE, kKeyRed, false},
    {85032, 4, 0, 1, 1, 243, 242, 1, WIRE, kKeyRed, false},
    {85038, 4, 0, 1, 1, 269, 276, 1, WIRE, kKeyRed, false},
    {85046, 4, 0, 1, 1, 290, 310, 1, WIRE, kKeyRed, false},
};

constexpr TChs4DoorDef kDoors[] = {
    {5, 283, 0, 654, 494, 3281, 0, TChs4DoorStart::Random20, K("door_pr.tga"), kNoKey},
    {5, 654, 0, 1024, 494, 3282, 1, TChs4DoorStart::Random20, nullptr, kNoKey},
    {5, 0, 238, 286, 768, 0, 0, TChs4DoorStart::Closed, nullptr, kNoKey},
    {6, 0, 0, 797, 768, 3801, 0, TChs4DoorStart::Random20, nullptr, kNoKey},
    {7, 0, 0, 797, 768, 3802, 0, TChs4DoorStart::Random20, nullptr, kNoKey},
    {8, 0, 50, 500, 512, 0, 0, TChs4DoorStart::Closed, K("door3.bmp"), kKeyRed},
    {10, 390, 323, 600, 767, 0, 0, TChs4DoorStart::Closed, K("door2.bmp"), kKeyRed},
    {4, 0, 60, 350, 413, 0, 0, TChs4DoorStart::Closed, K("door5.bmp"), kKeyRed},
    {9, 0, 0, 1024, 768, 3730, 1, TChs4DoorStart::Random20, K("door4.bmp"), kKeyRed},
};

// Every relay here is a plain one (kind 1).
constexpr TChs4RelayDef kRelays[] = {
    {15010, 726, 142, true, 4, 1, 0.46f},  {15020, 755, 142, true, 4, 1, 0.46f},
    {2660, 152, 115, true, 5, 1, 0.5f},    {2670, 89, 115, true, 5, 1, 0.5f},
    {2680, 20, 115, true, 5, 1, 0.5f},     {2720, 40, 465, false, 12, 1, 0.5f},
    {2730, 88, 465, false, 12, 1, 0.5f},   {2740, 300, 415, false, 3, 1, 0.5f},
    {2750, 350, 415, false, 3, 1, 0.5f},   {2760, 400, 415, false, 3, 1, 0.5f},
    {2770, 450, 415, false, 3, 1, 0.5f},   {2780, 500, 415, false, 3, 1, 0.5f},
    {2790, 550, 415, false, 3, 1, 0.5f},   {2800, 600, 415, false, 3, 1, 0.5f},
    {2960, 136, 465, false, 12, 1, 0.5f},  {2980, 184, 465, false, 12, 1, 0.5f},
    {3000, 232, 465, false, 12, 1, 0.5f},  {3020, 280, 465, false, 12, 1, 0.5f},
    {3030, 328, 465, false, 12, 1, 0.5f},  {3040, 376, 465, false, 12, 1, 0.5f},
    {3360, 650, 415, true, 3, 1, 0.5f},    {3370, 424, 465, true, 12, 1, 0.5f},
    {3480, 700, 415, true, 3, 1, 0.5f},    {3550, 472, 465, true, 12, 1, 0.5f},
    {3590, 750, 415, true, 3, 1, 0.5f},    {3950, 800, 415, true, 3, 1, 0.5f},
    {4050, 300, 585, true, 3, 1, 0.5f},    {4070, 350, 585, true, 3, 1, 0.5f},
    {4080, 400, 585, true, 3, 1, 0.5f},    {4090, 40, 618, false, 12, 1, 0.5f},
    {4100, 88, 618, false, 12, 1, 0.5f},   {4110, 136, 618, true, 12, 1, 0.5f},
    {4550, 184, 618, true, 12, 1, 0.5f},   {5350, 232, 618, true, 12, 1, 0.5f},
    {6000, 450, 585, false, 3, 1, 0.5f},   {6010, 500, 585, true, 3, 1, 0.5f},
    {6020, 550, 585, false, 3, 1, 0.5f},   {6030, 600, 585, false, 3, 1, 0.5f},
    {6040, 650, 585, false, 3, 1, 0.5f},   {6050, 700, 585, true, 3, 1, 0.5f},
    {6270, 280, 618, false, 12, 1, 0.5f},  {6280, 328, 618, false, 12, 1, 0.5f},
    {6290, 376, 618, false, 12, 1, 0.5f},  {8000, 750, 585, false, 3, 1, 0.5f},
    {8010, 235, 265, false, 11, 1, 0.43f}, {8110, 218, 115, true, 5, 1, 0.5f},
    {8130, 800, 585, true, 3, 1, 0.5f},    {8230, 424, 618, true, 12, 1, 0.5f},
    {8240, 850, 415, true, 3, 1, 0.5f},    {8300, 850, 585, true, 3, 1, 0.5f},
};

// Jumper terminals, group by group (see Chs4kvr_AddTerminals).
struct TPlace {
    int16_t X, Y;
};

constexpr int32_t kGroupA[] = {484, 999, 473, 473, 476, 477, 550, 999};
constexpr int32_t kGroupC[] = {823, 823, 817, 817, 548, 540, 822, 999, 500,
                               822, 526, 527, 321, 999, 567, 332, 826, 999};
constexpr int32_t kGroupE[] = {2510, 2520, 559,  560,  564,  559,  560, 562,
                               321,  2211, 2221, 2231, 2241, 2251, 2261};
// Negative: a terminal that is free (node 0) one load in twenty.
constexpr int32_t kGroupF[] = {
    -500, 470, 473, 476, -477, 478, 481,  -483, -484, 475, 999, 999, 999, 382, 381,
    383,  386, 394, 428, -404, 440, 433,  430,  424,  423, 420, 431, 407, 446, 412,
    438,  999, 439, 999, -823, 999, 999,  999,  999,  551, 564, 562, 578, 560, 577,
    559,  572, 557, 574, 570,  568, -547, 545,  544,  543, 541, 999, 999, 999, 999,
};
constexpr int32_t kGroupH[] = {8501, 480, 489, 85038, 8501, 85046};

// A row of terminals from (x, y), step apart, perRow to a row.
void AddRow(std::span<const int32_t> nodes, int16_t x, int16_t y, int16_t step, int perRow,
            uint8_t view, uint8_t radius) {
    for (size_t k = 0; k < nodes.size(); ++k)
        AddTerminal(static_cast<int16_t>(x + step * static_cast<int>(k % perRow)),
                    static_cast<int16_t>(y + 2 * step * static_cast<int>(k / perRow)), nodes[k],
                    view, radius);
}

void AddSix(std::span<const int32_t> nodes, const TPlace (&places)[6], uint8_t view) {
    for (size_t k = 0; k < 6; ++k) AddTerminal(places[k].X, places[k].Y, nodes[k], view, 9);
}

constexpr TPlace kGroupBPlaces[6] = {{167, 375}, {167, 499}, {203, 375},
                                     {203, 499}, {242, 375}, {242, 499}};
constexpr TPlace kGroupDPlaces[6] = {{158, 575}, {158, 658}, {182, 575},
                                     {182, 658}, {207, 575}, {207, 658}};

} // namespace

void Chs4kvr_AddTerminals() {
    const std::span<const int32_t> a = kGroupA;
    AddRow(a.first(6), 300, 560, 24, 6, 4, 8);
    AddRow(a.subspan(6), 300, 610, 24, 6, 4, 6);
    RandomReseed();
    if (Random(5) == 3)
        AddSix(std::to_array<int32_t>({320, 321, 552, 551, 809, 809}), kGroupBPlaces, 4);
    else
        AddSix(std::to_array<int32_t>({551, 552, 320, 321, 809, 809}), kGroupBPlaces, 4);
    RandomReseed();
    const std::span<const int32_t> c = kGroupC;
    AddRow(c.first(4), 600, 470, 20, 4, 5, 5);
    AddRow(c.subspan(4, 8), 600, 520, 30, 8, 5, 7);
    AddRow(c.subspan(12), 600, 570, 20, 6, 5, 5);
    if (Random(5) == 3) {
        const int32_t d[] = {817, 816, 817, 816, 817, 816};
        for (size_t k = 0; k < 6; ++k)
            AddTerminal(kGroupDPlaces[k].X, kGroupDPlaces[k].Y, d[k], 5, 7);
        RandomReseed();
    } else {
        const int32_t d[] = {816, 817, 816, 817, 816, 817};
        for (size_t k = 0; k < 6; ++k)
            AddTerminal(kGroupDPlaces[k].X, kGroupDPlaces[k].Y, d[k], 5, 7);
    }
    const std::span<const int32_t> e = kGroupE;
    AddRow(e.first(9), 600, 640, 20, 9, 5, 5);
    AddRow(e.subspan(9), 600, 700, 30, 6, 5, 7);
    // Group F: a strip of five to a row on the wall behind cab 1.
    for (size_t k = 0; k < std::size(kGroupF); ++k) {
        int32_t node = kGroupF[k];
        if (node < 0) node = Random(20) == 0 ? 0 : -node;
        AddTerminal(static_cast<int16_t>(879 + 25 * static_cast<int>(k % 5)),
                    static_cast<int16_t>(250 + 30 * static_cast<int>(k / 5)), node, 4, 6);
    }
    Chs4_AddCentralBoard({}); // group G
    const std::span<const int32_t> h = kGroupH;
    AddRow(h.first(5), 300, 660, 24, 5, 4, 7);
    AddRow(h.subspan(5), 420, 660, 24, 1, 4, 6);
}

const TChs4LoadTables kChs4kvrLoadTables{
    .Folder = "chs4kvr",
    .ModelFiles = {"cab_stenki.mvm", "pult_only.mvm", "cab_chs_kontroller.mvm",
                   "cab_strelka_man.mvm", "Cab_chs_paketnik.mvm", "Cab_chs_limb_gv.mvm",
                   "Cab_chs_reversivka.mvm", "ukaz_ps.mvm", "strelka_amp.mvm", "lamp.mvm",
                   "chs4kvr.mvm", nullptr, "podsvetka_rs.mvm"},
    .CabModelFiles = kCabModels,
    .PictureFiles = {"chs4kvr.bmp", "cab_pult.tga", "cab_chs4_inside.bmp", "podsvetka_rs.bmp"},
    .LampFiles = kLamps,
    .Sounds = kSounds,
    .Controls = kControls,
    .LateControls = kLateControls,
    .Switches = kSwitches,
    .LateSwitches = kLateSwitches,
    .Doors = kDoors,
    .Relays = kRelays,
    .AddTerminals = Chs4kvr_AddTerminals,
    .OverVoltageBase = 720,
    .PlanCabZone = {0, 316, 80, 382},
    .SetsWiper = false,
    .FanRelayHoldDrawn = true,
    .HeatingWinding = true,
};
