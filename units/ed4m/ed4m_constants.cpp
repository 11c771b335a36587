// The ED4M: a DC unit of 3 kV.
#include "base/settings.h"
#include "equipment/traction.h"
#include "units/emu/emu_constants.h"

// EmuUnit points here once Ed4m_Load runs. Worked: at 3 kV behind the pantographs the voltmeter
// needle sits at 118 − 58·3 = −56 degrees. The door hints are given outright, so the language-file
// texts do not supply them.
const TEmuConstants kEd4mConstants{
    .Type = kEd4m,
    .Folder = "ed4m",
    .AcLine = false,
    .WorkingLow = 1.0,
    .WorkingHigh = 10.0,
    .GovernorVoltage = 0.0,
    .PositionLimit = {0.8f, 8.8f, 10.8f, 15.8f, 17.8f},
    .Force = Ed4mTractionForce,
    .DoorHint = {"Дождитесь времени отправления и закройте левые двери, нажмите T",
                 "Дождитесь времени отправления и закройте правые двери, нажмите Y"},
    .DoorHintText = {0, 0},
    .VoltageClass = 3,
    .VoltmeterFactor = 58.0,
    .VoltmeterY = 10.21,
    .CylinderNeedleY = 9.984,
    .NightLightAlpha = 64,
};
