/*
 * Turns a ModelDef's table of parts into one triangle mesh per frame and packs the frames into the
 * engine's mvm model. For each part, BuildFrame composes a fixed rotation and an optional
 * per-frame rotation and wraps them, with the part's place, in a PartBuilder. It then hands that
 * builder to a shape function, which appends vertices and indices to one shared FrameMesh.
 * EncodeMvm takes uvs and indices from frame 0 and positions and normals from every frame. It
 * requires every frame to keep the same vertex count and index list, so animation may move or
 * collapse vertices but never add or drop them.
 */
#include "tools/demo_content/mesh.h"

#include "engine/mvm_format.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace demo {

// k % 4 picks the column and k / 4 the row, each a quarter of the picture, and a 0.03 inset on
// every side keeps sampling off the neighbouring swatches. For k = 6 that gives column 2, row 1: u
// 0.53..0.72, v 0.28..0.47.
UvRect Cell(int k) {
    const float step = 0.25f, inset = 0.03f;
    const float u = static_cast<float>(k % 4) * step, v = static_cast<float>(k / 4) * step;
    return UvRect{u + inset, v + inset, u + step - inset, v + step - inset};
}

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// Row-major 3x3 matrix in doubles that starts as the identity.
struct Mat {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

// Plain matrix product; when the result is applied to a vector, b acts first.
Mat Mul(const Mat& a, const Mat& b) {
    Mat r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = 0;
            for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
        }
    return r;
}

// Axis 1 turns y toward z, axis 2 turns z toward x, and any other value turns x toward y. For axis
// 3 and 90 degrees, c = 0 and s = 1, so (1,0,0) maps to (0,1,0).
Mat Rot(int axis, double degrees) {
    Mat r;
    const double c = std::cos(degrees * kDeg), s = std::sin(degrees * kDeg);
    // Right-handed turn in the plane of the two other axes (i to j).
    const int i = (axis == 1) ? 1 : (axis == 2 ? 2 : 0);
    const int j = (axis == 1) ? 2 : (axis == 2 ? 0 : 1);
    r.m[i][i] = c;
    r.m[i][j] = -s;
    r.m[j][i] = s;
    r.m[j][j] = c;
    return r;
}

// Computed in double, then narrowed to float per component.
Vec3 Apply(const Mat& m, Vec3 v) {
    return Vec3{static_cast<float>(m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z),
                static_cast<float>(m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z),
                static_cast<float>(m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z)};
}

Vec3 Sub(Vec3 a, Vec3 b) {
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Add(Vec3 a, Vec3 b) {
    return Vec3{a.x + b.x, a.y + b.y, a.z + b.z};
}

// Collects the part's vertices in its own frame, then places them.
struct PartBuilder {
    // Mesh shared by every part of the frame: parts only append to it, and the indices returned by
    // Vertex point into it.
    FrameMesh& out;
    Mat rot;       // fixed turn, then frame turn
    Vec3 at;       // part centre
    Mat animRot;   // frame turn
    Vec3 pivot;    // frame turn centre
    bool collapse; // hidden in this frame: every vertex at the centre

    // Applies the fixed turn about the part's own origin, then the shift to `at`, then the frame
    // turn about `pivot` in model coordinates. When animRot is the identity, pivot has no effect.
    // A collapsed part puts every vertex at `at`, which keeps the index list unchanged while the
    // triangles have zero area.
    Vec3 Place(Vec3 local) const {
        if (collapse) return at;
        Vec3 p = Add(Apply(rot, local), at);
        return Add(Apply(animRot, Sub(p, pivot)), pivot);
    }
    // Normals get both rotations but no shift, and a collapsed part still carries its turned
    // normals.
    Vec3 Turn(Vec3 n) const { return Apply(animRot, Apply(rot, n)); }

    uint32_t Vertex(Vec3 local, Vec3 normal, float u, float v) {
        // The new index is the vertex count so far, since positions holds three floats per vertex.
        const auto index = static_cast<uint32_t>(out.positions.size() / 3);
        const Vec3 p = Place(local), n = Turn(normal);
        out.positions.insert(out.positions.end(), {p.x, p.y, p.z});
        out.normals.insert(out.normals.end(), {n.x, n.y, n.z});
        out.uvs.insert(out.uvs.end(), {u, v});
        return index;
    }
    // Quad a-b-c-d counter-clockwise seen from the side the normal points to.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, const UvRect& uv) {
        // a and b take v1 and c and d take v0, because v = 0 is the picture's top. Triangles a-b-c
        // and a-c-d keep the quad's winding.
        const uint32_t i0 = Vertex(a, n, uv.u0, uv.v1), i1 = Vertex(b, n, uv.u1, uv.v1);
        const uint32_t i2 = Vertex(c, n, uv.u1, uv.v0), i3 = Vertex(d, n, uv.u0, uv.v0);
        out.indices.insert(out.indices.end(), {i0, i1, i2, i0, i2, i3});
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        out.indices.insert(out.indices.end(), {a, b, c});
    }
};

// Each face has its own four vertices, so every face keeps a flat normal and shows the whole
// region: 24 vertices and 36 indices per box.
void BuildBox(PartBuilder& b, Vec3 s, const UvRect& uv) {
    const float x = s.x / 2, y = s.y / 2, z = s.z / 2;
    b.Quad({-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}, {0, -1, 0}, uv); // front (-y)
    b.Quad({x, y, -z}, {-x, y, -z}, {-x, y, z}, {x, y, z}, {0, 1, 0}, uv);      // back
    b.Quad({x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z}, {1, 0, 0}, uv);      // right
    b.Quad({-x, y, -z}, {-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-1, 0, 0}, uv); // left
    b.Quad({-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}, {0, 0, 1}, uv);      // top
    b.Quad({-x, y, -z}, {x, y, -z}, {x, -y, -z}, {-x, -y, -z}, {0, 0, -1}, uv); // bottom
}

// The side is a strip of segs quads around z, with normals taken from the angle and the uv region
// split into segs columns. A cone scales the top ring by 0, so the top vertices meet at (0,0,h)
// while the side keeps a cylinder's vertex count. With segs 12, a cylinder gets 48 side and 26 cap
// vertices, and a cone 48 and 13.
void BuildRound(PartBuilder& b, Vec3 s, const UvRect& uv, int segs, bool cone) {
    const float rx = s.x / 2, ry = s.y / 2, h = s.z / 2;
    const float top = cone ? 0.0f : 1.0f;
    const float du = (uv.u1 - uv.u0) / static_cast<float>(segs);
    for (int k = 0; k < segs; ++k) {
        const double a0 = 2 * std::numbers::pi * k / segs,
                     a1 = 2 * std::numbers::pi * (k + 1) / segs;
        const Vec3 p0{static_cast<float>(rx * std::cos(a0)), static_cast<float>(ry * std::sin(a0)),
                      0};
        const Vec3 p1{static_cast<float>(rx * std::cos(a1)), static_cast<float>(ry * std::sin(a1)),
                      0};
        const Vec3 n0{static_cast<float>(std::cos(a0)), static_cast<float>(std::sin(a0)), 0};
        const Vec3 n1{static_cast<float>(std::cos(a1)), static_cast<float>(std::sin(a1)), 0};
        // For a region from u 0 to 1 with segs 4, du is 0.25 and column k spans k*0.25 to
        // (k+1)*0.25.
        const float u0 = uv.u0 + du * static_cast<float>(k), u1 = u0 + du;
        const uint32_t i0 = b.Vertex({p0.x, p0.y, -h}, n0, u0, uv.v1);
        const uint32_t i1 = b.Vertex({p1.x, p1.y, -h}, n1, u1, uv.v1);
        const uint32_t i2 = b.Vertex({p1.x * top, p1.y * top, h}, n1, u1, uv.v0);
        const uint32_t i3 = b.Vertex({p0.x * top, p0.y * top, h}, n0, u0, uv.v0);
        b.Tri(i0, i1, i2);
        b.Tri(i0, i2, i3);
    }
    // Caps as fans around their centres.
    const float uc = (uv.u0 + uv.u1) / 2, vc = (uv.v0 + uv.v1) / 2;
    // A cone gets only the bottom cap at -h; a cylinder gets both.
    for (int side = 0; side < (cone ? 1 : 2); ++side) {
        const float z = side == 0 ? -h : h;
        const Vec3 n{0, 0, side == 0 ? -1.0f : 1.0f};
        const uint32_t c = b.Vertex({0, 0, z}, n, uc, vc);
        std::vector<uint32_t> ring;
        for (int k = 0; k < segs; ++k) {
            const double a = 2 * std::numbers::pi * k / segs;
            ring.push_back(b.Vertex(
                {static_cast<float>(rx * std::cos(a)), static_cast<float>(ry * std::sin(a)), z}, n,
                uc + (uv.u1 - uv.u0) / 2 * static_cast<float>(std::cos(a)),
                vc + (uv.v1 - uv.v0) / 2 * static_cast<float>(std::sin(a))));
        }
        for (int k = 0; k < segs; ++k) {
            const uint32_t a = ring[static_cast<size_t>(k)],
                           d = ring[static_cast<size_t>((k + 1) % segs)];
            // The bottom cap's order is reversed so its triangles wind counter-clockwise seen from
            // -z, matching its normal.
            if (side == 0)
                b.Tri(c, d, a);
            else
                b.Tri(c, a, d);
        }
    }
}

void BuildPanel(PartBuilder& b, Vec3 s, const UvRect& uv) {
    const float x = s.x / 2, z = s.z / 2;
    b.Quad({-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, {0, -1, 0}, uv);
    // Swapping u0 and u1 gives each point the same u on both faces, so the back shows the front's
    // picture as seen through the panel.
    const UvRect back{uv.u1, uv.v0, uv.u0, uv.v1};
    b.Quad({x, 0, -z}, {-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {0, 1, 0}, back);
}

// Two fans at y = 0, one per face, each with its own centre and ring vertices so the two normals
// can differ. v uses vc - hv*sa, so the circle's top (+z) maps toward v0, the picture's top.
void BuildDisc(PartBuilder& b, Vec3 s, const UvRect& uv, int segs) {
    const float r = s.x / 2;
    const float uc = (uv.u0 + uv.u1) / 2, vc = (uv.v0 + uv.v1) / 2;
    const float hu = (uv.u1 - uv.u0) / 2, hv = (uv.v1 - uv.v0) / 2;
    for (int side = 0; side < 2; ++side) {
        const Vec3 n{0, side == 0 ? -1.0f : 1.0f, 0};
        const uint32_t c = b.Vertex({0, 0, 0}, n, uc, vc);
        std::vector<uint32_t> ring;
        for (int k = 0; k < segs; ++k) {
            const double a = 2 * std::numbers::pi * k / segs;
            const auto ca = static_cast<float>(std::cos(a)), sa = static_cast<float>(std::sin(a));
            ring.push_back(b.Vertex({r * ca, 0, r * sa}, n, uc + hu * ca, vc - hv * sa));
        }
        for (int k = 0; k < segs; ++k) {
            const uint32_t a = ring[static_cast<size_t>(k)],
                           d = ring[static_cast<size_t>((k + 1) % segs)];
            // Seen from -y, x to the right and z up turn counter-clockwise.
            if (side == 0)
                b.Tri(c, a, d);
            else
                b.Tri(c, d, a);
        }
    }
}

// A fan from the first corner; every vertex takes the middle of the picture region,
// so the polygon shows one colour of a swatch.
void BuildPolygon(PartBuilder& b, const std::vector<Vec3>& corners, const UvRect& uv) {
    // With fewer than three corners nothing is added.
    if (corners.size() < 3) return;
    const Vec3 e1 = Sub(corners[1], corners[0]), e2 = Sub(corners[2], corners[0]);
    // The normal is the cross product of the first two edges, so the corners' order decides which
    // face is side 0. When the first three corners are collinear, len is 0 and the normal stays
    // zero.
    Vec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (len > 0) n = Vec3{n.x / len, n.y / len, n.z / len};
    const float u = (uv.u0 + uv.u1) / 2, v = (uv.v0 + uv.v1) / 2;
    for (int side = 0; side < 2; ++side) {
        const Vec3 normal = side == 0 ? n : Vec3{-n.x, -n.y, -n.z};
        std::vector<uint32_t> ring;
        for (const Vec3& c : corners) ring.push_back(b.Vertex(c, normal, u, v));
        for (size_t k = 1; k + 1 < ring.size(); ++k) {
            if (side == 0)
                b.Tri(ring[0], ring[k], ring[k + 1]);
            else
                b.Tri(ring[0], ring[k + 1], ring[k]);
        }
    }
}

// A single quad facing +z; it has no back face.
void BuildGround(PartBuilder& b, Vec3 s, const UvRect& uv) {
    const float x = s.x / 2, y = s.y / 2;
    b.Quad({-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}, {0, 0, 1}, uv);
}

// A sphere gets segs rings from +90 to -90 degrees of elevation. A dome gets segs/2 rings from +90
// down to `horizon`. With segs 12 and horizon 10, that is 6 rings, with rows at 90, 76.67, 63.33,
// 50, 36.67, 23.33 and 10 degrees.
void BuildSphere(PartBuilder& b, Vec3 s, const UvRect& uv, int segs, bool dome, float horizon) {
    const float r = s.x / 2;
    const int rings = dome ? segs / 2 : segs;
    const double top = std::numbers::pi / 2;
    const double bottom = dome ? horizon * std::numbers::pi / 180 : -std::numbers::pi / 2;
    // Rows of (elevation, v): the picture's region from the top down to `bottom`; a dome
    // with a horizon goes on to its rim in the picture's row just under that region.
    std::vector<std::pair<double, float>> rows;
    for (int i = 0; i <= rings; ++i)
        rows.emplace_back(top - (top - bottom) * i / rings, uv.v0 + (uv.v1 - uv.v0) *
                                                                        static_cast<float>(i) /
                                                                        static_cast<float>(rings));
    // under is halfway between v1 and the picture's bottom; for v1 = 0.5 it is 0.75. The first
    // added row repeats the last elevation with this new v, so the band down to 0 degrees shows
    // one strip of the picture.
    if (dome && horizon > 0) {
        const float under = uv.v1 + (1 - uv.v1) / 2;
        rows.emplace_back(bottom, under);
        rows.emplace_back(0.0, under);
    }
    std::vector<uint32_t> grid;
    for (const auto& [el, v] : rows) {
        // k runs up to segs inclusive, so the seam column is duplicated and the last column gets
        // u1 instead of wrapping back to u0.
        for (int k = 0; k <= segs; ++k) {
            const double az = 2 * std::numbers::pi * k / segs;
            const Vec3 d{static_cast<float>(std::cos(el) * std::cos(az)),
                         static_cast<float>(std::cos(el) * std::sin(az)),
                         static_cast<float>(std::sin(el))};
            // A dome's normals point inward, toward a viewer inside it.
            const Vec3 n = dome ? Vec3{-d.x, -d.y, -d.z} : d;
            grid.push_back(b.Vertex(
                {d.x * r, d.y * r, d.z * r}, n,
                uv.u0 + (uv.u1 - uv.u0) * static_cast<float>(k) / static_cast<float>(segs), v));
        }
    }
    // Vertex k of row i, with segs + 1 vertices in each row.
    const auto at = [&](int i, int k) { return grid[static_cast<size_t>(i * (segs + 1) + k)]; };
    for (int i = 0; i + 1 < static_cast<int>(rows.size()); ++i)
        for (int k = 0; k < segs; ++k) {
            const uint32_t a = at(i, k), c = at(i + 1, k), d = at(i + 1, k + 1), e = at(i, k + 1);
            if (dome) { // seen from inside
                b.Tri(a, e, d);
                b.Tri(a, d, c);
            } else {
                b.Tri(a, c, d);
                b.Tri(a, d, e);
            }
        }
}

} // namespace

// Parts are appended in table order into one mesh. Polygon parts reset rot and at so their corners
// stay in model coordinates, but they still get the frame turn and collapse.
FrameMesh BuildFrame(const ModelDef& def, int frame) {
    FrameMesh out;
    for (const Part& part : def.parts) {
        // fixed = Rz·Ry·Rx, so a vertex turns about x first, then y, then z.
        const Mat fixed = Mul(Rot(3, part.turn.z), Mul(Rot(2, part.turn.y), Rot(1, part.turn.x)));
        Mat anim;
        if (part.animAxis != 0 && !part.frameAngles.empty()) {
            // Frames past the end of frameAngles reuse the last angle; with angles {0, 90}, frame
            // 5 uses 90. With no axis or no angles, anim stays the identity.
            const size_t f = std::min(static_cast<size_t>(frame), part.frameAngles.size() - 1);
            anim = Rot(part.animAxis, part.frameAngles[f]);
        }
        // frame >= 32 is tested first because the mask has 32 bits and the shift would be out of
        // range. Mask 0b101 shows the part in frames 0 and 2 only.
        const bool hidden =
            part.frameMask != 0 && (frame >= 32 || !(part.frameMask & (1u << frame)));
        PartBuilder b{out, fixed, part.at, anim, part.pivot, hidden};
        switch (part.shape) {
        case Shape::Box:
            BuildBox(b, part.size, part.uv);
            break;
        case Shape::Cylinder:
            BuildRound(b, part.size, part.uv, part.segments, false);
            break;
        case Shape::Cone:
            BuildRound(b, part.size, part.uv, part.segments, true);
            break;
        case Shape::Panel:
            BuildPanel(b, part.size, part.uv);
            break;
        case Shape::Disc:
            BuildDisc(b, part.size, part.uv, part.segments);
            break;
        case Shape::Ground:
            BuildGround(b, part.size, part.uv);
            break;
        case Shape::Dome:
            BuildSphere(b, part.size, part.uv, part.segments, true, part.horizon);
            break;
        case Shape::Sphere:
            BuildSphere(b, part.size, part.uv, part.segments, false, 0);
            break;
        case Shape::Polygon:
            b.rot = Mat{};
            b.at = Vec3{};
            BuildPolygon(b, part.corners, part.uv);
            break;
        }
    }
    return out;
}

// Frame 0 fixes the vertex count, uvs and indices. Each later frame is rebuilt and must match it
// in position count and index list, and its uvs are not compared. A ValidateMvm failure is thrown
// with the model path in front of its message.
std::string EncodeMvm(const ModelDef& def) {
    if (def.frames < 1) throw std::runtime_error(def.path + ": a model needs a frame");
    MvmModel model;
    const FrameMesh first = BuildFrame(def, 0);
    model.VertexCount = static_cast<uint32_t>(first.positions.size() / 3);
    model.Uvs = first.uvs;
    model.Indices = first.indices;
    for (int f = 0; f < def.frames; ++f) {
        // Frame 0 is copied rather than moved because `first` is still compared against every
        // later frame.
        FrameMesh m = f == 0 ? first : BuildFrame(def, f);
        if (m.positions.size() != first.positions.size() || m.indices != first.indices)
            throw std::runtime_error(def.path + ": frames differ in structure");
        model.Frames.push_back(MvmFrame{std::move(m.positions), std::move(m.normals)});
    }
    std::string error;
    if (!ValidateMvm(model, error)) throw std::runtime_error(def.path + ": " + error);
    const std::vector<uint8_t> bytes = ::EncodeMvm(model);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace demo
