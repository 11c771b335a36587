/*
 * Defines the values the units hand to the core, with their start values; ResetUnitIo sets every
 * one of them back to those same values.
 */
#include "base/unit_io.h"

float LineVoltageFactor = 1.0f;
uint8_t PantographSpark = 0;
uint8_t PanelLightOn = 0;
double CabLightX = 0.0, CabLightY = 0.0, CabLightZ = 0.0;
int32_t CabLightColor = 0;
std::array<int8_t, 2> LptLampOutputs = {-1, -1};

void ResetUnitIo() {
    LineVoltageFactor = 1.0f;
    PantographSpark = 0;
    PanelLightOn = 0;
    CabLightX = CabLightY = CabLightZ = 0.0;
    CabLightColor = 0;
    LptLampOutputs = {-1, -1};
}
