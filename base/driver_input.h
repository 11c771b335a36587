// What the driver sees and works: the view shown, the camera, the cab eye point, the
// brake valve handles, the vigilance buttons and the repeat locks that make one key
// press one action. Written by the core's input on the engine thread; read by the
// units' input and steps, the safety devices, the panels and the drawing.
#pragma once

#include <array>
#include <cstdint>

// What is shown.
extern int32_t CameraMode;        // 0 cab, 1 orbit of the locomotive, 2 of the last wagon
extern int32_t CurrentView;       // -1 leaning out, 0 the 3-D cab, k > 0 panel view k
extern int32_t CurrentSchemePage; // 0 none
extern uint8_t InfoPanelShown;
extern uint8_t DebugInfoShown;
extern uint8_t TextPage;      // 0 none, 1 briefing, 2 timetable
extern uint8_t CabModelShown; // 0 hides the cab model while the eye is in the cab
extern uint8_t EscDialog;     // 0 closed, 1 shown, 2 quit requested, 3 save requested
extern int32_t JumperTool;    // 0 off, 1 armed, 2 dragging a wire, -1 remove the last
extern int32_t SmokeLevel;
extern int8_t HoveredKlubPanel; // KLUB keypad panel under the cursor, 0 none

// Viewer position in the cab, relative to the driver's eye (CabEyeX/Y/Z, set by the
// unit's load with the defaults): along the locomotive (+ toward the rear), across
// it and downward; look yaw and pitch in degrees.
extern double ViewOffsetX, ViewOffsetY, ViewOffsetZ;
extern double ViewYaw, ViewPitch;
extern double DefaultViewOffsetX, DefaultViewPitch;
extern double CabEyeX, CabEyeY, CabEyeZ;

// Rectangles on panel view 1 (the locomotive plan) that the unit's load sets: a click
// in the cab goes back to the 3-D cab, one at the window leans out of it.
struct TPlanZone {
    int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
extern TPlanZone PlanCabZone, PlanLeanOutZone;

// Repeat locks, in ticks: the action is allowed only while the lock is 0.
extern int32_t KeyRepeatDelay;    // shared by most keys and clicks
extern int32_t HandleRepeatDelay; // the units' handle steps
extern int32_t FunctionKeyDelay;  // F1, F2, F9

// Brake valve handles. DriverValveMode is the code of DriverValvePosition that the
// driver's valve step takes; the angles are the smoothed drawn handles.
extern int32_t DriverValvePosition; // 0..6
extern int32_t DriverValveMode;
extern int32_t LocoValvePosition; // 0..4; -1 only while '[' is held
extern double DriverValveAngle;
extern double LocoValveAngle;

// Held buttons.
extern int32_t VigilanceButton;  // the vigilance handle
extern int32_t VigilanceButton2; // the second vigilance button
extern uint8_t EptOffHeld;       // '/' held: the distributor's electric part off

// A request to play the switch click once; the unit's auxiliary step plays and clears it.
extern uint8_t ClickSound;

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

void ResetDriverInput();
