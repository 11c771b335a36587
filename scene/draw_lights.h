// Lights of the world drawing: the sun by the time of day, the train's headlight and
// the route's night lamps, plus the camera point the world measures distances from.
#pragma once

#include <array>
#include <cstdint>

// One night lamp collected from a "light" object of the scenery.
struct TLampLight {
    float X = 0.0f, Y = 0.0f, Z = 0.0f;
    int16_t Range = 0;
};

inline constexpr int LampLightCount = 5;
// Slots 1..5 become engine lights 2..6 at night; they keep their contents between frames.
extern std::array<TLampLight, LampLightCount + 1> LampLights;

// Camera eye and target of this frame, kept with the frame camera of the draw callback.
extern float CameraX, CameraY, CameraZ;
extern float CameraTargetX, CameraTargetY, CameraTargetZ;

// Sun phase in seconds: 0 before 06:00, 28800 at 14:00, 0 again from 22:00.
double SunPhase(double clockSeconds);
// Sun azimuth in degrees counterclockwise from +x (+x at 06:00, -y at 12:00).
double SunAzimuth(double clockSeconds);
// Sun colour for a phase (red in the low byte).
int32_t SunColour(double phase);

// Engine lights 5 to 7 around (x, y, z): the sun and its two fill lights.
void SetSunLights(double x, double y, double z);
// Lights 5 to 7 of the houses ("v_" objects): three suns from fixed directions.
void SetHouseSunLights(double x, double y, double z);
// Light 1, 55 m ahead of the leading section and 10 m up, while the headlight is on.
void SetHeadlightLight();
// Lights 2 to 6 from the lamp slots.
void SetLampLights();
// The lights of signals and train vehicles: sun around the leading section and the
// headlight while the world is lit; the night lamps too at night.
void SetTrainLights();
// True while the world sets its own lights (lighting on, no pantograph spark).
bool WorldLit();

void ResetDrawLights();
