// The ChS8's air system and its ready-to-drive reset.
#pragma once

void Chs8_SetupPneumatics();
void Chs8_Reset();
