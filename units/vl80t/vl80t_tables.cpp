// The VL80T's registration rows for its load: sounds, cab files, running gear, panel
// views, animated devices, cab controls and the governor switch.
#include "units/vl80t/vl80t_tables.h"

#include "base/random.h"
#include "units/vl80t/vl80t_state.h"

namespace {

// Fifteen sound rows. Slot is the sound slot each file loads into, and Loop marks the ten that
// repeat; perestuk, start, gvoff, gvon and tumbler play once. Slot 20 holds trans.wav, and it is
// the slot Vl80t_Update drives through kSlotTransformer.
constexpr TSoundDef kSounds[] = {
    {.File = "Data\\sound\\vl80t\\ezda.wav", .Slot = 7, .Loop = true},
    {.File = "Data\\sound\\perestuk.wav", .Slot = 10},
    {.File = "Data\\sound\\brake_scr.wav", .Slot = 13, .Loop = true},
    {.File = "Data\\sound\\vl80t\\compr.wav", .Slot = 18, .Loop = true},
    {.File = "Data\\sound\\vl80t\\vent.wav", .Slot = 19, .Loop = true},
    {.File = "Data\\sound\\vl80t\\trans.wav", .Slot = 20, .Loop = true},
    {.File = "Data\\sound\\vl80t\\start.wav", .Slot = 21},
    {.File = "Data\\sound\\vl80t\\svistok.wav", .Slot = 22, .Loop = true},
    {.File = "Data\\sound\\vl80t\\tifon.wav", .Slot = 23, .Loop = true},
    {.File = "Data\\sound\\vl80t\\fasan.wav", .Slot = 24, .Loop = true},
    {.File = "Data\\sound\\vl80t\\motor.wav", .Slot = 25, .Loop = true},
    {.File = "Data\\sound\\vl80t\\serv.wav", .Slot = 26, .Loop = true},
    {.File = "Data\\sound\\vl80t\\gvoff.wav", .Slot = 27},
    {.File = "Data\\sound\\vl80t\\gvon.wav", .Slot = 28},
    {.File = "Data\\sound\\vl80t\\tumbler.wav", .Slot = 29},
};

// The cab view addresses models 1 to 15 and textures 1 to 3 by this order.
constexpr const char* kCabModels[] = {
    "\\kab.mvm",        "\\pult.mvm",         "\\kontroller.mvm",  "\\reversivka.mvm",
    "\\tumbler.mvm",    "\\strelka_amp.mvm",  "\\strelka_man.mvm", "\\lamp.mvm",
    "\\strelka_up.mvm", "\\lights.mvm",       "\\tumbler2.mvm",    "\\ept.mvm",
    "\\_395ept.mvm",    "\\strelka_amp2.mvm", "\\lights_proj.mvm",
};
constexpr const char* kCabTextures[] = {"\\kab.tga", "\\pult.bmp", "\\ept.bmp"};

// Four two-axle bogies, two per section, all at Y 319. The Bogie field of kAxles (1 to 4) picks a
// row here in this order. Only the first row names a picture.
constexpr TBogieDef kBogies[] = {
    {.X = 151, .Y = 319, .Axles = 2, .Section = 1, .Picture = "bogie.bmp"},
    {.X = 587, .Y = 319, .Axles = 2, .Section = 1},
    {.X = 1090, .Y = 319, .Axles = 2, .Section = 2},
    {.X = 1526, .Y = 319, .Axles = 2, .Section = 2},
};

// Motors and overload contacts run from the cab end of section 1 to that of section 2.
constexpr TVl80tAxle kAxles[] = {
    {.X = 203, .Bogie = 1, .MotorNode = 14101, .OverloadNode = -1871112},
    {.X = 379, .Bogie = 1, .MotorNode = 14201, .OverloadNode = -1872112},
    {.X = 639, .Bogie = 2, .MotorNode = 14301, .OverloadNode = -1873112},
    {.X = 816, .Bogie = 2, .MotorNode = 14401, .OverloadNode = -1874112},
    {.X = 1141, .Bogie = 3, .MotorNode = 14402, .OverloadNode = -1874212},
    {.X = 1318, .Bogie = 3, .MotorNode = 14302, .OverloadNode = -1873212},
    {.X = 1578, .Bogie = 4, .MotorNode = 14202, .OverloadNode = -1872212},
    {.X = 1755, .Bogie = 4, .MotorNode = 14102, .OverloadNode = -1871212},
};

// The hand brakes are the VL82's.
constexpr THandbrakeDef kHandbrakes[] = {
    {.Start = THandbrakeStart::Random3,
     .Wheelset = 1,
     .X = 155,
     .Y = 264,
     .Released = "data\\vl82\\handbrake1_0.bmp",
     .Applied = "data\\vl82\\handbrake1_1.bmp"},
    {.Start = THandbrakeStart::Random3,
     .Wheelset = 8,
     .X = 1770,
     .Y = 264,
     .Released = "data\\vl82\\handbrake2_0.bmp",
     .Applied = "data\\vl82\\handbrake2_1.bmp"},
};

// Even views are section 1's, the next odd view the same place in section 2.
constexpr const char* kBreakerPanel = "automatic control units panel 215";
// Row 0 has an empty rectangle and no partner. Every later pair of rows shows the same picture at
// places roughly mirrored about X 976; the breaker panels, for example, span 106..181 and
// 1771..1846, so 106 + 1846 = 181 + 1771 = 1952. Only the breaker-panel pair carries the second
// string. Views are addressed by position, so inserting a row shifts the View numbers used by the
// devices, the panel controls and kVl80tGovernorSwitch.
constexpr TViewDef kViews[] = {
    {0, 0, 0, 0, "machinnoe.bmp"},
    {106, 204, 181, 264, "azv215.bmp", kBreakerPanel},
    {1771, 204, 1846, 264, "azv215.bmp", kBreakerPanel},
    {208, 179, 292, 298, "tambur.bmp"},
    {1661, 179, 1744, 298, "tambur.bmp"},
    {292, 209, 406, 298, "revers1.bmp"},
    {1547, 209, 1661, 298, "revers1.bmp"},
    {408, 179, 493, 298, "korridor1.bmp"},
    {1460, 179, 1545, 298, "korridor1.bmp"},
    {494, 179, 652, 298, "vvk.bmp"},
    {1301, 179, 1459, 298, "vvk.bmp"},
    {653, 179, 758, 298, "korridor2.bmp"},
    {1195, 179, 1300, 298, "korridor2.bmp"},
    {759, 179, 900, 298, "revers2.bmp"},
    {1052, 179, 1193, 298, "revers2.bmp"},
    {901, 179, 950, 298, "pneumo.bmp"},
    {1006, 179, 1051, 298, "pneumo.bmp"},
};

// Fans, compressors and the fan relays of both sections, by their nodes' Minus.
constexpr TDeviceDef kDevices[] = {
    {.Node = 143101, .Minus = true, .X = 333, .Y = 241, .View = 1, .Base = "vent", .Alpha = 128},
    {.Node = 143102, .Minus = true, .X = 1560, .Y = 241, .View = 1, .Base = nullptr, .Alpha = 128},
    {.Node = 143301, .Minus = true, .X = 348, .Y = 150, .View = 1, .Base = nullptr, .Alpha = 128},
    {.Node = 143302, .Minus = true, .X = 1549, .Y = 150, .View = 1, .Base = nullptr, .Alpha = 128},
    {.Node = 143401, .Minus = true, .X = 609, .Y = 150, .View = 1, .Base = nullptr, .Alpha = 128},
    {.Node = 143402, .Minus = true, .X = 1287, .Y = 150, .View = 1, .Base = nullptr, .Alpha = 128},
    {.Node = 143201, .Minus = true, .X = 653, .Y = 241, .View = 1, .Base = nullptr, .Alpha = 128},
    {.Node = 143202, .Minus = true, .X = 1240, .Y = 241, .View = 1, .Base = nullptr, .Alpha = 128},
    {.Node = 141201, .Minus = true, .X = 760, .Y = 221, .View = 1, .Base = "compr", .Scale = 0.85f},
    {.Node = 141202,
     .Minus = true,
     .X = 1136,
     .Y = 221,
     .View = 1,
     .Base = nullptr,
     .Scale = 0.85f},
    {.Node = 231801,
     .Minus = true,
     .X = 261,
     .Y = 200,
     .View = 1,
     .Base = "vent",
     .Scale = 0.5f,
     .Alpha = 160},
    {.Node = 231802,
     .Minus = true,
     .X = 1661,
     .Y = 200,
     .View = 1,
     .Base = nullptr,
     .Scale = 0.5f,
     .Alpha = 160},
    {.Node = 231801, .Minus = true, .X = 1558, .Y = 502, .View = 4, .Base = "fr"},
    {.Node = 231802, .Minus = true, .X = 1558, .Y = 502, .View = 5, .Base = nullptr},
};

// The keyed desk controls click on every step; 1212 to 1214 are moved by the unit's
// own input alone. The generator is re-seeded right after 1214.
constexpr TControlDef kCabControls[] = {
    {.Id = 1505, .Key = 'N', .Max = 1, .Click = 1},
    {.Id = 2235, .Key = 'U', .Max = 1, .Click = 1},
    {.Id = 2237, .Key = 'I', .Max = 1, .Click = 1},
    {.Id = 2239, .Key = 'O', .Max = 1, .Click = 1},
    {.Id = 2231, .Key = 'P', .Max = 1, .Click = 1},
    {.Id = 2233, .Key = 'K', .Max = 0, .Click = 1},
    {.Id = 22311, .Key = 'J', .Max = 1, .Click = 1},
    {.Id = 22315, .Key = 'H', .Max = 2, .Click = 1},
    {.Id = 2241, .Key = 'T', .Max = 1, .Click = 1},
    {.Id = 2243, .Key = 'C', .Max = 1, .Click = 1},
    {.Id = 2245, .Key = 'F', .Max = 1, .Click = 1},
    {.Id = 2247, .Key = 'R', .Max = 1, .Click = 1},
    {.Id = 2249, .Key = '6', .Max = 1, .Click = 1},
    {.Id = 22411, .Key = 'Y', .Max = 1, .Click = 1},
    {.Id = 22413, .Key = '5', .Max = 1, .Click = 1},
    {.Id = 2259, .Key = 'G', .Max = 2, .Click = 1},
    {.Id = 2281, .Key = 'B', .Max = 0, .Click = 1},
    {.Id = 2283, .Key = ' ', .Max = 0, .Click = 1},
    {.Id = 2285, .Key = 'X', .Max = 0, .Click = 1},
    {.Id = 1212},
    {.Id = 1213},
    {.Id = 1214, .Then = RandomReseed},
};

// R20 fills in the random start rule and a two-position range (Max 1), and Vl80t_Reset sets every
// control with this rule to position 1. The macro is undefined right after the table, so the
// shorthand stays local to it.
#define R20 .Rule = TStartRule::Random20, .Max = 1
// Twenty-one rows. Sixteen take R20, while 22711, 22721, 22713, 22723 and 8192 have no start rule,
// so Vl80t_Reset leaves them where they are. A row with PicturesOf reuses the picture pair of the
// row whose Id it names, as 1102 does with 1101. The last row's When lambda reads Vl80tVariant
// each time it is called, so it follows whatever the variant holds at that moment.
constexpr TControlDef kPanelControls[] = {
    {.Id = 1101,
     R20,
     .View = 1,
     .X = 316,
     .Y = 178,
     .Pictures = {"blok_shtor0.bmp", "blok_shtor1.bmp"}},
    {.Id = 1102, R20, .View = 1, .X = 1572, .Y = 178, .PicturesOf = 1101},
    {.Id = 22711,
     .Max = 1,
     .View = 8,
     .X = 1609,
     .Y = 1696,
     .Pictures = {"tumb0.bmp", "tumb1.bmp"}},
    {.Id = 22721, .Max = 1, .View = 9, .X = 1609, .Y = 1696, .PicturesOf = 22711},
    {.Id = 22713, .Max = 1, .View = 8, .X = 1502, .Y = 1696, .PicturesOf = 22711},
    {.Id = 22723, .Max = 1, .View = 9, .X = 1502, .Y = 1696, .PicturesOf = 22711},
    {.Id = 22715, R20, .View = 8, .X = 1389, .Y = 1696, .PicturesOf = 22711},
    {.Id = 22725, R20, .View = 9, .X = 1389, .Y = 1696, .PicturesOf = 22711},
    {.Id = 22717, R20, .View = 8, .X = 1292, .Y = 1696, .PicturesOf = 22711},
    {.Id = 22727, R20, .View = 9, .X = 1292, .Y = 1696, .PicturesOf = 22711},
    {.Id = 22719, R20, .View = 8, .X = 1188, .Y = 1696, .PicturesOf = 22711},
    {.Id = 22729, R20, .View = 9, .X = 1188, .Y = 1696, .PicturesOf = 22711},
    {.Id = 22611,
     R20,
     .View = 12,
     .X = 1141,
     .Y = 533,
     .Scale = 0.85f,
     .Pictures = {"tumb0a.bmp", "tumb1a.bmp"}},
    {.Id = 22621, R20, .View = 13, .X = 1141, .Y = 533, .Scale = 0.85f, .PicturesOf = 22611},
    {.Id = 22613, R20, .View = 12, .X = 1141, .Y = 627, .Scale = 0.85f, .PicturesOf = 22611},
    {.Id = 22623, R20, .View = 13, .X = 1141, .Y = 627, .Scale = 0.85f, .PicturesOf = 22611},
    {.Id = 22615, R20, .View = 12, .X = 1141, .Y = 717, .Scale = 0.85f, .PicturesOf = 22611},
    {.Id = 22625, R20, .View = 13, .X = 1141, .Y = 717, .Scale = 0.85f, .PicturesOf = 22611},
    // The battery switches of sections 1 and 2.
    {.Id = 151, R20, .View = 8, .X = 1074, .Y = 878, .Pictures = {"rub_ab_0.bmp", "rub_ab_1.bmp"}},
    {.Id = 152, R20, .View = 9, .X = 1074, .Y = 878, .PicturesOf = 151},
    // The EPT switch of the passenger locomotives.
    {.Id = 8192, .Key = 'V', .Max = 2, .When = [] { return Vl80tVariant == 1; }},
};
#undef R20

} // namespace

// Each span views a table from this file's unnamed namespace, and the spans are the only way other
// files reach those rows. The arrays have static storage duration, so the spans refer to them for
// the whole run.
const std::span<const TSoundDef> kVl80tSounds = kSounds;
const std::span<const char* const> kVl80tCabModels = kCabModels;
const std::span<const char* const> kVl80tCabTextures = kCabTextures;
const std::span<const TBogieDef> kVl80tBogies = kBogies;
// Eight wheelsets, section 1's cab end first. The motor nodes run 14101, 14201, 14301, 14401 and
// then back down with the section digit 2, from 14402 to 14102.
const std::span<const TVl80tAxle> kVl80tAxles = kAxles;
// Two hand brakes, on wheelsets 1 and 8, which are the two ends of the axle list.
const std::span<const THandbrakeDef> kVl80tHandbrakes = kHandbrakes;
// Seventeen views: row 0 plus eight pairs.
const std::span<const TViewDef> kVl80tViews = kViews;
// Fourteen devices, of which only four rows name a Base and the rest give nullptr. Nodes 231801
// and 231802 each appear twice, once on view 1 and once on views 4 and 5; these are the latches
// that Vl80t_Update closes and opens from their feeds.
const std::span<const TDeviceDef> kVl80tDevices = kDevices;
// Twenty-two rows. The last three, 1212 to 1214, have no key, and the Then of 1214 re-seeds the
// generator, so any random draw made after that row starts from the new seed.
const std::span<const TControlDef> kVl80tCabControls = kCabControls;
// Twenty-one rows; Vl80t_Reset walks this span for the R20 rows.
const std::span<const TControlDef> kVl80tPanelControls = kPanelControls;
// Compressor governor contact of section 1: a click closes it; the governor may open it.
const TSwitchDef kVl80tGovernorSwitch{
    .Id = 230112,
    .View = 2,
    .ClosesNode = 1,
    .X = 1299,
    .Y = 189,
    .Scale = 0.75f,
    .Pictures = {nullptr, "data\\loc\\ak11b_1.bmp", "data\\loc\\ak11b_0.bmp"},
    .ColourKey = kKeyRed,
};
