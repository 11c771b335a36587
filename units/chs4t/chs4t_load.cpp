// Load of the ChS4T: lamp pictures and sounds, the circuit with its sheets, the air
// system and relays, terminals and fault candidates, then the cab, the panels and the
// running gear from the unit's tables.
#include "units/chs4t/chs4t_state.h"

#include "base/driver_input.h"
#include "base/engine_loads.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "equipment/circuit.h"
#include "equipment/circuit_notation.h"
#include "equipment/panel_registries.h"
#include "equipment/scheme.h"
#include "equipment/scheme_sheets.h"
#include "units/chs4t/chs4t_tables.h"
#include "units/kit/panel_registration.h"
#include "units/kit/running_gear_registration.h"

#include <string>

namespace {

// The unit's own folder: "<base>\<LocNum>" followed by `name` (which starts with "\").
std::string OwnFile(const char* base, const char* name) {
    return std::string(base) + GetSetting("LocNum").Value + name;
}

constexpr const char* kLamps[kChs4tLampCount] = {
    "\\lamp_ept_s.bmp", "\\lamp_ept_p.bmp",   "\\lamp_ept_t.bmp",   "\\lamp_nasos.bmp",
    "\\lamp_ps0.bmp",   "\\lamp_ps_prom.bmp", "\\lamp_blok850.bmp", "\\lamp_zemlya.bmp",
    "\\lamp_torm.bmp",  "\\lamp_380.bmp",     "\\lamp_vspom.bmp",   "\\lamp_pesok.bmp",
    "\\lamp_vent1.bmp", "\\lamp_vent2.bmp",   "\\lamp_compr1.bmp",  "\\lamp_compr2.bmp",
};

constexpr const char* kCabModels[] = {
    "\\chs4t.mvm",       "\\cab_pult.mvm",   "\\kontr.mvm",       "\\reversivka.mvm",
    "\\limb.mvm",        "\\paketnik.mvm",   "\\strelka_man.mvm", "\\ukaz_ps.mvm",
    "\\strelka_amp.mvm", "\\lamp_small.mvm", "\\lamp.mvm",        "\\kontr_reostat.mvm",
    "\\night_prib1.mvm", "\\lights.mvm",
};

void LoadLampTextures() {
    for (int k = 0; k < kChs4tLampCount; ++k)
        Chs4t.LampTextures[static_cast<size_t>(k + 1)] =
            PanelEngineLoadTexture(OwnFile("Data\\chs4t\\", kLamps[k]), 0, kNoKey);
    DefaultViewPitch = -6.0;
}

// The circuit table with its laid-out sheets: segments follow each node as it is added.
void BuildCircuit() {
    //                                             k0  k1   k2    k3   k4  k5  k6
    static const TSchemeSheetTotals kSheets = {{{1520, 1600, {19, 133, 926, 14, 1, 57, 16}},
                                                {2900, 1660, {32, 317, 1484, 102, 38, 22, 7}},
                                                {1000, 570, {1, 106, 191, 0, 41, 0, 1}}}};
    TSchemeSheetData sheets;
    const bool haveSheets = LoadUnitSchemeSheets("data\\chs4t\\sheets.dat", kSheets, sheets);
    if (haveSheets) AddSchemeWiresOfNode(sheets, SupplyNode);
    LoadUnitCircuit("data\\chs4t\\circuit.txt",
                    [&](const TCircuitNotationNode& node, int32_t) {
                        if (haveSheets) AddSchemeWiresOfNode(sheets, node.Id);
                    },
                    {.Counts = {.Nodes = 1067, .Links = 358, .Groups = 3, .Timings = 3}});
    if (haveSheets) FinishUnitSchemeSheets(sheets);
}

} // namespace

void Chs4t_Load() {
    Chs4t = {};
    LoadLampTextures();
    LoadSounds(kChs4tSounds);
    // The first logic step asks for the opening sound of a main switch already open.
    SoundSlotState[21] = 1.0f;
    BuildCircuit();
    if (FindCircuitNode(6) != 0) CircuitNodeById(6).Closed = 0;
    Chs4t_SetupPneumatics();
    Chs4t_AddPanelRelays();
    Chs4t_AddTerminals();
    Chs4t_AddFaultCandidates();
    BatteryVoltmeter = 50.0;
    RandomReseed();
    CabEyeX = 0.65;
    CabEyeY = 8.05;
    CabEyeZ = 4.025;
    if (!WeakComputer) {
        AddSchemePage("data\\chs4t\\sch_chs4t_silov.bmp", "");
        AddSchemePage("data\\chs4t\\sch_chs4t_cu.bmp", "");
        AddSchemePage("data\\chs4t\\sch_pum.bmp", "");
    }
    for (const char* name : kCabModels) AddCabModel(OwnFile("data\\chs4t\\", name));
    AddCabTexture(OwnFile("data\\chs4t\\", "\\kuzov.tga"), kNoKey);
    AddCabTexture(OwnFile("data\\chs4t\\", "\\cab.tga"), kNoKey);
    for (int angle = 10; angle <= 45; angle += 5)
        AddCabTexture("data\\chs4\\p157_" + std::to_string(angle) + ".bmp", kNoKey);
    AddCabTexture("data\\chs4t\\zhalusi.bmp", kNoKey);
    AddControls(kChs4tControls, kChs4tFolder);
    PlanCabZone = {48, 219, 169, 282};
    PlanLeanOutZone = {188, 247, 223, 365};
    AddPanelViews(kChs4tViews, kChs4tFolder);
    AddDoors(kChs4tDoors, kChs4tFolder);
    AddAnimatedDevices(kChs4tDevices, kChs4tFolder);
    AddSwitches(kChs4tSwitches, kChs4tFolder);
    AddControls(kChs4tLateControls, kChs4tFolder);
    Chs4t_AddRunningGear();
    AddHeatedElements(kChs4tHeated);
}

void Chs4t_AddPanelRelays() {
    AddPanelRelays(kChs4tRelays);
}
