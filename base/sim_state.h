// The train's motion, forces, coupling and crash state kept by the process callback,
// and the composition values the init callback builds. Simulation state: touched by
// the engine thread and the worker jobs under SimMutex (core/worker.h).
#pragma once

#include <cstdint>

// Tick counters.
extern int32_t TickCounter;    // 0..40
extern float SlowTickCounter;  // 0..40 in steps of 0.25
extern int32_t SignalistFrame; // 0..8, starts at 1

// Motion of the own train; positive speeds are in the direction of travel.
extern double TrainSpeedMs;
extern double TrainSpeedAbsMs;
extern double TrainSpeedKmh;
extern double TrainSpeed; // |km/h|
extern double TickDistance;
extern double Odometer;
extern double TrainAcceleration;
extern double TrainChainage; // m, the distance mark under section 1
extern int32_t CurrentSegment;
extern int32_t TailSegment;
extern int8_t RouteDirection; // +1 on track 1, -1 on track 2

// Forces in kN. TotalTractiveForce and TotalBrakeForce come from the train physics step.
extern double TotalTractiveForce;
extern double TotalBrakeForce;
extern double WagonsBrakeForce;

// kV of the contact wire, set from the catenary under the train once a second.
extern double LineVoltage;
extern double LocoGradeForce;
extern double WagonsGradeForce;
extern double LocoResistance;
extern double WagonsResistance;
extern double LocoNetForce;
extern double WagonsNetForce;

// Coupling.
extern uint8_t WagonsCoupled;
extern float CouplerSlack;
extern float CouplerSlackLimit;

// Crash state; obstacle and defect points with a coordinate of 0 or less are absent.
extern float CrashLevel;
extern uint8_t TailDerailed;
extern double ObstacleX, ObstacleY, DefectX, DefectY;

// Composition (init callback).
extern uint8_t Freight;
extern int32_t TrainMass;
extern int16_t WagonMass;
extern float WagonLength;
extern float SectionLength;
extern int32_t SectionMass;

// Other values of the tick.
extern int32_t TrackTagFlag;
extern int16_t HornTimer;
extern uint8_t HornOn;
extern uint8_t WhistleOn;
extern double EptCurrent;
extern double BatteryVoltmeter;
extern uint8_t VoltmeterPowered; // written by the units that power the battery voltmeter
extern int32_t Fps;
extern float FrameStepFactor;
extern uint16_t NearDrawDistance;
extern uint8_t IsNight;
extern int16_t SmokeSources;
extern int32_t SmokeTarget;

// Console values (registered by the init callback, consumed by the steps).
extern int32_t ConsoleElement;
extern int16_t ConsoleSpeed;
extern int32_t GotoSegment;
extern uint8_t DebugMode;
extern uint8_t Lighting;
extern int32_t Reduktor;
extern uint8_t TrackDebug;

// Process-wide values of the program entry.
extern double ProcessTicksPerSecond; // 40.0
// The view's vertical angle in degrees at the start and after a view reset.
constexpr double kStartFov = 60.0;
extern double FovTarget;
extern double Fov;

void ResetSimState();
