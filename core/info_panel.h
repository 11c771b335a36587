// The driver's information panel over the cab (F1): the profile of the line ahead
// with limits, stations, kilometre posts and electrification changes; the forces on
// the train; gradient, speed, acceleration, place and clock; the pressures along the
// train. Without it, a frame-rate and energy line. The driver's hint line. And the cab's tilt with
// the train's acceleration.
#pragma once

#include "equipment/draw_list.h"

#include <cstdint>

// Width and height of a text at a scale in the main font (the engine's measures in a
// run).
using TTextSize = int32_t (*)(const char* text, double scale);
struct TTextMeasure {
    TTextSize Width = nullptr;
    TTextSize Height = nullptr;
};

// The engine's measures of the main font (zero without an engine).
TTextMeasure EngineTextMeasure();

// The panel's drawing for this frame (empty when nothing of it is shown), with the
// hint line at the bottom right. `later` holds the texts the unit writes over the cab
// view after the panel: the panel's lines and labels give way to them as to its own.
TDrawList BuildTrainInfoPanel(const TTextMeasure& measure, const TDrawList& later = {});
// Draws it through the engine.
void DrawTrainInfoPanel(const TDrawList& later);

// Sets AccelTiltTarget from the acceleration and the couplers and returns the tilt to
// apply now (AccelTilt, degrees; positive tips the view up).
double ApplyCabPitch();
