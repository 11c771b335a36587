// The font description file (.mvf): a text header naming the face file, its size and,
// optionally, its width (the face drawn narrower or wider).
//   MVF1
//   file=DejaVuSans.ttf
//   size=18
//   width=15
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The pixels a size or width may give. The simulator's field table holds the same
// range for font.mvf's size and width; its test reads them through ParseMvf.
inline constexpr int32_t MvfMinPixels = 4;
inline constexpr int32_t MvfMaxPixels = 256;

struct MvfHeader {
    std::string FaceFile; // beside the .mvf, or in the system's font folder
    int32_t Size = 0;     // pixels, MvfMinPixels..MvfMaxPixels
    int32_t Width = 0;    // pixels across, the same range; 0: as Size
};

// Longest description read: the real ones are a few lines.
inline constexpr size_t MvfMaxBytes = 64 * 1024;

// False with the reason when the text is not a usable description. Every line is read,
// the last one also without its line end (the simulator names such a file, as it may
// have been cut there).
bool ParseMvf(std::string_view text, MvfHeader& header, std::string& reason);
// Reads at most MvfMaxBytes + 1 bytes of a regular file and parses them.
bool ReadMvf(const std::string& path, MvfHeader& header, std::string& reason);
