// Load of the ChS8: models and pictures, the circuit, sounds, the running gear and every
// registration of the panels, from the unit's tables in the unit's order.
#include "units/chs8/chs8_load.h"

#include "base/driver_input.h"
#include "base/random.h"
#include "base/settings.h"
#include "equipment/circuit.h"
#include "equipment/circuit_notation.h"
#include "equipment/panel_registries.h"
#include "equipment/scheme.h"
#include "equipment/scheme_sheets.h"
#include "equipment/sound.h"
#include "equipment/vehicle_registries.h"
#include "units/chs8/chs8_air.h"
#include "units/chs8/chs8_apparatus.h"
#include "units/chs8/chs8_state.h"
#include "units/chs8/chs8_tables.h"

#include <algorithm>
#include <string>

namespace {

// "data\chs8\<LocNum>\<name>": the number folder, empty when LocNum is missing.
std::string NumberFile(const char* name) {
    return std::string("data\\") + kChs8Folder + "\\" + GetSetting("LocNum").Value + "\\" + name;
}

std::string UnitFile(const char* name) {
    return UnitPicture(kChs8Folder, name);
}

bool IsChs8Control(int32_t id) {
    return std::any_of(kChs8Controls.begin(), kChs8Controls.end(),
                       [id](const TControlDef& c) { return c.Id == id; });
}

// What the unit's description states of its table: other counts mean a cut or damaged file.
constexpr TCircuitCounts kCircuitCounts{.Nodes = 1467, .Links = 390, .Groups = 4, .Timings = 9};

void LoadModels() {
    for (const char* name : kChs8CabModels) AddCabModel(name != nullptr ? NumberFile(name) : "");
    for (size_t k = 0; k < kChs8CabPictures.size(); ++k) {
        if (kChs8CabPictures[k] != nullptr) {
            AddCabTexture(NumberFile(kChs8CabPictures[k]), kNoKey);
            continue;
        }
        // The cam drive's pictures, one per position 10..45, from the unit's own folder.
        const int angle = 10 + 5 * static_cast<int>(k + 1 - kChs8FirstDrivePicture);
        AddCabTexture(UnitFile(("p157_" + std::to_string(angle) + ".bmp").c_str()), kNoKey);
    }
}

void LoadSoundsOfUnit() {
    LoadSounds(kChs8Sounds);
    RandomReseed();
    const int32_t draw = Random(3);
    SoundLoadWav(kChs8PulseSounds[static_cast<size_t>(draw)], kChs8PulseSlot, true, 1.0);
}

void AddRunningGear() {
    const uint8_t first = LocoSectionCount;
    AddSections(kChs8Sections);
    // Both sections' bodies share the first picture; the second draws the trailing body.
    for (uint8_t s = first; s < LocoSectionCount; ++s) {
        LocoSections[s].BodyModel = CabModels[static_cast<size_t>(s - first + 1)];
        LocoSections[s].BodyTexture = CabTextures[1];
    }
    RandomReseed();
    AddBogies(kChs8Bogies, kChs8Folder);
    AddWheelsets(kChs8Wheelsets, kChs8Folder);
    AddHandbrakes(kChs8Handbrakes, kChs8Folder);
}

void AddSheets() {
    if (WeakComputer) return;
    for (const TChs8Sheet& sheet : kChs8Sheets)
        AddSchemePage(sheet.Picture != nullptr ? UnitFile(sheet.Picture) : std::string(),
                      sheet.Caption);
}

} // namespace

void Chs8_BuildCircuit() {
    // Sheets 7 and 8 share one picture.
    //                                                    k0  k1   k2   k3  k4 k5  k6
    static const TSchemeSheetTotals kSheets = {{{1992, 978, {24, 49, 236, 4, 5, 9, 2}},
                                                {1992, 978, {34, 94, 261, 15, 0, 6, 0}},
                                                {1992, 978, {12, 351, 744, 71, 4, 4, 0}},
                                                {1992, 978, {6, 86, 721, 52, 0, 13, 1}},
                                                {1992, 978, {8, 223, 320, 10, 0, 0, 0}},
                                                {1992, 978, {6, 87, 376, 14, 0, 4, 0}},
                                                {1992, 978, {10, 51, 297, 0, 0, 21, 10}},
                                                {1992, 978, {10, 51, 297, 0, 0, 21, 10}}}};
    TSchemeSheetData sheets;
    // The table adds the supply node again as its first node: its feed follows that.
    const bool haveSheets = LoadUnitSchemeSheets(UnitFile("sheets.dat"), kSheets, sheets);
    LoadUnitCircuit(UnitFile("circuit.txt"),
                    [&](const TCircuitNotationNode& node, int32_t) {
                        if (haveSheets) AddSchemeWiresOfNode(sheets, node.Id);
                    },
                    {.IsControl = IsChs8Control, .Counts = kCircuitCounts});
    if (haveSheets) FinishUnitSchemeSheets(sheets);
}

void Chs8_Load() {
    Chs8 = {};
    LoadModels();
    Chs8_BuildCircuit();
    Chs8_AddPanelRelays();
    Chs8_AddTerminals();
    Chs8_AddFaultCandidates();
    Chs8_SetupPneumatics();
    LoadSoundsOfUnit();
    CabEyeX = 0.6;
    CabEyeY = 6.5;
    CabEyeZ = 3.65;
    AddRunningGear();
    PlanCabZone = {36, 141, 120, 196};
    PlanLeanOutZone = {151, 162, 183, 276};
    AddPanelViews(kChs8Views, kChs8Folder);
    AddAnimatedDevices(kChs8Devices, kChs8Folder);
    AddDoors(kChs8Doors, kChs8Folder);
    AddSheets();
    RandomReseed();
    AddControls(kChs8Controls, kChs8Folder);
    AddSwitches(kChs8Switches, kChs8Folder);
    RandomReseed();
    AddSwitches(kChs8HeaterSwitches, kChs8Folder);
    RandomReseed();
    Chs8.OverloadLimit1 = static_cast<int16_t>(1100 + Random(500));
    Chs8.OverloadLimit2 = static_cast<int16_t>(1100 + Random(500));
    AddHeatedElements(kChs8Heated);
}

void Chs8_Free() {}
