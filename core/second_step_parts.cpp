/*
 * Runs the once-a-second steps that tie the train to the line, and supplies the hooks the circuit
 * step calls to read line power, clear the ALSN code and move the train to a track segment. The
 * catenary step remembers the last catenary kind seen under the train. It rewrites LineVoltage
 * only when that kind changes, so any other change to the voltage lasts until the train reaches a
 * different kind. The chainage step works from CurrentSegment and the leading section's position.
 * The hooks use the same segment lookup. ResetSecondStepParts clears the remembered kind so the
 * next catenary step reads the kind afresh.
 */
#include "core/second_step_parts.h"

#include "base/instructor_events.h"
#include "base/random.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "core/common_controls.h"
#include "core/view_state.h"
#include "equipment/circuit.h"
#include "equipment/circuit_hooks.h"
#include "equipment/panel_registries.h"
#include "equipment/vehicle_registries.h"
#include "world/lead_section.h"
#include "world/svetofor.h"
#include "world/track.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kEventNoLineVoltage = 75;
uint8_t lastCatenary = 0;

// Segment `index` of track `track`, or nullptr outside it.
const TTrackSegment* SegmentOf(int track, int32_t index) {
    // Segment numbers start at 1 and tracks run 1 to 3. The count check and the table-size check
    // must both pass, so a count larger than the loaded table still returns nullptr.
    if (track < 1 || track > 3 || index < 1 || index > TrackSegmentCounts[track]) return nullptr;
    const auto& table = Tracks[static_cast<size_t>(track)];
    if (static_cast<size_t>(index) >= table.size()) return nullptr;
    return &table[static_cast<size_t>(index)];
}

// Reads track 1 at CurrentSegment whatever the route is. The line is live only with a catenary
// there, more than 1.0 on LineVoltage and instructor event 75 off.
bool LineLive() {
    const TTrackSegment* s = SegmentOf(1, CurrentSegment);
    return s && s->Catenary != 0 && LineVoltage > 1.0 && !EventOn(kEventNoLineVoltage);
}

void CutAlsnCode() {
    AlsnCode = 0;
}

// The section goes to the start of the segment, heading along it, then 1 m on.
bool JumpToSegment(int32_t segment) {
    // Only routes 1 and 2 can be jumped on. A segment past TrackSegmentCount is refused even if
    // the table holds it.
    if (Route != 1 && Route != 2) return false;
    const TTrackSegment* s = SegmentOf(Route, segment);
    if (!s || segment > TrackSegmentCount) return false;
    TLocoSection& lead = LeadSection();
    CurrentSegment = segment;
    lead.X = s->X1;
    lead.Y = s->Y1;
    lead.Z = s->Z1;
    // Route 2 runs the segments backwards, so the heading is negated. The cab heading is set to
    // match so the view turns with the section.
    lead.Heading = Route == 2 ? -s->Heading : s->Heading;
    CabHeading = lead.Heading;
    TrackMove(lead.X, lead.Y, lead.Z, 1.0, lead.Heading, lead.Pitch, CurrentSegment,
              static_cast<uint8_t>(Route));
    return true;
}

} // namespace

// Each call simply overwrites the four hook pointers, so calling it again is harmless.
void InstallCoreCircuitHooks() {
    CircuitHooks.LineLive = LineLive;
    CircuitHooks.CutAlsnCode = CutAlsnCode;
    CircuitHooks.JumpToSegment = JumpToSegment;
    CircuitHooks.ClickPanelRelays = ClickPanelRelays;
}

void StepFaultDelays() {
    for (int32_t f = 1; f <= ElementFaultCount && static_cast<size_t>(f) < ElementFaults.size();
         ++f) {
        TElementFault& fault = ElementFaults[static_cast<size_t>(f)];
        for (int32_t s = 1; s <= PanelSwitchCount && static_cast<size_t>(s) < PanelSwitches.size();
             ++s) {
            const TPanelSwitch& sw = PanelSwitches[static_cast<size_t>(s)];
            // A delay is redrawn only when it has run out. When Random returns 0 the next matching
            // switch may draw again.
            if (sw.NodeId == fault.Id && sw.ClosesNode == 1 && fault.Delay < 1)
                fault.Delay = static_cast<int16_t>(Random(3600));
        }
        // This also runs on a delay drawn just above, so a draw of 100 leaves 99 after the step.
        if (fault.Delay > 0) --fault.Delay;
    }
}

void StepNetworkFault() {
    if (!MultiPlayer || Random(6000) != 13) return;
    // The draw never reaches the last candidate unless it is the only one.
    const int32_t k = 1 + Random(FaultCandidateCount - 1);
    if (FaultCandidateCount > 0) {
        const TFaultCandidate& candidate = FaultCandidates[static_cast<size_t>(k)];
        AddElementFault(candidate.NodeId, candidate.Mode, static_cast<int16_t>(Random(2000)));
    }
}

void StepCatenary() {
    const TTrackSegment* s = SegmentOf(1, CurrentSegment);
    if (!s || s->Catenary == lastCatenary) return;
    lastCatenary = s->Catenary;
    // Kinds 1 and 25 give 27.5 and kind 3 gives 3.3. Any other kind, 0 included, gives 0.0.
    LineVoltage = lastCatenary == 1 || lastCatenary == 25 ? 27.5 : lastCatenary == 3 ? 3.3 : 0.0;
}

void StepChainage() {
    const TTrackSegment* s = SegmentOf(Route, CurrentSegment);
    if (!s) return;
    TrainChainage = s->Chainage;
    const TTrackSegment* next = SegmentOf(Route, CurrentSegment + 1);
    // The last two segments keep the bare mark, because the direction is read from the next
    // segment's mark.
    if (next && CurrentSegment + 1 < TrackSegmentCount) {
        const TLocoSection& lead = LeadSection();
        // The distance is measured in plan, from the segment's start (X1, Y1), and ignores height.
        const double into = std::hypot(lead.X - s->X1, lead.Y - s->Y1);
        // For example, with mark 1000 and the section 30 m in, a next mark of 1050 gives 1030 and
        // a next mark of 950 gives 970.
        TrainChainage += next->Chainage > s->Chainage ? into : -into;
    }
}

void StepPantographDamage() {
    if (TrainSpeed <= 85.0) return;
    for (int i = 0; i < std::min<int>(LocoSectionCount, kMaxLocoSections); ++i) {
        TLocoSection& section = LocoSections[static_cast<size_t>(i)];
        // Each section has two pantographs. With target 1.0 and lift 0.1 the target becomes -1.0.
        // With lift 0.25 the pantograph is left alone.
        for (int p = 0; p < 2; ++p)
            if (section.PantographTarget[p] - section.PantographLift[p] > 0.3 &&
                section.PantographLift[p] < 0.2)
                section.PantographTarget[p] = -1.0;
    }
}

void ResetSecondStepParts() {
    // lastCatenary goes back to 0, so the next segment with any nonzero kind sets the voltage
    // again.
    LineVoltage = TrainChainage = 0.0;
    lastCatenary = 0;
}
