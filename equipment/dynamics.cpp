/*
 * Runs one train physics step over the wheelsets in index order. Each wheelset gets its wheel
 * speed, tractive force and current by motor type, its relays and its brake force. The totals are
 * then summed. Per-bogie motor currents are collected during that loop, and BogieStep later turns
 * them into motor voltages, protection relays and energy meters. Pantograph contacts and the brake
 * squeal hook follow. LoadedLineVoltage, DynamicsHooks and the circuit nodes are the state shared
 * with other modules.
 */
#include "equipment/dynamics.h"

#include <algorithm>
#include <cmath>

#include "base/settings.h"
#include "base/sim_state.h"
#include "base/unit_facts.h"
#include "equipment/braking.h"
#include "equipment/circuit.h"
#include "equipment/pneumatic.h"
#include "equipment/traction.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"

// Written by the ChS7 and VL80T traction paths. VL80T also reads it as its supply, so each
// wheelset sees the drop left by the wheelset before, or by the last step.
float LoadedLineVoltage = 0.0f;
// Both hooks default to null; each is checked before it is called, and ResetDynamics clears them.
TDynamicsHooks DynamicsHooks;

namespace {

void SetClosed(int32_t id, bool closed) {
    // Ids that name no node are ignored.
    if (TCircuitNode* node = CircuitNodeOrNull(id)) node->Closed = closed ? 1 : 0;
}

float VolumePressure(int32_t id) {
    // An id of 0 or below, or an unknown volume, reads as pressure 0.
    const TAirVolume* v = id > 0 ? FindAirVolume(id) : nullptr;
    return v ? v->Pressure : 0.0f;
}

// Motor types whose presence switches the shoe pressing to the charged value.
bool ChargesShoeFactor(int16_t motorType) {
    switch (motorType) {
    case kMotorChs4:
    case kMotorChs4t:
    case kMotorChs8:
    case kMotorVl80t:
    case kMotorVl82:
    case kMotorEs5k:
        return true;
    default:
        return false;
    }
}

void WheelSpeedStep(TWheelset& w) {
    if (w.SlipState == 2) {
        const double v = w.WheelSpeed;
        // Adds 1% of the distance to 45: 5 becomes 5.4. Since the distance is taken as absolute,
        // the speed also keeps rising above 45 (50 becomes 50.05).
        w.WheelSpeed = static_cast<float>(v + std::fabs(45.0 - v) / 100.0);
    } else if (w.SlipState == 1) {
        w.WheelSpeed = 0.0f;
    } else {
        // Otherwise the wheel rolls with the train, scaled by WheelFactor; SlipState 1 holds it at
        // 0.
        w.WheelSpeed = static_cast<float>(TrainSpeedMs * WheelFactor);
    }
    w.WheelSpeedKmh = 3.6f * w.WheelSpeed;
}

void SetChs4Current(TWheelset& w) {
    // The ChS4 family divides its force by 6 per wheelset, so 6 × recovers the undivided force the
    // current is taken from.
    w.MotorCurrent = MotorCurrentFromForce(std::fabs(6.0f * w.TractiveForce));
}

void Chs7Traction(TWheelset& w) {
    const TLocoSection& first = LocoSections[0];
    const TBogie& lead = Bogies[1];
    const int n = RoundedPosition(first.ControllerPosition);
    // Position 20 or less divides by 8, 21 to 38 by 4, above 38 by 2. For example, position 30
    // with supply 3.0 gives 3000 / 4 = 750, times the lead bogie's TractionOn.
    const double divisor = n <= 20 ? 8.0 : n <= 38 ? 4.0 : 2.0;
    const double u = first.SupplyVoltage * 1000.0 / divisor * lead.TractionOn;
    // Both table indexes are clamped: resistance to 0..56 and field to 0..5.
    const float resistance = Chs7StartResistance[static_cast<size_t>(std::clamp(n, 0, 56))];
    const float field =
        Chs7FieldFactor[static_cast<size_t>(std::clamp(RoundedPosition(first.FieldStage), 0, 5))];
    Chs7MotorModel(lead.Direction, w, w.WheelSpeedKmh, resistance, static_cast<float>(u), field);
    const double power = u * w.MotorCurrent * 8.0 / 1000.0;
    // With u 750 and 300 A, power is 750 × 300 × 8 / 1000 = 1800, and the drop is 0.09 × 1800 =
    // 162. A 3.3 line gives 3300 − 162 = 3138, never below 0.
    LoadedLineVoltage = static_cast<float>(std::max(0.0, LineVoltage * 1000.0 - 0.09 * power));
}

void Vl80tTraction(TWheelset& w, const TBogie& bogie, const TLocoSection& sec, uint8_t minus) {
    Vl80tMotorModel(minus, bogie.Direction, w, LoadedLineVoltage,
                    Vl80t_RunningNotch(sec.ControllerPosition), Vl80tFieldFactor(bogie.Direction));
    double power = 0.0;
    // Sums MotorPower of the first eight wheelsets at most, including those not yet stepped, which
    // still hold the previous step's power.
    for (int j = 1; j <= std::min<int>(WheelsetCount, 8); ++j)
        power += Wheelsets[static_cast<size_t>(j)].MotorPower;
    LoadedLineVoltage = static_cast<float>(std::max(0.0, LineVoltage * 1000.0 - 0.075 * power));
}

// Tractive force and motor current of one wheelset by its motor type.
void TractionStep(TWheelset& w) {
    const TBogie* bogiePtr = BogieOf(w.Bogie);
    const TLocoSection* secPtr = bogiePtr ? LocoSectionOf(bogiePtr->Section) : nullptr;
    // Without a bogie or section the wheelset keeps its previous force and current, and those
    // still enter the totals.
    if (!bogiePtr || !secPtr || LocoSectionCount < 1 || BogieCount < 1) return;
    const TBogie& bogie = *bogiePtr;
    const TLocoSection& sec = *secPtr;
    // The first section and bogie 1 act as the lead for the types driven from the leading
    // controller.
    const TLocoSection& first = LocoSections[0];
    const TBogie& lead = Bogies[1];
    const TCircuitNode* motor = CircuitNodeOrNull(w.MotorNode);
    // Without a motor node, plus and minus are 0, which zeroes the force of the types that
    // multiply by them.
    const float plus = motor ? motor->Plus : 0.0f;
    const uint8_t minus = motor ? motor->Minus : 0;
    const float dir = bogie.Direction;
    const float k = std::fabs(w.WheelSpeedKmh);
    const auto wheelFactor = static_cast<float>(WheelFactor);
    const auto nodeValue = static_cast<float>(w.MotorNode);

    switch (w.MotorType) {
    case kMotorChs4:
        w.TractiveForce = Chs4TractionForce(sec.ControllerPosition, w.WheelSpeed, sec.FieldStage) *
                          plus * dir * wheelFactor / 6.0f;
        SetChs4Current(w);
        break;
    case kMotorChs4t:
        // A negative TractionOn on this bogie zeroes the force; the controller and field are read
        // from the first section.
        w.TractiveForce = bogie.TractionOn < 0 ? 0.0f
                                               : Chs4TractionForce(first.ControllerPosition,
                                                                   w.WheelSpeed, first.FieldStage) *
                                                     plus * dir * wheelFactor / 6.0f;
        SetChs4Current(w);
        break;
    case kMotorChs8:
        w.TractiveForce = Chs4TractionForce(sec.ControllerPosition, w.WheelSpeed, sec.FieldStage) *
                          (plus * dir * (1.0f - bogie.TractionCut)) * 1.1f * wheelFactor / 6.0f;
        SetChs4Current(w);
        break;
    case kMotorChs7:
        Chs7Traction(w);
        break;
    case kMotorVl80t:
        Vl80tTraction(w, bogie, sec, minus);
        break;
    case kMotorVl82: {
        const float f1 = Vl82TractionForce(sec.MotorConnection, sec.ControllerPosition,
                                           w.WheelSpeed, sec.FieldStage) *
                         minus / 2.0f * dir * wheelFactor / 4.0f;
        // Current comes from four times the per-wheelset force, before the field correction
        // changes the force.
        w.MotorCurrent = Vl82MotorCurrent(sec.MotorConnection, 4.0f * f1, k);
        w.TractiveForce = f1 * Vl82FieldCorrection(sec.FieldStage, k, 30.0f);
        break;
    }
    case kMotorM62:
        w.TractiveForce =
            M62TractionForce(first.ControllerPosition, k) * dir * nodeValue * wheelFactor;
        break;
    case kMotorTe10u:
        w.TractiveForce = Te10uTractionForce(first.ControllerPosition, k) * dir * lead.TractionOn *
                          nodeValue * wheelFactor;
        break;
    case kMotorEd4m:
        w.TractiveForce = Ed4mTractionForce(first.ControllerPosition, k) * dir * bogie.TractionOn;
        break;
    case kMotorEd9m:
        w.TractiveForce = Ed9mTractionForce(first.ControllerPosition, k) * dir * bogie.TractionOn;
        break;
    case kMotorEs5k:
        // While TractionCut is not 0 the previous force stays. Above 60 km/h the force is
        // 30·I/v/8, below it I/16: 800 A gives 37.5 at 80 km/h and 50 at 40 km/h. The two rules
        // agree at 60.
        if (bogie.TractionCut == 0) {
            const float sign = static_cast<float>(lead.Direction) * lead.TractionOn;
            w.TractiveForce = k > 60.0f ? sign * 30.0f * w.MotorCurrent / w.WheelSpeedKmh / 8.0f
                                        : sign * w.MotorCurrent / 2.0f / 8.0f;
        }
        break;
    default:
        break;
    }
}

// Overload relay, burning motor and earth fault of one wheelset.
void ProtectionStep(const TWheelset& w) {
    if (w.OverloadNode != 0) {
        const bool over = w.OverloadCurrent < w.MotorCurrent;
        // The sign of OverloadNode picks the contact sense: a positive id closes when the current
        // exceeds OverloadCurrent, a negative one closes node −id while it does not. An id of 0
        // means no relay.
        if (w.OverloadNode > 0)
            SetClosed(w.OverloadNode, over);
        else
            SetClosed(-w.OverloadNode, !over);
    }
    const TCircuitNode* motor = w.MotorNode > 0 ? CircuitNodeOrNull(w.MotorNode) : nullptr;
    // A burning heated element on a powered motor closes the overload relay, whatever the current.
    if (motor && motor->Plus == 1 && DynamicsHooks.MotorElementBurning &&
        DynamicsHooks.MotorElementBurning(w.MotorNode))
        SetClosed(w.OverloadNode, true);
    // The over-voltage rule below writes the same relay later in the step; its result is
    // what the next solve sees.
    if (motor && motor->Minus == 2 && motor->Plus == 1)
        if (const TBogie* bogie = BogieOf(w.Bogie)) SetClosed(bogie->ProtectionNode, true);
}

void BogieStep() {
    // The plus of wheelset 1's motor scales every bogie's motor voltage.
    const TCircuitNode* firstMotor =
        WheelsetCount >= 1 ? CircuitNodeOrNull(Wheelsets[1].MotorNode) : nullptr;
    const float plus = firstMotor ? firstMotor->Plus : 0.0f;
    for (int b = 1; b <= std::min<int>(BogieCount, kMaxBogies); ++b) {
        TBogie& bogie = Bogies[static_cast<size_t>(b)];
        TLocoSection* sec = LocoSectionOf(bogie.Section);
        // Only units whose facts enable it compute the voltage here; other units keep the value
        // set elsewhere.
        if (CurrentUnitFacts().ControllerMotorVoltage && sec)
            bogie.MotorVoltage =
                Chs4MotorVoltage(sec->SupplyVoltage, sec->ControllerPosition, bogie.MotorCurrent) *
                plus;
        SetClosed(bogie.ProtectionNode, bogie.OverVoltageLimit < bogie.MotorVoltage);
        if (sec && sec->Kind != 0)
            sec->EnergyMeter += static_cast<float>(static_cast<double>(bogie.MotorCurrent) *
                                                   bogie.MotorVoltage / (sec->Kind * 10000000.0));
    }
}

void PantographStep() {
    // Sections are 0-based here, while bogies and wheelsets are 1-based.
    for (int s = 0; s < std::min<int>(LocoSectionCount, kMaxLocoSections); ++s) {
        TLocoSection& sec = LocoSections[static_cast<size_t>(s)];
        for (int p = 0; p < 2; ++p) {
            if (sec.PantographNode[p] <= 0) continue;
            // A target at −1 or below is left as it is. Otherwise it is 1 with more than 2 in the
            // pantograph's air volume, and 0 without.
            if (VolumePressure(sec.PantographAirVolume[p]) > 2.0f && sec.PantographTarget[p] > -1.0)
                sec.PantographTarget[p] = 1.0;
            else if (sec.PantographTarget[p] > -1.0)
                sec.PantographTarget[p] = 0.0;
            // The contact follows the actual lift, closing above 0.75, not the target.
            SetClosed(sec.PantographNode[p], sec.PantographLift[p] > 0.75);
        }
    }
}

void BrakeSquealStep() {
    if (WheelsetCount < 1 || Wheelsets[1].BrakeCylinder <= 0 || !DynamicsHooks.BrakeSqueal) return;
    // Half of brake group 1's cylinder pressure is added only when that group exists.
    const double g = BrakeGroupCount >= 1 && BrakeGroups.size() > 1
                         ? BrakeGroups[1].BrakeCylinder.Pressure / 2.0
                         : 0.0;
    DynamicsHooks.BrakeSqueal(VolumePressure(Wheelsets[1].BrakeCylinder) / 2.0 + g,
                              std::fabs(Wheelsets[1].WheelSpeed));
}

} // namespace

double CylinderShoePressing() {
    // The charged factor, once met, stays for every later wheelset. Wheelsets before the first
    // charging motor type count with the plain factor.
    double shoeFactor = kShoePressing, sum = 0.0;
    for (int i = 1; i <= std::min<int>(WheelsetCount, kMaxWheelsets); ++i) {
        const TWheelset& w = Wheelsets[static_cast<size_t>(i)];
        if (ChargesShoeFactor(w.MotorType)) shoeFactor = kChargedShoePressing;
        if (w.BrakeCylinder > 0) sum += shoeFactor;
    }
    return sum;
}

void TrainPhysicsStep() {
    double shoeFactor = kShoePressing;
    // Cleared first because each wheelset below adds its share.
    for (int b = 1; b <= std::min<int>(BogieCount, kMaxBogies); ++b)
        Bogies[static_cast<size_t>(b)].MotorCurrent = 0.0f;
    const int count = std::min<int>(WheelsetCount, kMaxWheelsets);
    for (int i = 1; i <= count; ++i) {
        TWheelset& w = Wheelsets[static_cast<size_t>(i)];
        WheelSpeedStep(w);
        TractionStep(w);
        // The same rule as CylinderShoePressing; the brake step sees the factor including this
        // wheelset's type.
        if (ChargesShoeFactor(w.MotorType)) shoeFactor = kChargedShoePressing;
        ProtectionStep(w);
        if (TBogie* bogie = BogieOf(w.Bogie))
            bogie->MotorCurrent += w.MotorCurrent / std::max<uint8_t>(bogie->Axles, 1);
        WheelsetBrakeStep(i, w, shoeFactor);
    }
    TotalTractiveForce = TotalBrakeForce = 0.0;
    for (int i = 1; i <= count; ++i) {
        TotalTractiveForce += Wheelsets[static_cast<size_t>(i)].TractiveForce;
        TotalBrakeForce += Wheelsets[static_cast<size_t>(i)].BrakeForce;
    }
    // Must follow the loop, since it reads the summed bogie currents.
    BogieStep();
    PantographStep();
    BrakeSquealStep();
}

void ResetDynamics() {
    LoadedLineVoltage = 0.0f;
    // Clears the hooks too, so InstallHeatingHooks must run again afterwards.
    DynamicsHooks = {};
    ResetTraction();
    ResetBraking();
}
