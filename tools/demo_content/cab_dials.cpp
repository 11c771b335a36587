#include "tools/demo_content/cab_dials.h"

#include "base/sim_state.h"
#include "tools/common/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace demo {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

Vec3 Scaled(Vec3 a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
Vec3 Plus(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Minus(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Unit(Vec3 a) {
    const float len = std::sqrt(Dot(a, a));
    return len > 0 ? Scaled(a, 1 / len) : a;
}

// The engine turns by -angle about the axis, right-handed.
Vec3 Turn(Vec3 v, int axis, float angle) {
    const double c = std::cos(-angle * kDeg), s = std::sin(-angle * kDeg);
    const auto turn = [&](float a, float b, float& ra, float& rb) {
        ra = static_cast<float>(c * a - s * b);
        rb = static_cast<float>(s * a + c * b);
    };
    Vec3 r = v;
    if (axis == 1) turn(v.y, v.z, r.y, r.z);
    if (axis == 2) turn(v.z, v.x, r.z, r.x);
    if (axis == 3) turn(v.x, v.y, r.x, r.y);
    return r;
}

// Seven segments a (top), b, c (right, top to bottom), d (bottom), e, f (left, bottom to
// top), g (middle), per digit; bit 7 is the minus sign's g alone.
constexpr unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                         0x6D, 0x7D, 0x07, 0x7F, 0x6F};

struct Writer {
    const TDialPlane& plane;
    UvRect ink;
    std::vector<Part>& out;
    float lift; // in front of the face

    Vec3 At(float x, float y) const {
        return Plus(Plus(plane.centre, Scaled(plane.normal, lift)),
                    Plus(Scaled(plane.right, x), Scaled(plane.up, y)));
    }
    void Rect(float x0, float y0, float x1, float y1) {
        Part p;
        p.shape = Shape::Polygon;
        p.uv = ink;
        p.corners = {At(x0, y0), At(x1, y0), At(x1, y1), At(x0, y1)};
        out.push_back(std::move(p));
    }
    // A line from (x0, y0) to (x1, y1) in the face's plane, `w` wide.
    void Line(float x0, float y0, float x1, float y1, float w) {
        const float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
        if (len <= 0) return;
        const float nx = -dy / len * w / 2, ny = dx / len * w / 2;
        Part p;
        p.shape = Shape::Polygon;
        p.uv = ink;
        p.corners = {At(x0 + nx, y0 + ny), At(x0 - nx, y0 - ny), At(x1 - nx, y1 - ny),
                     At(x1 + nx, y1 + ny)};
        out.push_back(std::move(p));
    }
    // A digit (or '-') `h` tall with its lower left corner at (x, y).
    void Digit(char c, float x, float y, float h) {
        const float w = 0.55f * h, t = 0.15f * h;
        const unsigned mask = c == '-' ? 0x40u : kSegments[c - '0'];
        const float mid = y + h / 2;
        if (mask & 0x01) Rect(x, y + h - t, x + w, y + h);
        if (mask & 0x02) Rect(x + w - t, mid, x + w, y + h);
        if (mask & 0x04) Rect(x + w - t, y, x + w, mid);
        if (mask & 0x08) Rect(x, y, x + w, y + t);
        if (mask & 0x10) Rect(x, y, x + t, mid);
        if (mask & 0x20) Rect(x, mid, x + t, y + h);
        if (mask & 0x40) Rect(x, mid - t / 2, x + w, mid + t / 2);
    }
    // A line of the 5x7 font with its top left at (x, y), each font pixel `px` wide; a
    // row's run of pixels is one rectangle.
    void Text(const std::string& text, float x, float y, float px) {
        float pen = x;
        for (uint32_t c : raster::CodePoints(text)) {
            std::array<uint8_t, 7> rows{};
            if (raster::RegularGlyph(c, rows))
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5;) {
                        const auto lit = [&](int k) { return (rows[size_t(row)] >> (4 - k)) & 1; };
                        if (!lit(col)) {
                            ++col;
                            continue;
                        }
                        int end = col;
                        while (end < 5 && lit(end)) ++end;
                        const float top = y - px * float(row);
                        Rect(pen + px * float(col), top - px, pen + px * float(end), top);
                        col = end;
                    }
            pen += 6 * px;
        }
    }
    void Number(const std::string& text, float cx, float cy, float h) {
        const float advance = 0.75f * h;
        const float width = advance * static_cast<float>(text.size()) - 0.2f * h;
        for (size_t k = 0; k < text.size(); ++k)
            Digit(text[k], cx - width / 2 + advance * static_cast<float>(k), cy - h / 2, h);
    }
};

Part Circle(const TDialPlane& plane, float lift, float radius, UvRect uv) {
    Part p;
    p.shape = Shape::Polygon;
    p.uv = uv;
    for (int k = 0; k < 40; ++k) {
        const double a = 2 * std::numbers::pi * k / 40;
        p.corners.push_back(Plus(Plus(plane.centre, Scaled(plane.normal, lift)),
                                 Plus(Scaled(plane.right, radius * float(std::cos(a))),
                                      Scaled(plane.up, radius * float(std::sin(a))))));
    }
    return p;
}

// Where a face's major ticks start, a share of the radius out: 0.7, or clear of the
// numbers on a ring beyond half the radius.
float MajorTicksFrom(const TDial& dial) {
    return dial.numberRing > 0.5f ? dial.numberRing + 0.2f : 0.70f;
}

// Lines of a label split at '\n'.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        out.push_back(text.substr(from, at - from));
    out.push_back(text.substr(from));
    return out;
}

} // namespace

TDial Labelled(TDial dial, std::string label) {
    dial.label = std::move(label);
    return dial;
}

std::vector<TDialNumber> DialNumbers(const TDial& dial, const TDialPlane& plane) {
    const TDialScale& s = dial.scale;
    const float r = dial.radius;
    std::vector<TDialNumber> all;
    const int first = static_cast<int>(std::ceil(s.from / s.major - 1e-4f));
    for (int k = first; static_cast<float>(k) * s.major <= s.to + 1e-4f * s.major; ++k) {
        const float v = static_cast<float>(k) * s.major;
        TDialNumber n;
        n.text = std::to_string(static_cast<int>(std::lround(v / s.divisor)));
        n.h = r * (n.text.size() > 2 ? 0.17f : 0.22f);
        n.w = 0.75f * n.h * static_cast<float>(n.text.size()) - 0.2f * n.h;
        const Vec3 d = NeedleDirection(dial.turn, s.base + s.factor * v * (1 + s.square * v));
        const float ring = dial.numberRing * r;
        n.x = ring * Dot(d, plane.right);
        n.y = ring * Dot(d, plane.up);
        const float len = std::sqrt(n.x * n.x + n.y * n.y);
        if (len > 0) n.x *= ring / len, n.y *= ring / len;
        all.push_back(std::move(n));
    }
    return SpacedNumbers(all, [](const TDialNumber& a, const TDialNumber& b) {
        const float gap = 0.25f * std::max(a.h, b.h);
        return std::fabs(a.x - b.x) >= (a.w + b.w) / 2 + gap ||
               std::fabs(a.y - b.y) >= (a.h + b.h) / 2 + gap;
    });
}

// The label stands where the face leaves room: inside the rim, clear of the hub, of the
// numbers' boxes and of the ticks, nearest the middle of the gap between the scale's ends.
TDialLabel PlaceDialLabel(const TDial& dial, Vec3 eye) {
    TDialLabel out;
    if (dial.label.empty()) return out;
    const TDialPlane plane = DialPlane(dial, eye);
    const TDialScale& s = dial.scale;
    const float r = dial.radius;
    std::vector<float> scaleAngles;
    for (int k = 0; k <= 120; ++k) {
        const float v = s.from + (s.to - s.from) * float(k) / 120;
        const Vec3 d = NeedleDirection(dial.turn, s.base + s.factor * v * (1 + s.square * v));
        scaleAngles.push_back(std::atan2(Dot(d, plane.up), Dot(d, plane.right)));
    }
    // The numbers' boxes, as DialParts writes them, with a margin.
    struct Box {
        float x0, y0, x1, y1;
    };
    std::vector<Box> numbers;
    const std::vector<TDialNumber> written = DialNumbers(dial, plane);
    for (const TDialNumber& n : written) {
        // Wider beside a number than above it, so a name never reads as one word with it.
        const float mx = 0.04f * r, my = 0.03f * r;
        numbers.push_back(
            {n.x - n.w / 2 - mx, n.y - n.h / 2 - my, n.x + n.w / 2 + mx, n.y + n.h / 2 + my});
    }
    const std::vector<TFaceRect> windows = DialWindows(dial, eye);
    const auto open = [&](float x, float y) {
        const float rho = std::sqrt(x * x + y * y);
        if (rho > 0.96f * r || rho < 0.09f * r) return false;
        for (const TFaceRect& w : windows)
            if (w.Meets(x, y, x, y)) return false;
        for (const Box& b : numbers)
            if (x > b.x0 && x < b.x1 && y > b.y0 && y < b.y1) return false;
        // The ticks, from where the major ones start out, with a margin.
        if (rho < (MajorTicksFrom(dial) - 0.04f) * r) return true;
        const double a = std::atan2(y, x);
        for (float b : scaleAngles)
            if (std::fabs(std::remainder(a - b, 2 * std::numbers::pi)) < 4.0 * kDeg) return false;
        return true;
    };
    // The room on a grid over the face, looked up for every try below.
    constexpr int kGrid = 100;
    std::vector<char> room(kGrid * kGrid);
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j)
            room[size_t(i * kGrid + j)] = open(r * (2 * (float(i) + 0.5f) / kGrid - 1),
                                               r * (2 * (float(j) + 0.5f) / kGrid - 1));
    const auto free = [&](float x, float y) {
        const int i = int(std::floor((x / r + 1) / 2 * kGrid)),
                  j = int(std::floor((y / r + 1) / 2 * kGrid));
        return i >= 0 && j >= 0 && i < kGrid && j < kGrid && room[size_t(i * kGrid + j)] != 0;
    };
    // Try centres nearest the middle of the gap first.
    const float mid = 0.5f * (s.from + s.to);
    const Vec3 m = NeedleDirection(dial.turn, s.base + s.factor * mid * (1 + s.square * mid));
    const float gx = -Dot(m, plane.right), gy = -Dot(m, plane.up);
    const float glen = std::sqrt(gx * gx + gy * gy);
    const float aimX = 0.55f * r * gx / glen, aimY = 0.55f * r * gy / glen;
    // The block's lines at font pixels `px` (one a line): its centre nearest the aim where
    // every line stands on open face, or false.
    const auto fit = [&](const std::vector<std::string>& lines, const std::vector<float>& px,
                         float& bestX, float& bestY) {
        std::vector<float> cells, tops;
        float h = 0;
        for (size_t l = 0; l < lines.size(); ++l) {
            cells.push_back(float(raster::CodePoints(lines[l]).size()));
            tops.push_back(-h);
            h += 7 * px[l] + (l + 1 < lines.size() ? 2 * px[l + 1] : 0);
        }
        float bestDist = 1e9f;
        for (int i = -24; i <= 24; ++i)
            for (int j = -24; j <= 24; ++j) {
                const float cx = 0.9f * r * float(i) / 24, cy = 0.9f * r * float(j) / 24;
                const float dist = std::hypot(cx - aimX, cy - aimY);
                if (dist >= bestDist) continue;
                bool ok = true;
                for (size_t l = 0; ok && l < lines.size(); ++l) {
                    const float lw = (6 * cells[l] - 1) * px[l];
                    const float top = cy + h / 2 + tops[l];
                    const float gap = dial.nameGap * px[l];
                    for (const TDialNumber& n : written)
                        ok = ok && (n.y - n.h / 2 >= top || n.y + n.h / 2 <= top - 7 * px[l] ||
                                    n.x - n.w / 2 - (cx + lw / 2) >= gap ||
                                    (cx - lw / 2) - (n.x + n.w / 2) >= gap);
                    for (int a = 0; ok && a <= 8; ++a)
                        for (int b = 0; ok && b <= 4; ++b)
                            ok = free(cx - lw / 2 + lw * float(a) / 8,
                                      top - 7 * px[l] * float(b) / 4);
                }
                if (ok) bestDist = dist, bestX = cx, bestY = cy;
            }
        if (bestDist > 1e8f) return false;
        out.corners.clear();
        for (size_t l = 0; l < lines.size(); ++l)
            out.corners.push_back(
                {bestX - (6 * cells[l] - 1) * px[l] / 2, bestY + h / 2 + tops[l]});
        return true;
    };
    // The smallest font pixel that shows one screen pixel, up and across, in the smaller
    // window; a little more, since the label stands off the centre.
    const Vec3 centre = plane.centre;
    const float legible =
        1.05f / float(std::min(ScreenPixels(eye, centre, plane.up, kWindowHeights[0]),
                               ScreenPixels(eye, centre, plane.right, kWindowHeights[0])));
    // Names half as large again as the last line and every line legible, the last line as
    // large as that leaves room for; then the names grow as far as they still fit. The
    // label's shorter forms are tried in turn where the face has no room for a legible
    // one; a face too small for legible names gets them as large as it has room for.
    constexpr float kNamesOverLast = 1.5f;
    const std::vector<std::vector<std::string>> forms = LabelForms(dial.label);
    for (float least : {legible, 0.0f})
        for (const std::vector<std::string>& lines : forms) {
            if (least == 0 && &lines != &forms.back()) continue;
            const size_t names = lines.size() > 1 ? lines.size() - 1 : 1;
            std::vector<float> px(lines.size());
            float x = 0, y = 0;
            for (float last = 0.1f * r; last > 0.002f * r; last *= 0.95f) {
                for (size_t l = 0; l < lines.size(); ++l)
                    px[l] = std::max(l < names ? kNamesOverLast * last : last, least);
                if (!fit(lines, px, x, y)) continue;
                for (bool grown = true; grown && px[0] < 0.2f * r;) {
                    std::vector<float> larger = px;
                    for (size_t l = 0; l < names; ++l) larger[l] *= 1.05f;
                    grown = fit(lines, larger, x, y);
                    if (grown) px = larger;
                }
                fit(lines, px, x, y);
                out.lines = lines;
                out.pixels = px;
                return out;
            }
        }
    out.corners.clear();
    return out;
}

std::vector<std::vector<std::string>> LabelForms(const std::string& label) {
    std::vector<std::vector<std::string>> forms{Lines(label)};
    if (forms[0].size() < 2) return forms;
    const std::vector<std::string> names(forms[0].begin(), forms[0].end() - 1);
    const std::string last = forms[0].back();
    const auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> lines = names;
        lines.insert(lines.end(), tail.begin(), tail.end());
        forms.push_back(std::move(lines));
    };
    // A circuit and its factor, one a line; then the circuit alone.
    if (const size_t space = last.find(' '); space != std::string::npos) {
        with({last.substr(0, space), last.substr(space + 1)});
        with({last.substr(0, space)});
    }
    forms.push_back(names);
    return forms;
}

double ScreenPixels(Vec3 eye, Vec3 at, Vec3 along, int height) {
    const Vec3 sight = Minus(at, eye);
    const float dist = std::sqrt(Dot(sight, sight));
    const Vec3 s = Scaled(sight, 1 / dist);
    const Vec3 across = Minus(along, Scaled(s, Dot(along, s)));
    const double perRadian = height / 2.0 / std::tan(kStartFov / 2 * kDeg);
    return std::sqrt(Dot(across, across)) / dist * perRadian;
}

Vec3 EngineTurned(Vec3 v, int axis, float angle) {
    return Turn(v, axis, angle);
}

Part TiltedRect(Vec3 at, float tilt, float x0, float z0, float x1, float z1, float lift,
                UvRect uv) {
    Part p;
    p.shape = Shape::Polygon;
    p.uv = uv;
    for (auto [x, z] : {std::pair{x0, z0}, std::pair{x1, z0}, std::pair{x1, z1}, std::pair{x0, z1}})
        p.corners.push_back(Plus(at, Turn({x, -lift, z}, 1, tilt)));
    return p;
}

Vec3 NeedleDirection(const TNeedleTurn& turn, float angle) {
    // The engine multiplies each turn on the right: the last turn acts on the model first.
    Vec3 d = turn.needle;
    for (auto it = turn.after.rbegin(); it != turn.after.rend(); ++it)
        d = Turn(d, it->first, it->second);
    d = Turn(d, turn.axis, angle);
    for (auto it = turn.before.rbegin(); it != turn.before.rend(); ++it)
        d = Turn(d, it->first, it->second);
    return d;
}

std::vector<TFaceRect> DialWindows(const TDial& dial, Vec3 eye) {
    const TDialPlane plane = DialPlane(dial, eye);
    std::vector<TFaceRect> rects;
    for (const auto& [a, b] : dial.windows) {
        TFaceRect rect{1e9f, 1e9f, -1e9f, -1e9f};
        // Each corner of the box as the eye sees it on the face's plane.
        for (const float x : {a.x, b.x})
            for (const float y : {a.y, b.y})
                for (const float z : {a.z, b.z}) {
                    const Vec3 ray = Minus(Vec3{x, y, z}, eye);
                    const float t =
                        Dot(Minus(plane.centre, eye), plane.normal) / Dot(ray, plane.normal);
                    const Vec3 on = Minus(Plus(eye, Scaled(ray, t)), plane.centre);
                    const float u = Dot(on, plane.right), v = Dot(on, plane.up);
                    rect = {std::min(rect.X0, u), std::min(rect.Y0, v), std::max(rect.X1, u),
                            std::max(rect.Y1, v)};
                }
        // A rim of the ground round what is written there.
        const float rim = 0.06f * dial.radius;
        rects.push_back({rect.X0 - rim, rect.Y0 - rim, rect.X1 + rim, rect.Y1 + rim});
    }
    return rects;
}

TDialPlane DialPlane(const TDial& dial, Vec3 eye) {
    const TNeedleTurn& t = dial.turn;
    const Vec3 e1 = Unit(Minus(NeedleDirection(t, 0), NeedleDirection(t, 180)));
    const Vec3 e2 = Unit(Minus(NeedleDirection(t, 90), NeedleDirection(t, 270)));
    Vec3 n = Unit(Cross(e1, e2));
    if (Dot(n, Minus(eye, t.pivot)) < 0) n = Scaled(n, -1);
    // Upright as the driver reads it: world up in the face, or for a face lying flat,
    // away from the driver.
    Vec3 up = Minus(Vec3{0, 0, 1}, Scaled(n, n.z));
    if (Dot(up, up) < 0.09f) {
        const Vec3 ahead = Minus(t.pivot, eye);
        up = Minus(ahead, Scaled(n, Dot(ahead, n)));
    }
    up = Unit(up);
    return {Minus(t.pivot, Scaled(n, dial.behind)), n, Cross(up, n), up};
}

Part DialBoard(const TDial& dial, const std::vector<TDial>& cover, Vec3 eye, float margin,
               float depth, UvRect uv) {
    const TDialPlane plane = DialPlane(dial, eye);
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const TDial& d : cover) {
        const Vec3 off = Minus(d.turn.pivot, dial.turn.pivot);
        const float x = Dot(off, plane.right), y = Dot(off, plane.up);
        x0 = std::min(x0, x - d.radius - margin), x1 = std::max(x1, x + d.radius + margin);
        y0 = std::min(y0, y - d.radius - margin), y1 = std::max(y1, y + d.radius + margin);
    }
    const Vec3 at = Minus(dial.turn.pivot, Scaled(plane.normal, depth));
    Part p;
    p.shape = Shape::Polygon;
    p.uv = uv;
    for (auto [x, y] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x1, y1}, std::pair{x0, y1}})
        p.corners.push_back(Plus(at, Plus(Scaled(plane.right, x), Scaled(plane.up, y))));
    return p;
}

std::vector<Part> DialParts(const TDial& dial, Vec3 eye, UvRect face, UvRect ink) {
    const TDialPlane plane = DialPlane(dial, eye);
    const TDialScale& s = dial.scale;
    const float r = dial.radius;
    std::vector<Part> out;
    out.push_back(Circle(plane, -0.0008f, r * 1.08f, ink));
    out.push_back(Circle(plane, 0, r, face));
    Writer w{plane, ink, out, 0.0006f};
    const std::vector<TFaceRect> windows = DialWindows(dial, eye);
    const auto clear = [&](float x0, float y0, float x1, float y1) {
        return std::none_of(windows.begin(), windows.end(),
                            [&](const TFaceRect& k) { return k.Meets(x0, y0, x1, y1); });
    };
    for (const TFaceRect& k : windows) w.Rect(k.X0, k.Y0, k.X1, k.Y1);
    // Where the needle points at a value, in the face's own right/up.
    const auto point = [&](float v, float radius, float& x, float& y) {
        const Vec3 d = NeedleDirection(dial.turn, s.base + s.factor * v * (1 + s.square * v));
        x = radius * Dot(d, plane.right);
        y = radius * Dot(d, plane.up);
        const float len = std::sqrt(x * x + y * y);
        if (len > 0) x *= radius / len, y *= radius / len;
    };
    const auto ticks = [&](float step, float inner, float width) {
        if (step <= 0) return;
        const int first = static_cast<int>(std::ceil(s.from / step - 1e-4f));
        for (int k = first; static_cast<float>(k) * step <= s.to + 1e-4f * step; ++k) {
            float x0, y0, x1, y1;
            point(static_cast<float>(k) * step, inner, x0, y0);
            point(static_cast<float>(k) * step, r * 0.93f, x1, y1);
            if (!clear(x0, y0, x1, y1)) continue;
            w.Line(x0, y0, x1, y1, width);
        }
    };
    ticks(s.minor, r * 0.82f, r * 0.03f);
    ticks(s.major, r * MajorTicksFrom(dial), r * 0.06f);
    for (const TDialNumber& n : DialNumbers(dial, plane)) {
        const float half = 0.375f * n.h * static_cast<float>(n.text.size());
        if (!clear(n.x - half, n.y - n.h / 2, n.x + half, n.y + n.h / 2)) continue;
        w.Number(n.text, n.x, n.y, n.h);
    }
    const TDialLabel label = PlaceDialLabel(dial, eye);
    for (size_t l = 0; l < label.lines.size(); ++l)
        w.Text(label.lines[l], label.corners[l].first, label.corners[l].second, label.pixels[l]);
    w.lift = 0.0009f;
    out.push_back(Circle(plane, w.lift, r * 0.07f, ink));
    return out;
}

} // namespace demo

namespace demo {

std::vector<TCabDials> AllCabDials() {
    return {Vl82CabDials(), Es5kCabDials(), Vl80tCabDials(), Chs8CabDials(), Chs4tCabDials(),
            Chs7CabDials(), M62CabDials(),  Te10uCabDials(), Ed4mCabDials(), Ed9mCabDials()};
}

} // namespace demo
