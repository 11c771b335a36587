/*
 * Parses each OBJ text into its own positions, normals, texture coordinates and fan-triangulated
 * faces, then builds one indexed model whose vertices are the distinct (position, texture, normal)
 * corners of the first frame. Indices and UVs come from the first frame only. Every later frame
 * must have as many triangles and must map each vertex to one position and normal; it supplies its
 * own positions and normals. A frame lacking a normal on any corner gets area-weighted normals
 * computed from its positions, and the finished model goes through ValidateMvm.
 */
#include "tools/obj2mvm/obj_import.h"

#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

namespace {

// One face corner as indexes into the mesh's V, Vt and Vn lists, range-checked by ReadIndex when
// read.
struct Corner {
    int V = -1, Vt = -1, Vn = -1; // 0-based, -1 none
};

struct ObjMesh {
    std::vector<std::array<float, 3>> V, Vn;
    std::vector<std::array<float, 2>> Vt;
    std::vector<std::array<Corner, 3>> Triangles;
};

// Accepts only a word that from_chars reads completely as a finite float, so "1.5x", "nan" and
// "inf" fail.
bool ReadFloat(const std::string& word, float& out) {
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// One index of a face corner: 1-based, negative counts back from the end; "" is none.
bool ReadIndex(const std::string& text, size_t count, int& out, bool required) {
    if (text.empty()) {
        out = -1;
        return !required;
    }
    long v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Trailing characters fail, and so does 0, which is neither a 1-based nor a backward index.
    if (ec != std::errc() || p != text.data() + text.size() || v == 0) return false;
    // With count 4, v = 2 gives index 1 and v = -1 gives 3, the last; v = -5 gives -1 and is
    // refused.
    const long index = v > 0 ? v - 1 : static_cast<long>(count) + v;
    if (index < 0 || index >= static_cast<long>(count)) return false;
    out = static_cast<int>(index);
    return true;
}

// Fills mesh line by line and stops at the first bad statement with "name:line: why", where line
// is 1-based and counts blank and comment lines. A face can only refer to v, vt and vn lines
// before it, since indexes are checked against the sizes read so far.
bool ParseObj(const std::string& text, const std::string& name, ObjMesh& mesh, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // Everything from '#' on is dropped, so a comment may follow a statement on the same line.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) continue;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        if (key == "v" || key == "vn") {
            // Numbers beyond the third are ignored.
            if (args.size() < 3) return fail("expected three numbers");
            std::array<float, 3> p;
            for (int i = 0; i < 3; ++i)
                if (!ReadFloat(args[i], p[i])) return fail("bad number " + args[i]);
            (key == "v" ? mesh.V : mesh.Vn).push_back(p);
        } else if (key == "vt") {
            if (args.empty()) return fail("expected texture coordinates");
            // A single coordinate leaves the second at 0; numbers beyond the second are ignored.
            std::array<float, 2> t = {0, 0};
            for (size_t i = 0; i < 2 && i < args.size(); ++i)
                if (!ReadFloat(args[i], t[i])) return fail("bad number " + args[i]);
            mesh.Vt.push_back(t);
        } else if (key == "f") {
            if (args.size() < 3) return fail("a face needs three corners");
            std::vector<Corner> corners;
            for (const std::string& a : args) {
                Corner c;
                // For "3/5/2", s1 = 1 and s2 = 3 give iv "3", it "5" and in2 "2"; "3//2" gives an
                // empty texture index, "3/5" no normal, and "3" neither.
                const size_t s1 = a.find('/');
                const size_t s2 = s1 == std::string::npos ? std::string::npos : a.find('/', s1 + 1);
                const std::string iv = a.substr(0, s1);
                const std::string it =
                    s1 == std::string::npos
                        ? ""
                        : a.substr(s1 + 1,
                                   s2 == std::string::npos ? std::string::npos : s2 - s1 - 1);
                const std::string in2 = s2 == std::string::npos ? "" : a.substr(s2 + 1);
                // The position index is required; a missing texture or normal index becomes -1.
                if (!ReadIndex(iv, mesh.V.size(), c.V, true) ||
                    !ReadIndex(it, mesh.Vt.size(), c.Vt, false) ||
                    !ReadIndex(in2, mesh.Vn.size(), c.Vn, false))
                    return fail("bad face corner " + a);
                corners.push_back(c);
            }
            // A polygon of n corners becomes n-2 triangles fanned from corner 0: a quad 0,1,2,3
            // gives (0,1,2) and (0,2,3).
            for (size_t i = 1; i + 1 < corners.size(); ++i)
                mesh.Triangles.push_back({corners[0], corners[i], corners[i + 1]});
        }
        // Other statements (o, g, s, usemtl, mtllib) do not change the mesh.
    }
    // A file without faces fails, so the first mesh's triangle list below is never empty.
    if (mesh.Triangles.empty()) return fail("no faces");
    return true;
}

} // namespace

bool ImportObjFrames(const std::vector<std::string>& texts, const std::vector<std::string>& names,
                     MvmModel& model, std::string& error) {
    // The model is reset first; on a failure it may be left partly filled.
    model = MvmModel{};
    if (texts.empty() || texts.size() != names.size()) {
        error = "no OBJ files";
        return false;
    }
    std::vector<ObjMesh> meshes(texts.size());
    for (size_t f = 0; f < texts.size(); ++f)
        if (!ParseObj(texts[f], names[f], meshes[f], error)) return false;

    // Vertices are the distinct corners of the first frame.
    const ObjMesh& first = meshes[0];
    // Each distinct corner gets the next id in order of first appearance; corners A,B,C,A,C,D give
    // indices 0,1,2,0,2,3 and four vertices.
    std::map<std::tuple<int, int, int>, uint32_t> ids;
    std::vector<std::pair<size_t, int>> firstUse; // triangle, corner of each vertex
    for (size_t t = 0; t < first.Triangles.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            const Corner& c = first.Triangles[t][k];
            auto [it, fresh] =
                ids.emplace(std::make_tuple(c.V, c.Vt, c.Vn), static_cast<uint32_t>(ids.size()));
            // Ids are handed out in order, so firstUse[i] is where vertex i first occurs.
            if (fresh) firstUse.emplace_back(t, k);
            model.Indices.push_back(it->second);
        }
    const size_t count = ids.size();
    model.VertexCount = static_cast<uint32_t>(count);
    model.Uvs.assign(2 * count, 0);
    for (size_t i = 0; i < count; ++i) {
        const Corner& c = first.Triangles[firstUse[i].first][firstUse[i].second];
        if (c.Vt >= 0) {
            model.Uvs[2 * i] = first.Vt[c.Vt][0];
            // The second coordinate is stored as 1 - v; an OBJ v of 0.25 becomes 0.75.
            model.Uvs[2 * i + 1] = 1 - first.Vt[c.Vt][1];
        }
    }
    for (size_t f = 0; f < meshes.size(); ++f) {
        const ObjMesh& mesh = meshes[f];
        // Equal triangle counts let the first frame's index list be applied corner by corner to
        // this frame.
        if (mesh.Triangles.size() != first.Triangles.size()) {
            error = names[f] + ": has other faces than " + names[0];
            return false;
        }
        MvmFrame frame;
        frame.Positions.assign(3 * count, 0);
        frame.Normals.assign(3 * count, 0);
        std::vector<Corner> source(count);
        std::vector<bool> seen(count, false);
        bool allNormals = true;
        for (size_t t = 0; t < mesh.Triangles.size(); ++t)
            for (int k = 0; k < 3; ++k) {
                const Corner& c = mesh.Triangles[t][k];
                const uint32_t id = model.Indices[t * 3 + k];
                // A vertex shared by several corners must name the same position and normal at
                // each of them in this frame, since it holds one value; texture indexes are not
                // compared because UVs come only from the first frame.
                if (seen[id] && (source[id].V != c.V || source[id].Vn != c.Vn)) {
                    error =
                        names[f] + ": face " + std::to_string(t + 1) + " differs from " + names[0];
                    return false;
                }
                seen[id] = true;
                source[id] = c;
                // One corner without a normal makes the whole frame compute its normals instead.
                if (c.Vn < 0) allNormals = false;
            }
        // Every id occurs in model.Indices, so each source[i] was set by the loop above.
        for (size_t i = 0; i < count; ++i) {
            for (int a = 0; a < 3; ++a) frame.Positions[3 * i + a] = mesh.V[source[i].V][a];
            if (allNormals)
                for (int a = 0; a < 3; ++a) frame.Normals[3 * i + a] = mesh.Vn[source[i].Vn][a];
        }
        if (!allNormals) {
            // Area-weighted face normals summed at each vertex.
            for (size_t t = 0; t < model.Indices.size(); t += 3) {
                const float* p[3];
                for (int k = 0; k < 3; ++k) p[k] = &frame.Positions[3 * model.Indices[t + k]];
                const float e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
                const float e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
                // The cross product has twice the triangle's area as its length, so larger faces
                // weigh more; its direction follows the corner order.
                const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                    e1[0] * e2[1] - e1[1] * e2[0]};
                for (int k = 0; k < 3; ++k)
                    for (int a = 0; a < 3; ++a) frame.Normals[3 * model.Indices[t + k] + a] += n[a];
            }
        }
        // Runs for given and computed normals alike, so OBJ normals not of unit length are
        // rescaled to length 1.
        for (size_t i = 0; i < count; ++i) {
            float* n = &frame.Normals[3 * i];
            const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (len > 0)
                for (int a = 0; a < 3; ++a) n[a] /= len;
            else
                n[2] = 1; // degenerate: point up
        }
        model.Frames.push_back(std::move(frame));
    }
    // The result and error of ValidateMvm are returned as they are.
    return ValidateMvm(model, error);
}
