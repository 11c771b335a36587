#include "units/dispatch.h"

#include "base/settings.h"
#include "units/chs4/chs4_data.h"
#include "units/chs4/chs4_drive.h"

namespace {

// The ChS4 family: one set of procedures, the unit's constants chosen by its load.
constexpr TUnitRoles kChs4Roles{
    .Load = Chs4_Load,
    .Reset = Chs4_Reset,
    .AirStep = Chs4_AirStep,
    .DrawPanel = Chs4_DrawPanel,
    .Free = Chs4_Free,
};
constexpr TUnitRoles kChs4kvrRoles = [] {
    TUnitRoles roles = kChs4Roles;
    roles.Load = Chs4kvr_Load;
    return roles;
}();

// Units fill their roles here as they are built.
const TUnitRow kUnits[] = {
    {kChs4, "ChS4", 20.0f, 123, "CHS4", "chs4", true, kChs4Roles},
    {kChs4kvr, "ChS4KVR", 20.0f, 130, "CHS4 KVR", "chs4kvr", true, kChs4kvrRoles},
    {kChs4t, "ChS4T", 20.0f, 130, "CHS4t", "chs4t", false, {}},
    {kChs8, "ChS8", 16.4f, 86, "CHS8", "chs8", false, {}},
    {kChs7, "ChS7", 16.9f, 86, "CHS7", "chs7", false, {}},
    {kVl80t, "VL80T", 16.2f, 95, "VL80t", "vl80t", false, {}},
    {kVl82, "VL82", 16.2f, 90, "VL82m", "vl82", false, {}},
    {kM62, "M62", 17.4f, 116, "M62", "m62", false, {}},
    {kTe10u, "2TE10U", 17.0f, 136, "2TE10U", "2te10u", false, {}},
    {kEd4m, "ED4M", 22.0f, 60, "ED4m", "ed4m", false, {}},
    {kEd9m, "ED9M", 22.0f, 60, "ED9m", "ed9m", false, {}},
    {kEs5k, "2ES5K", 17.2f, 96, "2ES5K", "2es5k", false, {}},
};

const TUnitRoles& Roles() {
    static const TUnitRoles none{};
    const TUnitRow* row = FindUnitRow(LocomotiveType);
    return row != nullptr ? row->Roles : none;
}

template <typename... A> void Call(void (*role)(A...), A... args) {
    if (role != nullptr) role(args...);
}

} // namespace

const TUnitRow* FindUnitRow(uint16_t type) {
    for (const TUnitRow& row : kUnits)
        if (row.Type == type) return &row;
    return nullptr;
}

void UnitLoad() {
    Call(Roles().Load);
}
void UnitReset() {
    Call(Roles().Reset);
}
void UnitInput() {
    Call(Roles().Input);
}
void UnitLogic() {
    Call(Roles().Logic);
}
void UnitUpdate() {
    Call(Roles().Update);
}
void UnitAirStep() {
    Call(Roles().AirStep);
}
void UnitAuxStep() {
    Call(Roles().AuxStep);
}
void UnitDrawCab() {
    Call(Roles().DrawCab);
}
void UnitDrawPanel() {
    Call(Roles().DrawPanel);
}
void UnitDrawVehicle(uint8_t section) {
    Call(Roles().DrawVehicle, section);
}
void UnitDrawPantographs() {
    Call(Roles().DrawPantographs);
}
void UnitRenderToTexture() {
    Call(Roles().RenderToTexture);
}
void UnitFree() {
    Call(Roles().Free);
}
