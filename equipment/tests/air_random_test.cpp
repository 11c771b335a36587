// No sequence of handle positions, cock turns, couplings and instructor events ever
// drives a pressure negative, to not-a-number, or above what the main reservoir holds.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "equipment/tests/air_test_setup.h"

namespace {

using namespace airtest;

// The highest pressure in the system: the main reservoir's governor stops at 9.0, one
// compressor step may pass it.
constexpr float kCeiling = 9.0f + 2 * 0.00286f + 1e-4f;

::testing::AssertionResult Sound(const TAirVolume& v, const char* what, int index) {
    // NaN and infinities fail the isfinite test, so a non-finite pressure is reported even though
    // the range comparisons cannot catch it.
    if (std::isfinite(v.Pressure) && v.Pressure >= 0.0f && v.Pressure <= kCeiling) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << what << " " << index << " at " << v.Pressure;
}

::testing::AssertionResult UnitSound(const TCarBrakeUnit& u, const char* what, int index) {
    // Every volume a brake unit owns must pass the same ceiling and sign check. The first failure
    // is returned, naming the unit.
    for (const TAirVolume* v :
         {&u.BrakePipe, &u.AuxReservoir, &u.ChamberA, &u.ChamberB, &u.EptChamber, &u.BrakeCylinder,
          &u.WorkingChamber, &u.SpoolChamber}) {
        auto r = Sound(*v, what, index);
        if (!r) return r;
    }
    if (!std::isfinite(u.ReleaseFigure)) return ::testing::AssertionFailure() << what << " figure";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AllSound() {
    // Volumes are numbered from 1 to AirVolumeCount.
    for (int k = 1; k <= AirVolumeCount; ++k) {
        auto r = Sound(AirVolumes[k], "volume", AirVolumes[k].Id);
        if (!r) return r;
    }
    auto r = UnitSound(Loco(), "locomotive", 1);
    if (!r) return r;
    for (int g = 1; g <= BrakeGroupCount; ++g) {
        r = UnitSound(BrakeGroups[g], "group", g);
        if (!r) return r;
    }
    // These two valve figures are not pressures, so only finiteness is checked.
    if (!std::isfinite(LocoValveDemand) || !std::isfinite(Valve395Relay.Rate)) {
        return ::testing::AssertionFailure() << "valve figures";
    }
    return ::testing::AssertionSuccess();
}

// On top of the train, a cock (996), a volume (903) and two ventils fed through that cock, one
// with a negative id, are added. This lets the ventil and repeater steps run alongside the brake
// steps.
void RandomDrive(int32_t wagons, bool freight, bool emu, uint32_t seed, int steps) {
    SetupTrain(wagons, freight);
    AddAirCock(996, 0, 0, 1, 0, 1, 1.0, 1);
    AddAirVolume(903, 120, 5.0f);
    AddVentil(1580, 903, 996, 9, 0, 0, 0, 1.0);
    AddVentil(-1590, 903, 996, 9, 0, 0, 0, 1.0);
    std::mt19937 rng(seed);
    // Both bounds are inclusive, so pick(0, 20) == 0 fires with a chance of 1 in 21.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int32_t cocks[] = {kEndCock,        kEmergencyValve, kValveCock,       kValveFeedCock,
                             kLocoValveCutIn, kLocoValveFeed,  kDistributorCock, 996};
    const int32_t events[] = {25, 29, 70, 74};

    int32_t position = 1;
    float locoTarget = -1.0f;
    for (int i = 0; i < steps; ++i) {
        if (pick(0, 20) == 0) position = pick(-2, 8); // out-of-range positions too
        if (pick(0, 30) == 0) locoTarget = static_cast<float>(pick(-20, 60)) / 10.0f;
        if (pick(0, 40) == 0) {
            TAirCock* c = FindAirCock(cocks[pick(0, 7)]);
            // Any listed cock gets a state from −1 to 2, including values outside what a click
            // produces.
            c->State = static_cast<int8_t>(pick(-1, 2));
        }
        if (pick(0, 200) == 0) WagonsCoupled = static_cast<uint8_t>(1 - WagonsCoupled);
        if (pick(0, 50) == 0) EptEnabled = static_cast<uint8_t>(pick(0, 2));
        // Instructor events switch on or off at random.
        if (pick(0, 100) == 0) SetEventState(events[pick(0, 3)], static_cast<uint8_t>(pick(0, 1)));
        if (pick(0, 60) == 0) Ventils[pick(1, 2)].Open = static_cast<uint8_t>(pick(0, 1));

        if (pick(0, 300) == 0) {
            // A raw mode code that no handle position gives.
            BrakeValve395Step(static_cast<uint8_t>(pick(0, 255)), 1, 1, EptCommand,
                              Loco().BrakePipe, Volume(kMainReservoir),
                              Volume(kEqualisingReservoir));
        }
        if (emu) {
            PneumaticTrainStepEmu();
        } else {
            AirStep(position, locoTarget);
        }
        VentilAirStep();
        // The repeater target runs from −1.0 to 10.0, so negative and excessive demands are
        // exercised.
        PneumaticRepeater(996, Volume(kMainReservoir), Volume(903),
                          static_cast<double>(pick(-10, 100)) / 10.0, 10.0f);

        // Checked after every step. A fixed seed makes mt19937 repeat the same sequence, so the
        // seed and step in the message are enough to replay a failure.
        auto r = AllSound();
        ASSERT_TRUE(r) << "seed " << seed << " step " << i;
    }
}

TEST(AirRandomTest, PassengerTrain) {
    for (uint32_t seed : {1u, 2u, 3u}) RandomDrive(10, false, false, seed, 20000);
}

TEST(AirRandomTest, FreightTrain) {
    for (uint32_t seed : {4u, 5u}) RandomDrive(68, true, false, seed, 20000);
}

TEST(AirRandomTest, LocomotiveAlone) {
    RandomDrive(0, false, false, 6u, 20000);
}

TEST(AirRandomTest, MultipleUnitCars) {
    RandomDrive(12, false, true, 7u, 20000);
}

} // namespace
