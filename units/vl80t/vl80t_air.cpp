// The VL80T's air system at load: its volumes, cocks with the three role ids, the
// pantograph ventils and the eight needle instruments.
#include "units/vl80t/vl80t_state.h"
#include "units/vl80t/vl80t_tables.h"

#include "equipment/train_brake.h"

void Vl80t_SetupPneumatics() {
    AddVolumes(kVl80tVolumes);
    AddCocks(kVl80tCocks);
    TrainPipeCockId = 22;
    EmergencyValveId = 21;
    BrakeValveCockId = 31;
    AddValves(kVl80tValves);
    AddGauges(kVl80tGauges);
}
