// The ChS7's role procedures, called by the unit dispatch (units/dispatch.cpp).
#pragma once

#include <cstdint>

void Chs7_Load();
void Chs7_SetupPneumatics();
void Chs7_Reset();
void Chs7_Free();
void Chs7_Input();
void Chs7_Logic();
void Chs7_AuxStep();
void Chs7_Update();
void Chs7_BuildHint();
void Chs7_AirStep();
void Chs7_DrawCab();
void Chs7_RenderToTexture();
void Chs7_DrawVehicle(uint8_t section);
void Chs7_DrawPanel();
