// The one process-wide random generator. A run can fix its seed, so a scripted
// drive gives the same result every time.
#pragma once

#include <cstdint>

void RandomSeed(uint64_t seed);
// Reseeds from the generator's own seed source (what a "reseed from the clock" does here).
void RandomReseed();
// A whole number drawn evenly from 0 to n - 1 (0 when n <= 0).
int32_t Random(int32_t n);
// A real number drawn evenly from [0, 1).
double RandomReal();
