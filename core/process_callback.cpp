#include "core/callbacks.h"

#include "base/clock.h"
#include "base/instructor_events.h"
#include "base/message_log.h"
#include "base/morvane_header.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/smoothing.h"
#include "core/common_controls.h"
#include "core/consist.h"
#include "core/crash.h"
#include "core/input.h"
#include "core/lpt.h"
#include "core/motion.h"
#include "core/net.h"
#include "core/readings.h"
#include "core/receiver.h"
#include "core/trace.h"
#include "core/trip_record.h"
#include "core/view_state.h"
#include "core/worker.h"
#include "equipment/brake_valves.h"
#include "equipment/braking.h"
#include "equipment/circuit.h"
#include "equipment/pneumatic.h"
#include "equipment/traction.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "units/dispatch.h"
#include "world/lead_section.h"
#include "world/svetofor.h"
#include "world/track.h"
#include "world/traffic.h"
#include "world/windscreen.h"

#include <algorithm>
#include <cmath>
#include <utility>

int64_t ProcessTickTotal = 0;

namespace {

int32_t tenthCounter = 0;
int32_t secondCounter = 0;
int32_t fiveSecondCounter = 0;
float lastCrashLevel = 0.0f;

void StepCounters() {
    TickCounter = TickCounter >= 40 ? 0 : TickCounter + 1;
    SlowTickCounter = SlowTickCounter >= 40.0f ? 0.0f : SlowTickCounter + 0.25f;
}

int32_t Event(const char* name) {
    return InstructorEventByName(name);
}

// The instructor's jolts act on the cab smoothing: the track motion puts the
// section's own pitch and heading back in the same tick.
void Jolts() {
    TLocoSection& lead = LeadSection();
    if (CrashLevel == 1.0f) lead.Heading -= 20.0;
    if (EventOn(Event("tolk_nz")))
        lead.Pitch += 2.0;
    else if (EventOn(Event("tolk_vp")))
        lead.Pitch -= 2.0;
    else if (EventOn(Event("bok_tolk")))
        lead.Heading -= 90.0;
}

void TenthBlock(const TTrainReadings& readings) {
    for (const char* jolt : {"tolk_nz", "tolk_vp", "bok_tolk"}) SetEventState(Event(jolt), 0);
    SignalistFrame = SignalistFrame < 8 ? SignalistFrame + 1 : 0;
    if (LptCabMode > 0) ScanLptMatrix();
    ClockStep();
    if (IsWriteStrip == 1) WriteTripLine();
    RequestJob(WorkerJobB);
    if (readings.SegmentTag && *readings.SegmentTag != "0") TrackTagFlag = 1;
    if (RainLevel < RainIntensity) ++RainLevel;
    if (RainLevel > RainIntensity) --RainLevel;
    MessageTimerStep();
    if (WhistleOn == 1 && HornTimer < 300) HornTimer = 300;
    if (HornOn == 1) HornTimer = 500;
    if (HornTimer > 0) --HornTimer;
    UpdateRainAndWiper();
    ReceiverExchange();
}

void SecondBlock(const TTrainReadings& readings) {
    if (MultiPlayer) NetSendPosition();
    RequestJob(WorkerJobA);
    FindSvetoforAhead();
    Fps = GetFPS();
    OverspeedStep(readings.SpeedLimit, readings.TailSpeedLimit);
    if (ConsoleElement > 0) {
        AddStringToConsole(ConsoleElementAnswer(ConsoleElement).c_str());
        ConsoleElement = 0;
    }
}

void FiveSecondBlock() {
    TrackTagFlag = 0;
    if (MultiPlayer)
        UpdateAlsnCodes();
    else
        UpdateSvetofors();
    if (CurrentView == 0) FrameStepFactor = static_cast<float>(850.0 / (Fps + 1));
}

// Section 1 moves by the previous tick's distance, then a move by 0 refreshes its
// pitch and heading.
void MoveLeadSection() {
    if (TrackSegmentCount > 0 && (Route == 1 || Route == 2)) {
        TLocoSection& lead = LeadSection();
        const uint8_t track = static_cast<uint8_t>(Route);
        TrackMove(lead.X, lead.Y, lead.Z, RouteDirection * TickDistance, lead.Heading, lead.Pitch,
                  CurrentSegment, track);
        TrackMove(lead.X, lead.Y, lead.Z, 0.0, lead.Heading, lead.Pitch, CurrentSegment, track);
    }
}

// A pantograph with a contact node rises or falls toward its target in about a second.
void MovePantographs() {
    for (int s = 0; s < std::min<int>(LocoSectionCount, kMaxLocoSections); ++s) {
        TLocoSection& section = LocoSections[static_cast<size_t>(s)];
        for (int p = 0; p < 2; ++p)
            if (section.PantographNode[p] > 0)
                SmoothToward(section.PantographLift[p], section.PantographTarget[p], 1.0);
    }
}

// The wheels turn only while the physics step is not writing their speeds.
void TurnWheels() {
    if (PhysicsIdle.load() == 0) return;
    for (int i = 1; i <= std::min<int>(WheelsetCount, kMaxWheelsets); ++i)
        Wheelsets[static_cast<size_t>(i)].TurnDistance +=
            Wheelsets[static_cast<size_t>(i)].WheelSpeed / 40.0;
}

// Section 1 runs into the traffic train's last vehicle, or over the track defect.
void CollisionTests(double x, double y) {
    ObstacleCheck(x, y);
    const int count = std::min<int>(TrafficTrainCount, kMaxTrainVehicles);
    if (count >= 1) {
        const TVehicle& tail = TrafficTrain.Vehicles[static_cast<size_t>(count)];
        if (DebugMode == 0 && std::fabs(x - tail.X) < 3.0 && std::fabs(y - tail.Y) < 3.0)
            CrashLevel = 1.0f;
    }
    if (DefectX > 0.0 && DefectY > 0.0 && std::fabs(x - DefectX) < 5.0 &&
        std::fabs(y - DefectY) < 5.0) {
        LeadSection().Heading -= TrainSpeedAbsMs;
        if (TrainSpeed > 60.0 && Random(750) == 13) CrashLevel = 1.0f;
    }
}

// The instructor forces the code the locomotive receives (the last active one wins).
void ForcedAlsnCodes() {
    const std::pair<const char*, int32_t> forced[] = {
        {"no_code", 0}, {"code_red", 1}, {"code_yellow", 2}, {"code_green", 3}};
    for (const auto& [name, code] : forced)
        if (EventOn(Event(name))) AlsnCode = code;
}

// A crashed train or a derailed tail vents the brake pipe at its end, loses its
// supply and its code.
void CrashConsequences() {
    if (CrashLevel != 1.0f && TailDerailed == 0) return;
    if (BrakeGroupCount >= 1 && BrakeGroupCount < BrakeGroups.size())
        PneumaticVent(BrakeGroups[BrakeGroupCount].BrakePipe, 25.0);
    const int sections = std::min<int>(LocoSectionCount, kMaxLocoSections);
    if (sections >= 1) {
        LocoSections[0].SupplyVoltage = 0.0f;
        LocoSections[static_cast<size_t>(sections - 1)].SupplyVoltage = 0.0f;
    }
    AlsnCode = 0;
}

// The train's EPT line current: 0.2 A a wagon while the EPT brakes; a broken line
// ("ept_down") leaves the current of one.
void EptCurrentStep() {
    const int32_t wagons =
        EventOn(Event("ept_down")) ? 1 : WagonsAmount * static_cast<int32_t>(WagonsCoupled);
    SmoothToward(EptCurrent, Product02(EptCommand * EptEnabled, wagons), 3.0);
}

void BatteryVoltmeterStep() {
    const double battery = LocoSectionCount >= 1 ? LocoSections[0].BatteryVoltage : 0.0;
    SmoothToward(BatteryVoltmeter, 1.15 * battery * VoltmeterPowered - 2.0 * EptCurrent, 3.0);
}

} // namespace

std::string ConsoleElementAnswer(int32_t id) {
    if (FindCircuitNode(id) == 0) return "Element Not found";
    const TCircuitNode& node = CircuitNodeById(id);
    return "Found, Prev=" + std::to_string(node.Prev) + " R=" + std::to_string(node.R) +
           " DependZ=" + std::to_string(node.DependZ) + " DependO=" + std::to_string(node.DependO) +
           " Sw=" + std::to_string(node.Sw);
}

void ProcessProc() {
    // Unpaced, the jobs earlier ticks asked for run before this one: a slow window catches
    // up several ticks in a row, each taking the lock again at once, and the worker would
    // get it only when the frame is drawn, one job run for all those ticks.
    if (!LockstepRun) WaitForJobs();
    {
        std::lock_guard lock(SimMutex);
        ProcessInput();
        StepCounters();
        Jolts();

        TTrainReadings readings;
        GatherTrainReadings(readings);
        SmoothDisplayedValues(LeadSection().Heading, LeadSection().Pitch,
                              readings.SegmentTag ? readings.SegmentTag->c_str() : nullptr);
        if (++tenthCounter >= 4) {
            tenthCounter = 0;
            TenthBlock(readings);
        }
        MovePantographs();
        TurnWheels();
        RequestJob(WorkerJobC);

        WagonsBrakeForce = WagonsBrakeForceSum();
        CrashBraking();
        ComputeLocoGradeForce(readings.Motion);
        MoveLeadSection();
        MoveSecondSection();
        MoveWagons();
        if (MultiPlayer)
            UpdateRemoteTrain(NetTakeState());
        else
            UpdateTrafficTrain();
        CollisionTests(LeadSection().X, LeadSection().Y);
        GatherTrainReadings(readings);
        readings.Motion.SectionToWagonGap = SectionToWagonGap();

        if (secondCounter >= 40) {
            secondCounter = 0;
            SecondBlock(readings);
        } else {
            ++secondCounter;
        }
        if (fiveSecondCounter >= 200) {
            fiveSecondCounter = 0;
            FiveSecondBlock();
        } else {
            ++fiveSecondCounter;
        }

        ComputeResistances(readings.Motion);
        IntegrateMotion(readings.Motion);
        EptCurrentStep();
        BatteryVoltmeterStep();
        ProcessConsole();
        ForcedAlsnCodes();
        ProcessCommonControls();
        if (CrashLevel != lastCrashLevel) SetEventState(Event("tolk_vp"), 2);
        lastCrashLevel = CrashLevel;
        CrashConsequences();

        ++ProcessTickTotal;
        if (ProcessTickTotal % 40 == 0) {
            WriteTraceLine(ProcessTickTotal / 40.0);
            WriteSignalTraceLine(ProcessTickTotal / 40.0);
        }
    }
    if (LockstepRun) WaitForJobs();
}

void ResetCallbacks() {
    ProcessTickTotal = 0;
    tenthCounter = secondCounter = fiveSecondCounter = 0;
    lastCrashLevel = 0.0f;
}
