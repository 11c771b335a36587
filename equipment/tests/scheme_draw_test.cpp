#include "base/load_errors.h"
#include "equipment/circuit.h"
#include "equipment/scheme.h"
#include "equipment/scheme_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// Eight pixels a byte and 16 high at the numbers' scale 0.75.
int32_t TestTextWidth(const char* text, double scale) {
    return static_cast<int32_t>(std::string(text).size() * 8 * scale / 0.75);
}
int32_t TestTextHeight(const char*, double scale) {
    return static_cast<int32_t>(16 * scale / 0.75);
}

// Where two numbers the unit fixes meet, the later one moves by 12 sheet pixels at a time
// (at the sheet's zoom) to the nearest place clear of the numbers written, the caption
// and the texts the screen writes over the sheet: along its row first, the right first,
// never off the sheet; the next number steps down from the row as before. Without the
// font's measures every number stands where it falls.
TEST_F(SchemeDraw, NumberThatWouldCoverAnotherMovesAlongItsRow) {
    AddWire(3001, 1, 90, 50, 110, 50, kWireConductor);    // (100, 50)
    AddWire(3002, 1, 100, 40, 120, 40, kWireConductor);   // 12 lower: (110, 52), over 3001's
    AddWire(3003, 1, 190, 50, 210, 50, kWireConductor);   // 12 lower than the moved one
    AddWire(3004, 1, 10, 15, 30, 15, kWireConductor);     // under the caption
    AddWire(3005, 1, 290, 100, 310, 100, kWireConductor); // under the version line
    TSchemeFrame frame{.Page = 1};
    frame.TextWidth = TestTextWidth;
    frame.TextHeight = TestTextHeight;
    frame.Over = {{300, 95, 109, 13}};
    const auto written = [&] {
        std::vector<std::string> texts;
        for (const TDrawOp& op : Of(BuildSchemeDrawList(frame), TDrawKind::Text))
            texts.push_back(op.Text + "@" + std::to_string(op.X) + "," + std::to_string(op.Y));
        return texts;
    };
    // The caption (10..255, 10..31) covers 3004's row and the rows a step above and below
    // as far as three steps either way: it stands two rows lower, not twenty steps on. 3005
    // clears the version line (300..409) three steps back.
    EXPECT_EQ(written(),
              (std::vector<std::string>{"3001@100,50", "3002@134,52", "3003@200,62", "3004@20,39",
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

// A number touching the unit's text over the sheet by a pixel meets it; one touching the
// caption, another number or a text of the screen's own by a pixel shares the edge of
// their leading.
TEST_F(SchemeDraw, ATextOverTheSheetIsMetAtATouch) {
    AddWire(3001, 1, 10, 30, 30, 30, kWireConductor);     // (20, 30): on the caption's foot
    AddWire(3002, 1, 290, 100, 310, 100, kWireConductor); // (300, 100): its right edge on the text
    AddWire(3003, 1, 290, 115, 310, 115, kWireConductor); // (300, 115): on moved 3002's foot,
                                                          // and on the screen's text at 130
    TSchemeFrame frame{.Page = 1};
    frame.TextWidth = TestTextWidth;
    frame.TextHeight = TestTextHeight;
    frame.Over = {{331, 90, 60, 13, true}, {200, 130, 175, 13}};
    std::vector<std::string> written;
    for (const TDrawOp& op : Of(BuildSchemeDrawList(frame), TDrawKind::Text))
        written.push_back(op.Text + "@" + std::to_string(op.X) + "," + std::to_string(op.Y));
    EXPECT_EQ(written, (std::vector<std::string>{"3001@20,30", "3002@288,100", "3003@300,115",
                                                 "Силовая цепь@10,10"}));
}

struct TTestBox {
    int32_t X, Y, W, H;
    int32_t Shared = 1; // how far another box may reach into it: 0 for one met at a touch
    bool Covers(const TTestBox& b) const {
        return std::min(X + W, b.X + b.W) - std::max(X, b.X) > b.Shared &&
               std::min(Y + H, b.Y + b.H) - std::max(Y, b.Y) > b.Shared;
    }
    bool Within(const TTestBox& b) const {
        return X >= b.X && Y >= b.Y && X + W <= b.X + b.W && Y + H <= b.Y + b.H;
    }
};

// Twelve numbers whose segments share one centre, on a 400 x 300 sheet shown zoomed and
// moved on a 320 x 240 screen, by the screen's edges and under a text the screen writes
// over the sheet. Every number is written, none covers another; each stands at its own
// place or within three steps of it along its row or the rows a step above and below,
// unless none of those places was clear of what was written before it or lay on the
// sheet (and on the screen, where its own place lies on it); and a number whose own
// place lies on the screen stands on it.
TEST_F(SchemeDraw, CrowdedNumbersStayNearTheirPlaces) {
    struct Case {
        const char* what;
        float zoom;
        int16_t x, y;   // the sheet's place on the screen
        int16_t cx, cy; // the segments' centre on the sheet
        std::vector<TSchemeTextBox> over;
    };
    const Case cases[] = {
        {"mid-sheet", 1.0f, 0, 0, 200, 150, {}},
        {"zoomed and moved", 1.4f, -100, -60, 200, 150, {}},
        {"by the screen's right edge", 1.0f, 0, 0, 280, 100, {}},
        {"by the screen's bottom, zoomed", 1.2f, -40, 0, 100, 175, {}},
        {"under a text over the sheet", 1.0f, 0, 0, 200, 150, {{150, 120, 140, 60}}},
        {"under the unit's text", 1.0f, 0, 0, 200, 150, {{150, 120, 140, 60, true}}},
    };
    const TTestBox screen{0, 0, 320, 240};
    for (const Case& c : cases) {
        ResetSchemes();
        AddSchemePage("", "Силовая цепь");
        TSchemePage& page = SchemePages[1];
        page.Width = 400;
        page.Height = 300;
        page.Zoom = c.zoom;
        page.X = c.x;
        page.Y = c.y;
        for (int32_t id = 3101; id <= 3112; ++id)
            AddWire(id, 1, static_cast<int16_t>(c.cx - 10), c.cy, static_cast<int16_t>(c.cx + 10),
                    c.cy, kWireConductor);
        TSchemeFrame frame{.Page = 1};
        const TDrawList own = Of(BuildSchemeDrawList(frame), TDrawKind::Text); // unmeasured
        frame.TextWidth = TestTextWidth;
        frame.TextHeight = TestTextHeight;
        frame.Over = c.over;
        frame.ScreenWidth = screen.W;
        frame.ScreenHeight = screen.H;
        const TDrawList placed = Of(BuildSchemeDrawList(frame), TDrawKind::Text);
        ASSERT_EQ(placed.size(), 13u) << c.what;
        ASSERT_EQ(own.size(), 13u) << c.what;
        const int32_t step = static_cast<int32_t>(std::lround(12.0 * c.zoom));
        const TTestBox sheet{c.x, c.y, static_cast<int32_t>(std::lround(400 * c.zoom)),
                             static_cast<int32_t>(std::lround(300 * c.zoom))};
        std::vector<TTestBox> written{{10, 10, TestTextWidth("Силовая цепь", 1.0), 21}};
        for (const TSchemeTextBox& b : c.over)
            written.push_back({b.X, b.Y, b.W, b.H, b.Touch ? 0 : 1});
        for (size_t n = 0; n + 1 < placed.size(); ++n) {
            const std::string what = std::string(c.what) + ", " + placed[n].Text;
            ASSERT_EQ(placed[n].Text, own[n].Text) << what;
            const TTestBox at{placed[n].X, placed[n].Y, 32, 16};
            const TTestBox home{own[n].X, own[n].Y, 32, 16};
            const int32_t dx = at.X - home.X, dy = at.Y - home.Y;
            EXPECT_TRUE(dx % step == 0 && dy % step == 0) << what << " moved " << dx << "," << dy;
            const bool onScreen = home.Within(screen);
            if (onScreen) {
                EXPECT_TRUE(at.Within(screen)) << what << " left the screen";
            }
            const auto clear = [&](const TTestBox& b) {
                return b.Within(sheet) && (!onScreen || b.Within(screen)) &&
                       std::none_of(written.begin(), written.end(),
                                    [&](const TTestBox& w) { return b.Covers(w); });
            };
            if (dx != 0 || dy != 0) {
                EXPECT_TRUE(clear(at)) << what << " at " << at.X << "," << at.Y;
            }
            if (std::abs(dx) > 3 * step || std::abs(dy) > step) {
                for (int32_t i = -3; i <= 3; ++i)
                    for (int32_t j = -1; j <= 1; ++j)
                        EXPECT_FALSE(clear({home.X + i * step, home.Y + j * step, 32, 16}))
                            << what << " moved " << dx << "," << dy << " past a clear place " << i
                            << "," << j << " steps off";
            }
            for (const TTestBox& w : written)
                EXPECT_FALSE(at.Covers(w)) << what << " at " << at.X << "," << at.Y;
            written.push_back(at);
        }
    }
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
