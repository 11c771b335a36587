// Load of the multiple units: the air system, the cab's models and pictures, the sounds,
// the cars of the train and their motors, and the enable switch.
#include "base/driver_input.h"
#include "base/load_errors.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "equipment/cab_controls.h"
#include "equipment/dynamics.h"
#include "equipment/panel_registries.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/emu/emu_constants.h"
#include "units/emu/emu_roles.h"
#include "units/emu/emu_state.h"
#include "units/kit/air_registration.h"
#include "units/kit/panel_registration.h"
#include "world/train_wagons.h"
#include "world/windscreen.h"

#include <algorithm>
#include <string>

namespace {

// The valve cock starts open; cock 3 and the emergency cock start closed. Emu_SetupPneumatics adds
// them in two parts.
constexpr TCockDef kCocks[] = {
    {.Id = 3, .X = 0, .Y = 0, .Start = TCockStart::Closed, .Kind = 0, .View = 0, .Scale = 1.0},
    {.Id = kEmuValveCock,
     .X = 0,
     .Y = 0,
     .Start = TCockStart::Open,
     .Kind = 0,
     .View = 0,
     .Scale = 1.0},
    {.Id = kEmuEmergency,
     .X = 0,
     .Y = 0,
     .Start = TCockStart::Closed,
     .Kind = 0,
     .View = 0,
     .Scale = 1.0},
};

// The main tank starts at 6.0, below the governor's 6.5, so the compressor is called for as soon
// as the pantograph voltage passes GovernorVoltage, and it is stopped above 8.0.
constexpr TVolumeDef kVolumes[] = {
    {.Id = kEmuEqualising, .Litres = 20, .Pressure = 5.0f},
    {.Id = kEmuCylinder, .Litres = 40},
    {.Id = kEmuMainTank, .Litres = 1800, .Pressure = 6.0f},
};

// Both units run on the ED4M's sounds.
constexpr TSoundDef kSounds[] = {
    {.File = "Data\\sound\\ed4m\\ezda.wav", .Slot = 7, .Loop = true},
    {.File = "Data\\sound\\ed4m\\perestuk.wav", .Slot = 10},
    {.File = "Data\\sound\\brake_scr.wav", .Slot = 13, .Loop = true},
    {.File = "Data\\sound\\ed4m\\svistok.wav", .Slot = kEmuSlotWhistle, .Loop = true},
    {.File = "Data\\sound\\ed4m\\ted.wav", .Slot = kEmuSlotMotors, .Loop = true},
    {.File = "Data\\sound\\ed4m\\tifon.wav", .Slot = kEmuSlotHorn, .Loop = true},
    {.File = "Data\\sound\\ed4m\\compr.wav", .Slot = kEmuSlotCompressor, .Loop = true},
    {.File = "Data\\sound\\ed4m\\doors.wav", .Slot = kEmuSlotDoors},
};

// By CabModels index 1..14 and CabTextures index 1..4.
constexpr const char* kModels[] = {
    "golova.mvm",     "cab.mvm",        "pult.mvm",        "manometers.mvm", "strelka_man.mvm",
    "reversivka.mvm", "kontroller.mvm", "strelka_amp.mvm", "pric.mvm",       "motor.mvm",
    "hvost.mvm",      "lights.mvm",     "night_prib.mvm",  "raspisanie.mvm",
};
// CabTextures 1..4 follow this list, so picture 1 is the head and picture 4 the car body. Models
// 9, 10 and 11 are the trailer, motor car and tail in kModels' order.
constexpr const char* kPictures[] = {"golova.tga", "cab.tga", "pult.bmp", "kuzov_vag.tga"};
constexpr int kHeadPicture = 1, kCarPicture = 4;
constexpr int kTrailerModel = 9, kMotorModel = 10, kTailModel = 11;

// F + "\" + name, F being "data\<folder>\" and the LocNum setting, at most 60 characters.
std::string CabFile(const char* name) {
    // Only the folder part is cut to 60 characters, before the file name joins it. For example,
    // Folder "ed4m" with LocNum "2" gives data\ed4m\2\cab.mvm.
    std::string folder =
        std::string("data\\") + EmuUnit->Folder + "\\" + GetSetting("LocNum").Value;
    if (folder.size() > 60) folder.resize(60);
    return folder + "\\" + name;
}

int32_t At(const std::vector<uint16_t>& table, int k) {
    return k >= 0 && static_cast<size_t>(k) < table.size() ? table[static_cast<size_t>(k)] : 0;
}

void SetLook(int wagon, int picture, int model) {
    TVehicle& w = Wagons[static_cast<size_t>(wagon)];
    w.DayTexture = At(CabTextures, picture);
    w.NightTexture = 0;
    w.Model = At(CabModels, model);
}

// Motor cars first, then trailers; the last car is the rear head car.
void SetCarLooks() {
    // The car count is clamped to 0..kMaxWagons. With 3 motor cars out of 5, cars 1–3 get the
    // motor model, car 4 a trailer, and car 5 is then overwritten as the tail. A negative motor
    // count makes every car a trailer.
    const int cars = std::clamp(WagonsAmount, 0, kMaxWagons);
    for (int i = 1; i <= std::min(WagonsWithCondition, cars); ++i)
        SetLook(i, kCarPicture, kMotorModel);
    for (int i = std::max(WagonsWithCondition, 0) + 1; i <= cars; ++i)
        SetLook(i, kCarPicture, kTrailerModel);
    if (cars >= 1) SetLook(cars, kHeadPicture, kTailModel);
}

// When AddBogie adds nothing, the count stays put and no wheelsets follow. Otherwise two wheelsets
// are added, carrying the unit's Type as motor type and braked by the cylinder volume.
void AddMotorBogie(bool neutral) {
    const uint8_t before = BogieCount;
    AddBogie(0, 0, 2, 1, "", 1.0f, 0, 0);
    if (BogieCount == before) return;
    if (neutral) Bogies[BogieCount].Direction = 0;
    for (int w = 0; w < 2; ++w)
        AddWheelset(0, 0, static_cast<int16_t>(EmuUnit->Type), 0, 0, 0, kEmuCylinder, BogieCount,
                    "", 1.0);
}

// Two bogies of two motored wheelsets for each motor car, as many as the tables hold.
void AddMotorCars() {
    // A negative count gives no motor cars. Past kEmuMaxMotorCars, the load error names the
    // scenario only when one set a count other than Settings.ini's (single player, a named scenery
    // above 3); then the count is cut.
    int cars = std::max(WagonsWithCondition, 0);
    if (cars > kEmuMaxMotorCars) {
        // The count is Settings.ini's unless a scenario's header gave another.
        const bool fromScenario = scenery > 3 && MultiPlayer == 0 && !SceneryName.empty() &&
                                  GetSetting("WagonsWithCondition").IntValue != cars;
        AddLoadError((fromScenario ? SceneryName : std::string("Settings.ini")) +
                     ": WagonsWithCondition=" + std::to_string(cars) + " моторных вагонов больше " +
                     std::to_string(kEmuMaxMotorCars) + ", ходовая часть взята для " +
                     std::to_string(kEmuMaxMotorCars));
        cars = kEmuMaxMotorCars;
    }
    // Each motor car gets a neutral bogie first, then one that keeps its direction.
    for (int car = 0; car < cars; ++car) {
        AddMotorBogie(true);
        AddMotorBogie(false);
    }
}

// Every wheelset is braked once: the motor cars' by their cylinder, the rest through the
// groups, which press what the train's braking ratio leaves, counted with the cars' mass.
void ShareTrainPressing() {
    // The weight counts 40 per car plus the sections' mass. The groups press the ratio's share
    // less what the motor cylinders already press, never below 0: ratio 33 on 300, less 60, gives
    // 39.
    const double weight = TrainMass + static_cast<double>(SectionMass) * LocoSectionCount;
    SetBrakeGroupsPressing(
        std::max(0.0, BrakePressureOn100 / 100.0 * weight - CylinderShoePressing()));
}

// EmuUnit is set first because CabFile and the bogies read it. Cab models and pictures load before
// SetCarLooks reads them, and TrainMass and the motor cars come before ShareTrainPressing, which
// reads both.
void LoadUnit(const TEmuConstants& unit) {
    EmuUnit = &unit;
    Emu = {};
    Emu_SetupPneumatics();
    DefaultViewPitch = -5.0;
    CabEyeX = static_cast<float>(0.85);
    CabEyeY = static_cast<float>(8.95);
    CabEyeZ = static_cast<float>(3.25);
    WiperLimit = 35.0f;
    WiperAngle = 35.0;
    WiperDrawAngle = 35.0;
    LoadSounds(kSounds);
    for (const char* name : kModels) AddCabModel(CabFile(name));
    for (const char* name : kPictures) AddCabTexture(CabFile(name), -1);
    WagonMass = 40;
    TrainMass = WagonsAmount * 40;
    SetCarLooks();
    WagonLength = 22.0f;
    AddLocoSection(2, 0, 0, 5760000, 0, 0);
    AddMotorCars();
    ShareTrainPressing();
    AddCabControl(kEmuEnable, 0, 'N', 1, 0, 0, 0, 1.0f);
}

} // namespace

// Each cock id is set right after the cock it names is added. Gauges go in as brake pipe (read
// straight from the lead section's field), main tank, cylinder, equalising; the cab's needles
// address gauges by number.
void Emu_SetupPneumatics() {
    AddVolumes(kVolumes);
    AddCocks(std::span(kCocks).first(2));
    BrakeValveCockId = kEmuValveCock;
    AddCocks(std::span(kCocks).subspan(2));
    EmergencyValveId = kEmuEmergency;
    const TGaugeDef gauges[] = {
        {.Value = &LocoSections[0].BrakeUnit.BrakePipe.Pressure,
         .Kind = 2,
         .Scale = 0.5f,
         .Rate = 15},
        {.Volume = kEmuMainTank, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = kEmuCylinder, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = kEmuEqualising, .Kind = 2, .Scale = 0.5f, .Rate = 15},
    };
    AddGauges(gauges);
}

// The two units load alike and differ only in the constants passed.
void Ed4m_Load() {
    LoadUnit(kEd4mConstants);
}

void Ed9m_Load() {
    LoadUnit(kEd9mConstants);
}

void Emu_Reset() {}
void Emu_Free() {}
