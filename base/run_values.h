// Values the init callback builds once for the whole run and every drawer and loader
// reads: fonts, render targets, fog, the unit's data folder and the KLUB fitting.
#pragma once

#include <cstdint>
#include <string>

extern int32_t MainFont;
extern int32_t Font3D;
extern int32_t ShadowMap;
extern int32_t PixelShader;
extern int32_t MirrorTexture;
extern double FogTarget;
extern double FogDistance;
extern std::string UnitFolder; // "chs4\" + LocNum and the like
extern uint8_t KlubInstalled;
extern uint8_t KlubSoundOnly;

void ResetRunValues();
