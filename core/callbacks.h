// The engine callbacks of the simulator core besides InitProc (core/init.h).
#pragma once

#include <cstdint>
#include <string>

// Kind 1: one tick of 1/40 s.
void ProcessProc();
// Kind 0: every frame.
void DrawProc();
// Kind 3: once, when the user quits.
void FreeProc();

// Ticks done since the start; the trace writes one line every 40 of them.
extern int64_t ProcessTickTotal;

// The console's answer to "elem N": the circuit node's data or "Element Not found".
std::string ConsoleElementAnswer(int32_t id);

// Releases every loaded entry of CommonTextures (the end of the run).
void FreeCommonTextures();

// Writes errors.log (working folder): one line per load error, code page 1251.
bool WriteErrorsLog();

void ResetCallbacks();
