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

struct MvfHeader {
    std::string FaceFile; // beside the .mvf, or in the system's font folder
    int32_t Size = 0;     // pixels, 4..256
    int32_t Width = 0;    // pixels across, 4..256; 0: as Size
};

// Longest description read: the real ones are a few lines.
inline constexpr size_t MvfMaxBytes = 64 * 1024;

// False with the reason when the text is not a usable description.
bool ParseMvf(std::string_view text, MvfHeader& header, std::string& reason);
// Reads at most MvfMaxBytes + 1 bytes of a regular file and parses them.
bool ReadMvf(const std::string& path, MvfHeader& header, std::string& reason);
