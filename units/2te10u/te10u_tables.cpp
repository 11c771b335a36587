// The 2TE10U: two sections with a diesel each, its registrations and where its cab's
// parts are. Its hand brake pictures are the ChS4T's, its sheet and three sounds the
// M62's.
#include "base/settings.h"
#include "engine/Morvane.h"
#include "equipment/traction.h"
#include "units/diesel/diesel_constants.h"

namespace {

using C = TCockStart;

// Fixed data for a two-section diesel, all gathered at the end into kTe10uConstants, the one
// object this file exports. Sounds are bound to slots and cab models are listed by file name.
// Cocks, bogies, wheelsets, hand brakes and key controls each carry their own place and picture.
// The Axle helper fills the fields that every wheelset shares, so the wheelset table gives only
// position, bogie and picture. kCab holds the 3D positions of the cab's parts.
constexpr TSoundDef kSounds[] = {
    {.File = "Data\\sound\\ezda.wav", .Slot = 7, .Loop = true},
    {.File = "Data\\sound\\perestuk.wav", .Slot = 10},
    {.File = "Data\\sound\\brake_scr.wav", .Slot = 13, .Loop = true},
    {.File = "Data\\sound\\2te10u\\diesel1.wav", .Slot = 18, .Loop = true},
    {.File = "Data\\sound\\2te10u\\diesel2.wav", .Slot = 19, .Loop = true},
    {.File = "Data\\sound\\2te10u\\compr.wav", .Slot = 20, .Loop = true},
    {.File = "Data\\sound\\m62\\topl_nasos.wav", .Slot = 21, .Loop = true},
    {.File = "Data\\sound\\m62\\diesel_beg.wav", .Slot = 22, .Gain = 0.5},
    {.File = "Data\\sound\\m62\\diesel_end.wav", .Slot = 23, .Gain = 0.5},
    {.File = "Data\\sound\\2te10u\\diesel3.wav", .Slot = 24, .Loop = true},
    {.File = "Data\\sound\\2te10u\\svistok.wav", .Slot = 25, .Loop = true},
    {.File = "Data\\sound\\2te10u\\tifon.wav", .Slot = 26, .Loop = true},
    {.File = "Data\\sound\\2te10u\\diesel0.wav", .Slot = 27, .Loop = true},
    {.File = "Data\\sound\\2te10u\\diesel4.wav", .Slot = 28, .Loop = true},
};

// Counting from 1, the ninth and tenth names line up with LateLampModel = 9 and LightsModel = 10
// in kCab.
constexpr const char* kCabModels[] = {
    "\\cabpult.mvm", "\\2te10u_a.mvm",      "\\kontroller.mvm",  "\\reversivka.mvm",
    "\\tumb.mvm",    "\\strelka_black.mvm", "\\strelka_red.mvm", "\\pss.mvm",
    "\\propusk.mvm", "\\lights.mvm",
};

constexpr TCockDef kCocks[] = {
    {.Id = 3, .X = 1478, .Y = 902, .Start = C::Closed, .Kind = 0, .View = 1, .Scale = 0.15},
    {.Id = 1, .X = 0, .Y = 0, .Start = C::Closed, .Kind = 0, .View = 0, .Scale = 1.0},
    {.Id = 2, .X = 46, .Y = 425, .Start = C::Random20Closed, .Kind = 0, .View = 1, .Scale = 0.15},
};

// Two bogies per section: section 1 sits on the row near y 405 and section 2 near y 882. Each
// front bogie uses tel1.bmp and each rear one tel2.bmp.
constexpr TBogieDef kBogies[] = {
    {.X = 125, .Y = 405, .Axles = 3, .Section = 1, .Picture = "tel1.bmp"},
    {.X = 884, .Y = 405, .Axles = 3, .Section = 1, .Picture = "tel2.bmp"},
    {.X = 133, .Y = 882, .Axles = 3, .Section = 2, .Picture = "tel1.bmp"},
    {.X = 893, .Y = 883, .Axles = 3, .Section = 2, .Picture = "tel2.bmp"},
};

// Every axle gets the TE10U motor, no overload current or nodes, and scale 0.75. Odd bogies take
// brake cylinder 91 and even ones 92, so Axle(989, 450, 2) gets 92.
constexpr TWheelsetDef Axle(int16_t x, int16_t y, uint8_t bogie, const char* picture = nullptr) {
    return {.X = x,
            .Y = y,
            .MotorType = kMotorTe10u,
            .OverloadCurrent = 0,
            .MotorNode = 0,
            .OverloadNode = 0,
            .BrakeCylinder = bogie % 2 == 1 ? 91 : 92,
            .Bogie = bogie,
            .Picture = picture,
            .Scale = 0.75};
}
// Three axles for each of the four bogies, twelve in all. Only the first names a picture; the rest
// keep the nullptr default.
constexpr TWheelsetDef kWheelsets[] = {
    Axle(201, 450, 1, "data\\loc\\kolpara_tepl.bmp"),
    Axle(364, 450, 1),
    Axle(527, 450, 1),
    Axle(989, 450, 2),
    Axle(1152, 450, 2),
    Axle(1315, 450, 2),
    Axle(209, 927, 3),
    Axle(372, 927, 3),
    Axle(536, 927, 3),
    Axle(998, 927, 4),
    Axle(1159, 927, 4),
    Axle(1323, 927, 4),
};

// Borrowed from the ChS4T's folder.
constexpr THandbrakeDef kHandbrakes[] = {
    {.Start = THandbrakeStart::Random3,
     .Wheelset = 1,
     .X = 170,
     .Y = 248,
     .Released = "data\\chs4t\\handbrake1_0.bmp",
     .Applied = "data\\chs4t\\handbrake1_1.bmp",
     .ColourKey = kKeyRed},
    {.Start = THandbrakeStart::Random3,
     .Wheelset = 12,
     .X = 1321,
     .Y = 752,
     .Released = "data\\chs4t\\handbrake2_0.bmp",
     .Applied = "data\\chs4t\\handbrake2_1.bmp",
     .ColourKey = kKeyRed},
};

// Ids 11 and 12, 21 and 22, and 5 come back in kTe10uConstants as the pump switches, the start
// buttons and the cab light switch. The switches have Max 1 and the start buttons Max 0.
constexpr TControlDef kControls[] = {
    {.Id = 11, .Key = 'O', .Max = 1}, {.Id = 21, .Key = 'J', .Max = 0},
    {.Id = 12, .Key = 'P', .Max = 1}, {.Id = 22, .Key = 'K', .Max = 0},
    {.Id = 3, .Key = 'B', .Max = 0},  {.Id = 4, .Key = VK_SPACE, .Max = 0},
    {.Id = 5, .Key = 'G', .Max = 1},  {.Id = 1505, .Key = 'N', .Max = 1},
};

// The second number of each pair is a slot from kSounds: 18, 19, 24 and 28 hold diesel1, diesel2,
// diesel3 and diesel4.
constexpr TDieselBand kBands[] = {{0, 18}, {3, 19}, {7, 24}, {11, 28}};

// AxleY holds six values, one per axle of a section's two three-axle bogies. The two windscreens
// mirror each other in x and in their last value. VigilanceLampCount matches the two
// VigilanceLamps given.
constexpr TDieselCabLayout kCab{
    .Mirror = {.X = 1.65, .Y = 7.31, .Z = 3.58, .RotZ = 30},
    .AxleY = {6.21, 4.38, 2.55, -2.64, -4.48, -6.3},
    .Windscreens = {{0.75, 7.81, 3.47, 1.1, 0.6, 9, 4}, {-0.75, 7.81, 3.47, 1.1, 0.6, 9, -4}},
    .Speedometer = {.X = 1.314, .Y = 7.465, .Z = 3.509, .Turn = 28, .Scale = 1.2},
    .LocoValve = {.X = 1.412, .Y = 6.881, .Z = 3.265, .Turn = -90},
    .DriverValve = {.X = 1.351, .Y = 7.188, .Z = 3.392, .Turn = -90},
    .EpkAndRb = true,
    .Epk = {.X = 1.385, .Y = 6.402, .Z = 3.115, .Turn = -90},
    .Rb = {.X = 1.223, .Y = 7.471, .Z = 3.295, .Turn = -90},
    .Controller = {.X = 0.419, .Y = 7.3, .Z = 3.248, .RotX = -6.7},
    .Reverser = {.X = 0.419, .Y = 7.3, .Z = 3.233, .RotX = -6.7},
    .ReverserStep = 15,
    .Pump = {{.X = 0.601, .Y = 7.52, .Z = 3.404}, {.X = 0.694, .Y = 7.52, .Z = 3.404}},
    .PumpBase = -90,
    .Needles = {{4, 6, {.X = 0.948, .Y = 7.453, .Z = 3.29, .RotX = 30}, 42, 16},
                {3, 6, {.X = 1.135, .Y = 7.453, .Z = 3.289, .RotX = 30}, 46, 16.9},
                {2, 7, {.X = 1.135, .Y = 7.452, .Z = 3.289, .RotX = 30}, 46, 16.9},
                {1, 6, {.X = 1.04, .Y = 7.503, .Z = 3.377, .RotX = 30}, 46, 27.2}},
    .Signal = {.X = 0, .Y = 7.875, .Z = 3.803, .Turn = 0, .Tilt = -9, .Scale = 1.1},
    .SpareLamp = {.X = 0.69, .Y = 7.814, .Z = 2.799, .RotX = 20.5},
    .BrakeLamp = {.X = 0.845, .Y = 7.814, .Z = 2.799, .RotX = 20.5},
    .VigilanceLamps = {{.X = 0.375, .Y = 7.517, .Z = 3.503}, {.X = 1.041, .Y = 7.517, .Z = 3.503}},
    .VigilanceLampCount = 2,
    .LateLamp = {.X = 1.15, .Y = 7.518, .Z = 3.403},
    .LateLampModel = 9,
    .LightsModel = 10,
    .VigilanceEveryFrame = true,
    .ArrowX = 1458,
    .ArrowY = 890,
};

} // namespace

// Sections = 2 agrees with the two sections used in kBogies. PumpGain, StartHintPrefix and
// StartHintKeys each give one entry per section, so section 1 pairs "1 " with the O and J keys.
// Cab points at kCab, a namespace-scope constant, so the pointer stays valid for the whole run.
const TDieselConstants kTe10uConstants{
    .Type = kTe10u,
    .Folder = "2te10u",
    .Sections = 2,
    .Sounds = kSounds,
    .CabModelFiles = kCabModels,
    .CabTexture = "\\cabpult.tga",
    .BodyTexture = "\\kuzov.tga",
    .SecondBody = "\\2te10u_b.mvm",
    .CabLightX = 1.15,
    .CabLightY = 7.4,
    .CabLightZ = 3.5,
    .SetsViewOffsetZ = false,
    .CabEyeX = 0.675,
    .CabEyeY = 6.45,
    .CabEyeZ = 3.75,
    .DefaultViewPitch = -5,
    .CabZone = {69, 164, 203, 216},
    .LeanOutZone = {418, 170, 465, 310},
    .Cocks = kCocks,
    .Bogies = kBogies,
    .Wheelsets = kWheelsets,
    .Handbrakes = kHandbrakes,
    .Plan = "machinnoe.bmp",
    .Controls = kControls,
    .OwnNode = 0,
    .Wires = {},
    .PumpSwitch = {11, 12},
    .StartButton = {21, 22},
    .CabLightSwitch = 5,
    .PumpGain = {1.0f, 0.3f},
    .Bands = kBands,
    .BandGainByPosition = false,
    .IdleFollowsSecondSection = true,
    .HardwareCab = false,
    .UpdateStopsOnPumpSwitch = false,
    .ReadsReceiver = true,
    .StartHintPrefix = {"1 ", "2 "},
    .StartHintKeys = {" Shift+O, J", " Shift+P, K "},
    .Cab = &kCab,
};
