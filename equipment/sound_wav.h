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

// What the headers of a file say and where its samples are.
struct TWavLayout {
    int32_t Channels = 0, BitsPerSample = 0, SampleRate = 0;
    uint64_t DataOffset = 0, DataBytes = 0; // whole frames
};

enum class TWavCheck { Ok, Bad, NeedMore };

// Checks the headers from the first bytes of a file of `fileSize` bytes, without the
// samples. Bad, with the reason in `error`, for anything that is not a playable PCM WAVE:
// a short or cut file, chunks running past the end, a header that contradicts itself
// or the file's size, another encoding, a bad channel count, sample size or rate, no
// sample data, or data that is not whole frames. NeedMore when a header lies beyond `head`.
TWavCheck CheckWavLayout(std::string_view head, uint64_t fileSize, TWavLayout& layout,
                         std::string& error);

// Parses a whole file: false, with the reason in `error`, as CheckWavLayout says Bad.
bool ParseWav(std::string_view bytes, TWavSound& sound, std::string& error);
