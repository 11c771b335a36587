// A train for the safety devices: a brake pipe and a main reservoir, every shared
// state at its start value, and a straight route of 100 m segments for the KLUB's
// look-ahead.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "base/clock.h"
#include "base/instructor_events.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "equipment/brake_valves.h"
#include "equipment/klub.h"
#include "equipment/panel_registries.h"
#include "equipment/safety.h"
#include "equipment/vehicle_registries.h"
#include "world/scenario.h"
#include "world/svetofor.h"
#include "world/track.h"

class SafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        ResetSimState();
        ResetClock();
        ResetSafety();
        ResetKlub();
        ResetInstructorEvents();
        RegisterInstructorEvents();
        ResetSoundSlots();
        ResetVehicleRegistries();
        ResetTrack();
        ResetSvetofors();
        ResetScenario();
        ResetPanelRegistries();
        VigilanceButton = VigilanceButton2 = 0;
        pipe.Volume = 50.0f;
        pipe.Pressure = 5.0f;
        reservoir.Volume = 1000.0f;
        reservoir.Pressure = 9.0f;
        Route = 1;
        RouteDirection = 1;
    }

    // The code `code` already in use, its delay at rest.
    static void CodeInUse(int32_t code, int16_t whiteLight = 0) {
        AlsnCode = code;
        AlsnCodeInUse = code;
        AlsnCodeDelay = 5.0;
        AlsnWhiteLight = whiteLight;
    }

    // One call of AlsnStep as the ChS4 makes it, with the cocks open.
    void Alsn(float speed, uint8_t button1 = 0, uint8_t button2 = 0, uint8_t stand = 0,
              uint8_t power = 1, uint8_t epkPower = 1) {
        AlsnStep(power, epkPower, static_cast<int8_t>(AlsnCode), speed, stand, button1, button2,
                 VigilanceAlarm, VigilanceLate, CabSignalLight, pipe, reservoir, 1, 1);
    }

    void Klub(float speed, uint8_t button1 = 0, uint8_t button2 = 0, int8_t direction = 1,
              uint8_t power = 1) {
        KlubStep(power, 1, direction, speed, button1, button2, pipe, reservoir, 1, 1);
    }

    // A straight track of `count` segments of 100 m along +x on `track`, chainage
    // 100 m per segment, each with the limit `limit` unless `limits` names it.
    static void StraightTrack(uint8_t track, int32_t count, int16_t limit) {
        std::vector<TTrackSegment>& segments = Tracks[track];
        segments.assign(static_cast<size_t>(count) + 1, TTrackSegment{});
        for (int32_t i = 1; i <= count; ++i) {
            TTrackSegment& s = segments[static_cast<size_t>(i)];
            s.X1 = (i - 1) * 100.0f;
            s.X2 = i * 100.0f;
            s.SpeedLimit = limit;
            s.Catenary = 1;
            s.Chainage = i * 100;
        }
        TrackSegmentCounts[track] = count;
        TrackSegmentCount = count;
    }

    // Places section 1 at `x` metres on segment `segment`.
    static void PlaceTrain(int32_t segment, double x) {
        if (LocoSectionCount == 0) AddLocoSection(2, 0, 0, 0, 0, 0);
        CurrentSegment = segment;
        LocoSections[0].X = x;
        LocoSections[0].Y = 0.0;
    }

    TAirVolume pipe;
    TAirVolume reservoir;
};
