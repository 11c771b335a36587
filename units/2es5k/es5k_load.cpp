// Load of the 2ES5K: its circuit with the schematic segments, the air system, sounds,
// cab models, running gear, panel views, breakers and controls, and the screen's render
// target; its reset to the ready-to-drive state.
#include "units/2es5k/es5k_state.h"
#include "units/2es5k/es5k_tables.h"

#include "base/driver_input.h"
#include "base/engine_loads.h"
#include "base/morvane_header.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/unit_io.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/circuit_notation.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/scheme.h"
#include "equipment/scheme_sheets.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/kit/unit_reset.h"

#include <string>

namespace {

// This is a linear scan of the control table, used by the circuit loader to classify each node id.
bool IsEs5kControl(int32_t id) {
    for (const TControlDef& control : kEs5kControls)
        if (control.Id == id) return true;
    return false;
}

// "data\2es5k\<LocNum>\<name>": the cab's own files; the screen's are the unit's.
std::string CabFile(const std::string& locNum, const char* name) {
    // The path uses backslash separators, and locNum selects the cab's folder.
    return "data\\2es5k\\" + locNum + "\\" + name;
}

// The list's order is the order in which AddCabModel is called. The nullptr slot takes the
// unit-wide screen model at that position.
constexpr const char* kCabModelFiles[] = {
    "pult.mvm",
    "2es5k_a.mvm",
    "cab.mvm",
    "kontroller.mvm",
    "reversivka.mvm",
    "strelka_amp.mvm",
    "strelka_man_black.mvm",
    "strelka_man_red.mvm",
    "alsmu.mvm",
    nullptr, // the screen, below
    "tumb1.mvm",
    "night_prib.mvm",
    "tumb2.mvm",
    "kontr_skor.mvm",
    "lights.mvm",
};
constexpr const char* kCabTextureFiles[] = {"pult.bmp", "kuzov.tga", "cab.tga", "alsmu.bmp"};

// Four cab textures come from the cab's folder, and the two screen pages are appended after them.
void LoadCabFiles(const std::string& locNum) {
    for (const char* name : kCabModelFiles)
        AddCabModel(name != nullptr ? CabFile(locNum, name) : "data\\2es5k\\msud.mvm");
    for (const char* name : kCabTextureFiles) AddCabTexture(CabFile(locNum, name), kNoKey);
    AddCabTexture("data\\2es5k\\msud.bmp", kNoKey);
    AddCabTexture("data\\2es5k\\msud2.bmp", kNoKey);
}

void AddRunningGear(const std::string& locNum) {
    // Both sections share the same kind and battery capacity and have no charger node; only their
    // battery nodes differ.
    constexpr TSectionDef kSections[] = {
        {.Kind = 2, .BatteryNode = 150601, .ChargerNode = 0, .BatteryCapacity = 5760000},
        {.Kind = 2, .BatteryNode = 150602, .ChargerNode = 0, .BatteryCapacity = 5760000},
    };
    AddSections(kSections);
    // The second body is loaded per cab. Its texture is taken only if CabTextureCount reaches
    // kEs5kBodyPicture; otherwise it is 0.
    if (LocoSectionCount >= 2) {
        TLocoSection& second = LocoSections[1];
        Es5k.SecondBodyModel = PanelEngineLoadModel(CabFile(locNum, "2es5k_b.mvm"));
        second.BodyModel = Es5k.SecondBodyModel;
        second.BodyTexture =
            CabTextureCount >= kEs5kBodyPicture ? CabTextures[kEs5kBodyPicture] : 0;
    }
    AddBogies(kEs5kBogies, kEs5kFolder);
    // The lead bogie starts with no direction and with traction enabled. Input and logic later
    // copy it to the other bogies.
    if (BogieCount >= 1) {
        Bogies[1].Direction = 0;
        Bogies[1].TractionOn = 1;
    }
    AddWheelsets(kEs5kWheelsets, kEs5kFolder);
    RandomReseed();
    AddHandbrakes(kEs5kHandbrakes, kEs5kFolder);
}

} // namespace

// The table and each node's segments on the two pages, as the node is added.
void Es5k_BuildCircuit() {
    //                                             k0  k1  k2   k3  k4 k5 k6
    static const TSchemeSheetTotals kSheets = {
        {{2200, 2000, {61, 89, 472, 14, 0, 3, 2}}, {2200, 2000, {39, 59, 381, 10, 0, 3, 2}}}};
    // The sheets are optional: if they fail to load, the circuit still loads and no schematic
    // wiring is added or finished.
    TSchemeSheetData sheets;
    const bool haveSheets = LoadUnitSchemeSheets("data\\2es5k\\sheets.dat", kSheets, sheets);
    LoadUnitCircuit("data\\2es5k\\circuit.txt",
                    [&](const TCircuitNotationNode& node, int32_t) {
                        // Each node's segments are added in the callback as the node is parsed, so
                        // the sheets must already be loaded.
                        if (haveSheets) AddSchemeWiresOfNode(sheets, node.Id);
                    },
                    {.IsControl = IsEs5kControl,
                     .Counts = {.Nodes = 322, .Links = 44, .Groups = 0, .Timings = 0}});
    if (haveSheets) FinishUnitSchemeSheets(sheets);
}

void Es5k_SetupPneumatics() {
    AddCocks(kEs5kCocks);
    // These ids refer to cocks added by AddCocks; EmergencyValveId 2 is the cock Es5k_Reset
    // closes.
    TrainPipeCockId = 3;
    BrakeValveCockId = 1;
    EmergencyValveId = 2;
    AddVolumes(kEs5kVolumes);
    // With NoAir set, the volumes are created and then emptied.
    if (NoAir == 1) EmptyAirVolumes();
    // The order here is Es5k_Gauge's index: 1 to 4 read air volumes, and 5 to 11 read the
    // pointed-to values live. Needles shows 1 to 6 and the pantograph voltage.
    const TGaugeDef gauges[] = {
        {.Volume = 1, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = 2, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = 8, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = 17, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Value = &Wheelsets[1].MotorCurrent, .Kind = 1, .Rate = 3},
        {.Value = &Wheelsets[1].FieldCurrent, .Kind = 1, .Rate = 3}, // the brake factor
        {.Value = &Bogies[1].MotorVoltage, .Kind = 1, .Rate = 3},
        {.Value = &Es5k.ControlVoltage1, .Kind = 1, .Rate = 5},
        {.Value = &Es5k.ControlVoltage2, .Kind = 1, .Rate = 5},
        {.Value = &Es5k.ControlCurrent1, .Kind = 1, .Rate = 5},
        {.Value = &Es5k.ControlCurrent2, .Kind = 1, .Rate = 5},
    };
    AddGauges(gauges);
}

void Es5k_Load() {
    // The unit state is cleared before anything is loaded, so leftover values from an earlier load
    // do not survive.
    Es5k = {};
    const std::string locNum = GetSetting("LocNum").Value;
    Es5k_BuildCircuit();
    Es5k_SetupPneumatics();
    CabLightColor = 0xDDFFFF;
    CabLightX = 0.83;
    CabLightY = 7.77;
    CabLightZ = 3.13;
    CabEyeX = 0.58;
    CabEyeY = 6.62;
    CabEyeZ = 3.55;
    LoadSounds(kEs5kSounds);
    LoadCabFiles(locNum);
    DefaultViewPitch = -5.0;
    AddRunningGear(locNum);
    PlanCabZone = {69, 164, 203, 216};
    PlanLeanOutZone = {418, 170, 465, 310};
    AddPanelViews(kEs5kViews, kEs5kFolder);
    if (WeakComputer == 0) {
        AddSchemePage("data\\2es5k\\2es5k_cu.bmp", "1 секция");
        AddSchemePage("", "2 секция");
    }
    AddPanelRelays(kEs5kBreakers);
    AddControls(kEs5kControls, kEs5kFolder);
    // The screen's render target is 518×389. It is 0 when the hook is absent, and the cab then
    // binds texture 0.
    Es5k.ScreenTexture = CreateTextureToRenderIn != nullptr ? CreateTextureToRenderIn(518, 389) : 0;
}

void Es5k_Reset() {
    // Reset closes the emergency cock, readies the panel, and sets six controls to position 1,
    // where present.
    if (TAirCock* emergency = FindAirCock(2)) emergency->State = 0;
    ReadyPanelApparatus();
    for (int32_t id : {19111, 19112, 19121, 19122, 19131, 19132})
        if (TCabControl* control = FindCabControl(id)) control->Position = 1;
}

// The engine frees what the unit loaded when it shuts down.
void Es5k_Free() {}
