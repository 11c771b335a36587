// The ChS4T's section, bogies, wheelsets and hand brakes on the machine-room plan.
#include "units/chs4t/chs4t_state.h"

#include "base/random.h"
#include "units/chs4t/chs4t_tables.h"
#include "units/kit/running_gear_registration.h"

namespace {

// One section. Its charger node 2716 is also the first fuse offered as a fault candidate.
constexpr TSectionDef kSection{
    .Kind = 2,
    .BatteryNode = 820,
    .ChargerNode = 2716,
    .BatteryCapacity = 5760000,
    .PantographNode = {1, 2},
    .PantographAirVolume = {3980, 3990},
    .PantographPictureX = {329, 817},
    .PantographPictureY = {160, 162},
    .PantographPictureScale = {2.0f, 2.0f},
    .ControllerPosition = 0.25f, // the servo's start angle 15
    .AuxReservoirLitres = 57.0f,
    .BrakeCylinderLitres = 15.0f,
};

// A bogie's over-voltage limit is 850 and a draw of up to 99 more.
constexpr TBogieDef kBogies[] = {
    {.X = 104,
     .Y = 396,
     .Axles = 3,
     .Section = 1,
     .Picture = "bogie.bmp",
     .OverVoltageLimit = 850,
     .OverVoltageSpread = 100,
     .ProtectionNode = 190},
    {.X = 694,
     .Y = 396,
     .Axles = 3,
     .Section = 1,
     .OverVoltageLimit = 850,
     .OverVoltageSpread = 100,
     .ProtectionNode = 191},
};

// Every axle shares Y 443, motor type 203 and scale 0.719. Only the first one passes a picture.
constexpr TWheelsetDef Axle(int16_t x, int16_t overload, int32_t motor, int32_t overloadNode,
                            int32_t cylinder, uint8_t bogie, const char* picture = nullptr) {
    return {.X = x,
            .Y = 443,
            .MotorType = 203,
            .OverloadCurrent = overload,
            .MotorNode = motor,
            .OverloadNode = overloadNode,
            .BrakeCylinder = cylinder,
            .Bogie = bogie,
            .Picture = picture,
            .Scale = 0.719};
}

// The overload current falls by 20 per axle, from 1860 to 1760. Axles 1 to 3 share brake cylinder
// 9111, and axles 4 to 6 share 9116.
constexpr TWheelsetDef kAxles[] = {
    Axle(175, 1860, 50, 250112, 9111, 1, "data\\chs4\\koleso.bmp"),
    Axle(324, 1840, 51, 260112, 9111, 1),
    Axle(473, 1820, 52, 270112, 9111, 1),
    Axle(766, 1800, 53, 270212, 9116, 2),
    Axle(914, 1780, 54, 260212, 9116, 2),
    Axle(1062, 1760, 55, 250212, 9116, 2),
};

// The hand brakes sit on the end wheelsets 1 and 6, each starting in a Random3 state.
constexpr THandbrakeDef kHandbrakes[] = {
    {.Start = THandbrakeStart::Random3,
     .Wheelset = 1,
     .X = 143,
     .Y = 308,
     .Released = "handbrake1_0.bmp",
     .Applied = "handbrake1_1.bmp"},
    {.Start = THandbrakeStart::Random3,
     .Wheelset = 6,
     .X = 1068,
     .Y = 308,
     .Released = "handbrake2_0.bmp",
     .Applied = "handbrake2_1.bmp"},
};

} // namespace

// Reseeds the random source right before the hand brakes, whose start is random.
void Chs4t_AddRunningGear() {
    AddSections(std::span(&kSection, 1));
    AddBogies(kBogies, kChs4tFolder);
    AddWheelsets(kAxles, kChs4tFolder);
    RandomReseed();
    AddHandbrakes(kHandbrakes, kChs4tFolder);
}
