// What the ChS7's cab drawing asks of the engine: the shadow pass and the fragment
// program around the cab's inside, the shadow map's render, the handles' and lamps'
// states, and the status line with the louvres on the plan view.
#include "units/chs7/tests/chs7_unit_fixture.h"

#include "base/driver_input.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "equipment/cab_devices.h"
#include "equipment/panel_registries.h"
#include "equipment/tests/engine_recorder.h"
#include "units/chs7/chs7_panel.h"

#include <algorithm>
#include <string>

namespace {

using recorder::Calls;
using recorder::Log;
using recorder::Num;

// The recorder's 3-D cells, and those of the shadow pass and the shader.
struct TShadowRecorder : recorder::TEngineRecorder {
    // Each engine slot set here logs its call as one text line, so the tests can check both the
    // order and the arguments through Calls. The destructor nulls the same nine slots.
    TShadowRecorder() {
        CullFace = [](int32_t on) { Log("Cull " + std::to_string(on)); };
        ActivateMultitexturingLayer = [](int32_t k) { Log("Layer " + std::to_string(k)); };
        CastShadowMap = [](int32_t map, const MorvaneCamera* c) {
            Log("Shadow " + std::to_string(map) + " " + Num(c->EyeX) + " " + Num(c->EyeY) + " " +
                Num(c->EyeZ));
        };
        SetShader = [](int32_t id) { Log("Shader " + std::to_string(id)); };
        // Only the shader id, the index and the last float are logged. "Params 9 0 1.4" therefore
        // checks just w.
        GiveShaderParams = [](int32_t id, int32_t k, float, float, float, float w) {
            Log("Params " + std::to_string(id) + " " + std::to_string(k) + " " + Num(w));
        };
        DisableProjector = [] { Log("ProjectorOff"); };
        StartRenderToTexture = [](int32_t id) { Log("Render " + std::to_string(id)); };
        EndRenderToTexture = [] { Log("RenderEnd"); };
        SetCamera = [](const MorvaneCamera* c) {
            Log("Camera " + Num(c->EyeX) + " " + Num(c->EyeY) + " " + Num(c->EyeZ) + " " +
                Num(c->TargetX) + " " + Num(c->TargetY) + " " + Num(c->TargetZ));
        };
    }
    ~TShadowRecorder() {
        CullFace = nullptr;
        ActivateMultitexturingLayer = nullptr;
        CastShadowMap = nullptr;
        SetShader = nullptr;
        GiveShaderParams = nullptr;
        DisableProjector = nullptr;
        StartRenderToTexture = nullptr;
        EndRenderToTexture = nullptr;
        SetCamera = nullptr;
    }
};

class Chs7DrawTest : public Chs7UnitTest {
protected:
    void SetUp() override {
        Chs7UnitTest::SetUp();
        // Cab model k is engine id 1000 + k, cab texture k 2000 + k.
        for (size_t k = 1; k < CabModels.size(); ++k)
            CabModels[k] = static_cast<uint16_t>(1000 + k);
        for (size_t k = 1; k < CabTextures.size(); ++k)
            CabTextures[k] = static_cast<uint16_t>(2000 + k);
        FrameStepFactor = 100.0f; // shown values take their targets at once
        // These ids are what the expected call lines show as "Shadow 7", "Render 7" and "Shader
        // 9".
        ShadowMap = 7;
        PixelShader = 9;
    }
    // PixelShaders is also reset here, because the tests switch it on.
    void TearDown() override {
        PixelShaders = 0;
        ShadowMap = PixelShader = 0;
        Chs7UnitTest::TearDown();
    }
    static std::string Model(int k) { return "Model " + std::to_string(1000 + k) + " "; }
    // Index of the first call starting with `text` from `from` on; Calls.size() when none.
    static size_t Find(const std::string& text, size_t from = 0) {
        for (size_t i = from; i < Calls.size(); ++i)
            if (Calls[i].rfind(text, 0) == 0) return i;
        return Calls.size();
    }
    // Returns the index of the last call that starts with text, or Calls.size() when there is
    // none.
    static size_t FindLast(const std::string& text) {
        size_t last = Calls.size();
        for (size_t i = 0; i < Calls.size(); ++i)
            if (Calls[i].rfind(text, 0) == 0) last = i;
        return last;
    }
    // The call lines of the part drawn with model k (its place and turns before it).
    static std::vector<std::string> PartOf(int k) {
        const size_t at = Find(Model(k));
        if (at == Calls.size() || at < 7) return {};
        return {Calls.begin() + static_cast<long>(at - 6), Calls.begin() + static_cast<long>(at)};
    }
};

// Without pixel shaders there is no shader or shadow call at all. With them, the shadow cast comes
// after the windows (model 5) and before the shell (model 3), between layer 1 and layer 0,
// followed by shader 9 and its parameters. The shader is switched off only after the last needle
// (model 12), and the lamps from model 16 on come after that.
TEST_F(Chs7DrawTest, ShadowAndShaderWrapTheInsideOfTheCabOnlyWithPixelShaders) {
    for (uint8_t shaders : {0, 1}) {
        PixelShaders = shaders;
        TShadowRecorder engine;
        Chs7_DrawCab();
        EXPECT_TRUE(recorder::Balanced()) << int(shaders);
        const size_t windows = Find(Model(5));
        const size_t shell = Find(Model(3));
        ASSERT_LT(windows, shell);
        if (shaders == 0) {
            EXPECT_EQ(Find("Shader"), Calls.size());
            EXPECT_EQ(Find("Shadow"), Calls.size());
            continue;
        }
        // Find returns Calls.size() when the cast is missing; the index checks below depend on it
        // being found.
        const size_t cast = Find("Shadow 7");
        EXPECT_GT(cast, windows);
        EXPECT_EQ(Calls[cast - 1], "Layer 1");
        EXPECT_EQ(Calls[cast + 1], "Layer 0");
        EXPECT_EQ(Calls[cast + 2], "Shader 9");
        EXPECT_EQ(Calls[cast + 3], "Params 9 0 1.4");
        EXPECT_LT(cast + 3, shell);
        const size_t off = Find("Shader -1");
        ASSERT_LT(off, Calls.size());
        EXPECT_GT(off, FindLast(Model(12))); // after the last needle
        EXPECT_EQ(Calls[off + 1], "Layer 1");
        EXPECT_EQ(Calls[off + 2], "ProjectorOff");
        EXPECT_EQ(Calls[off + 3], "Layer 0");
        EXPECT_LT(Find(Model(16)), Calls.size());
        EXPECT_GT(Find(Model(16)), off); // the lamps are drawn plain
    }
}

// Once pixel shaders are on, only the windows (model 5) are rendered into texture 7, from a camera
// whose eye X takes SunOffsetX, 2.
TEST_F(Chs7DrawTest, ShadowMapSeesTheWindowsFromTheSunAhead) {
    TShadowRecorder engine;
    Chs7_RenderToTexture();
    EXPECT_TRUE(Calls.empty()); // no shadow pass without pixel shaders
    PixelShaders = 1;
    SunOffsetX = 2.0f;
    SunOffsetY = 3.0f;
    Chs7_RenderToTexture();
    const std::vector<std::string> expected = {
        "Layer 1",        "Render 7",  "Camera 2 13.85 6.8 0 6.35 3.8",
        Model(5) + "0 1", "RenderEnd", "Layer 0"};
    EXPECT_EQ(Calls, expected);
}

// The plain handle values turn the handle from -30 to 30 in steps of 15 at height 3.048. The
// field-stage values sit 0.03 lower, and their turns fit 10 per step above 4 (5→10, 9→50).
TEST_F(Chs7DrawTest, ControllerHandleShowsTheHandleAndPressesDownOnFieldStages) {
    const struct {
        int8_t Handle;
        const char* Place;
        const char* Turn;
    } cases[] = {{kChs7HandleRunDown, "Pos 0.464 7.23 3.048", "RotZ -30"},
                 {kChs7HandleStepDown, "Pos 0.464 7.23 3.048", "RotZ -15"},
                 {0, "Pos 0.464 7.23 3.048", "RotZ 0"},
                 {kChs7HandleStepUp, "Pos 0.464 7.23 3.048", "RotZ 15"},
                 {kChs7HandleRunUp, "Pos 0.464 7.23 3.048", "RotZ 30"},
                 {5, "Pos 0.464 7.23 3.018", "RotZ 10"},
                 {9, "Pos 0.464 7.23 3.018", "RotZ 50"}};
    for (const auto& c : cases) {
        Chs7.ControllerHandle = c.Handle;
        TShadowRecorder engine;
        Chs7_DrawCab();
        const std::vector<std::string> part = PartOf(6);
        ASSERT_EQ(part.size(), 6u);
        EXPECT_EQ(part[0], c.Place) << int(c.Handle);
        EXPECT_EQ(part[3], c.Turn) << int(c.Handle);
    }
}

// Lamp 17 is lit at 20, 38 and 56, the positions where running ends, together with the lamp of the
// range the position is in (18, 19 or 20). Lamp 16 is lit only at 0.
TEST_F(Chs7DrawTest, PositionLampsByGrouping) {
    const struct {
        float Position;
        std::vector<int> Lit;
    } cases[] = {{0, {16}},      {10, {18}}, {20, {17, 18}}, {20.25f, {19}},
                 {38, {17, 19}}, {40, {20}}, {56, {17, 20}}};
    for (const auto& c : cases) {
        Position() = c.Position;
        TShadowRecorder engine;
        Chs7_DrawCab();
        for (int model = 16; model <= 20; ++model) {
            // A lamp counts as lit when its model is drawn at least once.
            const bool lit = std::count(c.Lit.begin(), c.Lit.end(), model) > 0;
            EXPECT_EQ(Find(Model(model)) < Calls.size(), lit) << c.Position << " lamp " << model;
        }
    }
}

// With the louvres open, plan view 1 gets two extra ops after the status line. The first uses
// texture 2006, which is cab texture 6 under SetUp's numbering.
TEST_F(Chs7DrawTest, LouvresShownOnThePlanWhileOpen) {
    PanelViews[1].OriginX = 10;
    PanelViews[1].OriginY = 20;
    for (uint8_t open : {0, 1}) {
        Chs7.LouvresOpen = open;
        CurrentView = 1;
        TDrawList ops;
        Chs7PanelOps(ops);
        ASSERT_FALSE(ops.empty());
        EXPECT_EQ(ops[0].Text, Chs7StatusLine());
        EXPECT_EQ(ops.size(), open ? 3u : 1u);
        if (open) {
            EXPECT_EQ(ops[1].Texture, 2006);
            EXPECT_EQ(ops[1].X, 416);
            EXPECT_EQ(ops[2].Y, 487);
        }
        CurrentView = 2; // other views show only the status line
        ops.clear();
        Chs7PanelOps(ops);
        EXPECT_EQ(ops.size(), 1u);
    }
}

} // namespace
