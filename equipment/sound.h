// Sound of the simulator: the device, the shared slots and their files, and the sound
// steps (rail joints, running noise, squeal, the driver's brake valve, relay clicks).
// The slot operations themselves are in base/sound_slots.h.
#pragma once

#include <cstdint>
#include <string>

// Slots with a fixed role.
enum : int32_t {
    kSlotValveRelease = 1, // brake valve 395, position I
    kSlotValveTrain = 2,   // position II
    kSlotCurveSqueal = 4,
    kSlotValveExhaust = 5, // positions VA, V, VI
    kSlotSpeedometer = 6,  // the KLUB beep on units with a KLUB
    kSlotRunning = 7,
    kSlotWheelFlat = 9,
    kSlotRailJoint = 10,
    kSlotRelay = 11,
    kSlotBrakeSqueal = 12,
    kSlotBrakeScreech = 13,
};

// Whether SoundInit opens a sound device at all (the headless runs keep it closed
// unless asked). Without a device every operation only keeps the slots' states.
extern bool SoundDeviceWanted;
// Odometer at the last rail-joint click, and the distance run toward the next knock of
// a wheel flat.
extern double LastJointOdometer;
extern double KnockDistance;

// Opens the device (a device that cannot be opened leaves the run silent), loads the
// shared slots' files and points the circuit's relay click, the driver's valve sounds
// and the brake squeal of the train physics here.
void SoundInit();
// Reads a WAV file into the slot's buffer with this gain and looping. A file that is
// missing, cut short, lying in its headers or otherwise unplayable leaves the slot
// silent and is named in errors.log with the reason. Without a device only the headers
// and sizes are checked, once a file.
void SoundLoadWav(const std::string& fileName, int32_t slot, bool loop, double gain);
// What SoundLoadWav does with a file while no device is open: check its headers, once.
// Tests that load a unit without its data folder point it elsewhere, as they fake the
// models; ResetSound puts it back.
extern void (*SoundCheckWav)(const std::string& fileName);
// Slot 11 at this gain, from its start.
void SoundRelayClick(double gain);
// The driver's valve 395 for position index 0..6 (I, II, III, IV, VA, V, VI).
void BrakeValveSound(int32_t index, double gain);
// Brake cylinder pressure and wheel speed (m/s) of the leading wheelset.
void BrakeSqueal(double pressure, double speed);
// Every 0.1 s in job B, after the unit's air step.
void SoundStep();
// Releases the slots and closes the device.
void SoundFree();
// True while a device is open.
bool SoundDeviceOpen();

void ResetSound();
