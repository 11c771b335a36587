/*
 * The run-wide values start at zero or empty, and ResetRunValues puts each one back to that start
 * value.
 */
#include "base/run_values.h"

int32_t MainFont = 0;
int32_t Font3D = 0;
int32_t ShadowMap = 0;
int32_t PixelShader = 0;
int32_t MirrorTexture = 0;
double FogTarget = 0.0;
double FogDistance = 0.0;
std::string UnitFolder;
uint8_t KlubInstalled = 0;
uint8_t KlubSoundOnly = 0;

void ResetRunValues() {
    MainFont = Font3D = ShadowMap = PixelShader = MirrorTexture = 0;
    FogTarget = FogDistance = 0.0;
    UnitFolder.clear();
    KlubInstalled = KlubSoundOnly = 0;
}
