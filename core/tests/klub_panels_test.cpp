// The KLUB keypad at the right edge: sliding out under the cursor, key frames and a
// held click that presses a key.
#include "base/driver_input.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "core/klub_panels.h"
#include "core/tests/klub_panel_fixture.h"
#include "equipment/klub.h"

#include <gtest/gtest.h>

#include <array>

namespace {

class KlubPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetKlub();
        ResetSettings();
        ScreenWidth = 1024;
        FrameStepFactor = 20.0f; // half the way each frame
        AddKlubPanelWithOneKey(1, 20.0, 5);
    }
    void TearDown() override {
        ResetKlub();
        ResetSettings();
        HoveredKlubPanel = 0;
    }
    static TDrawList Frame(int32_t x, int32_t y, bool held = false) {
        TDrawList ops;
        BuildKlubPanels(ops, x, y, held);
        return ops;
    }
};

TEST_F(KlubPanelsTest, PanelSlidesOutUnderTheCursorAndBack) {
    TDrawList ops = Frame(500, 600);
    EXPECT_EQ(HoveredKlubPanel, 0);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].Kind, TDrawKind::Texture);
    EXPECT_EQ(ops[0].Texture, 5);
    EXPECT_EQ(ops[0].X, 1004); // 20 pixels show
    EXPECT_EQ(ops[0].Y, 576);

    struct Case {
        int32_t x, y;
        int8_t hovered;
    };
    // The edge strip of the slide plus 10 pixels, from 5 above the panel to 5 below.
    for (const Case& c : {Case{995, 600, 1}, Case{994, 600, 0}, Case{1000, 572, 1},
                          Case{1000, 571, 0}, Case{1000, 720, 1}, Case{1000, 721, 0}}) {
        KlubPanels[1].Slide = 20.0;
        Frame(c.x, c.y);
        EXPECT_EQ(HoveredKlubPanel, c.hovered) << c.x << "," << c.y;
    }

    KlubPanels[1].Slide = 20.0;
    EXPECT_EQ(Frame(1020, 600)[0].X, 1024 - 185); // half of the way to 350
    for (int f = 0; f < 60; ++f) Frame(1020, 600);
    EXPECT_EQ(KlubPanels[1].Slide, 350.0);
    // A frame long enough to pass the target takes it instead.
    FrameStepFactor = 70.0f;
    KlubPanels[1].Slide = 340.0;
    Frame(1020, 600);
    EXPECT_EQ(KlubPanels[1].Slide, 350.0);
    Frame(300, 100);
    EXPECT_EQ(KlubPanels[1].Slide, 20.0);

    KlubPanels[1].Shown = 0;
    EXPECT_TRUE(Frame(1020, 600).empty());
    EXPECT_EQ(HoveredKlubPanel, 0);
}

TEST_F(KlubPanelsTest, HeldClickInsideAKeyPressesIt) {
    KlubPanels[1].Slide = 350.0; // out: its left edge at 674, the key at (695, 685)
    struct Case {
        int32_t x, y;
        bool held;
        size_t ops;
        uint8_t pressed;
    };
    for (const Case& c :
         {Case{700, 690, false, 2, 0}, Case{700, 690, true, 3, 1}, Case{695, 690, true, 1, 0},
          Case{725, 707, true, 3, 1}, Case{726, 708, true, 1, 0}}) {
        KlubButtons[1].Pressed = 0;
        const TDrawList ops = Frame(c.x, c.y, c.held);
        ASSERT_EQ(ops.size(), c.ops) << c.x << "," << c.y;
        EXPECT_EQ(KlubButtons[1].Pressed, c.pressed) << c.x << "," << c.y;
        if (c.ops >= 2) {
            EXPECT_EQ(ops[1].Kind, TDrawKind::Rectangle);
            EXPECT_EQ((std::array{ops[1].X, ops[1].Y, ops[1].W, ops[1].H}),
                      (std::array{695, 685, 31, 23}));
            EXPECT_EQ(ops[1].Alpha, 128);
        }
        if (c.ops == 3) {
            EXPECT_EQ(ops[2].Kind, TDrawKind::FilledRectangle);
        }
    }
}

} // namespace
