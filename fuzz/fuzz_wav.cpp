// The WAV reader: whatever the bytes claim, a sound is taken only whole and playable.
#include "equipment/sound_wav.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TWavSound sound;
    std::string error;
    if (!ParseWav(bytes, sound, error)) {
        if (error.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    if (sound.Channels != 1 && sound.Channels != 2) std::abort();
    if (sound.BitsPerSample != 8 && sound.BitsPerSample != 16) std::abort();
    if (sound.SampleRate < 1000 || sound.SampleRate > 192000) std::abort();
    const size_t frame = static_cast<size_t>(sound.Channels * sound.BitsPerSample / 8);
    if (sound.Samples.empty() || sound.Samples.size() % frame != 0 || sound.Samples.size() > size)
        std::abort();
    return 0;
}
