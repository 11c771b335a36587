/*
 * Picks the running unit's procedures out of one constant table and forwards each engine call to
 * them. Each row pairs a unit's facts with its roles, a set of function pointers, and variants
 * copy a base set and swap only a few entries. At every call, the current LocomotiveType selects a
 * row, and a role left null makes that call do nothing. CheckUnitTable rejects rows that lack
 * required roles or that repeat another row's type or folder.
 */
#include "units/dispatch.h"

#include "base/settings.h"
#include "equipment/vehicle_registries.h"
#include "units/2es5k/es5k_screen.h"
#include "units/2es5k/es5k_state.h"
#include "units/chs4/chs4_data.h"
#include "units/chs4/chs4_drive.h"
#include "units/chs4t/chs4t_state.h"
#include "units/chs7/chs7.h"
#include "units/chs7/chs7_panel.h"
#include "units/chs8/chs8_air.h"
#include "units/chs8/chs8_load.h"
#include "units/chs8/chs8_roles.h"
#include "units/diesel/diesel_roles.h"
#include "units/emu/emu_roles.h"
#include "units/vl80t/vl80t_state.h"
#include "units/vl82/vl82_state.h"

#include <set>
#include <stdexcept>
#include <string_view>

namespace {

// The ChS4 family: one set of procedures, the unit's constants chosen by its load.
constexpr TUnitRoles kChs4Roles{
    .Load = Chs4_Load,
    .Reset = Chs4_Reset,
    .Input = Chs4_Input,
    .Logic = Chs4_Logic,
    .Update = Chs4_Update,
    .AirStep = Chs4_AirStep,
    .AuxStep = Chs4_AuxStep,
    .DrawCab = Chs4_DrawCab,
    .DrawPanel = Chs4_DrawPanel,
    .Free = Chs4_Free,
};
// The immediately invoked constexpr lambda copies the whole ChS4 set at compile time and replaces
// only Load, so both units share every other procedure.
constexpr TUnitRoles kChs4kvrRoles = [] {
    TUnitRoles roles = kChs4Roles;
    roles.Load = Chs4kvr_Load;
    return roles;
}();

// The ChS8: two sections with their pneumatic cam drives.
constexpr TUnitRoles kChs8Roles{
    .Load = Chs8_Load,
    .Reset = Chs8_Reset,
    .Input = Chs8_Input,
    .Logic = Chs8_Logic,
    .Update = Chs8_Update,
    .AirStep = Chs8_AirStep,
    .AuxStep = Chs8_AuxStep,
    .DrawCab = Chs8_DrawCab,
    .DrawPanel = Chs8_DrawPanel,
    .DrawVehicle = Chs8_DrawVehicle,
    .Free = Chs8_Free,
};

// Unlike the ChS4 and ChS8 sets, this one fills CabViewTexts, so UnitCabViewTexts draws texts for
// this unit.
constexpr TUnitRoles kVl80tRoles{
    .Load = Vl80t_Load,
    .Reset = Vl80t_Reset,
    .Input = Vl80t_Input,
    .Logic = Vl80t_Logic,
    .Update = Vl80t_Update,
    .AirStep = Vl80t_AirStep,
    .AuxStep = Vl80t_AuxStep,
    .DrawCab = Vl80t_DrawCab,
    .DrawPanel = Vl80t_DrawPanel,
    .CabViewTexts = Vl80tPanelOps,
    .DrawVehicle = Vl80t_DrawVehicle,
    .Free = Vl80t_Free,
};

// The multiple units: one set of procedures, the unit's constants chosen by its load.
constexpr TUnitRoles kEd4mRoles{
    .Load = Ed4m_Load,
    .Reset = Emu_Reset,
    .Input = Emu_Input,
    .Logic = Emu_Logic,
    .Update = Emu_Update,
    .AirStep = Emu_AirStep,
    .AuxStep = Emu_AuxStep,
    .DrawCab = Emu_DrawCab,
    .DrawPanel = Emu_DrawPanel,
    .DrawPantographs = Emu_DrawPantographs,
    .Free = Emu_Free,
    .ShownController = Emu_ShownController,
};
// Same copy-and-swap as the ChS4 variant: the ED9M keeps every EMU procedure except its own Load.
constexpr TUnitRoles kEd9mRoles = [] {
    TUnitRoles roles = kEd4mRoles;
    roles.Load = Ed9m_Load;
    return roles;
}();
// Of the role sets defined here, only this one fills DrawSchematic, so UnitDrawSchematic does
// nothing for every other unit shown.
constexpr TUnitRoles kChs4tRoles{
    .Load = Chs4t_Load,
    .Reset = Chs4t_Reset,
    .Input = Chs4t_Input,
    .Logic = Chs4t_Logic,
    .Update = Chs4t_Update,
    .AirStep = Chs4t_AirStep,
    .AuxStep = Chs4t_AuxStep,
    .DrawCab = Chs4t_DrawCab,
    .DrawPanel = Chs4t_DrawPanel,
    .DrawSchematic = Chs4t_DrawSchematic,
    .Free = Chs4t_Free,
};

// The diesel family: one set of procedures, the unit's constants chosen by its load.
constexpr TUnitRoles kM62Roles{
    .Load = M62_Load,
    .Reset = Diesel_Reset,
    .Input = Diesel_Input,
    .Logic = Diesel_Logic,
    .Update = Diesel_Update,
    .AirStep = Diesel_AirStep,
    .AuxStep = Diesel_AuxStep,
    .DrawCab = Diesel_DrawCab,
    .DrawPanel = Diesel_DrawPanel,
    .CabViewTexts = Diesel_CabViewTexts,
    .Free = Diesel_Free,
    .RunningLevel = Diesel_RunningLevel,
};
// The 2TE10U adds DrawVehicle to the M62's set along with its own Load; the M62 has none, so
// UnitDrawVehicle does nothing for it. RunningLevel and CabViewTexts carry over unchanged.
constexpr TUnitRoles kTe10uRoles = [] {
    TUnitRoles roles = kM62Roles;
    roles.Load = Te10u_Load;
    roles.DrawVehicle = Diesel_DrawVehicle;
    return roles;
}();

// The 2ES5K: its speed regulator and screen.
constexpr TUnitRoles kEs5kRoles{
    .Load = Es5k_Load,
    .Reset = Es5k_Reset,
    .Input = Es5k_Input,
    .Logic = Es5k_Logic,
    .Update = Es5k_Update,
    .AirStep = Es5k_AirStep,
    .AuxStep = Es5k_AuxStep,
    .DrawCab = Es5k_DrawCab,
    .DrawPanel = Es5k_DrawPanel,
    .CabViewTexts = Es5kPanelOps,
    .DrawVehicle = Es5k_DrawVehicle,
    .RenderToTexture = Es5k_RenderToTexture,
    .Free = Es5k_Free,
};

// The ChS7: no circuit; its logic is its ten-per-second step.
constexpr TUnitRoles kChs7Roles{
    .Load = Chs7_Load,
    .Reset = Chs7_Reset,
    .Input = Chs7_Input,
    .Logic = Chs7_Logic,
    .Update = Chs7_Update,
    .AirStep = Chs7_AirStep,
    .AuxStep = Chs7_AuxStep,
    .DrawCab = Chs7_DrawCab,
    .DrawPanel = Chs7_DrawPanel,
    .CabViewTexts = Chs7PanelOps,
    .DrawVehicle = Chs7_DrawVehicle,
    .RenderToTexture = Chs7_RenderToTexture,
    .Free = Chs7_Free,
};

// The VL82: both sections' circuits, the change of system between AC and DC.
constexpr TUnitRoles kVl82Roles{
    .Load = Vl82_Load,
    .Reset = Vl82_Reset,
    .Input = Vl82_Input,
    .Logic = Vl82_Logic,
    .Update = Vl82_Update,
    .AirStep = Vl82_AirStep,
    .AuxStep = Vl82_AuxStep,
    .DrawCab = Vl82_DrawCab,
    .DrawPanel = Vl82_DrawPanel,
    .CabViewTexts = Vl82_CabViewTexts,
    .DrawVehicle = Vl82_DrawVehicle,
    .Free = Vl82_Free,
    .ShownController = Vl82_ShownController,
};

// Each entry of the included table expands to one TUnitRow initializer with a trailing comma. The
// macro is undefined right after, so the name does not leak past the table.
#define MAGISTRAL_UNIT(facts, roles) TUnitRow{facts, roles},
constexpr TUnitRow kUnits[] = {
#include "base/unit_table.inc"
};
#undef MAGISTRAL_UNIT

// Looks the row up again on every call, with no cache. An unknown type gets a static set whose
// pointers are all null, which turns every Unit* forward into a no-op.
const TUnitRoles& Roles() {
    static const TUnitRoles none{};
    const TUnitRow* row = FindUnitRow(LocomotiveType);
    return row != nullptr ? row->Roles : none;
}

// A is deduced from both the role pointer and the arguments, so the arguments must match the
// role's parameters exactly; UnitDrawVehicle passes a uint8_t for that reason. A null role is
// skipped.
template <typename... A> void Call(void (*role)(A...), A... args) {
    if (role != nullptr) role(args...);
}

// All seven ids must be positive; a zero or negative id counts as not given. UnitRowProblems
// accepts a full set of ids in place of an AirStep role.
bool HasLeadAirIds(const TLeadAirIds& a) {
    return a.MainReservoir > 0 && a.EqualisingReservoir > 0 && a.LocoValveOutput > 0 &&
           a.LocoValveCutIn > 0 && a.LocoValveFeed > 0 && a.DriverValveFeed > 0 &&
           a.DistributorCock > 0;
}

} // namespace

std::span<const TUnitRow> UnitRows() {
    return kUnits;
}

// Linear search that returns the first match, or nullptr when no row has the type. Once
// CheckUnitTable has passed, the first match is the only one.
const TUnitRow* FindUnitRow(uint16_t type) {
    for (const TUnitRow& row : kUnits)
        if (row.Facts.Type == type) return &row;
    return nullptr;
}

// A row counts as built when any of these fourteen roles is set. CabViewTexts, ShownController and
// RunningLevel are not checked, so a row with only those would read as unbuilt.
bool UnitBuilt(const TUnitRow& row) {
    const TUnitRoles& r = row.Roles;
    return r.Load || r.Reset || r.Input || r.Logic || r.Update || r.AirStep || r.AuxStep ||
           r.DrawCab || r.DrawPanel || r.DrawSchematic || r.DrawVehicle || r.DrawPantographs ||
           r.RenderToTexture || r.Free;
}

// The pointers refer into the static table, so they stay valid for the program's life and keep the
// table's order.
std::vector<const TUnitRow*> BuiltUnitRows() {
    std::vector<const TUnitRow*> rows;
    for (const TUnitRow& row : kUnits)
        if (UnitBuilt(row)) rows.push_back(&row);
    return rows;
}

// Builds a comma-separated list of what a row lacks; for example, a built row missing Update and
// Free gives "Update, Free". An unbuilt row is faulted only if it already names demo settings.
// Some roles are required only conditionally: Reset is optional for multiple units,
// DrawPantographs is required only for them, and RenderToTexture is required only when the cab has
// a screen.
std::string UnitRowProblems(const TUnitRow& row) {
    const TUnitFacts& f = row.Facts;
    const TUnitRoles& r = row.Roles;
    std::string problems;
    auto lacks = [&](bool missing, std::string_view what) {
        if (!missing) return;
        if (!problems.empty()) problems += ", ";
        problems += what;
    };
    if (!UnitBuilt(row)) {
        lacks(f.Demo.Settings != nullptr, "roles (it names a demo settings variant)");
        return problems;
    }
    lacks(r.Load == nullptr, "Load");
    lacks(r.Reset == nullptr && !f.MultipleUnit, "Reset");
    lacks(r.Input == nullptr, "Input");
    lacks(r.Logic == nullptr, "Logic");
    lacks(r.Update == nullptr, "Update");
    lacks(r.AirStep == nullptr && !HasLeadAirIds(f.Air), "AirStep (or every lead air id)");
    lacks(r.AuxStep == nullptr, "AuxStep");
    lacks(r.DrawCab == nullptr, "DrawCab");
    lacks(r.DrawPanel == nullptr, "DrawPanel");
    lacks(r.DrawPantographs == nullptr && f.MultipleUnit, "DrawPantographs");
    lacks(r.RenderToTexture == nullptr && f.CabScreen != TCabScreen::None, "RenderToTexture");
    lacks(r.Free == nullptr, "Free");
    lacks(f.Demo.Settings == nullptr, "a demo settings variant");
    // Folder is dereferenced, so every row must give a non-null folder string.
    lacks(*f.Folder == '\0', "a data folder");
    return problems;
}

// Throws on the first faulty row. The checks run in this order: missing parts, then a repeated
// type, then a repeated folder. The message names the unit with its type number, for example "unit
// X (12) lacks Load". Folders are compared by their text through the string_view set.
void CheckUnitTable(std::span<const TUnitRow> rows) {
    std::set<uint16_t> types;
    std::set<std::string_view> folders;
    for (const TUnitRow& row : rows) {
        const std::string name =
            std::string(row.Facts.Name) + " (" + std::to_string(row.Facts.Type) + ")";
        if (const std::string problems = UnitRowProblems(row); !problems.empty())
            throw std::runtime_error("unit " + name + " lacks " + problems);
        if (!types.insert(row.Facts.Type).second)
            throw std::runtime_error("unit " + name + ": a second row for its type");
        if (!folders.insert(row.Facts.Folder).second)
            throw std::runtime_error("unit " + name + ": its folder " + row.Facts.Folder +
                                     " is another row's");
    }
}

// Because each forward resolves the row at call time, the forwards follow a change of
// LocomotiveType without any re-registration.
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
// Called directly rather than through Call, because deducing A from the argument would give
// TDrawList by value, which clashes with the role's reference parameter.
void UnitCabViewTexts(TDrawList& ops) {
    if (Roles().CabViewTexts != nullptr) Roles().CabViewTexts(ops);
}
void UnitDrawSchematic() {
    Call(Roles().DrawSchematic);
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
// A unit's own ShownController takes precedence. Otherwise the first section's controller position
// is shown, and with no sections there is no value.
std::optional<double> UnitShownController() {
    if (Roles().ShownController != nullptr) return Roles().ShownController();
    if (LocoSectionCount < 1) return std::nullopt;
    return LocoSections[0].ControllerPosition;
}
// A negative level from the role means the section has no level; for example, -1 yields nullopt,
// while 0 yields 0.
std::optional<double> UnitRunningLevel(uint8_t section) {
    if (Roles().RunningLevel == nullptr) return std::nullopt;
    const float level = Roles().RunningLevel(section);
    if (level < 0.0f) return std::nullopt;
    return level;
}
