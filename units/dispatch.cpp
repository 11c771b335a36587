#include "units/dispatch.h"

#include "core/settings.h"

// Units register here as they are built; until then a type runs nothing.

void UnitLoad() {}
void UnitReset() {}
void UnitInput() {}
void UnitLogic() {}
void UnitUpdate() {}
void UnitAirStep() {}
void UnitAuxStep() {}
void UnitDrawCab() {}
void UnitDrawPanel() {}
void UnitDrawVehicle(uint8_t) {}
void UnitDrawPantographs() {}
void UnitRenderToTexture() {}
void UnitFree() {}

bool IsKnownUnitType(uint16_t type) {
    switch (type) {
    case kChs4:
    case kChs4kvr:
    case kChs4t:
    case kChs8:
    case kChs7:
    case kVl80t:
    case kVl82:
    case kM62:
    case kEd4m:
    case kEd9m:
    case kTe10u:
    case kEs5k:
        return true;
    default:
        return false;
    }
}
