// Helpers of the units' 3-D cab drawing: shown values that follow their targets from
// frame to frame, and one model drawn at its place.
#pragma once

#include <cstdint>

inline constexpr int32_t kCabWhite = 0xFFFFFF;

// A displayed value follows its target by the frame's share; at a low frame rate, or
// where a step would overshoot, it takes the target.
void FollowShown(double& value, double target, double rate = 1.0);

// A fade 0..255 as an alpha for the engine.
int32_t FadeAlpha(double fade);

// The headlight beam's alpha before a unit's own limit: up to 120 from the lamp, more
// in fog, and at least 200 seen from outside once it shows at all.
int32_t HeadlightBeamAlpha();

// One model of the cab: placed, turned about z, y then x, scaled, and drawn in a frame.
struct TCabPart {
    int32_t Model;
    int32_t Picture = 0;
    double X = 0, Y = 0, Z = 0;
    double RotX = 0, RotY = 0, RotZ = 0;
    double Scale = 1.0;
    int32_t Frame = 0;
    int32_t Alpha = 255;
    int32_t Colour = kCabWhite;
};
void DrawCabPart(const TCabPart& part);
