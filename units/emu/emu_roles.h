// The role procedures of the multiple units, one set for the ED4M and the ED9M; the
// unit's load chooses its constants (EmuUnit).
#pragma once

void Ed4m_Load();
void Ed9m_Load();
void Emu_SetupPneumatics();
// Engine thread, every tick: the driver's keys.
void Emu_Input();
// First in every circuit step (job B): traction permission, compressor, controller.
void Emu_Logic();
// Job B after the score: the driver's valve, EPT, train brake, safety devices.
void Emu_AirStep();
// Job C, every tick: the voltage behind the pantographs.
void Emu_AuxStep();
// Job A, once a second: the motors' sound and the hint.
void Emu_Update();
void Emu_BuildHint();
// Every frame the cab is shown; the pantographs of the motor cars from outside.
void Emu_DrawCab();
void Emu_DrawPantographs();
// No panel views: nothing to draw. Reset and Free keep everything.
void Emu_DrawPanel();
void Emu_Reset();
void Emu_Free();
// The controller handle as the cab shows it (-5..5); section 1 holds the ramp behind it.
float Emu_ShownController();
