#include "core/trace.h"

#include "base/instructor_events.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "core/readings.h"
#include "world/svetofor.h"
#include "world/traffic.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

std::FILE* traceFile = nullptr;
std::FILE* signalFile = nullptr;

std::string Field(const std::optional<double>& v, int decimals) {
    return v ? FormatReal(*v, decimals) : std::string();
}
std::string Field(const std::optional<int>& v) {
    return v ? FormatInt(*v) : std::string();
}

// Texts are quoted, doubling their quotes, so commas inside them keep the columns.
std::string Quoted(const std::optional<std::string>& v) {
    if (!v) return {};
    std::string out = "\"";
    for (char c : *v) {
        if (c == '"') out += '"';
        if (c != '\r' && c != '\n') out += c;
    }
    return out + "\"";
}

} // namespace

// The motor current and tractive force are those of wheelset 1, the leading axle: it
// slips first, and while it spins its current reads low whatever the others pull.
std::string TraceHeader() {
    return "time,segment,odometer,speed,acceleration,brake_pipe,equalising_reservoir,main_"
           "reservoir,"
           "brake_cylinder,line_voltage,supply_voltage,controller_position,alsn_code,cab_signal,"
           "permitted_speed,epk_chamber,motor_current_axle1,tractive_force_axle1,score,diesel_1,"
           "diesel_2,hint";
}

std::string TraceLine(double seconds) {
    TTrainReadings r;
    GatherTrainReadings(r);
    std::string line = FormatReal(seconds, 1) + "," + FormatInt(CurrentSegment) + "," +
                       FormatReal(Odometer, 2) + "," + FormatReal(TrainSpeedKmh, 2) + "," +
                       FormatReal(TrainAcceleration, 4);
    for (const std::optional<double>* v :
         {&r.BrakePipe, &r.EqualisingReservoir, &r.MainReservoir, &r.BrakeCylinder, &r.LineVoltage,
          &r.SupplyVoltage, &r.ControllerPosition})
        line += "," + Field(*v, 2);
    line += "," + Field(r.AlsnCode) + "," + Field(r.CabSignal);
    line += "," + Field(r.PermittedSpeed, 1) + "," + Field(r.EpkChamber, 2) + "," +
            Field(r.MotorCurrent, 0) + "," + Field(r.TractiveForce, 1) + "," + Field(r.Score, 0);
    line += "," + Field(r.DieselLevel1, 2) + "," + Field(r.DieselLevel2, 2);
    line += "," + Quoted(r.HintText);
    return line;
}

bool OpenTrace(const std::string& path) {
    CloseTrace();
    traceFile = std::fopen(path.c_str(), "wb");
    if (!traceFile) return false;
    std::fprintf(traceFile, "%s\n", TraceHeader().c_str());
    return true;
}

void WriteTraceLine(double seconds) {
    if (!traceFile) return;
    std::fprintf(traceFile, "%s\n", TraceLine(seconds).c_str());
    // Whole rows as they come, so the file can be watched while the run goes on.
    std::fflush(traceFile);
}

void CloseTrace() {
    if (traceFile) std::fclose(traceFile);
    traceFile = nullptr;
    if (signalFile) std::fclose(signalFile);
    signalFile = nullptr;
}

std::string SignalTraceLine(double seconds) {
    // In multiplayer the other train is the other player's.
    const TOtherTrain& other = MultiPlayer ? RemoteTrain : TrafficTrain;
    std::string line = FormatReal(seconds, 1) + "," + FormatInt(CurrentSegment) + "," +
                       FormatInt(other.Segment) + "," + FormatReal(other.Speed * 3.6, 1) + ",";
    const int32_t first = FirstRouteSvetofor();
    const int32_t last = std::min<int32_t>(LastRouteSvetofor(), kMaxSignals);
    for (int32_t i = std::max<int32_t>(first, 1); i <= last; ++i) {
        if (i > std::max<int32_t>(first, 1)) line += ' ';
        line += FormatInt(Svetofors[static_cast<size_t>(i)].Aspect);
    }
    // The train ahead's length, and the oncoming unit's segment while it runs (0 else).
    line += "," + FormatInt(other.VehicleCount) + "," +
            FormatInt(EventOn(kEventOncomingUnit) ? RemoteTrain.Segment : 0);
    return line;
}

bool OpenSignalTrace(const std::string& path) {
    if (signalFile) std::fclose(signalFile);
    signalFile = std::fopen(path.c_str(), "wb");
    if (!signalFile) return false;
    std::fprintf(
        signalFile,
        "time,segment,traffic_segment,traffic_speed,aspects,traffic_vehicles,oncoming_segment\n");
    return true;
}

void WriteSignalTraceLine(double seconds) {
    if (!signalFile) return;
    std::fprintf(signalFile, "%s\n", SignalTraceLine(seconds).c_str());
    std::fflush(signalFile);
}
