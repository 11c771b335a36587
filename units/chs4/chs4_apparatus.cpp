// Panel relays, fault candidates and the ChS4's jumper terminals.
#include "units/chs4/chs4_data.h"

#include "base/random.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "units/chs4/chs4_constants.h"
#include "units/chs4/chs4_load_tables.h"
#include "units/kit/panel_registration.h"

#include <algorithm>
#include <span>

// Registers a ChS4 unit's panel relays and fault candidates from the tables Chs4Unit points at,
// and places its jumper terminals. The strip and board tables list node ids column by column, and
// AddGrid lays them out on fixed column and row coordinates. Wall and PR3 terminals carry their
// own places instead. Chs4_AddCentralBoard copies the board and applies per-unit changes before
// laying it out. Some wall and PR3 groups come in two wirings, and a random draw made after a
// reseed picks which wiring each group gets.
void Chs4_AddPanelRelays() {
    AddPanelRelays(Chs4Unit->Tables->Relays);
}

// Like Chs4_AddPanelRelays, this dereferences Chs4Unit->Tables, so Chs4Unit must be set before
// either one is called.
void Chs4_AddFaultCandidates() {
    // The train-heating faults only where the transformer has that winding.
    AddFaultCandidates(kChs4Faults, Chs4Unit->Tables->HeatingWinding);
}

namespace {

// Nineteen rows shared by both wall strips. Six wall-1 columns × 19 rows = 114 places and four
// wall-2 columns × 19 rows = 76, which are exactly the lengths of kWall1Strip and kWall2Strip.
constexpr int16_t kStripRows[] = {422, 438, 457, 474, 493, 510, 529, 551, 568, 587,
                                  604, 623, 646, 663, 681, 700, 717, 734, 757};

// Cab wall 1 strip, column by column (7 free places).
constexpr int32_t kWall1Strip[] = {
    404, 404, 404, 398, 397,  500, 470, 473,  476,  477,  478,  481,  483,  484, 475, 999,  999,
    999, 382, 381, 383, 386,  394, 428, 404,  440,  433,  430,  424,  423,  420, 431, 407,  446,
    412, 438, 999, 439, 999,  823, 999, 999,  999,  999,  551,  564,  562,  578, 560, 577,  559,
    572, 557, 574, 570, 568,  547, 545, 544,  543,  541,  999,  999,  999,  999, 823, 823,  817,
    817, 548, 540, 822, 999,  500, 822, 526,  527,  321,  999,  567,  332,  826, 999, 2510, 2520,
    559, 560, 564, 559, 560,  562, 321, 2211, 2221, 2231, 2241, 2251, 2261, 484, 999, 473,  473,
    476, 477, 550, 999, 8501, 0,   0,   0,    0,    0,    0,    0,
};

// Cab wall 2 strip; its first column ends in eleven free places.
constexpr int32_t kWall2Strip[] = {
    536,     397,    535,   537,     389, 387,    451,   452,  0,      0,     0,
    0,       0,      0,     0,       0,   0,      0,     0,    382,    31312, 391,
    131334,  384,    383,   7131314, 392, 171313, 388,   3480, 404,    396,   1571718,
    450,     151111, 394,   7131920, 393, 171319, 395,   385,  341116, 381,   31334,
    390,     131312, 446,   1571112, 407, 406,    405,   416,  415,    419,   420,
    1571314, 412,    411,   410,     422, 151123, 440,   423,  151178, 15712, 435,
    438,     433,    15734, 437,     439, 430,    15756, 431,  15778,  436,
};

// Twelve columns by twelve rows give 144 places, the length of kBoard. Place k sits in column k /
// 12 and row k % 12.
constexpr int16_t kBoardColumns[] = {36, 74, 111, 155, 195, 237, 270, 310, 346, 390, 430, 471};
constexpr int16_t kBoardRows[] = {63, 94, 130, 165, 200, 234, 268, 311, 345, 381, 412, 448};

// The central terminal board of both units, column by column; 8 free places.
constexpr int32_t kBoard[] = {
    331, 407, 428, 440, 477, 502, 537, 554, 565, 332, 808, 862, 331, 412, 429, 450, 478, 503,
    542, 555, 567, 582, 810, 863, 387, 420, 429, 322, 481, 504, 543, 556, 567, 582, 813, 864,
    394, 422, 430, 321, 481, 515, 544, 556, 568, 583, 815, 880, 396, 423, 431, 445, 483, 517,
    545, 557, 569, 583, 822, 999, 396, 424, 432, 446, 485, 525, 546, 559, 570, 784, 822, 999,
    397, 0,   433, 447, 486, 525, 547, 560, 572, 784, 824, 999, 398, 426, 434, 470, 0,   526,
    548, 561, 572, 786, 824, 999, 400, 426, 435, 473, 0,   527, 552, 562, 574, 786, 827, 999,
    401, 427, 437, 475, 0,   528, 552, 563, 576, 806, 831, 0,   402, 427, 438, 476, 586, 535,
    553, 564, 579, 807, 848, 0,   404, 0,   439, 471, 501, 587, 553, 584, 588, 585, 849, 0,
};

// Wall behind cab 1: the return taps, the block 850 wiring and the auxiliary
// compressor's terminals (the four of the exchangeable group come first).
constexpr TTerminalDef kWall1[] = {
    {.X = 691, .Y = 53, .Node = 551, .Radius = 9},
    {.X = 550, .Y = 58, .Node = 552, .Radius = 9},
    {.X = 525, .Y = 71, .Node = 320, .Radius = 9},
    {.X = 665, .Y = 62, .Node = 321, .Radius = 9},
    {.X = 1000, .Y = 628, .Node = 999, .Radius = 12},
    {.X = 1000, .Y = 650, .Node = 999, .Radius = 12},
    {.X = 1000, .Y = 668, .Node = 999, .Radius = 12},
    {.X = 231, .Y = 691, .Node = 999, .Radius = 12},
    {.X = 510, .Y = 310, .Node = 999, .Radius = 12},
    {.X = 330, .Y = 120, .Node = 484, .Radius = 8},
    {.X = 330, .Y = 150, .Node = 473, .Radius = 8},
    {.X = 360, .Y = 120, .Node = 473, .Radius = 8},
    {.X = 360, .Y = 150, .Node = 476, .Radius = 8},
    {.X = 390, .Y = 120, .Node = 477, .Radius = 8},
    {.X = 390, .Y = 150, .Node = 550, .Radius = 8},
    {.X = 420, .Y = 120, .Node = 8501, .Radius = 8},
    {.X = 420, .Y = 150, .Node = 480, .Radius = 8},
    {.X = 450, .Y = 120, .Node = 489, .Radius = 8},
    {.X = 450, .Y = 150, .Node = 85038, .Radius = 8},
    {.X = 480, .Y = 120, .Node = 8501, .Radius = 8},
    {.X = 480, .Y = 150, .Node = 809, .Radius = 8},
    {.X = 510, .Y = 120, .Node = 809, .Radius = 8},
    {.X = 600, .Y = 300, .Node = 500, .Radius = 7},
    {.X = 630, .Y = 300, .Node = 470, .Radius = 7},
    {.X = 660, .Y = 300, .Node = 475, .Radius = 7},
    {.X = 690, .Y = 300, .Node = 478, .Radius = 7},
    {.X = 720, .Y = 300, .Node = 481, .Radius = 7},
    {.X = 600, .Y = 340, .Node = 483, .Radius = 7},
    {.X = 630, .Y = 340, .Node = 482, .Radius = 7},
    {.X = 660, .Y = 340, .Node = 382, .Radius = 7},
    {.X = 690, .Y = 340, .Node = 381, .Radius = 7},
    {.X = 720, .Y = 340, .Node = 383, .Radius = 7},
    {.X = 600, .Y = 380, .Node = 394, .Radius = 7},
    {.X = 630, .Y = 380, .Node = 428, .Radius = 7},
    {.X = 660, .Y = 380, .Node = 404, .Radius = 7},
};

// Case PR3: fuses, contactor coils and the exchangeable pairs first.
constexpr TTerminalDef kPr3[] = {
    {.X = 181, .Y = 552, .Node = 816, .Radius = 7},
    {.X = 253, .Y = 549, .Node = 817, .Radius = 7},
    {.X = 489, .Y = 199, .Node = 482, .Radius = 5},
    {.X = 489, .Y = 213, .Node = 484, .Radius = 5},
    {.X = 381, .Y = 201, .Node = 835, .Radius = 5},
    {.X = 381, .Y = 215, .Node = 397, .Radius = 5},
    {.X = 600, .Y = 470, .Node = 823, .Radius = 5},
    {.X = 620, .Y = 470, .Node = 823, .Radius = 5},
    {.X = 640, .Y = 470, .Node = 817, .Radius = 5},
    {.X = 660, .Y = 470, .Node = 817, .Radius = 5},
    {.X = 600, .Y = 520, .Node = 548, .Radius = 7},
    {.X = 630, .Y = 520, .Node = 540, .Radius = 7},
    {.X = 660, .Y = 520, .Node = 822, .Radius = 7},
    {.X = 690, .Y = 520, .Node = 999, .Radius = 7},
    {.X = 720, .Y = 520, .Node = 500, .Radius = 7},
    {.X = 750, .Y = 520, .Node = 822, .Radius = 7},
    {.X = 780, .Y = 520, .Node = 526, .Radius = 7},
    {.X = 810, .Y = 520, .Node = 527, .Radius = 7},
    {.X = 600, .Y = 570, .Node = 321, .Radius = 5},
    {.X = 620, .Y = 570, .Node = 999, .Radius = 5},
    {.X = 640, .Y = 570, .Node = 567, .Radius = 5},
    {.X = 660, .Y = 570, .Node = 332, .Radius = 5},
    {.X = 680, .Y = 570, .Node = 826, .Radius = 5},
    {.X = 700, .Y = 570, .Node = 999, .Radius = 5},
    {.X = 600, .Y = 620, .Node = 2510, .Radius = 5},
    {.X = 620, .Y = 620, .Node = 2520, .Radius = 5},
    {.X = 640, .Y = 620, .Node = 559, .Radius = 5},
    {.X = 660, .Y = 620, .Node = 560, .Radius = 5},
    {.X = 680, .Y = 620, .Node = 564, .Radius = 5},
    {.X = 700, .Y = 620, .Node = 559, .Radius = 5},
    {.X = 720, .Y = 620, .Node = 560, .Radius = 5},
    {.X = 740, .Y = 620, .Node = 562, .Radius = 5},
    {.X = 760, .Y = 620, .Node = 321, .Radius = 5},
    {.X = 600, .Y = 670, .Node = 2211, .Radius = 7},
    {.X = 630, .Y = 670, .Node = 2221, .Radius = 7},
    {.X = 660, .Y = 670, .Node = 2231, .Radius = 7},
    {.X = 690, .Y = 670, .Node = 2241, .Radius = 7},
    {.X = 720, .Y = 670, .Node = 2251, .Radius = 7},
    {.X = 750, .Y = 670, .Node = 2261, .Radius = 7},
    {.X = 780, .Y = 670, .Node = 2511, .Radius = 7},
    {.X = 810, .Y = 670, .Node = 2521, .Radius = 7},
    {.X = 840, .Y = 670, .Node = 2621, .Radius = 7},
    {.X = 870, .Y = 670, .Node = 8101, .Radius = 7},
};

// Wall behind cab 2.
constexpr TTerminalDef kWall2[] = {
    {.X = 334, .Y = 32, .Node = 999, .Radius = 12},
    {.X = 334, .Y = 75, .Node = 999, .Radius = 12},
    {.X = 600, .Y = 40, .Node = 823, .Radius = 12},
    {.X = 600, .Y = 80, .Node = 822, .Radius = 12},
    {.X = 640, .Y = 40, .Node = 809, .Radius = 12},
    {.X = 640, .Y = 80, .Node = 811, .Radius = 12},
    {.X = 680, .Y = 40, .Node = 8010, .Radius = 12},
    {.X = 680, .Y = 80, .Node = 8130, .Radius = 12},
    {.X = 720, .Y = 40, .Node = 698, .Radius = 12},
    {.X = 720, .Y = 80, .Node = 660, .Radius = 12},
    {.X = 760, .Y = 40, .Node = 6130, .Radius = 12},
    {.X = 760, .Y = 80, .Node = 651, .Radius = 12},
    {.X = 800, .Y = 40, .Node = 652, .Radius = 12},
    {.X = 800, .Y = 80, .Node = 667, .Radius = 12},
    {.X = 840, .Y = 40, .Node = 661, .Radius = 12},
    {.X = 840, .Y = 80, .Node = 665, .Radius = 12},
};

// A pair of wirings, the second chosen by a draw of Random(5) giving 3.
void AddExchangeable(std::span<const TTerminalDef> places, std::span<const int32_t> exchanged,
                     uint8_t view) {
    // One draw serves the whole group, so a group takes either all of its own nodes or all of
    // exchanged. exchanged needs at least as many entries as places.
    const bool exchange = Random(5) == 3;
    for (size_t k = 0; k < places.size(); ++k)
        AddTerminal(places[k].X, places[k].Y, exchange ? exchanged[k] : places[k].Node, view,
                    places[k].Radius);
}

// Columns run in the outer loop, so nodes fill one column top to bottom before the next. Once
// nodes run out, the remaining places get no terminal, and nodes beyond columns × rows are never
// placed. Every grid terminal has radius 9.
void AddGrid(std::span<const int16_t> columns, std::span<const int16_t> rows,
             std::span<const int32_t> nodes, uint8_t view) {
    size_t k = 0;
    for (int16_t x : columns)
        for (int16_t y : rows)
            if (k < nodes.size()) AddTerminal(x, y, nodes[k++], view, 9);
}

constexpr int16_t kWall1Columns[] = {26, 46, 66, 88, 110, 131};
constexpr int16_t kWall2Columns[] = {559, 583, 603, 625};

} // namespace

void Chs4_AddTerminals() {
    AddGrid(kWall1Columns, kStripRows, kWall1Strip, 3);
    AddGrid(kWall2Columns, kStripRows, kWall2Strip, 12);
    // The ChS4's board starts with 333 and has one more free place.
    Chs4_AddCentralBoard(std::to_array<TBoardChange>({{0, 333}, {137, 0}}));
    // Reseeded just before the four exchange draws, which then come in a fixed order: wall 1's
    // group first, then PR3's three pairs.
    RandomReseed();
    const std::span<const TTerminalDef> wall1 = kWall1;
    // wall1's first four nodes are 551, 552, 320 and 321, so an exchange swaps 551 with 320 and
    // 552 with 321, place for place.
    AddExchangeable(wall1.first(4), std::to_array<int32_t>({320, 321, 551, 552}), 4);
    AddTerminals(wall1.subspan(4), 4);
    const std::span<const TTerminalDef> pr3 = kPr3;
    // Each PR3 pair swaps its two nodes when its own draw gives 3: 816 with 817, 482 with 484, and
    // 835 with 397.
    AddExchangeable(pr3.first(2), std::to_array<int32_t>({817, 816}), 5);
    AddExchangeable(pr3.subspan(2, 2), std::to_array<int32_t>({484, 482}), 5);
    AddExchangeable(pr3.subspan(4, 2), std::to_array<int32_t>({397, 835}), 5);
    // The rest of PR3 and all of wall 2 always keep their listed nodes.
    AddTerminals(pr3.subspan(6), 5);
    AddTerminals(kWall2, 11);
}

// Changes whose index is past the board's end are ignored. A later change to the same index
// overwrites an earlier one.
void Chs4_AddCentralBoard(std::span<const TBoardChange> changes) {
    // A local copy, so kBoard itself stays as listed for every caller.
    int32_t nodes[std::size(kBoard)];
    std::copy(std::begin(kBoard), std::end(kBoard), nodes);
    for (const TBoardChange& c : changes)
        if (c.Index < std::size(kBoard)) nodes[c.Index] = c.Node;
    AddGrid(kBoardColumns, kBoardRows, nodes, 8);
}
