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
#include "world/windscreen.h"

namespace {

const TChs4LoadTables& Tables() {
    return *Chs4Unit->Tables;
}

// The cab folder: "Data\<unit>\<LocNum>\", or "Data\<unit>\" without a LocNum.
std::string CabFile(const char* name) {
    const std::string locNum = GetSetting("LocNum").Value;
    std::string folder = std::string("Data\\") + Tables().Folder + "\\";
    if (!locNum.empty()) folder += locNum + "\\";
    return folder + name;
}

void AddControls(std::span<const TChs4ControlDef> controls) {
    for (const TChs4ControlDef& c : controls) {
        int32_t start = c.Start;
        if (c.Rule == TChs4Start::Random20) start = Random(20);
        if (c.Rule == TChs4Start::Coin) start = Random(2);
        if (c.Max > 0 && start > c.Max) start = c.Max;
        AddCabControl(c.Id, static_cast<int8_t>(start), c.Key, c.Max, c.View, c.X, c.Y, c.Scale);
        TCabControl& added = CabControls[static_cast<size_t>(CabControlCount)];
        if (added.Id != c.Id) continue; // refused by a full registry
        added.ClickKind = c.Click;
        for (int p = 0; p < 3; ++p)
            if (c.Pictures[p] != nullptr)
                added.Textures[p] =
                    static_cast<uint16_t>(PanelEngineLoadTexture(c.Pictures[p], 0, c.ColourKey));
        // Switch 330 of the emergency notching is found at 1 one load in forty; 8191
        // always starts off, whatever its registration drew.
        if (c.Id == 36) {
            TCabControl* emergency = FindCabControl(330);
            if (emergency != nullptr) {
                const int32_t draw = Random(20);
                emergency->Position = static_cast<int8_t>(draw > 0 ? 0 : Random(2));
            }
            if (TCabControl* feed = FindCabControl(8191)) feed->Position = 0;
            RandomReseed();
        }
    }
}

void AddPanelViews() {
    std::string previous;
    for (size_t k = 0; k < kChs4Views.size(); ++k) {
        const TChs4ViewDef& v = kChs4Views[k];
        AddPanelView(k == 0 ? 0 : 1, v.X1, v.Y1, v.X2, v.Y2,
                     v.Picture != nullptr ? Chs4DataFile(v.Picture) : std::string(), v.Caption);
    }
}

void AddAnimatedDevices() {
    for (const TChs4DeviceDef& d : kChs4Devices)
        AddAnimatedDevice(d.Minus ? NodeMinusRef(d.Node) : NodePlusRef(d.Node), d.X, d.Y, d.View,
                          d.Base != nullptr ? Chs4DataFile(d.Base) : std::string(), d.Scale, 255);
}

// A picture of the unit's panel folder unless its name gives a folder.
std::string PanelPicture(const char* name) {
    return std::string(name).find('\\') == std::string::npos ? Chs4DataFile(name) : name;
}

void AddSwitches(std::span<const TChs4SwitchDef> switches, bool& reseeded) {
    for (const TChs4SwitchDef& s : switches) {
        if (s.MayStartOff && !reseeded) {
            RandomReseed();
            reseeded = true;
        }
        AddPanelSwitch(s.Id, s.View, s.HasOn, s.HasOff, s.ClosesNode, s.X, s.Y, s.Scale);
        TPanelSwitch& added = PanelSwitches[static_cast<size_t>(PanelSwitchCount)];
        for (int k = 0; k < kSwitchTextureCount; ++k)
            if (s.Pictures[k] != nullptr)
                added.Textures[k] = static_cast<uint16_t>(
                    PanelEngineLoadTexture(PanelPicture(s.Pictures[k]), 0, s.ColourKey));
        if (s.MayStartOff && Random(20) == 0) added.State = kSwitchOff;
    }
}

void AddDoors() {
    uint16_t picture = 0;
    for (const TChs4DoorDef& d : Tables().Doors) {
        const uint8_t state = d.Start == TChs4DoorStart::Random20 ? Random(20) : 1;
        AddPanelDoor(state, d.View, d.X1, d.Y1, d.X2, d.Y2, d.Node, d.Sliding);
        if (d.Picture != nullptr) picture = LoadTextureAuto(d.Picture, 0, d.ColourKey);
        PanelDoors[static_cast<size_t>(PanelDoorCount)].Texture = picture;
    }
}

struct TAxleDef {
    int16_t X, OverloadCurrent;
    int32_t MotorNode, OverloadNode, BrakeCylinder;
    uint8_t Bogie;
};

constexpr TAxleDef kAxles[] = {
    {82, 1860, 50, 250112, 9111, 1},  {222, 1840, 51, 260112, 9111, 1},
    {362, 1820, 52, 270112, 9111, 1}, {653, 1800, 53, 270212, 9116, 2},
    {795, 1780, 54, 260212, 9116, 2}, {934, 1760, 55, 250212, 9116, 2},
};

void AddRunningGear() {
    AddLocoSection(2, 809, 80312, 5760000, 1, 2);
    TLocoSection& section = LocoSections[0];
    section.PantographAirVolume[0] = 3980;
    section.PantographAirVolume[1] = 3990;
    section.PantographPictureX[0] = 182;
    section.PantographPictureX[1] = 757;
    section.PantographPictureY[0] = section.PantographPictureY[1] = 245;
    section.PantographPictureScale[0] = section.PantographPictureScale[1] = 2.0f;
    section.ControllerPosition = 0.25f; // the servo's start angle 15
    section.BrakeUnit.AuxReservoir.Volume = 57.0f;
    section.BrakeUnit.BrakeCylinder.Volume = 15.0f;

    RandomReseed();
    const std::string bogie = Chs4DataFile("telega.bmp");
    AddBogie(21, 472, 3, 1, bogie, 1.0f,
             static_cast<int16_t>(Tables().OverVoltageBase + Random(100)), 190);
    AddBogie(593, 472, 3, 1, "", 1.0f, static_cast<int16_t>(Tables().OverVoltageBase + Random(100)),
             191);
    for (const TAxleDef& a : kAxles)
        AddWheelset(a.X, 533, 202, a.OverloadCurrent, a.MotorNode, a.OverloadNode, a.BrakeCylinder,
                    a.Bogie, a.X == 82 ? Chs4DataFile("koleso.bmp") : "", 0.625);

    RandomReseed();
    AddHandbrake(static_cast<int8_t>(-Random(3)), 1, 0, 433, 1.0f, 1);
    if (HandbrakeCount >= 1) {
        Handbrakes[HandbrakeCount].TextureReleased =
            LoadTextureAuto(Chs4DataFile("handbrake0.bmp"), 0, kNoKey);
        Handbrakes[HandbrakeCount].TextureApplied =
            LoadTextureAuto(Chs4DataFile("handbrake1.bmp"), 0, kNoKey);
    }
    AddHandbrake(static_cast<int8_t>(-Random(3)), 6, 991, 433, 1.0f, 1);
}

struct THeatDef {
    int32_t Node;
    int16_t X1, Y1, X2, Y2;
    float Heat, Cool;
    int32_t Fan; // 0 none
};

constexpr THeatDef kHeated[] = {
    {50, 42, 466, 146, 532, 2, 2, 2390},        {51, 201, 466, 305, 532, 2, 2, 2390},
    {52, 333, 466, 438, 532, 2, 2, 2390},       {53, 577, 466, 682, 532, 2, 2, 2440},
    {54, 714, 466, 819, 532, 2, 2, 2440},       {55, 851, 466, 956, 532, 2, 2, 2440},
    {8012, 346, 415, 429, 469, 2, 2, 2400},     {8034, 346, 415, 429, 469, 2, 2, 2400},
    {8056, 346, 415, 429, 469, 2, 2, 2400},     {8156, 600, 415, 677, 469, 2, 2, 2450},
    {8134, 600, 415, 677, 469, 2, 2, 2450},     {81120, 600, 415, 677, 469, 2, 2, 2450},
    {15, 477, 402, 558, 469, 0.05f, 0, 15},     {20, 199, 381, 235, 426, 0.03f, 0, 20},
    {22, 793, 383, 828, 426, 0.03f, 0, 22},     {823, 450, 516, 564, 550, 1, 1, 823},
    {2430, 241, 362, 367, 490, 0.12f, 0, 2430}, {2480, 691, 362, 820, 490, 0.12f, 0, 2480},
    {153, 485, 339, 512, 364, 0, 0, 0},
};

void AddHeatedElements() {
    for (const THeatDef& h : kHeated)
        AddHeatedElement(1, h.X1, h.Y1, h.X2, h.Y2, h.Heat, h.Cool, h.Node,
                         h.Fan != 0 ? NodePlusRef(h.Fan) : TByteRef{});
}

} // namespace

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
constexpr int32_t TChs4CabHandles::*kPictureSlots[kChs4PictureCount] = {
    &TChs4CabHandles::BodyPicture,
    &TChs4CabHandles::DeskPicture,
    &TChs4CabHandles::InsidePicture,
    &TChs4CabHandles::BacklightPicture,
};

} // namespace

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
    for (const TChs4SoundDef& s : Tables().Sounds) SoundLoadWav(s.File, s.Slot, s.Loop, s.Gain);
    // The first logic step asks for the main switch's opening sound while it is open
    // already; remembered as on, it does not play.
    SoundSlotState[21] = 1.0f;
}

namespace {

void LoadUnit(const TChs4Constants& unit) {
    Chs4Unit = &unit;
    Chs4 = {};
    const TChs4LoadTables& t = Tables();
    Chs4_LoadModels();
    Chs4_LoadSounds();
    Chs4_BuildCircuit();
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
    for (int angle = 10; angle <= 45; angle += 5)
        AddCabTexture(Chs4DataFile(("p157_" + std::to_string(angle) + ".bmp").c_str()), kNoKey);
    AddControls(t.Controls);
    PlanCabZone = {t.PlanCabZone[0], t.PlanCabZone[1], t.PlanCabZone[2], t.PlanCabZone[3]};
    PlanLeanOutZone = {127, 340, 148, 453};
    AddPanelViews();
    AddAnimatedDevices();
    bool reseeded = false; // once, before the first motor isolator
    AddSwitches(t.Switches, reseeded);
    AddSwitches(kChs4CommonSwitches, reseeded);
    AddSwitches(t.LateSwitches, reseeded);
    AddControls(t.LateControls);
    AddDoors();
    AddRunningGear();
    AddHeatedElements();
}

} // namespace

void Chs4_Load() {
    LoadUnit(kChs4Constants);
}

void Chs4kvr_Load() {
    LoadUnit(kChs4kvrConstants);
}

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
