// The VL80T's traction motor held at one running notch: where the driver holds it, the
// current settles to one value; at standstill with the full field the EMF, clamped at 0
// past the polynomial's zero (about 2,200 A of field current), gives no force from
// notch 9 upward, while the lower notches start the train.
#include <gtest/gtest.h>

#include "base/sim_state.h"
#include "equipment/traction.h"
#include "equipment/vehicle_registries.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kKmh = 1.0 / 3.6;

struct THeld {
    float Notch, Field, Kmh;
};

// A wheelset held at a notch, a field and a speed from rest, `steps` model steps.
TWheelset Hold(const THeld& h, int steps, float* spread = nullptr) {
    TrainSpeed = h.Kmh;
    TWheelset w;
    w.WheelSpeedKmh = h.Kmh;
    w.WheelSpeed = static_cast<float>(h.Kmh * kKmh);
    float low = 1e9f, high = -1e9f;
    for (int k = 0; k < steps; ++k) {
        Vl80tMotorModel(1, 1, w, 27500.0f, h.Notch, h.Field);
        if (k >= steps - 30) {
            low = std::min(low, w.MotorCurrent);
            high = std::max(high, w.MotorCurrent);
        }
    }
    if (spread != nullptr) *spread = high - low;
    return w;
}

class Vl80tMotorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetVehicleRegistries();
        AddBogie(0, 0, 2, 1, "", 1, 1000, 0);
    }
    void TearDown() override {
        TrainSpeed = 0;
        ResetVehicleRegistries();
    }
};

// Every notch and field stage from standstill to line speed: where the target current
// falls steeply with the current (below the reactor's pole, or a weak field at speed) a
// plain relaxation step overshoots and the current alternates for ever.
TEST_F(Vl80tMotorTest, AHeldNotchSettlesToOneCurrent) {
    int swinging = 0;
    for (int notch = 1; notch <= 33; ++notch) {
        for (const float field : {1.0f, 0.7f, 0.52f, 0.43f}) {
            for (int kmh = 0; kmh <= 120; kmh += 5) {
                const THeld h{static_cast<float>(notch), field, static_cast<float>(kmh)};
                float spread = 0;
                const TWheelset w = Hold(h, 400, &spread);
                if (spread < 1.0f) continue;
                if (++swinging <= 10)
                    ADD_FAILURE() << "notch " << notch << ", field " << field << ", " << kmh
                                  << " km/h: " << w.MotorCurrent << " A, swinging " << spread
                                  << " A";
            }
        }
    }
    EXPECT_EQ(swinging, 0);
}

// The points the demo drives hold: a current that drives the train.
TEST_F(Vl80tMotorTest, TheDrivesHeldNotchesDrawCurrent) {
    const THeld cases[] = {
        {1, 1, 0},    {4, 1, 0},       {7, 1, 0},      {8, 1, 0},       {4, 1, 10},
        {10, 1, 20},  {14, 1, 30},     {14, 0.7f, 40}, {14, 0.52f, 50}, {14, 0.43f, 60},
        {20, 1, 50},  {20, 0.43f, 70}, {25, 0.7f, 60}, {33, 1, 60},     {33, 0.43f, 80},
        {33, 1, 100}, {10, 0.43f, 55},
    };
    for (const THeld& h : cases)
        EXPECT_GT(Hold(h, 600).MotorCurrent, 0.0f)
            << "notch " << h.Notch << ", field " << h.Field << ", " << h.Kmh << " km/h";
}

TEST_F(Vl80tMotorTest, StandstillForceEndsAtNotchNineWithTheFullField) {
    for (int notch = 1; notch <= 33; ++notch) {
        const TWheelset w = Hold({static_cast<float>(notch), 1.0f, 0.0f}, 600);
        if (notch <= 8) {
            EXPECT_GT(w.TractiveForce, 10.0f) << notch;
            EXPECT_LT(w.FieldCurrent, 2202.0f) << notch;
        } else {
            EXPECT_EQ(w.TractiveForce, 0.0f) << notch; // EMF clamped at 0, never reversed
            EXPECT_GT(w.FieldCurrent, 2202.0f) << notch;
        }
    }
    // With the field weakened the field current stays below the zero a few notches longer.
    EXPECT_GT(Hold({9, 0.43f, 0}, 600).TractiveForce, 100.0f);
}

} // namespace
