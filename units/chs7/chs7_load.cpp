// The ChS7's load (sounds, models and pictures, air system, sections and running gear,
// its plan view and the EPK key), its ready-to-drive reset and its free.
#include "base/driver_input.h"
#include "base/engine_loads.h"
#include "base/settings.h"
#include "base/unit_io.h"
#include "equipment/cab_controls.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"
#include "units/chs7/chs7.h"
#include "units/chs7/chs7_state.h"
#include "units/kit/panel_registration.h"
#include "units/kit/running_gear_registration.h"
#include "world/lead_section.h"
#include "world/windscreen.h"

#include <string>

namespace {

// The folder name is passed to the bogie, wheelset, handbrake and control registrations and forms
// the cab file paths.
constexpr const char* kFolder = "chs7";

// Slots 7, 10 and 13 are given as numbers, the rest as the unit's constants; one looped sound is
// taken from the chs4 folder.
constexpr TSoundDef kSounds[] = {
    {.File = "Data\\sound\\chs7\\ezda.wav", .Slot = 7, .Loop = true},
    {.File = "Data\\sound\\chs7\\perestuk.wav", .Slot = 10},
    {.File = "Data\\sound\\chs4\\brake_scr.wav", .Slot = 13, .Loop = true},
    {.File = "Data\\sound\\chs7\\vent.wav", .Slot = kChs7SlotFans, .Loop = true},
    {.File = "Data\\sound\\chs7\\bv.wav", .Slot = kChs7SlotMainSwitch, .Gain = 0.3},
    {.File = "Data\\sound\\chs7\\tumbler.wav", .Slot = kChs7SlotClick},
    {.File = "Data\\sound\\chs7\\compr.wav",
     .Slot = kChs7SlotCompressor,
     .Loop = true,
     .Gain = 0.2},
    {.File = "Data\\sound\\chs7\\ted.wav", .Slot = kChs7SlotMotors, .Loop = true, .Gain = 0.25},
    {.File = "Data\\sound\\chs7\\svistok.wav", .Slot = kChs7SlotWhistle, .Loop = true},
    {.File = "Data\\sound\\chs7\\tifon.wav", .Slot = kChs7SlotHorn, .Loop = true},
    {.File = "Data\\sound\\chs7\\ps.wav", .Slot = kChs7SlotController, .Gain = 0.15},
    {.File = "Data\\sound\\chs7\\zhalusi.wav", .Slot = kChs7SlotLouvres},
};

// Cab models by load index 1..26, then the cab textures 1..5 of the locomotive's folder.
constexpr const char* kCabModels[] = {
    "kuzov",          "roof",        "cab",          "pult",        "okna",
    "kontroller",     "reversivka",  "bil-pom_krep", "paketnik",    "limb",
    "strelka_amp",    "strelka_man", "lamp_ept_s",   "lamp_ept_p",  "lamp_ept_t",
    "lamp_pos_0",     "lamp_pos_h",  "lamp_pos_s",   "lamp_pos_sp", "lamp_pos_p",
    "pult_podsvetka", "kuzov_2",     "roof_2",       "komb_kran",   "dvor_kran",
    "lights",
};
// These become cab textures 1..5; LoadModels appends the two louvre pictures as 6 and 7, which the
// panel overlay draws.
constexpr const char* kCabTextures[] = {"kuzov.bmp", "roof.bmp", "cab.bmp", "pult.bmp", "okna.tga"};

// Two sections; the second section's body model and texture are replaced in Chs7_Load.
constexpr TSectionDef kSections[] = {
    {.Kind = 2, .BatteryNode = 0, .ChargerNode = 0, .BatteryCapacity = 5760000},
    {.Kind = 2, .BatteryNode = 0, .ChargerNode = 0, .BatteryCapacity = 5760000},
};

// Four bogies, two per section; only the first names a picture.
constexpr TBogieDef kBogies[] = {
    {.X = 123, .Y = 302, .Axles = 2, .Section = 1, .Picture = "bogie.bmp"},
    {.X = 594, .Y = 302, .Axles = 2, .Section = 1},
    {.X = 123, .Y = 687, .Axles = 2, .Section = 2},
    {.X = 594, .Y = 687, .Axles = 2, .Section = 2},
};

constexpr int16_t kMotorType = 822;
// Every axle shares motor type 822, the locomotive brake cylinder and scale 0.6; only the first
// passes a picture.
constexpr TWheelsetDef Axle(int16_t x, int16_t y, uint8_t bogie, const char* picture = nullptr) {
    return {.X = x,
            .Y = y,
            .MotorType = kMotorType,
            .OverloadCurrent = 0,
            .MotorNode = 0,
            .OverloadNode = 0,
            .BrakeCylinder = kChs7LocoCylinder,
            .Bogie = bogie,
            .Picture = picture,
            .Scale = 0.6};
}
// Eight axles, two on each of bogies 1..4.
constexpr TWheelsetDef kAxles[] = {
    Axle(181, 343, 1, "koleso.bmp"),
    Axle(371, 343, 1),
    Axle(651, 343, 2),
    Axle(842, 343, 2),
    Axle(181, 728, 3),
    Axle(371, 728, 3),
    Axle(651, 728, 4),
    Axle(842, 728, 4),
};

// The handbrakes act on wheelsets 1 and 8, the first and the last axle.
constexpr THandbrakeDef kHandbrakes[] = {
    {.Start = THandbrakeStart::Random3,
     .Wheelset = 1,
     .X = 122,
     .Y = 210,
     .Scale = 0.8f,
     .Released = "handbrake1_0.bmp",
     .Applied = "handbrake1_1.bmp"},
    {.Start = THandbrakeStart::Random3,
     .Wheelset = 8,
     .X = 879,
     .Y = 594,
     .Scale = 0.8f,
     .Released = "handbrake2_0.bmp",
     .Applied = "handbrake2_1.bmp"},
};

constexpr TControlDef kEpkKey[] = {{.Id = kChs7EpkKey, .Key = 'N', .Max = 1}};

// "data\chs7\<LocNum>\<name>"; without a LocNum the name follows the folder's backslash.
std::string CabFile(const std::string& name) {
    return std::string("data\\") + kFolder + "\\" + GetSetting("LocNum").Value + "\\" + name;
}

void LoadModels() {
    const int32_t wiper = PanelEngineLoadModel(CabFile("dvornik.mvm"));
    // The wiper model takes common model slot 40 only if the list already has more than 40
    // entries; otherwise it is loaded and not kept.
    if (CommonModels.size() > 40) CommonModels[40] = static_cast<uint16_t>(wiper);
    // Models get load indices in the order of kCabModels, so index 22 is the second body, which
    // Chs7_Load gives the second section.
    for (const char* name : kCabModels) AddCabModel(CabFile(std::string(name) + ".mvm"));
    for (const char* name : kCabTextures) AddCabTexture(CabFile(name), kNoKey);
    // The louvre pictures come from the folder itself, not from the LocNum subfolder.
    AddCabTexture("data\\chs7\\zhalusi_right.bmp", kNoKey);
    AddCabTexture("data\\chs7\\zhalusi_left.bmp", kNoKey);
}

} // namespace

void Chs7_Load() {
    // Resetting all unit state comes first, so the values set after it are not cleared.
    Chs7 = {};
    Chs7_SetupPneumatics();
    CabEyeX = 0.6;
    CabEyeY = 6.35;
    CabEyeZ = 3.8;
    DefaultViewPitch = -3.0;
    CabLightX = 0.98;
    CabLightY = 7.33;
    CabLightZ = 3.26;
    CabLightColor = 0xDDFFFF;
    WiperLimit = 45.0f;
    WiperAngle = 45.0;
    WiperDrawAngle = 45.0;
    // Both pantograph switches start at -1, which makes the logic step block both pantographs
    // until a switch is moved to 2.
    Chs7.Pantograph1Switch = Chs7.Pantograph2Switch = -1;
    LoadSounds(kSounds);
    LoadModels();
    AddSections(kSections);
    // Guarded by the list sizes, so a load with too few models or textures leaves the second
    // section's body as it was.
    if (LocoSectionCount >= 2 && CabModels.size() > 22 && CabTextures.size() > 1) {
        LocoSections[1].BodyModel = CabModels[22];
        LocoSections[1].BodyTexture = CabTextures[1];
    }
    AddBogies(kBogies, kFolder);
    // The reverser starts in neutral, so the driver must set it with W before the handle acts.
    Bogies[1].Direction = 0;
    AddWheelsets(kAxles, kFolder);
    AddHandbrakes(kHandbrakes, kFolder);
    PlanCabZone = {59, 141, 143, 193};
    PlanLeanOutZone = {183, 157, 217, 266};
    // The only panel view; the overlay reads it as PanelViews[1].
    AddPanelView(0, 0, 0, 0, 0, "data\\chs7\\machinnoe.bmp", "");
    AddControls(kEpkKey, kFolder);
}

void Chs7_Reset() {
    // Only the main reservoir, if registered, and the handbrakes are touched; switches, main
    // switch and controller position keep their values.
    if (TAirVolume* reservoir = FindAirVolume(kChs7MainReservoir)) reservoir->Pressure = 9.0f;
    for (int32_t k = 1; k <= HandbrakeCount; ++k) Handbrakes[static_cast<size_t>(k)].Applied = 0;
}

void Chs7_Free() {}
