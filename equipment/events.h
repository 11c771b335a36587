// Random events of the difficulty levels 1 to 3 and the instructor's ways of switching
// events: by number and by the event's hot-key pair.
#pragma once

#include <array>
#include <cstdint>

// Timer 0 holds a burst of the traffic train; timers 1..8 keep events 21, 29, 35, 32,
// 57, 58, 27 and the thick fog alive. Seconds.
extern std::array<int16_t, 9> RandomEventTimers;

// Once a second (job A): levels 1..3 run the random events, a scenario (above 3) runs
// the scenario step, 0 runs nothing.
void GenerateRandomEvents();
// A candidate drawn evenly from the fault candidates fails after 0..1999 s; nothing
// without candidates.
void AddRandomElementFault();
// Acts on one draw c of the random events (codes 13 to 28; others do nothing).
void RandomEventDraw(int32_t c);
// Counts timer k (1..8) down and, at 0, ends what it keeps alive.
void StepEventTimer(int32_t k);

// Event n: State + 1, past 1 back to 0. A number that names no event changes nothing.
void ToggleInstructorEvent(int32_t number);
// The first event whose two hot keys are both held (events without keys never match);
// 0 when none. `held` tells whether a virtual key is down.
int32_t EventForHeldKeys(bool (*held)(int32_t key));

void ResetRandomEvents();
