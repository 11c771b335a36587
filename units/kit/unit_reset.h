// What every unit's ready-to-drive reset does to its panel apparatus.
#pragma once

// Every panel relay held in and armed, every door shut with its interlock node closed,
// every hand brake released.
void ReadyPanelApparatus();
