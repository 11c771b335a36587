/*
 * Builds the debug overlay as a list of text draw ops, one line per row at 15-pixel steps, rather
 * than drawing it directly. BuildDebugOverlay fills rows 0 to 5 at fixed places, then the
 * oncoming-traffic rows from row 6. The y those rows return sets where the scenario's scripted
 * troubles begin. Every table here is read from index 1, and each loop clamps its count to the
 * vector's size minus one, so a count larger than the table never reads past its end.
 */
#include "core/debug_overlay.h"

#include "base/clock.h"
#include "base/driver_input.h"
#include "base/element_faults.h"
#include "base/instructor_events.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "core/common_controls.h"
#include "equipment/traction.h"
#include "equipment/train_brake.h"
#include "world/lead_section.h"
#include "world/scenario.h"
#include "world/track.h"
#include "world/traffic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Alpha and scale used by every row; rows for untracked traffic and for fired troubles drop to
// alpha 128.
constexpr int32_t kAlpha = 227;
constexpr double kScale = 0.675;

// Rows 15 pixels apart, the first under the units' status lines at the top and the
// panel views' jumper icons (48 pixels high at the top left).
constexpr int32_t kFirstRowY = 55;
// Example: row 6 lies at 55 + 90 = 145.
constexpr int32_t RowY(int32_t row) {
    return kFirstRowY + 15 * row;
}

void Row(TDrawList& ops, int32_t x, int32_t y, const std::string& text, int32_t alpha = kAlpha) {
    AddText(ops, x, y, text, kDrawWhite, kScale, alpha);
}

// Brake pipe, auxiliary reservoir, working chamber, freight working chamber, spool
// chamber, cylinder, quick-service chamber and the distributor's position.
std::string Distributor(const std::string& title, const TCarBrakeUnit& u) {
    return title + FormatReal(u.BrakePipe.Pressure, 2) +
           " ЗР=" + FormatReal(u.AuxReservoir.Pressure, 2) +
           " РК=" + FormatReal(u.ChamberB.Pressure, 2) +
           " РКгр=" + FormatReal(u.WorkingChamber.Pressure, 2) +
           " ЗК=" + FormatReal(u.SpoolChamber.Pressure, 2) +
           " ТЦ=" + FormatReal(u.BrakeCylinder.Pressure, 2) +
           " КДР=" + FormatReal(u.ChamberA.Pressure, 2) +
           " Порш=" + std::to_string(u.DistributorMode);
}

std::string PlaceLine() {
    // The tag comes from the segment on the current route, but the electrification comes from
    // track 1's segment of the same number; a missing segment shows 0 or an empty tag.
    const TTrackSegment* own = TrackSegmentAt(Route, CurrentSegment);
    const TTrackSegment* first = TrackSegmentAt(1, CurrentSegment);
    const TLocoSection& lead = LeadSection();
    return "My track=" + std::to_string(CurrentSegment) +
           " Perestuk=" + std::to_string(TrackTagFlag) +
           " Electrification=" + std::to_string(first ? first->Catenary : 0) +
           " strelki=" + (own ? own->Tag : std::string()) + " x=" + FormatReal(lead.X, 2) +
           " y=" + FormatReal(lead.Y, 2) + " Af=" + FormatReal(lead.Heading, 1);
}

// Numbers are appended only while the line is shorter than 250 characters.
void AppendNumber(std::string& line, int64_t n) {
    // The length is checked before appending, so the last number can carry the line a little past
    // 250: at 249 characters, 12 still adds "12, ".
    if (line.size() < 250) line += std::to_string(n) + ", ";
}

std::string TroublesLine() {
    std::string line = "Troubles:" + EventEntry + " ";
    const int32_t events =
        std::min<int32_t>(InstructorEventCount, int32_t(InstructorEvents.size()) - 1);
    for (int32_t n = 1; n <= events; ++n)
        if (InstructorEvents[static_cast<size_t>(n)].State != 0) AppendNumber(line, n);
    line += " Loc.troubles:" + FaultEntry + " ";
    const int32_t faults = std::min<int32_t>(ElementFaultCount, int32_t(ElementFaults.size()) - 1);
    for (int32_t k = 1; k <= faults; ++k) {
        const TElementFault& f = ElementFaults[static_cast<size_t>(k)];
        // Faults are listed by Id, not by slot, and only once their Delay has run down to 0 or
        // below.
        if (f.Delay <= 0) AppendNumber(line, f.Id);
    }
    return line;
}

// The oncoming traffic from row 7; returns the y of the last row written.
int32_t OncomingRows(TDrawList& ops) {
    const int32_t count =
        std::min<int32_t>(OncomingTrafficCount, int32_t(OncomingTraffic.size()) - 1);
    const int32_t current = OncomingTrafficIndex;
    // With no traffic, the scripted troubles start at row 7's y, 160.
    if (count < 1) return RowY(6);
    // Row 6 stays empty unless the tracked index names a listed train.
    if (current >= 1 && current <= count) {
        const TSceneryTraffic& t = OncomingTraffic[static_cast<size_t>(current)];
        Row(ops, 5, RowY(6),
            "OnComing traffic=" + std::to_string(EventState(kEventOncomingUnit)) +
                " track=" + std::to_string(RemoteTrainSegment) +
                " traf path=" + std::to_string(RoundToInt((ClockSeconds - t.StartTime) * t.Speed)) +
                " my path=" + std::to_string(RoundToInt(Odometer)));
    }
    for (int32_t k = 1; k <= count; ++k) {
        const TSceneryTraffic& t = OncomingTraffic[static_cast<size_t>(k)];
        Row(ops, 5, RowY(6 + k),
            "п." + std::to_string(t.TrainNumber) + " V=" + FormatReal(t.Speed, 2),
            k == current ? kAlpha : 128);
    }
    // Example: three trains end at RowY(9) = 190.
    return RowY(6 + count);
}

void ScriptedTroubles(TDrawList& ops, int32_t top) {
    const int32_t count =
        std::min<int32_t>(SceneryTroubleCount, int32_t(SceneryTroubles.size()) - 1);
    int32_t x = 5, y = top;
    for (int32_t k = 1; k <= count; ++k) {
        const TSceneryTrouble& t = SceneryTroubles[static_cast<size_t>(k)];
        // When the first column reaches within 15 pixels of the screen's bottom, the list moves to
        // x 400 and starts again at the top; only the first column wraps.
        if (y >= ScreenHeight - 15 && x == 5) {
            x = 400;
            y = top;
        }
        std::string line = "tr=" + std::to_string(t.TriggerSegment) + "  № " +
                           std::to_string(t.EventNumber) + " status=" + std::to_string(t.NewState) +
                           " delay=" + std::to_string(t.Delay);
        if (CharCount(t.Text) >= 2) line += " text=" + CutChars(t.Text, 2);
        Row(ops, x, y, line, t.Fired ? 128 : kAlpha);
        y += 15;
    }
}

} // namespace

TDrawList BuildDebugOverlay() {
    TDrawList ops;
    // While hidden, the overlay is an empty list, so the caller draws nothing.
    if (DebugInfoShown == 0) return ops;
    Row(ops, 5, RowY(0),
        "Time " + std::to_string(ClockHour) + ":" + std::to_string(ClockMinute) + ":" +
            std::to_string(ClockSecond) +
            " Removal Traffic V=" + std::to_string(RoundToInt(TrafficTrainSpeed * 3.6)) +
            " track=" + std::to_string(TrafficTrainSegment));
    const int32_t groups = std::min<int32_t>(BrakeGroupCount, int32_t(BrakeGroups.size()) - 1);
    // Rows 1 and 2 stay blank without wagons or brake groups; the tail line reads the last group.
    if (WagonsAmount > 0 && groups >= 1) {
        Row(ops, 5, RowY(1), Distributor("Данные ВР головы: ТМ=", LeadSection().BrakeUnit));
        Row(ops, 5, RowY(2),
            Distributor("Данные ВР хвоста: ТМ=", BrakeGroups[static_cast<size_t>(groups)]));
    }
    Row(ops, 5, RowY(3),
        "Repeats elem № " + std::to_string(RepeatedNodeId) + " exceeded a maximum elem № " +
            std::to_string(OversizedNodeId) + " Engine data " + "Udy=" + FormatReal(Udy, 2) +
            " Udrt=" + FormatReal(Udrt, 2) + " Udr=" + FormatReal(Udr, 2) +
            " Ud=" + FormatReal(Ud, 2));
    Row(ops, 5, RowY(4), PlaceLine());
    Row(ops, 5, RowY(5), TroublesLine());
    // The scripted list begins one row below the last traffic row.
    ScriptedTroubles(ops, OncomingRows(ops) + 15);
    return ops;
}
