// The VL82's air system, jumper terminals and fault candidates as registration rows.
#include "units/vl82/vl82_state.h"
#include "units/vl82/vl82_tables.h"

namespace {

// Pressure switches: 51 and 52 stay closed while their control reservoir is below 2.0,
// 43112 and 43212 close from 6.0 in the main switches' reservoirs.
constexpr TVolumeDef kVolumes[] = {
    {.Id = 1, .Litres = 20, .Pressure = 5.0f},
    {.Id = 2, .Litres = 10, .Pressure = 5.0f},
    {.Id = 3, .Litres = 10, .OffPressure = 2.0f, .SwitchNode = 51},
    {.Id = 33, .Litres = 10},
    {.Id = 4, .Litres = 10, .OffPressure = 2.0f, .SwitchNode = 52},
    {.Id = 44, .Litres = 10},
    {.Id = 5, .Litres = 55},
    {.Id = 6, .Litres = 55},
    {.Id = 71, .Litres = 20, .OnPressure = 6.0f, .SwitchNode = 43112},
    {.Id = 72, .Litres = 20, .OnPressure = 6.0f, .SwitchNode = 43212},
    {.Id = 8, .Litres = 1800, .Pressure = 7.0f},
    {.Id = 17, .Litres = 40},
};

using C = TCockStart;
constexpr TCockDef kCocks[] = {
    {.Id = 22, .X = 937, .Y = 682, .Start = C::Random20Closed, .Kind = 0, .View = 1, .Scale = 0.15},
    {.Id = 111, .X = 547, .Y = 146, .Start = C::Random20, .Kind = 1, .View = 4, .Scale = 0.4},
    {.Id = 112, .X = 547, .Y = 146, .Start = C::Random20, .Kind = 1, .View = 5, .Scale = 0.4},
    {.Id = kVl82Selector1,
     .X = 352,
     .Y = 475,
     .Start = C::Closed,
     .Kind = 0,
     .View = 10,
     .Scale = 0.35,
     .MaxState = 2},
    {.Id = 32,
     .X = 352,
     .Y = 475,
     .Start = C::Closed,
     .Kind = 0,
     .View = 11,
     .Scale = 0.35,
     .MaxState = 2},
    {.Id = 881,
     .X = 382,
     .Y = 378,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 10,
     .Scale = 0.35},
    {.Id = 882,
     .X = 382,
     .Y = 378,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 11,
     .Scale = 0.35},
    {.Id = 811, .X = 121, .Y = 144, .Start = C::Random20, .Kind = 1, .View = 10, .Scale = 0.35},
    {.Id = 812, .X = 121, .Y = 144, .Start = C::Random20, .Kind = 1, .View = 11, .Scale = 0.35},
    {.Id = 851, .X = 108, .Y = 784, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.35},
    {.Id = 852, .X = 108, .Y = 784, .Start = C::Random20, .Kind = 0, .View = 11, .Scale = 0.35},
    {.Id = 41, .X = 0, .Y = 0, .Start = C::Open, .Kind = 1, .View = 0, .Scale = 1.0},
    {.Id = 51, .X = 0, .Y = 0, .Start = C::Open, .Kind = 1, .View = 0, .Scale = 1.0},
    {.Id = 21, .X = 87, .Y = 298, .Start = C::Random20Closed, .Kind = 0, .View = 1, .Scale = 0.15},
    {.Id = 31, .X = 1735, .Y = 758, .Start = C::Closed, .Kind = 1, .View = 2, .Scale = 1.1},
    {.Id = 871, .X = 0, .Y = 0, .Start = C::Open, .Kind = 1, .View = 0, .Scale = 1.0},
    {.Id = 872, .X = 0, .Y = 0, .Start = C::Open, .Kind = 1, .View = 0, .Scale = 1.0},
    {.Id = 9993,
     .X = 780,
     .Y = 778,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 4,
     .Scale = 0.5},
    {.Id = 9994,
     .X = 780,
     .Y = 778,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 5,
     .Scale = 0.5},
};

// The pantograph ventils behind the keys U and O, fed through the shutter locks.
constexpr TValveDef kValves[] = {
    {.Id = 24501, .Feed = 33, .Cock = 811, .View = 0, .X = 0, .Y = 0},
    {.Id = 24502, .Feed = 44, .Cock = 812, .View = 0, .X = 0, .Y = 0},
};

constexpr TFaultMode O = kFaultOpen, E = kFaultEarth;
constexpr TFaultDef kFaults[] = {
    {11, O},      {12, O},      {1001, O},    {1002, O},    {34012, O},   {22389, O},
    {3401112, O}, {3412728, O}, {66165, O},   {64163, O},   {3413940, O}, {6501, O},
    {6502, O},    {6901, O},    {6902, O},    {7301, O},    {7302, O},    {1312101, O},
    {1312102, O}, {1312301, O}, {1312302, O}, {1312601, O}, {1312602, O}, {133112, O},
    {133212, O},  {482134, O},  {482234, O},  {3182, E},    {20801, O},   {20802, O},
    {2241718, O}, {2241516, O}, {84134, O},   {84234, O},   {82134, O},   {82234, O},
    {11701, O},   {11702, O},   {23012, O},   {151931, E},  {3184, E},    {3185, E},
    {152611, E},  {152612, E},  {3186, E},    {12801, O},   {12802, O},   {340910, O},
    {1221121, O}, {1222121, O}, {2231617, O}, {1201119, O}, {1202119, O}, {2231819, O},
    {26801, O},   {26802, O},   {20701, O},   {20702, O},   {46156, O},   {46256, O},
    {88112, O},   {88212, O},   {122112, O},  {122212, O},  {113112, O},  {113212, O},
    {1817111, O}, {1817121, O}, {1817211, O}, {1817221, O}, {264112, O},  {264212, O},
    {83112, O},   {83212, O},   {3175, E},    {11, E},      {12, E},
};

// Terminal lists of the section-1 views: each id a pair of screws, (1) a single one.
using T = TVl82TerminalRun;
constexpr uint8_t S = 1;
constexpr T kView2[] = {
    {150111},   {150121},   {150171},   {150181},   {150201},    {150211},    {150221},
    {150231},   {150251},   {150261},   {150271},   {150301, S}, {150311, S}, {150331, S},
    {15261, S}, {15271, S}, {15361, S}, {15501, S}, {15921, S},  {3193},      {3194},
    {3195},     {3196},     {3197},     {3199},     {31100},     {31101},     {31102},
    {31103},    {31104},    {31105},    {31106},    {31107},     {31108},     {31110},
    {31111},    {31113},    {31114},    {15611},    {15621, S},  {151331},
};
constexpr T kView4[] = {
    {152731}, {152741}, {15841},  {15871},  {15371},  {151551}, {3198},   {3190},   {15731},
    {3124},   {3116},   {15271},  {151791}, {151781}, {3126},   {152761}, {1581},   {3127},
    {151701}, {15281},  {15621},  {15641},  {999},    {151321}, {3162},   {151511}, {15771},
    {15461},  {15231},  {151901}, {151911}, {3183},   {15141},  {152751}, {15361},  {15651},
    {151621}, {3177},   {151451}, {151471}, {151561}, {151631}, {15381},  {151481}, {31107},
    {152111}, {15201},  {15261},  {151281}, {151271}, {3147},
};
constexpr T kView6[] = {
    {1561},   {1581},      {151041}, {151091}, {151141}, {151901}, {151911}, {152301}, {152531},
    {152611}, {152621, S}, {152671}, {3187},   {31101},  {31105},  {3110},   {3111},   {3112},
    {3113},   {3114},      {3119},   {3140},   {3142},   {3144},   {3146},   {3147},   {3149},
    {3151},   {3153},      {3155},   {3157},   {3159},   {3163},   {3177},   {150391},
};
constexpr T kView8[] = {
    {15661},  {15681},  {15711},  {15751},  {15771},  {15791},  {15811},  {15871},  {151271},
    {151291}, {151321}, {151391}, {151361}, {151401}, {151611}, {151621}, {151671}, {151681},
    {151691}, {152021}, {152031}, {152481}, {152491}, {152541}, {152631}, {152641}, {152771},
    {152791}, {15731},  {15951},  {15581},  {15461},  {312},    {313},    {318},    {319},
    {3121},   {3122},   {3123},   {3129},   {3130},   {3133},   {3139},   {3141},   {3143},
    {3145},   {3148},   {3150},   {3152},   {3154},   {3156},   {3158},   {3160},   {3167},
    {3168},   {3169},   {3170},   {3190},   {31107},  {1551},   {1561},   {1581},   {1591},
    {15101},  {15111},  {15141},  {15171},  {15181},  {15231},  {15411},  {15431},
};
// The strip: every trainline wire in ascending order, the singles marked.
constexpr T StripRun(int32_t wire) {
    const bool single =
        (wire >= 314 && wire <= 319) || wire == 3118 || wire == 3137 || wire == 3138;
    return {wire, static_cast<uint8_t>(single ? 1 : 2)};
}
constexpr auto MakeStrip() {
    struct {
        T Runs[113];
    } strip{};
    int n = 0;
    for (int32_t w = 311; w <= 319; ++w) strip.Runs[n++] = StripRun(w);
    for (int32_t w = 3110; w <= 3199; ++w) strip.Runs[n++] = StripRun(w);
    for (int32_t w = 31100; w <= 31114; ++w)
        if (w != 31112) strip.Runs[n++] = StripRun(w);
    return strip;
}
constexpr auto kView10 = MakeStrip();
constexpr T kView12First[] = {
    {152731},    {152741},    {15641},     {15671},     {15371},     {151551},    {3196},
    {3190},      {15751},     {15271},     {151791},    {151781},    {3126},      {152761},
    {1581},      {3127},      {151701},    {15281},     {15621},     {15231},     {152521},
    {15641},     {999},       {151321},    {3182},      {151511},    {15171},     {15461},
    {151901, S}, {151911, S}, {3183, S},   {15141, S},  {152751, S}, {15361, S},  {15651, S},
    {151621, S}, {3177, S},   {151451, S}, {151471, S}, {151561, S}, {151631, S}, {15381, S},
    {151481, S}, {151311, S}, {15191, S},  {31107, S},  {151381, S}, {152771, S}, {15201, S},
    {151331, S}, {151491, S}, {15261, S},  {151261, S}, {151271, S}, {3147, S},   {151291, S},
    {151401, S},
};
constexpr T kView12Second[] = {
    {1591},   {15101},  {15111},  {15171},  {15201},  {15461},  {15441},  {15511},
    {15521},  {15661},  {15681},  {15711},  {15751},  {15771},  {15841},  {15971},
    {15981},  {151281}, {151291}, {151311}, {151331}, {151351}, {151381}, {151401},
    {151411}, {151471}, {151481}, {151491}, {151501}, {151581}, {151591}, {151601},
    {151611}, {151661}, {151681}, {152481}, {152491}, {152641},
};

// Blocks in registration order; view 12's list is two blocks on the same picture.
constexpr TVl82TerminalView Block(uint8_t view, int16_t x, int16_t y, int16_t rows,
                                  std::span<const T> runs) {
    return {.View = view,
            .Section2 = view % 2 == 1,
            .X = x,
            .Y = y,
            .Rows = rows,
            .ColumnStep = 90,
            .Runs = runs};
}
constexpr TVl82TerminalView Strip(uint8_t view) {
    return {.View = view,
            .Section2 = view % 2 == 1,
            .X = 545,
            .Y = 35,
            .Rows = 48,
            .ColumnStep = 150,
            .Runs = kView10.Runs};
}
constexpr TVl82TerminalView kTerminalViews[] = {
    Block(2, 60, 560, 14, kView2),
    Block(3, 60, 560, 14, kView2),
    Block(12, 60, 700, 30, kView12First),
    Block(13, 60, 700, 30, kView12First),
    Block(4, 60, 1500, 18, kView4),
    Block(5, 60, 1500, 18, kView4),
    Block(6, 60, 300, 25, kView6),
    Block(12, 1000, 700, 20, kView12Second),
    Block(7, 60, 300, 25, kView6),
    Block(13, 1000, 700, 20, kView12Second),
    Strip(10),
    Strip(11),
    Block(8, 60, 300, 24, kView8),
    Block(9, 60, 300, 24, kView8),
};

} // namespace

const std::span<const TVolumeDef> kVl82Volumes = kVolumes;
const std::span<const TCockDef> kVl82Cocks = kCocks;
const std::span<const TValveDef> kVl82Valves = kValves;
const std::span<const TFaultDef> kVl82Faults = kFaults;
const std::span<const TVl82TerminalView> kVl82TerminalViews = kTerminalViews;
