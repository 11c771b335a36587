// Safety devices that stop the train when the driver fails: the automatic stop valve
// (EPK), the KON roll check, the two ALSN cab-signal logics with periodic vigilance and
// the KLUB speed supervision. Every step is one call of the pneumatic job (0.1 s): the
// timers count calls and the code delay steps in tenths, with nothing scaled by time.
#pragma once

#include <cstdint>
#include <string>

#include "base/driver_input.h"
#include "include/air_records.h"

// EPK.
extern uint8_t EpkArmed;  // 1 while held; 0 lets the chamber drain
extern double EpkChamber; // kgf/cm2

// Code acceptance and the cab signal. AlsnCode itself is the track's (world/svetofor.h).
extern int32_t AlsnCodeInUse;
extern double AlsnCodeDelay;   // seconds before a different code is taken
extern int16_t AlsnWhiteLight; // 1: without a code the light is white instead of red
extern uint8_t AlsnMoved;      // AlsnStep: 0 after the stand button, 1 once moving
extern int16_t CabSignalLight; // 5 green, 4 yellow, 3 red-yellow, 2 red, 1 white, 0 dark

// Vigilance.
extern int32_t VigilanceTimer; // calls until the alarm
extern int32_t WhistleTimer;   // calls of alarm left before the EPK is released
extern int16_t VigilanceAlarm;
extern int16_t VigilanceLate; // AlsnStep: late acknowledgement used; AlsnStep2: roll-away 0/1/2
extern int16_t KonTimer;

// The two vigilance handles (VigilanceButton, VigilanceButton2) and the carrier the
// receiver is tuned to (AlsnFrequency, Hz, stepped on the keypad) are the driver's
// inputs (base/driver_input.h).

// KLUB supervision.
extern std::string KlubMessage; // message line of the display (also "Срыв КОН")
extern int16_t KlubPermittedSpeed;
extern int16_t KlubTargetSpeed;
extern float KlubTargetDistance; // m
extern int32_t KlubTargetPoint;  // chainage where the target speed begins; 0 none
extern int16_t KlubWhiteSpeed;
extern float KlubWhiteMark; // odometer at the last white-light decrement
extern uint8_t KlubShuntingMode;
extern uint8_t KlubWarning;
extern uint8_t KlubOverspeed;
extern uint8_t KlubTrackData; // track number and right-track sign entered

// Sound slots of the devices.
inline constexpr int32_t kSlotEpkWhistle = 3;
inline constexpr int32_t kSlotKlubBeep = 6;

// The EPK: keeps or drains its chamber and vents the pipe once the chamber is empty.
void EpkStep(uint8_t power, uint8_t& armed, TAirVolume& pipe, const TAirVolume& reservoir,
             uint8_t chamberCock, uint8_t ventCock);
// Drains the EPK chamber after 12 s of rolling with released brakes unacknowledged.
void KonStep(uint8_t acknowledge, uint8_t enabled, float pressure, float speed);

// ALSN logic with periodic vigilance, the late acknowledgement and the stand button.
void AlsnStep(uint8_t power, uint8_t epkPower, int8_t code, float speed, uint8_t standButton,
              uint8_t button1, uint8_t button2, int16_t& vigilanceAlarm, int16_t& vigilanceLate,
              int16_t& cabSignalLight, TAirVolume& pipe, const TAirVolume& reservoir,
              uint8_t ventCock, uint8_t chamberCock);
// ALSN logic with the roll-away check (rollAway: 0, 1 tripped, 2 cleared).
void AlsnStep2(uint8_t power, uint8_t epkPower, int8_t code, float speed, int8_t notch,
               uint8_t button1, uint8_t button2, int16_t& vigilanceAlarm, int16_t& rollAway,
               int16_t& cabSignalLight, TAirVolume& pipe, const TAirVolume& reservoir,
               const TAirCock& chamberCock, const TAirCock& ventCock);
// KLUB: vigilance, permitted and target speed, the beep and the direction check; works
// on the global CabSignalLight, VigilanceAlarm and VigilanceLate.
void KlubStep(uint8_t power, uint8_t epkPower, int8_t direction, float speed, uint8_t button1,
              uint8_t button2, TAirVolume& pipe, const TAirVolume& reservoir, uint8_t ventCock,
              uint8_t chamberCock);

// Light of a code in use: 3 green, 2 yellow, 1 red-yellow, 0 red (white with the flag).
int16_t LightOfCode(int32_t code);

// True while AlsnStep keeps the EPK released because the train stands on the
// red-yellow code with the stand button let go since it was pressed (a unit whose
// reverser is the stand button: the reverser out of the middle). The first vigilance
// handle cannot hold it then; the second button, motion or the stand button can.
bool AlsnAwaitsMotion(uint8_t standButton);
// The hint for that case: the vigilance request with the key that holds the EPK (M),
// in place of the bare request, while the chamber has not yet emptied.
void AlsnStandStillAdvice(uint8_t standButton);

void ResetSafety();
