/*
 * Checks the layout, hit-test and hover arithmetic behind the drawn labels and buttons, and the
 * coupler rule that lets the arrow uncouple wagons, all without drawing or reading the mouse.
 */
#include "base/sim_state.h"
#include "base/widgets.h"

#include <gtest/gtest.h>

TEST(Widgets, TextBoxFollowsTheScale) {
    const TTextBox box = TextBoxLayout(100, 50, 40, 12, 1.5);
    EXPECT_EQ(box.BoxX, 100);
    EXPECT_EQ(box.BoxY, 50);
    EXPECT_EQ(box.BoxWidth, 40 + 10); // 7 * 1.5 = 10.5 rounds to even
    EXPECT_EQ(box.BoxHeight, 12);
    // 11 * 1.5 = 16.5 rounds to 16, so the text sits 9 pixels right of the box's x.
    EXPECT_EQ(box.TextX, 100 - 7 + 16); // 16.5 rounds to even
    EXPECT_EQ(box.TextY, 50 - 14 + 21);
}

TEST(Widgets, ButtonHoverIncludesTheEdges) {
    const TTextBox box = TextBoxLayout(10, 20, 30, 10, 1.0); // 10..47 by 20..30
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{10, 20, true},  {47, 30, true},  {9, 25, false},
                 {48, 25, false}, {20, 19, false}, {20, 31, false}};
    // Both edges count on each axis, so 47 and 30 are inside, and 48 and 31 are not.
    for (const Case& c : cases)
        EXPECT_EQ(InsideTextBox(box, c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(Widgets, HoveredAlphasRiseByTheEightBitDifference) {
    int32_t text, box;
    // d = 254 - 0 = 254, which is added to both alphas; the box alpha is not capped at 255.
    HoveredAlphas(0, 100, text, box);
    EXPECT_EQ(text, 254);
    EXPECT_EQ(box, 354);
    HoveredAlphas(200, 10, text, box);
    EXPECT_EQ(text, 254);
    EXPECT_EQ(box, 64);
    HoveredAlphas(255, 10, text, box); // 254 - 255 wraps to 255 in 8 bits
    EXPECT_EQ(text, 510);
    EXPECT_EQ(box, 265);
}

TEST(Widgets, ArrowBendsAndUncouplesOnlyWhenHeldOverFreeCouplers) {
    const TArrowLines idle = ArrowLayout(100, 100, 1.0f, 200, 200, true, true);
    EXPECT_EQ(idle.Width, 2);
    EXPECT_EQ(idle.Colour, 170);
    EXPECT_FALSE(idle.Uncouple);
    // Not hovered, so bend is 0 and t is 10: the third stroke runs from (110, 100) to (110, 90).
    EXPECT_EQ(idle.X2[2], 110);
    EXPECT_EQ(idle.Y2[2], 90);

    // 9 pixels off on each axis is within the 10-pixel square, so the arrow is drawn wider and
    // brighter, but without a held button it does not bend.
    const TArrowLines hover = ArrowLayout(100, 100, 1.0f, 109, 91, false, true);
    EXPECT_EQ(hover.Width, 3);
    EXPECT_EQ(hover.Colour, 255);
    EXPECT_FALSE(hover.Uncouple);

    const TArrowLines free = ArrowLayout(100, 100, 2.0f, 119, 100, true, true);
    EXPECT_TRUE(free.Uncouple);
    EXPECT_EQ(free.X1[1], 114); // bend 7 * 2
    // At scale 2, t is 20 and the bend is 14, so the third stroke ends at 100 + 20 - 14.
    EXPECT_EQ(free.X2[2], 120 - 14);

    // Held, but the couplers are not free: the arrow bends by only R(2) and does not uncouple.
    const TArrowLines tight = ArrowLayout(100, 100, 2.0f, 100, 100, true, false);
    EXPECT_FALSE(tight.Uncouple);
    EXPECT_EQ(tight.X1[1], 102); // bend 1 * 2
}

TEST(Widgets, CouplersAreFreeWithSlackOrAPushingLocomotive) {
    // The simulation state is global, so it is reset first; this keeps values from other tests out
    // of the check.
    ResetSimState();
    CouplerSlackLimit = 0.5f;
    CouplerSlack = 0.5f;
    LocoNetForce = 10.0;
    EXPECT_FALSE(CouplersFree());
    CouplerSlack = 0.4f;
    EXPECT_TRUE(CouplersFree());
    CouplerSlack = 0.5f;
    LocoNetForce = -1.0;
    EXPECT_TRUE(CouplersFree());
}
