// The route's object catalogue and the train vehicles: models built from boxes and
// cylinders over swatch pictures, so each looks like what it stands for.
#include "tools/demo_content/assets.h"

namespace demo {

namespace {

// ---- vehicles -------------------------------------------------------------------
//
// Vehicle pictures are 256 x 256 in four rows of 64: row 0 swatches (body, roof,
// frame, bogie); row 1 the side with its windows; row 2 the front with the cab
// windows (left half) and the door (right half); row 3 the stripe and lamps.

struct VehicleLook {
    // VehiclePicture fills the whole picture with body first. Roof and frame take their swatch
    // cells, and stripe colours the side band and the lower row.
    uint32_t body, roof, frame, stripe;
    uint32_t glass; // window colour by day
    // Zero leaves the side row without windows, as the freight looks do.
    int windows;    // windows along a side
};

// Night pictures are drawn unlit: everything but the lit windows and lamps is dark.
uint32_t AtNight(uint32_t rgb, bool night) {
    // Cuts each of the low three channels to 30% with integer arithmetic: 0xFF becomes 76 and 0x2F
    // becomes 14. Any bits above the third byte are dropped.
    if (!night) return rgb;
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) out |= (((rgb >> shift) & 0xFF) * 3 / 10) << shift;
    return out;
}

// v is taken by value, so darkening its colours in place leaves the caller's look untouched. Glass
// and the two lamp discs skip AtNight and stay bright in the night picture.
PictureDef VehiclePicture(const std::string& path, VehicleLook v, bool night) {
    const uint32_t glass = night ? 0xF5D98A : v.glass;
    for (uint32_t* c : {&v.body, &v.roof, &v.frame, &v.stripe}) *c = AtNight(*c, night);
    // The body colour is at once the first swatch cell and the background of rows 1 to 3.
    PictureDef p{path, 256, 256, {Fill(v.body)}};
    p.strokes.push_back(Box(64, 0, 64, 64, v.roof));
    p.strokes.push_back(Box(128, 0, 64, 64, v.frame));
    // The fourth swatch is the bogie cell.
    p.strokes.push_back(Box(192, 0, 64, 64, AtNight(0x202020, night)));
    p.strokes.push_back(Spots(0, 0, 256, 64, 6, 9));
    if (v.windows > 0) {
        // Each window takes the middle 64% of its share of the width. With 4 windows the step is
        // 64 and the first window spans 11.52 to 52.48, truncated to x 11 and width 40.
        const double step = 256.0 / v.windows;
        for (int k = 0; k < v.windows; ++k)
            p.strokes.push_back(Box(k * step + step * 0.18, 74, step * 0.64, 34, glass));
    }
    // The stripe runs along the bottom of the side row, under the windows at y 74 to 108.
    p.strokes.push_back(Box(0, 112, 256, 8, v.stripe));
    // The two cab windows fill the left half of the front row (y 128 to 192).
    p.strokes.push_back(Box(14, 134, 44, 30, glass));
    p.strokes.push_back(Box(70, 134, 44, 30, glass));
    // The door, in the frame colour, goes in the right half of the front row.
    p.strokes.push_back(Box(152, 132, 40, 60, v.frame));
    p.strokes.push_back(Box(0, 192, 128, 64, v.stripe));
    // Row 3 holds the stripe on its left half, then a white headlamp and a red tail lamp, both
    // brighter at night.
    p.strokes.push_back(Round(160, 224, 14, night ? 0xFFF8E0 : 0xD8D8C8));
    p.strokes.push_back(Round(224, 224, 14, night ? 0xFF3030 : 0xC02020));
    return p;
}

// Each UvRect is one area of the picture's 64-pixel layout, inset from its edges: kBody is 0.02 to
// 0.23 of the first cell, which spans 0 to 0.25.
const UvRect kBody{0.02f, 0.02f, 0.23f, 0.23f}, kRoof{0.27f, 0.02f, 0.48f, 0.23f};
const UvRect kFrame{0.52f, 0.02f, 0.73f, 0.23f}, kBogie{0.77f, 0.02f, 0.98f, 0.23f};
// kSide takes the whole side row. kFront takes only the left half of the front row (the cab
// windows, not the door), and kStripe the left half of the last row.
const UvRect kSide{0.0f, 0.26f, 1.0f, 0.49f}, kFront{0.02f, 0.51f, 0.48f, 0.74f};
const UvRect kStripe{0.02f, 0.77f, 0.48f, 0.98f};

// Which ends get a front face: none, the +y end only, or both.
enum class Ends { None, Cab, Both };

// A rail vehicle centred on its origin, facing +y, wheels on z = 0.
ModelDef Vehicle(const std::string& path, float length, float width, float height, Ends ends,
                 bool pantograph, bool sides = true) {
    ModelDef m{path, 1, {}};
    // The body runs from the floor at 1.2 m to 0.3 m below the top. Height 4.2 gives a 2.7 m body
    // from 1.2 to 3.9 and a roof slab from 3.9 to 4.2.
    const float floorZ = 1.2f, bodyH = height - floorZ - 0.3f;
    m.parts.push_back(MakeBox({0, 0, floorZ + bodyH / 2}, {width, length, bodyH}, kBody));
    m.parts.push_back(MakeBox({0, 0, height - 0.15f}, {width * 0.9f, length * 0.98f, 0.3f}, kRoof));
    m.parts.push_back(MakeBox({0, 0, floorZ - 0.2f}, {width * 0.8f, length * 0.96f, 0.4f}, kFrame));
    // Bogie centres sit 2.5 m in from each end, so a 24.5 m coach has them at ±9.75. Each bogie
    // has two wheel cylinders 0.9 m either side of its centre.
    const float bogie = length / 2 - 2.5f;
    for (float y : {-bogie, bogie}) {
        m.parts.push_back(MakeBox({0, y, 0.55f}, {2.2f, 2.8f, 0.5f}, kBogie));
        for (float dy : {-0.9f, 0.9f})
            m.parts.push_back(
                MakeCylinder({0, y + dy, 0.5f}, {1.0f, 1.0f, 1.6f}, kBogie, {0, 90, 0}));
    }
    if (sides) {
        const float z = floorZ + bodyH * 0.6f;
        // The side panels sit 1 cm outside the body faces so they do not coincide with them. They
        // are half the body height tall, centred at 60% of it.
        m.parts.push_back(
            MakePanel({width / 2 + 0.01f, 0, z}, length * 0.96f, bodyH * 0.5f, kSide, {0, 0, 90}));
        m.parts.push_back(MakePanel({-width / 2 - 0.01f, 0, z}, length * 0.96f, bodyH * 0.5f, kSide,
                                    {0, 0, -90}));
    }
    if (ends != Ends::None) {
        // The front face goes on the +y end turned 180, with a low stripe-textured box just beyond
        // it.
        m.parts.push_back(MakePanel({0, length / 2 + 0.01f, floorZ + bodyH * 0.6f}, width * 0.9f,
                                    bodyH * 0.5f, kFront, {0, 0, 180}));
        m.parts.push_back(
            MakeBox({0, length / 2 + 0.05f, floorZ + 0.3f}, {width * 0.8f, 0.1f, 0.3f}, kStripe));
    }
    // With Ends::Both, the -y end gets the same front face, without the turn and without the
    // stripe box.
    if (ends == Ends::Both)
        m.parts.push_back(MakePanel({0, -length / 2 - 0.01f, floorZ + bodyH * 0.6f}, width * 0.9f,
                                    bodyH * 0.5f, kFront));
    if (pantograph) {
        // The pantograph stands a quarter of the length forward: a base on the roof, an arm tilted
        // by 40, and a crossbar 2 m above the top.
        m.parts.push_back(MakeBox({0, length / 4, height + 0.2f}, {1.4f, 1.6f, 0.1f}, kFrame));
        m.parts.push_back(
            MakeBox({0, length / 4, height + 1.2f}, {0.1f, 1.6f, 0.08f}, kFrame, {40, 0, 0}));
        m.parts.push_back(MakeBox({0, length / 4, height + 2.0f}, {1.9f, 0.15f, 0.06f}, kFrame));
    }
    return m;
}

ModelDef Gondola(const std::string& path) {
    // An open body without Vehicle's side panels, replaced by stripe-textured panels 1 cm outside
    // its 3.2 m width.
    ModelDef m = Vehicle(path, 13.9f, 3.2f, 3.5f, Ends::None, false, false);
    m.parts.push_back(MakePanel({1.61f, 0, 2.4f}, 13.4f, 1.8f, kStripe, {0, 0, 90}));
    m.parts.push_back(MakePanel({-1.61f, 0, 2.4f}, 13.4f, 1.8f, kStripe, {0, 0, -90}));
    return m;
}

ModelDef Tank(const std::string& path) {
    ModelDef m{path, 1, {}};
    m.parts.push_back(MakeBox({0, 0, 1.0f}, {2.6f, 11.6f, 0.4f}, kFrame));
    // An 11 m barrel with a small dome on top; the two bogie boxes carry no wheel cylinders.
    m.parts.push_back(MakeCylinder({0, 0, 2.6f}, {3.0f, 3.0f, 11.0f}, kBody, {90, 0, 0}));
    m.parts.push_back(MakeCylinder({0, 0, 4.2f}, {0.9f, 0.9f, 0.5f}, kRoof));
    for (float y : {-4.0f, 4.0f})
        m.parts.push_back(MakeBox({0, y, 0.55f}, {2.2f, 2.6f, 0.5f}, kBogie));
    return m;
}

struct VehicleRow {
    std::string name, file; // file stem under the catalogue folder
    // VehicleModel also handles 'd': taller, one cab, no pantograph. Any other letter, 'c'
    // included, takes its default.
    char kind; // c coach, h head car, t tail car, m motor car, l loco, f freight, g gondola, k tank
    float length;
    VehicleLook look;
};

// Field order is body, roof, frame, stripe, glass, windows. The freight looks use 0 windows and
// repeat the body colour as glass.
const VehicleLook kCoach{0x2F5E3A, 0x6A6A6A, 0x2A2A2A, 0xE0D8B0, 0x3A4A5A, 14};
const VehicleLook kEmu{0x4E7B3E, 0x7A7A7A, 0x2A2A2A, 0xC8202A, 0x34404C, 9};
const VehicleLook kEd{0xD8D8D0, 0x8A8A8A, 0x2A2A2A, 0xC02428, 0x34404C, 9};
const VehicleLook kLocoBlue{0x2F4F8F, 0x707070, 0x262626, 0xE8E8E0, 0x2A3440, 4};
const VehicleLook kLocoGreen{0x3C6E4A, 0x6C6C6C, 0x262626, 0xE0C040, 0x2A3440, 4};
const VehicleLook kLocoRed{0xA83228, 0x6C6C6C, 0x262626, 0xE8E8E0, 0x2A3440, 4};
const VehicleLook kBoxcar{0x7A3E2A, 0x5A5A5A, 0x2A2A2A, 0x6A3422, 0x7A3E2A, 0};
const VehicleLook kTank{0x2C2C2C, 0x3A3A3A, 0x222222, 0x9A9A9A, 0x2C2C2C, 0};
const VehicleLook kGondola{0x5C4A3A, 0x4A4A4A, 0x2A2A2A, 0x6E5644, 0x5C4A3A, 0};

// Built once on first call. TrafficCatalogue and SceneryAssets both walk this list, so its order
// is the catalogue order.
const std::vector<VehicleRow>& VehicleRows() {
    static const std::vector<VehicleRow> rows = {
        {"plac_wagon", "plac_wagon", 'c', 24.5f, kCoach},
        {"kupe_wagon", "kupe_wagon", 'c', 24.5f, kLocoBlue},
        {"er9_pric", "er9_pric", 'c', 19.6f, kEmu},
        {"er9_gol", "er9_gol", 'h', 19.6f, kEmu},
        {"er9_hv", "er9_hv", 't', 19.6f, kEmu},
        {"ed4m_mot", "ed4m_mot", 'm', 21.5f, kEd},
        {"ed4m_gol", "ed4m_gol", 'h', 21.5f, kEd},
        {"ed4m_hvost", "ed4m_hvost", 't', 21.5f, kEd},
        {"chs4kvr", "chs4kvr", 'l', 21.5f, kLocoBlue},
        {"chs4t", "chs4t", 'l', 21.5f, kLocoRed},
        {"m62", "m62", 'd', 17.5f, kLocoGreen},
        {"chs8a", "chs8a", 'l', 16.2f, kLocoRed},
        {"chs8b", "chs8b", 'l', 16.2f, kLocoRed},
        {"vl80t_a", "vl80t_a", 'l', 16.0f, kLocoGreen},
        {"vl80t_b", "vl80t_b", 'l', 16.0f, kLocoGreen},
        {"vl82a", "vl82a", 'l', 16.0f, kLocoGreen},
        {"vl82b", "vl82b", 'l', 16.0f, kLocoGreen},
        {"2te10u_a", "2te10u_a", 'd', 17.0f, kLocoGreen},
        {"2te10u_b", "2te10u_b", 'd', 17.0f, kLocoGreen},
        {"gondola", "gondola", 'g', 13.9f, kGondola},
        {"krytiy", "krytiy", 'f', 13.9f, kBoxcar},
        {"cistern", "cistern", 'k', 12.0f, kTank},
    };
    return rows;
}

ModelDef VehicleModel(const VehicleRow& r, const std::string& path) {
    switch (r.kind) {
    case 'h':
        // Head and tail cars get the same model, with one cab face at +y.
        return Vehicle(path, r.length, 3.1f, 4.2f, Ends::Cab, false);
    case 't':
        return Vehicle(path, r.length, 3.1f, 4.2f, Ends::Cab, false);
    case 'm':
        // Motor cars have no cab face but carry the pantograph.
        return Vehicle(path, r.length, 3.1f, 4.2f, Ends::None, true);
    case 'l':
        // Electric locos are 4.6 m tall, with fronts at both ends and a pantograph; 'd' is taller,
        // with one cab and no pantograph.
        return Vehicle(path, r.length, 3.1f, 4.6f, Ends::Both, true);
    case 'd':
        return Vehicle(path, r.length, 3.1f, 4.9f, Ends::Cab, false);
    case 'f':
        return Vehicle(path, r.length, 3.2f, 4.7f, Ends::None, false);
    case 'g':
        return Gondola(path);
    case 'k':
        return Tank(path);
    default:
        // Coaches and any other kind: 4.3 m tall, no ends, no pantograph.
        return Vehicle(path, r.length, 3.1f, 4.3f, Ends::None, false);
    }
}

// ---- route objects ------------------------------------------------------------
//
// The scenery picture is a 4x4 swatch grid; the boards picture holds the faces of
// the line-side boards.

enum SceneryCell {
    // The order matches the colour list in SceneryPicture and signal.bmp, so each enumerator is
    // its colour's index: kConcrete 0 in the top-left cell, kAsphalt 15 in the bottom-right.
    kConcrete,
    kDarkGrey,
    kBlack,
    kWhite,
    kRed,
    kYellow,
    kGreen,
    kBlue,
    kBrick,
    kRoofTile,
    kWood,
    kPlaster,
    // Index 12, the colour SceneryPicture replaces with a lit one at night; house windows use it.
    kGlass,
    kSkin,
    kOrange,
    kAsphalt,
};

PictureDef SceneryPicture(const std::string& path, bool night) {
    std::vector<uint32_t> colours = {0xA0A0A0, 0x3A3A3A, 0x101010, 0xF2F2F2, 0xC8201E, 0xF0C020,
                                     0x2F8A3A, 0x2A50B0, 0x9A4A32, 0x6A3A2A, 0x6E4E30, 0xD8CCB0,
                                     0x2A3A4A, 0xE0B090, 0xF07A20, 0x404448};
    for (uint32_t& c : colours) c = AtNight(c, night);
    // After the general darkening, index 12 (kGlass) is set to the lit window colour.
    if (night) colours[12] = 0xF5D98A; // lit windows
    // 128 pixels square, so each swatch cell is 32 pixels.
    return {path, 128, 128, {Swatches(colours)}};
}

// Board faces: yellow square, start ("Н" side white/black), end (green-white),
// whistle "С", pantograph down/up, contamination.
PictureDef BoardPicture(const std::string& path) {
    // A grey background, then eight board faces in cells 0 to 7 of a 64-pixel 4x4 grid; the bottom
    // half stays grey.
    PictureDef p{path, 256, 256, {Fill(0x808080)}};
    // Draws cell k's 60-pixel square with a 2-pixel margin and a black outline. It returns the
    // cell's top-left corner for the detail strokes; cell 5 returns (64, 64).
    auto cell = [&p](int k, uint32_t back) {
        const int x = (k % 4) * 64, y = (k / 4) * 64;
        p.strokes.push_back(Box(x + 2, y + 2, 60, 60, back));
        p.strokes.push_back(Outline(x + 2, y + 2, 60, 60, 3, 0x101010));
        return std::pair<int, int>{x, y};
    };
    cell(0, 0xF0C020);
    auto [sx, sy] = cell(1, 0xF2F2F2);
    // Start board: a black bar on the left of the white face.
    p.strokes.push_back(Box(sx + 8, sy + 8, 22, 48, 0x101010));
    auto [ex, ey] = cell(2, 0xF2F2F2);
    // End board: a green bar on the right.
    p.strokes.push_back(Box(ex + 34, ey + 8, 22, 48, 0x2F8A3A));
    auto [wx, wy] = cell(3, 0xF2F2F2);
    // Whistle board: a black ring whose right side is covered by a white box, leaving a C shape.
    p.strokes.push_back(Circle(wx + 32, wy + 32, 14, 20, 0x101010));
    p.strokes.push_back(Box(wx + 44, wy + 20, 12, 24, 0xF2F2F2));
    auto [dx, dy] = cell(4, 0x2A50B0);
    // Pantograph down: a white bar at the top with a vertical one below. Cell 5 mirrors it, with
    // the bar low and the vertical above.
    p.strokes.push_back(Stripe(dx + 12, dy + 20, dx + 52, dy + 20, 5, 0xF2F2F2));
    p.strokes.push_back(Stripe(dx + 32, dy + 26, dx + 32, dy + 54, 5, 0xF2F2F2));
    auto [ux, uy] = cell(5, 0x2A50B0);
    p.strokes.push_back(Stripe(ux + 12, uy + 44, ux + 52, uy + 44, 5, 0xF2F2F2));
    p.strokes.push_back(Stripe(ux + 32, uy + 10, ux + 32, uy + 38, 5, 0xF2F2F2));
    auto [zx, zy] = cell(6, 0xC8201E);
    // Contamination board: a white disc on red.
    p.strokes.push_back(Round(zx + 32, zy + 32, 14, 0xF2F2F2));
    // Cell 7 is a plain white face, used as ukaz_ponab's unlit face.
    cell(7, 0xF2F2F2);
    return p;
}

UvRect BoardFace(int k) {
    // Gives the UVs of board cell k, inset by 0.01: k = 5 gives u and v from 0.26 to 0.49.
    const float u = static_cast<float>(k % 4) * 0.25f, v = static_cast<float>(k / 4) * 0.25f;
    return UvRect{u + 0.01f, v + 0.01f, u + 0.24f, v + 0.24f};
}

ModelDef Board(const std::string& path, int face, float height) {
    // A post at the back, a white 0.62 m backing spanning y 0 to 0.04 at the top, and the face
    // panel 1 mm in front of it so it is not buried in the backing.
    return {path,
            1,
            {MakeCylinder({0, 0.05f, height / 2}, {0.08f, 0.08f, height}, Cell(kDarkGrey)),
             MakeBox({0, 0.02f, height}, {0.62f, 0.04f, 0.62f}, Cell(kWhite)),
             MakePanel({0, -0.001f, height}, 0.6f, 0.6f, BoardFace(face))}};
}

// A person 1.75 m tall; the arm turns with the frame.
ModelDef Person(const std::string& path, SceneryCell vest, std::vector<float> armAngles,
                SceneryCell flag) {
    // One frame per arm angle. The arm and the flag pivot at the same shoulder point and take the
    // same angle in each frame, so the flag swings with the hand.
    ModelDef m{path, static_cast<int>(armAngles.size()), {}};
    m.parts.push_back(MakeBox({-0.1f, 0, 0.45f}, {0.14f, 0.16f, 0.9f}, Cell(kDarkGrey)));
    m.parts.push_back(MakeBox({0.1f, 0, 0.45f}, {0.14f, 0.16f, 0.9f}, Cell(kDarkGrey)));
    m.parts.push_back(MakeBox({0, 0, 1.2f}, {0.44f, 0.24f, 0.62f}, Cell(vest)));
    Part head{Shape::Sphere, {0, 0, 1.62f}, {0.24f, 0.24f, 0.24f}, Cell(kSkin)};
    head.segments = 8;
    m.parts.push_back(head);
    Part arm = MakeBox({0.3f, 0, 1.2f}, {0.1f, 0.1f, 0.6f}, Cell(vest));
    arm.animAxis = 2;
    arm.pivot = {0.3f, 0, 1.48f};
    arm.frameAngles = armAngles;
    m.parts.push_back(arm);
    Part flagPart = MakeBox({0.3f, -0.05f, 0.8f}, {0.3f, 0.02f, 0.22f}, Cell(flag));
    flagPart.animAxis = 2;
    flagPart.pivot = arm.pivot;
    flagPart.frameAngles = armAngles;
    m.parts.push_back(flagPart);
    return m;
}

ModelDef SignalBody(const std::string& path, float mast, float headLow, float headHigh,
                    std::vector<float> lamps, SceneryCell mastCell) {
    ModelDef m{path, 1, {}};
    m.parts.push_back(MakeBox({0, 0, 0.15f}, {0.6f, 0.6f, 0.3f}, Cell(kConcrete)));
    m.parts.push_back(MakeCylinder({0, 0.15f, mast / 2}, {0.22f, 0.22f, mast}, Cell(mastCell)));
    // The head box reaches 0.2 m past the lowest and highest lamps: for 4.78 to 5.47 it is 1.09 m
    // tall, centred at 5.125.
    const float h = headHigh - headLow + 0.4f;
    m.parts.push_back(MakeBox({0, 0, (headLow + headHigh) / 2}, {0.42f, 0.22f, h}, Cell(kBlack)));
    for (float z : lamps) {
        // Each lamp gets a dark disc just in front of the head's front face (y -0.11) and a thin
        // visor 0.13 m above the lamp centre.
        m.parts.push_back(MakeDisc({0, -0.112f, z}, 0.2f, Cell(kDarkGrey)));
        m.parts.push_back(MakeBox({0, -0.16f, z + 0.13f}, {0.26f, 0.1f, 0.03f}, Cell(kBlack)));
    }
    // Ladder on the back of the mast.
    m.parts.push_back(MakeBox({0.0f, 0.32f, mast / 2}, {0.3f, 0.04f, mast}, Cell(kDarkGrey)));
    return m;
}

ModelDef Tree(const std::string& path, bool pine) {
    // The trunk maps to TreePicture's brown top-right quarter. The pine cones use the top-left
    // fill colour and the birch crown the bottom-right cell.
    ModelDef m{
        path,
        1,
        {MakeCylinder({0, 0, 1.5f}, {0.35f, 0.35f, 3.0f}, UvRect{0.52f, 0.02f, 0.73f, 0.23f})}};
    if (pine) {
        Part a{Shape::Cone, {0, 0, 5.0f}, {4.0f, 4.0f, 6.0f}, UvRect{0.02f, 0.02f, 0.48f, 0.48f}};
        Part b{Shape::Cone, {0, 0, 8.0f}, {2.8f, 2.8f, 4.5f}, UvRect{0.02f, 0.02f, 0.48f, 0.48f}};
        m.parts.push_back(a);
        m.parts.push_back(b);
    } else {
        Part crown{
            Shape::Sphere, {0, 0, 6.0f}, {5.0f, 5.0f, 5.0f}, UvRect{0.52f, 0.52f, 0.98f, 0.98f}};
        crown.segments = 10;
        m.parts.push_back(crown);
    }
    return m;
}

PictureDef TreePicture(const std::string& path, bool snow) {
    // The snow variant keeps the brown trunk cell and swaps both greens for white tones.
    PictureDef p{path,
                 128,
                 128,
                 {Fill(snow ? 0xE8ECF0 : 0x2E5A2A), Box(64, 0, 64, 64, 0x5A4030),
                  Box(64, 64, 64, 64, snow ? 0xDDE4E8 : 0x4C8A3A), Spots(0, 0, 128, 128, 18, 21)}};
    return p;
}

// Houses: walls, roof, windows, door; the night picture lights the windows.
ModelDef House(const std::string& path, float w, float d, float h) {
    ModelDef m{path, 1, {}};
    m.parts.push_back(MakeBox({0, 0, h / 2}, {w, d, h}, Cell(kPlaster)));
    // A two-step roof of boxes 0.6 m wider than the walls.
    m.parts.push_back(MakeBox({0, 0, h + 0.6f}, {w + 0.6f, d * 0.7f, 1.2f}, Cell(kRoofTile)));
    m.parts.push_back(MakeBox({0, 0, h + 1.5f}, {w + 0.6f, d * 0.35f, 0.6f}, Cell(kRoofTile)));
    // Windows every 3 m on both long faces, from 1.5 m in while more than 1 m from the far wall.
    // Width 9 gives x -3, 0 and 3; width 24 gives eight, from -10.5 to 10.5.
    for (float x = -w / 2 + 1.5f; x < w / 2 - 1.0f; x += 3.0f) {
        m.parts.push_back(MakePanel({x, -d / 2 - 0.02f, h * 0.6f}, 1.2f, 1.3f, Cell(kGlass)));
        m.parts.push_back(MakePanel({x, d / 2 + 0.02f, h * 0.6f}, 1.2f, 1.3f, Cell(kGlass)));
    }
    // One wooden door on the -y face near the +x end.
    m.parts.push_back(MakePanel({w / 2 - 1.0f, -d / 2 - 0.02f, 1.0f}, 1.0f, 2.0f, Cell(kWood)));
    return m;
}

// Two tracks, 100 m from the origin along +y: ballast, sleepers, rails; track 2
// lies 5 m to the left. Frames 0..2 look the same (frame 2 is asked for near a
// branch joint).
ModelDef DoubleTrack(const std::string& path) {
    // Three frames with identical parts; only the frame count differs from a one-frame model.
    ModelDef m{path, 3, {}};
    const UvRect ballast{0.02f, 0.02f, 0.48f, 0.48f}, sleeper{0.52f, 0.02f, 0.98f, 0.48f};
    const UvRect rail{0.02f, 0.52f, 0.48f, 0.98f};
    // x 0 is track 1 and x -5 is track 2, the same 5 m as kTrackSpacing but written out here.
    for (float x : {0.0f, -5.0f}) {
        m.parts.push_back(MakeBox({x, 50, -0.55f}, {4.2f, 100.0f, 0.5f}, ballast));
        // 100 sleepers 1 m apart, centred at 0.5 to 99.5 m.
        for (int k = 0; k < 100; ++k)
            m.parts.push_back(
                MakeBox({x, 0.5f + static_cast<float>(k), -0.23f}, {2.7f, 0.26f, 0.14f}, sleeper));
        // Rails 0.79 m either side of each track centre.
        for (float r : {-0.79f, 0.79f})
            m.parts.push_back(MakeBox({x + r, 50, -0.08f}, {0.07f, 100.0f, 0.16f}, rail));
    }
    return m;
}

ModelDef Wires(const std::string& path) {
    ModelDef m{path, 1, {}};
    for (float x : {0.0f, -5.0f}) {
        // Two wires per track, at 6.0 and 7.4 m.
        m.parts.push_back(MakeBox({x, 50, 6.0f}, {0.03f, 100.0f, 0.03f}, Cell(kDarkGrey)));
        m.parts.push_back(MakeBox({x, 50, 7.4f}, {0.03f, 100.0f, 0.03f}, Cell(kDarkGrey)));
    }
    return m;
}

// Catenary mast on the field side with its arm over the track (arm toward -x).
ModelDef Mast(const std::string& path) {
    // A 9 m pole, an arm reaching from about 0.1 to -4.1 m, a brace tilted by 18, and a
    // brick-coloured cylinder near the arm's end.
    return {path,
            1,
            {MakeBox({0, 0, 0.3f}, {0.8f, 0.8f, 0.6f}, Cell(kConcrete)),
             MakeCylinder({0, 0, 4.5f}, {0.35f, 0.35f, 9.0f}, Cell(kConcrete)),
             MakeBox({-2.0f, 0, 7.6f}, {4.2f, 0.12f, 0.12f}, Cell(kDarkGrey)),
             MakeBox({-2.0f, 0, 6.9f}, {4.2f, 0.1f, 0.1f}, Cell(kDarkGrey), {0, -18, 0}),
             MakeCylinder({-3.9f, 0, 6.6f}, {0.12f, 0.12f, 0.6f}, Cell(kBrick))}};
}

ModelDef Platform(const std::string& path) {
    // The top surface is at 0.3 m (centre -0.5, 1.6 tall); the white edge line sits 1 cm above it
    // at the -x edge.
    return {path,
            1,
            {MakeBox({0, 50, -0.5f}, {4.0f, 100.0f, 1.6f}, Cell(kConcrete)),
             MakeBox({-1.9f, 50, 0.31f}, {0.2f, 100.0f, 0.02f}, Cell(kWhite))}};
}

// A segment's ground, and a skirt a little under it reaching 20 m past both ends: in a
// curve the tiles' outer corners part, and the skirt fills the wedge between them.
ModelDef Ground(const std::string& path) {
    // The tile is 100 m long and the skirt 140 m; the skirt lies 0.15 m lower so the two never
    // coincide where they overlap.
    return {path,
            1,
            {Part{Shape::Ground, {0, 50, -0.85f}, {240.0f, 100.0f, 0}, UvRect{0, 0, 1, 1}},
             Part{Shape::Ground, {0, 50, -1.0f}, {240.0f, 140.0f, 0}, UvRect{0, 0, 1, 1}}}};
}

ModelDef Lamp(const std::string& path) {
    return {path,
            1,
            {MakeCylinder({0, 0, 4.5f}, {0.18f, 0.18f, 9.0f}, Cell(kDarkGrey)),
             MakeBox({-0.7f, 0, 9.0f}, {1.5f, 0.12f, 0.12f}, Cell(kDarkGrey)),
             MakeBox({-1.4f, 0, 8.85f}, {0.5f, 0.3f, 0.2f}, Cell(kWhite))}};
}

ModelDef Post(const std::string& path, float w, float z, float h) {
    // The plate's bottom is at z - 0.25, so its lower 0.25 m overlaps the top of the post.
    return {path,
            1,
            {MakeBox({0, 0, z / 2}, {0.16f, 0.16f, z}, Cell(kConcrete)),
             MakeBox({0, 0, z + h / 2 - 0.25f}, {w, 0.38f, h}, Cell(kWhite))}};
}

} // namespace

std::vector<std::string> CatalogueLines(const std::vector<CatalogueEntry>& entries) {
    // The header comes first. An entry's block line, when set, is written on its own line before
    // it, and the night column is added only when non-empty.
    std::vector<std::string> lines = {"; name\tmodel\tday texture\tnight texture"};
    for (const CatalogueEntry& e : entries) {
        if (!e.block.empty()) lines.push_back(e.block);
        std::string line = e.name + "\t" + e.model + "\t" + e.day;
        if (!e.night.empty()) line += "\t" + e.night;
        lines.push_back(line);
    }
    return lines;
}

std::vector<CatalogueEntry> TrafficCatalogue() {
    std::vector<CatalogueEntry> out;
    for (const VehicleRow& r : VehicleRows())
        out.push_back({"", r.name, "traffic\\" + r.file + ".mvm", "traffic\\" + r.file + ".bmp",
                       "traffic\\" + r.file + "_night.bmp"});
    return out;
}

std::vector<CatalogueEntry> RouteCatalogue() {
    const std::string sc = "textures\\scenery.bmp", scn = "textures\\scenery_night.bmp";
    const std::string sig = "textures\\signal.bmp", boards = "textures\\boards.bmp";
    auto e = [](std::string name, std::string model, std::string day, std::string night = "") {
        return CatalogueEntry{"", std::move(name), "models\\" + model + ".mvm", std::move(day),
                              std::move(night)};
    };
    // s_board1 and s_board2 share the s_board model; house and vokzal are the only entries with a
    // night texture.
    std::vector<CatalogueEntry> c = {
        e("signal_line", "signal_line", sig),
        e("signal_pred", "signal_pred", sig),
        e("signal_enter", "signal_enter", sig),
        e("signal_exit", "signal_exit", sig),
        e("sig_ukaz", "sig_ukaz", sig),
        e("plate", "plate", sig),
        e("_track100", "track100", "textures\\track.bmp"),
        e("big_grass", "grass", "textures\\grass.bmp"),
        e("wire100", "wire100", sc),
        e("opora", "opora", sc),
        e("platform", "platform", sc),
        e("light", "light", sc),
        e("stolbik", "stolbik", sc),
        e("piket", "piket", sc),
        e("plate_blue", "plate_blue", sc),
        e("road_cross", "road_cross", sc),
        e("house", "house", sc, scn),
        e("vokzal", "vokzal", sc, scn),
        e("yellow_board", "yellow_board", boards),
        e("nachalo_board", "nachalo_board", boards),
        e("konec_board", "konec_board", boards),
        e("s_board1", "s_board", boards),
        e("s_board2", "s_board", boards),
        e("prepTPdown", "prep_tp_down", boards),
        e("TPdown", "tp_down", boards),
        e("TPup", "tp_up", boards),
        e("zaraza", "zaraza", boards),
        e("opk_curvedR", "opk_curved", sc),
        e("bad_track", "bad_track", "textures\\track.bmp"),
        e("bad_track2", "bad_track2", "textures\\track.bmp"),
        e("puteec", "puteec", sc),
        e("signalistY", "signalist_y", sc),
        e("signalistR", "signalist_r", sc),
        e("signalistStop", "signalist_stop", sc),
        e("prep_wagon", "prep_wagon", "textures\\prep_wagon.bmp"),
        e("flashing", "flashing", sc),
        e("ukaz_ponab", "ukaz_ponab", boards),
        e("ks2", "ks2", boards),
    };
    // [smooth] starts before tree_pine. tree_birch has no block line, so it follows in the same
    // section; [not_smooth] starts before fence.
    c.push_back({"[smooth]", "tree_pine", "models\\tree_pine.mvm", "textures\\tree.bmp", ""});
    c.push_back({"", "tree_birch", "models\\tree_birch.mvm", "textures\\tree.bmp", ""});
    c.push_back({"[not_smooth]", "fence", "models\\fence.mvm", sc, ""});
    return c;
}

AssetSet SceneryAssets(const std::string& routeFolder) {
    AssetSet a;
    const std::string models = "routes\\" + routeFolder + "\\models\\";
    const std::string textures = "routes\\" + routeFolder + "\\textures\\";
    std::vector<ModelDef>& m = a.models;
    // Lamp heights follow the signal drawing: line signals 4.78 .. 5.47, entry and
    // exit signals 5.14 .. 6.7, with the invitation lamp at 4.4.
    m.push_back(SignalBody(models + "signal_line.mvm", 5.9f, 4.78f, 5.47f, {4.78f, 5.13f, 5.47f},
                           kConcrete));
    // The approach signal differs from the line signal only in its yellow mast.
    m.push_back(
        SignalBody(models + "signal_pred.mvm", 5.9f, 4.78f, 5.47f, {4.78f, 5.13f, 5.47f}, kYellow));
    // The entry and exit signals share lamp heights and differ only in mast colour, red for the
    // entry.
    m.push_back(SignalBody(models + "signal_enter.mvm", 7.1f, 4.4f, 6.7f,
                           {4.4f, 5.14f, 5.5f, 6.4f, 6.7f}, kRed));
    m.push_back(SignalBody(models + "signal_exit.mvm", 7.1f, 4.4f, 6.7f,
                           {4.4f, 5.14f, 5.5f, 6.4f, 6.7f}, kConcrete));
    m.push_back(
        {models + "sig_ukaz.mvm", 1, {MakeBox({0, 0, 4.3f}, {0.6f, 0.2f, 0.5f}, Cell(kBlack))}});
    m.push_back({models + "plate.mvm",
                 1,
                 {MakeBox({0, 0.02f, -0.12f}, {0.28f, 0.03f, 0.3f}, Cell(kWhite))}});
    m.push_back(DoubleTrack(models + "track100.mvm"));
    m.push_back(Ground(models + "grass.mvm"));
    m.push_back(Wires(models + "wire100.mvm"));
    m.push_back(Mast(models + "opora.mvm"));
    m.push_back(Platform(models + "platform.mvm"));
    m.push_back(Lamp(models + "light.mvm"));
    // The plates are as large as the figures written on both faces, so the far face's
    // figures stay behind the plate and are never seen mirrored.
    m.push_back(Post(models + "stolbik.mvm", 0.9f, 1.3f, 0.95f));
    // The plate bottom is at z - 0.25: 1.05 m for the kilometre post, and -0.15 for the picket
    // post, which sinks slightly into the ground.
    m.push_back(Post(models + "piket.mvm", 0.9f, 0.1f, 0.75f));
    m.push_back({models + "plate_blue.mvm",
                 1,
                 {MakeCylinder({0, 0.05f, 1.2f}, {0.08f, 0.08f, 2.4f}, Cell(kDarkGrey)),
                  MakeBox({0, 0, 2.1f}, {2.0f, 0.05f, 0.5f}, Cell(kBlue))}});
    // An 80 x 7 m asphalt strip flat on the ground, with two red posts at opposite corners.
    m.push_back({models + "road_cross.mvm",
                 1,
                 {Part{Shape::Ground, {0, 0, 0.02f}, {80.0f, 7.0f, 0}, Cell(kAsphalt)},
                  MakeBox({-6, -4.5f, 0.6f}, {0.1f, 0.1f, 1.2f}, Cell(kRed)),
                  MakeBox({6, 4.5f, 0.6f}, {0.1f, 0.1f, 1.2f}, Cell(kRed))}});
    // Houses are 9 x 7 x 3.2 m and the station building 24 x 10 x 6.5 m.
    m.push_back(House(models + "house.mvm", 9, 7, 3.2f));
    m.push_back(House(models + "vokzal.mvm", 24, 10, 6.5f));
    m.push_back(Board(models + "yellow_board.mvm", 0, 2.0f));
    m.push_back(Board(models + "nachalo_board.mvm", 1, 2.0f));
    m.push_back(Board(models + "konec_board.mvm", 2, 2.0f));
    m.push_back(Board(models + "s_board.mvm", 3, 2.0f));
    // prep_tp_down and tp_down share face 4. The pantograph boards stand at 5.5 m, the others at 2
    // m.
    m.push_back(Board(models + "prep_tp_down.mvm", 4, 5.5f));
    m.push_back(Board(models + "tp_down.mvm", 4, 5.5f));
    m.push_back(Board(models + "tp_up.mvm", 5, 5.5f));
    m.push_back(Board(models + "zaraza.mvm", 6, 2.0f));
    m.push_back({models + "opk_curved.mvm",
                 1,
                 {MakeBox({0, 0, 0.05f}, {0.3f, 3.0f, 0.1f}, Cell(kOrange), {0, 0, 12})}});
    m.push_back({models + "bad_track.mvm",
                 1,
                 {MakeBox({0.9f, 0, 0.1f}, {0.07f, 6.0f, 0.16f}, UvRect{0.02f, 0.52f, 0.48f, 0.98f},
                          {0, 0, 8})}});
    m.push_back({models + "bad_track2.mvm",
                 1,
                 {MakeBox({0, 0, -0.2f}, {3.0f, 4.0f, 0.1f}, UvRect{0.02f, 0.02f, 0.48f, 0.48f},
                          {4, 0, 0})}});
    // The frame count follows the arm angles: two for puteec, nine for signalist_stop, swinging
    // from 60 to 170 and back.
    m.push_back(Person(models + "puteec.mvm", kOrange, {0, 150}, kOrange));
    m.push_back(Person(models + "signalist_y.mvm", kOrange, {120}, kYellow));
    m.push_back(Person(models + "signalist_r.mvm", kOrange, {120}, kRed));
    m.push_back(Person(models + "signalist_stop.mvm", kOrange,
                       {60, 90, 120, 150, 170, 150, 120, 90, 60}, kRed));
    {
        // A boxcar model for the prep_wagon scenery object, with its day picture among the route's
        // textures.
        const VehicleRow box{"prep_wagon", "prep_wagon", 'f', 13.9f, kBoxcar};
        m.push_back(VehicleModel(box, models + "prep_wagon.mvm"));
        a.pictures.push_back(VehiclePicture(textures + "prep_wagon.bmp", kBoxcar, false));
    }
    {
        ModelDef f{models + "flashing.mvm",
                   2,
                   {MakeCylinder({0, 0, 1.0f}, {0.1f, 0.1f, 2.0f}, Cell(kDarkGrey))}};
        Part lit = MakeDisc({0, -0.06f, 2.05f}, 0.2f, Cell(kOrange));
        // frameMask bit k shows a part in frame k: the orange disc appears only in frame 1 and the
        // dark disc only in frame 0, so the lamp alternates.
        lit.frameMask = 1u << 1;
        Part dark = MakeDisc({0, -0.06f, 2.05f}, 0.2f, Cell(kDarkGrey));
        dark.frameMask = 1u << 0;
        f.parts.push_back(lit);
        f.parts.push_back(dark);
        m.push_back(f);
    }
    {
        ModelDef u{models + "ukaz_ponab.mvm",
                   2,
                   {MakeCylinder({0, 0.05f, 1.5f}, {0.08f, 0.08f, 3.0f}, Cell(kDarkGrey))}};
        // Frame 0 shows the blank white face (board cell 7) and frame 1 the yellow face (cell 0).
        Part off = MakePanel({0, 0, 3.0f}, 0.6f, 0.6f, BoardFace(7));
        off.frameMask = 1u << 0;
        Part on = MakePanel({0, 0, 3.0f}, 0.6f, 0.6f, BoardFace(0));
        on.frameMask = 1u << 1;
        u.parts.push_back(off);
        u.parts.push_back(on);
        m.push_back(u);
        // u was already copied into m, so changing its path and pushing again adds ks2 as a second
        // model with the same parts.
        u.path = models + "ks2.mvm";
        m.push_back(u);
    }
    m.push_back(Tree(models + "tree_pine.mvm", true));
    m.push_back(Tree(models + "tree_birch.mvm", false));
    {
        ModelDef fence{models + "fence.mvm", 1, {}};
        // Eleven posts every 2 m from y 0 to 20, with two rails along the whole length at 0.9 and
        // 0.4 m.
        for (int k = 0; k <= 10; ++k)
            fence.parts.push_back(
                MakeBox({0, static_cast<float>(k) * 2.0f, 0.6f}, {0.1f, 0.1f, 1.2f}, Cell(kWood)));
        fence.parts.push_back(MakeBox({0, 10, 0.9f}, {0.05f, 20.0f, 0.12f}, Cell(kWood)));
        fence.parts.push_back(MakeBox({0, 10, 0.4f}, {0.05f, 20.0f, 0.12f}, Cell(kWood)));
        m.push_back(fence);
    }

    a.pictures.push_back(SceneryPicture(textures + "scenery.bmp", false));
    a.pictures.push_back(SceneryPicture(textures + "scenery_night.bmp", true));
    // The same sixteen colours as the day scenery picture, with no night version.
    a.pictures.push_back({textures + "signal.bmp",
                          128,
                          128,
                          {Swatches({0xA0A0A0, 0x3A3A3A, 0x101010, 0xF2F2F2, 0xC8201E, 0xF0C020,
                                     0x2F8A3A, 0x2A50B0, 0x9A4A32, 0x6A3A2A, 0x6E4E30, 0xD8CCB0,
                                     0x2A3A4A, 0xE0B090, 0xF07A20, 0x404448})}});
    a.pictures.push_back(BoardPicture(textures + "boards.bmp"));
    // Quadrants: speckled ballast top left, sleeper brown top right, rail grey with a light top
    // band bottom left, dark grey bottom right; DoubleTrack maps the first three.
    a.pictures.push_back(
        {textures + "track.bmp",
         128,
         128,
         {Fill(0x6E6A62), Spots(0, 0, 64, 64, 28, 31), Box(64, 0, 64, 64, 0x4A3A2C),
          Spots(64, 0, 64, 64, 10, 32), Box(0, 64, 64, 64, 0x8A8C90), Box(0, 64, 64, 8, 0xC8CACC),
          Box(64, 64, 64, 64, 0x5A5A5A)}});
    a.pictures.push_back(
        {textures + "grass.bmp", 256, 256, {Fill(0x4E7A34), Spots(0, 0, 256, 256, 22, 41)}});
    a.pictures.push_back(
        {textures + "grass_snow.bmp", 256, 256, {Fill(0xE6EAF0), Spots(0, 0, 256, 256, 8, 42)}});
    a.pictures.push_back(TreePicture(textures + "tree.bmp", false));
    a.pictures.push_back(TreePicture(textures + "tree_snow.bmp", true));

    // Train vehicles: the traffic catalogue and the own train's wagons.
    for (const VehicleRow& r : VehicleRows()) {
        // Each traffic vehicle gets a model plus a day and a night picture under Data\traffic\,
        // named from its file stem.
        a.models.push_back(VehicleModel(r, "Data\\traffic\\" + r.file + ".mvm"));
        a.pictures.push_back(VehiclePicture("Data\\traffic\\" + r.file + ".bmp", r.look, false));
        a.pictures.push_back(
            VehiclePicture("Data\\traffic\\" + r.file + "_night.bmp", r.look, true));
    }
    // The names are left empty because VehicleModel reads only kind and length; the looks are
    // passed to VehiclePicture directly.
    const VehicleRow plac{"", "", 'c', 24.5f, kCoach}, kupe{"", "", 'c', 24.5f, kLocoBlue};
    const std::string pass = "Data\\pass_wags\\std\\";
    a.models.push_back(VehicleModel(plac, pass + "plac_wagon.mvm"));
    a.models.push_back(VehicleModel(kupe, pass + "cup_wagon.mvm"));
    a.pictures.push_back(VehiclePicture(pass + "plac_wagon.bmp", kCoach, false));
    a.pictures.push_back(VehiclePicture(pass + "plac_wagon_night.bmp", kCoach, true));
    a.pictures.push_back(VehiclePicture(pass + "cup_wagon.bmp", kLocoBlue, false));
    a.pictures.push_back(VehiclePicture(pass + "cup_wagon_night.bmp", kLocoBlue, true));
    const VehicleRow box{"", "", 'f', 13.9f, kBoxcar};
    a.models.push_back(VehicleModel(box, "Data\\freight_wags\\std\\wag.mvm"));
    // A .tga path, so EncodePicture writes this one with EncodeTga.
    a.pictures.push_back(VehiclePicture("Data\\freight_wags\\std\\wag.tga", kBoxcar, false));
    return a;
}

} // namespace demo
