// Panel relays, fault candidates and the ChS4's jumper terminals.
#include "units/chs4/chs4_data.h"

#include "base/random.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "units/chs4/chs4_constants.h"
#include "units/chs4/chs4_load_tables.h"

#include <algorithm>
#include <span>

void Chs4_AddPanelRelays() {
    for (const TChs4RelayDef& r : Chs4Unit->Tables->Relays)
        AddPanelRelay(r.Node, r.X, r.Y, static_cast<uint8_t>(r.Random ? Random(20) : 0), r.View,
                      r.Kind, r.Scale);
}

void Chs4_AddFaultCandidates() {
    for (const TChs4FaultDef& f : kChs4Faults)
        if (!f.HeatingOnly || Chs4Unit->Tables->HeatingWinding) AddFaultCandidate(f.Node, f.Mode);
}

namespace {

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

struct TTerminalDef {
    int16_t X, Y;
    int32_t Node;
    uint8_t Radius;
};

// Wall behind cab 1: the return taps, the block 850 wiring and the auxiliary
// compressor's terminals (the four of the exchangeable group come first).
constexpr TTerminalDef kWall1[] = {
    {691, 53, 551, 9},    {550, 58, 552, 9},    {525, 71, 320, 9},    {665, 62, 321, 9},
    {1000, 628, 999, 12}, {1000, 650, 999, 12}, {1000, 668, 999, 12}, {231, 691, 999, 12},
    {510, 310, 999, 12},  {330, 120, 484, 8},   {330, 150, 473, 8},   {360, 120, 473, 8},
    {360, 150, 476, 8},   {390, 120, 477, 8},   {390, 150, 550, 8},   {420, 120, 8501, 8},
    {420, 150, 480, 8},   {450, 120, 489, 8},   {450, 150, 85038, 8}, {480, 120, 8501, 8},
    {480, 150, 809, 8},   {510, 120, 809, 8},   {600, 300, 500, 7},   {630, 300, 470, 7},
    {660, 300, 475, 7},   {690, 300, 478, 7},   {720, 300, 481, 7},   {600, 340, 483, 7},
    {630, 340, 482, 7},   {660, 340, 382, 7},   {690, 340, 381, 7},   {720, 340, 383, 7},
    {600, 380, 394, 7},   {630, 380, 428, 7},   {660, 380, 404, 7},
};

// Case PR3: fuses, contactor coils and the exchangeable pairs first.
constexpr TTerminalDef kPr3[] = {
    {181, 552, 816, 7},  {253, 549, 817, 7},  {489, 199, 482, 5},  {489, 213, 484, 5},
    {381, 201, 835, 5},  {381, 215, 397, 5},  {600, 470, 823, 5},  {620, 470, 823, 5},
    {640, 470, 817, 5},  {660, 470, 817, 5},  {600, 520, 548, 7},  {630, 520, 540, 7},
    {660, 520, 822, 7},  {690, 520, 999, 7},  {720, 520, 500, 7},  {750, 520, 822, 7},
    {780, 520, 526, 7},  {810, 520, 527, 7},  {600, 570, 321, 5},  {620, 570, 999, 5},
    {640, 570, 567, 5},  {660, 570, 332, 5},  {680, 570, 826, 5},  {700, 570, 999, 5},
    {600, 620, 2510, 5}, {620, 620, 2520, 5}, {640, 620, 559, 5},  {660, 620, 560, 5},
    {680, 620, 564, 5},  {700, 620, 559, 5},  {720, 620, 560, 5},  {740, 620, 562, 5},
    {760, 620, 321, 5},  {600, 670, 2211, 7}, {630, 670, 2221, 7}, {660, 670, 2231, 7},
    {690, 670, 2241, 7}, {720, 670, 2251, 7}, {750, 670, 2261, 7}, {780, 670, 2511, 7},
    {810, 670, 2521, 7}, {840, 670, 2621, 7}, {870, 670, 8101, 7},
};

// Wall behind cab 2.
constexpr TTerminalDef kWall2[] = {
    {334, 32, 999, 12}, {334, 75, 999, 12}, {600, 40, 823, 12},  {600, 80, 822, 12},
    {640, 40, 809, 12}, {640, 80, 811, 12}, {680, 40, 8010, 12}, {680, 80, 8130, 12},
    {720, 40, 698, 12}, {720, 80, 660, 12}, {760, 40, 6130, 12}, {760, 80, 651, 12},
    {800, 40, 652, 12}, {800, 80, 667, 12}, {840, 40, 661, 12},  {840, 80, 665, 12},
};

// A pair of wirings, the second chosen by a draw of Random(5) giving 3.
void AddExchangeable(std::span<const TTerminalDef> places, std::span<const int32_t> exchanged,
                     uint8_t view) {
    const bool exchange = Random(5) == 3;
    for (size_t k = 0; k < places.size(); ++k)
        AddTerminal(places[k].X, places[k].Y, exchange ? exchanged[k] : places[k].Node, view,
                    places[k].Radius);
}

void AddGrid(std::span<const int16_t> columns, std::span<const int16_t> rows,
             std::span<const int32_t> nodes, uint8_t view) {
    size_t k = 0;
    for (int16_t x : columns)
        for (int16_t y : rows)
            if (k < nodes.size()) AddTerminal(x, y, nodes[k++], view, 9);
}

void AddList(std::span<const TTerminalDef> list, uint8_t view) {
    for (const TTerminalDef& t : list) AddTerminal(t.X, t.Y, t.Node, view, t.Radius);
}

constexpr int16_t kWall1Columns[] = {26, 46, 66, 88, 110, 131};
constexpr int16_t kWall2Columns[] = {559, 583, 603, 625};

} // namespace

void Chs4_AddTerminals() {
    AddGrid(kWall1Columns, kStripRows, kWall1Strip, 3);
    AddGrid(kWall2Columns, kStripRows, kWall2Strip, 12);
    // The ChS4's board starts with 333 and has one more free place.
    Chs4_AddCentralBoard(std::to_array<TBoardChange>({{0, 333}, {137, 0}}));
    RandomReseed();
    const std::span<const TTerminalDef> wall1 = kWall1;
    AddExchangeable(wall1.first(4), std::to_array<int32_t>({320, 321, 551, 552}), 4);
    AddList(wall1.subspan(4), 4);
    const std::span<const TTerminalDef> pr3 = kPr3;
    AddExchangeable(pr3.first(2), std::to_array<int32_t>({817, 816}), 5);
    AddExchangeable(pr3.subspan(2, 2), std::to_array<int32_t>({484, 482}), 5);
    AddExchangeable(pr3.subspan(4, 2), std::to_array<int32_t>({397, 835}), 5);
    AddList(pr3.subspan(6), 5);
    AddList(kWall2, 11);
}

void Chs4_AddCentralBoard(std::span<const TBoardChange> changes) {
    int32_t nodes[std::size(kBoard)];
    std::copy(std::begin(kBoard), std::end(kBoard), nodes);
    for (const TBoardChange& c : changes)
        if (c.Index < std::size(kBoard)) nodes[c.Index] = c.Node;
    AddGrid(kBoardColumns, kBoardRows, nodes, 8);
}
