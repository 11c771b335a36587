#include "equipment/sound_wav.h"

namespace {

uint32_t Le32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

uint16_t Le16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}

bool Fail(std::string& error, const char* why) {
    error = why;
    return false;
}

} // namespace

bool ParseWav(std::string_view bytes, TWavSound& sound, std::string& error) {
    sound = TWavSound{};
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return Fail(error, "not a RIFF WAVE file");
    bool haveFormat = false;
    bool haveData = false;
    std::string_view data;
    // Chunks follow one another, each padded to an even length.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        const uint64_t size = Le32(bytes, at + 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body) {
            // A data chunk cut short by a truncated file is taken as far as it goes.
            if (id != "data") return Fail(error, "chunk runs past the end of the file");
            data = bytes.substr(body);
            haveData = true;
            break;
        }
        if (id == "fmt ") {
            if (size < 16) return Fail(error, "format chunk too short");
            uint16_t encoding = Le16(bytes, body);
            // The extensible form names its encoding in the first bytes of a GUID.
            if (encoding == 0xFFFE && size >= 40) encoding = Le16(bytes, body + 24);
            if (encoding != 1) return Fail(error, "not PCM");
            sound.Channels = Le16(bytes, body + 2);
            sound.SampleRate = static_cast<int32_t>(Le32(bytes, body + 4));
            sound.BitsPerSample = Le16(bytes, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            data = bytes.substr(body, static_cast<size_t>(size));
            haveData = true;
        }
        at = body + static_cast<size_t>(size) + (size & 1);
    }
    if (!haveFormat) return Fail(error, "no format chunk");
    if (sound.Channels != 1 && sound.Channels != 2) return Fail(error, "not mono or stereo");
    if (sound.BitsPerSample != 8 && sound.BitsPerSample != 16)
        return Fail(error, "not 8 or 16 bits per sample");
    if (sound.SampleRate < 1000 || sound.SampleRate > 192000)
        return Fail(error, "sample rate out of range");
    const size_t frame = static_cast<size_t>(sound.Channels * sound.BitsPerSample / 8);
    const size_t frames = haveData ? data.size() / frame : 0;
    if (frames == 0) return Fail(error, "no sample data");
    sound.Samples.assign(data.substr(0, frames * frame));
    return true;
}
