// The VL82's jumper terminals: the ids of each section-1 view in registration order,
// each a pair of screws or a single one, and where they lie on the panel pictures. The
// load registers them and the demo content paints their screws from the same rows.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vl82 {

struct TVl82TerminalRun {
    int32_t Node;
    uint8_t Count = 2;
};
// A block of a view: ids down columns of Rows ids, a pair's screws side by side.
struct TVl82TerminalView {
    uint8_t View;
    bool Section2; // the section-1 list with each id's section-2 twin
    int16_t X, Y;  // the first terminal
    int16_t Rows;  // ids in a column
    int16_t ColumnStep;
    std::span<const TVl82TerminalRun> Runs;
};

// Terminal lists of the section-1 views: each id a pair of screws, (1) a single one.
using T = TVl82TerminalRun;
inline constexpr uint8_t S = 1;
inline constexpr T kView2[] = {
    {150111},   {150121},   {150171},   {150181},   {150201},    {150211},    {150221},
    {150231},   {150251},   {150261},   {150271},   {150301, S}, {150311, S}, {150331, S},
    {15261, S}, {15271, S}, {15361, S}, {15501, S}, {15921, S},  {3193},      {3194},
    {3195},     {3196},     {3197},     {3199},     {31100},     {31101},     {31102},
    {31103},    {31104},    {31105},    {31106},    {31107},     {31108},     {31110},
    {31111},    {31113},    {31114},    {15611},    {15621, S},  {151331},
};
inline constexpr T kView4[] = {
    {152731}, {152741}, {15841},  {15871},  {15371},  {151551}, {3198},   {3190},   {15731},
    {3124},   {3116},   {15271},  {151791}, {151781}, {3126},   {152761}, {1581},   {3127},
    {151701}, {15281},  {15621},  {15641},  {999},    {151321}, {3162},   {151511}, {15771},
    {15461},  {15231},  {151901}, {151911}, {3183},   {15141},  {152751}, {15361},  {15651},
    {151621}, {3177},   {151451}, {151471}, {151561}, {151631}, {15381},  {151481}, {31107},
    {152111}, {15201},  {15261},  {151281}, {151271}, {3147},
};
inline constexpr T kView6[] = {
    {1561},   {1581},      {151041}, {151091}, {151141}, {151901}, {151911}, {152301}, {152531},
    {152611}, {152621, S}, {152671}, {3187},   {31101},  {31105},  {3110},   {3111},   {3112},
    {3113},   {3114},      {3119},   {3140},   {3142},   {3144},   {3146},   {3147},   {3149},
    {3151},   {3153},      {3155},   {3157},   {3159},   {3163},   {3177},   {150391},
};
inline constexpr T kView8[] = {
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
inline constexpr T StripRun(int32_t wire) {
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
inline constexpr auto kView10 = MakeStrip();
inline constexpr T kView12First[] = {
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
inline constexpr T kView12Second[] = {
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
inline constexpr TVl82TerminalView kTerminalViews[] = {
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

inline bool IsTrainline(int32_t id) {
    return (id >= 311 && id <= 319) || (id >= 3110 && id <= 3199) || (id >= 31100 && id <= 31114);
}

struct TVl82Terminal {
    uint8_t View;
    int16_t X, Y;
    int32_t Node;
};

// Every terminal in registration order. A section-2 view repeats its section-1 view at
// the same places; an id other than a trainline's or the return's takes its twin (+1).
inline std::vector<TVl82Terminal> TerminalLayout() {
    constexpr int kRowStep = 21, kScrewStep = 26, kReturn = 999;
    std::vector<TVl82Terminal> terminals;
    for (const TVl82TerminalView& block : kTerminalViews) {
        int k = 0;
        for (const TVl82TerminalRun& run : block.Runs) {
            const bool twin = block.Section2 && !IsTrainline(run.Node) && run.Node != kReturn;
            const int x = block.X + k / block.Rows * block.ColumnStep;
            const int y = block.Y + k % block.Rows * kRowStep;
            for (int screw = 0; screw < run.Count; ++screw)
                terminals.push_back({block.View, static_cast<int16_t>(x + screw * kScrewStep),
                                     static_cast<int16_t>(y), twin ? run.Node + 1 : run.Node});
            ++k;
        }
    }
    return terminals;
}

} // namespace vl82
