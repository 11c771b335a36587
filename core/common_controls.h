// Controls every traction unit shares: the instructor's event and fault entry on the
// numeric keypad, the per-tick effects of instructor events, the fog, the restart
// keys; and the relay armatures worked by hand on the panel pictures.
#pragma once

#include <array>
#include <cstdint>
#include <string>

extern std::string EventEntry; // digits of the instructor event being typed
extern std::string FaultEntry; // digits of the circuit element being typed
extern uint8_t FaultEntryMode; // 0 none, 10 open, 1 closed, 2 earthed, 3 air leak
extern std::array<uint8_t, 10> DigitRepeatLocks;

// Last step of every tick (engine thread).
void ProcessCommonControls();
// After every circuit solve (worker thread, under the simulation lock).
void ClickPanelRelays();

// Toggles instructor event n as the keypad entry does (a number that names no event
// toggles nothing) and applies the exclusive groups of the entry's text.
void ApplyEventEntry(const std::string& entry);
// One step of FogTarget: event 33 clears the air, event 34 thickens it.
double ClearerFog(double target);
double ThickerFog(double target);

void ResetCommonControls();
