// The multiple units' friction brake: what the train's shoes press against its braking
// ratio, and stops from 60 km/h on level track with the air and the wheelsets stepped
// every fourth tick, as the worker steps them, and the train moved every tick.
#include "units/emu/tests/emu_fixture.h"

#include "base/instructor_events.h"
#include "core/motion.h"
#include "equipment/braking.h"
#include "equipment/dynamics.h"
#include "equipment/tests/air_test_setup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kTicksPerSecond = 40;
constexpr int32_t kValveRunning = 1, kValveLapFeed = 3, kValveSlow = 4, kValveEmergency = 6;

struct TStop {
    double Seconds = 0, Metres = 0;
    double Mean = 0;     // m/s² by distance: v² / 2s
    double Peak = 0;     // m/s², the largest deceleration of a tick
    double Running = 0;  // the same above 3 km/h: the shoes' friction climbs in the last metre
    double Cylinder = 0; // the motor cars' highest cylinder pressure
};

class EmuBrakeTest : public EmuFixture {
protected:
    // The start builds the composition and the brake groups (60 t a car) before the
    // unit's load sets its own car mass.
    void BeforeLoad() override {
        ResetSimState();
        ResetDynamics();
        ResetInstructorEvents();
        RegisterInstructorEvents();
        airtest::SetSetting("TMPressure", "5.0");
        ChargingPressure = 5.0f;
        TMdensity = 0.15f;
        BrakePressureOn100 = 60;
        Adhesion = 0.25;
        CompoundPercent = NonCompoundPercent = 0.5;
        WheelFactor = 1.0;
        SectionMass = 60;
        TrainMass = WagonsAmount * 60;
        WagonMass = 60;
        if (groupsFirst) BuildBrakeGroups();
    }
    bool groupsFirst = true;

    static double Pressing() {
        double groups = 0;
        for (int g = 1; g <= BrakeGroupCount; ++g) groups += BrakeGroups[g].BrakeForce;
        return groups + CylinderShoePressing();
    }

    static void Valve(int32_t position) {
        DriverValvePosition = position;
        DriverValveMode = DriverValveModeOf(position);
    }

    // One tick: the worker's air and wheelset step every fourth, then the motion.
    static void Tick(int tick) {
        if (tick % 4 == 0) {
            Emu_AirStep();
            TrainPhysicsStep();
        }
        WagonsBrakeForce = WagonsBrakeForceSum();
        const TMotionInputs in{.SectionCount = LocoSectionCount};
        ComputeResistances(in);
        IntegrateMotion(in);
    }

    // Charged and running at 60 km/h, the valve in `position` for `hold` seconds (0: to
    // the stop), then at lap with feed.
    static TStop StopFromSixty(int32_t position, double hold) {
        EptEnabled = 1;
        Valve(kValveRunning);
        int tick = 0;
        for (; tick < 5 * kTicksPerSecond; ++tick) Tick(tick);
        ConsoleSpeed = 60;
        Tick(tick++);
        const double v0 = TrainSpeedMs, from = Odometer;
        Valve(position);
        TStop stop;
        for (int t = 1; t <= 120 * kTicksPerSecond && TrainSpeedMs > 0.0; ++t) {
            if (hold > 0 && t == static_cast<int>(hold * kTicksPerSecond)) Valve(kValveLapFeed);
            Tick(tick++);
            stop.Seconds = static_cast<double>(t) / kTicksPerSecond;
            if (TrainSpeedMs > 0.0) stop.Peak = std::max(stop.Peak, -TrainAcceleration);
            if (TrainSpeedKmh > 3.0) stop.Running = std::max(stop.Running, -TrainAcceleration);
            stop.Cylinder = std::max(stop.Cylinder, double{Volume(kEmuCylinder).Pressure});
        }
        stop.Metres = Odometer - from;
        stop.Mean = stop.Metres > 0 ? v0 * v0 / (2 * stop.Metres) : 0;
        return stop;
    }
};

// Each wheelset is braked once, by the cars' own mass: the shoes press the braking
// ratio of the train's weight, built before the load or after it.
TEST_F(EmuBrakeTest, ShoesPressTheBrakingRatioOfTheTrain) {
    struct {
        uint16_t Type;
        int32_t Cars, MotorCars;
    } const cases[] = {{kEd4m, 9, 4}, {kEd9m, 9, 4}, {kEd4m, 12, 6}, {kEd9m, 6, 2}};
    for (const auto& c : cases) {
        for (const bool first : {true, false}) {
            groupsFirst = first;
            Load(c.Type, c.Cars, c.MotorCars);
            if (!first) BuildBrakeGroups();
            const double weight = c.Cars * 40.0 + 60.0;
            EXPECT_NEAR(Pressing(), 0.6 * weight, 1e-3)
                << c.Type << ": " << c.Cars << " cars, groups built "
                << (first ? "before" : "after") << " the load";
        }
    }
    // Motor cars' cylinders alone above the ratio: the groups press nothing, never less.
    groupsFirst = true;
    Load(kEd4m, 3, 3);
    EXPECT_EQ(BrakeGroups[1].BrakeForce, 0.0f);
}

// A full service application (VA for 6 s, then lap) stops the train at what such trains
// do in service; the emergency application (VI to the stop) stops it clearly sooner, its
// cylinders fed from the main reservoir, without passing what the rails' adhesion holds.
TEST_F(EmuBrakeTest, ServiceAndEmergencyStopsFromSixty) {
    for (const uint16_t type : {kEd4m, kEd9m}) {
        Load(type, 9, 4);
        const TStop service = StopFromSixty(kValveSlow, 6.0);
        Load(type, 9, 4);
        const TStop emergency = StopFromSixty(kValveEmergency, 0.0);
        for (const auto& [name, stop] : {std::pair{"service", service}, {"emergency", emergency}}) {
            std::printf("%s %s stop from 60 km/h: %.1f s, %.0f m, mean %.2f m/s², peak %.2f "
                        "(%.2f above 3 km/h), cylinders %.2f bar\n",
                        EmuUnit->Folder, name, stop.Seconds, stop.Metres, stop.Mean, stop.Peak,
                        stop.Running, stop.Cylinder);
        }
        EXPECT_GE(service.Mean, 0.5) << type;
        EXPECT_LE(service.Mean, 0.9) << type;
        EXPECT_LT(service.Running, 1.5) << type;
        EXPECT_LT(service.Peak, 1.7) << type;

        EXPECT_GE(emergency.Cylinder, service.Cylinder) << type;
        EXPECT_LT(emergency.Metres, 0.9 * service.Metres) << type;
        EXPECT_LT(emergency.Seconds, service.Seconds) << type;
        EXPECT_GT(emergency.Mean, 1.15 * service.Mean) << type;
        EXPECT_LT(emergency.Peak, Adhesion * 9.81) << type; // every wheelset braked
    }
}

// Left standing braked, a full service application lapped: the head car, whose cylinder
// the motor cars' wheelsets read, and every car hold while the valve stands in IV with the
// equalising reservoir at the lowered pipe, and release once the driver, the main switch
// closed and the pantographs up (the compressor pumping), puts it to II.
TEST_F(EmuBrakeTest, StandingBrakeHoldsInLapAndReleasesInRunning) {
    for (const int32_t cars : {30, 100}) {
        SCOPED_TRACE(std::to_string(cars) + " cars");
        Load(kEd4m, cars, 4);
        const float held = ApplyStandingTrainBrake(true);
        Volume(kEmuEqualising).Pressure = held;
        Valve(kValveLapFeed);
        Emu.MainSwitchOn = Emu.PantographUp = 1;
        Emu.PantographVoltage = 3.0;
        const auto cylinders = [] {
            float low = Volume(kEmuCylinder).Pressure, high = low;
            for (int g = 1; g <= BrakeGroupCount; ++g) {
                low = std::min(low, BrakeGroups[g].BrakeCylinder.Pressure);
                high = std::max(high, BrakeGroups[g].BrakeCylinder.Pressure);
            }
            return std::pair{low, high};
        };
        const auto step = [](int tick) {
            if (tick % 4 == 0) Emu_Logic();
            Tick(tick);
        };
        int tick = 0;
        for (; tick < 120 * kTicksPerSecond; ++tick) step(tick);
        EXPECT_NEAR(Section().BrakeUnit.BrakePipe.Pressure, held, 0.05);
        EXPECT_GT(cylinders().first, 3.0f);
        EXPECT_EQ(Odometer, 0.0);

        Valve(kValveRunning);
        const int from = tick;
        while (cylinders().second >= 0.1f && tick < from + 600 * kTicksPerSecond) step(tick++);
        std::printf("ED4M of %d cars released in %.1f s\n", cars,
                    static_cast<double>(tick - from) / kTicksPerSecond);
        EXPECT_LT(cylinders().second, 0.1f);
    }
}

} // namespace
