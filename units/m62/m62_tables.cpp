// The M62: one section, one diesel, its registrations and where its cab's parts are.
#include "base/settings.h"
#include "engine/Morvane.h"
#include "equipment/traction.h"
#include "units/diesel/diesel_constants.h"

namespace {

using C = TCockStart;

// Sound files by slot: the slots are not contiguous, and each entry names its own. Entries without
// Loop play once. The two with Gain 0.5 are the only ones given a gain here, so the rest take
// whatever TSoundDef gives an unset Gain.
constexpr TSoundDef kSounds[] = {
    {.File = "Data\\sound\\ezda.wav", .Slot = 7, .Loop = true},
    {.File = "Data\\sound\\perestuk.wav", .Slot = 10},
    {.File = "Data\\sound\\brake_scr.wav", .Slot = 13, .Loop = true},
    {.File = "Data\\sound\\m62\\diesel1.wav", .Slot = 18, .Loop = true},
    {.File = "Data\\sound\\m62\\diesel2.wav", .Slot = 19, .Loop = true},
    {.File = "Data\\sound\\m62\\compressor.wav", .Slot = 20, .Loop = true},
    {.File = "Data\\sound\\m62\\topl_nasos.wav", .Slot = 21, .Loop = true},
    {.File = "Data\\sound\\m62\\diesel_beg.wav", .Slot = 22, .Gain = 0.5},
    {.File = "Data\\sound\\m62\\diesel_end.wav", .Slot = 23, .Gain = 0.5},
    {.File = "Data\\sound\\m62\\diesel3.wav", .Slot = 24, .Loop = true},
    {.File = "Data\\sound\\m62\\svistok.wav", .Slot = 25, .Loop = true},
    {.File = "Data\\sound\\m62\\tifon.wav", .Slot = 26, .Loop = true},
    {.File = "Data\\sound\\m62\\diesel0.wav", .Slot = 27, .Loop = true},
};

// Nine model files, kept in this order. The model numbers used in kCab (6 to 9) fall within this
// list's length when counted from 1.
constexpr const char* kCabModels[] = {
    "\\cab_pult.mvm",    "\\kuzov.mvm", "\\kontroller.mvm",
    "\\reversivka.mvm",  "\\tumb.mvm",  "\\strelka_black.mvm",
    "\\strelka_red.mvm", "\\pss.mvm",   "\\lights.mvm",
};

// Listed out of id order (3, 1, 2). Id 1 sits at the origin with View 0 and scale 1, while 2 and 3
// share Y 376, View 1 and scale 0.15. Only cock 2 starts by Random20Closed; the other two start
// closed.
constexpr TCockDef kCocks[] = {
    {.Id = 3, .X = 1555, .Y = 376, .Start = C::Closed, .Kind = 0, .View = 1, .Scale = 0.15},
    {.Id = 1, .X = 0, .Y = 0, .Start = C::Closed, .Kind = 0, .View = 0, .Scale = 1.0},
    {.Id = 2, .X = 64, .Y = 376, .Start = C::Random20Closed, .Kind = 0, .View = 1, .Scale = 0.15},
};

// Two three-axle bogies, both in section 1. Their six axles match the six entries of kWheelsets
// and of kCab.AxleY. Only the first bogie names a picture.
constexpr TBogieDef kBogies[] = {
    {.X = 148, .Y = 347, .Axles = 3, .Section = 1, .Picture = "tel.bmp"},
    {.X = 950, .Y = 347, .Axles = 3, .Section = 1},
};

// Every wheelset sits at Y 411 with the M62 motor and scale 0.8, and has no overload current,
// motor node or overload node. The brake cylinder follows the bogie: 91 for bogie 1 and 92 for any
// other, so Axle(1011, 2) gets 92.
constexpr TWheelsetDef Axle(int16_t x, uint8_t bogie, const char* picture = nullptr) {
    return {.X = x,
            .Y = 411,
            .MotorType = kMotorM62,
            .OverloadCurrent = 0,
            .MotorNode = 0,
            .OverloadNode = 0,
            .BrakeCylinder = bogie == 1 ? 91 : 92,
            .Bogie = bogie,
            .Picture = picture,
            .Scale = 0.8};
}
// Three axles per bogie in rising X, and only the first carries a picture. kHandbrakes uses
// wheelsets 1 and 6, the two ends of this list counted from 1.
constexpr TWheelsetDef kWheelsets[] = {
    Axle(209, 1, "data\\loc\\kolpara_tepl.bmp"),
    Axle(415, 1),
    Axle(613, 1),
    Axle(1011, 2),
    Axle(1216, 2),
    Axle(1416, 2),
};

// Borrowed from the VL82's folder.
constexpr THandbrakeDef kHandbrakes[] = {
    {.Start = THandbrakeStart::Random3,
     .Wheelset = 1,
     .X = 181,
     .Y = 233,
     .Released = "data\\vl82\\handbrake1_0.bmp",
     .Applied = "data\\vl82\\handbrake1_1.bmp"},
    {.Start = THandbrakeStart::Random3,
     .Wheelset = 6,
     .X = 1411,
     .Y = 233,
     .Released = "data\\vl82\\handbrake2_0.bmp",
     .Applied = "data\\vl82\\handbrake2_1.bmp"},
};

// Ids 1 and 2 (keys P and K) are the ones PumpSwitch and StartButton name below, and id 5 is
// CabLightSwitch. Max is 1 only for ids 1, 5 and 1505.
constexpr TControlDef kControls[] = {
    {.Id = 1, .Key = 'P', .Max = 1}, {.Id = 2, .Key = 'K', .Max = 0},
    {.Id = 3, .Key = 'B', .Max = 0}, {.Id = 4, .Key = VK_SPACE, .Max = 0},
    {.Id = 5, .Key = 'J', .Max = 1}, {.Id = 1505, .Key = 'N', .Max = 1},
};

// Node 4051 is its own parent and nothing links to it: it is never fed, so its wires
// always show the unpowered colour.
constexpr TDieselWire kWires[] = {
    {133, 1376, 148, 1376}, {141, 1376, 141, 1365}, {180, 1365, 141, 1365},
    {180, 1365, 180, 1441}, {180, 1441, 203, 1441},
};

// The first values rise (0, 5, 10). Each second value (18, 19, 24) is a looping slot in kSounds.
constexpr TDieselBand kBands[] = {{0, 18}, {5, 19}, {10, 24}};

// EpkAndRb is false, so Epk and Rb stay empty. The six AxleY values run from 6.59 down to -6.54,
// one per wheelset. VigilanceLampCount matches the single lamp listed. Two needles share almost
// the same place and differ in their second field (6 and 7).
constexpr TDieselCabLayout kCab{
    .Mirror = {.X = 1.5, .Y = 7.23, .Z = 3.16, .RotZ = 30},
    .AxleY = {6.59, 4.36, 2.19, -2.14, -4.37, -6.54},
    .Windscreens = {{0.67, 7.99, 3.1, 1.0, 0.6, -13, 7}, {-0.67, 7.99, 3.1, 1.0, 0.6, -13, -7}},
    .Speedometer = {.X = 0.35, .Y = 7.8, .Z = 2.9, .Turn = -30, .Scale = 1.2},
    .LocoValve = {.X = 1.25, .Y = 7.771, .Z = 3.1, .Turn = 235},
    .DriverValve = {.X = 1.193, .Y = 7.55, .Z = 2.95, .Turn = 260},
    .EpkAndRb = false,
    .Epk = {},
    .Rb = {},
    .Controller = {.X = 0.699, .Y = 7.651, .Z = 2.722, .RotX = -23},
    .Reverser = {.X = 0.616, .Y = 7.633, .Z = 2.727, .RotX = -23},
    .ReverserStep = 30,
    .Pump = {{.X = 0.914, .Y = 7.531, .Z = 2.675}},
    .PumpBase = -50,
    .Needles = {{4, 6, {.X = 0.624, .Y = 7.829, .Z = 2.836, .RotX = 20.5}, 46, 26.7},
                {3, 6, {.X = 0.767, .Y = 7.834, .Z = 2.852, .RotX = 20.5}, 46, 16.9},
                {2, 7, {.X = 0.767, .Y = 7.835, .Z = 2.852, .RotX = 20.5}, 46, 16.9},
                {1, 6, {.X = 0.917, .Y = 7.827, .Z = 2.832, .RotX = 20.5}, 42, 24}},
    .Signal = {.X = 0, .Y = 7.988, .Z = 3.419, .Turn = 0, .Tilt = 16, .Scale = 1.1},
    .SpareLamp = {.X = 0.69, .Y = 7.814, .Z = 2.799, .RotX = 20.5},
    .BrakeLamp = {.X = 0.845, .Y = 7.814, .Z = 2.799, .RotX = 20.5},
    .VigilanceLamps = {{.X = 1.026, .Y = 7.887, .Z = 2.862, .RotX = 10.5}},
    .VigilanceLampCount = 1,
    .LateLamp = {.X = 0.984, .Y = 7.651, .Z = 2.724, .RotX = 67},
    .LateLampModel = 8,
    .LightsModel = 9,
    .VigilanceEveryFrame = false,
    .ArrowX = 1537,
    .ArrowY = 401,
};

} // namespace

// The unit's one record of constants, tying the tables above together. With Sections 1, SecondBody
// is null. OwnNode is the node that kWires' comment says is never fed. StartHintKeys names P and
// K, the keys of controls 1 and 2. Only the first entries of PumpGain and StartHintKeys carry
// values.
const TDieselConstants kM62Constants{
    .Type = kM62,
    .Folder = "m62",
    .Sections = 1,
    .Sounds = kSounds,
    .CabModelFiles = kCabModels,
    .CabTexture = "\\cab_pult.tga",
    .BodyTexture = "\\kuzov.tga",
    .SecondBody = nullptr,
    .CabLightX = 0.48,
    .CabLightY = 7.8,
    .CabLightZ = 2.95,
    .SetsViewOffsetZ = true,
    .CabEyeX = 0.675,
    .CabEyeY = 6.71,
    .CabEyeZ = 3.35,
    .DefaultViewPitch = -7,
    .CabZone = {97, 163, 205, 208},
    .LeanOutZone = {224, 164, 273, 308},
    .Cocks = kCocks,
    .Bogies = kBogies,
    .Wheelsets = kWheelsets,
    .Handbrakes = kHandbrakes,
    .Plan = "machinnoe.bmp",
    .Controls = kControls,
    .OwnNode = 4051,
    .Wires = kWires,
    .PumpSwitch = {1, 0},
    .StartButton = {2, 0},
    .CabLightSwitch = 5,
    .PumpGain = {1.0f, 0.0f},
    .Bands = kBands,
    .BandGainByPosition = true,
    .IdleFollowsSecondSection = false,
    .HardwareCab = true,
    .UpdateStopsOnPumpSwitch = true,
    .ReadsReceiver = false,
    .StartHintPrefix = {"", ""},
    .StartHintKeys = {" Shift+P, K ", ""},
    .Cab = &kCab,
};
