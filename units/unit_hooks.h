// Points the hooks the lower layers keep for the driven unit at the unit dispatch, so
// the circuit step runs the unit's logic without knowing the unit table.
#pragma once

void InstallUnitHooks();
