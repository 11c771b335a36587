// The ChS4KVR's load tables and jumper terminals.
#include "units/chs4/chs4_data.h"
#include "units/chs4/chs4_load_tables.h"

#include "base/random.h"
#include "equipment/panel_registries.h"

#include <span>

namespace {

using S = TStartRule;

// The cab model files, passed to the loader as CabModelFiles.
constexpr const char* kCabModels[] = {"pss.mvm", "lights.mvm"};

// Sixteen lamp pictures, one for each lamp in the cab layout.
constexpr const char* kLamps[] = {
    "lamp_mv_td.bmp", "lamp_mv_vu.bmp", "lamp_mv_reak.bmp", "lamp_nasos.bmp",
    "lamp_0ps.bmp",   "lamp_ps.bmp",    "lamp_850.bmp",     "lamp_buh.bmp",
    "lamp_bb.bmp",    "lamp_pesok.bmp", "lamp_vspom.bmp",   "lamp_ept_t.bmp",
    "lamp_ept_p.bmp", "lamp_ept_s.bmp", "lamp_zemlya.bmp",  "lamp_zamedl_hod_ps.bmp",
};

// Sounds by slot. The logic sets the gain of slot 22 (the whistle) from the main reservoir and
// plays slot 23 (the hiss) at servo angles 20 and 40. Slots 20 and 21 use the main switch's on and
// off gains.
constexpr TSoundDef kSounds[] = {
    {.File = "Data\\sound\\chs4\\ezda.wav", .Slot = 7, .Loop = true},
    {.File = "Data\\sound\\chs4\\perestuk.wav", .Slot = 10},
    {.File = "Data\\sound\\chs4\\brake_scr.wav", .Slot = 13, .Loop = true},
    {.File = "Data\\sound\\ventTD.wav", .Slot = 18, .Loop = true, .Gain = 0.0},
    {.File = "Data\\sound\\ventVU.wav", .Slot = 19, .Loop = true, .Gain = 0.0},
    {.File = "Data\\sound\\gvon.wav", .Slot = 20, .Gain = 0.15},
    {.File = "Data\\sound\\gvoff.wav", .Slot = 21, .Gain = 0.4},
    {.File = "Data\\sound\\chs4kvr\\svistok.wav", .Slot = 22, .Loop = true},
    {.File = "Data\\sound\\PSpshik.wav", .Slot = 23, .Gain = 0.02},
    {.File = "Data\\sound\\VspomKompr.wav", .Slot = 24, .Loop = true},
    {.File = "Data\\sound\\trans.wav", .Slot = 25, .Loop = true, .Gain = 0.15},
    {.File = "Data\\sound\\kompressor.wav", .Slot = 26, .Loop = true, .Gain = 0.75},
    {.File = "Data\\sound\\chs4kvr\\tifon.wav", .Slot = 27, .Loop = true},
    {.File = "Data\\sound\\motor.wav", .Slot = 28, .Loop = true},
    {.File = "Data\\sound\\chs4kvr\\tumbler.wav", .Slot = 29},
};

// String literal concatenation makes K("pak0.bmp") a single literal under the unit's data folder,
// so K can appear inside constexpr tables.
#define K(name) "data\\chs4kvr\\" name
#define PAK0 K("pak0.bmp")
#define PAK1 K("pak1.bmp")
#define PAK7 K("pak7.bmp")
// A braced picture list for two-state toggles; the third slot is empty.
#define TUMB_A                                                                                     \
    { "data\\loc\\tumb0a.bmp", "data\\loc\\tumb1a.bmp", nullptr }

// Controls by id, with an optional key, a maximum position, a start position, a start rule, and a
// view, place and pictures where the control is drawn. Random20 controls start randomised; control
// 36 also calls Chs4_DrawEmergencyNotching. The tests use 3401 as the reverser (position 1 is the
// middle), 34021 as the controller handle, and 1505 as the EPK key.
constexpr TControlDef kControls[] = {
    {.Id = 368},
    {.Id = 396, .Key = 'I', .Max = 1, .Click = 1},
    {.Id = 402, .Key = 'O', .Max = 1, .Click = 1},
    {.Id = 418, .Key = 'C', .Max = 2, .Click = 1},
    {.Id = 420, .Key = 'R', .Max = 2, .Click = 1},
    {.Id = 414, .Key = 'F', .Max = -7, .Click = 1},
    {.Id = 536, .Key = 'B'},
    {.Id = 538, .Key = ' '},
    {.Id = 3401, .Start = 1, .Max = 2},
    {.Id = 34021},
    {.Id = 330,
     .Max = 2,
     .View = 5,
     .X = 15,
     .Y = 267,
     .Scale = 0.58f,
     .Click = 1,
     .Pictures = {PAK0, PAK7, PAK1},
     .ColourKey = kKeyRed},
    {.Id = 606,
     .Start = 1,
     .Max = 2,
     .View = 3,
     .X = 309,
     .Y = 77,
     .Scale = 0.8f,
     .Click = 1,
     .Pictures = {PAK0, PAK1, PAK7},
     .ColourKey = kKeyRed},
    {.Id = 635,
     .Max = 2,
     .View = 12,
     .X = 296,
     .Scale = 0.66f,
     .Click = 1,
     .Pictures = {PAK0, PAK1, PAK7},
     .ColourKey = kKeyRed},
    {.Id = 331, .Key = 'T', .Max = -3},
    {.Id = 458, .Key = 'X'},
    {.Id = 8191,
     .Max = 2,
     .View = 3,
     .X = 845,
     .Y = 66,
     .Scale = 0.7f,
     .Click = 1,
     .Pictures = {PAK0, PAK1, K("pak2.bmp")},
     .ColourKey = kKeyRed},
    {.Id = 608, .Key = 'H', .Max = 2, .Click = 1},
    {.Id = 456, .Start = 1, .Key = 'G', .Max = 3, .Click = 1},
    {.Id = 201,
     .Start = 1,
     .Rule = S::Random20,
     .Max = 1,
     .View = 9,
     .X = 867,
     .Y = 550,
     .Pictures = {K("p201_0.bmp"), K("p201_1.bmp"), nullptr},
     .ColourKey = kKeyRed},
    {.Id = 7001,
     .Start = 1,
     .Max = 1,
     .View = 9,
     .X = 520,
     .Y = 560,
     .Pictures = {K("cable0.bmp"), K("cable1.bmp"), nullptr}},
    {.Id = 35,
     .Start = 1,
     .Rule = S::Random20,
     .Max = 1,
     .View = 9,
     .X = 174,
     .Y = 242,
     .Pictures = {K("shunt0.bmp"), K("shunt1.bmp"), nullptr}},
    {.Id = 36,
     .Start = 1,
     .Rule = S::Random20,
     .Max = 1,
     .View = 9,
     .X = 828,
     .Y = 222,
     .Pictures = {K("shunt0.bmp"), K("shunt1.bmp"), nullptr},
     .Then = Chs4_DrawEmergencyNotching},
    {.Id = 8193,
     .Rule = S::Coin,
     .Max = 1,
     .View = 3,
     .X = 740,
     .Y = 208,
     .Scale = 0.5f,
     .Pictures = {"data\\loc\\tumb1b.bmp", "data\\loc\\tumb0b.bmp", nullptr},
     .ColourKey = kKeyRed},
    {.Id = 8192, .Key = 'V', .Max = 1, .Click = 1},
    {.Id = 1503,
     .Start = 1,
     .Rule = S::Random20,
     .Max = 1,
     .View = 4,
     .X = 8,
     .Y = 560,
     .Click = 1,
     .Pictures = {K("rog2.bmp"), K("rog1.bmp"), nullptr},
     .ColourKey = kKeyRed},
    {.Id = 1505, .Key = 'N', .Max = 1, .View = 2},
    {.Id = 850,
     .View = 4,
     .X = 420,
     .Y = 40,
     .Scale = 0.5f,
     .Pictures = {K("knopka1.bmp"), K("knopka2.bmp"), nullptr},
     .ColourKey = kKeyRed},
    {.Id = 2701,
     .Max = 1,
     .View = 24,
     .X = 51,
     .Y = 660,
     .Scale = 0.6f,
     .Pictures = TUMB_A,
     .ColourKey = kKeyRed},
    {.Id = 2702,
     .Max = 1,
     .View = 24,
     .X = 79,
     .Y = 660,
     .Scale = 0.6f,
     .Pictures = TUMB_A,
     .ColourKey = kKeyRed},
    {.Id = 2703,
     .Max = 1,
     .View = 24,
     .X = 108,
     .Y = 660,
     .Scale = 0.6f,
     .Pictures = TUMB_A,
     .ColourKey = kKeyRed},
    {.Id = 2704,
     .Max = 1,
     .View = 24,
     .X = 63,
     .Y = 714,
     .Scale = 0.6f,
     .Pictures = TUMB_A,
     .ColourKey = kKeyRed},
    {.Id = 860,
     .View = 4,
     .X = 480,
     .Y = 40,
     .Scale = 0.5f,
     .Pictures = {K("knopka1.bmp"), K("knopka2.bmp"), nullptr},
     .ColourKey = kKeyRed},
    {.Id = 344, .Max = 1},
    {.Id = 346, .Max = 1},
    {.Id = 611, .Start = 2, .Key = 'J', .Max = 4, .Click = 1},
};

// Controls handed to the loader separately as LateControls; the two share pictures and differ only
// in id and height.
constexpr TControlDef kLateControls[] = {
    {.Id = 31,
     .Start = 1,
     .Rule = S::Random20,
     .Max = 1,
     .View = 9,
     .X = 196,
     .Y = 135,
     .Pictures = {K("otkl_tp0.bmp"), K("otkl_tp1.bmp"), nullptr},
     .ColourKey = kKeyRed},
    {.Id = 32,
     .Start = 1,
     .Rule = S::Random20,
     .Max = 1,
     .View = 9,
     .X = 196,
     .Y = 95,
     .Pictures = {K("otkl_tp0.bmp"), K("otkl_tp1.bmp"), nullptr},
     .ColourKey = kKeyRed},
};

// Each of these macros fills the five picture slots of a switch; the first slot is empty in all of
// them.
#define RN                                                                                         \
    { nullptr, K("rn-1.bmp"), K("rn0.bmp"), K("rn1.bmp"), K("rn2.bmp") }
#define V40                                                                                        \
    { nullptr, K("v40e-1.bmp"), K("v40e0.bmp"), K("v40e1.bmp"), nullptr }
// Unlike BLINK, this puts the blinker picture in the third slot instead of the second.
#define BLINK_OPEN                                                                                 \
    { nullptr, nullptr, K("blinker.bmp"), nullptr, nullptr }
#define BLINK                                                                                      \
    { nullptr, K("blinker.bmp"), nullptr, nullptr, nullptr }
#define WIRE                                                                                       \
    { nullptr, K("wire-1.bmp"), K("wire2.bmp"), K("wire-1.bmp"), K("wire2.bmp") }

// Switches by id, view and place, with HasOn and HasOff flags. Several share one spot: 37556 and
// 37578 at (141, 608), 40612 and 40656 at (148, 365), and -26278, 26212 and 26234 at (145, 400).
constexpr TSwitchDef kSwitches[] = {
    {.Id = 38034,
     .View = 5,
     .HasOn = 1,
     .HasOff = 1,
     .X = 575,
     .Y = 28,
     .Scale = 0.72f,
     .Pictures = RN},
    {.Id = 37556,
     .View = 4,
     .HasOn = 1,
     .HasOff = 1,
     .X = 141,
     .Y = 608,
     .Scale = 0.75f,
     .Pictures = RN},
    {.Id = 37578,
     .View = 4,
     .HasOn = 1,
     .HasOff = 1,
     .X = 141,
     .Y = 608,
     .Scale = 0.75f,
     .Pictures = RN},
    {.Id = 40612,
     .View = 4,
     .HasOn = 1,
     .X = 148,
     .Y = 365,
     .Scale = 0.75f,
     .Pictures = V40,
     .ColourKey = kKeyRed},
    {.Id = 40656,
     .View = 4,
     .HasOn = 1,
     .X = 148,
     .Y = 365,
     .Scale = 0.75f,
     .Pictures = V40,
     .ColourKey = kKeyRed},
    {.Id = 81012,
     .View = 5,
     .HasOn = 1,
     .X = 145,
     .Y = 569,
     .Scale = 0.5f,
     .Pictures = V40,
     .ColourKey = kKeyRed},
    {.Id = -26278,
     .View = 5,
     .HasOn = 1,
     .X = 145,
     .Y = 400,
     .Scale = 0.5f,
     .Pictures = V40,
     .ColourKey = kKeyRed},
    {.Id = 26212,
     .View = 5,
     .HasOn = 1,
     .X = 145,
     .Y = 400,
     .Scale = 0.5f,
     .Pictures = V40,
     .ColourKey = kKeyRed},
    {.Id = 26234,
     .View = 5,
     .HasOn = 1,
     .X = 145,
     .Y = 400,
     .Scale = 0.5f,
     .Pictures = V40,
     .ColourKey = kKeyRed},
    {.Id = 80312,
     .View = 10,
     .HasOn = 1,
     .X = 507,
     .Y = 343,
     .Scale = 0.3f,
     .Pictures = V40,
     .ColourKey = kKeyRed},
    {.Id = -26312,
     .View = 5,
     .X = 280,
     .Y = 180,
     .Scale = 0.5f,
     .Pictures = {nullptr, K("tyco0.bmp"), K("tyco-1.bmp"), nullptr, nullptr},
     .ColourKey = kKeyRed},
    {.Id = 37112,
     .View = 5,
     .X = 400,
     .Y = 180,
     .Scale = 0.5f,
     .Pictures = {nullptr, K("tyco-1.bmp"), K("tyco0.bmp"), nullptr, nullptr},
     .ColourKey = kKeyRed},
};

// Thirteen blinkers in one row at y 480, 32 apart from x 420 to 804, followed by six wire switches
// that have ClosesNode and HasOff set.
constexpr TSwitchDef kLateSwitches[] = {
    {.Id = 261612, .View = 4, .X = 420, .Y = 480, .Pictures = BLINK_OPEN, .ColourKey = kKeyRed},
    {.Id = 252112, .View = 4, .X = 452, .Y = 480, .Pictures = BLINK, .ColourKey = kKeyRed},
    {.Id = 262112, .View = 4, .X = 484, .Y = 480, .Pictures = BLINK, .ColourKey = kKeyRed},
    {.Id = 272112, .View = 4, .X = 516, .Y = 480, .Pictures = BLINK, .ColourKey = kKeyRed},
    {.Id = 252212, .View = 4, .X = 548, .Y = 480, .Pictures = BLINK, .ColourKey = kKeyRed},
    {.Id = 262212, .View = 4, .X = 580, .Y = 480, .Pictures = BLINK, .ColourKey = kKeyRed},
    {.Id = 272212, .View = 4, .X = 612, .Y = 480, .Pictures = BLINK, .ColourKey = kKeyRed},
    {.Id = 145212, .View = 4, .X = 644, .Y = 480, .Pictures = BLINK, .ColourKey = kKeyRed},
    {.Id = 146212, .View = 4, .X = 676, .Y = 480, .Pictures = BLINK, .ColourKey = kKeyRed},
    {.Id = 701212, .View = 4, .X = 708, .Y = 480, .Pictures = BLINK, .ColourKey = kKeyRed},
    {.Id = 8212, .View = 4, .X = 740, .Y = 480, .Pictures = BLINK, .ColourKey = kKeyRed},
    {.Id = 851212, .View = 4, .X = 772, .Y = 480, .Pictures = BLINK, .ColourKey = kKeyRed},
    {.Id = 84412, .View = 4, .X = 804, .Y = 480, .Pictures = BLINK, .ColourKey = kKeyRed},
    {.Id = 8221,
     .View = 4,
     .HasOff = 1,
     .ClosesNode = 1,
     .X = 99,
     .Y = 52,
     .Pictures = WIRE,
     .ColourKey = kKeyRed},
    {.Id = 85011,
     .View = 4,
     .HasOff = 1,
     .ClosesNode = 1,
     .X = 245,
     .Y = 95,
     .Pictures = WIRE,
     .ColourKey = kKeyRed},
    {.Id = 85027,
     .View = 4,
     .HasOff = 1,
     .ClosesNode = 1,
     .X = 263,
     .Y = 205,
     .Pictures = WIRE,
     .ColourKey = kKeyRed},
    {.Id = 85032,
     .View = 4,
     .HasOff = 1,
     .ClosesNode = 1,
     .X = 243,
     .Y = 242,
     .Pictures = WIRE,
     .ColourKey = kKeyRed},
    {.Id = 85038,
     .View = 4,
     .HasOff = 1,
     .ClosesNode = 1,
     .X = 269,
     .Y = 276,
     .Pictures = WIRE,
     .ColourKey = kKeyRed},
    {.Id = 85046,
     .View = 4,
     .HasOff = 1,
     .ClosesNode = 1,
     .X = 290,
     .Y = 310,
     .Pictures = WIRE,
     .ColourKey = kKeyRed},
};

// Doors by view and rectangle (X1, Y1)-(X2, Y2), with an optional node, sliding flag, random start
// and picture; the third door has neither a node nor a picture.
constexpr TDoorDef kDoors[] = {
    {.View = 5,
     .X1 = 283,
     .Y1 = 0,
     .X2 = 654,
     .Y2 = 494,
     .Node = 3281,
     .Start = TDoorStart::Random20,
     .Picture = K("door_pr.tga")},
    {.View = 5,
     .X1 = 654,
     .Y1 = 0,
     .X2 = 1024,
     .Y2 = 494,
     .Node = 3282,
     .Sliding = 1,
     .Start = TDoorStart::Random20},
    {.View = 5, .X1 = 0, .Y1 = 238, .X2 = 286, .Y2 = 768},
    {.View = 6,
     .X1 = 0,
     .Y1 = 0,
     .X2 = 797,
     .Y2 = 768,
     .Node = 3801,
     .Start = TDoorStart::Random20},
    {.View = 7,
     .X1 = 0,
     .Y1 = 0,
     .X2 = 797,
     .Y2 = 768,
     .Node = 3802,
     .Start = TDoorStart::Random20},
    {.View = 8,
     .X1 = 0,
     .Y1 = 50,
     .X2 = 500,
     .Y2 = 512,
     .Picture = K("door3.bmp"),
     .ColourKey = kKeyRed},
    {.View = 10,
     .X1 = 390,
     .Y1 = 323,
     .X2 = 600,
     .Y2 = 767,
     .Picture = K("door2.bmp"),
     .ColourKey = kKeyRed},
    {.View = 4,
     .X1 = 0,
     .Y1 = 60,
     .X2 = 350,
     .Y2 = 413,
     .Picture = K("door5.bmp"),
     .ColourKey = kKeyRed},
    {.View = 9,
     .X1 = 0,
     .Y1 = 0,
     .X2 = 1024,
     .Y2 = 768,
     .Node = 3730,
     .Sliding = 1,
     .Start = TDoorStart::Random20,
     .Picture = K("door4.bmp"),
     .ColourKey = kKeyRed},
};

// Every relay here is a plain one (kind 1).
constexpr TRelayDef kRelays[] = {
    {.Node = 15010, .X = 726, .Y = 142, .Random = true, .View = 4, .Kind = 1, .Scale = 0.46f},
    {.Node = 15020, .X = 755, .Y = 142, .Random = true, .View = 4, .Kind = 1, .Scale = 0.46f},
    {.Node = 2660, .X = 152, .Y = 115, .Random = true, .View = 5, .Kind = 1, .Scale = 0.5f},
    {.Node = 2670, .X = 89, .Y = 115, .Random = true, .View = 5, .Kind = 1, .Scale = 0.5f},
    {.Node = 2680, .X = 20, .Y = 115, .Random = true, .View = 5, .Kind = 1, .Scale = 0.5f},
    {.Node = 2720, .X = 40, .Y = 465, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 2730, .X = 88, .Y = 465, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 2740, .X = 300, .Y = 415, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 2750, .X = 350, .Y = 415, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 2760, .X = 400, .Y = 415, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 2770, .X = 450, .Y = 415, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 2780, .X = 500, .Y = 415, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 2790, .X = 550, .Y = 415, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 2800, .X = 600, .Y = 415, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 2960, .X = 136, .Y = 465, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 2980, .X = 184, .Y = 465, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 3000, .X = 232, .Y = 465, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 3020, .X = 280, .Y = 465, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 3030, .X = 328, .Y = 465, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 3040, .X = 376, .Y = 465, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 3360, .X = 650, .Y = 415, .Random = true, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 3370, .X = 424, .Y = 465, .Random = true, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 3480, .X = 700, .Y = 415, .Random = true, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 3550, .X = 472, .Y = 465, .Random = true, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 3590, .X = 750, .Y = 415, .Random = true, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 3950, .X = 800, .Y = 415, .Random = true, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 4050, .X = 300, .Y = 585, .Random = true, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 4070, .X = 350, .Y = 585, .Random = true, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 4080, .X = 400, .Y = 585, .Random = true, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 4090, .X = 40, .Y = 618, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 4100, .X = 88, .Y = 618, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 4110, .X = 136, .Y = 618, .Random = true, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 4550, .X = 184, .Y = 618, .Random = true, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 5350, .X = 232, .Y = 618, .Random = true, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 6000, .X = 450, .Y = 585, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 6010, .X = 500, .Y = 585, .Random = true, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 6020, .X = 550, .Y = 585, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 6030, .X = 600, .Y = 585, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 6040, .X = 650, .Y = 585, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 6050, .X = 700, .Y = 585, .Random = true, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 6270, .X = 280, .Y = 618, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 6280, .X = 328, .Y = 618, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 6290, .X = 376, .Y = 618, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 8000, .X = 750, .Y = 585, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 8010, .X = 235, .Y = 265, .View = 11, .Kind = 1, .Scale = 0.43f},
    {.Node = 8110, .X = 218, .Y = 115, .Random = true, .View = 5, .Kind = 1, .Scale = 0.5f},
    {.Node = 8130, .X = 800, .Y = 585, .Random = true, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 8230, .X = 424, .Y = 618, .Random = true, .View = 12, .Kind = 1, .Scale = 0.5f},
    {.Node = 8240, .X = 850, .Y = 415, .Random = true, .View = 3, .Kind = 1, .Scale = 0.5f},
    {.Node = 8300, .X = 850, .Y = 585, .Random = true, .View = 3, .Kind = 1, .Scale = 0.5f},
};

// Jumper terminals, group by group (see Chs4kvr_AddTerminals).
struct TPlace {
    // A terminal position, in the int16_t coordinates AddTerminal takes.
    int16_t X, Y;
};

// Eight terminals: the first six in a row at y 560, the last two at y 610 with a smaller radius.
constexpr int32_t kGroupA[] = {484, 999, 473, 473, 476, 477, 550, 999};
// Eighteen terminals, laid out as rows of 4, 8 and 6.
constexpr int32_t kGroupC[] = {823, 823, 817, 817, 548, 540, 822, 999, 500,
                               822, 526, 527, 321, 999, 567, 332, 826, 999};
// Fifteen terminals, laid out as a row of 9 and a row of 6.
constexpr int32_t kGroupE[] = {2510, 2520, 559,  560,  564,  559,  560, 562,
                               321,  2211, 2221, 2231, 2241, 2251, 2261};
// Negative: a terminal that is free (node 0) one load in twenty.
constexpr int32_t kGroupF[] = {
    -500, 470, 473, 476, -477, 478, 481,  -483, -484, 475, 999, 999, 999, 382, 381,
    383,  386, 394, 428, -404, 440, 433,  430,  424,  423, 420, 431, 407, 446, 412,
    438,  999, 439, 999, -823, 999, 999,  999,  999,  551, 564, 562, 578, 560, 577,
    559,  572, 557, 574, 570,  568, -547, 545,  544,  543, 541, 999, 999, 999, 999,
};
// Six terminals: five in a row from x 300, and the sixth placed alone at x 420.
constexpr int32_t kGroupH[] = {8501, 480, 489, 85038, 8501, 85046};

// A row of terminals from (x, y), step apart, perRow to a row.
void AddRow(std::span<const int32_t> nodes, int16_t x, int16_t y, int16_t step, int perRow,
            uint8_t view, uint8_t radius) {
    // The column is k % perRow and the row is k / perRow, with rows 2 × step apart. For example,
    // in group C's middle row (step 30, from x 600), k = 5 lands at x 750.
    for (size_t k = 0; k < nodes.size(); ++k)
        AddTerminal(static_cast<int16_t>(x + step * static_cast<int>(k % perRow)),
                    static_cast<int16_t>(y + 2 * step * static_cast<int>(k / perRow)), nodes[k],
                    view, radius);
}

// Places exactly six terminals with radius 9; the caller must supply at least six nodes.
void AddSix(std::span<const int32_t> nodes, const TPlace (&places)[6], uint8_t view) {
    for (size_t k = 0; k < 6; ++k) AddTerminal(places[k].X, places[k].Y, nodes[k], view, 9);
}

// Three columns, each with an upper and a lower place; the node list alternates between them.
constexpr TPlace kGroupBPlaces[6] = {{167, 375}, {167, 499}, {203, 375},
                                     {203, 499}, {242, 375}, {242, 499}};
// Group D's places, in the same column-by-column, upper-then-lower order.
constexpr TPlace kGroupDPlaces[6] = {{158, 575}, {158, 658}, {182, 575},
                                     {182, 658}, {207, 575}, {207, 658}};

} // namespace

// Adds the ChS4KVR's jumper terminals group by group, A to H. The order of the RandomReseed and
// Random calls decides how groups B, D and F come out, so moving a group changes the terminals of
// the later ones.
void Chs4kvr_AddTerminals() {
    const std::span<const int32_t> a = kGroupA;
    // The first six of group A use radius 8.
    AddRow(a.first(6), 300, 560, 24, 6, 4, 8);
    // The remaining two sit one row lower, with radius 6.
    AddRow(a.subspan(6), 300, 610, 24, 6, 4, 6);
    RandomReseed();
    // When Random(5) returns 3, group B begins with 320 and 321; otherwise it begins with 551 and
    // 552. The pair 809, 809 stays last either way.
    if (Random(5) == 3)
        AddSix(std::to_array<int32_t>({320, 321, 552, 551, 809, 809}), kGroupBPlaces, 4);
    else
        AddSix(std::to_array<int32_t>({551, 552, 320, 321, 809, 809}), kGroupBPlaces, 4);
    RandomReseed();
    const std::span<const int32_t> c = kGroupC;
    AddRow(c.first(4), 600, 470, 20, 4, 5, 5);
    AddRow(c.subspan(4, 8), 600, 520, 30, 8, 5, 7);
    AddRow(c.subspan(12), 600, 570, 20, 6, 5, 5);
    // Group D alternates 817 and 816, starting with 817 when Random(5) returns 3 and with 816
    // otherwise. The reseed follows only in the first branch.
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
        // A negative entry becomes node 0 when Random(20) returns 0, and its magnitude otherwise;
        // -477 gives 0 or 477.
        if (node < 0) node = Random(20) == 0 ? 0 : -node;
        // Five columns 25 apart from x 879 and rows 30 apart from y 250. The 60 entries fill
        // twelve rows, so the last one, k = 59, lands at (979, 580).
        AddTerminal(static_cast<int16_t>(879 + 25 * static_cast<int>(k % 5)),
                    static_cast<int16_t>(250 + 30 * static_cast<int>(k / 5)), node, 4, 6);
    }
    // Group G comes from the family's shared central board and is passed an empty argument.
    Chs4_AddCentralBoard({}); // group G
    const std::span<const int32_t> h = kGroupH;
    // The first five of group H, 24 apart from x 300, radius 7.
    AddRow(h.first(5), 300, 660, 24, 5, 4, 7);
    // The sixth lands at x 420, where the row's next column would fall (300 + 24 × 5), but with
    // radius 6.
    AddRow(h.subspan(5), 420, 660, 24, 1, 4, 6);
}

// The ChS4KVR's load tables, pointing at the lists above and at Chs4kvr_AddTerminals for the
// jumper terminals.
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
