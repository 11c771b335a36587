// A scenario run to save and restore, for the saved state's tests: run.scn on route 1 of
// the folder "demo", both tracks of 60 segments.
#pragma once

#include "base/clock.h"
#include "base/driver_input.h"
#include "base/instructor_events.h"
#include "base/load_errors.h"
#include "base/message_log.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/text.h"
#include "equipment/pneumatic.h"
#include "equipment/scenario_run.h"
#include "equipment/score.h"
#include "equipment/train_brake.h"
#include "world/lead_section.h"
#include "world/scenario.h"
#include "world/track.h"
#include "world/traffic.h"

#include <string>
#include <vector>

// Three troubles: fog+ (34), rain- (61) and an ordinary one (8); three stops, two
// oncoming trains.
inline constexpr const char* kSavedRunScenario = "*\t*\t*\t*\t*\t*\t*\t*\t12\t*\t*\t*\t8\t0\r\n"
                                                 "8\t5\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n"
                                                 "[timetable]\r\n"
                                                 "12\tA\t0.00\t8.05\r\n"
                                                 "30\tB\t8.12\t8.13\r\n"
                                                 "50\tC\t8.19\t8.21\r\n"
                                                 "[troubles]\r\n"
                                                 "40\t34\t1\t60\tfog\r\n"
                                                 "41\t61\t1\t70\train\r\n"
                                                 "42\t8\t1\t80\tother\r\n"
                                                 "[oncoming traffic]\r\n"
                                                 "6601\t8\t6\t80\t2500\r\n"
                                                 "6602\t8\t30\t80\t2500\r\n";

// A good saved state of run.scn.
inline std::vector<std::string> GoodSavedState() {
    return {"run.scn", "8\t10\t30", "20",  "2", "40", "1\t1234.56",
            "3",       "-12.34",    "-17", "0", "",   "9"};
}

// What a saved state is read into and what it reads, reset.
inline void ResetSavedRun() {
    ResetSettings();
    ResetSimState();
    ResetClock();
    ResetMessageLog();
    ResetLoadErrors();
    ResetTrack();
    ResetScenario();
    ResetScenarioRun();
    ResetTraffic();
    ResetDriverInput();
    ResetDriverScore();
    ResetPneumatics();
    ResetTrainBrake();
    ResetInstructorEvents();
    LeadSection() = TLocoSection{};
}

// The start as far as a saved state needs it: route 1 of "demo", both tracks of 60
// segments of 25 m along x, track 2 five metres aside.
inline void StartSavedRun() {
    ResetSavedRun();
    RegisterInstructorEvents();
    RoutePath = "demo";
    Route = 1;
    RouteDirection = 1;
    std::vector<std::string> one, two;
    for (int i = 1; i <= 60; ++i) {
        const std::string x1 = FormatInt(25 * (i - 1)), x2 = FormatInt(25 * i);
        const std::string links =
            FormatInt(i == 1 ? -1 : i - 1) + "," + FormatInt(i == 60 ? -2 : i + 1);
        // Catenary kind 1 (50 Hz carrier) up to segment 29, kind 25 (25 Hz) beyond.
        one.push_back(x1 + ",0,0," + x2 + ",0,0," + links + ",0," + (i < 30 ? "1;" : "25;"));
        two.push_back(x1 + ",5,0," + x2 + ",5,0," + links + ",0,1;");
    }
    ReadTrackLines(one, 1, true, "route1.trk");
    ReadTrackLines(two, 2, false, "route2.trk");
    TrackSegmentCount = TrackSegmentCounts[1];
}
