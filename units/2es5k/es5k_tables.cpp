// The 2ES5K's registration rows: sounds, cab and panel controls, views, breakers,
// running gear and air system.
#include "units/2es5k/es5k_tables.h"

#include <array>
#include <iterator>

namespace {

// Rows leave out trailing fields, which then take TSoundDef's member defaults; only the
// transformer row gives a fourth value.
constexpr TSoundDef kSounds[] = {
    {"Data\\sound\\2es5k\\ezda.wav", 7, true},
    {"Data\\sound\\perestuk.wav", 10},
    {"Data\\sound\\brake_scr.wav", 13, true},
    {"Data\\sound\\2es5k\\compr.wav", 18, true},
    {"Data\\sound\\2es5k\\gvon.wav", 19},
    {"Data\\sound\\2es5k\\gvoff.wav", 20},
    {"Data\\sound\\2es5k\\svistok.wav", 21, true},
    {"Data\\sound\\2es5k\\tifon.wav", 22, true},
    {"Data\\sound\\2es5k\\trans.wav", 23, true, 0.3},
    {"Data\\sound\\2es5k\\vent.wav", 24, true},
    {"Data\\sound\\2es5k\\tumbler.wav", 29},
};

// The desk's keyed switches, then the vestibules' three-position switches.
constexpr TControlDef kControls[] = {
    {.Id = 19201, .Key = 'P', .Max = 1, .Click = 1},
    {.Id = 19203, .Key = 'K', .Max = 0, .Click = 1},
    {.Id = 19205, .Key = 'I', .Max = 1, .Click = 1},
    {.Id = 19207, .Key = 'O', .Max = 1, .Click = 1},
    {.Id = 19208, .Key = 'J', .Max = 1, .Click = 1},
    {.Id = 61, .Key = 'C', .Max = 1, .Click = 1},
    {.Id = 192012, .Key = 'F', .Max = 1, .Click = 1},
    {.Id = 192014, .Key = 'R', .Max = 1, .Click = 1},
    {.Id = 91, .Key = 'Y', .Max = 1, .Click = 1},
    {.Id = 101, .Key = 'T', .Max = 1, .Click = 1},
    {.Id = 5, .Key = 'G', .Max = 1, .Click = 1},
    {.Id = 1505, .Key = 'N', .Max = 1, .Click = 1},
    {.Id = 19111,
     .Max = 2,
     .View = 2,
     .X = 896,
     .Y = 637,
     .Pictures = {"sa1_0.bmp", "sa1_1.bmp", "sa1_2.bmp"},
     .ColourKey = kKeyRed},
    {.Id = 19112, .Max = 2, .View = 3, .X = 896, .Y = 637, .PicturesOf = 19111},
    {.Id = 19121, .Max = 2, .View = 2, .X = 784, .Y = 637, .PicturesOf = 19112},
    {.Id = 19122, .Max = 2, .View = 3, .X = 784, .Y = 637, .PicturesOf = 19121},
    {.Id = 19131, .Max = 2, .View = 2, .X = 674, .Y = 637, .PicturesOf = 19122},
    {.Id = 19132, .Max = 2, .View = 3, .X = 674, .Y = 637, .PicturesOf = 19131},
};

constexpr TViewDef kViews[] = {
    {0, 0, 0, 0, "machinnoe.bmp"},   {262, 150, 302, 288, "tambur.bmp"},
    {977, 560, 1017, 701, nullptr},  {97, 231, 136, 268, "cab_azv.bmp"},
    {1146, 643, 1185, 680, nullptr},
};

// Each section-1 breaker with its section-2 twin at the same place of the twin view.
struct TBreakerRow {
    // Node ids are Apparatus * 100 + section, and section 2 uses the view after View. Scale
    // applies to both twins.
    int32_t Apparatus;
    int16_t X, Y;
    uint8_t View;
    float Scale;
};
// The 20 rows make 40 breakers. Fourteen are in view 4, in rows of seven at y 19 and 496. Six are
// in view 2 at half scale.
constexpr TBreakerRow kBreakerRows[] = {
    {19621, 54, 19, 4, 0.97f},   {19622, 132, 19, 4, 0.97f},  {19623, 206, 19, 4, 0.97f},
    {19624, 278, 19, 4, 0.97f},  {19625, 351, 19, 4, 0.97f},  {19626, 425, 19, 4, 0.97f},
    {19627, 496, 19, 4, 0.97f},  {19629, 61, 496, 4, 0.97f},  {19630, 135, 496, 4, 0.97f},
    {19631, 207, 496, 4, 0.97f}, {19632, 279, 496, 4, 0.97f}, {19633, 353, 496, 4, 0.97f},
    {19634, 426, 496, 4, 0.97f}, {19636, 500, 496, 4, 0.97f}, {19635, 1228, 293, 2, 0.5f},
    {19628, 1264, 293, 2, 0.5f}, {19639, 1335, 293, 2, 0.5f}, {19640, 1371, 293, 2, 0.5f},
    {19645, 1515, 293, 2, 0.5f}, {19646, 1552, 293, 2, 0.5f},
};

// Built at compile time into twice as many entries. Each row adds section 1 then section 2, so
// entry 2k is section 1 and entry 2k+1 is section 2. The row 19621 in view 4 yields node 1962101
// in view 4 and node 1962102 in view 5. Every breaker is marked Random.
constexpr auto kBreakers = [] {
    std::array<TRelayDef, std::size(kBreakerRows) * 2> rows{};
    size_t k = 0;
    for (const TBreakerRow& r : kBreakerRows)
        for (int section = 1; section <= 2; ++section)
            rows[k++] = {.Node = r.Apparatus * 100 + section,
                         .X = r.X,
                         .Y = r.Y,
                         .Random = true,
                         .View = static_cast<uint8_t>(r.View + section - 1),
                         .Kind = kRelayBreaker,
                         .Scale = r.Scale};
    return rows;
}();

// Four two-axle bogies, two per section, matching the eight wheelsets below; only the first
// carries a picture.
constexpr TBogieDef kBogies[] = {
    {.X = 177, .Y = 324, .Axles = 2, .Section = 1, .Picture = "tel1.bmp"},
    {.X = 763, .Y = 324, .Axles = 2, .Section = 1},
    {.X = 188, .Y = 735, .Axles = 2, .Section = 2},
    {.X = 774, .Y = 735, .Axles = 2, .Section = 2},
};

// Every axle gets motor type 23152, zero overload current and nodes, and brake cylinder 17, the id
// state.h names kEs5kLocoCylinder. Only position, bogie number and picture vary.
constexpr TWheelsetDef Axle(int16_t x, int16_t y, uint8_t bogie, const char* picture = nullptr) {
    return {.X = x,
            .Y = y,
            .MotorType = 23152,
            .OverloadCurrent = 0,
            .MotorNode = 0,
            .OverloadNode = 0,
            .BrakeCylinder = 17,
            .Bogie = bogie,
            .Picture = picture,
            .Scale = 0.7};
}
// Two axles per bogie, about 203 units apart. Only the first gives the wheelset picture.
constexpr TWheelsetDef kWheelsets[] = {
    Axle(240, 370, 1, "data\\loc\\kolpara_el.bmp"),
    Axle(443, 370, 1),
    Axle(826, 370, 2),
    Axle(1030, 370, 2),
    Axle(251, 781, 3),
    Axle(454, 781, 3),
    Axle(837, 781, 4),
    Axle(1040, 781, 4),
};

// One handbrake per section, on wheelset 4 (bogie 2, section 1) and wheelset 5 (bogie 3, section
// 2), each starting by the Random3 rule.
constexpr THandbrakeDef kHandbrakes[] = {
    {.Start = THandbrakeStart::Random3,
     .Wheelset = 4,
     .X = 1187,
     .Y = 226,
     .Released = "handbrake1_0.bmp",
     .Applied = "handbrake1_1.bmp"},
    {.Start = THandbrakeStart::Random3,
     .Wheelset = 5,
     .X = 65,
     .Y = 639,
     .Released = "handbrake2_0.bmp",
     .Applied = "handbrake2_1.bmp"},
};

using C = TCockStart;
constexpr TCockDef kCocks[] = {
    {.Id = 3, .X = 1227, .Y = 763, .Start = C::Closed, .Kind = 0, .View = 1, .Scale = 0.15},
    {.Id = 1, .X = 0, .Y = 0, .Start = C::Closed, .Kind = 0, .View = 0, .Scale = 1.0},
    {.Id = 2, .X = 53, .Y = 352, .Start = C::Random20Closed, .Kind = 0, .View = 1, .Scale = 0.15},
};

// Id 8 is the main reservoir at 7.0 and 1 the equalising volume at 5.0, per state.h's ids. The
// rows 17, 91 and 92 take Pressure's default.
constexpr TVolumeDef kVolumes[] = {
    {.Id = 1, .Litres = 20, .Pressure = 5.0f},
    {.Id = 2, .Litres = 10, .Pressure = 5.0f},
    {.Id = 8, .Litres = 1800, .Pressure = 7.0f},
    {.Id = 17, .Litres = 20},
    {.Id = 91, .Litres = 40},
    {.Id = 92, .Litres = 40},
};

} // namespace

// Views over the arrays above carry their sizes out. The arrays have static storage, so the views
// stay valid for the program.
const std::span<const TSoundDef> kEs5kSounds = kSounds;
const std::span<const TControlDef> kEs5kControls = kControls;
const std::span<const TViewDef> kEs5kViews = kViews;
const std::span<const TRelayDef> kEs5kBreakers = kBreakers;
const std::span<const TBogieDef> kEs5kBogies = kBogies;
const std::span<const TWheelsetDef> kEs5kWheelsets = kWheelsets;
const std::span<const THandbrakeDef> kEs5kHandbrakes = kHandbrakes;
const std::span<const TCockDef> kEs5kCocks = kCocks;
const std::span<const TVolumeDef> kEs5kVolumes = kVolumes;
