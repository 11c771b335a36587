// A world test that records the engine's drawing calls, with the shared glow model and
// textures and a small catalogue in place.
#pragma once

#include "scene/tests/engine_recorder.h"
#include "world/tests/world_fixture.h"

#include "base/clock.h"
#include "base/driver_input.h"
#include "base/unit_io.h"
#include "equipment/panel_registries.h"
#include "equipment/vehicle_registries.h"
#include "scene/draw_lights.h"
#include "scene/draw_scenery.h"
#include "scene/draw_trains.h"

// Ids handed to the drawers: shared model k is 100 + k, shared texture k is 200 + k.
inline constexpr int kSharedModelBase = 100;
inline constexpr int kSharedTextureBase = 200;
inline constexpr int kGlowModel = kSharedModelBase + 39;

class DrawTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ResetDrawLights();
        ResetDrawScenery();
        ResetDrawTrains();
        ResetVehicleRegistries();
        ClockSeconds = 12 * 3600;
        ClockHour = 12;
        ClockMinute = 0;
        IsNight = 0;
        Lighting = 1;
        PantographSpark = 0;
        HeadlightLevel = 0;
        CabHeading = 0;
        ProcessTicksPerSecond = 40;
        CommonModels.assign(45, 0);
        CommonTextures.assign(52, 0);
        for (size_t k = 1; k < CommonModels.size(); ++k)
            CommonModels[k] = static_cast<uint16_t>(kSharedModelBase + k);
        for (size_t k = 1; k < CommonTextures.size(); ++k)
            CommonTextures[k] = static_cast<uint16_t>(kSharedTextureBase + k);
        TObjectType& plate = AddObjectType("plate");
        plate.Model = 50;
        plate.DayTexture = 51;
    }
    void TearDown() override {
        CommonModels.assign(1, 0);
        CommonTextures.assign(1, 0);
        WorldTest::TearDown();
    }

    // Glows drawn (kind by its texture, z of its placement, core alpha), in order.
    struct Glow {
        int Kind;
        double X, Z;
        int Alpha;
    };
    static std::vector<Glow> Glows() {
        std::vector<Glow> out;
        const auto& calls = EngineRecorder::Calls();
        for (size_t i = 0; i + 1 < calls.size(); ++i) {
            if (calls[i].Name != "BeginObj3D") continue;
            // A glow block: [SetTexture], Position3D(x, 0, z), Scale3D, Color3D, DrawModel(glow).
            size_t j = i + 1;
            int kind = 0;
            if (calls[j].Name == "SetTexture") {
                kind = static_cast<int>(calls[j].Args[0]) - kSharedTextureBase - 41;
                ++j;
            }
            if (j + 3 >= calls.size() || calls[j].Name != "Position3D") continue;
            if (calls[j + 3].Name != "DrawModel" || calls[j + 3].Args[0] != kGlowModel) continue;
            out.push_back(
                {kind, calls[j].Args[0], calls[j].Args[2], static_cast<int>(calls[j + 2].Args[1])});
        }
        return out;
    }
    static int ModelDraws(int model) {
        int n = 0;
        for (const EngineCall& c : EngineRecorder::Named("DrawModel")) n += c.Args[0] == model;
        return n;
    }
    static std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const EngineCall& c : EngineRecorder::Named("Write3D")) out.push_back(c.Text);
        return out;
    }

    // While one lives, the frames drawn are headless frames that no one looks at.
    struct UnseenFrames {
        explicit UnseenFrames(bool unseen = true) {
            if (unseen) ::MorvaneDrawingSeen = [] { return int32_t{0}; };
        }
        ~UnseenFrames() { ::MorvaneDrawingSeen = nullptr; }
    };

    EngineRecorder recorder;
};
