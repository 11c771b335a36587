// The ChS8's panel relays, terminals and fault candidates, registered by its load.
#pragma once

void Chs8_AddPanelRelays();
void Chs8_AddTerminals();
void Chs8_AddFaultCandidates();
