#include "base/load_errors.h"
#include "equipment/circuit.h"
#include "equipment/scheme.h"
#include "equipment/scheme_draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SchemeDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCircuit();
        ResetSchemes();
        ResetLoadErrors();
        AddSchemePage("", "Силовая цепь");
        SchemePages[1].Width = 400;
        SchemePages[1].Height = 300;
    }
    static TCircuitNode& Node(int32_t id) {
        return CircuitNodes[static_cast<size_t>(FindCircuitNode(id))];
    }
    static void Mark(int32_t id, uint8_t plus, uint8_t minus, uint8_t closed = 1) {
        TCircuitNode& node = Node(id);
        node.Plus = plus;
        node.Minus = minus;
        node.Closed = closed;
    }
    static TDrawList Frame(uint8_t info, bool ready = true, int32_t mx = -100, int32_t my = -100) {
        return BuildSchemeDrawList(
            {.Page = 1, .InfoPanelShown = info, .CircuitReady = ready, .MouseX = mx, .MouseY = my});
    }
    static TDrawList Of(const TDrawList& ops, TDrawKind kind) {
        TDrawList out;
        for (const TDrawOp& op : ops)
            if (op.Kind == kind) out.push_back(op);
        return out;
    }
};

TEST_F(SchemeDraw, ColourFollowsTheNodeMarks) {
    struct Case {
        const char* what;
        uint8_t plus, minus;
        int32_t colour;
    };
    const Case cases[] = {
        {"unsupplied", 0, 0, kSchemeBlack},
        {"supplied", 1, 0, kSchemeSupplied},
        {"live load", 1, 1, kSchemeLoaded},
        {"return side of a live circuit", 1, 2, kSchemeEarthed},
        {"earthed only", 0, 2, kSchemeEarthed},
        {"load without supply", 0, 1, kSchemeLoaded},
    };
    AddCircuitNode(3029, 3029, 0, 1, 0, 0, 0, 0);
    AddWire(3029, 1, 0, 0, 10, 0, kWireConductor);
    for (const Case& c : cases) {
        Mark(3029, c.plus, c.minus);
        const TDrawList lines = Of(Frame(1), TDrawKind::Line);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_EQ(SchemeWires[1].Colour, c.colour) << c.what;
        EXPECT_EQ(lines[0].Colour, SchemeEngineColour(c.colour)) << c.what;
    }
    EXPECT_EQ(SchemeEngineColour(kSchemeSupplied), 0x5555FF) << "red goes to the low byte";
    EXPECT_EQ(SchemeEngineColour(kSchemeLoaded), 0xFF0000);
}

TEST_F(SchemeDraw, ColoursStayWhileASolveRuns) {
    AddCircuitNode(6, 3, 0, 1, 0, 0, 0, 0);
    AddWire(6, 1, 0, 0, 10, 0, kWireConductor);
    Mark(6, 1, 1);
    Frame(1, true);
    Mark(6, 0, 0);
    const TDrawList lines = Of(Frame(1, false), TDrawKind::Line);
    EXPECT_EQ(SchemeWires[1].Colour, kSchemeLoaded);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Colour, SchemeEngineColour(kSchemeLoaded));
}

TEST_F(SchemeDraw, ContactsShowTheirPositionAndCoverThePrintedOne) {
    AddCircuitNode(6, 3, 0, 0, 0, 0, 0, 0);
    AddWireKind0(6, 1, 0, 0, 10, 0);
    AddWireKind1(6, 1, 0, 5, 10, 5);
    AddWireKind0(12345, 1, 0, 20, 10, 20); // no such node: an open unmarked node
    AddWireKind1(12345, 1, 0, 30, 10, 30);
    const int32_t bar = SchemeEngineColour(kSchemeBackground);

    // Open main switch: the kind-1 line is covered, the kind-0 line drawn.
    TDrawList lines = Of(Frame(1), TDrawKind::Line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].Colour, bar);
    EXPECT_EQ(lines[0].Y, 5);
    EXPECT_EQ(lines[0].Width, 4.0);
    EXPECT_EQ(lines[1].Colour, bar);
    EXPECT_EQ(lines[1].Y, 30);
    EXPECT_EQ(lines[2].Y, 0);
    EXPECT_EQ(lines[2].Width, 2.0);
    EXPECT_EQ(lines[3].Y, 20);
    EXPECT_EQ(lines[3].Colour, 0);

    Node(6).Closed = 1;
    lines = Of(Frame(1), TDrawKind::Line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].Colour, bar);
    EXPECT_EQ(lines[0].Y, 0);
    EXPECT_EQ(lines[2].Y, 5);
    EXPECT_EQ(CircuitNodes[0].Closed, 0);
}

TEST_F(SchemeDraw, ZoomAndSheetPositionScalePointsAndWidths) {
    AddWire(50, 1, 100, 50, 100, 60, kWireConductor);
    SchemePages[1].X = -40;
    SchemePages[1].Zoom = 1.2f;
    const TDrawList ops = Frame(1);
    ASSERT_EQ(ops[0].Kind, TDrawKind::Texture);
    EXPECT_EQ(ops[0].X, -40);
    EXPECT_EQ(ops[0].W, 480);
    EXPECT_EQ(ops[0].H, 360);
    EXPECT_EQ(ops[0].Colour, kDrawUntinted) << "the sheet is drawn as it is";
    const TDrawList lines = Of(ops, TDrawKind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].X, 80);
    EXPECT_EQ(lines[0].Y, 60);
    EXPECT_EQ(lines[0].Width, 2.0);
}

TEST_F(SchemeDraw, SymbolShapes) {
    AddWireKind4(6130, 1, 10, 10, 30, 40);
    AddWireKind6(2390, 1, 55, 49, 74, 68);
    AddWireKind3(3710, 1, 0, 0, 13, 10);
    AddWireKind5(2030, 1, 0, 0, 7, 16);
    const TDrawList ops = Frame(1);
    const TDrawList circles = Of(ops, TDrawKind::Circle);
    ASSERT_EQ(circles.size(), 6u);
    EXPECT_EQ(circles[0].X, 20);
    EXPECT_EQ(circles[0].Y, 25);
    EXPECT_EQ(circles[0].Radius, 10);
    EXPECT_EQ(circles[1].Radius, 11);
    EXPECT_EQ(circles[2].Radius, 9);
    // (55 + 74) / 2 = 64.5 rounds to 64, |55 - 74| / 2 = 9.5 rounds to 10.
    EXPECT_EQ(circles[3].X, 64);
    EXPECT_EQ(circles[3].Radius, 9);
    EXPECT_EQ(circles[4].Radius, 10);
    EXPECT_EQ(circles[5].Radius, 11);
    const TDrawList lines = Of(ops, TDrawKind::Line);
    ASSERT_EQ(lines.size(), 2u + 5u + 4u);
    // The lamp's cross: 0.707 x 10 = 7.07 either side of (20, 25).
    EXPECT_EQ(lines[0].X, 13);
    EXPECT_EQ(lines[0].Y, 32);
    EXPECT_EQ(lines[0].X2, 27);
    EXPECT_EQ(lines[0].Y2, 18);
    EXPECT_EQ(lines[1].Y, 18);
    // The coil's diagonal from (X1, Y2) to (X2, Y1).
    EXPECT_EQ(lines[6].X, 0);
    EXPECT_EQ(lines[6].Y, 10);
    EXPECT_EQ(lines[6].X2, 13);
    EXPECT_EQ(lines[6].Y2, 0);
}

TEST_F(SchemeDraw, NodeNumbersInsteadOfTheState) {
    AddCircuitNode(3029, 3029, 0, 1, 0, 0, 0, 0);
    Mark(3029, 1, 1);
    AddWireKind0(3029, 1, 0, 100, 20, 100);
    AddWire(3029, 1, 20, 100, 40, 100, kWireConductor);
    AddWireKind1(3029, 1, 40, 100, 60, 100);
    AddWire(3030, 1, 0, 105, 20, 105, kWireConductor);
    AddWire(3031, 2, 0, 300, 20, 300, kWireConductor); // another sheet
    AddWire(3032, 1, 0, 200, 20, 200, kWireConductor);
    const TDrawList ops = Frame(0);
    EXPECT_TRUE(Of(ops, TDrawKind::Line).empty());
    EXPECT_TRUE(Of(ops, TDrawKind::Circle).empty());
    const TDrawList texts = Of(ops, TDrawKind::Text);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].Text, "3029");
    EXPECT_EQ(texts[0].Y, 100);
    EXPECT_EQ(texts[0].X, 10);
    EXPECT_EQ(texts[0].Colour, 0xAA0000);
    EXPECT_EQ(texts[0].Scale, 0.75);
    EXPECT_EQ(texts[1].Text, "3030");
    EXPECT_EQ(texts[1].Y, 117) << "5 pixels below the previous number: moved 12 lower";
    EXPECT_EQ(texts[2].Text, "3032");
    EXPECT_EQ(texts[2].Y, 200);
    EXPECT_EQ(texts[3].Text, "Силовая цепь");
    EXPECT_EQ(texts[3].X, 10);
    EXPECT_EQ(texts[3].Y, 10);
    EXPECT_EQ(SchemeWires[1].Colour, 0) << "numbers do not recolour the wires";
}

TEST_F(SchemeDraw, FirstNumberNearTheTopIsMovedDown) {
    AddWire(7, 1, 0, 4, 20, 4, kWireConductor);
    const TDrawList texts = Of(Frame(0), TDrawKind::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].Y, 16);
}

// Where two numbers the unit fixes meet, the later one moves along its row by 12 sheet
// pixels at a time (at the sheet's zoom) to the nearest place clear of the numbers
// written, the caption and the texts the screen writes over the sheet, the right first,
// never left of the sheet; the next number steps down from the row as before. Without
// the font's measures every number stands where it falls.
TEST_F(SchemeDraw, NumberThatWouldCoverAnotherMovesAlongItsRow) {
    AddWire(3001, 1, 90, 50, 110, 50, kWireConductor);    // (100, 50)
    AddWire(3002, 1, 100, 40, 120, 40, kWireConductor);   // 12 lower: (110, 52), over 3001's
    AddWire(3003, 1, 190, 50, 210, 50, kWireConductor);   // 12 lower than the moved one
    AddWire(3004, 1, 10, 15, 30, 15, kWireConductor);     // under the caption
    AddWire(3005, 1, 290, 100, 310, 100, kWireConductor); // under the version line
    const auto width = [](const char* text, double scale) {
        return static_cast<int32_t>(std::string(text).size() * 8 * scale / 0.75);
    };
    const auto height = [](const char*, double scale) {
        return static_cast<int32_t>(16 * scale / 0.75);
    };
    TSchemeFrame frame{.Page = 1};
    frame.TextWidth = width;
    frame.TextHeight = height;
    frame.Over = {{300, 95, 109, 13}};
    const auto written = [&] {
        std::vector<std::string> texts;
        for (const TDrawOp& op : Of(BuildSchemeDrawList(frame), TDrawKind::Text))
            texts.push_back(op.Text + "@" + std::to_string(op.X) + "," + std::to_string(op.Y));
        return texts;
    };
    // 3004 clears the caption (10..255) twenty steps on, 3005 the version line (300..409)
    // three steps back, nearer than nine on.
    EXPECT_EQ(written(),
              (std::vector<std::string>{"3001@100,50", "3002@134,52", "3003@200,62", "3004@260,15",
                                        "3005@264,100", "Силовая цепь@10,10"}));
    SchemePages[1].Zoom = 2.0f; // steps of 24
    EXPECT_EQ(written(),
              (std::vector<std::string>{"3001@200,100", "3002@220,80", "3003@424,100", "3004@40,30",
                                        "3005@600,200", "Силовая цепь@10,10"}));
    SchemePages[1].Zoom = 1.0f;
    std::vector<std::string> unmeasured;
    for (const TDrawOp& op : Of(Frame(0), TDrawKind::Text))
        unmeasured.push_back(op.Text + "@" + std::to_string(op.X));
    EXPECT_EQ(unmeasured, (std::vector<std::string>{"3001@100", "3002@110", "3003@200", "3004@20",
                                                    "3005@300", "Силовая цепь@10"}));
}

TEST_F(SchemeDraw, EmptyCaptionIsNotDrawn) {
    AddSchemePage("", "");
    const TDrawList ops =
        BuildSchemeDrawList({.Page = 2, .InfoPanelShown = 1, .CircuitReady = true});
    EXPECT_TRUE(Of(ops, TDrawKind::Text).empty());
    EXPECT_EQ(SchemePages[2].Zoom, 1.0f);
}

TEST_F(SchemeDraw, NoSheetShownDrawsNothing) {
    AddWire(1, 1, 0, 0, 5, 5, kWireConductor);
    for (int32_t page : {0, -1, 2, 255})
        EXPECT_TRUE(BuildSchemeDrawList({.Page = page, .InfoPanelShown = 1}).empty()) << page;
}

TEST_F(SchemeDraw, LabelsUnderTheMouse) {
    AddSchemeLabel(1, 100, 100, 150, 120, "К-р вент.ВУ1, сгаж.реак.1тел");
    AddSchemeLabel(1, 140, 110, 200, 130, "Стабилизатор");
    AddSchemeLabel(2, 100, 100, 150, 120, "Баттарея");
    EXPECT_EQ(SchemeLabels[1].Caption, "К-р вент.ВУ1, сгаж.реак.1");
    struct Case {
        int32_t mx, my;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {100, 100, {"К-р вент.ВУ1, сгаж.реак.1"}},
        {150, 120, {"К-р вент.ВУ1, сгаж.реак.1", "Стабилизатор"}},
        {99, 110, {}},
        {201, 120, {}},
        {175, 125, {"Стабилизатор"}},
    };
    for (const Case& c : cases) {
        const TDrawList labels = Of(Frame(1, true, c.mx, c.my), TDrawKind::Label);
        ASSERT_EQ(labels.size(), c.shown.size()) << c.mx << "," << c.my;
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(labels[i].Text, c.shown[i]);
            EXPECT_EQ(labels[i].X, c.mx + 5);
            EXPECT_EQ(labels[i].Y, c.my + 5);
        }
    }
    // Labels follow the sheet's zoom and position.
    SchemePages[1].Zoom = 2.0f;
    SchemePages[1].X = -100;
    EXPECT_TRUE(SchemeLabelHit(SchemeLabels[1], SchemePages[1], 100, 200));
    EXPECT_TRUE(SchemeLabelHit(SchemeLabels[1], SchemePages[1], 200, 240));
    EXPECT_FALSE(SchemeLabelHit(SchemeLabels[1], SchemePages[1], 99, 200));
}

} // namespace
