// The texts of a frame the program dumped ("dump T", then "2d X Y W H "text"" lines):
// each 2-D text's box is its position and the font's measure, a 3-D text's the window
// box of its ink.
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
    double Depth = 0; // a 3-D text's distance from the eye along the view, metres
};

// The lines of the frame dumped at `seconds`.
inline std::vector<std::string> DumpedFrame(const std::string& dumps, double seconds) {
    std::vector<std::string> lines;
    bool inFrame = false;
    for (const std::string& line : TextLines(dumps)) {
        if (line.starts_with("dump "))
            inFrame = std::fabs(std::stod(line.substr(5)) - seconds) < 0.01;
        else if (inFrame)
            lines.push_back(line);
    }
    return lines;
}

// A text's box read from the words at `from` (X Y W H, then a 3-D text's "at D").
inline TTextBox TextBoxAt(const std::string& line, size_t from) {
    TTextBox box;
    std::istringstream words(line.substr(from));
    std::string at;
    words >> box.X >> box.Y >> box.W >> box.H >> at >> box.Depth;
    const size_t quote = line.find('"');
    box.Text = line.substr(quote + 1, line.rfind('"') - quote - 1);
    return box;
}

// The 2-D texts of the frame dumped at `seconds`, in drawing order.
inline std::vector<TTextBox> Dumped2d(const std::string& dumps, double seconds) {
    std::vector<TTextBox> boxes;
    for (const std::string& line : DumpedFrame(dumps, seconds))
        if (line.starts_with("2d ")) boxes.push_back(TextBoxAt(line, 3));
    return boxes;
}

// The 3-D texts of the frame dumped at `seconds` that the window camera shows, each with
// the window box of its ink and its distance ("3d X Y Z box X Y W H at D "text"" lines),
// in drawing order.
inline std::vector<TTextBox> Dumped3dBoxes(const std::string& dumps, double seconds) {
    std::vector<TTextBox> boxes;
    for (const std::string& line : DumpedFrame(dumps, seconds)) {
        const size_t box = line.find(" box ");
        if (line.starts_with("3d ") && box != std::string::npos && box < line.find('"'))
            boxes.push_back(TextBoxAt(line, box + 5));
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

// A text the unit writes over the cab view is met where a sheet's number touches it by a
// pixel.
inline bool Touches(const TTextBox& a, const TTextBox& b) {
    const int w = std::min(a.X + a.W, b.X + b.W) - std::max(a.X, b.X);
    const int h = std::min(a.Y + a.H, b.Y + b.H) - std::max(a.Y, b.Y);
    return a.W > 0 && b.W > 0 && w > 0 && h > 0;
}
