// The pneumatic panel: the cock click and the frame's drawing list, without an engine.
#include <gtest/gtest.h>

#include <vector>

#include "base/language.h"
#include "equipment/air_panel.h"
#include "equipment/cab_controls.h"
#include "equipment/circuit.h"
#include "equipment/panel_registries.h"
#include "equipment/pneumatic.h"
#include "equipment/vehicle_registries.h"

namespace {

// Common texture k has id 100 + k; picture sizes by id.
int32_t Tex(int32_t k) {
    // SetUp fills CommonTextures[k] with this same id, so a test finds the draw ops of common
    // picture k by filtering on Tex(k).
    return 100 + k;
}

// Installed as AirPanelTextureSize in SetUp. It gives picture sizes for the ids these tests draw
// and 0 x 0 for any other id, so every scaled width and height below can be traced from these
// numbers.
void FakeSize(int32_t texture, int32_t& w, int32_t& h) {
    w = h = 0;
    switch (texture) {
    case 102:
        w = 40, h = 40;
        break; // cock
    case 105:
        w = 30, h = 20;
        break; // add jumper
    case 106:
        w = 32, h = 20;
        break; // remove jumper
    case 109:
        w = 20, h = 30;
        break; // ventil
    case 111:
        w = 200, h = 200;
        break; // dial
    case 112:
        w = 10, h = 100;
        break; // needle
    case 113:
        w = 16, h = 24;
        break; // extinguisher
    case 114:
        w = 8, h = 30;
        break; // brake shoe
    case 300:
        w = 50, h = 40;
        break; // a frame of an animated device
    default:
        break;
    }
}

// Every registry is reset before each test, so each test starts with empty cocks, views, relays
// and so on. View 2 is the current one, with its origin at (10, 20).
class AirPanelTest : public ::testing::Test {
protected:
    TAirPanelFrame frame;

    void SetUp() override {
        ResetPanelRegistries();
        ResetPneumatics();
        ResetVehicleRegistries();
        ResetCircuit();
        ResetCabControls();
        ResetAirPanel();
        AirPanelTextureSize = FakeSize;
        // Slot 0 stays 0 because texture indices start at 1. CommonTextureCount is set to 40 to
        // match the 40 filled slots.
        CommonTextures.assign(41, 0);
        for (int k = 1; k <= 40; ++k) CommonTextures[k] = static_cast<uint16_t>(Tex(k));
        CommonTextureCount = 40;
        // View 1 (the overview) at (0, 0) and view 2 at (10, 20).
        AddPanelView(0, 0, 0, 0, 0, "", "overview");
        AddPanelView(1, 300, 300, 400, 400, "", "cabinet");
        // The origins are written after both views exist. Offsets in the tests are traced from
        // these values, not from AddPanelView's arguments.
        PanelViews[1].OriginX = 0;
        PanelViews[1].OriginY = 0;
        PanelViews[2].OriginX = 10;
        PanelViews[2].OriginY = 20;
        // Most tests draw on view 2, so view positions come out shifted by (10, 20). A cock added
        // at (100, 50) is centred at (110, 70) on screen.
        frame.View.CurrentView = 2;
        frame.ScreenWidth = 1024;
        frame.ScreenHeight = 768;
    }
    // Cab controls are reset only in SetUp; the other registries are also emptied here, so nothing
    // added by a test is left for the next one.
    void TearDown() override {
        ResetAirPanel();
        ResetPanelRegistries();
        ResetPneumatics();
        ResetVehicleRegistries();
        ResetCircuit();
    }

    // Each call builds a fresh draw list. Building also moves some state forward: animated frames
    // advance and a switch's ShownState is updated. Because of this, tests call it once per
    // simulated frame.
    TDrawList Build() { return BuildPneumaticPanel(frame); }
};

// Keeps, in drawing order, the texture ops that draw picture `id`.
TDrawList Textures(const TDrawList& ops, int32_t id) {
    TDrawList out;
    for (const auto& op : ops) {
        if (op.Kind == TDrawKind::Texture && op.Texture == id) out.push_back(op);
    }
    return out;
}

// Keeps, in drawing order, every op of one kind.
TDrawList OfKind(const TDrawList& ops, TDrawKind kind) {
    TDrawList out;
    for (const auto& op : ops) {
        if (op.Kind == kind) out.push_back(op);
    }
    return out;
}

TEST_F(AirPanelTest, CockHitBoxIncludesItsBorder) {
    // Centre (110, 70), half size Round(40 x 0.5 / 2) = 10.
    AddAirCock(500, 100, 50, 0, 0, 2, 0.5, 1);
    // The click view's origin (10, 20) is passed in. The cases trace an inclusive box of 100..120
    // by 60..80: x 121 and 99 just miss, and so do y 81 and 59.
    const TAirCock& c = AirCocks[1];
    const struct {
        int32_t x, y;
        bool hit;
    } cases[] = {{110, 70, true}, {120, 80, true},  {100, 60, true}, {121, 70, false},
                 {99, 70, false}, {110, 81, false}, {110, 59, false}};
    for (const auto& m : cases) {
        EXPECT_EQ(AirCockHit(c, 10, 20, m.x, m.y), m.hit) << m.x << "," << m.y;
    }
}

// A scale stored as a float lies a hair off its decimal value (0.175f < 0.175): the
// scaled sizes round the exact product, not a float product rounded up onto a half.
TEST_F(AirPanelTest, ScaledSizesRoundTheExactProduct) {
    // Cock: half size Round(40 x 0.175f / 2) = Round(3.4999999) = 3 around (110, 70).
    AddAirCock(500, 100, 50, 0, 0, 2, 0.175, 1);
    EXPECT_TRUE(AirCockHit(AirCocks[1], 10, 20, 113, 70));
    EXPECT_FALSE(AirCockHit(AirCocks[1], 10, 20, 114, 70));
    EXPECT_FALSE(AirCockHit(AirCocks[1], 10, 20, 110, 74));
    // The drawn picture is centred the same way: X = 110 − 3 = 107 and Y = 70 − 3 = 67. The width
    // is Round(40 × 0.175f) = Round(6.9999998) = 7.
    const auto cock = Textures(Build(), Tex(kTexCock));
    ASSERT_EQ(cock.size(), 1u);
    EXPECT_EQ(cock[0].X, 107);
    EXPECT_EQ(cock[0].Y, 67);
    EXPECT_EQ(cock[0].W, 7);

    // Ventil 20 x 30 at 0.175f: Round(3.4999999) = 3 wide.
    AddVentil(4711, 0, 0, 2, 50, 60, 0, 0.175);
    const auto ventil = Textures(Build(), Tex(kTexVentilClosed));
    ASSERT_EQ(ventil.size(), 1u);
    EXPECT_EQ(ventil[0].W, 3);
    // Height is Round(30 × 0.175f) = Round(5.2499999) = 5.
    EXPECT_EQ(ventil[0].H, 5);

    // Animated device frame 50 x 40 at 0.35f: Round(17.4999997) = 17 wide.
    uint8_t still = 0;
    AddAnimatedDevice(FixedRef(&still), 5, 5, 2, "", 0.35f, 255);
    // Every frame slot points at id 300, which FakeSize sizes 50 x 40, so exactly one op matches
    // whichever frame is current.
    for (auto& picture : AnimatedDevices[1].Frames) picture = 300;
    const auto device = Textures(Build(), 300);
    ASSERT_EQ(device.size(), 1u);
    EXPECT_EQ(device[0].W, 17);
    // Height is Round(40 × 0.35f) = Round(13.9999995) = 14.
    EXPECT_EQ(device[0].H, 14);
}

TEST_F(AirPanelTest, ClickCyclesThroughTheStates) {
    AddAirCock(1, 100, 50, 0, 0, 2, 0.5, 1);
    AddAirCock(2, 300, 50, 0, 0, 2, 0.5, 2);
    const struct {
        int index;
        int32_t x;
        std::vector<int8_t> states;
    } cases[] = {{1, 110, {1, 0, 1}}, {2, 310, {1, 2, 0, 1}}};
    // The last AddAirCock argument bounds the cycle. With 1 the cock toggles 0 → 1 → 0; with 2 it
    // steps 0 → 1 → 2 → 0.
    for (const auto& c : cases) {
        for (int8_t expected : c.states) {
            // Cleared before every click. After a click, a held button turns nothing until the
            // delay has run out (see the next test).
            AirCockClickDelay = 0;
            AirCockClickStep(2, c.x, 70, true);
            EXPECT_EQ(AirCocks[static_cast<size_t>(c.index)].State, expected) << c.index;
        }
    }
}

TEST_F(AirPanelTest, HeldButtonTurnsTheFirstCockAgainOnTheTenthTick) {
    AddAirCock(1, 100, 50, 0, 0, 2, 0.5, 1);
    AddAirCock(2, 102, 52, 0, 0, 2, 0.5, 1); // overlaps the first
    std::vector<int> turnsAt;
    int8_t last = 0;
    // AirCockClickDelay is never cleared here, so holding the button turns cock 1 at ticks 0, 10
    // and 20. Cock 2 lies under the same point but never turns: only one cock takes each click.
    for (int tick = 0; tick <= 20; ++tick) {
        AirCockClickStep(2, 110, 70, true);
        if (AirCocks[1].State != last) turnsAt.push_back(tick);
        last = AirCocks[1].State;
    }
    EXPECT_EQ(turnsAt, (std::vector<int>{0, 10, 20}));
    EXPECT_EQ(AirCocks[2].State, 0);
}

TEST_F(AirPanelTest, ClicksOnOtherOrUnknownViewsTurnNothing) {
    // The click is on view 2, so a cock on view 3 must not turn. Views 7 and −1 do not exist.
    AddAirCock(1, 100, 50, 0, 0, 3, 0.5, 1); // lies on view 3
    AirCockClickStep(2, 110, 70, true);
    AirCockClickStep(7, 110, 70, true); // no such view
    AirCockClickStep(-1, 110, 70, true);
    EXPECT_EQ(AirCocks[1].State, 0);
    // Released button: no turn, and no lock-out either.
    AddAirCock(2, 100, 50, 0, 0, 2, 0.5, 1);
    AirCockClickStep(2, 110, 70, false);
    EXPECT_EQ(AirCocks[2].State, 0);
    EXPECT_EQ(AirCockClickDelay, 0);
}

TEST_F(AirPanelTest, CockPictureAngleAndTint) {
    const struct {
        uint8_t kind;
        int8_t state;
        float angle;
    } cases[] = {{0, 0, -90.0f}, {0, 1, 0.0f}, {1, 0, 0.0f}, {1, 1, -90.0f}};
    // Kind 0 is drawn at −90 degrees when in state 0 and at 0 when in state 1; kind 1 is the other
    // way round.
    for (const auto& c : cases) {
        TAirCock cock;
        cock.Kind = c.kind;
        cock.State = c.state;
        EXPECT_EQ(AirCockAngle(cock), c.angle) << int(c.kind) << int(c.state);
    }
    AddAirCock(4711, 100, 50, 1, 0, 2, 0.5, 1);
    frame.MouseX = 110;
    frame.MouseY = 70;
    // The mouse is on the cock's screen centre (110, 70), so the picture is tinted white. It is
    // drawn at X 100, Y 60 and is Round(40 × 0.5) = 20 wide.
    auto ops = Build();
    auto cocks = Textures(ops, Tex(kTexCock));
    ASSERT_EQ(cocks.size(), 1u);
    EXPECT_EQ(cocks[0].X, 100);
    EXPECT_EQ(cocks[0].Y, 60);
    EXPECT_EQ(cocks[0].W, 20);
    EXPECT_EQ(cocks[0].Colour, kPanelWhite);
    bool labelled = false;
    for (const auto& op : OfKind(ops, TDrawKind::Label)) labelled |= op.Text == "4711";
    EXPECT_TRUE(labelled);
    // A named cock's label gives its name after the id.
    AirCocks[static_cast<size_t>(AirCockCount)].Name = "кран реле скорости";
    labelled = false;
    for (const auto& op : OfKind(Build(), TDrawKind::Label))
        labelled |= op.Text == "4711 кран реле скорости";
    EXPECT_TRUE(labelled);
    // With the mouse moved off the cock, the tint drops to light grey.
    frame.MouseX = 0;
    EXPECT_EQ(Textures(Build(), Tex(kTexCock))[0].Colour, kPanelLightGrey);
}

TEST_F(AirPanelTest, NothingIsDrawnOutsideThePanelViews) {
    AddAirCock(1, 100, 50, 0, 0, 2, 0.5, 1);
    // Only views 1 and 2 exist. Views 0, −1 and 3 give an empty draw list even though a cock is
    // registered.
    for (int32_t view : {0, -1, 3}) {
        frame.View.CurrentView = view;
        EXPECT_TRUE(Build().empty()) << view;
    }
}

TEST_F(AirPanelTest, AnimatedDeviceFrames) {
    uint8_t running = 1;
    AddAnimatedDevice(FixedRef(&running), 5, 5, 2, "", 1.0f, 255);
    AnimatedDevices[1].Frames[0] = 300;
    AnimatedDevices[1].Frames[1] = 301;
    AnimatedDevices[1].Frames[2] = 302;
    std::vector<int> shown;
    // Each Build advances the device. Over eight builds the frames shown are 1, 1, 2, 2, 2, 2, 3,
    // 1: frames are held for different numbers of builds, and the cycle wraps back to the first.
    for (int i = 0; i < 8; ++i) {
        for (const auto& op : Build()) {
            if (op.Texture >= 300 && op.Texture <= 302) shown.push_back(op.Texture - 299);
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 2, 2, 2, 2, 3, 1}));
    // Once the referenced state byte reads 0, the FrameTimer stops advancing and the frame it
    // selects (301 here) stays on screen.
    running = 0;
    AnimatedDevices[1].FrameTimer = 16;
    const auto frameOp = Textures(Build(), 301);
    EXPECT_EQ(AnimatedDevices[1].FrameTimer, 16); // held while its state byte is 0
    ASSERT_EQ(frameOp.size(), 1u);
    EXPECT_EQ(frameOp[0].W, 50); // every frame in the first frame's size
}

TEST_F(AirPanelTest, GaugeNeedleAngle) {
    float pressure = 0.0f;
    AddGauge(FixedRef(&pressure), 2, 2, 0, 0, 0.5f, 15.0f);
    const struct {
        double shown;
        float angle;
    } cases[] = {{0.0, -130.0f}, {5.0, 0.0f}, {10.0, 130.0f}, {2.5, -65.0f}};
    for (const auto& c : cases) {
        // Shown is written directly, so the needle follows Shown and not the `pressure` variable.
        // The cases fit 26 degrees per unit around 5, for example (2.5 − 5) × 26 = −65.
        Gauges[1].Shown = c.shown;
        const auto needle = Textures(Build(), Tex(kTexGaugeNeedle));
        ASSERT_EQ(needle.size(), 1u);
        EXPECT_EQ(needle[0].Angle, c.angle) << c.shown;
        // Needle width is 10 × 0.5 = 5.
        EXPECT_EQ(needle[0].W, 5);
    }
    Gauges[1].Kind = 1; // other kinds are drawn by the units
    EXPECT_TRUE(Textures(Build(), Tex(kTexGaugeNeedle)).empty());
}

TEST_F(AirPanelTest, BarIndicatorBrightness) {
    float value = 0.0f;
    AddBarIndicator(FixedRef(&value), 0x00FF00, 1, 100.0f, 2, 3, 4, 3, 2);
    // Bars are drawn only while the information panel is shown; the last check turns it off.
    frame.View.InfoPanelShown = 1;
    const struct {
        float value;
        int32_t alpha, core;
    } cases[] = {{50.0f, 128, 192}, {150.0f, 255, 255}, {-5.0f, 0, 64}, {0.0f, 0, 64}};
    // Two lines per bar. The outer alpha is value / MaxValue × 255, clamped to 0..255: 50 / 100
    // gives Round(127.5) = 128. The core line is 64 brighter, capped at 255: 128 + 64 = 192, and 0
    // gives 64.
    for (const auto& c : cases) {
        value = c.value;
        const auto lines = OfKind(Build(), TDrawKind::Line);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].Alpha, c.alpha) << c.value;
        EXPECT_EQ(lines[1].Alpha, c.core) << c.value;
        EXPECT_EQ(lines[0].X, 1); // screen coordinates, no view origin
    }
    BarIndicators[1].MaxValue = 0.0f; // guarded, not divided by
    value = 10.0f;
    // With MaxValue 0 the bar's alpha is 0 rather than the result of a division by zero.
    EXPECT_EQ(OfKind(Build(), TDrawKind::Line)[0].Alpha, 0);
    frame.View.InfoPanelShown = 0;
    EXPECT_TRUE(OfKind(Build(), TDrawKind::Line).empty());
}

TEST_F(AirPanelTest, OpenDoorShrinksToItsHingeSide) {
    const struct {
        uint8_t state, sliding;
        int32_t x, w;
    } cases[] = {{1, 0, 110, 200}, {1, 1, 110, 200}, {0, 0, 110, 20}, {0, 1, 290, 20}};
    // The door spans 100..300 by 50..150 on view 2. State 1 draws the whole 200 x 100 at X 100 +
    // 10 = 110. State 0 narrows the door to 20; a sliding door also moves to the far edge, 300 −
    // 20 + 10 = 290.
    for (const auto& c : cases) {
        // Registries are rebuilt for each case, so the door just added is PanelDoors[1] and it is
        // the only door.
        ResetPanelRegistries();
        AddPanelView(0, 0, 0, 0, 0, "", "overview");
        AddPanelView(1, 0, 0, 0, 0, "", "cabinet");
        PanelViews[2].OriginX = 10;
        PanelViews[2].OriginY = 20;
        AddPanelDoor(c.state, 2, 100, 50, 300, 150, 0, c.sliding);
        PanelDoors[1].Texture = 777;
        const auto door = Textures(Build(), 777);
        ASSERT_EQ(door.size(), 1u);
        EXPECT_EQ(door[0].X, c.x) << int(c.state) << int(c.sliding);
        EXPECT_EQ(door[0].W, c.w);
        EXPECT_EQ(door[0].H, 100);
        EXPECT_EQ(door[0].Alpha, 254);
        EXPECT_TRUE(door[0].PivotLeft);
    }
}

TEST_F(AirPanelTest, ExtinguisherFollowsTheMouseOnlyInThickSmoke) {
    AddHeatedElement(2, 100, 100, 200, 200, 1.0f, 1.0f, 0, {});
    frame.MouseX = 150;
    frame.MouseY = 150;
    // The threshold is strict: smoke level 90 draws no extinguisher and 91 does. The mouse must
    // also be inside the heated element's area.
    frame.View.SmokeLevel = 90;
    EXPECT_TRUE(Textures(Build(), Tex(kTexExtinguisher)).empty());
    frame.View.SmokeLevel = 91;
    const auto ext = Textures(Build(), Tex(kTexExtinguisher));
    ASSERT_EQ(ext.size(), 1u);
    EXPECT_EQ(ext[0].X, 150); // offset by view 1's origin, as the click
    frame.MouseX = 100;       // on the border: outside
    EXPECT_TRUE(Textures(Build(), Tex(kTexExtinguisher)).empty());
}

TEST_F(AirPanelTest, BrakeShoesFollowCylinderAndHandBrake) {
    AddAirVolume(9111, 30, 0.2f);
    AddWheelset(200, 300, 202, 0, 0, 0, 9111, 1, "", 1.0);
    Wheelsets[1].DrawnHalfWidth = 20;
    Wheelsets[1].ShoeHeat = 50.0f;
    const struct {
        float pressure;
        int8_t handbrake; // -1 none
        int32_t leftX;
    } cases[] = {{0.2f, -1, 172}, {0.21f, -1, 176}, {0.0f, 0, 176}, {0.0f, -2, 172}};
    // With no hand brake, the left shoe is at 172 with 0.2 in the cylinder and at 176, 4 closer,
    // with 0.21. A hand brake in state 0 also gives 176 at zero pressure, while state −2 leaves it
    // at 172. The right shoe mirrors the left: 220 − (176 − 172) = 216.
    for (const auto& c : cases) {
        FindAirVolume(9111)->Pressure = c.pressure;
        // Cleared for each case so that only this case's hand brake, if any, is registered.
        HandbrakeCount = 0;
        HandbrakeIndex.fill(0);
        if (c.handbrake != -1) AddHandbrake(c.handbrake, 1, 0, 0, 1.0f, 9);
        const auto shoes = Textures(Build(), Tex(kTexBrakeShoe));
        ASSERT_EQ(shoes.size(), 2u);
        EXPECT_EQ(shoes[0].X, c.leftX) << c.pressure << " " << int(c.handbrake);
        EXPECT_EQ(shoes[1].X, 220 - (c.leftX - 172));
        EXPECT_EQ(shoes[1].Angle, 180.0f);
        EXPECT_EQ(shoes[0].Y, 285);
        EXPECT_EQ(shoes[0].Colour, 0x323232 + 100);
    }
}

TEST_F(AirPanelTest, JumpersAndTerminals) {
    AddTerminal(100, 100, 1234, 2, 7);
    AddTerminal(200, 100, 5678, 2, 7);
    // Starts a jumper from terminal 1. Until B is set it is drawn as a 5-wide red line from
    // terminal 1's screen point, (100 + 10, 100 + 20), to the mouse.
    ASSERT_TRUE(AddJumper(1, 2));
    frame.MouseX = 400;
    frame.MouseY = 300;
    auto lines = OfKind(Build(), TDrawKind::Line);
    ASSERT_EQ(lines.size(), 1u); // being dragged: one red line to the mouse
    EXPECT_EQ(lines[0].X, 110);
    EXPECT_EQ(lines[0].Y, 120);
    EXPECT_EQ(lines[0].X2, 400);
    EXPECT_EQ(lines[0].Colour, kPanelRed);
    EXPECT_EQ(lines[0].Width, 5.0);

    // Setting B to terminal 2 finishes jumper 1, which is then drawn as a dark grey line with a
    // 2-wide white line over it. Jumper 2's B names a terminal that does not exist, so jumper 2
    // adds no line.
    Jumpers[1].B = 2;
    ASSERT_TRUE(AddJumper(1, 2));
    Jumpers[2].B = 99; // a terminal that does not exist: not drawn
    lines = OfKind(Build(), TDrawKind::Line);
    ASSERT_EQ(lines.size(), 2u); // the finished older jumper: grey, then white
    EXPECT_EQ(lines[0].Colour, kPanelDarkGrey);
    EXPECT_EQ(lines[1].Colour, kPanelWhite);
    EXPECT_EQ(lines[1].Width, 2.0);

    // The terminal under the mouse is lit, with its node when the information is shown.
    frame.MouseX = 117;
    frame.MouseY = 113;
    frame.View.InfoPanelShown = 1;
    auto ops = Build();
    ASSERT_EQ(OfKind(ops, TDrawKind::FilledCircle).size(), 1u);
    const auto labels = OfKind(ops, TDrawKind::Label);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0].Text, "1234");
    EXPECT_EQ(labels[0].X, 122);
}

TEST_F(AirPanelTest, SwitchPictureFollowsItsNode) {
    AddCircuitNode(3001, 0, 1, 0, 0, 0, 0, 0);
    AddPanelSwitch(3001, 2, 1, 1, 0, 0, 0, 1.0f);
    TPanelSwitch& s = PanelSwitches[1];
    // Slot k gets id 400 + k, so the drawn id shows which slot was chosen: ShownState s uses slot
    // s + 2.
    for (int k = 0; k < kSwitchTextureCount; ++k) s.Textures[k] = static_cast<uint16_t>(400 + k);
    TCircuitNode& n = CircuitNodes[static_cast<size_t>(FindCircuitNode(3001))];
    const struct {
        uint8_t closed, minus;
        int8_t state;
        bool ready;
        int8_t shown;
    } cases[] = {
        {0, 0, 0, true, 0}, {1, 0, 0, true, -1}, {1, 1, 0, true, -2},
        {1, 1, 2, true, 2}, {0, 0, 1, true, 1},  {1, 1, 0, false, 1}, // a solve runs: kept
    };
    // With CircuitReady, an open node shows the switch's own State. A closed node shows −1, or −2
    // when Minus is set, unless State is 2, which is shown as is. Without CircuitReady, ShownState
    // keeps its last value (1 from the previous case).
    for (const auto& c : cases) {
        n.Closed = c.closed;
        n.Minus = c.minus;
        s.State = c.state;
        frame.CircuitReady = c.ready;
        const auto ops = Build();
        EXPECT_EQ(s.ShownState, c.shown);
        EXPECT_EQ(Textures(ops, 400 + c.shown + 2).size(), 1u);
    }
    s.Textures[0] = 0; // without a picture for current the closed picture stays
    n.Closed = 1;
    n.Minus = 1;
    s.State = 0;
    frame.CircuitReady = true;
    Build();
    EXPECT_EQ(s.ShownState, -1);
}

TEST_F(AirPanelTest, VentilPictureByStateAndHold) {
    AddVentil(4711, 0, 0, 2, 50, 60, 45, 0.5);
    const struct {
        uint8_t open, hold;
        int32_t texture;
    } cases[] = {{0, 0, kTexVentilClosed},
                 {1, 0, kTexVentilOpen},
                 {1, 2, kTexVentilHeld},
                 {0, 1, kTexVentilClosed}};
    // Open and closed pick their own pictures, and Override 2 picks the held picture over open.
    // Override 1 on a closed ventil still draws it closed.
    for (const auto& c : cases) {
        Ventils[1].Open = c.open;
        Ventils[1].Override = c.hold;
        const auto pictures = Textures(Build(), Tex(c.texture));
        ASSERT_EQ(pictures.size(), 1u);
        // The sizes are the 20 x 30 picture at scale 0.5. The angle is AddVentil's seventh
        // argument.
        EXPECT_EQ(pictures[0].W, 10);
        EXPECT_EQ(pictures[0].H, 15);
        EXPECT_EQ(pictures[0].Angle, 45.0f);
    }
}

TEST_F(AirPanelTest, RelayPictures) {
    const struct {
        uint8_t kind, closed, latch;
        std::vector<int32_t> textures;
    } cases[] = {
        {1, 0, 1, {kTexRelayOpen}},
        {1, 1, 1, {kTexRelayClosed}},
        {2, 1, 1, {kTexLatchClosed}},
        {2, 1, 0, {kTexLatchClosed, kTexLatchReleased}},
        {3, 1, 1, {kTexBreakerOn}},
        {3, 0, 1, {kTexBreakerOff}},
        {7, 1, 1, {}},
    };
    // Emptied to slot 0 for each case, so the relay just added is PanelRelays[1] and it is the
    // only relay.
    for (const auto& c : cases) {
        PanelRelays.assign(1, TPanelRelay{});
        PanelRelayCount = 0;
        AddPanelRelay(0, 0, 0, c.closed, 2, c.kind, 0.5f);
        PanelRelays[1].Latch = c.latch;
        std::vector<int32_t> drawn;
        // Collects the relay pictures in drawing order. A released latch draws two pictures,
        // closed then released, and kind 7 draws none.
        for (const auto& op : Build()) {
            for (int32_t k : {kTexRelayOpen, kTexRelayClosed, kTexLatchOpen, kTexLatchClosed,
                              kTexLatchReleased, kTexBreakerOff, kTexBreakerOn}) {
                if (op.Kind == TDrawKind::Texture && op.Texture == Tex(k)) drawn.push_back(k);
            }
        }
        EXPECT_EQ(drawn, c.textures) << int(c.kind) << int(c.closed) << int(c.latch);
    }
}

TEST_F(AirPanelTest, JumperToolIconsAndZones) {
    // The fixture does not reset LangStrings, so both entries are cleared at the end of this test.
    LangStrings[95] = "add";
    LangStrings[97] = "cab";
    // The jumper tool icons and the cab zone label appear on view 1. The mouse at (20, 15) lies
    // inside the zone 10..50.
    frame.View.CurrentView = 1;
    frame.View.PlanCabZone = {10, 10, 50, 50};
    frame.MouseX = 20;
    frame.MouseY = 15;
    auto ops = Build();
    const auto add = Textures(ops, Tex(kTexAddJumper));
    ASSERT_EQ(add.size(), 1u);
    EXPECT_EQ(add[0].Colour, kPanelYellow);
    EXPECT_EQ(add[0].Alpha, 255);
    EXPECT_EQ(Textures(ops, Tex(kTexRemoveJumper))[0].X, 30);
    std::vector<std::string> labels;
    for (const auto& op : OfKind(ops, TDrawKind::Label)) labels.push_back(op.Text);
    EXPECT_EQ(labels, (std::vector<std::string>{"add", "cab"}));
    frame.MouseX = 500;
    frame.MouseY = 500;
    // With the mouse outside the zone, the add icon drops from alpha 255 to 196.
    EXPECT_EQ(Textures(Build(), Tex(kTexAddJumper))[0].Alpha, 196);
    LangStrings[95].clear();
    LangStrings[97].clear();
}

TEST(PantographSchematicTest, HeadAndKneesRiseWithLift) {
    // Built without the fixture. Lift 0 and lift 1 at scale 1 both give five polylines; the last
    // one is the pan.
    const auto down = DrawPantographSchematic(100, 200, 1.0f, 0.0);
    const auto up = DrawPantographSchematic(100, 200, 1.0f, 1.0);
    ASSERT_EQ(down.size(), 5u);
    ASSERT_EQ(up.size(), 5u);
    // The pan's point 3 (the head) and the left lower arm's point 3 (a knee).
    EXPECT_EQ(down[4].Points[2].Y - up[4].Points[2].Y, 40);
    EXPECT_EQ(down[0].Points[2].Y - up[0].Points[2].Y, 20);
    EXPECT_EQ(down[0].Points[0].X, 105);
    EXPECT_EQ(down[0].Colour, kPanelDarkRed);
}

} // namespace
