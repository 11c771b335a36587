// Trouble scenery: the sway of the catenary during the wire events and the objects of
// instructor troubles placed ahead of the train the first time a near object is drawn
// after such an event was switched on.
#pragma once

#include <cstdint>

// For scenery object `object` (1-based), after its Position3D and before its turns.
// May append objects to SceneryObjects (and take the last one away again): callers
// must not hold a reference into the table across this call.
void TroubleSceneryStep(int32_t object);
// True while an instructor event waits for the step to place its objects.
bool TroublesPending();
