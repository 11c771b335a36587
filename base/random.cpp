#include "base/random.h"

#include <mutex>

namespace {

std::mutex randomMutex; // drawn from the engine thread and the worker
uint64_t seedSource = 0x5EEDF00DCAFEBABEull;
uint64_t state = seedSource;

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

void RandomSeed(uint64_t seed) {
    std::lock_guard lock(randomMutex);
    seedSource = seed;
    state = seed;
}

void RandomReseed() {
    std::lock_guard lock(randomMutex);
    state = SplitMix64(seedSource);
}

int32_t Random(int32_t n) {
    if (n <= 0) return 0;
    std::lock_guard lock(randomMutex);
    // Multiply-shift keeps the draw even enough for n far below 2^32.
    const uint64_t r = SplitMix64(state) >> 32;
    return static_cast<int32_t>((r * static_cast<uint64_t>(n)) >> 32);
}

double RandomReal() {
    std::lock_guard lock(randomMutex);
    return static_cast<double>(SplitMix64(state) >> 11) * 0x1.0p-53;
}
