// Heating of the registered elements (resistors, motors, apparatus): they warm while
// powered, cool otherwise, burn at 100 and then short their circuit and smoke.
#pragma once

#include <cstdint>

// Once a second (job A), after SmokeSources was cleared. Also moves SmokeLevel by 10
// toward SmokeTarget.
void UpdateHeatedElements();

// True while the heated element registered on this node burns.
bool HeatedElementBurning(int32_t nodeId);
// Points the train physics at the burning elements.
void InstallHeatingHooks();
