#include "tools/common/canvas.h"

#include <gtest/gtest.h>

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
    Canvas empty(0, -4, paper);
    EXPECT_EQ(empty.Width(), 1);
    EXPECT_EQ(empty.Height(), 1);

    Canvas canvas(3, 2, paper);
    canvas.Set(-1, 0, FromRgb(0));
    canvas.Set(3, 1, FromRgb(0));
    canvas.FillRect(-5, -5, 4, 20, FromRgb(0));
    EXPECT_EQ(Picture(canvas, paper), (std::vector<std::string>{"###", "###"}));
    EXPECT_EQ(canvas.At(3, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(canvas.At(0, -1), (Rgba{0, 0, 0, 0}));
}
