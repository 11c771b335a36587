// The VL80T's air system, breakers and jumper terminals as registration rows.
#include "units/vl80t/vl80t_state.h"
#include "units/vl80t/vl80t_tables.h"

#include "equipment/vehicle_registries.h"

namespace {

// Automatic breakers without a trip latch, all off until the reset; section 1's on views
// 2 and 4, section 2's at the same places on views 3 and 5.
constexpr uint8_t kBreaker = 3;
// Expands to two rows: node a on view v, and node b on view v+1 at the same x, y and scale.
// PAIR(2111, 2112, 71, 174, 2, 0.84f) gives 2111 on view 2 and 2112 on view 3.
#define PAIR(a, b, x, y, v, s)                                                                     \
    {.Node = a, .X = x, .Y = y, .View = v, .Kind = kBreaker, .Scale = s}, {                        \
        .Node = b, .X = x, .Y = y, .View = (v) + 1, .Kind = kBreaker, .Scale = s                   \
    }
// Fourteen pairs make 28 rows. Twelve stand at y 174, about 53 px apart, on views 2 and 3 at scale
// 0.84; the last two stand at y 1178 on views 4 and 5 at scale 0.75.
constexpr TRelayDef kBreakers[] = {
    PAIR(2111, 2112, 71, 174, 2, 0.84f),     PAIR(2121, 2122, 126, 174, 2, 0.84f),
    PAIR(2131, 2132, 179, 174, 2, 0.84f),    PAIR(3141, 3142, 232, 174, 2, 0.84f),
    PAIR(3151, 3152, 285, 174, 2, 0.84f),    PAIR(3161, 3162, 338, 174, 2, 0.84f),
    PAIR(3171, 3172, 392, 174, 2, 0.84f),    PAIR(3181, 3182, 445, 174, 2, 0.84f),
    PAIR(3191, 3192, 497, 174, 2, 0.84f),    PAIR(31101, 31102, 550, 174, 2, 0.84f),
    PAIR(31111, 31112, 603, 174, 2, 0.84f),  PAIR(31121, 31122, 656, 174, 2, 0.84f),
    PAIR(31211, 31212, 473, 1178, 4, 0.75f), PAIR(31221, 31222, 520, 1178, 4, 0.75f),
};
#undef PAIR

// Equalising reservoir, the brake-pipe copy gauge 2 shows, main reservoir and the
// locomotive brake cylinder; they start charged whatever NoAir says.
constexpr TVolumeDef kVolumes[] = {
    {.Id = 1, .Litres = 20, .Pressure = 5.0f},
    {.Id = 2, .Litres = 10, .Pressure = 5.0f},
    {.Id = 8, .Litres = 1800, .Pressure = 7.0f},
    {.Id = 17, .Litres = 40, .Pressure = 0.0f},
};

// Train pipe cock, the two EPK cocks, emergency valve and the brake valve's cock.
constexpr TCockDef kCocks[] = {
    {.Id = 22,
     .X = 1894,
     .Y = 346,
     .Start = TCockStart::Closed,
     .Kind = 0,
     .View = 1,
     .Scale = 0.15},
    {.Id = 41, .X = 0, .Y = 0, .Start = TCockStart::Open, .Kind = 1, .View = 0, .Scale = 1.0},
    {.Id = 51, .X = 0, .Y = 0, .Start = TCockStart::Open, .Kind = 1, .View = 0, .Scale = 1.0},
    {.Id = 21, .X = 63, .Y = 346, .Start = TCockStart::Closed, .Kind = 0, .View = 1, .Scale = 0.15},
    {.Id = 31,
     .X = 1144,
     .Y = 402,
     .Start = TCockStart::Closed,
     .Kind = 1,
     .View = 2,
     .Scale = 1.1},
};

// The pantograph ventils of sections 1 and 2, fed from the main reservoir.
constexpr TValveDef kValves[] = {
    {.Id = 24501, .Feed = 8, .View = 0, .X = 0, .Y = 0},
    {.Id = 24502, .Feed = 8, .View = 0, .X = 0, .Y = 0},
};

// Read by the cab view and the receiver reply; no panel draws them. The meters of the
// running gear point into fixed tables filled later in the load.
const TGaugeDef kGauges[] = {
    {.Volume = 1, .Kind = 2, .Scale = 0.5f, .Rate = 15},
    {.Volume = 2, .Kind = 2, .Scale = 0.5f, .Rate = 15},
    {.Volume = 8, .Kind = 2, .Scale = 0.5f, .Rate = 15},
    {.Volume = 17, .Kind = 2, .Scale = 0.5f, .Rate = 15},
    {.Value = &Wheelsets[1].MotorCurrent, .Kind = 1, .Rate = 3},
    {.Value = &Wheelsets[8].MotorCurrent, .Kind = 1, .Rate = 3},
    {.Value = &Vl80t.LineVoltmeter, .Kind = 1, .Rate = 3},
    {.Value = &Bogies[1].MotorVoltage, .Kind = 1, .Rate = 3},
};

// Terminal runs: "2" a pair on one node, "1" a single terminal, T a node whose
// section-2 copy is its twin (id + 1).
using Run = TVl80tTerminalRun;
// A twinned run, two terminals by default.
constexpr Run T(int32_t node, uint8_t count = 2) {
    return {.Node = node, .Count = count, .Twin = true};
}
// A run for this node alone, two terminals by default.
constexpr Run S(int32_t node, uint8_t count = 2) {
    return {.Node = node, .Count = count, .Twin = false};
}

// Six pairs, each for a single node.
constexpr Run kFuseBlock[] = {S(3168), S(3169), S(3170), S(3171), S(3194), S(3195)};
// Eighteen twinned runs.
constexpr Run kBreakerFeeds[] = {
    T(150121), T(1511),   T(15461),  T(15471),  T(15501),  T(15981),
    T(151001), T(151401), T(151461), T(151501), T(151561), T(151601),
    T(151611), T(151701), T(151751), T(151781), T(151821), T(152501),
};
// The only run of its block, drawn at y 910 between the feeds and the wires.
constexpr Run kBreakerSpare[] = {T(151221)};
// Twenty-four pairs, each for a single node.
constexpr Run kBreakerWires[] = {
    S(3122), S(3123), S(3124), S(3136), S(3138), S(3139), S(3140), S(3143),
    S(3144), S(3145), S(3146), S(3147), S(3148), S(3149), S(3150), S(3151),
    S(3152), S(3153), S(3154), S(3155), S(3157), S(3158), S(3159), S(3161),
};
// Single-node pairs followed by twinned runs; 15881 has one terminal.
constexpr Run kBreakerLower[] = {
    S(311),  S(312),   S(313),   S(314),  S(315),   S(316),   S(317),
    S(318),  S(319),   S(3110),  S(3111), S(3112),  S(3113),  S(3114),
    S(3115), S(3116),  S(3117),  S(3118), S(3120),  S(3121),  S(3156),
    S(3160), T(15011), T(15041), T(1521), T(15331), T(15341), T(15881, 1),
};
// A node can appear in more than one block, as 150121 does here and in kBreakerFeeds; 15011 also
// appears in kBreakerLower.
constexpr Run kCorridor1[] = {
    T(15921),  T(155021), T(155141, 1), T(155111, 1), T(15081),     S(3159),  T(15011),
    S(999),    T(155161), T(150111),    T(155181, 1), T(155371, 1), T(15891), T(15731),
    T(15951),  T(15861),  T(15871),     T(15721),     S(3143),      T(15741), T(150121),
    T(150131), T(15531),  T(15491),     T(15421),     S(31107),     S(3113),  S(3114),
    S(999),    T(151371), T(151251),    T(15851),     T(15721),     S(3116),
};
// The second corridor block, on view 12.
constexpr Run kCorridor2[] = {
    T(151041), T(151011), T(151271), S(3158),   T(151031), T(151051), T(151101), T(151581),
    T(151611), T(151601), S(3155),   T(153621), T(153631), T(151281), T(151311), T(15131),
    S(3128),   S(3118),   S(3119),   S(3135),   S(3127),   T(15151),  T(15761),  T(15751),
    T(151321), T(15141),  T(153431), T(153421), T(15161),  S(3146),
};
// Starts with single-node runs; from 150101 on, the runs are twinned apart from 153821 earlier.
constexpr Run kReverser1[] = {
    S(311),    S(312),    S(313),    T(153821), S(315),    S(316),    S(3115),
    S(3136),   S(3143),   S(3150),   S(317),    T(150101), T(1531),   T(1541),
    T(1551),   T(1561),   T(1591),   T(15171),  T(15341),  T(15431),  T(15711),
    T(15811),  T(15911),  T(15611),  T(151571), T(151651), T(151711), T(151761),
    T(151771), T(153311), T(153521), T(153551), T(153601),
};
// Every run here is single-node; those given 1 have one terminal.
constexpr Run kPneumatic[] = {
    S(311),  S(312, 1), S(313),   S(314),  S(315),     S(316),     S(317),     S(318),
    S(319),  S(3110),   S(3111),  S(3112), S(3113),    S(3114),    S(3115),    S(3116),
    S(3117), S(3118),   S(3119),  S(3120), S(3121),    S(3122),    S(3123),    S(3124),
    S(3194), S(3195),   S(31100), S(3117), S(3125, 1), S(3126, 1), S(3127),    S(3128),
    S(3129), S(3130),   S(3131),  S(3132), S(3133),    S(3134),    S(3135),    S(3136),
    S(3137), S(3138),   S(3139),  S(3140), S(3141, 1), S(3142, 1), S(3143),    S(3144),
    S(3145), S(3146),   S(3147),  S(3148), S(3150),    S(3151),    S(3152),    S(3153),
    S(3154), S(3155),   S(3156),  S(3157), S(3158),    S(3159, 1), S(3160),    S(3161),
    S(3162), S(3161),   S(3162),  S(3165), S(3166),    S(3165, 1), S(3166, 1), S(3167),
    S(3168), S(3169),   S(3170),  S(3171), S(3172, 1),
};
// The rectifier block: twelve runs, two of them single-node.
constexpr Run kRectifier[] = {
    T(151691), T(151001), T(151031), T(151211), T(1551),  T(1561),
    T(151791), S(3151),   S(3155),   T(151011), T(15981), T(15471),
};

// Each block places its runs from an origin on one view. Five blocks stack on view 2 at x 36, from
// y 555 down to y 1080.
constexpr TVl80tTerminalBlock kTerminalBlocks[] = {
    {.View = 2, .X = 36, .Y = 555, .Runs = kFuseBlock},
    {.View = 2, .X = 36, .Y = 790, .Runs = kBreakerFeeds},
    {.View = 2, .X = 36, .Y = 910, .Runs = kBreakerSpare},
    {.View = 2, .X = 36, .Y = 960, .Runs = kBreakerWires},
    {.View = 2, .X = 36, .Y = 1080, .Runs = kBreakerLower},
    {.View = 8, .X = 120, .Y = 1584, .Runs = kCorridor1},
    {.View = 12, .X = 60, .Y = 900, .Runs = kCorridor2},
    {.View = 6, .X = 60, .Y = 700, .Runs = kReverser1},
    {.View = 16, .X = 975, .Y = 41, .Runs = kPneumatic},
    {.View = 10, .X = 104, .Y = 1212, .Runs = kRectifier},
};

} // namespace

// Views of the arrays above, which have static storage, so the spans stay valid.
// Vl80t_SetupPneumatics reads the volume, cock, valve and gauge spans.
const std::span<const TRelayDef> kVl80tBreakers = kBreakers;
const std::span<const TVolumeDef> kVl80tVolumes = kVolumes;
const std::span<const TCockDef> kVl80tCocks = kCocks;
const std::span<const TValveDef> kVl80tValves = kValves;
const std::span<const TGaugeDef> kVl80tGauges = kGauges;
const std::span<const TVl80tTerminalBlock> kVl80tTerminalBlocks = kTerminalBlocks;
