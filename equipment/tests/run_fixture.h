// A fresh simulation for the sound, event, score and scenario tests: every table these
// steps read emptied, the instructor events registered, a straight track whose segment
// tags and limits the test chooses, and a recording sound backend.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/clock.h"
#include "base/instructor_events.h"
#include "base/language.h"
#include "base/load_errors.h"
#include "base/message_log.h"
#include "base/random.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/events.h"
#include "equipment/panel_registries.h"
#include "equipment/scenario_run.h"
#include "equipment/score.h"
#include "equipment/sound.h"
#include "equipment/vehicle_registries.h"
#include "world/objects.h"
#include "world/scenario.h"
#include "world/track.h"
#include "world/traffic.h"
#include "world/windscreen.h"

// One call the recording backend saw: p play, s stop, g gain.
struct TSoundCall {
    char What;
    int32_t Slot;
    double Gain;
    bool operator==(const TSoundCall&) const = default;
};

inline std::vector<TSoundCall>& SoundCalls() {
    static std::vector<TSoundCall> calls;
    return calls;
}

inline void InstallRecordingBackend() {
    SoundCalls().clear();
    SoundBackend.Play = [](int32_t slot) { SoundCalls().push_back({'p', slot, 0}); };
    SoundBackend.Stop = [](int32_t slot) { SoundCalls().push_back({'s', slot, 0}); };
    SoundBackend.SetGain = [](int32_t slot, double gain) {
        SoundCalls().push_back({'g', slot, gain});
    };
}

// The calls of one kind for one slot, in order.
inline std::vector<TSoundCall> CallsFor(int32_t slot, char what) {
    std::vector<TSoundCall> out;
    for (const TSoundCall& c : SoundCalls())
        if (c.Slot == slot && c.What == what) out.push_back(c);
    return out;
}

class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        ResetSimState();
        ResetLoadErrors();
        ResetMessageLog();
        ResetRunValues();
        ResetClock();
        ResetTrack();
        ResetObjects();
        ResetTraffic();
        ResetScenario();
        ResetScenarioRun();
        ResetWindscreen();
        ResetCircuit();
        ResetPanelRegistries();
        ResetCabControls();
        ResetVehicleRegistries();
        ResetSound();
        ResetRandomEvents();
        ResetDriverScore();
        ResetLanguage();
        ResetInstructorEvents();
        RegisterInstructorEvents();
        for (int k = 130; k <= 160; ++k)
            LangStrings[static_cast<size_t>(k)] = "t" + std::to_string(k);
        RandomSeed(7);
        InstallRecordingBackend();
        Route = 1;
        RouteDirection = 1;
    }
    void TearDown() override {
        ResetSound();
        ResetDriverScore();
    }

    // Tracks 1..3: `count` straight segments of 100 m along +x; track 1 takes the tags
    // and limits given for its first segments.
    static void MakeTrack(int32_t count, const std::vector<std::string>& tags = {},
                          const std::vector<int16_t>& limits = {}) {
        for (int t = 1; t <= 3; ++t) {
            auto& track = Tracks[static_cast<size_t>(t)];
            track.assign(static_cast<size_t>(count) + 1, TTrackSegment{});
            for (int32_t i = 1; i <= count; ++i) {
                TTrackSegment& s = track[static_cast<size_t>(i)];
                s.X1 = (i - 1) * 100.0f;
                s.X2 = i * 100.0f;
                s.Tag = "0";
                s.Catenary = 1;
                if (t == 1 && static_cast<size_t>(i - 1) < tags.size())
                    s.Tag = tags[static_cast<size_t>(i - 1)];
                if (static_cast<size_t>(i - 1) < limits.size())
                    s.SpeedLimit = limits[static_cast<size_t>(i - 1)];
            }
            TrackSegmentCounts[static_cast<size_t>(t)] = count;
        }
        TrackSegmentCount = count;
        CurrentSegment = 1;
        TailSegment = 1;
    }

    // A locomotive of one section with two bogies of `axles` axles each.
    static void MakeLocomotive(uint8_t axles) {
        LocoSectionCount = 1;
        SectionMass = 120;
        BogieCount = 2;
        Bogies[1].Axles = axles;
        Bogies[2].Axles = axles;
        WheelsetCount = static_cast<uint8_t>(2 * axles);
    }

    static void SetSpeedKmh(double kmh) {
        TrainSpeedKmh = kmh;
        TrainSpeed = kmh < 0 ? -kmh : kmh;
        TrainSpeedMs = kmh / 3.6;
        TrainSpeedAbsMs = TrainSpeed / 3.6;
        TickDistance = TrainSpeedMs / 40.0;
    }
};
