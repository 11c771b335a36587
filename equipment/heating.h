// Heating of the registered elements (resistors, motors, apparatus): they warm while
// powered, cool otherwise, burn at 100 and then short their circuit and smoke.
#pragma once

// Once a second (job A), after SmokeSources was cleared. Also moves SmokeLevel by 10
// toward SmokeTarget.
void UpdateHeatedElements();
