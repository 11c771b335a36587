// Load of the ChS4 family: models, pictures and sounds, the circuit and air system, and
// every registration of the panels and the running gear, from the unit's tables.
#include "units/chs4/chs4_data.h"

#include "base/driver_input.h"
#include "base/engine_loads.h"
#include "base/morvane_header.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/scheme.h"
#include "equipment/sound.h"
#include "equipment/vehicle_registries.h"
#include "units/chs4/chs4_constants.h"
#include "units/chs4/chs4_load_tables.h"
#include "units/chs4/chs4_state.h"
#include "units/kit/panel_registration.h"
#include "units/kit/running_gear_registration.h"
#include "world/windscreen.h"

namespace {

// Dereferences Chs4Unit, so it is valid only after LoadUnit has set the unit.
const TChs4LoadTables& Tables() {
    return *Chs4Unit->Tables;
}

// The cab folder: "Data\<unit>\<LocNum>\", or "Data\<unit>\" without a LocNum.
std::string CabFile(const char* name) {
    // Example: folder "chs4" with LocNum "7" and name "a.bmp" gives "Data\chs4\7\a.bmp"; an empty
    // LocNum gives "Data\chs4\a.bmp".
    const std::string locNum = GetSetting("LocNum").Value;
    std::string folder = std::string("Data\\") + Tables().Folder + "\\";
    if (!locNum.empty()) folder += locNum + "\\";
    return folder + name;
}

} // namespace

// Switch 330 of the emergency notching is found at 1 one load in forty; 8191 always
// starts off, whatever its registration drew. Made right after control 36.
void Chs4_DrawEmergencyNotching() {
    // Control 330 ends at 1 only if Random(20) comes out 0 and then Random(2) comes out 1; any
    // other draw leaves it at 0. A missing control is skipped without a draw.
    TCabControl* emergency = FindCabControl(330);
    if (emergency != nullptr) {
        const int32_t draw = Random(20);
        emergency->Position = static_cast<int8_t>(draw > 0 ? 0 : Random(2));
    }
    if (TCabControl* feed = FindCabControl(8191)) feed->Position = 0;
    RandomReseed();
}

namespace {

// The family's only section. It is passed to AddSections as a one-element span.
constexpr TSectionDef kSection{
    .Kind = 2,
    .BatteryNode = 809,
    .ChargerNode = 80312,
    .BatteryCapacity = 5760000,
    .PantographNode = {1, 2},
    .PantographAirVolume = {3980, 3990},
    .PantographPictureX = {182, 757},
    .PantographPictureY = {245, 245},
    .PantographPictureScale = {2.0f, 2.0f},
    .ControllerPosition = 0.25f, // the servo's start angle 15
    .AuxReservoirLitres = 57.0f,
    .BrakeCylinderLitres = 15.0f,
};

// Six motored wheelsets, three per bogie, with overload currents falling by 20 from 1860 to 1760.
// Bogie 1 uses brake cylinder 9111 and bogie 2 uses 9116. Motor nodes 50 to 55 match the first six
// entries of kHeated.
constexpr TWheelsetDef kAxles[] = {
    {.X = 82,
     .Y = 533,
     .MotorType = 202,
     .OverloadCurrent = 1860,
     .MotorNode = 50,
     .OverloadNode = 250112,
     .BrakeCylinder = 9111,
     .Bogie = 1,
     .Picture = "koleso.bmp",
     .Scale = 0.625},
    {.X = 222,
     .Y = 533,
     .MotorType = 202,
     .OverloadCurrent = 1840,
     .MotorNode = 51,
     .OverloadNode = 260112,
     .BrakeCylinder = 9111,
     .Bogie = 1,
     .Scale = 0.625},
    {.X = 362,
     .Y = 533,
     .MotorType = 202,
     .OverloadCurrent = 1820,
     .MotorNode = 52,
     .OverloadNode = 270112,
     .BrakeCylinder = 9111,
     .Bogie = 1,
     .Scale = 0.625},
    {.X = 653,
     .Y = 533,
     .MotorType = 202,
     .OverloadCurrent = 1800,
     .MotorNode = 53,
     .OverloadNode = 270212,
     .BrakeCylinder = 9116,
     .Bogie = 2,
     .Scale = 0.625},
    {.X = 795,
     .Y = 533,
     .MotorType = 202,
     .OverloadCurrent = 1780,
     .MotorNode = 54,
     .OverloadNode = 260212,
     .BrakeCylinder = 9116,
     .Bogie = 2,
     .Scale = 0.625},
    {.X = 934,
     .Y = 533,
     .MotorType = 202,
     .OverloadCurrent = 1760,
     .MotorNode = 55,
     .OverloadNode = 250212,
     .BrakeCylinder = 9116,
     .Bogie = 2,
     .Scale = 0.625},
};

// One handbrake at each end, on wheelsets 1 and 6, each starting with a random draw.
constexpr THandbrakeDef kHandbrakes[] = {
    {.Start = THandbrakeStart::Random3,
     .Wheelset = 1,
     .X = 0,
     .Y = 433,
     .Released = "handbrake0.bmp",
     .Applied = "handbrake1.bmp"},
    {.Start = THandbrakeStart::Random3, .Wheelset = 6, .X = 991, .Y = 433},
};

// Order matters for the draws: there is a reseed before the bogies' over-voltage spreads and
// another before the handbrakes' random starts. The wheelsets sit between the two.
void AddRunningGear() {
    AddSections(std::span(&kSection, 1));
    // A bogie's over-voltage limit is the unit's base and a draw of up to 99 more.
    const int16_t base = Tables().OverVoltageBase;
    // Built at run time rather than constexpr because the limit base comes from the unit's tables.
    // Example: a base of 2000 gives limits from 2000 to 2099.
    const TBogieDef bogies[] = {
        {.X = 21,
         .Y = 472,
         .Axles = 3,
         .Section = 1,
         .Picture = "telega.bmp",
         .OverVoltageLimit = base,
         .OverVoltageSpread = 100,
         .ProtectionNode = 190},
        {.X = 593,
         .Y = 472,
         .Axles = 3,
         .Section = 1,
         .OverVoltageLimit = base,
         .OverVoltageSpread = 100,
         .ProtectionNode = 191},
    };
    RandomReseed();
    AddBogies(bogies, Tables().Folder);
    AddWheelsets(kAxles, Tables().Folder);
    RandomReseed();
    AddHandbrakes(kHandbrakes, Tables().Folder);
}

// Several elements share one rectangle, such as 8012, 8034 and 8056. Node 15 is the one the drive
// 157 view's thermometer reads. Node 153 is the heating winding; HeatingWinding changes its
// temperature directly, so its heat and cool rates are 0.
constexpr THeatDef kHeated[] = {
    {.Node = 50, .X1 = 42, .Y1 = 466, .X2 = 146, .Y2 = 532, .Heat = 2, .Cool = 2, .Fan = 2390},
    {.Node = 51, .X1 = 201, .Y1 = 466, .X2 = 305, .Y2 = 532, .Heat = 2, .Cool = 2, .Fan = 2390},
    {.Node = 52, .X1 = 333, .Y1 = 466, .X2 = 438, .Y2 = 532, .Heat = 2, .Cool = 2, .Fan = 2390},
    {.Node = 53, .X1 = 577, .Y1 = 466, .X2 = 682, .Y2 = 532, .Heat = 2, .Cool = 2, .Fan = 2440},
    {.Node = 54, .X1 = 714, .Y1 = 466, .X2 = 819, .Y2 = 532, .Heat = 2, .Cool = 2, .Fan = 2440},
    {.Node = 55, .X1 = 851, .Y1 = 466, .X2 = 956, .Y2 = 532, .Heat = 2, .Cool = 2, .Fan = 2440},
    {.Node = 8012, .X1 = 346, .Y1 = 415, .X2 = 429, .Y2 = 469, .Heat = 2, .Cool = 2, .Fan = 2400},
    {.Node = 8034, .X1 = 346, .Y1 = 415, .X2 = 429, .Y2 = 469, .Heat = 2, .Cool = 2, .Fan = 2400},
    {.Node = 8056, .X1 = 346, .Y1 = 415, .X2 = 429, .Y2 = 469, .Heat = 2, .Cool = 2, .Fan = 2400},
    {.Node = 8156, .X1 = 600, .Y1 = 415, .X2 = 677, .Y2 = 469, .Heat = 2, .Cool = 2, .Fan = 2450},
    {.Node = 8134, .X1 = 600, .Y1 = 415, .X2 = 677, .Y2 = 469, .Heat = 2, .Cool = 2, .Fan = 2450},
    {.Node = 81120, .X1 = 600, .Y1 = 415, .X2 = 677, .Y2 = 469, .Heat = 2, .Cool = 2, .Fan = 2450},
    {.Node = 15, .X1 = 477, .Y1 = 402, .X2 = 558, .Y2 = 469, .Heat = 0.05f, .Cool = 0, .Fan = 15},
    {.Node = 20, .X1 = 199, .Y1 = 381, .X2 = 235, .Y2 = 426, .Heat = 0.03f, .Cool = 0, .Fan = 20},
    {.Node = 22, .X1 = 793, .Y1 = 383, .X2 = 828, .Y2 = 426, .Heat = 0.03f, .Cool = 0, .Fan = 22},
    {.Node = 823, .X1 = 450, .Y1 = 516, .X2 = 564, .Y2 = 550, .Heat = 1, .Cool = 1, .Fan = 823},
    {.Node = 2430,
     .X1 = 241,
     .Y1 = 362,
     .X2 = 367,
     .Y2 = 490,
     .Heat = 0.12f,
     .Cool = 0,
     .Fan = 2430},
    {.Node = 2480,
     .X1 = 691,
     .Y1 = 362,
     .X2 = 820,
     .Y2 = 490,
     .Heat = 0.12f,
     .Cool = 0,
     .Fan = 2480},
    {.Node = 153, .X1 = 485, .Y1 = 339, .X2 = 512, .Y2 = 364, .Heat = 0, .Cool = 0},
};

} // namespace

// Panel data lives under lower-case "data\<folder>\" with no LocNum level, unlike CabFile.
std::string Chs4DataFile(const char* name) {
    return std::string("data\\") + Tables().Folder + "\\" + name;
}

namespace {

// Where each model and picture role of the tables lands among the cab's handles.
constexpr int32_t TChs4CabHandles::*kModelSlots[kChs4ModelCount] = {
    &TChs4CabHandles::Walls,          &TChs4CabHandles::Desk,
    &TChs4CabHandles::Controller,     &TChs4CabHandles::PressureNeedle,
    &TChs4CabHandles::RotarySwitch,   &TChs4CabHandles::Dial,
    &TChs4CabHandles::Reverser,       &TChs4CabHandles::PositionIndicator,
    &TChs4CabHandles::ElectricNeedle, &TChs4CabHandles::Lamp,
    &TChs4CabHandles::Body,           &TChs4CabHandles::SignalHead,
    &TChs4CabHandles::Backlight,
};
// Indexed by TChs4Picture, just as kModelSlots is indexed by TChs4Model. Reordering either enum
// would send files to the wrong handles.
constexpr int32_t TChs4CabHandles::*kPictureSlots[kChs4PictureCount] = {
    &TChs4CabHandles::BodyPicture,
    &TChs4CabHandles::DeskPicture,
    &TChs4CabHandles::InsidePicture,
    &TChs4CabHandles::BacklightPicture,
};

} // namespace

// A model role with no file name gets handle 0. Lamp pictures fill LampPictures in table order,
// and any names beyond its size are ignored. The desk is loaded as TGA; the backlight uses the red
// key while the other pictures use none.
void Chs4_LoadModels() {
    const TChs4LoadTables& t = Tables();
    TChs4CabHandles& cab = Chs4.Cab;
    for (int m = 0; m < kChs4ModelCount; ++m)
        cab.*kModelSlots[m] =
            t.ModelFiles[m] != nullptr ? PanelEngineLoadModel(CabFile(t.ModelFiles[m])) : 0;
    for (const char* name : t.CabModelFiles) AddCabModel(CabFile(name));
    cab.BodyPicture = PanelEngineLoadTexture(CabFile(t.PictureFiles[kChs4PictureBody]), 0, kNoKey);
    cab.DeskPicture = PanelEngineLoadTga(CabFile(t.PictureFiles[kChs4PictureDesk]));
    cab.InsidePicture =
        PanelEngineLoadTexture(CabFile(t.PictureFiles[kChs4PictureInside]), 0, kNoKey);
    size_t lamp = 0;
    for (const char* name : t.LampFiles)
        if (lamp < std::size(cab.LampPictures))
            cab.LampPictures[lamp++] = PanelEngineLoadTexture(CabFile(name), 0, kNoKey);
    cab.BacklightPicture =
        PanelEngineLoadTexture(CabFile(t.PictureFiles[kChs4PictureBacklight]), 0, kKeyRed);
    DefaultViewOffsetX = 0.0;
    DefaultViewPitch = -6.0;
}

void Chs4_LoadSounds() {
    LoadSounds(Tables().Sounds);
    // The first logic step asks for the main switch's opening sound while it is open
    // already; remembered as on, it does not play.
    SoundSlotState[21] = 1.0f;
}

namespace {

// Chs4Unit must be set first, because Tables() and the later steps read it. Resetting Chs4 clears
// the previous unit's state and handles before anything is loaded.
void LoadUnit(const TChs4Constants& unit) {
    Chs4Unit = &unit;
    Chs4 = {};
    const TChs4LoadTables& t = Tables();
    Chs4_LoadModels();
    Chs4_LoadSounds();
    Chs4_BuildCircuit();
    // The main switch node is forced open only if the circuit has one.
    if (FindCircuitNode(6) != 0) CircuitNodeById(6).Closed = 0; // main switch open
    Chs4_SetupPneumatics();
    Chs4_AddPanelRelays();
    t.AddTerminals();
    Chs4_AddFaultCandidates();
    BatteryVoltmeter = 50.0;
    RandomReseed();
    CabEyeX = 0.6;
    CabEyeY = 7.8;
    CabEyeZ = 3.65;
    if (t.SetsWiper) {
        WiperLimit = 50.0f;
        WiperAngle = 50.0;
        WiperDrawAngle = 50.0;
    }
    if (!WeakComputer) {
        AddSchemePage(Chs4DataFile("chs4_silov.bmp"), "");
        AddSchemePage(Chs4DataFile("chs4_52Е4.bmp"), "");
    }
    // Appends the eight drive 157 pictures in angle order. Chs4ServoDriveOps indexes them by
    // (angle − 10) / 5 from its firstPicture, so the order of the AddCabTexture calls matters.
    for (int angle = 10; angle <= 45; angle += 5)
        AddCabTexture(Chs4DataFile(("p157_" + std::to_string(angle) + ".bmp").c_str()), kNoKey);
    // Registration order follows the tables' rules: controls before the panel views, then the
    // unit's own switches, then a reseed before the family's common switches. After those come the
    // unit's late switches, then its late controls.
    AddControls(t.Controls, t.Folder);
    PlanCabZone = {t.PlanCabZone[0], t.PlanCabZone[1], t.PlanCabZone[2], t.PlanCabZone[3]};
    PlanLeanOutZone = {127, 340, 148, 453};
    AddPanelViews(kChs4Views, t.Folder);
    AddAnimatedDevices(kChs4Devices, t.Folder);
    AddSwitches(t.Switches, t.Folder);
    RandomReseed(); // for the motor isolators' draws
    AddSwitches(kChs4CommonSwitches, t.Folder);
    AddSwitches(t.LateSwitches, t.Folder);
    AddControls(t.LateControls, t.Folder);
    AddDoors(t.Doors, t.Folder);
    AddRunningGear();
    AddHeatedElements(kHeated);
}

} // namespace

void Chs4_Load() {
    LoadUnit(kChs4Constants);
}

// Same load as Chs4_Load, with the ChS4KVR's constants.
void Chs4kvr_Load() {
    LoadUnit(kChs4kvrConstants);
}

// Frees every model slot and the body, desk and inside pictures, zeroing each slot. A second call
// therefore frees nothing twice.
void Chs4_Free() {
    TChs4CabHandles& cab = Chs4.Cab;
    for (int32_t TChs4CabHandles::*slot : kModelSlots) {
        if (cab.*slot != 0 && FreeModel != nullptr) FreeModel(cab.*slot);
        cab.*slot = 0;
    }
    for (int k : {kChs4PictureBody, kChs4PictureDesk, kChs4PictureInside}) {
        if (cab.*kPictureSlots[k] != 0 && FreeTexture != nullptr)
            FreeTexture(cab.*kPictureSlots[k]);
        cab.*kPictureSlots[k] = 0;
    }
}
