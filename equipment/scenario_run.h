// The once-a-second step of a scenario run: the timetable judged against the clock,
// the scenario's traffic dispatched, the exit signal released, and the scenario's
// random and scripted troubles.
#pragma once

#include <cstdint>

// The current timetable entry (1-based; it only grows).
extern int32_t TimetableIndex;
// 1 while an electric multiple unit's left or right doors are closed; 0 for the others.
extern uint8_t DoorsLeftClosed;
extern uint8_t DoorsRightClosed;

// One step (job A, from GenerateRandomEvents while a scenario runs).
void RunScenarioStep();

void ResetScenarioRun();
