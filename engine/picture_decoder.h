// The one picture decoder the engine and its fuzz target use, built for the formats the
// data is made of (BMP, TGA and JPEG) and nothing else: a decoder for a format the data
// never holds is only a way in for a file saved under a texture's name.
#pragma once

#include "engine/picture_header.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedPicture {
    int32_t Width = 0;
    int32_t Height = 0;
    bool Alpha = false;        // the file has an alpha channel
    std::vector<uint8_t> Rgba; // 8 bits a channel, rows top first
};

// The size from the file's header alone; false when the decoder does not read it.
bool DecodedPictureSize(const uint8_t* data, size_t size, int32_t& w, int32_t& h);

// A JPEG file's frame: its coding, and its size as the decoder's header reader reads it
// (0 when it reads none).
JpegFrame DecodedJpegFrame(const uint8_t* data, size_t size);

// Decodes the whole file; false with the decoder's reason. A JPEG that is not baseline, a
// run-length BMP and a run-length TGA whose data ends early are refused before the decoder
// sees them, in the header check's words.
bool DecodePicture(const uint8_t* data, size_t size, DecodedPicture& out, std::string& error);
