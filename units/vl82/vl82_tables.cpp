// The VL82's registration rows for its load: sounds, cab files, running gear, panel
// views, animated pictures, cab controls, panel switches and breakers.
#include "units/vl82/vl82_tables.h"

#include "units/vl82/vl82_state.h"

namespace {

// The Slot numbers 18, 19, 20, 23 and 27 are the ones the update step names as compressors, fans,
// auxiliary compressors, transformer and click. Rows without Loop (slots 10, 25, 26 and 27) keep
// its default.
constexpr TSoundDef kSounds[] = {
    {.File = "Data\\sound\\vl82\\ezda.wav", .Slot = 7, .Loop = true},
    {.File = "Data\\sound\\perestuk.wav", .Slot = 10},
    {.File = "Data\\sound\\brake_scr.wav", .Slot = 13, .Loop = true},
    {.File = "Data\\sound\\vl82\\compr.wav", .Slot = 18, .Loop = true},
    {.File = "Data\\sound\\vl82\\vent.wav", .Slot = 19, .Loop = true},
    {.File = "Data\\sound\\vl82\\vspom.wav", .Slot = 20, .Loop = true},
    {.File = "Data\\sound\\vl82\\svistok.wav", .Slot = 21, .Loop = true},
    {.File = "Data\\sound\\vl82\\tifon.wav", .Slot = 22, .Loop = true},
    {.File = "Data\\sound\\vl82\\trans.wav", .Slot = 23, .Loop = true},
    {.File = "Data\\sound\\vl82\\motor.wav", .Slot = 24, .Loop = true},
    {.File = "Data\\sound\\vl82\\gvoff.wav", .Slot = 25},
    {.File = "Data\\sound\\vl82\\gvon.wav", .Slot = 26},
    {.File = "Data\\sound\\vl82\\tumbler.wav", .Slot = 27},
};

// The cab view addresses models 1 to 15 and textures 1 to 3 by this order.
constexpr const char* kCabModels[] = {
    "cab.mvm",     "kontroller.mvm",  "reversivka.mvm",  "pult.mvm",     "meters_light.mvm",
    "ept.mvm",     "strelka_man.mvm", "tumbler.mvm",     "kontr_op.mvm", "strelka_amp.mvm",
    "_395ept.mvm", "lamp.mvm",        "lights_proj.mvm", "tumbler2.mvm", "strelka_amp2.mvm",
};
// Appending a file keeps every existing model or texture number; inserting one shifts the numbers
// of all that follow.
constexpr const char* kCabTextures[] = {"cab.tga", "pult.bmp", "ept.bmp"};

// Registration order makes these bogies 1 to 4, the first two on section 1 and the last two on
// section 2. The update step's reverser drums need all four: they copy bogie 1's direction to
// bogie 2 and bogie 3's to bogie 4. Only the first row names a picture.
constexpr TBogieDef kBogies[] = {
    {.X = 174, .Y = 283, .Axles = 2, .Section = 1, .Picture = "bogie.bmp"},
    {.X = 584, .Y = 283, .Axles = 2, .Section = 1},
    {.X = 191, .Y = 667, .Axles = 2, .Section = 2},
    {.X = 601, .Y = 667, .Axles = 2, .Section = 2},
};

// Two axles of a bogie share one overload relay.
constexpr TWheelsetDef Axle(int16_t x, int16_t y, uint8_t bogie, int32_t motor, int32_t relay) {
    // Every axle gets motor type 882, overload current 700, brake cylinder 17 and scale 0.5. Only
    // bogie 1's axle with motor 14101 gets the wheel picture: Axle(218, 319, 1, 14101, …) has one,
    // while Axle(382, 319, 1, 14201, …) gets nullptr.
    return {.X = x,
            .Y = y,
            .MotorType = 882,
            .OverloadCurrent = 700,
            .MotorNode = motor,
            .OverloadNode = relay,
            .BrakeCylinder = 17,
            .Bogie = bogie,
            .Picture = bogie == 1 && motor == 14101 ? "data\\chs8\\koleso.bmp" : nullptr,
            .Scale = 0.5};
}
// These are wheelsets 1 to 8 in registration order. Motor nodes ending in 01 sit on bogies 1 and
// 2, and those ending in 02 on bogies 3 and 4. The hand brakes below use wheelsets 1 and 8.
constexpr TWheelsetDef kWheelsets[] = {
    Axle(218, 319, 1, 14101, -1817111), Axle(382, 319, 1, 14201, -1817111),
    Axle(628, 319, 2, 14301, -1817211), Axle(792, 319, 2, 14401, -1817211),
    Axle(233, 703, 3, 14402, -1817221), Axle(397, 703, 3, 14302, -1817221),
    Axle(643, 703, 4, 14202, -1817121), Axle(806, 703, 4, 14102, -1817121),
};

// Both start applied, and Vl82_Reset then sets Applied to 0 on every hand brake.
constexpr THandbrakeDef kHandbrakes[] = {
    {.Start = THandbrakeStart::Applied,
     .Wheelset = 1,
     .X = 170,
     .Y = 206,
     .Released = "handbrake1_0.bmp",
     .Applied = "handbrake1_1.bmp"},
    {.Start = THandbrakeStart::Applied,
     .Wheelset = 8,
     .X = 829,
     .Y = 591,
     .Released = "handbrake2_0.bmp",
     .Applied = "handbrake2_1.bmp"},
};

// Even views are section 1's, the next odd view the same place in section 2. Every view
// names its picture.
constexpr const char* kHighVoltage = "The high-voltage";
// View numbers start at 1 in row order, so the first row, with no rectangle, is view 1, where the
// devices and controls 1101 and 1102 lie. The twin pairs run from views 2 and 3 up to 12 and 13.
// Section-1 rectangles lie between Y 126 and 273, and section-2 ones between 508 and 655.
constexpr TViewDef kViews[] = {
    {0, 0, 0, 0, "machinnoe.bmp"},
    {97, 181, 172, 248, "kabina.bmp", "cabin №1, АЗВ"},
    {852, 566, 927, 633, "kabina.bmp", "cabin №2, АЗВ"},
    {222, 129, 274, 247, "tambur.bmp", "tambour, panel 216"},
    {748, 517, 825, 634, "tambur.bmp", "tambour, panel 216"},
    {345, 126, 483, 273, "vvk1.bmp", kHighVoltage},
    {539, 508, 677, 655, "vvk1.bmp", kHighVoltage},
    {634, 127, 795, 260, "pneumo1.bmp"},
    {228, 511, 388, 644, "pneumo1.bmp"},
    {797, 127, 921, 260, "pneumo2.bmp", "pneumatic panel"},
    {102, 511, 226, 644, "pneumo2.bmp", "pneumatic panel"},
    {485, 126, 633, 273, "vvk2.bmp", kHighVoltage},
    {390, 508, 537, 655, "vvk2.bmp", kHighVoltage},
};

// Fans and compressors of both sections on the plan.
constexpr TDeviceDef kDevices[] = {
    {.Node = 142101, .X = 393, .Y = 125, .View = 1, .Base = "vent", .Scale = 0.8f},
    {.Node = 142201, .X = 541, .Y = 125, .View = 1, .Base = "vent", .Scale = 0.8f},
    {.Node = 142102, .X = 581, .Y = 508, .View = 1, .Base = "vent", .Scale = 0.8f},
    {.Node = 142202, .X = 433, .Y = 508, .View = 1, .Base = "vent", .Scale = 0.8f},
    {.Node = 1412101, .X = 276, .Y = 158, .View = 1, .Base = "compr"},
    {.Node = 1412102, .X = 679, .Y = 545, .View = 1, .Base = "compr"},
    {.Node = 1412201, .Minus = true, .X = 247, .Y = 129, .View = 1, .Base = "vent", .Scale = 0.44f},
    {.Node = 1412202, .Minus = true, .X = 749, .Y = 513, .View = 1, .Base = "vent", .Scale = 0.44f},
};

// Reads Vl82.Variant on each call, so the answer follows whatever variant is set at that moment.
// Only control 8192 uses it.
bool WithEpt() {
    return Vl82.Variant == 1;
}

constexpr TControlDef Key(int32_t id, int16_t key, int16_t max, uint8_t click) {
    // Every field but these four keeps the TControlDef default, so no keyed row gets a view,
    // pictures or a start value.
    return {.Id = id, .Key = key, .Max = max, .Click = click};
}
// The reverser and auxiliary rows have no key because the unit's input moves them. The reverser
// starts at 1 with Max 2; the auxiliary keeps the default start with Max 4.
constexpr TControlDef kCabControls[] = {
    Key(22314, 'U', 1, 1),
    Key(22312, 'I', 1, 1),
    Key(22310, 'O', 1, 1),
    Key(1505, 'N', 1, 0),
    Key(22316, 'K', 0, 1),
    Key(22318, 'P', 1, 1),
    Key(22414, 'C', 1, 1),
    Key(22412, 'F', 1, 1),
    Key(22410, 'R', 1, 1),
    Key(22418, 'T', 1, 1),
    Key(22416, 'Y', 0, 1),
    Key(2238, 'J', 1, 1),
    Key(2248, 'G', 1, 1),
    Key(2244, '5', 1, 1),
    Key(22517, 0xDC, 2, 0),
    Key(2282, 'X', 0, 0),
    Key(2284, ' ', 0, 0),
    Key(2286, 'B', 0, 0),
    Key(12158, '1', 1, 1),
    Key(12159, '2', 1, 1),
    Key(121511, '3', 1, 1),
    Key(121510, '4', 1, 1),
    Key(2234, 'H', 2, 1),
    {.Id = 8192, .Key = 'V', .Max = 2, .Click = 1, .When = WithEpt},
    {.Id = kVl82Reverser, .Start = 1, .Max = 2},
    {.Id = kVl82Auxiliary, .Max = 4},
};

using R = TStartRule;
constexpr TControlDef Panel(int32_t id, R rule, uint8_t view, int16_t x, int16_t y, uint8_t click,
                            const char* off = nullptr, const char* on = nullptr, int32_t of = 0) {
    // Every panel control has Max 1. A row without pictures names another control in PicturesOf.
    // In the tumbler block each row names the one just before it, so 22722 through 227210 chain
    // back to 22712, the only one there naming files.
    return {.Id = id,
            .Rule = rule,
            .Max = 1,
            .View = view,
            .X = x,
            .Y = y,
            .Click = click,
            .Pictures = {off, on},
            .PicturesOf = of};
}
// Each section-1 control sits on an even view, followed by its twin on the next odd view at the
// same x and y. The exceptions are 1101 and 1102, both on view 1 at different points, and 1512,
// which has no twin. 22718 and 22728 use R::Fixed, 461 and 462 use R::Random20Reversed, and all
// others use R::Random20.
constexpr TControlDef kPanelControls[] = {
    Panel(22712, R::Random20, 4, 1082, 705, 1, "tumb0.bmp", "tumb1.bmp"),
    Panel(22722, R::Random20, 5, 1082, 705, 1, nullptr, nullptr, 22712),
    Panel(22714, R::Random20, 4, 1082, 758, 1, nullptr, nullptr, 22722),
    Panel(22724, R::Random20, 5, 1082, 758, 1, nullptr, nullptr, 22714),
    Panel(22716, R::Random20, 4, 1082, 813, 1, nullptr, nullptr, 22724),
    Panel(22726, R::Random20, 5, 1082, 813, 1, nullptr, nullptr, 22716),
    Panel(22718, R::Fixed, 4, 1082, 868, 1, nullptr, nullptr, 22726),
    Panel(22728, R::Fixed, 5, 1082, 868, 1, nullptr, nullptr, 22718),
    Panel(227110, R::Random20, 4, 1082, 924, 1, nullptr, nullptr, 22728),
    Panel(227210, R::Random20, 5, 1082, 924, 1, nullptr, nullptr, 227110),
    Panel(17181, R::Random20, 4, 723, 78, 0, "pr_otkl.bmp", "pr_norm.bmp"),
    Panel(17182, R::Random20, 5, 723, 78, 0, nullptr, nullptr, 17181),
    Panel(461, R::Random20Reversed, 12, 818, 605, 0, "rubilnik46_0.bmp", "rubilnik46_1.bmp"),
    Panel(462, R::Random20Reversed, 13, 818, 605, 0, nullptr, nullptr, 461),
    Panel(1101, R::Random20, 1, 275, 127, 0, "blok_shtor0.bmp", "blok_shtor1.bmp"),
    Panel(1102, R::Random20, 1, 679, 512, 0, nullptr, nullptr, 1101),
    Panel(1512, R::Random20, 8, 569, 81, 0, "raz_sec_otkl.bmp", "raz_sec_vkl.bmp"),
    Panel(21, R::Random20, 6, 797, 108, 0, "otkl_tp_0.bmp", "otkl_tp_1.bmp"),
    Panel(22, R::Random20, 7, 797, 108, 0, nullptr, nullptr, 21),
    // The battery switches are the sections' battery nodes.
    Panel(15011, R::Random20, 6, 787, 886, 0, "rub_ab_0.bmp", "rub_ab_1.bmp"),
    Panel(15012, R::Random20, 7, 787, 886, 0, nullptr, nullptr, 15011),
};

// Vl82_Reset passes these rows to kit::SetControl in this order. Every panel control appears
// except the R::Fixed pair 22718 and 22728. The reversed-rule pair 461 and 462 go to 0 and all the
// rest to 1, so a new panel control gets no working position until a row is added here.
constexpr TVl82ControlPosition kWorkingPositions[] = {
    {22712, 1},  {22722, 1}, {22714, 1}, {22724, 1}, {22716, 1}, {22726, 1}, {227110, 1},
    {227210, 1}, {17181, 1}, {17182, 1}, {461, 0},   {462, 0},   {1101, 1},  {1102, 1},
    {1512, 1},   {21, 1},    {22, 1},    {15011, 1}, {15012, 1},
};

// Pictures by shown state: closed with current, closed, open, state 1, state 2.
constexpr TSwitchDef Shows(int32_t id, uint8_t view, const char* closed) {
    // Every such row shares x 1048, y 321 and fills only slot 1, the closed picture; slot 0,
    // closed with current, stays nullptr.
    return {.Id = id, .View = view, .X = 1048, .Y = 321, .Pictures = {nullptr, closed}};
}
constexpr TSwitchDef Cycle(int32_t id, uint8_t view, int16_t x, int16_t y, float scale = 1.0f) {
    // Sets both HasOn and HasOff, names no pictures of its own and turns PreviousPictures on.
    return {.Id = id,
            .View = view,
            .HasOn = 1,
            .HasOff = 1,
            .X = x,
            .Y = y,
            .Scale = scale,
            .PreviousPictures = true};
}
constexpr TSwitchDef CyclePictures(int32_t id, uint8_t view, int16_t x, int16_t y, float scale,
                                   const char* closed, const char* open, const char* one,
                                   const char* two) {
    // Starts from a Cycle row, names slots 1 to 4 and clears PreviousPictures, leaving slot 0
    // nullptr. 205112 and 272112 use the same four relay1 files in different slots.
    TSwitchDef s = Cycle(id, view, x, y, scale);
    s.Pictures[1] = closed;
    s.Pictures[2] = open;
    s.Pictures[3] = one;
    s.Pictures[4] = two;
    s.PreviousPictures = false;
    return s;
}
constexpr TSwitchDef Copy(TSwitchDef s) {
    // Shows leaves PreviousPictures off, so this sets it on the section-2 twins, which pass
    // nullptr for their picture.
    s.PreviousPictures = true;
    return s;
}
// Row order carries meaning. Every Cycle row lies after a CyclePictures row: 205212 to 1834212
// come after 205112, and 271134 onward after 272112. Each Copy row follows the Shows row it twins.
// The last row, 23012 on view 2, names full paths and sets a red colour key.
constexpr TSwitchDef kSwitches[] = {
    Shows(7112, 12, "prt_perem.bmp"),
    Copy(Shows(7212, 13, nullptr)),
    Shows(7113, 12, "prt_post.bmp"),
    Copy(Shows(7213, 13, nullptr)),
    Shows(70112, 12, "prt_0.bmp"),
    Copy(Shows(70212, 13, nullptr)),
    CyclePictures(205112, 4, 1720, 453, 1.1f, "relay1_0.bmp", "relay1_-1.bmp", "relay1_2.bmp",
                  "relay1_1.bmp"),
    Cycle(205212, 5, 1720, 453, 1.1f),
    Cycle(267112, 4, 1882, 782, 1.1f),
    Cycle(271112, 4, 1602, 1113),
    Cycle(268112, 4, 1606, 1404),
    Cycle(268212, 5, 1606, 1404),
    Cycle(1831112, 4, 318, 1104),
    Cycle(1831212, 5, 318, 1104),
    Cycle(1832112, 4, 468, 1104),
    Cycle(1832212, 5, 468, 1104),
    Cycle(1833112, 4, 616, 1104),
    Cycle(1833212, 5, 616, 1104),
    Cycle(1833156, 4, 616, 1104),
    Cycle(1833256, 5, 616, 1104),
    Cycle(1834112, 4, 762, 1104),
    Cycle(1834212, 5, 762, 1104),
    CyclePictures(272112, 4, 1729, 790, 1.1f, "relay1_-1.bmp", "relay1_0.bmp", "relay1_1.bmp",
                  "relay1_2.bmp"),
    Cycle(271134, 4, 1602, 1113),
    Cycle(208112, 4, 1448, 1427),
    Cycle(208212, 5, 1448, 1427),
    Cycle(208134, 4, 1448, 1427),
    Cycle(208234, 5, 1448, 1427),
    Cycle(268134, 4, 1606, 1404),
    Cycle(268234, 5, 1606, 1404),
    Cycle(1831134, 4, 318, 1104),
    Cycle(1831234, 5, 318, 1104),
    Cycle(1831156, 4, 318, 1104),
    Cycle(1831256, 5, 318, 1104),
    Cycle(1832134, 4, 468, 1104),
    Cycle(1832234, 5, 468, 1104),
    Cycle(1832156, 4, 468, 1104),
    Cycle(1832256, 5, 468, 1104),
    Cycle(1833134, 4, 616, 1104),
    Cycle(1833234, 5, 616, 1104),
    Cycle(1834134, 4, 762, 1104),
    Cycle(1834234, 5, 762, 1104),
    Cycle(1834156, 4, 762, 1104),
    Cycle(1834256, 5, 762, 1104),
    {.Id = 23012,
     .View = 2,
     .ClosesNode = 1,
     .X = 1388,
     .Y = 875,
     .Pictures = {nullptr, "data\\loc\\ak11b_1.bmp", "data\\loc\\ak11b_0.bmp"},
     .ColourKey = kKeyRed},
};

// Section 1's breaker, then its twin on the next view; the cab panels' breakers start on
// with chance 19/20, the tambour panels' off.
constexpr TRelayDef Breaker(int32_t id, int16_t x, int16_t y, uint8_t view, bool random,
                            float scale) {
    // Every row is a kRelayBreaker; the caller chooses the view, the scale and whether it starts
    // by chance.
    return {.Node = id,
            .X = x,
            .Y = y,
            .Random = random,
            .View = view,
            .Kind = kRelayBreaker,
            .Scale = scale};
}
// Pastes 1 and 2 onto the id, so VL82_CAB_BREAKER(211, 13) yields 2111 on view 2 and 2112 on view
// 3, both at x 13, y 169, scale 0.69, with a random start.
#define VL82_CAB_BREAKER(id, x)                                                                    \
    Breaker(id##1, x, 169, 2, true, 0.69f), Breaker(id##2, x, 169, 3, true, 0.69f)
// The same pasting for tambour views 4 and 5, at y 86 and scale 0.6, with no random start.
#define VL82_TAMBOUR_BREAKER(id, x)                                                                \
    Breaker(id##1, x, 86, 4, false, 0.6f), Breaker(id##2, x, 86, 5, false, 0.6f)
// Sixteen cab pairs and six tambour pairs make 44 rows. Vl82_Reset closes every panel relay's
// contact and latch, then opens 21321 and 21322, the pair that VL82_TAMBOUR_BREAKER(2132, 1798)
// makes.
constexpr TRelayDef kBreakers[] = {
    VL82_CAB_BREAKER(211, 13),        VL82_CAB_BREAKER(212, 59),
    VL82_CAB_BREAKER(213, 106),       VL82_CAB_BREAKER(214, 154),
    VL82_CAB_BREAKER(215, 201),       VL82_CAB_BREAKER(217, 297),
    VL82_CAB_BREAKER(218, 344),       VL82_CAB_BREAKER(219, 394),
    VL82_CAB_BREAKER(2110, 442),      VL82_CAB_BREAKER(2111, 490),
    VL82_CAB_BREAKER(2112, 538),      VL82_CAB_BREAKER(2113, 585),
    VL82_CAB_BREAKER(2114, 634),      VL82_CAB_BREAKER(2116, 731),
    VL82_CAB_BREAKER(2117, 780),      VL82_CAB_BREAKER(2118, 828),
    VL82_TAMBOUR_BREAKER(2132, 1798), VL82_TAMBOUR_BREAKER(2131, 1838),
    VL82_TAMBOUR_BREAKER(2130, 1878), VL82_TAMBOUR_BREAKER(2129, 1916),
    VL82_TAMBOUR_BREAKER(2128, 1954), VL82_TAMBOUR_BREAKER(2127, 1992),
};
#undef VL82_CAB_BREAKER
#undef VL82_TAMBOUR_BREAKER

} // namespace

// The arrays behind these spans have static storage, so the spans stay valid for the whole run.
const std::span<const TSoundDef> kVl82Sounds = kSounds;
const std::span<const char* const> kVl82CabModels = kCabModels;
const std::span<const char* const> kVl82CabTextures = kCabTextures;
const std::span<const TBogieDef> kVl82Bogies = kBogies;
const std::span<const TWheelsetDef> kVl82Wheelsets = kWheelsets;
const std::span<const THandbrakeDef> kVl82Handbrakes = kHandbrakes;
const std::span<const TViewDef> kVl82Views = kViews;
const std::span<const TDeviceDef> kVl82Devices = kDevices;
const std::span<const TControlDef> kVl82CabControls = kCabControls;
const std::span<const TControlDef> kVl82PanelControls = kPanelControls;
const std::span<const TSwitchDef> kVl82Switches = kSwitches;
const std::span<const TRelayDef> kVl82Breakers = kBreakers;
const std::span<const TVl82ControlPosition> kVl82WorkingPositions = kWorkingPositions;
