// The ChS8's load and its parts.
#pragma once

void Chs8_Load();
void Chs8_Free();
void Chs8_BuildCircuit();
