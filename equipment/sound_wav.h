// Our own reader of RIFF WAVE files: uncompressed PCM (plain or extensible form), 8 or
// 16 bits, mono or stereo.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TWavSound {
    int32_t Channels = 0;      // 1 or 2
    int32_t BitsPerSample = 0; // 8 or 16
    int32_t SampleRate = 0;    // Hz
    std::string Samples;       // the data chunk, whole frames only
};

// Parses a whole file. False, with the reason in `error`, for anything that is not a
// playable PCM WAVE: a short or cut file, chunks running past the end, another
// encoding, a bad channel count, sample size or rate, or no sample data.
bool ParseWav(std::string_view bytes, TWavSound& sound, std::string& error);
