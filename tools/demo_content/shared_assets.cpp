// The shared models and textures in the order the init callback loads them, with
// every alternative, and the other shared files the core names.
#include "base/settings.h" // the LocomotiveType codes the unit table names
#include "include/unit_facts.h"
#include "tools/demo_content/assets.h"

#include <cmath>
#include <numbers>

namespace demo {

namespace {

constexpr uint32_t kBlueKey = 0xFF0000; // loader key 0xFF0000: blue pixels are clear
constexpr uint32_t kRedKey = 0x0000FF;  // loader key 255: red pixels are clear

std::string Loc(const std::string& name) {
    return "Data\\loc\\" + name;
}
std::string Global(const std::string& name) {
    return "Data\\global\\" + name;
}

// ---- cab devices -----------------------------------------------------------

// A centimetre wide, so it reads against the light dial from the driver's seat: red for a
// measured value, the housing's dark colour for the clock's hands.
ModelDef Needle(const std::string& path, float length, UvRect colour = Swatch(1)) {
    return {path, 1, {MakeBox({0, -0.004f, length * 0.4f}, {0.01f, 0.003f, length}, colour)}};
}

ModelDef LensModel(const std::string& path, int swatch) {
    return {path, 1, {MakeDisc({0, -0.024f, 0}, 0.014f, Swatch(swatch))}};
}

ModelDef SignalHead(const std::string& path) {
    return {path,
            1,
            {MakeBox({0, 0.02f, 0.055f}, {0.05f, 0.04f, 0.12f}, Corner(0)),
             MakePanel({0, -0.001f, 0.055f}, 0.03f, 0.1f, Corner(3))}};
}

// The cab signal head whose lenses carry their own places: five lenses one above the
// other, green at the top, then yellow, red-yellow, red and white, each lit alone, big
// enough to tell from the driver's seat.
// Swatches 0..4 (white, red, red-yellow, yellow, green) are also the rows from the bottom.
constexpr float kLensPitch = 0.036f;

ModelDef LargeSignalHead(const std::string& path) {
    ModelDef m{path,
               1,
               {MakeBox({0, 0.025f, 0.095f}, {0.075f, 0.05f, 0.2f}, Corner(0)),
                MakePanel({0, -0.001f, 0.095f}, 0.06f, 0.19f, Corner(2))}};
    for (int row = 0; row < 5; ++row) // the unlit glasses
        m.parts.push_back(MakeDisc({0, -0.003f, 0.023f + kLensPitch * static_cast<float>(row)},
                                   0.03f, Corner(0)));
    return m;
}

ModelDef PlacedLens(const std::string& path, int swatch) {
    return {path,
            1,
            {MakeDisc({0, -0.006f, 0.023f + kLensPitch * static_cast<float>(swatch)}, 0.032f,
                      Swatch(swatch))}};
}

ModelDef CockHandle(const std::string& path) {
    return {path,
            1,
            {MakeCylinder({0, 0, 0}, {0.02f, 0.02f, 0.03f}, Corner(2)),
             MakeBox({0, 0.04f, 0.012f}, {0.012f, 0.08f, 0.008f}, Swatch(1))}};
}

ModelDef ValveBody(const std::string& path, float d, float h) {
    return {path,
            1,
            {MakeCylinder({0, 0, -h / 2}, {d, d, h}, Corner(2)),
             MakeDisc({0, -d / 2 - 0.001f, -h / 2}, d * 0.6f, Face())}};
}

ModelDef ValveHandle(const std::string& path, float length) {
    return {path,
            1,
            {MakeCylinder({0, 0, 0.01f}, {0.03f, 0.03f, 0.02f}, Corner(2)),
             MakeBox({0, length / 2, 0.015f}, {0.025f, length, 0.015f}, Corner(0)),
             MakeCylinder({0, length, 0.03f}, {0.035f, 0.035f, 0.05f}, Swatch(1))}};
}

// Two frames: the key or handle in its two places.
ModelDef TwoStateBox(const std::string& path, Vec3 size) {
    Part lever = MakeBox({0, -size.y / 2 - 0.01f, 0}, {0.02f, 0.02f, size.z * 0.5f}, Swatch(1));
    lever.animAxis = 2;
    lever.pivot = {0, -size.y / 2 - 0.01f, 0};
    lever.frameAngles = {0, 60};
    return {
        path,
        2,
        {MakeBox({0, 0, 0}, size, Corner(0)),
         MakePanel({0, -size.y / 2 - 0.001f, size.z * 0.2f}, size.x * 0.8f, size.z * 0.4f, Face()),
         lever}};
}

// Pantograph parts: arms run along +y (pair 1) or -y (pair 2) from their pivots.
void Pantograph(std::vector<ModelDef>& out, const std::string& prefix, float lower, float upper) {
    out.push_back({Loc(prefix + "_podstavka.mvm"),
                   1,
                   {MakeBox({0, 0, 0.25f}, {1.4f, 1.6f, 0.08f}, Corner(2)),
                    MakeCylinder({-0.6f, -0.6f, 0.12f}, {0.12f, 0.12f, 0.24f}, Corner(3)),
                    MakeCylinder({0.6f, -0.6f, 0.12f}, {0.12f, 0.12f, 0.24f}, Corner(3)),
                    MakeCylinder({-0.6f, 0.6f, 0.12f}, {0.12f, 0.12f, 0.24f}, Corner(3)),
                    MakeCylinder({0.6f, 0.6f, 0.12f}, {0.12f, 0.12f, 0.24f}, Corner(3))}});
    out.push_back({Loc(prefix + "_ski.mvm"),
                   1,
                   {MakeBox({0, 0, 0}, {1.9f, 0.12f, 0.05f}, Corner(2)),
                    MakeBox({0, 0, -0.08f}, {0.9f, 0.05f, 0.12f}, Corner(0))}});
    auto arm = [&](const std::string& name, float len, float dir) {
        out.push_back({Loc(prefix + name),
                       1,
                       {MakeBox({0, dir * len / 2, 0}, {1.0f, len, 0.05f}, Corner(0))}});
    };
    arm("_lever1bot.mvm", lower, 1);
    arm("_lever1top.mvm", upper, 1);
    arm("_lever2bot.mvm", lower, -1);
    arm("_lever2top.mvm", upper, -1);
}

// Wheelset: axle along x, wheels of 1.25 m at the rails.
ModelDef Wheelset(const std::string& path, bool diesel) {
    const Vec3 wheelTurn{0, 90, 0};
    ModelDef m{path,
               1,
               {MakeCylinder({0, 0, 0}, {0.2f, 0.2f, 1.9f}, Corner(2), wheelTurn),
                MakeCylinder({-0.76f, 0, 0}, {1.25f, 1.25f, 0.14f}, Face(), wheelTurn),
                MakeCylinder({0.76f, 0, 0}, {1.25f, 1.25f, 0.14f}, Face(), wheelTurn)}};
    if (diesel)
        m.parts.push_back(MakeCylinder({0, 0, 0}, {0.45f, 0.45f, 0.5f}, Corner(3), wheelTurn));
    return m;
}

std::vector<ModelDef> DeviceModels() {
    std::vector<ModelDef> m;
    // Speedometer and KLUB housings, needles, hands, pens, drive shafts.
    // The KLUB's figures lie in its y = 0.001 plane, x -0.09..0.14 (the typed digits go
    // furthest right) and z 0.12..0.33 above the vigilance lamp at the origin: the screen
    // sits just behind them.
    m.push_back({Loc("klub_bil_v.mvm"),
                 1,
                 {MakeBox({0.0175f, 0.052f, 0.16f}, {0.275f, 0.1f, 0.4f}, Corner(0)),
                  MakePanel({0.0175f, 0.0015f, 0.225f}, 0.245f, 0.23f, Face())}});
    m.push_back(Needle(Loc("klub_bil_v_pss.mvm"), 0.07f));
    m.push_back(Needle(Loc("strelka_skor.mvm"), 0.075f));
    m.push_back(Needle(Loc("strelka_skor_time.mvm"), 0.03f, Corner(0)));
    m.push_back({Loc("pisec1.mvm"), 1, {MakeBox({0, 0, 0}, {0.004f, 0.02f, 0.004f}, Corner(3))}});
    m.push_back({Loc("pisec2.mvm"), 1, {MakeBox({0, 0, 0}, {0.004f, 0.02f, 0.004f}, Swatch(3))}});
    m.push_back({Loc("skor_privod1.mvm"),
                 1,
                 {MakeCylinder({0, 0, 0}, {0.015f, 0.015f, 0.12f}, Corner(2))}});
    m.push_back(
        {Loc("skor_privod2.mvm"), 1, {MakeCylinder({0, 0, 0}, {0.015f, 0.015f, 0.2f}, Corner(2))}});
    // Cab signal heads and their lit lenses (white, red, red-yellow, yellow, green).
    const char* lenses[] = {"_b", "_k", "_kzh", "_zh", "_z"};
    m.push_back(SignalHead(Loc("klub_ls.mvm")));
    for (int k = 0; k < 5; ++k)
        m.push_back(LensModel(Loc(std::string("klub_ls") + lenses[k] + ".mvm"), k));
    m.push_back(LargeSignalHead(Loc("ls.mvm")));
    for (int k = 0; k < 5; ++k)
        m.push_back(PlacedLens(Loc(std::string("ls") + lenses[k] + ".mvm"), k));
    m.push_back(CockHandle(Loc("raz_kran.mvm")));
    Pantograph(m, "tp", 1.18f, 1.79f);
    Pantograph(m, "l13u", 1.2f, 1.8f);
    m.push_back(Wheelset(Loc("kolpara_el.mvm"), false));
    m.push_back(Wheelset(Loc("kolpara_tepl.mvm"), true));
    m.push_back({Loc("kolodka.mvm"),
                 1,
                 {MakeBox({-0.76f, 0, 0}, {0.1f, 0.09f, 0.36f}, Face()),
                  MakeBox({0.76f, 0, 0}, {0.1f, 0.09f, 0.36f}, Face())}});
    m.push_back(TwoStateBox(Loc("rb.mvm"), {0.08f, 0.06f, 0.12f}));
    // Mirror glass (the render target is bound on it) and its housing.
    m.push_back({Loc("mirror.mvm"), 1, {MakePanel({0, 0, 0}, 0.2f, 0.15f, UvRect{0, 0, 1, 1})}});
    m.push_back(
        {Loc("mirror_korp.mvm"),
         1,
         {MakeBox({0, 0.015f, 0}, {0.22f, 0.025f, 0.17f}, UvRect{0.4f, 0.4f, 0.6f, 0.6f}),
          MakeBox({0.16f, 0.03f, 0}, {0.12f, 0.02f, 0.02f}, UvRect{0.4f, 0.4f, 0.6f, 0.6f})}});
    return m;
}

// Per-unit devices: speedometer housing, brake valves, EPK and the optional valves.
std::vector<ModelDef> UnitModels(const UnitFolder& u) {
    const std::string dir = "Data\\" + u.folder + "\\" + u.locNum + "\\";
    std::vector<ModelDef> m;
    m.push_back({dir + "_skor.mvm",
                 1,
                 {MakeCylinder({0, 0.04f, 0}, {0.22f, 0.22f, 0.08f}, Corner(0), {90, 0, 0}),
                  MakeDisc({0, -0.001f, 0}, 0.19f, Face())}});
    if (u.valve013) {
        m.push_back(ValveBody(dir + "_013pod.mvm", 0.12f, 0.15f));
        m.push_back(ValveHandle(dir + "_013ruk.mvm", 0.2f));
    } else {
        m.push_back(ValveBody(dir + "_254pod.mvm", 0.12f, 0.15f));
        m.push_back(ValveHandle(dir + "_254ruk.mvm", 0.2f));
    }
    m.push_back(ValveBody(dir + "_395pod.mvm", 0.16f, 0.2f));
    m.push_back(ValveHandle(dir + "_395ruk.mvm", 0.28f));
    m.push_back(TwoStateBox(dir + "_epk.mvm", {0.12f, 0.08f, 0.18f}));
    if (u.valve367) {
        ModelDef v = ValveBody(dir + "_367.mvm", 0.1f, 0.12f);
        Part handle = MakeBox({0, 0.08f, 0.01f}, {0.02f, 0.16f, 0.015f}, Swatch(1));
        handle.animAxis = 3;
        handle.frameAngles = {0, -20, -40, -60, -80, -100, -120};
        v.frames = 7;
        v.parts.push_back(handle);
        m.push_back(v);
    }
    return m;
}

std::vector<PictureDef> UnitPictures(const UnitFolder& u) {
    const std::string dir = "Data\\" + u.folder + "\\" + u.locNum + "\\";
    std::vector<PictureDef> p = {
        DevicePicture(dir + "_skor.bmp", 256, 0x303030, 0xF4F1E6, 0x101010, true),
        DevicePicture(dir + "_254_395.bmp", 128, 0x2A2A2A, 0x8A8F96, 0x202020, false),
        DevicePicture(dir + "_epk.bmp", 128, 0x3A3F47, 0xC8C8C0, 0x202020, false),
    };
    if (u.valve367)
        p.push_back(DevicePicture(dir + "_367.bmp", 128, 0x2E2E2E, 0x9A9A9A, 0x202020, false));
    if (u.valve013)
        p.push_back(DevicePicture(dir + "_013.bmp", 128, 0x2E2E2E, 0x9A9A9A, 0x202020, false));
    return p;
}

// ---- world models ------------------------------------------------------------

// Sky pictures: the sky above this share of their height, a band of the ground's
// colour below it.
constexpr float kSkyHorizonV = 0.9375f;

std::vector<ModelDef> WorldModels(const std::string& routeFolder) {
    std::vector<ModelDef> m;
    // The dome takes the picture's sky above its ground band down to the eye's level
    // (the program centres the dome on the eye), and the band's colour below it to its
    // rim; a floor in that colour closes it underneath. A view through a gap between
    // ground tiles, or past the ground's edge, meets the ground's colour, not a line of
    // the sky's pale horizon.
    constexpr float kDomeDrop = 40, kDomeRadius = 1000;
    Part dome{Shape::Dome,
              {0, 0, -kDomeDrop},
              {2 * kDomeRadius, 2 * kDomeRadius, 2 * kDomeRadius},
              UvRect{0, 0, 1, kSkyHorizonV}};
    dome.segments = 24;
    dome.horizon = static_cast<float>(std::asin(kDomeDrop / kDomeRadius) * 180 / std::numbers::pi);
    const Part floor{Shape::Ground,
                     {0, 0, -kDomeDrop},
                     {2 * kDomeRadius, 2 * kDomeRadius, 0},
                     UvRect{0.1f, 0.96f, 0.9f, 0.99f}};
    m.push_back({"routes\\" + routeFolder + "\\models\\sky.mvm", 1, {dome, floor}});
    m.push_back(
        {Global("siglight\\siglight.mvm"), 1, {MakeDisc({0, 0, 0}, 1.0f, UvRect{0, 0, 1, 1})}});
    // Wiper: arm and blade in the glass plane, turning about y at the origin.
    m.push_back(
        {Global("dvornik.mvm"),
         1,
         {MakeBox({0, 0, 0.25f}, {0.02f, 0.01f, 0.5f}, UvRect{0.4f, 0.4f, 0.6f, 0.6f}),
          MakeBox({0, -0.01f, 0.7f}, {0.015f, 0.02f, 0.6f}, UvRect{0.4f, 0.4f, 0.6f, 0.6f})}});
    m.push_back({Global("drop_on_glass.mvm"), 1, {MakeDisc({0, 0, 0}, 0.01f, UvRect{0, 0, 1, 1})}});
    // The car at level crossings, driving along x.
    m.push_back({Global("car0.mvm"),
                 1,
                 {MakeBox({0, 0, 0.65f}, {4.2f, 1.7f, 0.7f}, Cell(0)),
                  MakeBox({-0.2f, 0, 1.25f}, {2.2f, 1.5f, 0.55f}, Cell(1)),
                  MakeCylinder({-1.3f, -0.8f, 0.32f}, {0.64f, 0.64f, 0.2f}, Cell(2), {90, 0, 0}),
                  MakeCylinder({1.3f, -0.8f, 0.32f}, {0.64f, 0.64f, 0.2f}, Cell(2), {90, 0, 0}),
                  MakeCylinder({-1.3f, 0.8f, 0.32f}, {0.64f, 0.64f, 0.2f}, Cell(2), {90, 0, 0}),
                  MakeCylinder({1.3f, 0.8f, 0.32f}, {0.64f, 0.64f, 0.2f}, Cell(2), {90, 0, 0})}});
    return m;
}

PictureDef Sky(const std::string& path, uint32_t top, uint32_t horizon, uint32_t glow, bool stars,
               bool snow, uint32_t ground) {
    constexpr int kHorizonRow = static_cast<int>(256 * kSkyHorizonV);
    PictureDef p{path, 512, 256, {Shade(0, 0, 512, kHorizonRow, top, horizon)}};
    if (stars)
        for (int k = 0; k < 160; ++k)
            p.strokes.push_back(Round((k * 97) % 512, (k * 53) % 200, 0.8, 0xFFFFF0));
    if (glow != 0) p.strokes.push_back(Shade(0, 180, 512, kHorizonRow - 180, horizon, glow));
    if (snow) p.strokes.push_back(Spots(0, 0, 512, kHorizonRow, 6, 7));
    p.strokes.push_back(Shade(0, kHorizonRow, 512, 256 - kHorizonRow, ground, ground));
    return p;
}

std::vector<PictureDef> SkyPictures(const std::string& routeFolder) {
    const std::string dir = "routes\\" + routeFolder + "\\textures\\";
    return {
        Sky(dir + "sky_night.bmp", 0x02030A, 0x101A33, 0, true, false, 0x0A140C),
        Sky(dir + "sky_night_snow.bmp", 0x0A0C12, 0x262A36, 0, true, true, 0x2A2E36),
        Sky(dir + "sky_sunrise.bmp", 0x24406E, 0xE9A56B, 0xF6C27A, false, false, 0x3E5A2C),
        Sky(dir + "sky_sunrise_snow.bmp", 0x4A5A78, 0xD9B8A0, 0xE8D0B8, false, true, 0xC8C4C0),
        Sky(dir + "sky_day.bmp", 0x2F6FC4, 0xBFDDF5, 0, false, false, 0x4E7A38),
        Sky(dir + "sky_day_snow.bmp", 0x8FA5BF, 0xE4E8EE, 0, false, true, 0xDCE0E6),
        Sky(dir + "sky_sunset.bmp", 0x1C2350, 0xE0704A, 0xF09A50, false, false, 0x3A4628),
        Sky(dir + "sky_sunset_snow.bmp", 0x3A3F5E, 0xC99A8A, 0xD8B0A0, false, true, 0x9A8E8E),
    };
}

// ---- panel pictures -----------------------------------------------------------

// A circuit breaker: lever up when closed.
PictureDef Breaker(const std::string& path, bool closed, uint32_t body, uint32_t lever) {
    PictureDef p{
        path, 24, 48, {Fill(body), Outline(0, 0, 24, 48, 1, 0x202020), Box(8, 6, 8, 36, 0x1A1A1A)}};
    p.strokes.push_back(closed ? Box(6, 6, 12, 14, lever) : Box(6, 28, 12, 14, lever));
    return p;
}

PictureDef Valve(const std::string& path, uint32_t colour) {
    return {path,
            32,
            32,
            {Fill(KeyRgb(kBlueKey)), Round(16, 16, 14, 0x202020), Round(16, 16, 11, colour),
             Stripe(6, 16, 26, 16, 3, 0x202020)}};
}

PictureDef Flames(const std::string& path, int frame) {
    PictureDef p{path, 64, 64, {Fill(0x000000, 0)}};
    for (int k = 0; k < 5; ++k) {
        const double x = 12 + k * 10 + ((k + frame) % 3) * 2;
        const double y = 40 - ((k * 7 + frame * 5) % 12);
        p.strokes.push_back(Stroke{Paint::Glow, x, y, 16, 0, 0, 0, 0, 0xFF7A10, 0, 220, {}, {}});
    }
    p.strokes.push_back(Stroke{Paint::Glow, 32, 46, 14, 0, 0, 0, 0, 0xFFE060, 0, 255, {}, {}});
    return p;
}

PictureDef Streaks(const std::string& path, bool snow) {
    PictureDef p{path, 256, 256, {Fill(0xFFFFFF, 0)}};
    for (int k = 0; k < 90; ++k) {
        const double x = (k * 73) % 256, y = (k * 151) % 256;
        if (snow)
            p.strokes.push_back(Round(x, y, 1.5 + k % 3, 0xFFFFFF, 200));
        else
            p.strokes.push_back(Stripe(x, y, x - 3, y + 18, 1.0, 0xC8D2E0, 120));
    }
    return p;
}

// The Esc dialog: quit, save and close buttons where the mouse test expects them.
PictureDef QuitDialog() {
    PictureDef p{"Data\\quit.bmp", 312, 120, {Fill(KeyRgb(kBlueKey))}};
    p.strokes.push_back(Box(4, 0, 304, 120, 0xD8D4C8));
    p.strokes.push_back(Outline(4, 0, 304, 120, 2, 0x505050));
    p.strokes.push_back(Box(4, 0, 304, 28, 0x3A5A8C));
    const int lefts[] = {57, 136, 215};
    const uint32_t colours[] = {0xB04030, 0x3A8040, 0x606870};
    for (int k = 0; k < 3; ++k) {
        p.strokes.push_back(Box(lefts[k], 41, 44, 43, colours[k]));
        p.strokes.push_back(Outline(lefts[k], 41, 44, 43, 2, 0x202020));
    }
    p.strokes.push_back(Stripe(68, 52, 90, 74, 4, 0xFFFFFF));
    p.strokes.push_back(Stripe(90, 52, 68, 74, 4, 0xFFFFFF));
    p.strokes.push_back(Box(146, 50, 24, 26, 0xFFFFFF));
    p.strokes.push_back(Box(150, 50, 16, 8, 0x3A8040));
    p.strokes.push_back(Stripe(226, 62, 248, 62, 4, 0xFFFFFF));
    return p;
}

// The KLUB keypad: twenty keys at the boxes the init callback registers, each named by
// what it does: white light, mode, carrier frequency, driver's data, track, command,
// brightness, enter, the digits and clear (the ninth does nothing and is blank).
PictureDef KlubKeypad() {
    struct Key {
        int x, y, w, h;
        const char* label;
    };
    const Key keys[] = {
        {21, 109, 31, 23, "БЕЛ"}, {61, 109, 31, 23, "РЕЖ"}, {102, 109, 31, 23, "ЧАСТ"},
        {95, 37, 25, 25, "ДАН"},  {64, 6, 25, 25, "ПУТЬ"},  {64, 67, 25, 25, "КОМ"},
        {33, 37, 25, 25, "ЯРК"},  {146, 6, 25, 25, "ВВОД"}, {146, 36, 25, 25, ""},
        {187, 67, 25, 25, "0"},   {228, 67, 25, 25, "1"},   {268, 66, 25, 25, "2"},
        {309, 66, 25, 25, "3"},   {228, 36, 25, 25, "4"},   {268, 36, 25, 25, "5"},
        {309, 36, 25, 25, "6"},   {227, 5, 25, 25, "7"},    {268, 5, 25, 25, "8"},
        {309, 5, 25, 25, "9"},    {146, 67, 25, 25, "СБР"}};
    PictureDef p{
        Loc("klub_buttons.bmp"), 344, 140, {Fill(0x2B2F36), Outline(0, 0, 344, 140, 2, 0x111316)}};
    for (const Key& k : keys) {
        p.strokes.push_back(Box(k.x, k.y, k.w, k.h, 0x5B616B));
        p.strokes.push_back(Outline(k.x, k.y, k.w, k.h, 1, 0x15171B));
        // Digits large, words in the font's own size to fit the key.
        const int scale = raster::CodePoints(k.label).size() == 1 ? 2 : 1;
        const int tw = raster::Canvas::TextWidth(k.label, scale);
        p.strokes.push_back(
            Label(k.x + (k.w - tw) / 2, k.y + (k.h - 7 * scale) / 2, scale, k.label, 0xF0F0F0));
    }
    return p;
}

// A lamp's glow: its colour, fading out to nothing at the edge.
PictureDef Glow(const std::string& path, uint32_t colour) {
    return {path,
            64,
            64,
            {Fill(colour, 0), Stroke{Paint::Glow, 32, 32, 32, 0, 0, 0, 0, colour, 0, 255, {}, {}}},
            true};
}

std::vector<PictureDef> PanelPictures() {
    const uint32_t blue = KeyRgb(kBlueKey), red = KeyRgb(kRedKey);
    std::vector<PictureDef> p;
    p.push_back({"data\\loc\\kran.jpg",
                 48,
                 48,
                 {Fill(0), Round(24, 24, 20, 0x8C8C8C), Round(24, 24, 8, 0x404040),
                  Stripe(24, 24, 24, 4, 7, 0xC02020)}});
    p.push_back(Breaker(Loc("azv1a.bmp"), false, 0xE8E4D8, 0x303030));
    p.push_back(Breaker(Loc("azv1b.bmp"), true, 0xE8E4D8, 0x303030));
    p.push_back({Loc("add_jumper.bmp"),
                 48,
                 48,
                 {Fill(red), Stripe(6, 40, 30, 16, 4, 0x202020), Round(33, 13, 6, 0xD0A020),
                  Stripe(34, 30, 46, 30, 4, 0x20A020), Stripe(40, 24, 40, 36, 4, 0x20A020)}});
    p.push_back({Loc("del_jumper.bmp"),
                 48,
                 48,
                 {Fill(red), Stripe(6, 40, 30, 16, 4, 0x202020), Round(33, 13, 6, 0xD0A020),
                  Stripe(34, 30, 46, 30, 4, 0xC02020)}});
    p.push_back({Loc("smoke.bmp"),
                 128,
                 128,
                 {Fill(0x000000),
                  Stroke{Paint::GlowColour, 64, 64, 64, 0, 0, 0, 0, 0x9A9A9A, 0, 255, {}, {}},
                  Spots(0, 0, 128, 128, 12, 3)}});
    // The night: the hand lamp draws it round the pointer, lit in the middle and dark
    // from about a third of the screen's width away; the night tint shows its top half.
    p.push_back({Loc("dark.tga"),
                 256,
                 256,
                 {Stroke{Paint::Spot, 128, 128, 18, 48, 0, 0, 0, 0x000010, 0, 170, {}, {}}}});
    p.push_back(Valve(Loc("ventil0.bmp"), 0x7A7A7A));
    p.push_back(Valve(Loc("ventil1.bmp"), 0x30B040));
    p.push_back(Valve(Loc("ventil2.bmp"), 0xE09020));
    // Gauge: dial 0..10 over -130..+130 degrees; the needle is upright on its own
    // picture of the same size and is turned about the centre.
    p.push_back({Loc("manometr.bmp"),
                 128,
                 128,
                 {Fill(blue), Round(64, 64, 62, 0x202020), Round(64, 64, 57, 0xF2EFE6),
                  Stroke{Paint::Ticks, 64, 64, 44, 55, -130, 130, 11, 0x101010, 0, 255, {}, {}},
                  Stroke{Paint::Ticks, 64, 64, 50, 55, -130, 130, 41, 0x101010, 0, 255, {}, {}},
                  Label(59, 22, 2, "5", 0x101010), Label(30, 76, 2, "0", 0x101010),
                  Label(86, 78, 1, "10", 0x101010), Round(64, 64, 5, 0x101010)}});
    p.push_back({Loc("manometr_str.bmp"),
                 128,
                 128,
                 {Fill(blue), Stripe(64, 70, 64, 14, 3, 0xC01818), Round(64, 64, 5, 0x101010)}});
    p.push_back({Loc("ognegas.bmp"),
                 32,
                 64,
                 {Fill(0x50545A), Box(8, 14, 16, 48, 0xC81E1E), Box(12, 6, 8, 9, 0x303030),
                  Stripe(20, 8, 29, 3, 3, 0x303030), Box(8, 30, 16, 10, 0xF0F0F0)}});
    // The brake shoe beside every wheel of a plan, centred on the axle: 32 pixels tall,
    // so the VL82's lowest axles (y 703) keep theirs within a 720-pixel window.
    p.push_back({Loc("kolodka.bmp"),
                 16,
                 32,
                 {Fill(blue), Box(2, 2, 12, 28, 0x4A3A2E), Spots(2, 2, 12, 28, 10, 11)}});
    p.push_back(Breaker(Loc("azv2a.bmp"), false, 0xD8DCE4, 0x203060));
    p.push_back(Breaker(Loc("azv2b.bmp"), true, 0xD8DCE4, 0x203060));
    p.push_back({Loc("azv2c.bmp"),
                 24,
                 48,
                 {Fill(0xD8DCE4), Outline(0, 0, 24, 48, 1, 0x202020), Box(8, 6, 8, 36, 0x1A1A1A),
                  Box(6, 17, 12, 14, 0xC02020)}});
    for (int f = 1; f <= 3; ++f) p.push_back(Flames(Loc("fire" + std::to_string(f) + ".tga"), f));
    p.push_back(Streaks("Data\\rain.tga", false));
    p.push_back(Streaks("Data\\snow.tga", true));
    p.push_back(QuitDialog());
    p.push_back(Breaker(Loc("azv3a.bmp"), false, 0x3A3A3A, 0xE0E0E0));
    p.push_back(Breaker(Loc("azv3b.bmp"), true, 0x3A3A3A, 0xE0E0E0));
    // Toggle switches of the shared panels.
    for (int s = 0; s <= 1; ++s)
        for (const char* v : {"a", "b"}) {
            const bool on = s == 1;
            p.push_back(
                {Loc("tumb" + std::to_string(s) + v + ".bmp"),
                 24,
                 40,
                 {Fill(std::string(v) == "a" ? 0x3C3C3C : 0x56504A), Round(12, 20, 9, 0x909090),
                  Stripe(12, 20, 12, on ? 4 : 36, 5, 0xE8E8E8)}});
        }
    // Pressure switch, open and closed.
    for (int k = 0; k <= 1; ++k)
        p.push_back({Loc("ak11b_" + std::to_string(k) + ".bmp"),
                     40,
                     40,
                     {Fill(blue), Round(20, 20, 18, 0x2A2A2A), Round(20, 20, 14, 0xD0D0C8),
                      Stripe(20, 20, k ? 32 : 8, 10, 3, 0x202020),
                      Round(20, 20, 4, k ? 0x30B040 : 0xC02020)}});
    p.push_back(KlubKeypad());
    p.push_back({"Data\\paper.bmp", 256, 256, {Fill(0xF5F1E4), Spots(0, 0, 256, 256, 4, 5)}});
    p.push_back({Global("loc_light.tga"),
                 64,
                 64,
                 {Fill(0xFFF6D8, 0),
                  Stroke{Paint::Glow, 32, 32, 32, 0, 0, 0, 0, 0xFFF6D8, 0, 255, {}, {}}}});
    p.push_back(
        {Global("drop_on_glass.tga"),
         32,
         32,
         {Fill(0xDDE8F4, 0), Stroke{Paint::Glow, 16, 16, 15, 0, 0, 0, 0, 0xDDE8F4, 0, 150, {}, {}},
          Round(12, 12, 3, 0xFFFFFF, 200)}});
    p.push_back(
        {Global("car0.tga"), 128, 128, {Swatches({0x9C2A22, 0x6E8FB0, 0x1A1A1A, 0xC0C0C0})}});
    p.push_back(Glow(Global("siglight\\redlight.bmp"), 0xFF2A1A));
    p.push_back(Glow(Global("siglight\\yellowlight.bmp"), 0xFFC828));
    p.push_back(Glow(Global("siglight\\greenlight.bmp"), 0x30FF70));
    p.push_back(Glow(Global("siglight\\whitelight.bmp"), 0xF0F4FF));
    p.push_back(Glow(Global("siglight\\bluelight.bmp"), 0x3060FF));
    // Device pictures shared by all units.
    p.push_back(DevicePicture(Loc("klub_bil.bmp"), 256, 0x1E2226, 0x0C1A10, 0x40E060, false));
    p.push_back(DevicePicture(Loc("ls.bmp"), 128, 0x26282C, 0x101010, 0x808080, false));
    p.push_back(DevicePicture(Loc("2sls1.bmp"), 128, 0x3A3A3A, 0x8A8A8A, 0x202020, false));
    p.push_back(DevicePicture(Loc("kolpara_el.bmp"), 128, 0x2A2A2A, 0x5A5A5A, 0xA0A0A0, false));
    p.push_back(DevicePicture(Loc("kolpara_tepl.bmp"), 128, 0x2A2A2A, 0x4A4A3A, 0xA0A0A0, false));
    p.push_back(DevicePicture(Loc("rb.bmp"), 128, 0x2A2A2A, 0xC0C0C0, 0xC02020, false));
    return p;
}

} // namespace

void AssetSet::Append(AssetSet other) {
    for (auto& m : other.models) models.push_back(std::move(m));
    for (auto& p : other.pictures) pictures.push_back(std::move(p));
    for (auto& t : other.texts) texts.push_back(std::move(t));
}

const std::vector<UnitFolder>& UnitFolders() {
    // The units of the demo: the rows of the unit table that name a settings variant.
    static const std::vector<UnitFolder> units = [] {
        std::vector<UnitFolder> list;
#define MAGISTRAL_UNIT(facts, roles)                                                               \
    if (const TUnitFacts f = facts; f.Demo.Settings != nullptr) {                                  \
        list.push_back({f.Folder, f.Demo.LocNum, f.Valve367, f.Valve013});                         \
        for (const char* other : f.Demo.OtherLocNums)                                              \
            if (other != nullptr) list.push_back({f.Folder, other, f.Valve367, f.Valve013});       \
    }
#include "base/unit_table.inc"
#undef MAGISTRAL_UNIT
        return list;
    }();
    return units;
}

UvRect Corner(int k) {
    const float a = 0.01f, b = 0.05f;
    const float u = (k % 2) ? 1 - b : a, v = (k / 2) ? 1 - b : a;
    return UvRect{u, v, u + (b - a), v + (b - a)};
}

UvRect Swatch(int k) {
    const float u = 0.2f + 0.1f * static_cast<float>(k);
    return UvRect{u + 0.01f, 0.955f, u + 0.07f, 0.985f};
}

UvRect Face() {
    return UvRect{0.1f, 0.1f, 0.9f, 0.9f};
}

PictureDef DevicePicture(const std::string& path, int size, uint32_t housing, uint32_t face,
                         uint32_t marks, bool dial, int32_t key) {
    const double s = size;
    PictureDef p{path, size, size, {Fill(key >= 0 ? KeyRgb(key) : housing)}};
    // Corners and swatches first, so models find their plain colours there.
    const int c = size / 16;
    p.strokes.push_back(Box(0, 0, c * 1.2, c * 1.2, housing));
    p.strokes.push_back(Box(size - c * 1.2, 0, c * 1.2, c * 1.2, 0xF0F0F0));
    p.strokes.push_back(Box(0, size - c * 1.2, c * 1.2, c * 1.2, 0x8C9096));
    p.strokes.push_back(Box(size - c * 1.2, size - c * 1.2, c * 1.2, c * 1.2, 0xB02020));
    const uint32_t swatches[] = {0xF4F4F4, 0xFF2020, 0xFF8040, 0xFFD020, 0x20E040, 0x3050FF};
    for (int k = 0; k < 6; ++k)
        p.strokes.push_back(Box(s * (0.2 + 0.1 * k), s * 0.94, s * 0.09, s * 0.06, swatches[k]));
    if (dial) {
        p.strokes.push_back(Round(s / 2, s / 2, s * 0.4, face));
        p.strokes.push_back(Stroke{
            Paint::Ticks, s / 2, s / 2, s * 0.31, s * 0.38, -120, 120, 16, marks, 0, 255, {}, {}});
        p.strokes.push_back(Stroke{
            Paint::Ticks, s / 2, s / 2, s * 0.35, s * 0.38, -120, 120, 76, marks, 0, 255, {}, {}});
        p.strokes.push_back(Label(s * 0.2, s * 0.68, 2, "0", marks));
        p.strokes.push_back(Label(s * 0.44, s * 0.2, 2, "80", marks));
        p.strokes.push_back(Label(s * 0.68, s * 0.68, 2, "160", marks));
    } else {
        p.strokes.push_back(Box(s * 0.1, s * 0.1, s * 0.8, s * 0.8, face));
        p.strokes.push_back(
            Outline(s * 0.1, s * 0.1, s * 0.8, s * 0.8, std::max(1, size / 64), marks));
        p.strokes.push_back(Spots(s * 0.1, s * 0.1, s * 0.8, s * 0.8, 5, size));
    }
    return p;
}

Part MakeBox(Vec3 at, Vec3 size, UvRect uv, Vec3 turn) {
    Part p{Shape::Box, at, size, uv};
    p.turn = turn;
    return p;
}
Part MakeCylinder(Vec3 at, Vec3 size, UvRect uv, Vec3 turn) {
    Part p{Shape::Cylinder, at, size, uv};
    p.turn = turn;
    return p;
}
Part MakePanel(Vec3 at, float w, float h, UvRect uv, Vec3 turn) {
    Part p{Shape::Panel, at, {w, 0, h}, uv};
    p.turn = turn;
    return p;
}
Part MakeDisc(Vec3 at, float d, UvRect uv, Vec3 turn) {
    Part p{Shape::Disc, at, {d, d, d}, uv};
    p.turn = turn;
    p.segments = 16;
    return p;
}

AssetSet SharedAssets(const std::string& routeFolder) {
    AssetSet a;
    a.models = DeviceModels();
    for (ModelDef& m : WorldModels(routeFolder)) a.models.push_back(std::move(m));
    for (const UnitFolder& u : UnitFolders()) {
        for (ModelDef& m : UnitModels(u)) a.models.push_back(std::move(m));
        for (PictureDef& p : UnitPictures(u)) a.pictures.push_back(std::move(p));
    }
    for (PictureDef& p : SkyPictures(routeFolder)) a.pictures.push_back(std::move(p));
    for (PictureDef& p : PanelPictures()) a.pictures.push_back(std::move(p));
    // The font names the system's TrueType face; the engine finds it beside this file
    // or among the installed DejaVu fonts.
    // Five sixths of the face's width: the KLUB display's rows and the information
    // panel's columns were laid out for a narrower face than this one.
    a.texts.push_back(
        {"Data\\font.mvf", {"MVF1", "file=DejaVuSans.ttf", "size=18", "width=15"}, false});
    a.texts.push_back(
        {"Data\\PixelShader.txt",
         {"!!ARBfp1.0", "OPTION ARB_fragment_program_shadow;",
          "# Texture times the lit colour; where the shadow map projected on layer 1 lets",
          "# the sun in, brighter by the parameter's w; in the frames' shadow, darker than",
          "# the plain colour, or the shadow is hard to see.", "PARAM k = program.local[0];",
          "TEMP base, lit;", "TEX base, fragment.texcoord[0], texture[0], 2D;",
          "MUL base, base, fragment.color;", "TXP lit, fragment.texcoord[1], texture[1], SHADOW2D;",
          "LRP lit, lit.x, k.w, 0.6;", "MUL result.color.xyz, base, lit;",
          "MOV result.color.w, base.w;", "END"},
         true});
    return a;
}

} // namespace demo
