/*
 * Builds deterministic synthetic sound effects and packs them into WAV bytes. SoundTable returns a
 * lazily built list of recipes, each tied to a sound file path; most are written out directly, and
 * the rest are derived from a file name by RecipeFor's prefix table. SynthesiseSound turns one
 * recipe into mono 16-bit samples, with noise seeded from the recipe's name. EncodeWav wraps any
 * sample vector in a PCM WAV header. Because nothing depends on time or global randomness, the
 * same recipe always yields the same bytes.
 */
#include "tools/demo_content/sound.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>

namespace demo {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Small deterministic generator so every build writes the same samples.
struct Noise {
    uint32_t state;
    // Linear congruential step; unsigned overflow wraps modulo 2^32. The top 24 bits scaled by
    // 2^-24 give [0,1), which is mapped to [-1,1).
    double Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }
};

// Mixes each byte into the hash by xor then multiply, so the full path, not just the stem, picks
// the noise sequence. The same stem in two folders therefore gets different noise.
uint32_t SeedOf(const std::string& name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// One-pole low-pass coefficient for a cut-off frequency.
double LowPass(double hz) {
    // Used as a in lp += (x - lp) * a, so a result near 0 smooths heavily and a result near 1
    // passes the input almost unchanged.
    return 1.0 - std::exp(-kTwoPi * hz / kSampleRate);
}

// Rises linearly from 0 to 1 over attack seconds, then decays exponentially; at t == attack,
// exp(0) makes the two pieces meet at 1.
double Envelope(double t, double attack, double decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Fades both ends over a few milliseconds so loops and one-shots start and end
// without a click.
void SoftEnds(std::vector<double>& s) {
    // Fade length is at most 10 ms (kSampleRate / 100) and at most a quarter of the buffer, so the
    // head and tail fades never overlap. Since f is 0 at i = 0, the first and last samples become
    // exactly zero.
    const size_t n = std::min<size_t>(s.size() / 4, kSampleRate / 100);
    for (size_t i = 0; i < n; ++i) {
        const double f = static_cast<double>(i) / static_cast<double>(n);
        s[i] *= f;
        s[s.size() - 1 - i] *= f;
    }
}

} // namespace

std::vector<int16_t> SynthesiseSound(const SoundRecipe& recipe) {
    // Durations below 50 ms are raised to 50 ms, so the buffer is never empty.
    const size_t count = static_cast<size_t>(std::max(0.05, recipe.seconds) * kSampleRate);
    std::vector<double> s(count, 0.0);
    Noise noise{SeedOf(recipe.name)};
    // Filter states carried from sample to sample. Only the noise-based kinds use them, and
    // Joint's two hits share lp1.
    double lp1 = 0.0, lp2 = 0.0;
    const double f = recipe.pitch;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double n = noise.Next();
        double v = 0.0;
        switch (recipe.kind) {
        case SoundKind::Rumble: {
            // Two cascaded one-pole low-pass stages give a steeper roll-off than one stage. beat
            // swings the level between 0.2 and 1.0 twice a second.
            lp1 += (n - lp1) * LowPass(f);
            lp2 += (lp1 - lp2) * LowPass(f);
            const double beat = 0.6 + 0.4 * std::sin(kTwoPi * 2.0 * t);
            v = lp2 * 6.0 * beat + 0.15 * std::sin(kTwoPi * 0.5 * f * t);
            break;
        }
        case SoundKind::Joint: {
            // A second, slightly longer hit starts 0.12 s after the first.
            const double t2 = t - 0.12;
            lp1 += (n - lp1) * LowPass(900.0);
            v = Envelope(t, 0.002, 0.04) * (std::sin(kTwoPi * f * t) + lp1 * 2.0);
            if (t2 > 0) v += Envelope(t2, 0.002, 0.05) * (std::sin(kTwoPi * f * t2) + lp1 * 2.0);
            break;
        }
        case SoundKind::Squeal: {
            // Vibrato of ±2% at 5 Hz; the 2.01 partial sits just off the exact octave.
            const double wob = 1.0 + 0.02 * std::sin(kTwoPi * 5.0 * t);
            v = 0.7 * std::sin(kTwoPi * f * wob * t) + 0.3 * std::sin(kTwoPi * 2.01 * f * t) +
                0.05 * n;
            break;
        }
        case SoundKind::Hiss: {
            lp1 += (n - lp1) * LowPass(f);
            // n - lp1 is the high-pass remainder of the noise, mixed with a quieter low-passed
            // part.
            v = (n - lp1) * 0.9 + lp1 * 0.5;
            break;
        }
        case SoundKind::Whistle:
            v = 0.8 * std::sin(kTwoPi * f * t) + 0.2 * std::sin(kTwoPi * 2.0 * f * t) + 0.04 * n;
            // Linear fade-in over the first 50 ms.
            v *= std::min(1.0, t / 0.05);
            break;
        case SoundKind::Horn:
            v = 0.5 * std::sin(kTwoPi * f * t) + 0.35 * std::sin(kTwoPi * f * 1.26 * t) +
                0.2 * std::sin(kTwoPi * f * 2.0 * t);
            // tanh soft-clips the three-partial mix; the fade-in takes 80 ms.
            v = std::tanh(2.5 * v) * std::min(1.0, t / 0.08);
            break;
        case SoundKind::Beep:
            // Tone for the first 0.25 s of every 0.5 s and silence for the rest.
            v = std::fmod(t, 0.5) < 0.25 ? std::sin(kTwoPi * f * t) : 0.0;
            break;
        case SoundKind::Tick: {
            // Restarts every 0.25 s, with the sine's phase reset at each tick.
            const double ph = std::fmod(t, 0.25);
            v = Envelope(ph, 0.0005, 0.006) * std::sin(kTwoPi * f * ph) + 0.02 * n;
            break;
        }
        case SoundKind::Click:
            lp1 += (n - lp1) * LowPass(3000.0);
            v = Envelope(t, 0.0005, 0.012) * (std::sin(kTwoPi * f * t) + lp1 * 3.0);
            break;
        case SoundKind::Bang:
            lp1 += (n - lp1) * LowPass(f);
            v = Envelope(t, 0.001, 0.15) * lp1 * 6.0;
            break;
        case SoundKind::Knock: {
            // Repeats every 0.3 s, so a 0.3 s recipe holds one knock.
            const double ph = std::fmod(t, 0.3);
            v = Envelope(ph, 0.001, 0.03) * std::sin(kTwoPi * f * ph);
            break;
        }
        case SoundKind::Hum:
            v = 0.6 * std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * 3.0 * f * t) +
                0.1 * std::sin(kTwoPi * 5.0 * f * t) + 0.03 * n;
            break;
        case SoundKind::Chug: {
            // Noise bursts every 0.4 s over a steady sine at the recipe pitch.
            const double ph = std::fmod(t, 0.4);
            lp1 += (n - lp1) * LowPass(400.0);
            v = 0.3 * std::sin(kTwoPi * f * t) + Envelope(ph, 0.01, 0.08) * lp1 * 5.0;
            break;
        }
        }
        s[i] = v;
    }
    SoftEnds(s);
    double peak = 0.0;
    // Normalising to the peak makes the output level set by recipe.level alone. For example, a
    // peak of 0.5 with level 0.8 gives gain 51200, so the loudest sample becomes 25600.
    for (double v : s) peak = std::max(peak, std::abs(v));
    // An all-zero buffer gets gain 0 and stays silent instead of dividing by zero.
    const double gain = peak > 0 ? recipe.level * 32000.0 / peak : 0.0;
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(s[i] * gain, -32767.0, 32767.0)));
    return out;
}

std::string EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
    std::string s;
    // Writes values least significant byte first, as the little-endian RIFF format requires.
    auto u16 = [&s](uint32_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    s += "RIFF";
    // The RIFF chunk size counts everything after its own 8-byte header: 36 header bytes plus the
    // sample data.
    u32(36 + dataBytes);
    s += "WAVE";
    s += "fmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(static_cast<uint32_t>(sampleRate));
    // Byte rate and block align (next field) assume mono 16-bit samples, 2 bytes each.
    u32(static_cast<uint32_t>(sampleRate) * 2);
    u16(2);
    u16(16);
    s += "data";
    u32(dataBytes);
    // The cast to uint16_t keeps a negative sample's two's-complement bit pattern.
    for (int16_t v : samples) u16(static_cast<uint16_t>(v));
    return s;
}

namespace {

// A unit's own sounds are recognised by their file name.
SoundRecipe RecipeFor(const std::string& name) {
    using K = SoundKind;
    // If there is no backslash, npos + 1 wraps to 0 and the whole name is kept.
    std::string stem = name.substr(name.find_last_of('\\') + 1);
    // Drops a four-character extension such as ".wav".
    stem = stem.substr(0, stem.size() - 4);
    struct Row {
        const char* prefix;
        K kind;
        double seconds, pitch, level;
    };
    static const Row rows[] = {
        {"ezda", K::Rumble, 3.0, 250, 0.8},       {"perestuk", K::Joint, 0.35, 90, 1.0},
        {"brake_scr", K::Squeal, 2.0, 2800, 0.7}, {"kompressor", K::Chug, 2.4, 75, 0.7},
        {"compressor", K::Chug, 2.4, 75, 0.7},    {"compr", K::Chug, 2.4, 80, 0.7},
        {"VspomKompr", K::Chug, 2.0, 90, 0.6},    {"vspom", K::Chug, 2.0, 95, 0.6},
        {"svistok", K::Whistle, 2.0, 1050, 0.9},  {"tifon", K::Horn, 2.0, 311, 0.9},
        {"tumbler", K::Click, 0.06, 2000, 0.7},   {"trans", K::Hum, 2.0, 50, 0.5},
        {"motor", K::Hum, 2.0, 100, 0.6},         {"ted", K::Hum, 2.0, 180, 0.6},
        {"fasan", K::Hum, 2.0, 300, 0.6},         {"serv", K::Hum, 1.0, 140, 0.5},
        {"topl_nasos", K::Hum, 1.5, 220, 0.4},    {"unipuls", K::Hum, 2.0, 400, 0.4},
        {"ventTD", K::Rumble, 2.0, 500, 0.6},     {"ventVU", K::Rumble, 2.0, 700, 0.5},
        {"vent", K::Rumble, 2.0, 600, 0.6},       {"chs8_vent", K::Rumble, 2.0, 600, 0.6},
        {"gvon", K::Bang, 0.4, 600, 0.9},         {"gvoff", K::Bang, 0.3, 900, 0.8},
        {"bv", K::Bang, 0.35, 700, 0.9},          {"start", K::Bang, 0.5, 400, 0.8},
        {"PSpshik", K::Hiss, 0.5, 2500, 0.7},     {"ps", K::Click, 0.15, 900, 0.8},
        {"zhalusi", K::Click, 0.2, 700, 0.7},     {"doors", K::Hiss, 1.2, 1800, 0.7},
        {"diesel_beg", K::Chug, 3.0, 45, 0.8},    {"diesel_end", K::Chug, 2.0, 35, 0.7},
        {"diesel", K::Chug, 2.0, 40, 0.8},
    };
    // The longest matching prefix decides ("ventTD" before "vent").
    const Row* best = nullptr;
    // Strict > keeps the earlier row when two prefixes are equally long. A longer prefix wins, so
    // "compressor" beats "compr".
    for (const Row& r : rows) {
        const std::string prefix = r.prefix;
        if (stem.rfind(prefix, 0) == 0 &&
            (!best || prefix.size() > std::string(best->prefix).size()))
            best = &r;
    }
    // Any file name that matches no row throws here, and the exception escapes SoundTable's
    // initialiser.
    if (!best) throw std::runtime_error("no sound recipe for " + name);
    // Examples: "diesel3" becomes 40 * (1 + 0.25 * 3) = 70, and "unipuls2" becomes 400 * 1.5 =
    // 600. A trailing 0 leaves the pitch unchanged.
    SoundRecipe recipe{name, best->kind, best->seconds, best->pitch, best->level};
    // Numbered variants (diesel0..4, unipuls1..3) rise in pitch.
    if (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back())))
        recipe.pitch *= 1.0 + 0.25 * (stem.back() - '0');
    return recipe;
}

} // namespace

const std::vector<SoundRecipe>& SoundTable() {
    using K = SoundKind;
    // The table is built once, on the first call. If RecipeFor throws during that build, the
    // exception reaches the caller, and the next call tries the build again.
    static const std::vector<SoundRecipe> table = [] {
        std::vector<SoundRecipe> t = {
            // Shared slots, loaded at start.
            {"Data\\sound\\395_1.wav", K::Hiss, 1.5, 2500, 0.8},
            {"Data\\sound\\395_2.wav", K::Hiss, 2.0, 600, 0.3},
            {"Data\\sound\\epk.wav", K::Whistle, 1.0, 1800, 0.8},
            {"Data\\sound\\curve.wav", K::Squeal, 2.0, 3100, 0.6},
            {"Data\\sound\\395_5.wav", K::Hiss, 2.0, 1800, 0.9},
            {"Data\\sound\\395_5_367.wav", K::Hiss, 2.0, 1400, 0.9},
            {"Data\\sound\\klub_beep.wav", K::Beep, 1.0, 2000, 0.6},
            {"Data\\sound\\skorostemer.wav", K::Tick, 1.0, 3500, 0.5},
            {"Data\\sound\\Petarda.wav", K::Bang, 0.8, 1500, 1.0},
            {"Data\\sound\\Polzun.wav", K::Knock, 0.3, 180, 0.9},
            {"Data\\sound\\relay.wav", K::Click, 0.08, 1200, 0.8},
            {"Data\\sound\\brake_slipp.wav", K::Squeal, 2.0, 2400, 0.5},
            {"Data\\sound\\TCRelease.wav", K::Hiss, 2.0, 1200, 0.7},
            {"Data\\sound\\395_vpusk.wav", K::Hiss, 2.0, 3000, 0.6},
            {"Data\\sound\\395_vypusk.wav", K::Hiss, 2.0, 2000, 0.7},
            {"Data\\sound\\395_vypusk_367.wav", K::Hiss, 2.0, 1600, 0.7},
            {"Data\\sound\\svistok.wav", K::Whistle, 2.5, 880, 0.9},
            // Machines and apparatus that several units share.
            {"Data\\sound\\gvon.wav", K::Bang, 0.4, 600, 0.9},
            {"Data\\sound\\gvoff.wav", K::Bang, 0.3, 900, 0.8},
            {"Data\\sound\\motor.wav", K::Hum, 2.0, 100, 0.6},
            {"Data\\sound\\trans.wav", K::Hum, 2.0, 50, 0.5},
            {"Data\\sound\\ventTD.wav", K::Rumble, 2.0, 500, 0.6},
            {"Data\\sound\\ventVU.wav", K::Rumble, 2.0, 700, 0.5},
            {"Data\\sound\\VspomKompr.wav", K::Chug, 2.0, 90, 0.6},
            {"Data\\sound\\PSpshik.wav", K::Hiss, 0.5, 2500, 0.7},
            // The ChS4's own folder.
            {"Data\\sound\\chs4\\ezda.wav", K::Rumble, 3.0, 250, 0.8},
            {"Data\\sound\\chs4\\perestuk.wav", K::Joint, 0.35, 90, 1.0},
            {"Data\\sound\\chs4\\brake_scr.wav", K::Squeal, 2.0, 2800, 0.7},
            {"Data\\sound\\chs4\\kompressor.wav", K::Chug, 2.4, 75, 0.7},
            {"Data\\sound\\chs4\\svistok.wav", K::Whistle, 2.0, 1050, 0.9},
            {"Data\\sound\\chs4\\tifon.wav", K::Horn, 2.0, 311, 0.9},
            {"Data\\sound\\chs4\\tumbler.wav", K::Click, 0.06, 2000, 0.7},
        };
        // The other units' own folders, and the shared fallbacks some of them use.
        const char* unitSounds[] = {
            "brake_scr",         "perestuk",         "ezda",
            "kompressor",        "2es5k\\compr",     "2es5k\\ezda",
            "2es5k\\gvoff",      "2es5k\\gvon",      "2es5k\\svistok",
            "2es5k\\tifon",      "2es5k\\trans",     "2es5k\\tumbler",
            "2es5k\\vent",       "2te10u\\compr",    "2te10u\\diesel0",
            "2te10u\\diesel1",   "2te10u\\diesel2",  "2te10u\\diesel3",
            "2te10u\\diesel4",   "2te10u\\svistok",  "2te10u\\tifon",
            "chs4kvr\\svistok",  "chs4kvr\\tifon",   "chs4kvr\\tumbler",
            "chs4t\\kompressor", "chs4t\\svistok",   "chs4t\\ted",
            "chs4t\\tifon",      "chs4t\\trans",     "chs4t\\tumbler",
            "chs4t\\vent",       "chs4t\\zhalusi",   "chs7\\bv",
            "chs7\\compr",       "chs7\\ezda",       "chs7\\perestuk",
            "chs7\\ps",          "chs7\\svistok",    "chs7\\ted",
            "chs7\\tifon",       "chs7\\tumbler",    "chs7\\vent",
            "chs7\\zhalusi",     "chs8\\PSpshik",    "chs8\\VspomKompr",
            "chs8\\chs8_vent",   "chs8\\compressor", "chs8\\gvoff",
            "chs8\\gvon",        "chs8\\svistok",    "chs8\\ted",
            "chs8\\tifon",       "chs8\\trans",      "chs8\\tumbler",
            "chs8\\unipuls1",    "chs8\\unipuls2",   "chs8\\unipuls3",
            "ed4m\\compr",       "ed4m\\doors",      "ed4m\\ezda",
            "ed4m\\perestuk",    "ed4m\\svistok",    "ed4m\\ted",
            "ed4m\\tifon",       "m62\\compressor",  "m62\\diesel0",
            "m62\\diesel1",      "m62\\diesel2",     "m62\\diesel3",
            "m62\\diesel_beg",   "m62\\diesel_end",  "m62\\svistok",
            "m62\\tifon",        "m62\\topl_nasos",  "vl80t\\compr",
            "vl80t\\ezda",       "vl80t\\fasan",     "vl80t\\gvoff",
            "vl80t\\gvon",       "vl80t\\motor",     "vl80t\\serv",
            "vl80t\\start",      "vl80t\\svistok",   "vl80t\\tifon",
            "vl80t\\trans",      "vl80t\\tumbler",   "vl80t\\vent",
            "vl82\\compr",       "vl82\\ezda",       "vl82\\gvoff",
            "vl82\\gvon",        "vl82\\motor",      "vl82\\svistok",
            "vl82\\tifon",       "vl82\\trans",      "vl82\\tumbler",
            "vl82\\vent",        "vl82\\vspom",
        };
        // Every unit path is turned into "Data\sound\<path>.wav" before matching, so entries
        // without a folder land directly in the shared sound directory.
        for (const char* u : unitSounds)
            t.push_back(RecipeFor(std::string("Data\\sound\\") + u + ".wav"));
        return t;
    }();
    // Callers always get a reference to the same vector, which lives until the program ends.
    return table;
}

} // namespace demo
