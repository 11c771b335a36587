// Load of the diesel family: air system, the M62's one-node circuit, cab light and eye,
// schematic page, sounds, cab models, sections with their running gear, hand brakes,
// the plan view and the keyboard controls, from the unit's tables.
#include "base/driver_input.h"
#include "base/engine_loads.h"
#include "base/morvane_header.h"
#include "base/random.h"
#include "base/receiver_frames.h"
#include "base/settings.h"
#include "base/unit_io.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/scheme.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "platform/clipboard.h"
#include "units/diesel/diesel_constants.h"
#include "units/diesel/diesel_roles.h"
#include "units/diesel/diesel_state.h"

#include <string>

TDieselState Diesel;
const TDieselConstants* DieselUnit = &kM62Constants;

namespace {

const TDieselConstants& Unit() {
    return *DieselUnit;
}

// "data\<folder>\<LocNum>" + name (the names begin with their separator); rebuilt from
// the setting for every file.
std::string CabFile(const char* name) {
    return std::string("data\\") + Unit().Folder + "\\" + GetSetting("LocNum").Value + name;
}

constexpr TVolumeDef kVolumes[] = {
    {.Id = 1, .Litres = 20, .Pressure = 5.0f},
    {.Id = 2, .Litres = 10, .Pressure = 5.0f},
    {.Id = 8, .Litres = 1800, .Pressure = 7.0f},
    {.Id = 17, .Litres = 40},
    {.Id = 91, .Litres = 40},
    {.Id = 92, .Litres = 40},
};

constexpr TGaugeDef kGauges[] = {
    {.Volume = 1, .Kind = 2, .Scale = 0.5f, .Rate = 15},
    {.Volume = 2, .Kind = 2, .Scale = 0.5f, .Rate = 15},
    {.Volume = 8, .Kind = 2, .Scale = 0.5f, .Rate = 15},
    {.Volume = 17, .Kind = 2, .Scale = 0.5f, .Rate = 15},
};

void SetupPneumatics() {
    AddVolumes(kVolumes);
    AddCocks(Unit().Cocks);
    TrainPipeCockId = 3;
    BrakeValveCockId = 1;
    EmergencyValveId = 2;
    AddGauges(kGauges);
}

// The M62's one node and its wires on the sheet the load adds next.
void BuildOneNodeCircuit() {
    const int32_t node = Unit().OwnNode;
    AddCircuitNode(node, node, 0, 1, 0, 0, 0, 0);
    for (const TDieselWire& w : Unit().Wires) AddWire(node, 1, w.X1, w.Y1, w.X2, w.Y2, 2);
}

void LoadCab() {
    for (const char* name : Unit().CabModelFiles) AddCabModel(CabFile(name));
    AddCabTexture(CabFile(Unit().CabTexture), -1);
    AddCabTexture(CabFile(Unit().BodyTexture), -1);
}

// The trailing section's body, drawn with the train's vehicles.
void LoadSecondBody() {
    if (Unit().SecondBody == nullptr || LocoSectionCount < 2) return;
    LocoSections[1].BodyModel = PanelEngineLoadModel(CabFile(Unit().SecondBody));
    LocoSections[1].BodyTexture = CabTextures.size() > 2 ? CabTextures[2] : 0;
}

void AddRunningGear() {
    const TSectionDef section{
        .Kind = 2, .BatteryNode = 0, .ChargerNode = 0, .BatteryCapacity = 5760000};
    for (int s = 0; s < Unit().Sections; ++s) AddSections(std::span(&section, 1));
    LoadSecondBody();
    AddBogies(Unit().Bogies, Unit().Folder);
    if (BogieCount >= 1) {
        Bogies[1].Direction = 0;
        if (Unit().ReadsReceiver) Bogies[1].TractionOn = 1;
    }
    AddWheelsets(Unit().Wheelsets, Unit().Folder);
    RandomReseed();
    AddHandbrakes(Unit().Handbrakes, Unit().Folder);
}

// A receiver window at load: the companion program drives, so the hand brakes are off
// and the first two cocks (train pipe, driver's valve) open.
void ReceiverAtLoad() {
    if (!Unit().ReadsReceiver || !FindWindowByTitle(kReceiverWindowTitle)) return;
    for (int h = 1; h <= 2 && h <= HandbrakeCount; ++h)
        Handbrakes[static_cast<size_t>(h)].Applied = 0;
    for (int c = 1; c <= 2 && c <= AirCockCount; ++c) AirCocks[static_cast<size_t>(c)].State = 1;
}

void LoadUnit(const TDieselConstants& unit) {
    DieselUnit = &unit;
    Diesel = {};
    SetupPneumatics();
    if (unit.OwnNode != 0) BuildOneNodeCircuit();
    CabLightColor = 0xDDFFFF;
    CabLightX = unit.CabLightX;
    CabLightY = unit.CabLightY;
    CabLightZ = unit.CabLightZ;
    if (unit.SetsViewOffsetZ) ViewOffsetZ = 0.05;
    CabEyeX = unit.CabEyeX;
    CabEyeY = unit.CabEyeY;
    CabEyeZ = unit.CabEyeZ;
    if (WeakComputer == 0) AddSchemePage("data\\m62\\sch_m62.bmp", "");
    LoadSounds(unit.Sounds);
    LoadCab();
    DefaultViewPitch = unit.DefaultViewPitch;
    AddRunningGear();
    PlanCabZone = unit.CabZone;
    PlanLeanOutZone = unit.LeanOutZone;
    AddPanelView(0, 0, 0, 0, 0, UnitPicture(unit.Folder, unit.Plan), "");
    AddControls(unit.Controls, unit.Folder);
    ReceiverAtLoad();
}

} // namespace

void M62_Load() {
    LoadUnit(kM62Constants);
}

void Te10u_Load() {
    LoadUnit(kTe10uConstants);
}

// Nothing of the unit's own to free: section 2's body is one of the engine's models,
// which go with the engine at exit.
void Diesel_Free() {}

float Diesel_RunningLevel(uint8_t section) {
    if (section < 1 || section > DieselUnit->Sections) return -1.0f;
    return DieselLevel(section - 1);
}
