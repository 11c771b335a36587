// What the core's records and traces read of the other subsystems' state, gathered
// in one place. A reading whose subsystem is not part of the build stays empty.
#pragma once

#include "core/motion.h"
#include "include/vehicle_records.h"

#include <optional>
#include <string>

struct TTrainReadings {
    TMotionInputs Motion;
    std::optional<double> WheelSpeedKmh;  // first wheelset
    std::optional<double> SpeedLimit;     // current segment, km/h
    std::optional<double> TailSpeedLimit; // segment of the last vehicle, km/h
    std::optional<double> Section1X, Section1Y;
    std::optional<double> StartChainage;   // segment StartMeter, m
    std::optional<std::string> SegmentTag; // current segment
    std::optional<double> BrakePipe, EqualisingReservoir, MainReservoir, BrakeCylinder;
    std::optional<double> LineVoltage, SupplyVoltage, ControllerPosition;
    std::optional<int> AlsnCode, CabSignal, EpkArmed;
    std::optional<double> PermittedSpeed, EpkChamber, MotorCurrent, Score;
    std::optional<double> TractiveForce;              // first wheelset, kN
    std::optional<double> DieselLevel1, DieselLevel2; // a diesel's running level by section
    std::optional<std::string> HintText;
};

void GatherTrainReadings(TTrainReadings& readings);

// The pitch of the track under a section (radians): the grade pulls with it, and the
// panel reads it as the grade. The rail joints, a wheel flat and the instructor's jolts
// tilt the section's own pitch for the cab only.
double TrackPitchUnder(const TLocoSection& section);
