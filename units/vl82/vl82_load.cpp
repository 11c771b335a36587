// Load of the VL82: the circuit, breakers, terminals, air system and fault candidates,
// then sounds, cab files, running gear, panel views, sheets, animated pictures, cab
// controls and panel switches. The order fixes every registry index the roles address.
#include "units/vl82/vl82_state.h"
#include "units/vl82/vl82_tables.h"
#include "units/vl82/vl82_terminal_layout.h"

#include "base/driver_input.h"
#include "base/engine_loads.h"
#include "base/settings.h"
#include "base/text.h"
#include "base/unit_io.h"
#include "equipment/circuit.h"
#include "equipment/circuit_notation.h"
#include "equipment/panel_registries.h"
#include "equipment/scheme.h"
#include "equipment/scheme_sheets.h"
#include "equipment/vehicle_registries.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Tells the circuit loader whether an id is one of the unit's controls: true when the cab table or
// the panel table lists it, false otherwise. Id 8192 counts only in variant 1, so with LocNum 42
// or 49 it is not treated as a control.
bool IsVl82Control(int32_t id) {
    for (const auto& table : {kVl82CabControls, kVl82PanelControls})
        for (const TControlDef& control : table)
            if (control.Id == id) return id != 8192 || Vl82.Variant == 1;
    return false;
}

// Cab models, cab pictures and the bodies: "data\vl82\" and the LocNum as written.
std::string CabFile(const std::string& locNum, const char* name) {
    // LocNum 49 and kuzov.tga give data\vl82\49\kuzov.tga; the setting's text is used as written.
    return "data\\vl82\\" + locNum + "\\" + name;
}

// Adds both sections, then the body models, then bogies, wheelsets and handbrakes. The pantograph
// air volume ids 24501 and 24502 are the two pantograph valves of the equipment tables.
// ControllerPosition 20 is only a start value, which Vl82_Logic replaces once a section's motor
// grouping is 1 or 2.
void AddRunningGear(const std::string& locNum) {
    constexpr TSectionDef kSections[] = {
        {.Kind = 2,
         .BatteryNode = 15011,
         .ChargerNode = 142101,
         .BatteryCapacity = 5760000,
         .PantographNode = {11},
         .PantographAirVolume = {24501},
         .PantographPictureX = {237},
         .PantographPictureY = {99},
         .PantographPictureScale = {1.75f},
         .ControllerPosition = 20.0f},
        {.Kind = 2,
         .BatteryNode = 15012,
         .ChargerNode = 142102,
         .BatteryCapacity = 5760000,
         .PantographNode = {12},
         .PantographAirVolume = {24502},
         .PantographPictureX = {716},
         .PantographPictureY = {483},
         .PantographPictureScale = {1.75f},
         .ControllerPosition = 20.0f},
    };
    AddSections(kSections);
    // The bodies are set only when both sections exist. Index 0 gets vl82a.mvm and index 1 gets
    // vl82b.mvm.
    if (LocoSectionCount >= 2) {
        const int32_t body = LoadTextureAuto(CabFile(locNum, "kuzov.tga"), 0, kNoKey);
        const char* models[] = {"vl82a.mvm", "vl82b.mvm"};
        for (size_t k = 0; k < 2; ++k) {
            LocoSections[k].BodyModel = PanelEngineLoadModel(CabFile(locNum, models[k]));
            LocoSections[k].BodyTexture = body; // section 2 shares section 1's
        }
    }
    AddBogies(kVl82Bogies, kVl82Folder);
    AddWheelsets(kVl82Wheelsets, kVl82Folder);
    AddHandbrakes(kVl82Handbrakes, kVl82Folder);
}

} // namespace

// The table, with each node's schematic segments added as the node is.
void Vl82_BuildCircuit() {
    // Vl82_Load sets the variant before calling this, so the counts below match the circuit being
    // read.
    const bool variant = Vl82.Variant == 1;
    //                                             k0  k1   k2    k3 k4  k5  k6
    static const TSchemeSheetTotals kSheets = {{{1984, 980, {10, 88, 470, 0, 0, 18, 7}},
                                                {1984, 980, {9, 87, 469, 0, 0, 18, 7}},
                                                {1984, 980, {18, 249, 1580, 0, 17, 6, 1}},
                                                {1984, 980, {15, 144, 1231, 0, 0, 3, 1}}}};
    // The segments exist without pages too (WeakComputer); the table adds the supply
    // node again, and its segment follows that.
    TSchemeSheetData sheets;
    // If the sheet file does not load, the circuit is still read, but no wires are added and no
    // sheets are finished.
    const bool haveSheets = LoadUnitSchemeSheets("data\\vl82\\sheets.dat", kSheets, sheets);
    // Variant 1 expects 9 more nodes and 2 more links than variant 0: 1224 and 328 against 1215
    // and 326.
    LoadUnitCircuit("data\\vl82\\circuit.txt",
                    [&](const TCircuitNotationNode& node, int32_t) {
                        if (haveSheets) AddSchemeWiresOfNode(sheets, node.Id);
                    },
                    {.IsControl = IsVl82Control,
                     .Counts = {.Nodes = variant ? 1224 : 1215,
                                .Links = variant ? 328 : 326,
                                .Groups = 3,
                                .Timings = 0},
                     .Variant = variant ? 1 : 0});
    if (haveSheets) FinishUnitSchemeSheets(sheets);
}

void Vl82_AddPanelRelays() {
    AddPanelRelays(kVl82Breakers);
}

// Each view's terminals in one call, in the layout's order.
void Vl82_AddTerminals() {
    // Consecutive terminals with the same view are batched, and a view that comes back after
    // another one gets a second call. Layout views 1, 1, 2, 1 give three calls: two terminals for
    // view 1, one for view 2, then one more for view 1. An empty first batch is skipped, and the
    // last batch needs the flush after the loop.
    std::vector<TTerminalDef> terminals;
    uint8_t view = 0;
    const auto flush = [&] {
        if (!terminals.empty()) AddTerminals(terminals, view);
        terminals.clear();
    };
    for (const vl82::TVl82Terminal& t : vl82::TerminalLayout()) {
        if (t.View != view) flush();
        view = t.View;
        terminals.push_back({.X = t.X, .Y = t.Y, .Node = t.Node, .Radius = 7});
    }
    flush();
}

void Vl82_AddFaultCandidates() {
    AddFaultCandidates(kVl82Faults, false);
}

// All unit state is reset first, so a reload starts from the defaults. LocNum 49 or 42 gives
// variant 0, and any other number gives variant 1. The file paths use the setting's text, not its
// number.
void Vl82_Load() {
    Vl82 = {};
    const TSettingEntry locNum = GetSetting("LocNum");
    Vl82.Variant = locNum.IntValue == 49 || locNum.IntValue == 42 ? 0 : 1;
    Vl82_BuildCircuit();
    Vl82_AddPanelRelays();
    Vl82_AddTerminals();
    Vl82_SetupPneumatics();
    Vl82_AddFaultCandidates();
    CabLightColor = 0xDDFFFF;
    CabEyeX = 0.775;
    CabEyeY = 6.0;
    CabEyeZ = 3.55;
    LoadSounds(kVl82Sounds);
    for (const char* name : kVl82CabModels) AddCabModel(CabFile(locNum.Value, name));
    for (const char* name : kVl82CabTextures) AddCabTexture(CabFile(locNum.Value, name), kNoKey);
    DefaultViewPitch = -7.0;
    AddRunningGear(locNum.Value);
    PlanCabZone = {110, 144, 176, 180};
    PlanLeanOutZone = {197, 147, 221, 243};
    AddPanelViews(kVl82Views, kVl82Folder);
    // The scheme pages are added only when WeakComputer is 0. They come as two pairs, each a
    // section-1 page with a picture and a section-2 page with an empty path.
    if (WeakComputer == 0) {
        AddSchemePage("data\\vl82\\sch_silov.bmp", "1 секция");
        AddSchemePage("", "2 секция");
        AddSchemePage("data\\vl82\\sch_cu.bmp", "1 секция");
        AddSchemePage("", "2 секция");
    }
    AddAnimatedDevices(kVl82Devices, kVl82Folder);
    // Cab controls come before panel controls; these are the same two tables IsVl82Control
    // searches.
    AddControls(kVl82CabControls, kVl82Folder);
    AddControls(kVl82PanelControls, kVl82Folder);
    AddSwitches(kVl82Switches, kVl82Folder);
}
