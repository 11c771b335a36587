/*
 * Turns cylinder pressures, hand brakes and motor states into braking forces in kN.
 * WheelsetBrakeStep computes one axle's friction force and shoe heat. Depending on the bogie's
 * traction flags, it then adds the ChS8 or ChS4T rheostatic force, or replaces the friction force
 * with the 2ES5K one. WagonBrakeForce keeps CompositeShoeRamp and WagonSkid across calls.
 * WagonsBrakeForceSum calls it once per group, so the ramp moves by 0.02 per group in each sum.
 */
#include "equipment/braking.h"

#include <cmath>

#include "base/instructor_events.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "equipment/adhesion.h"
#include "equipment/circuit.h"
#include "equipment/pneumatic.h"
#include "equipment/traction.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"

float CompositeShoeRamp = 5.0f;
int32_t WagonSkid = 0;

namespace {

constexpr float kShoeHeatStep = 0.025f;

uint8_t NodePlus(int32_t id) {
    return FindCircuitNode(id) != 0 ? CircuitNodeById(id).Plus : 0;
}

float CylinderPressure(int32_t volumeId) {
    const TAirVolume* v = volumeId > 0 ? FindAirVolume(volumeId) : nullptr;
    return v ? v->Pressure : 0.0f;
}

// Rheostatic brake shared by the ChS8 and the ChS4T; `c` weakens a bogie group whose
// excitation supply is dead, `exciting` says whether this axle's motor excites.
float RheostaticBrake(bool exciting, double c, float& current, double s, double x) {
    // Below 280 the force grows with speed. Above it, the force falls by 2 per km/h past 60/c and
    // the two currents swap. With c 1 and setting 1, speed 60 gives 276/8 = 34.5 kN. Speed 70
    // gives 280 - 20 = 260, which is 32.5 kN, with an exciting-axle current of 1118.
    double b = 4.6 * s * x * c;
    double g = 4.3 * b;
    double e = 1200.0 * x;
    if (b > 280.0) {
        b = 280.0 - (s - 60.0 / c) * 2.0;
        g = 1200.0 * x;
        e = 4.3 * b;
    }
    current = static_cast<float>(exciting ? e : g);
    return static_cast<float>(b / 8.0);
}

} // namespace

void WheelsetBrakeStep(int number, TWheelset& w, double shoeFactor) {
    const double k = std::fabs(w.WheelSpeedKmh);
    const THandbrake* hand = HandbrakeOfWheelset(number);
    const bool handApplied = hand && hand->Applied == 1;
    // A wheelset without a cylinder presses its shoes only by the hand brake.
    const double p = w.BrakeCylinder > 0 ? CylinderPressure(w.BrakeCylinder) : 0.0;
    // Below 0.15 the cylinder does not press. At 4 with factor 10 the force is 27 kN standing and
    // 9 kN at 100 km/h; the hand brake adds 5.
    if ((w.BrakeCylinder > 0 && p > 0.15) || handApplied) {
        w.BrakeForce = static_cast<float>(0.27 * 10.0 * (k + 100.0) * (p / 4.0 * shoeFactor) /
                                              (5.0 * k + 100.0) +
                                          (handApplied ? 5.0 : 0.0));
        // Shoes heat only above 10 km/h, and they cool at or below it even while pressed.
        if (k > 10.0) {
            if (w.ShoeHeat <= 100.0f) w.ShoeHeat += kShoeHeatStep;
        } else if (w.ShoeHeat > 0.0f) {
            w.ShoeHeat -= kShoeHeatStep;
        }
    } else {
        if (w.ShoeHeat > 0.0f) w.ShoeHeat -= kShoeHeatStep;
        w.BrakeForce = 0.0f;
    }

    const TBogie* bogie = BogieOf(w.Bogie);
    if (bogie) {
        const float speed = static_cast<float>(TrainSpeed);
        const auto axle = static_cast<uint8_t>(number);
        // The ChS8 and ChS4T add their rheostatic force. The 2ES5K replaces the friction force;
        // for example, 700 A with a field of 200 gives 100 kN.
        if (w.MotorType == kMotorChs8 && bogie->TractionCut == 1)
            w.BrakeForce += Chs8ElectricBrake(axle, w.MotorCurrent, speed, bogie->BrakeSetting);
        else if (w.MotorType == kMotorChs4t && bogie->TractionOn == -1)
            w.BrakeForce += Chs4tElectricBrake(axle, w.MotorCurrent, speed, bogie->BrakeSetting);
        else if (w.MotorType == kMotorEs5k && bogie->TractionCut == 1)
            w.BrakeForce = w.MotorCurrent * w.FieldCurrent / 1400.0f;
    }
    if (w.ShoeHeat >= 100.0f) ++SmokeSources;
}

float Chs8ElectricBrake(uint8_t wheelset, float& current, float speed, float setting) {
    double c = 1.0;
    // A bogie half whose excitation node has no plus brakes at 0.6 of full strength.
    if (wheelset >= 1 && wheelset <= 4 && NodePlus(3591) == 0) c = 0.6;
    if (wheelset >= 5 && wheelset <= 8 && NodePlus(3592) == 0) c = 0.6;
    return RheostaticBrake(wheelset == 1 || wheelset == 8, c, current, speed, setting);
}

float Chs4tElectricBrake(uint8_t wheelset, float& current, float speed, float setting) {
    return RheostaticBrake(wheelset == 6, 1.0, current, speed, setting);
}

double WagonBrakeForce(double pressing, double pressure, double speed, double castIronShare,
                       double compositeShare) {
    const double p = pressure < 0.0 ? 0.0 : pressure;
    const double v = speed;
    double f = 0.0;
    // Standing shoes press as hard as rolling ones: a braked train standing on a grade
    // is held by them and does not creep back between ticks.
    if (v >= 0.0 && p > 0.2) {
        // The worn cast iron event divides this share by its state plus one. The speed term falls
        // from 1 standing to a third at 100 km/h.
        const double castIron = (p / 4.0 * castIronShare * pressing) /
                                (EventState(kEventWornCastIron) + 1.0) * 0.27 * 10.0 * (v + 100.0) /
                                (5.0 * v + 100.0);
        if (CompositeShoeRamp < 100.0f && p > 0.0) CompositeShoeRamp += 0.02f;
        double composite = p / 4.0 * compositeShare * pressing * 0.667 * 0.36 * 10.0 * (v + 150.0) /
                           (2.0 * v + 150.0);
        // At the floor of 5 the composite share is a quarter; it reaches full strength at 20.
        if (!(CompositeShoeRamp > 20.0f)) composite *= CompositeShoeRamp / 20.0;
        f = castIron + composite;
    }
    if ((v < 1.0 || p == 0.0) && CompositeShoeRamp > 5.0f) CompositeShoeRamp -= 0.02f;
    // A skid state of 2 survives only while the force stays under the limit. Once the limit is
    // exceeded the state becomes 1 and the force is cut to a third.
    if (f > AdhesionCoefficient(Adhesion) * 150.0 * 4.0 * WagonsAmount)
        WagonSkid = 1;
    else if (WagonSkid != 2)
        WagonSkid = 0;
    if (WagonSkid == 1) f /= 3.0;
    // This is added after the skid cut and gives 270 kN standing.
    if (EventOn(kEventDraggingBrake)) f += (v + 100.0) * 270.0 / (5.0 * v + 100.0);
    return f;
}

double WagonsBrakeForceSum() {
    double sum = 0.0;
    for (int g = 1; g <= BrakeGroupCount && g < static_cast<int>(BrakeGroups.size()); ++g) {
        const TCarBrakeUnit& group = BrakeGroups[static_cast<size_t>(g)];
        sum += WagonBrakeForce(group.BrakeForce, group.BrakeCylinder.Pressure, TrainSpeed,
                               NonCompoundPercent, CompoundPercent);
    }
    return sum;
}

// The three pieces meet: 1300 at 40, 500 at 65 and 0 at 145.
float Es5kBrakeForceLimit(float speedKmh) {
    const double s = std::fabs(speedKmh);
    if (s < 40.0) return 1300.0f;
    if (s < 65.0) return static_cast<float>(500.0 - (s - 65.0) * 32.0);
    if (s < 145.0) return static_cast<float>(500.0 - (s - 65.0) * 6.25);
    return 0.0f;
}

void ResetBraking() {
    CompositeShoeRamp = 5.0f;
    WagonSkid = 0;
}
