// The drawing list's replay: every operation reaches its engine entry with its fields,
// and an entry the engine lacks is skipped.
#include "base/morvane_header.h"
#include "base/run_values.h"
#include "base/widgets.h"
#include "equipment/draw_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One recorded engine call. Every numeric argument is widened to double so that all the fakes
// share one record type. Text is filled only by the text fake. The defaulted == compares all three
// fields, so comparing two vectors checks order, values and text together.
struct TCall {
    std::string Entry;
    std::vector<double> Args;
    std::string Text;
    bool operator==(const TCall&) const = default;
};

// gtest calls this to print a TCall when an expectation fails, e.g. a line shows as "line(1 2 3 4
// 255 128 5 0 )".
void PrintTo(const TCall& call, std::ostream* out) {
    *out << call.Entry << "(";
    for (double a : call.Args) *out << a << " ";
    *out << call.Text << ")";
}

// The fakes are free functions with no context of their own, so they record into this one global
// list; SetUp clears it before each test.
std::vector<TCall> calls;

// Flips and pivot arrive as ints, so a bool field set to true shows up as 1 in the expected list.
void FakeTexture(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, float angle, int32_t alpha,
                 int32_t tint, int32_t flipX, int32_t flipY, int32_t pivotLeft) {
    calls.push_back({"texture",
                     {double(id), double(x), double(y), double(w), double(h), angle, double(alpha),
                      double(tint), double(flipX), double(flipY), double(pivotLeft)}});
}
void FakeLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t alpha,
              double width, int32_t smooth) {
    calls.push_back({"line",
                     {double(x1), double(y1), double(x2), double(y2), double(colour), double(alpha),
                      width, double(smooth)}});
}
void FakeRectangle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int32_t alpha,
                   int32_t fill) {
    calls.push_back({"rectangle",
                     {double(x), double(y), double(w), double(h), double(colour), double(alpha),
                      double(fill)}});
}
void FakeCircle(int32_t x, int32_t y, int32_t r, int32_t colour, int32_t alpha) {
    calls.push_back({"circle", {double(x), double(y), double(r), double(colour), double(alpha)}});
}
void FakeDisc(int32_t x, int32_t y, int32_t r, int32_t colour, int32_t alpha) {
    calls.push_back({"disc", {double(x), double(y), double(r), double(colour), double(alpha)}});
}
void FakeText(int32_t font, int32_t x, int32_t y, const char* text, int32_t colour, int32_t alpha,
              double scale) {
    calls.push_back(
        {"text", {double(font), double(x), double(y), double(colour), double(alpha), scale}, text});
}
// last is the index of the final point, not a count: the loop runs from 0 to last inclusive. Four
// points therefore arrive with last = 3, and the record holds 3, colour, alpha, then eight
// coordinates.
void FakePolygon(const MorvanePoint* points, int32_t last, int32_t colour, int32_t alpha) {
    TCall call{"polygon", {double(last), double(colour), double(alpha)}, ""};
    for (int32_t i = 0; i <= last; ++i) {
        call.Args.push_back(points[i].X);
        call.Args.push_back(points[i].Y);
    }
    calls.push_back(call);
}
// Gives 8 units per byte of text, ignoring font and scale, so "4711" measures 32; the first test
// passes that width to TextBoxLayout as 4 * 8.
int32_t FakeTextWidth(int32_t, const char* text, double) {
    return static_cast<int32_t>(std::string(text).size()) * 8;
}
int32_t FakeTextHeight(int32_t, const char*, double) {
    return 12;
}

class DrawListReplay : public ::testing::Test {
protected:
    // Binds every entry to its fake and sets MainFont to 3, so a text without its own font shows 3
    // as its first argument.
    void SetUp() override {
        calls.clear();
        MainFont = 3;
        DrawTexture2D = FakeTexture;
        DrawLine2D = FakeLine;
        DrawRectangle2D = FakeRectangle;
        DrawCircle2D = FakeCircle;
        DrawCircle2D_Fill = FakeDisc;
        DrawText2D = FakeText;
        DrawPolygon2D = FakePolygon;
        GetTextWidth = FakeTextWidth;
        GetTextHeight = FakeTextHeight;
    }
    // Unbinds every entry and zeroes MainFont. The second test calls this directly to start with
    // no entry bound.
    void TearDown() override {
        MainFont = 0;
        DrawTexture2D = nullptr;
        DrawLine2D = nullptr;
        DrawRectangle2D = nullptr;
        DrawCircle2D = nullptr;
        DrawCircle2D_Fill = nullptr;
        DrawText2D = nullptr;
        DrawPolygon2D = nullptr;
        GetTextWidth = nullptr;
        GetTextHeight = nullptr;
    }

    // One operation of every kind.
    static TDrawList EveryKind() {
        TDrawList ops;
        // AddTexture returns a reference to the new op, so fields it takes no parameter for are
        // set afterwards. Here FlipY and PivotLeft become the trailing 1, 1 of the first expected
        // call, while FlipX stays 0.
        TDrawOp& door = AddTexture(ops, 7, 10, 20, 30, 40, 45.0f, 254, 0x00FFFF);
        door.PivotLeft = true;
        door.FlipY = true;
        // kDrawUntinted reaches the entry as a tint of -1.
        AddTexture(ops, 8, 1, 2, 3, 4, 0.0f, 255, kDrawUntinted);
        AddLine(ops, 1, 2, 3, 4, 0x0000FF, 128, 5.0);
        AddRectangle(ops, 5, 6, 7, 8, 0x111111, 90);
        // A filled rectangle uses the same entry as AddRectangle, with fill 1; kDrawBlack arrives
        // as 0.
        AddFilledRectangle(ops, 0, 0, 1024, 768, kDrawBlack, 100);
        // No alpha is given here; the expected call shows 255.
        AddCircle(ops, 50, 60, 9, 0x222222);
        AddFilledCircle(ops, 70, 80, 7, 0x0000FF, 150);
        AddText(ops, 10, 10, "Силовая цепь", kDrawBlack, 1.0);
        // Setting Font on the returned op overrides MainFont, so this text is drawn with font 9.
        AddText(ops, 12, 14, "3029", 0xAA0000, 0.75, 200).Font = 9;
        // At replay a label becomes two calls: a white box as a filled rectangle, then black text
        // inside it.
        AddLabel(ops, 100, 50, "4711");
        AddPolygon(ops, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, 0x0000BB);
        return ops;
    }
};

TEST_F(DrawListReplay, EveryKindReachesItsEntryWithItsFields) {
    // DrawOps replays the ops in the order they were added, which is the order of the expected
    // list.
    DrawOps(EveryKind());
    // The label's box is taken from the same TextBoxLayout, using the fakes' measures (width 32,
    // height 12) at scale 0.5, so the expected coordinates do not depend on layout details.
    const TTextBox box = TextBoxLayout(100, 50, 4 * 8, 12, 0.5);
    const std::vector<TCall> expected = {
        {"texture", {7, 10, 20, 30, 40, 45, 254, 0x00FFFF, 0, 1, 1}},
        {"texture", {8, 1, 2, 3, 4, 0, 255, -1, 0, 0, 0}},
        {"line", {1, 2, 3, 4, 0x0000FF, 128, 5.0, 0}},
        {"rectangle", {5, 6, 7, 8, 0x111111, 90, 0}},
        {"rectangle", {0, 0, 1024, 768, 0, 100, 1}},
        {"circle", {50, 60, 9, 0x222222, 255}},
        {"disc", {70, 80, 7, 0x0000FF, 150}},
        {"text", {3, 10, 10, 0, 255, 1.0}, "Силовая цепь"},
        {"text", {9, 12, 14, 0xAA0000, 200, 0.75}, "3029"},
        // A label: black text on a white box of alpha 200, at half size.
        {"rectangle",
         {double(box.BoxX), double(box.BoxY), double(box.BoxWidth), double(box.BoxHeight), 0xFFFFFF,
          200, 1}},
        {"text", {3, double(box.TextX), double(box.TextY), 0, 255, 0.5}, "4711"},
        {"polygon", {3, 0x0000BB, 255, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(DrawListReplay, EntriesTheEngineLacksAreSkipped) {
    // With every entry null, DrawOps must call nothing at all. Calling TearDown again after the
    // test only reassigns nulls.
    TearDown(); // nothing bound: nothing drawn, nothing called
    DrawOps(EveryKind());
    EXPECT_TRUE(calls.empty());

    // A label lays itself out by the text's size: without it, it is not drawn.
    DrawLine2D = FakeLine;
    DrawRectangle2D = FakeRectangle;
    DrawText2D = FakeText;
    TDrawList ops;
    AddLabel(ops, 100, 50, "4711");
    AddLine(ops, 1, 2, 3, 4, 0, 255, 1.0);
    AddPolygon(ops, {}, 0); // no points: nothing to fill
    // The polygon entry is bound before replay, so the absence of a polygon call comes from the
    // empty point list, not from a missing entry.
    DrawPolygon2D = FakePolygon;
    DrawOps(ops);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Entry, "line");
}

} // namespace
