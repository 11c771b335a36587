// The ChS4's load tables, and the panel views and animated devices both units share.
#include "units/chs4/chs4_load_tables.h"

#include "units/chs4/chs4_data.h"

namespace {

using S = TChs4Start;

// The single cab model file, handed to the load as CabModelFiles, apart from the ModelFiles list.
constexpr const char* kCabModels[] = {"Cab_chs_pss.mvm"};

// Fifteen lamp picture names, given with no folder and handed to the load as LampFiles.
constexpr const char* kLamps[] = {
    "lamp_mv_td.bmp", "lamp_mv_vu.bmp",   "lamp_mv_reak.bmp", "lamp_nasos.bmp", "lamp_0ps.bmp",
    "lamp_ps.bmp",    "lamp_850.bmp",     "lamp_buh.bmp",     "lamp_bb.bmp",    "lamp_pesok.bmp",
    "lamp_vspom.bmp", "\\lamp_ept_t.bmp", "lamp_ept_p.bmp",   "lamp_ept_s.bmp", "lamp_zemlya.bmp",
};

// Each entry pairs a wave path with a number that rises from 7 to 29 down the list, a flag that is
// false for five entries, and a last value. gvon and gvoff carry 0.3 and 0.7, the same as the main
// switch gains in kChs4Constants, while the two fan sounds carry 0.0. Paths under data\sound\chs4
// are the ChS4's own; the rest sit directly in data\sound.
constexpr TChs4SoundDef kSounds[] = {
    {"Data\\sound\\chs4\\ezda.wav", 7, true, 1.0},
    {"Data\\sound\\chs4\\perestuk.wav", 10, false, 1.0},
    {"Data\\sound\\chs4\\brake_scr.wav", 13, true, 1.0},
    {"Data\\sound\\ventTD.wav", 18, true, 0.0},
    {"Data\\sound\\ventVU.wav", 19, true, 0.0},
    {"Data\\sound\\gvon.wav", 20, false, 0.3},
    {"Data\\sound\\gvoff.wav", 21, false, 0.7},
    {"Data\\sound\\chs4\\svistok.wav", 22, true, 1.0},
    {"Data\\sound\\PSpshik.wav", 23, false, 0.05},
    {"Data\\sound\\VspomKompr.wav", 24, true, 1.0},
    {"Data\\sound\\trans.wav", 25, true, 0.3},
    {"Data\\sound\\chs4\\kompressor.wav", 26, true, 0.75},
    {"Data\\sound\\chs4\\tifon.wav", 27, true, 1.0},
    {"Data\\sound\\motor.wav", 28, true, 1.0},
    {"Data\\sound\\chs4\\tumbler.wav", 29, false, 1.0},
};

// Three picture paths that the pictured entries for 330, 606, 635 and 8191 combine into their
// three-picture lists. 8191 uses pak2 in place of PAK7.
#define PAK0 "data\\chs4\\pak0.bmp"
#define PAK1 "data\\chs4\\pak1.bmp"
#define PAK7 "data\\chs4\\pak7.bmp"
// Two pictures and an empty third slot, shared by controls 2701 to 2704, which differ only in the
// pair of numbers after the 24.
#define TUMB_A                                                                                     \
    { "data\\loc\\tumb0a.bmp", "data\\loc\\tumb1a.bmp", nullptr }

// Chs4_Reset puts seven controls in place: 1503, 330, 35, 36 and 201 here, and 31 and 32 in
// kLateControls. Each of them is set to the value of its second field in these tables. Entries
// without pictures carry zeros in the two numbers before the float. 35 and 36 alone have kNoKey
// and share the shunt pictures, and 8193 alone starts with Coin.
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
    {606, 1, S::Fixed, 0, 2, 3, 555, 0, 0.6f, 1, {PAK0, PAK1, PAK7}, kKeyRed},
    {635, 0, S::Fixed, 0, 2, 12, 296, 0, 0.66f, 1, {PAK0, PAK1, PAK7}, kKeyRed},
    {331, 0, S::Fixed, 'T', -3, 0, 0, 0, 1, 1, {}, kKeyRed},
    {458, 0, S::Fixed, 'X', 0, 0, 0, 0, 1, 0, {}, kKeyRed},
    {8191,
     0,
     S::Random20,
     0,
     2,
     3,
     845,
     66,
     0.7f,
     1,
     {PAK0, PAK1, "data\\chs4\\pak2.bmp"},
     kKeyRed},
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
     {"data\\chs4\\p201_0.bmp", "data\\chs4\\p201_1.bmp", nullptr},
     kKeyRed},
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
     {"data\\chs4\\shunt0.bmp", "data\\chs4\\shunt1.bmp", nullptr},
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
     {"data\\chs4\\shunt0.bmp", "data\\chs4\\shunt1.bmp", nullptr},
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
    {1503,
     1,
     S::Random20,
     0,
     1,
     4,
     8,
     560,
     1,
     1,
     {"data\\chs4\\rog2.bmp", "data\\chs4\\rog1.bmp", nullptr},
     kKeyRed},
    {1505, 0, S::Fixed, 'N', 1, 2, 0, 0, 1, 0, {}, kKeyRed},
    {850,
     0,
     S::Fixed,
     0,
     0,
     3,
     281,
     145,
     1,
     0,
     {"data\\chs4\\knopka1.bmp", "data\\chs4\\knopka2.bmp", nullptr},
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
     3,
     142,
     0,
     0.5f,
     0,
     {"data\\chs4kvr\\knopka1.bmp", "data\\chs4kvr\\knopka2.bmp", nullptr},
     kKeyRed},
    {344, 0, S::Fixed, 0, 1, 0, 0, 0, 1, 0, {}, kKeyRed},
    {346, 0, S::Fixed, 0, 1, 0, 0, 0, 1, 0, {}, kKeyRed},
    {611, 2, S::Fixed, 'J', 4, 0, 0, 0, 1, 1, {}, kKeyRed},
};

// These are handed to the load as LateControls, apart from kControls. 31 and 32 share pictures and
// the value 196, and differ only in the number after it. Chs4_Reset sets both to 1.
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
     {"data\\chs4\\otkl_tp0.bmp", "data\\chs4\\otkl_tp1.bmp", nullptr},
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
     {"data\\chs4\\otkl_tp0.bmp", "data\\chs4\\otkl_tp1.bmp", nullptr},
     kKeyRed},
};

// Five-slot picture lists for the switch tables. In RN the four filled slots, 1 to 4, hold the
// pictures whose names end -1, 0, 1 and 2, in that order, and slot 0 is empty.
#define RN                                                                                         \
    {                                                                                              \
        nullptr, "data\\chs4\\rn-1.bmp", "data\\chs4\\rn0.bmp", "data\\chs4\\rn1.bmp",             \
            "data\\chs4\\rn2.bmp"                                                                  \
    }
// Like RN with the last slot empty: slots 1 to 3 carry the -1, 0 and 1 pictures.
#define V3C                                                                                        \
    { nullptr, "data\\chs4\\v3c-1.bmp", "data\\chs4\\v3c0.bmp", "data\\chs4\\v3c1.bmp", nullptr }
// Pictures fill slots 1, 2 and 4 and slot 3 stays empty, the same layout FUSE uses. The names
// carry no folder.
#define TD                                                                                         \
    { nullptr, "td_otkl-1.bmp", "td_otkl0.bmp", nullptr, "td_otkl2.bmp" }
// The only list that fills slot 0 and leaves slots 1 to 4 empty. Two entries for id 4311 use it.
#define LIMB                                                                                       \
    { "limb.bmp", nullptr, nullptr, nullptr, nullptr }
// Slots 1 to 3 hold the -1, 0 and 1 pictures, as in V3C but without a folder. The eight small
// switches of kCommonSwitches use it.
#define SM                                                                                         \
    { nullptr, "sm-1.bmp", "sm0.bmp", "sm1.bmp", nullptr }
// Only slot 1 is filled, with a picture whose name ends in 1 rather than -1.
#define NOZH                                                                                       \
    { nullptr, "nozh1.bmp", nullptr, nullptr, nullptr }
// Filled in slots 1, 2 and 4 like TD, but with the chs4 folder named. Every fuse entry in
// kCommonSwitches uses it.
#define FUSE                                                                                       \
    { nullptr, "data\\chs4\\fuse-1.bmp", "data\\chs4\\fuse0.bmp", nullptr, "data\\chs4\\fuse2.bmp" }
// The blinker picture in slot 2. Only 261612 uses this list.
#define BLINK_OPEN                                                                                 \
    { nullptr, nullptr, "data\\chs4\\blinker.bmp", nullptr, nullptr }
// The same blinker picture in slot 1, used by the other ten blinker entries of kLateSwitches.
#define BLINK                                                                                      \
    { nullptr, "data\\chs4\\blinker.bmp", nullptr, nullptr, nullptr }
// The only list filling all four slots 1 to 4: wire-1 sits in slots 1 and 3 and wire2 in slots 2
// and 4.
#define WIRE                                                                                       \
    {                                                                                              \
        nullptr, "data\\chs4\\wire-1.bmp", "data\\chs4\\wire2.bmp", "data\\chs4\\wire-1.bmp",      \
            "data\\chs4\\wire2.bmp"                                                                \
    }

// Several switches share one position: 37556 and 37578, which also share the second field 4; 40612
// and 40656; and -26278, 26212 and 26234. 37556, 37578 and 37112 are also opened by mode-0 entries
// in kChs4Faults.
constexpr TChs4SwitchDef kSwitches[] = {
    {38034, 5, 1, 1, 0, 575, 28, 0.72f, RN, kNoKey, false},
    {37556, 4, 1, 1, 0, 135, 552, 0.75f, RN, kNoKey, false},
    {37578, 4, 1, 1, 0, 135, 552, 0.75f, RN, kNoKey, false},
    {40612, 4, 1, 0, 0, 462, 96, 1.14f, V3C, kKeyRed, false},
    {40656, 4, 1, 0, 0, 462, 96, 1.14f, V3C, kKeyRed, false},
    {81012, 5, 1, 0, 0, 145, 569, 0.5f, V3C, kKeyRed, false},
    {-26278, 5, 1, 0, 0, 145, 400, 0.5f, V3C, kKeyRed, false},
    {26212, 5, 1, 0, 0, 145, 400, 0.5f, V3C, kKeyRed, false},
    {26234, 5, 1, 0, 0, 145, 400, 0.5f, V3C, kKeyRed, false},
    {80312, 10, 1, 0, 0, 507, 343, 0.3f, V3C, kKeyRed, false},
    {-26312,
     5,
     1,
     0,
     0,
     280,
     180,
     0.5f,
     {nullptr, "data\\chs4\\tlb0.bmp", "data\\chs4\\tlb-1.bmp", "data\\chs4\\tlb1.bmp", nullptr},
     kKeyRed,
     false},
    {37112,
     5,
     1,
     0,
     0,
     400,
     180,
     0.5f,
     {nullptr, "data\\chs4\\tlb-1.bmp", "data\\chs4\\tlb0.bmp", "data\\chs4\\tlb1.bmp", nullptr},
     kKeyRed,
     false},
};

// These are handed to the load as LateSwitches. The eleven blinker entries carry 3 in the second
// field and zeros in the next three, and the five wire entries carry 4, 0, 1, 1 there. Every entry
// here has kKeyRed.
constexpr TChs4SwitchDef kLateSwitches[] = {
    {261612, 3, 0, 0, 0, 213, 224, 1, BLINK_OPEN, kKeyRed, false},
    {252112, 3, 0, 0, 0, 208, 169, 1, BLINK, kKeyRed, false},
    {262112, 3, 0, 0, 0, 174, 169, 1, BLINK, kKeyRed, false},
    {272112, 3, 0, 0, 0, 138, 169, 1, BLINK, kKeyRed, false},
    {252212, 3, 0, 0, 0, 101, 169, 1, BLINK, kKeyRed, false},
    {262212, 3, 0, 0, 0, 65, 169, 1, BLINK, kKeyRed, false},
    {272212, 3, 0, 0, 0, 213, 116, 1, BLINK, kKeyRed, false},
    {145212, 3, 0, 0, 0, 66, 116, 1, BLINK, kKeyRed, false},
    {146212, 3, 0, 0, 0, 104, 116, 1, BLINK, kKeyRed, false},
    {8212, 3, 0, 0, 0, 115, 59, 1, BLINK, kKeyRed, false},
    {851212, 3, 0, 0, 0, 212, 59, 1, BLINK, kKeyRed, false},
    {8221, 4, 0, 1, 1, 99, 52, 1, WIRE, kKeyRed, false},
    {85011, 4, 0, 1, 1, 245, 95, 1, WIRE, kKeyRed, false},
    {85027, 4, 0, 1, 1, 263, 205, 1, WIRE, kKeyRed, false},
    {85032, 4, 0, 1, 1, 243, 242, 1, WIRE, kKeyRed, false},
    {85038, 4, 0, 1, 1, 269, 276, 1, WIRE, kKeyRed, false},
};

} // namespace

namespace {

// Picture names without a folder are the running unit's (its panel folder).
constexpr TChs4SwitchDef kCommonSwitches[] = {
    {710212, 6, 0, 1, 0, 86, 301, 1, TD, kNoKey, true},
    {710112, 6, 0, 1, 0, 308, 301, 1, TD, kNoKey, true},
    {710312, 6, 0, 1, 0, 531, 301, 1, TD, kNoKey, true},
    {1710212, 7, 0, 1, 0, 86, 301, 1, TD, kNoKey, true},
    {1710112, 7, 0, 1, 0, 308, 301, 1, TD, kNoKey, true},
    {1710312, 7, 0, 1, 0, 531, 301, 1, TD, kNoKey, true},
    {4311, 3, 0, 0, 0, 867, 195, 1, LIMB, kNoKey, false},
    {4311, 12, 0, 0, 0, 359, 306, 1, LIMB, kNoKey, false},
    {22112, 5, 1, 0, 0, 285, 0, 0.3125f, SM, kNoKey, false},
    {22212, 5, 1, 0, 0, 375, 0, 0.3125f, SM, kNoKey, false},
    {22312, 5, 1, 0, 0, 467, 0, 0.3125f, SM, kNoKey, false},
    {22412, 5, 1, 0, 0, 764, 0, 0.3125f, SM, kNoKey, false},
    {22512, 5, 1, 0, 0, 844, 0, 0.3125f, SM, kNoKey, false},
    {22612, 5, 1, 0, 0, 924, 0, 0.3125f, SM, kNoKey, false},
    {25112, 5, 1, 0, 0, 645, 168, 0.3125f, SM, kNoKey, false},
    {25212, 5, 1, 0, 0, 761, 168, 0.3125f, SM, kNoKey, false},
    {310232, 6, 0, 0, 0, 82, 574, 1, NOZH, kNoKey, false},
    {1311032, 7, 0, 0, 0, 82, 574, 1, NOZH, kNoKey, false},
    {27101, 10, 0, 1, 1, 413, 680, 0.4f, FUSE, kKeyRed, false},
    {2030, 5, 0, 1, 1, 388, 365, 0.52f, FUSE, kKeyRed, false},
    {2040, 5, 0, 1, 1, 419, 365, 0.52f, FUSE, kKeyRed, false},
    {2050, 5, 0, 1, 1, 636, 402, 0.52f, FUSE, kKeyRed, false},
    {2060, 5, 0, 1, 1, 673, 402, 0.52f, FUSE, kKeyRed, false},
    {2080, 5, 0, 1, 1, 709, 402, 0.52f, FUSE, kKeyRed, false},
    {2090, 5, 0, 1, 1, 743, 402, 0.52f, FUSE, kKeyRed, false},
    {2100, 5, 0, 1, 1, 781, 402, 0.52f, FUSE, kKeyRed, false},
    {2110, 5, 0, 1, 1, 814, 402, 0.52f, FUSE, kKeyRed, false},
    {2120, 5, 0, 1, 1, 849, 402, 0.52f, FUSE, kKeyRed, false},
    {2130, 5, 0, 1, 1, 885, 402, 0.52f, FUSE, kKeyRed, false},
    {2140, 5, 0, 1, 1, 922, 402, 0.52f, FUSE, kKeyRed, false},
    {2150, 5, 0, 1, 1, 958, 402, 0.52f, FUSE, kKeyRed, false},
    {2160, 5, 0, 1, 1, 992, 402, 0.52f, FUSE, kKeyRed, false},
    {2190, 5, 0, 1, 1, 515, 194, 0.55f, FUSE, kKeyRed, false},
    {2180, 5, 0, 1, 1, 557, 194, 0.55f, FUSE, kKeyRed, false},
    {2170, 5, 0, 1, 1, 599, 194, 0.55f, FUSE, kKeyRed, false},
};

// Every door with a non-zero id starts Random20, and every door with id 0 starts Closed. Each
// non-zero id (3281, 3282, 3801, 3802, 3730) also appears in kChs4Faults with mode 0. In every
// entry the four numbers after the first field have the first below the third and the second below
// the fourth. The two doors on 5 meet at 654, and the two on 11 meet at 512 and 513.
constexpr TChs4DoorDef kDoors[] = {
    {5, 283, 0, 654, 494, 3281, 0, TChs4DoorStart::Random20, "data\\chs4\\door_pr.tga", kNoKey},
    {5, 654, 0, 1024, 494, 3282, 1, TChs4DoorStart::Random20, nullptr, kNoKey},
    {5, 0, 238, 286, 768, 0, 0, TChs4DoorStart::Closed, nullptr, kNoKey},
    {6, 0, 0, 797, 768, 3801, 0, TChs4DoorStart::Random20, nullptr, kNoKey},
    {7, 0, 0, 797, 768, 3802, 0, TChs4DoorStart::Random20, nullptr, kNoKey},
    {10, 390, 323, 600, 767, 0, 0, TChs4DoorStart::Closed, "data\\chs4\\door2.bmp", kKeyRed},
    {11, 32, 0, 512, 768, 0, 0, TChs4DoorStart::Closed, "data\\chs4\\door3.bmp", kKeyRed},
    {11, 513, 0, 986, 768, 0, 1, TChs4DoorStart::Closed, nullptr, kKeyRed},
    {4, 0, 60, 350, 413, 0, 0, TChs4DoorStart::Closed, nullptr, kKeyRed},
    {12, 495, 367, 801, 768, 0, 0, TChs4DoorStart::Closed, nullptr, kKeyRed},
    {3, 0, 367, 308, 768, 0, 0, TChs4DoorStart::Closed, nullptr, kKeyRed},
    {8, 0, 50, 500, 512, 0, 0, TChs4DoorStart::Closed, nullptr, kKeyRed},
    {9, 0, 0, 1024, 768, 3730, 1, TChs4DoorStart::Random20, "data\\chs4\\door4.bmp", kKeyRed},
};

// Registration order; kind 2 latches, kind 1 plain.
constexpr TChs4RelayDef kRelays[] = {
    {15010, 930, 292, true, 4, 2, 0.75f},  {15020, 978, 292, true, 4, 2, 0.75f},
    {2660, 152, 115, true, 5, 1, 0.5f},    {2670, 89, 115, true, 5, 1, 0.5f},
    {2680, 20, 115, true, 5, 1, 0.5f},     {2720, 336, 496, false, 12, 2, 0.5f},
    {2730, 368, 496, false, 12, 2, 0.5f},  {2740, 370, 582, false, 3, 2, 0.68f},
    {2750, 413, 582, false, 3, 2, 0.68f},  {2760, 457, 582, false, 3, 2, 0.68f},
    {2770, 501, 582, false, 3, 2, 0.68f},  {2780, 545, 582, false, 3, 2, 0.68f},
    {2790, 592, 582, false, 3, 2, 0.68f},  {2800, 656, 582, false, 3, 1, 0.6f},
    {2960, 457, 496, false, 12, 2, 0.5f},  {2980, 37, 635, false, 12, 2, 0.5f},
    {3000, 105, 635, false, 12, 2, 0.5f},  {3020, 137, 635, false, 12, 2, 0.5f},
    {3030, 172, 635, false, 12, 2, 0.5f},  {3040, 293, 635, false, 12, 1, 0.4f},
    {3360, 778, 582, true, 3, 2, 0.68f},   {3370, 460, 635, true, 12, 2, 0.5f},
    {3480, 825, 582, true, 3, 2, 0.68f},   {3550, 428, 496, true, 12, 2, 0.5f},
    {3590, 920, 582, true, 3, 2, 0.68f},   {3950, 696, 582, true, 3, 2, 0.68f},
    {4050, 834, 411, true, 3, 2, 0.68f},   {4070, 879, 411, true, 3, 2, 0.68f},
    {4080, 920, 411, true, 3, 2, 0.68f},   {4090, 328, 635, false, 12, 2, 0.5f},
    {4100, 365, 635, false, 12, 2, 0.5f},  {4110, 400, 635, true, 12, 2, 0.5f},
    {4550, 303, 496, true, 12, 2, 0.5f},   {5350, 130, 496, true, 12, 2, 0.5f},
    {6000, 544, 411, true, 3, 2, 0.68f},   {6010, 590, 411, true, 3, 2, 0.68f},
    {6020, 655, 411, false, 3, 2, 0.68f},  {6030, 706, 411, true, 3, 2, 0.68f},
    {6040, 747, 411, false, 3, 2, 0.68f},  {6050, 790, 411, true, 3, 2, 0.68f},
    {6270, 165, 496, false, 12, 2, 0.5f},  {6280, 200, 496, false, 12, 2, 0.5f},
    {6290, 265, 496, false, 12, 2, 0.5f},  {8000, 330, 411, false, 3, 2, 0.68f},
    {8010, 235, 265, false, 12, 1, 0.63f}, {8110, 218, 115, true, 5, 1, 0.5f},
    {8130, 383, 411, true, 3, 2, 0.68f},   {8230, 83, 496, true, 12, 2, 0.5f},
    {8240, 872, 582, true, 3, 1, 0.68f},   {8300, 495, 411, true, 3, 2, 0.68f},
};

} // namespace

namespace {

// Mode 0 opens the node, 1 closes it, 2 earths it, 3 leaks the air volume of that id.
// Contactor 700 of the train heating is the ChS4KVR's only.
constexpr TChs4FaultDef kFaults[] = {
    {550, 2},     {832, 2},   {833, 2},       {822, 2},     {27101, 0},  {368910, 0}, {1511910, 1},
    {37712, 0},   {3561, 0},  {79056, 0},     {8511, 0},    {3800, 0},   {38012, 0},  {3802, 0},
    {22000, 0},   {3740, 0},  {3730, 0},      {3290, 0},    {3220, 0},   {20000, 0},  {3801, 0},
    {3281, 0},    {3282, 0},  {151113, 0},    {1571516, 0}, {3710, 0},   {37112, 0},  {36612, 0},
    {3681112, 0}, {37556, 0}, {37578, 0},     {3681112, 1}, {2390, 0},   {2400, 0},   {2410, 0},
    {2420, 0},    {2430, 0},  {2440, 0},      {2450, 0},    {2460, 0},   {2470, 0},   {2480, 0},
    {2030, 0},    {2040, 0},  {2050, 0},      {2060, 0},    {2080, 0},   {2090, 0},   {2100, 0},
    {2110, 0},    {2120, 0},  {2130, 0},      {2140, 0},    {2150, 0},   {2160, 0},   {2170, 0},
    {2180, 0},    {2190, 0},  {569, 0},       {570, 0},     {571, 0},    {572, 0},    {573, 0},
    {576, 0},     {575, 0},   {8130, 0},      {3750, 0},    {340112, 0}, {340123, 0}, {551, 2},
    {552, 2},     {554, 2},   {556, 2},       {557, 2},     {562, 2},    {564, 2},    {2210, 0},
    {2220, 0},    {2230, 0},  {2240, 0},      {2250, 0},    {2260, 0},   {387, 2},    {547, 2},
    {484, 2},     {2510, 0},  {2520, 0},      {40634, 0},   {2211, 0},   {2221, 0},   {2231, 0},
    {2241, 0},    {2251, 0},  {2261, 0},      {2511, 0},    {2521, 0},   {2621, 0},   {8101, 0},
    {9111, 3},    {9116, 3},  {700, 2, true}, {484, 0},     {20, 2},     {22, 2},
};

} // namespace

// The ChS4's tables as kChs4Constants.Tables reaches them. The lists above are passed by name, and
// the model and picture lists are written inline. Views, devices, common switches and faults are
// not part of it; they are exported as separate spans at the end of this file. SetsWiper is true,
// while FanRelayHoldDrawn and HeatingWinding are false.
const TChs4LoadTables kChs4LoadTables{
    .Folder = "chs4",
    .ModelFiles = {"cab_chs4_stenki.mvm", "cab_chs4_pult.mvm", "cab_chs_kontroller.mvm",
                   "cab_strelka_man.mvm", "Cab_chs_paketnik.mvm", "Cab_chs_limb_gv.mvm",
                   "Cab_chs_reversivka.mvm", "ukaz_ps.mvm", "Cab_chs_strelka_amp.mvm", "lamp.mvm",
                   "chs4.mvm", "rs.mvm", "podsvetka_rs.mvm"},
    .CabModelFiles = kCabModels,
    .PictureFiles = {"chs4.bmp", "cab_pult.tga", "cab_chs4_inside.bmp", "podsvetka_rs.bmp"},
    .LampFiles = kLamps,
    .Sounds = kSounds,
    .Controls = kControls,
    .LateControls = kLateControls,
    .Switches = kSwitches,
    .LateSwitches = kLateSwitches,
    .Doors = kDoors,
    .Relays = kRelays,
    .AddTerminals = Chs4_AddTerminals,
    .OverVoltageBase = 680,
    .PlanCabZone = {0, 310, 82, 383},
    .SetsWiper = true,
    .FanRelayHoldDrawn = false,
    .HeatingWinding = false,
};

namespace {

// Entry 0 is all zeros, with machinnoe.bmp and an empty label. In every other entry the first
// number is below the third and the second below the fourth. An entry with a null picture follows
// an entry with the same label that has one: for example, the three null "fan of the rectifier"
// entries follow vent_vu.bmp. The rectifier fans pair off as 196 to 237 and 791 to 831.
constexpr TChs4ViewDef kViews[] = {
    {0, 0, 0, 0, "machinnoe.bmp", ""},
    {33, 386, 80, 468, "down_of_cab.bmp", "cabin bottom"},
    {84, 346, 101, 470, "stenka_kab1.bmp", "back wall of a cabin 1"},
    {103, 325, 125, 406, "zad_kab1.bmp", "wall behind a cabin 1"},
    {150, 325, 176, 468, "pr3.bmp", "case PR3"},
    {278, 346, 345, 454, "pr1.bmp", "case PR1"},
    {683, 346, 725, 454, "pr2.bmp", "case PR2"},
    {489, 444, 525, 492, "ks_proh.bmp", "central terminal assembly"},
    {435, 292, 591, 424, "vvk.bmp", "High-voltage camera"},
    {857, 326, 879, 469, "pnevmo.bmp", "pneumatic panel"},
    {892, 339, 915, 393, "zad_kab2.bmp", "wall behind a cabin 2"},
    {917, 346, 935, 469, "stenka_kab2.bmp", "back wall of a cabin 2"},
    {196, 432, 216, 469, "vent_vu.bmp", "fan of the rectifier"},
    {217, 432, 237, 469, nullptr, "fan of the rectifier"},
    {791, 432, 811, 469, nullptr, "fan of the rectifier"},
    {812, 432, 831, 469, nullptr, "fan of the rectifier"},
    {258, 439, 277, 469, "vent_td.bmp", "fan of the traction engine"},
    {726, 439, 765, 469, nullptr, "fan of the traction engine"},
    {363, 368, 416, 407, "vent_reak.bmp", "the fan of smoothing reactors"},
    {612, 368, 662, 407, nullptr, "the fan of smoothing reactors"},
    {489, 424, 525, 443, "energy_meter.bmp", "electric power counters"},
    {199, 331, 235, 372, "vu.bmp", "rectifier"},
    {793, 331, 828, 372, nullptr, "rectifier"},
    {892, 408, 914, 469, "blok270.bmp", "block 270"},
};

// Counted from 1 through kViews, the fifth field lands on the view whose label fits. 13 to 16 are
// the four rectifier fan views, 17 and 18 the motor fan views and 19 and 20 the reactor fan views.
// 10 is the pneumatic panel for 8120, and 1 is the first view for both compressors. Null-named
// entries repeat the two numbers of the named entry before them. 8120 alone has true in the second
// field, and the two compressors alone have a last value below 1.
constexpr TChs4DeviceDef kDevices[] = {
    {2410, false, 93, 155, 13, "vent_vu", 1},    {2420, false, 93, 155, 14, nullptr, 1},
    {2460, false, 93, 155, 15, nullptr, 1},      {2470, false, 93, 155, 16, nullptr, 1},
    {2390, false, 143, 260, 17, "vent_td", 1},   {2440, false, 143, 260, 18, nullptr, 1},
    {2400, false, 307, 207, 19, "vent_reak", 1}, {2450, false, 307, 207, 20, nullptr, 1},
    {2430, false, 241, 362, 1, "compr", 0.6f},   {2480, false, 691, 362, 1, "compressor", 0.6f},
    {8120, true, 112, 60, 10, "vspom", 1},
};

} // namespace

const std::span<const TChs4ViewDef> kChs4Views = kViews;
const std::span<const TChs4DeviceDef> kChs4Devices = kDevices;
// The six motor isolating switches are the nodes Chs4_Reset marks kSwitchRemoved. They come as two
// triples at the same three positions, with 6 in the second field for the first triple and 7 for
// the second. Id 4311 likewise appears twice, once with 3 and once with 12.
const std::span<const TChs4SwitchDef> kChs4CommonSwitches = kCommonSwitches;
// A mode-0 entry here opens each fuse id of kCommonSwitches, 27101 included, and each kDevices id
// except 8120. An id may appear more than once: 3681112 has modes 0 and 1, and 484 has modes 2 and
// 0. Mode 3 is used only for 9111 and 9116.
const std::span<const TChs4FaultDef> kChs4Faults = kFaults;
