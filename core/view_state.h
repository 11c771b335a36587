// The driver's view and inputs that the drawing, the panels and the air system read:
// what is shown, the brake valve handles and the smoothed cab values.
#pragma once

#include <cstdint>

#include "base/cab_state.h"

// What is shown.
extern int32_t CameraMode;        // 0 cab, 1 orbit of the locomotive, 2 of the last wagon
extern int32_t CurrentView;       // -1 leaning out, 0 the 3-D cab, k > 0 panel view k
extern int32_t CurrentSchemePage; // 0 none
extern uint8_t InfoPanelShown;
extern uint8_t DebugInfoShown;
extern uint8_t TextPage; // 1 briefing, 2 timetable
extern uint8_t JumperTool;
extern int32_t SmokeLevel;

// Viewer position in the cab; the unit's load sets the defaults.
extern double ViewOffsetX, ViewOffsetY, ViewOffsetZ;
extern double ViewYaw, ViewPitch;

// Brake valve handles (positions in base/cab_state.h); the smoothed drawn angles.
extern double DriverValveAngle;
extern double LocoValveAngle;

// Smoothed cab heading (degrees) and pitch (radians), and other displayed values.
extern double CabHeading;
extern double CabPitch;
extern double HeadlightLevel, HeadlightTarget;
extern double AccelTilt, AccelTiltTarget;

// ALSN carrier frequency of the track circuits (Hz), chosen at start.
extern uint8_t AlsnFrequency;

// Node diagnostics of the init callback (shown by the diagnostic overlay).
extern int32_t RepeatedNodeId;
extern int32_t OversizedNodeId;

// Target of the drawn driver's valve handle for a position.
double DriverValveAngleTarget(int32_t position);
// One tick of the displayed-value smoothing (cab heading and pitch, valve handles,
// gauges, headlight and tilt). `segmentTag` is the tag of the current segment.
void SmoothDisplayedValues(double sectionHeading, double sectionPitch, const char* segmentTag);

void ResetViewState();
