// Dial faces built in 3-D under the needles a unit turns: a light disc with ticks and
// seven-segment numbers, laid out from the needle's own turns, so every mark sits
// where the needle points at that value whatever the unit's order of turns.
#pragma once

#include "tools/demo_content/mesh.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace demo {

// The engine turns a unit asks for around one needle, in call order: fixed turns
// (axis 1 x, 2 y, 3 z; degrees as passed to the engine), then the value's turn about
// `axis` by base + factor x value, then more fixed turns. `needle` is the direction
// the needle model points in its own frame.
struct TNeedleTurn {
    Vec3 pivot;
    std::vector<std::pair<int, float>> before;
    int axis = 2;
    std::vector<std::pair<int, float>> after;
    Vec3 needle{0, 0, 1};
};

struct TDialScale {
    float base, factor;   // the needle's angle for a value, as the unit turns it
    float from, to;       // values at the ends of the scale
    float minor, major;   // tick steps; numbers stand at the major ticks
    float divisor = 1.0f; // a number shows value / divisor
    float square = 0;     // angle = base + factor x value x (1 + square x value)
};

struct TDial {
    TNeedleTurn turn;
    TDialScale scale;
    float radius = 0.045f; // the face; ticks end just inside it
    float behind = 0.004f; // the face's distance behind the pivot, away from the eye
    // What the dial measures and its unit, one line each ("ТМ\nат": pressures in technical
    // atmospheres, kgf/cm²), written on the face where the scale leaves room; the first line, the
    // one the driver looks for, larger.
    std::string label;
    // The numbers' centres, a share of the radius out; the major ticks start 0.2 beyond
    // them, at 0.7 at least.
    float numberRing = 0.5f;
    // Font pixels a name keeps beside a number it stands level with, so that none reads
    // as one word with it ("0УР"; its letters stand 1 apart); 0: the numbers' margin alone.
    float nameGap = 0;
    // Boxes the cab writes over the face (two opposite corners each, in the desk's
    // frame): the face shows a dark window there, clear of ticks, numbers and the label.
    std::vector<std::pair<Vec3, Vec3>> windows;
};

// Where a dial's windows lie on its face, seen from `eye` (right/up, metres from the
// centre).
struct TFaceRect {
    float X0, Y0, X1, Y1;
    bool Meets(float x0, float y0, float x1, float y1) const {
        return std::min(x0, x1) < X1 && std::max(x0, x1) > X0 && std::min(y0, y1) < Y1 &&
               std::max(y0, y1) > Y0;
    }
};
std::vector<TFaceRect> DialWindows(const TDial& dial, Vec3 eye);

// A dial with its label.
TDial Labelled(TDial dial, std::string label);

// Where a dial's label stands on its face: each line's top left corner and the size of
// its font pixel, in the face's right/up (metres from the centre). Empty when the dial
// has no label or the scale leaves it no room.
struct TDialLabel {
    std::vector<float> pixels;
    std::vector<std::string> lines;
    std::vector<std::pair<float, float>> corners; // per line, its top left
};

// `v` turned as the engine turns a model by `angle` about `axis` (1 x, 2 y, 3 z).
Vec3 EngineTurned(Vec3 v, int axis, float angle);

// A flat rectangle x0..x1, z0..z1 in the x-z plane of a frame placed at `at` and
// turned about x by `tilt` as the engine turns it, `lift` toward -y.
Part TiltedRect(Vec3 at, float tilt, float x0, float z0, float x1, float z1, float lift, UvRect uv);

// Where the needle points (unit vector, model frame) when the value's turn is `angle`.
Vec3 NeedleDirection(const TNeedleTurn& turn, float angle);

// The parts of one dial seen from `eye`: the face in `face`'s colour, a rim, the ticks
// and numbers in `ink`'s (swatch regions of the model's picture).
std::vector<Part> DialParts(const TDial& dial, Vec3 eye, UvRect face, UvRect ink);

// The centre of the face and its normal toward the eye, for tests and placing bezels.
struct TDialPlane {
    Vec3 centre, normal, right, up;
};
TDialPlane DialPlane(const TDial& dial, Vec3 eye);

// Lines but the last are the names the driver looks for (the quantity, or the unit of a
// meter) and are written larger; the last, the unit or the circuit, as large as the face
// leaves room for beside them. Every line's font pixel shows at least one screen pixel
// from the seat in the smaller window: where the face has no room for that, the label's
// shorter forms are tried, the names alone last.
TDialLabel PlaceDialLabel(const TDial& dial, Vec3 eye);

// Which of a scale's numbers a face writes: all, or where two would stand too close to
// read apart ("2030"), every second from the first (or every third...), as a crowded
// gauge is printed; the first alone when no stride leaves them apart.
template <typename Number, typename Apart>
std::vector<Number> SpacedNumbers(const std::vector<Number>& all, Apart apart) {
    for (size_t stride = 1; stride < all.size(); ++stride) {
        std::vector<Number> kept;
        for (size_t k = 0; k < all.size(); k += stride) kept.push_back(all[k]);
        bool crowded = false;
        for (size_t i = 0; i < kept.size() && !crowded; ++i)
            for (size_t j = i + 1; j < kept.size() && !crowded; ++j)
                crowded = !apart(kept[i], kept[j]);
        if (!crowded) return kept;
    }
    return std::vector<Number>(all.begin(), all.begin() + std::min<size_t>(all.size(), 1));
}

// The scale's numbers as the face writes them, each centred on the face's number ring at
// its major tick, `h` high and `w` wide, neighbours at least a quarter of a number's height apart.
struct TDialNumber {
    std::string text;
    float x, y, h, w;
};
std::vector<TDialNumber> DialNumbers(const TDial& dial, const TDialPlane& plane);
// The forms a label ("А\nТД ×100") may take on a face, the whole first: then its last
// line broken at its space, and last the names alone.
std::vector<std::vector<std::string>> LabelForms(const std::string& label);

// The window heights a driver runs in (1280 x 720, 1024 x 768), the smaller first.
constexpr int kWindowHeights[] = {720, 768};
// The screen pixels a step `along` (metres) standing at `at` spans, seen from `eye` at the
// start view's angle in a window `height` pixels high: its part across the line of sight,
// at the middle of the screen (toward the edges the view stretches it).
double ScreenPixels(Vec3 eye, Vec3 at, Vec3 along, int height);

// A board in the plane of `dial`, `depth` behind its pivot, reaching `margin` past
// every dial of `cover` (their pivots projected onto it).
Part DialBoard(const TDial& dial, const std::vector<TDial>& cover, Vec3 eye, float margin,
               float depth, UvRect uv);

} // namespace demo

namespace demo {

// A unit's dials as its demo desk model carries them, and where the driver's eye is.
struct TCabDials {
    const char* unit;      // its folder under Data
    std::string deskModel; // the desk's file in the folder of each of its numbers
    Vec3 eye;
    std::vector<TDial> dials;
    // The cab's other models in its folder (walls, desk) that must hide no face.
    std::vector<std::string> around;
};
// Every unit's, for the tests that look at the desks from the driver's seat.
std::vector<TCabDials> AllCabDials();

TCabDials Vl82CabDials();
TCabDials Es5kCabDials();
TCabDials Vl80tCabDials();
TCabDials Chs8CabDials();
TCabDials Chs4tCabDials();
TCabDials Chs7CabDials();
TCabDials M62CabDials();
TCabDials Te10uCabDials();
TCabDials Ed4mCabDials();
TCabDials Ed9mCabDials();

// The ChS4 family paints its dial faces into the desk picture, one square cell each that
// the dial's disc shows whole: where each stands in the desk frame, its diameter and its
// cell; the face's up and the driver's eye in that frame.
struct TPaintedDial {
    Vec3 centre;
    float diameter;
    int cellX, cellY, cellSize; // in the picture's pixels
};
struct TPaintedDials {
    const char* unit;    // its folder under Data
    std::string picture; // the desk picture's file in the folder of each of its numbers
    Vec3 eye, up;
    std::vector<TPaintedDial> dials;
};
std::vector<TPaintedDials> PaintedCabDials();
// The colour the painted faces' labels are written in.
constexpr uint32_t kPaintedLabelInk = 0x14285A;

} // namespace demo
