// The ChS4T's air system as registered at load: cocks, volumes with their pressure
// switches, valves, gauges and the plan's pressure bars.
#include "units/chs4t/chs4t_state.h"

#include "base/random.h"
#include "base/settings.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/train_brake.h"
#include "units/kit/air_registration.h"

namespace {

using C = TCockStart;

// Each entry places a cock at X, Y in panel view View with a drawing scale and a start state; the
// air step reads them by id through AirCockState, where only state 1 counts as open. 1002 and
// 99911, starting closed with view 0 at 0,0, gate the auxiliary reservoir's feed to 937 and its
// vent. During setup 9712, 9713 and 9721 are also stored as the train pipe, emergency valve and
// brake valve cock ids.
constexpr TCockDef kCocks[] = {
    {.Id = 9712, .X = 1196, .Y = 421, .Start = C::Closed, .Kind = 0, .View = 1, .Scale = 0.15},
    {.Id = 9713,
     .X = 42,
     .Y = 421,
     .Start = C::Random20Closed,
     .Kind = 0,
     .View = 1,
     .Scale = 0.15},
    {.Id = 983, .X = 167, .Y = 496, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.35},
    {.Id = 9931, .X = 10, .Y = 770, .Start = C::Closed, .Kind = 1, .View = 10, .Scale = 0.35},
    {.Id = 9932, .X = 159, .Y = 827, .Start = C::Closed, .Kind = 0, .View = 10, .Scale = 0.35},
    {.Id = 9881, .X = 106, .Y = 587, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.35},
    {.Id = 9882, .X = 224, .Y = 694, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.3},
    {.Id = 9911, .X = 342, .Y = 649, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.35},
    {.Id = 9901, .X = 526, .Y = 731, .Start = C::Random20, .Kind = 1, .View = 10, .Scale = 0.35},
    {.Id = 9912, .X = 476, .Y = 681, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.35},
    {.Id = 9902, .X = 634, .Y = 792, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.35},
    {.Id = 982, .X = 261, .Y = 765, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.35},
    {.Id = 985, .X = 807, .Y = 563, .Start = C::Random20, .Kind = 1, .View = 10, .Scale = 0.35},
    {.Id = 998, .X = 877, .Y = 121, .Start = C::Random20, .Kind = 1, .View = 10, .Scale = 0.25},
    {.Id = 10041, .X = 789, .Y = 306, .Start = C::Random20, .Kind = 1, .View = 10, .Scale = 0.2},
    {.Id = 10042, .X = 916, .Y = 292, .Start = C::Random20, .Kind = 1, .View = 10, .Scale = 0.2},
    {.Id = 9841, .X = 355, .Y = 840, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.35},
    {.Id = 9842, .X = 500, .Y = 846, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.35},
    {.Id = 9721, .X = 365, .Y = 380, .Start = C::Closed, .Kind = 1, .View = 2, .Scale = 0.5},
    {.Id = 9771, .X = 744, .Y = 459, .Start = C::Open, .Kind = 1, .View = 2, .Scale = 0.5},
    {.Id = 10011, .X = 841, .Y = 409, .Start = C::Open, .Kind = 1, .View = 2, .Scale = 0.25},
    {.Id = 99911, .X = 0, .Y = 0, .Start = C::Closed, .Kind = 0, .View = 0, .Scale = 1.0},
    {.Id = 1002, .X = 0, .Y = 0, .Start = C::Closed, .Kind = 0, .View = 0, .Scale = 1.0},
    {.Id = 1021,
     .X = 402,
     .Y = 969,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 10,
     .Scale = 0.2},
    {.Id = 987, .X = 862, .Y = 1007, .Start = C::Random20, .Kind = 0, .View = 10, .Scale = 0.35},
    {.Id = 99912,
     .X = 904,
     .Y = 151,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 10,
     .Scale = 0.2},
    {.Id = 10102, .X = 818, .Y = 661, .Start = C::Random20, .Kind = 1, .View = 6, .Scale = 0.2},
    {.Id = 10104, .X = 818, .Y = 661, .Start = C::Random20, .Kind = 1, .View = 7, .Scale = 0.2},
    {.Id = 996, .X = 472, .Y = 247, .Start = C::Random20, .Kind = 0, .View = 1, .Scale = 0.15},
    {.Id = 99913,
     .X = 645,
     .Y = 130,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 9,
     .Scale = 0.15},
    {.Id = 9781, .X = 297, .Y = 248, .Start = C::Random20, .Kind = 1, .View = 2, .Scale = 0.5},
    {.Id = 9811, .X = 411, .Y = 176, .Start = C::Random20, .Kind = 1, .View = 2, .Scale = 0.3},
    {.Id = 9812, .X = 317, .Y = 414, .Start = C::Random20, .Kind = 1, .View = 2, .Scale = 0.5},
    {.Id = 986, .X = 845, .Y = 104, .Start = C::Random20, .Kind = 0, .View = 9, .Scale = 0.25},
    {.Id = 9991,
     .X = 528,
     .Y = 354,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 1,
     .Scale = 0.15},
    {.Id = 9993,
     .X = 724,
     .Y = 354,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 1,
     .Scale = 0.15},
    {.Id = 9951, .X = 125, .Y = 402, .Start = C::Random20, .Kind = 1, .View = 2, .Scale = 0.35},
    {.Id = 10013,
     .X = 518,
     .Y = 326,
     .Start = C::Random20Closed,
     .Kind = 1,
     .View = 1,
     .Scale = 0.15,
     .Name = "кран реле скорости"},
};

// Volumes are given in litres with an optional start pressure and a pressure switch on SwitchNode.
// 377 mirrors the brake pipe in the air step, so 37712 tracks pipe pressure against 3.8. 902
// starts at 9.0, the top of governor 43012's 7.5 to 9.0 band, and 903 starts at 5, the level below
// which the air step refills it; 906 starts at 8, above its 6.9 switch on node 63.
constexpr TVolumeDef kVolumes[] = {
    {.Id = 377, .Litres = 5, .OnPressure = 3.8f, .SwitchNode = 37712},
    {.Id = 902, .Litres = 1000, .Pressure = 9.0f},
    {.Id = 915, .Litres = 5, .OnPressure = 0.6f, .SwitchNode = 36412},
    {.Id = 9352, .Litres = 30},
    {.Id = 9322, .Litres = 30},
    {.Id = 9041, .Litres = 120, .Pressure = 8},
    {.Id = 9042, .Litres = 120, .Pressure = 8},
    {.Id = 9381, .Litres = 10, .OffPressure = 0.6f, .SwitchNode = 36012}, // closed below 0.6
    {.Id = 9111, .Litres = 30, .Pressure = 3},
    {.Id = 9116, .Litres = 30, .Pressure = 3},
    {.Id = 937, .Litres = 5},
    {.Id = 910, .Litres = 5},
    {.Id = 903, .Litres = 120, .Pressure = 5},
    {.Id = 906, .Litres = 120, .Pressure = 8, .OnPressure = 6.9f, .SwitchNode = 63},
    {.Id = 808, .Litres = 5},
    {.Id = 9171, .Litres = 50, .Pressure = 8},
    {.Id = 9091, .Litres = 20, .Pressure = 5},
    {.Id = 6, .Litres = 3, .OnPressure = 2.0f, .SwitchNode = 6},
    {.Id = 9391, .Litres = 5},
    {.Id = 9392, .Litres = 5},
    {.Id = 350, .Litres = 1, .OnPressure = 3.0f, .SwitchNode = 35012},
};

// Each valve gets its own volume fed from Feed through Cock and drawn at X, Y in View. The drums
// compare pairs: 31311 against 31312 and 31322 against 31321 set the bogies' directions,
// 71211/71221 and 71212/71222 their traction flags, with cock 10102 feeding the first bogie's
// pairs and 10104 the second's. 4711, fed from 902 through cock 987, turns sanding on above 2.
constexpr TValveDef kValves[] = {
    {.Id = 4711, .Feed = 902, .Cock = 987, .View = 10, .X = 843, .Y = 825},
    {.Id = 3980, .Feed = 9171, .Cock = 10041, .View = 10, .X = 823, .Y = 248, .Scale = 1.25},
    {.Id = 3990, .Feed = 9171, .Cock = 10042, .View = 10, .X = 862, .Y = 248, .Scale = 1.25},
    {.Id = 1580,
     .Feed = 903,
     .Cock = 996,
     .View = 9,
     .X = 170,
     .Y = 410,
     .Angle = 45,
     .Scale = 0.9},
    {.Id = 1590,
     .Feed = 903,
     .Cock = 996,
     .View = 9,
     .X = 110,
     .Y = 410,
     .Angle = -45,
     .Scale = 0.9},
    {.Id = 31311, .Feed = 903, .Cock = 10102, .View = 6, .X = 470, .Y = 667, .Scale = 1.1},
    {.Id = 31312, .Feed = 903, .Cock = 10102, .View = 6, .X = 720, .Y = 667, .Scale = 1.1},
    {.Id = 31321, .Feed = 903, .Cock = 10104, .View = 7, .X = 470, .Y = 667, .Scale = 1.1},
    {.Id = 31322, .Feed = 903, .Cock = 10104, .View = 7, .X = 720, .Y = 667, .Scale = 1.1},
    {.Id = 71211, .Feed = 903, .Cock = 10102, .View = 6, .X = 410, .Y = 15, .Scale = 1.1},
    {.Id = 71221, .Feed = 903, .Cock = 10102, .View = 6, .X = 490, .Y = 15, .Scale = 1.1},
    {.Id = 71212, .Feed = 903, .Cock = 10104, .View = 7, .X = 410, .Y = 15, .Scale = 1.1},
    {.Id = 71222, .Feed = 903, .Cock = 10104, .View = 7, .X = 490, .Y = 15, .Scale = 1.1},
    {.Id = 28201, .Feed = 903, .Cock = 10104, .View = 0, .X = 0, .Y = 0},
    {.Id = 29201, .Feed = 903, .Cock = 10104, .View = 0, .X = 0, .Y = 0},
    {.Id = 30201, .Feed = 903, .Cock = 10104, .View = 0, .X = 0, .Y = 0},
    {.Id = 28202, .Feed = 903, .Cock = 10104, .View = 0, .X = 0, .Y = 0},
    {.Id = 29202, .Feed = 903, .Cock = 10104, .View = 0, .X = 0, .Y = 0},
    {.Id = 30202, .Feed = 903, .Cock = 10104, .View = 0, .X = 0, .Y = 0},
    {.Id = -3480, .Feed = 915, .View = 10, .X = 938, .Y = 641},
    {.Id = 3580, .Feed = 915, .View = 10, .X = 874, .Y = 578},
};

// Valves whose own volume is not the usual litre.
constexpr struct {
    // Valve id whose volume is resized after AddValves.
    int32_t Id;
    // Written straight into the volume's Volume field, in the same litres as kVolumes.
    float Litres;
} kValveVolumes[] = {{3980, 5}, {3990, 5}, {1580, 0.5f}, {1590, 0.5f}, {3480, 0.5f}, {3580, 2}};

// Switches on the six panel-less valve volumes from kValves, all fed from 903 through cock 10104,
// each tripping its node at 2.0; they are registered after AddValves, since only the valves create
// these volume ids.
constexpr TPressureSwitchDef kValveSwitches[] = {
    {.Volume = 28201, .SwitchNode = 28112, .OnPressure = 2.0f},
    {.Volume = 29201, .SwitchNode = 29112, .OnPressure = 2.0f},
    {.Volume = 30201, .SwitchNode = 30112, .OnPressure = 2.0f},
    {.Volume = 28202, .SwitchNode = 28212, .OnPressure = 2.0f},
    {.Volume = 29202, .SwitchNode = 29212, .OnPressure = 2.0f},
    {.Volume = 30202, .SwitchNode = 30212, .OnPressure = 2.0f},
};

// One straight segment of a pressure bar, from X1,Y1 to X2,Y2, drawn Width thick.
struct TBar {
    int16_t X1, Y1, X2, Y2, Width;
};
// All bars of a group read one volume's pressure and share its colour and Max, which is passed
// unchanged to every bar.
struct TBarGroup {
    int32_t Volume, Colour;
    float Max;
    std::initializer_list<TBar> Bars;
};

// Adds 33 bar indicators: 4 each for 377 and 902, 12 for 9111 and 13 for 9116, the two bogie
// volumes sharing one colour. AddBarIndicator takes Max between X1 and Y1, so its argument order
// differs from the struct's.
void AddBars() {
    const TBarGroup groups[] = {
        {377,
         0x0000FF,
         6,
         {{47, 421, 1192, 421, 3},
          {1015, 379, 1015, 420, 3},
          {105, 293, 105, 420, 3},
          {143, 319, 143, 420, 3}}},
        {902,
         0xFF5500,
         10,
         {{47, 415, 1192, 415, 3},
          {1007, 379, 1007, 415, 3},
          {97, 293, 97, 415, 3},
          {154, 319, 154, 415, 2}}},
        {9111,
         0x00DDDD,
         6,
         {{211, 442, 231, 442, 20},
          {231, 442, 241, 442, 2},
          {241, 442, 241, 405, 2},
          {360, 442, 380, 442, 20},
          {380, 442, 390, 442, 2},
          {390, 442, 390, 405, 2},
          {506, 442, 526, 442, 20},
          {526, 442, 536, 442, 2},
          {536, 442, 536, 405, 2},
          {65, 405, 1021, 405, 2},
          {1021, 405, 1021, 379, 2},
          {65, 287, 65, 405, 2}}},
        {9116,
         0x00DDDD,
         6,
         {{1026, 442, 1006, 442, 20},
          {1006, 442, 996, 442, 2},
          {996, 442, 996, 410, 2},
          {879, 442, 859, 442, 20},
          {859, 442, 849, 442, 2},
          {849, 442, 849, 410, 2},
          {731, 442, 711, 442, 20},
          {711, 442, 701, 442, 2},
          {701, 442, 701, 410, 2},
          {1175, 287, 1175, 410, 2},
          {1175, 410, 1026, 410, 2},
          {1026, 410, 701, 410, 2},
          {1026, 410, 1026, 379, 2}}},
    };
    for (const TBarGroup& g : groups)
        for (const TBar& b : g.Bars)
            AddBarIndicator(AirPressureRef(g.Volume), g.Colour, b.X1, g.Max, b.Y1, b.X2, b.Y2,
                            b.Width, 1);
}

} // namespace

// The generator is reseeded immediately before any cock is registered, and valves come after
// volumes because the valve sizes and switches below look up ids that AddValves creates.
void Chs4t_SetupPneumatics() {
    RandomReseed();
    AddCocks(kCocks);
    // PneumaticTrainStep in the air step is passed the state of TrainPipeCockId, so 9712 is the
    // cock that controls the train pipe.
    TrainPipeCockId = 9712;
    EmergencyValveId = 9713;
    BrakeValveCockId = 9721;
    AddVolumes(kVolumes);
    // Runs only when NoAir is 1, after the listed volumes are in and before any valve volume
    // exists.
    if (NoAir == 1) EmptyAirVolumes();
    AddValves(kValves);
    for (const auto& v : kValveVolumes)
        if (TAirVolume* volume = FindAirVolume(v.Id)) volume->Volume = v.Litres;
    AddPressureSwitches(kValveSwitches);
    // Seven gauges read volume pressures (Kind 2, rate 15) and five read live values by pointer
    // (Kind 1, rate 3): bogie 1's motor voltage, the motor currents of wheelsets 1 and 6, and the
    // line voltmeter and charge ammeter that Chs4t_AuxStep writes. Only 906 and 903 carry a view
    // and position here.
    const TGaugeDef gauges[] = {
        {.Volume = 902, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = 9111, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = 9091, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = 377, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Volume = 906, .Kind = 2, .View = 9, .X = 341, .Y = 5, .Scale = 0.43f, .Rate = 15},
        {.Volume = 903, .Kind = 2, .View = 9, .X = 834, .Y = 155, .Scale = 0.4f, .Rate = 15},
        {.Value = &Bogies[1].MotorVoltage, .Kind = 1, .Rate = 3},
        {.Value = &Wheelsets[1].MotorCurrent, .Kind = 1, .Rate = 3},
        {.Value = &Wheelsets[6].MotorCurrent, .Kind = 1, .Rate = 3},
        {.Value = &Chs4t.LineVoltmeter, .Kind = 1, .Rate = 3},
        {.Volume = 3580, .Kind = 2, .Scale = 0.5f, .Rate = 15},
        {.Value = &Chs4t.ChargeAmmeter, .Kind = 1, .Rate = 3},
    };
    AddGauges(gauges);
    // Bars are added last, after every volume they read is registered.
    AddBars();
}
