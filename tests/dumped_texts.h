// The 2-D texts of a frame the program dumped ("dump T", then "2d X Y W H "text"" lines):
// each text's box is its position and the font's measure.
#pragma once

#include "run_program.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

struct TTextBox {
    int X, Y, W, H;
    std::string Text;
};

// The 2-D texts of the frame dumped at `seconds`, in drawing order.
inline std::vector<TTextBox> Dumped2d(const std::string& dumps, double seconds) {
    std::vector<TTextBox> boxes;
    bool inFrame = false;
    for (const std::string& line : TextLines(dumps)) {
        if (line.starts_with("dump ")) {
            inFrame = std::fabs(std::stod(line.substr(5)) - seconds) < 0.01;
        } else if (inFrame && line.starts_with("2d ")) {
            TTextBox box;
            std::istringstream words(line.substr(3));
            words >> box.X >> box.Y >> box.W >> box.H;
            const size_t quote = line.find('"');
            box.Text = line.substr(quote + 1, line.rfind('"') - quote - 1);
            boxes.push_back(box);
        }
    }
    return boxes;
}

// Line boxes include the font's leading: rows set 15 pixels apart at scale 0.75 share a
// pixel, and that is no overlap of the letters.
inline bool Overlap(const TTextBox& a, const TTextBox& b) {
    const int w = std::min(a.X + a.W, b.X + b.W) - std::max(a.X, b.X);
    const int h = std::min(a.Y + a.H, b.Y + b.H) - std::max(a.Y, b.Y);
    return a.W > 0 && b.W > 0 && w > 1 && h > 1;
}
