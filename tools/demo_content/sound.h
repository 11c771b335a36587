// Synthesised sounds: a recipe table turned into 16-bit mono PCM WAV files.
#pragma once

#include <string>
#include <vector>

namespace demo {

enum class SoundKind {
    Rumble,  // running noise: low filtered noise with a wheel beat (loops)
    Joint,   // rail joint: short double thump
    Squeal,  // brake or curve squeal: a wavering high tone (loops)
    Hiss,    // air exhaust or feed: filtered noise (loops when steady)
    Whistle, // pipe whistle: a bright steady tone (loops)
    Horn,    // air horn: a low two-note chord
    Beep,    // electronic beep pattern (loops)
    Tick,    // speedometer clockwork tick (loops)
    Click,   // relay or switch click
    Bang,    // detonator: a sharp burst
    Knock,   // wheel flat knock
    Hum,     // electric machine hum (loops)
    Chug,    // compressor: periodic beats over a hum (loops)
};

struct SoundRecipe {
    std::string name; // file name as the program asks for it
    SoundKind kind;
    double seconds;
    double pitch; // base frequency or filter setting, Hz
    double level; // peak level 0..1
};

// The samples (22050 Hz) of one recipe; deterministic.
std::vector<int16_t> SynthesiseSound(const SoundRecipe& recipe);
// A complete RIFF WAVE file of 16-bit mono PCM.
std::string EncodeWav(const std::vector<int16_t>& samples, int sampleRate);

constexpr int kSampleRate = 22050;

// Every shared and unit sound the program loads, with its recipe.
const std::vector<SoundRecipe>& SoundTable();

} // namespace demo
