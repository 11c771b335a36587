/*
 * Checks the raster canvas through its pixels. Picture turns a canvas into rows of '#' where a
 * pixel equals the ink and '.' elsewhere, so each drawing case compares a whole image as strings.
 * The tests cover text drawn into font cells at a scale, the width TextWidth reports, clipping and
 * reads outside the canvas, and a shape rule for two Cyrillic letter pairs read straight from
 * RegularGlyph's row bitmaps.
 */
#include "tools/common/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <string>
#include <vector>

using raster::Canvas;
using raster::Font;
using raster::FromRgb;
using raster::Rgba;

namespace {

// The canvas as rows of '#' (ink) and '.' (anything else).
std::vector<std::string> Picture(const Canvas& canvas, Rgba ink) {
    std::vector<std::string> rows;
    for (int y = 0; y < canvas.Height(); ++y) {
        std::string row;
        // Exact equality: a pixel that differs from the ink in any channel reads as '.'.
        for (int x = 0; x < canvas.Width(); ++x) row += canvas.At(x, y) == ink ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(Canvas, TextIsDrawnInTheFontsCellsLeftToRight) {
    const Rgba ink = FromRgb(0x102030);
    struct Case {
        Font font;
        std::string text;
        int width, height, scale;
        std::vector<std::string> rows;
    };
    // Each glyph's top left sits at (scale, scale). With scale 2 the '7' starts at row 2, column
    // 2, and each font pixel is a 2x2 block. Small glyphs are 3 cells wide and Regular ones 5,
    // with one blank column between them.
    const std::vector<Case> cases = {
        {Font::Small,
         "1>",
         9,
         7,
         1,
         {".........", "..#..#...", ".##...#..", "..#....#.", "..#...#..", ".###.#...",
          "........."}},
        {Font::Small,
         "7",
         8,
         12,
         2,
         {"........", "........", "..######", "..######", "......##", "......##", "......##",
          "......##", "....##..", "....##..", "....##..", "....##.."}},
        {Font::Regular,
         "-X",
         13,
         9,
         1,
         {".............", ".......#...#.", ".......#...#.", "........#.#..", ".#####...#...",
          "........#.#..", ".......#...#.", ".......#...#.", "............."}},
        // UTF-8 letters take one cell each: a Cyrillic capital and a small letter in the
        // five lower rows.
        {Font::Regular,
         "Гк",
         13,
         9,
         1,
         {".............", ".#####.......", ".#...........", ".#.....#...#.", ".#.....#..#..",
          ".#.....###...", ".#.....#..#..", ".#.....#...#.", "............."}},
        // Characters the font lacks leave their cell blank.
        {Font::Small,
         "K",
         5,
         7,
         1,
         {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    };
    for (const Case& c : cases) {
        Canvas canvas(c.width, c.height, FromRgb(0xFFFFFF));
        // Origin and pixel size both come from the case's scale, so every expected picture keeps a
        // margin of one font pixel at the top and left.
        canvas.Text(c.scale, c.scale, c.text, c.scale, ink, c.font);
        EXPECT_EQ(Picture(canvas, ink), c.rows) << c.text;
    }
}

TEST(Canvas, TextWidthSpansTheGlyphsAndTheGapsBetweenThem) {
    struct Case {
        std::string text;
        int scale;
        Font font;
        int width;
    };
    // Width is the glyph widths plus one gap between neighbours, all times the scale, with no
    // trailing gap: "12" Regular is 5+1+5 = 11, doubled 22; "1522" Small is 4x3+3 = 15; empty text
    // is 0.
    for (const Case& c : std::vector<Case>{{"", 3, Font::Regular, 0},
                                           {"12", 1, Font::Regular, 11},
                                           {"12", 2, Font::Regular, 22},
                                           {"1522", 1, Font::Small, 15},
                                           {"15>", 2, Font::Small, 22},
                                           {"ТМ кгс/см²", 1, Font::Regular, 59}})
        EXPECT_EQ(Canvas::TextWidth(c.text, c.scale, c.font), c.width) << c.text << " " << c.scale;
}

TEST(Canvas, PointsOutsideAreIgnoredAndReadAsTransparent) {
    const Rgba paper = FromRgb(0xEEEEFF);
    // A size of zero or below is clamped up to one pixel each way.
    Canvas empty(0, -4, paper);
    EXPECT_EQ(empty.Width(), 1);
    EXPECT_EQ(empty.Height(), 1);

    Canvas canvas(3, 2, paper);
    canvas.Set(-1, 0, FromRgb(0));
    canvas.Set(3, 1, FromRgb(0));
    // Spans x -5..-2, wholly left of the canvas, so no pixel inside changes and every one still
    // reads as paper.
    canvas.FillRect(-5, -5, 4, 20, FromRgb(0));
    EXPECT_EQ(Picture(canvas, paper), (std::vector<std::string>{"###", "###"}));
    // Reads outside return all-zero transparent black, not the paper colour.
    EXPECT_EQ(canvas.At(3, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(canvas.At(0, -1), (Rgba{0, 0, 0, 0}));
}

// Д and А share their frame and feet; at one pixel they are told apart by the top: Д's is
// flat, as wide as its body below it, А's rounds off narrower (and so for д and а).
TEST(Canvas, DeAndAReadApartByTheirTops) {
    // Finds the first lit row, takes the columns lit in the row under it, and reports whether the
    // top row is lit across that whole span; bit 4 is the leftmost of the five columns.
    const auto flatTop = [](uint32_t letter) {
        std::array<uint8_t, 7> rows{};
        EXPECT_TRUE(raster::RegularGlyph(letter, rows)) << letter;
        size_t top = 0;
        while (top + 1 < rows.size() && rows[top] == 0) ++top;
        const uint8_t below = rows[top + 1];
        int left = 4, right = 0;
        for (int col = 0; col < 5; ++col)
            if ((below >> (4 - col)) & 1) left = std::min(left, col), right = std::max(right, col);
        for (int col = left; col <= right; ++col)
            if (!((rows[top] >> (4 - col)) & 1)) return false;
        return true;
    };
    struct Case {
        uint32_t letter;
        bool flat;
    };
    // 0x414 and 0x410 are capital De and A; 0x434 and 0x430 are their small forms.
    for (const Case& c :
         {Case{0x414, true}, Case{0x410, false}, Case{0x434, true}, Case{0x430, false}})
        EXPECT_EQ(flatTop(c.letter), c.flat) << std::hex << c.letter;
}
