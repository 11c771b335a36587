// Load of the VL80T: the circuit, breakers, terminals, air system and fault candidates,
// then sounds, cab files, running gear, panel views, animated devices and cab controls.
#include "units/vl80t/vl80t_state.h"
#include "units/vl80t/vl80t_tables.h"

#include "base/driver_input.h"
#include "base/engine_loads.h"
#include "base/random.h"
#include "base/settings.h"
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

// Searches the cab table and then the panel table, so an id found in either counts as a control;
// the linear scan runs once for each node the circuit loader asks about.
bool IsVl80tControl(int32_t id) {
    for (const auto& table : {kVl80tCabControls, kVl80tPanelControls})
        for (const TControlDef& control : table)
            if (control.Id == id) return true;
    return false;
}

// Cab models, cab textures and the bodies: "data\vl80t\" and the LocNum as written.
std::string CabFile(const std::string& locNum, const char* name) {
    // Plain concatenation with no separator added: LocNum "123" and "\\kuzov.tga" give
    // "data\vl80t\123\kuzov.tga", so every name passed in must start with its own backslash.
    return "data\\vl80t\\" + locNum + name;
}

void AddRunningGear(const std::string& locNum) {
    // Each section has one pantograph, raised by its ventil.
    constexpr TSectionDef kSections[] = {
        {.Kind = 2,
         .BatteryNode = 1501,
         .ChargerNode = 181111,
         .BatteryCapacity = 5760000,
         .PantographNode = {11},
         .PantographAirVolume = {24501},
         .PantographPictureX = {167},
         .PantographPictureY = {138},
         .PantographPictureScale = {1.4f}},
        {.Kind = 2,
         .BatteryNode = 1502,
         .ChargerNode = 181112,
         .BatteryCapacity = 5760000,
         .PantographNode = {12},
         .PantographAirVolume = {24502},
         .PantographPictureX = {1734},
         .PantographPictureY = {138},
         .PantographPictureScale = {1.4f}},
    };
    // The first table entry becomes section 1 and the second section 2; they differ only in nodes
    // and picture position.
    AddSections(kSections);
    const int32_t body = LoadTextureAuto(CabFile(locNum, "\\kuzov.tga"), 0, kNoKey);
    const char* models[] = {"\\vl80t_a.mvm", "\\vl80t_b.mvm"};
    // Capped by LocoSectionCount, so a unit with fewer sections loads only the models it has room
    // for, and both sections use the one body texture loaded above.
    for (int k = 0; k < std::min<int>(LocoSectionCount, 2); ++k) {
        LocoSections[static_cast<size_t>(k)].BodyModel =
            PanelEngineLoadModel(CabFile(locNum, models[k]));
        LocoSections[static_cast<size_t>(k)].BodyTexture = body; // section 2 shares it
    }
    AddBogies(kVl80tBogies, kVl80tFolder);
    // Each wheelset draws its own overload current, in table order.
    std::vector<TWheelsetDef> wheelsets;
    // The initializer is evaluated before push_back, so only the first axle sees an empty vector
    // and gets the wheel picture; the rest pass nullptr. Each axle's overload current is 1400 plus
    // its own Random(100) draw.
    for (const TVl80tAxle& axle : kVl80tAxles)
        wheelsets.push_back({.X = axle.X,
                             .Y = 367,
                             .MotorType = 880,
                             .OverloadCurrent = static_cast<int16_t>(1400 + Random(100)),
                             .MotorNode = axle.MotorNode,
                             .OverloadNode = axle.OverloadNode,
                             .BrakeCylinder = 17,
                             .Bogie = axle.Bogie,
                             .Picture = wheelsets.empty() ? "koleso.bmp" : nullptr,
                             .Scale = 0.6});
    AddWheelsets(wheelsets, kVl80tFolder);
    AddHandbrakes(kVl80tHandbrakes, kVl80tFolder);
}

} // namespace

// The table, with each node's schematic segments added as the node is.
void Vl80t_BuildCircuit() {
    // The variant decides both the node and link counts handed to the circuit loader and the
    // Variant field, so the two must stay in step with the circuit file.
    const bool variant = Vl80tVariant == 1;
    //                                             k0  k1   k2    k3  k4  k5 k6
    static const TSchemeSheetTotals kSheets = {{{1280, 920, {18, 65, 395, 7, 0, 1, 19}},
                                                {1280, 920, {18, 65, 398, 7, 0, 1, 19}},
                                                {1944, 1530, {10, 246, 1126, 60, 17, 2, 1}},
                                                {1944, 1530, {10, 157, 829, 47, 7, 1, 1}}}};
    TSchemeSheetData sheets;
    // Without the sheets the circuit still loads; only the schematic wiring is skipped, and
    // FinishUnitSchemeSheets is then never called.
    const bool haveSheets = LoadUnitSchemeSheets("data\\vl80t\\sheets.dat", kSheets, sheets);
    if (haveSheets)
        for (int32_t id : {SupplyNode, ReturnNode}) AddSchemeWiresOfNode(sheets, id);
    LoadUnitCircuit("data\\vl80t\\circuit.txt",
                    [&](const TCircuitNotationNode& node, int32_t) {
                        // Called as each node is parsed, so a node's schematic segments are added
                        // in file order alongside the node itself.
                        if (haveSheets) AddSchemeWiresOfNode(sheets, node.Id);
                    },
                    {.IsControl = IsVl80tControl,
                     .Counts = {.Nodes = variant ? 1086 : 1077,
                                .Links = variant ? 310 : 308,
                                .Groups = 0,
                                .Timings = 2},
                     .Variant = variant ? 1 : 0});
    if (haveSheets) FinishUnitSchemeSheets(sheets);
}

void Vl80t_AddBreakers() {
    AddPanelRelays(kVl80tBreakers);
}

void Vl80t_AddTerminals() {
    constexpr int kColumns = 16, kStepX = 40, kStepY = 30;
    for (const TVl80tTerminalBlock& block : kVl80tTerminalBlocks) {
        // Each block is laid out twice, once per section, on views block.View and block.View + 1.
        for (int section = 0; section < 2; ++section) {
            std::vector<TTerminalDef> terminals;
            for (const TVl80tTerminalRun& run : block.Runs)
                for (int k = 0; k < run.Count; ++k) {
                    const int i = static_cast<int>(terminals.size());
                    // Terminals flow row by row, 16 to a row: the 18th terminal (i = 17) lands at
                    // block.X + 40 and block.Y + 30.
                    terminals.push_back({.X = static_cast<int16_t>(block.X + i % kColumns * kStepX),
                                         .Y = static_cast<int16_t>(block.Y + i / kColumns * kStepY),
                                         .Node = run.Node + (section == 1 && run.Twin ? 1 : 0),
                                         .Radius = 7});
                }
            AddTerminals(terminals, static_cast<uint8_t>(block.View + section));
        }
    }
}

// Every node a coil or a control works may fail open. The unit offers more than the
// table holds: the offers past its end are left out.
void Vl80t_AddFaultCandidates() {
    std::vector<TFaultDef> faults;
    // Circuit nodes are 1-based here, so the scan runs from 1 through CircuitNodeCount inclusive.
    for (int32_t k = 1; k <= CircuitNodeCount; ++k) {
        const TCircuitNode& node = CircuitNodes[static_cast<size_t>(k)];
        if (node.DependZ != 0 || node.DependO != 0 || node.Sw != 0)
            faults.push_back({.Node = node.Id, .Mode = kFaultOpen});
    }
    // The max keeps a full or overfull table from turning a negative room into a huge size_t; room
    // 0 leaves the vector empty.
    const size_t room = static_cast<size_t>(std::max(0, kMaxFaultCandidates - FaultCandidateCount));
    if (faults.size() > room) faults.resize(room);
    AddFaultCandidates(faults, false);
}

void Vl80t_Load() {
    // Clears the unit state first, so a second load starts from the defaults.
    Vl80t = {};
    const TSettingEntry locNum = GetSetting("LocNum");
    // Only LocNum 1422 or 1818 selects variant 1; any other value, including one that is not a
    // number, gives 0.
    Vl80tVariant = locNum.IntValue == 1422 || locNum.IntValue == 1818 ? 1 : 0;
    // The circuit has to be built before the fault candidates, which scan the circuit's nodes.
    Vl80t_BuildCircuit();
    Vl80t_AddBreakers();
    Vl80t_AddTerminals();
    Vl80t_SetupPneumatics();
    Vl80t_AddFaultCandidates();
    CabLightColor = 0xDDFFFF;
    CabEyeX = 0.775;
    CabEyeY = 6.0;
    CabEyeZ = 3.55;
    LoadSounds(kVl80tSounds);
    // Cab models and textures are looked up in the LocNum's own folder under data\vl80t.
    for (const char* name : kVl80tCabModels) AddCabModel(CabFile(locNum.Value, name));
    for (const char* name : kVl80tCabTextures) AddCabTexture(CabFile(locNum.Value, name), kNoKey);
    DefaultViewPitch = -7.0;
    AddRunningGear(locNum.Value);
    PlanCabZone = {36, 141, 120, 196};
    PlanLeanOutZone = {190, 190, 207, 297};
    AddPanelViews(kVl80tViews, kVl80tFolder);
    // On a weak computer the four scheme pages are not added at all.
    if (WeakComputer == 0) {
        AddSchemePage("data\\vl80t\\sch_vl80t_silov.bmp", "1 секция");
        AddSchemePage("data\\vl80t\\sch_vl80t_silov.bmp", "2 секция");
        AddSchemePage("data\\vl80t\\sch_vl80t_cu.bmp", "1 секция");
        AddSchemePage("data\\vl80t\\sch_vl80t_cu.bmp", "2 секция");
    }
    AddAnimatedDevices(kVl80tDevices, kVl80tFolder);
    AddControls(kVl80tCabControls, kVl80tFolder);
    AddControls(kVl80tPanelControls, kVl80tFolder);
    // The governor switch is a single definition, passed as a one-element span.
    AddSwitches(std::span(&kVl80tGovernorSwitch, 1), kVl80tFolder);
}
