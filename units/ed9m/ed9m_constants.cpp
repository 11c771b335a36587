// The ED9M: the AC twin of the ED4M, for 25 kV lines.
#include "base/settings.h"
#include "equipment/traction.h"
#include "units/emu/emu_constants.h"

const TEmuConstants kEd9mConstants{
    .Type = kEd9m,
    .Folder = "ed9m",
    .AcLine = true,
    .WorkingLow = 19.0,
    .WorkingHigh = 0.0,
    .GovernorVoltage = 10.0,
    .PositionLimit = {1.0f, 6.0f, 10.0f, 16.0f, 23.0f},
    .Force = Ed9mTractionForce,
    .DoorHint = {nullptr, nullptr},
    .DoorHintText = {193, 194},
    .VoltageClass = 25,
    .VoltmeterFactor = 5.8,
    .VoltmeterY = 10.211,
    .CylinderNeedleY = 9.987,
    .NightLightAlpha = 100,
};
