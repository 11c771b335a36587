// What every unit's ready-to-drive reset does to its panel apparatus.
#pragma once

#include <cstdint>

// Every panel relay held in and armed, every door shut with its interlock node closed,
// every hand brake released; the relay on node `keep` (0: none) is left as it stands.
void ReadyPanelApparatus(int32_t keep = 0);
