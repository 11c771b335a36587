// The generated demo folder: deterministic, complete, and in the formats the
// engine and the loaders read.
#include "tools/demo_content/tests/demo_folder.h"

#include "base/tests/mesh_ray.h"

#include <gtest/gtest.h>

namespace {

using namespace demo_test;

// The tree's own run folder was written by the generator in a process of its own (in
// the sanitizer trees, by the plain tree's): this suite's run must match it byte for
// byte. The run folder also holds what other steps put there (sheets, engines).
TEST_F(DemoFolder, RegeneratingGivesTheSameBytes) {
    const char* build = std::getenv("MAGISTRAL_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const fs::path built = fs::path(build) / "demo";
    ASSERT_TRUE(fs::exists(built / "Settings.ini")) << built;
    size_t compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(root_)) {
        if (!e.is_regular_file()) continue;
        const fs::path name = fs::relative(e.path(), root_);
        ASSERT_TRUE(fs::is_regular_file(built / name)) << name << " missing from " << built;
        EXPECT_TRUE(Bytes(e.path()) == Bytes(built / name)) << name << " differs between two runs";
        ++compared;
    }
    EXPECT_EQ(compared, count_);
}

TEST_F(DemoFolder, EveryFolderHasOneSpelling) {
    std::map<std::string, std::set<std::string>> spellings;
    for (const auto& e : fs::recursive_directory_iterator(root_))
        if (e.is_directory()) {
            const std::string rel = fs::relative(e.path(), root_).string();
            spellings[Lower(rel)].insert(rel);
        }
    for (const auto& [key, names] : spellings) EXPECT_EQ(names.size(), 1u) << key;
}

// The shared models and textures in load order, every alternative included, for

// the ChS4 (unit folder chs4\001) and the KLUB units.

TEST_F(DemoFolder, SharedModelsAndTexturesOfEverySlotExist) {
    const std::string u = "Data\\chs4\\001\\";
    const std::vector<std::string> names = {
        // models 1..44
        Route("models\\sky.mvm"), "Data\\loc\\klub_bil_v.mvm", u + "_skor.mvm",
        "Data\\loc\\klub_bil_v_pss.mvm", "Data\\loc\\strelka_skor.mvm",
        "Data\\loc\\strelka_skor_time.mvm", "Data\\loc\\pisec1.mvm", "Data\\loc\\pisec2.mvm",
        "Data\\loc\\skor_privod1.mvm", "Data\\loc\\skor_privod2.mvm", "Data\\loc\\klub_ls.mvm",
        "Data\\loc\\klub_ls_b.mvm", "Data\\loc\\klub_ls_k.mvm", "Data\\loc\\klub_ls_kzh.mvm",
        "Data\\loc\\klub_ls_zh.mvm", "Data\\loc\\klub_ls_z.mvm", "Data\\loc\\ls.mvm",
        "Data\\loc\\ls_b.mvm", "Data\\loc\\ls_k.mvm", "Data\\loc\\ls_kzh.mvm",
        "Data\\loc\\ls_zh.mvm", "Data\\loc\\ls_z.mvm", "Data\\loc\\raz_kran.mvm", u + "_254pod.mvm",
        u + "_254ruk.mvm", u + "_395pod.mvm", u + "_epk.mvm", "Data\\loc\\tp_podstavka.mvm",
        "Data\\loc\\tp_ski.mvm", "Data\\loc\\tp_lever1bot.mvm", "Data\\loc\\tp_lever1top.mvm",
        "Data\\loc\\tp_lever2bot.mvm", "Data\\loc\\tp_lever2top.mvm", "Data\\loc\\kolpara_tepl.mvm",
        "Data\\loc\\kolpara_el.mvm", "Data\\loc\\kolodka.mvm", "Data\\loc\\l13u_podstavka.mvm",
        "Data\\loc\\l13u_ski.mvm", "Data\\loc\\l13u_lever1bot.mvm", "Data\\loc\\l13u_lever1top.mvm",
        "Data\\loc\\l13u_lever2bot.mvm", "Data\\loc\\l13u_lever2top.mvm", u + "_395ruk.mvm",
        "Data\\loc\\rb.mvm", "Data\\freight_wags\\std\\wag.mvm",
        "Data\\pass_wags\\std\\plac_wagon.mvm", "Data\\pass_wags\\std\\cup_wagon.mvm",
        "Data\\global\\siglight\\siglight.mvm", "Data\\global\\dvornik.mvm",
        "Data\\global\\drop_on_glass.mvm", "Data\\global\\car0.mvm", "Data\\loc\\mirror.mvm",
        "Data\\loc\\mirror_korp.mvm",
        // textures 1..51
        Route("textures\\sky_night.bmp"), Route("textures\\sky_night_snow.bmp"),
        "data\\loc\\kran.jpg", "Data\\loc\\azv1a.bmp", "Data\\loc\\azv1b.bmp",
        "Data\\loc\\add_jumper.bmp", "Data\\loc\\del_jumper.bmp", "Data\\loc\\smoke.bmp",
        "Data\\loc\\dark.tga", "Data\\loc\\ventil0.bmp", "Data\\loc\\ventil1.bmp",
        "Data\\loc\\manometr.bmp", "Data\\loc\\manometr_str.bmp", "Data\\loc\\ognegas.bmp",
        "Data\\loc\\kolodka.bmp", "Data\\loc\\azv2a.bmp", "Data\\loc\\azv2b.bmp",
        "Data\\loc\\azv2c.bmp", "Data\\loc\\fire1.tga", "Data\\loc\\fire2.tga",
        "Data\\loc\\fire3.tga", "Data\\snow.tga", "Data\\rain.tga", "Data\\quit.bmp",
        "Data\\loc\\azv3a.bmp", "Data\\loc\\azv3b.bmp", u + "_skor.bmp", "Data\\loc\\klub_bil.bmp",
        "Data\\loc\\ls.bmp", u + "_254_395.bmp", u + "_epk.bmp", "Data\\loc\\2sls1.bmp",
        "Data\\loc\\kolpara_tepl.bmp", "Data\\loc\\kolpara_el.bmp",
        Route("textures\\sky_sunrise.bmp"), Route("textures\\sky_sunrise_snow.bmp"),
        Route("textures\\sky_day.bmp"), Route("textures\\sky_day_snow.bmp"),
        Route("textures\\sky_sunset.bmp"), Route("textures\\sky_sunset_snow.bmp"),
        "Data\\loc\\rb.bmp", "Data\\freight_wags\\std\\wag.tga",
        "Data\\pass_wags\\std\\plac_wagon.bmp", "Data\\pass_wags\\std\\cup_wagon.bmp",
        "Data\\pass_wags\\std\\plac_wagon_night.bmp", "Data\\pass_wags\\std\\cup_wagon_night.bmp",
        "Data\\loc\\ventil2.bmp", "data\\global\\siglight\\redlight.bmp",
        "data\\global\\siglight\\yellowlight.bmp", "data\\global\\siglight\\greenlight.bmp",
        "data\\global\\siglight\\whitelight.bmp", "data\\global\\siglight\\bluelight.bmp",
        "data\\global\\drop_on_glass.tga", "data\\global\\car0.tga", "data\\paper.bmp",
        "data\\global\\loc_light.tga",
        // other shared files the core names
        "data\\font.mvf", "Data\\PixelShader.txt", "data\\loc\\klub_buttons.bmp",
        "data\\traffic.ref", "lang\\russian.txt", "data\\loc\\tumb0a.bmp", "data\\loc\\tumb0b.bmp",
        "data\\loc\\tumb1a.bmp", "data\\loc\\tumb1b.bmp", "data\\loc\\ak11b_0.bmp",
        "data\\loc\\ak11b_1.bmp"};
    for (const std::string& n : names) Need(n);
}

TEST_F(DemoFolder, SoundsAreSoundingPcmWaves) {
    const std::vector<std::string> names = {"Data\\sound\\395_1.wav",
                                            "Data\\sound\\395_2.wav",
                                            "Data\\sound\\epk.wav",
                                            "Data\\sound\\curve.wav",
                                            "Data\\sound\\395_5.wav",
                                            "Data\\sound\\395_5_367.wav",
                                            "Data\\sound\\klub_beep.wav",
                                            "Data\\sound\\skorostemer.wav",
                                            "Data\\sound\\Petarda.wav",
                                            "Data\\sound\\Polzun.wav",
                                            "Data\\sound\\relay.wav",
                                            "Data\\sound\\brake_slipp.wav",
                                            "Data\\sound\\TCRelease.wav",
                                            "Data\\sound\\395_vpusk.wav",
                                            "Data\\sound\\395_vypusk.wav",
                                            "Data\\sound\\395_vypusk_367.wav",
                                            "data\\sound\\svistok.wav",
                                            "Data\\sound\\chs4\\ezda.wav",
                                            "Data\\sound\\chs4\\perestuk.wav",
                                            "Data\\sound\\chs4\\brake_scr.wav",
                                            "Data\\sound\\ventTD.wav",
                                            "Data\\sound\\ventVU.wav",
                                            "Data\\sound\\gvon.wav",
                                            "Data\\sound\\gvoff.wav",
                                            "Data\\sound\\chs4\\svistok.wav",
                                            "Data\\sound\\PSpshik.wav",
                                            "Data\\sound\\VspomKompr.wav",
                                            "Data\\sound\\trans.wav",
                                            "Data\\sound\\chs4\\kompressor.wav",
                                            "Data\\sound\\chs4\\tifon.wav",
                                            "Data\\sound\\motor.wav",
                                            "Data\\sound\\chs4\\tumbler.wav"};
    for (const std::string& n : names) Need(n);
    int sounds = 0;
    for (const auto& e : fs::recursive_directory_iterator(root_)) {
        if (Lower(e.path().extension().string()) != ".wav") continue;
        ++sounds;
        const fs::path& p = e.path();
        const std::string n = p.string();
        const std::string w = Bytes(p);
        ASSERT_GE(w.size(), 44u) << n;
        EXPECT_EQ(w.substr(0, 4), "RIFF") << n;
        EXPECT_EQ(U32(w, 4), w.size() - 8) << n;
        EXPECT_EQ(w.substr(8, 8), "WAVEfmt ") << n;
        EXPECT_EQ(U16(w, 20), 1) << n << ": not PCM";
        EXPECT_EQ(U16(w, 22), 1) << n;
        EXPECT_EQ(U16(w, 34), 16) << n;
        EXPECT_EQ(U32(w, 28), U32(w, 24) * 2) << n;
        EXPECT_EQ(w.substr(36, 4), "data") << n;
        EXPECT_EQ(U32(w, 40), w.size() - 44) << n;
        int peak = 0;
        for (size_t i = 44; i + 1 < w.size(); i += 2)
            peak = std::max(peak, std::abs(static_cast<int16_t>(U16(w, i))));
        EXPECT_GT(peak, 8000) << n << " is nearly silent";
    }
    EXPECT_GE(sounds, static_cast<int>(names.size()));
}

TEST_F(DemoFolder, PicturesAreWellFormed) {
    for (const auto& e : fs::recursive_directory_iterator(root_)) {
        const std::string ext = Lower(e.path().extension().string());
        if (ext == ".bmp" || ext == ".tga") {
            const Picture pic = ReadPicture(e.path());
            EXPECT_GT(pic.width, 0) << e.path();
            EXPECT_GT(pic.height, 0) << e.path();
        } else if (ext == ".jpg") {
            const std::string s = Bytes(e.path());
            ASSERT_GE(s.size(), 4u);
            EXPECT_EQ(static_cast<uint8_t>(s[0]), 0xFF);
            EXPECT_EQ(static_cast<uint8_t>(s[1]), 0xD8);
            EXPECT_EQ(static_cast<uint8_t>(s[s.size() - 2]), 0xFF);
            EXPECT_EQ(static_cast<uint8_t>(s[s.size() - 1]), 0xD9);
        }
    }
}

// Pictures whose size the code's hit boxes depend on, and whose clear areas must be

// painted exactly in the loader's colour key (red in the low byte).

TEST_F(DemoFolder, PictureSizesAndColourKeys) {
    struct Case {
        std::string name;
        int minWidth, minHeight;
        uint32_t keyRgb; // 0xFFFFFFFF: no key to check
    };
    const std::vector<Case> cases = {
        {"data\\loc\\klub_buttons.bmp", 334, 132, 0xFFFFFFFF}, // key 20 reaches (309+25, 66+25)
        {"Data\\quit.bmp", 260, 85, 0x0000FF},                 // buttons up to x0+259, y0+84
        {"Data\\loc\\manometr.bmp", 64, 64, 0x0000FF},
        {"Data\\loc\\manometr_str.bmp", 64, 64, 0x0000FF},
        {"Data\\loc\\ventil0.bmp", 16, 16, 0x0000FF},
        {"Data\\loc\\ventil2.bmp", 16, 16, 0x0000FF},
        {"Data\\loc\\kolodka.bmp", 8, 16, 0x0000FF},
        {"Data\\loc\\add_jumper.bmp", 16, 16, 0xFF0000},
        {"Data\\loc\\del_jumper.bmp", 16, 16, 0xFF0000},
    };
    for (const Case& c : cases) {
        const fs::path p = Need(c.name);
        if (p.empty()) continue;
        const Picture pic = ReadPicture(p);
        EXPECT_GE(pic.width, c.minWidth) << c.name;
        EXPECT_GE(pic.height, c.minHeight) << c.name;
        if (c.keyRgb != 0xFFFFFFFF && !pic.rgba.empty()) {
            EXPECT_EQ(pic.Rgb(0, 0), c.keyRgb) << c.name << ": corner is not the key colour";
        }
    }
    // The gauge needle picture is clear but for the needle: the key covers most of it.
    const Picture needle = ReadPicture(Need("Data\\loc\\manometr_str.bmp"));
    int keyed = 0;
    for (int y = 0; y < needle.height; ++y)
        for (int x = 0; x < needle.width; ++x) keyed += needle.Rgb(x, y) == 0x0000FF;
    EXPECT_GT(keyed, needle.width * needle.height * 9 / 10);
    // Lamp glows are loaded without a key: their alpha fades them out, clear at the edge
    // and solid in the middle, so a halo never shows as a square or a disc.
    for (const char* colour : {"red", "yellow", "green", "white", "blue"}) {
        const std::string name = std::string("data\\global\\siglight\\") + colour + "light.bmp";
        const Picture glow = ReadPicture(Need(name));
        ASSERT_EQ(glow.rgba.size(), 4u * glow.width * glow.height) << name;
        auto alpha = [&](int x, int y) { return glow.rgba[4 * (y * glow.width + x) + 3]; };
        EXPECT_EQ(alpha(0, 0), 0) << name;
        EXPECT_EQ(alpha(glow.width / 2, 0), 0) << name;
        EXPECT_GT(alpha(glow.width / 2, glow.height / 2), 200) << name;
    }
}

TEST_F(DemoFolder, ModelsAreValidAndCarryTheFramesTheCodeAsksFor) {
    int models = 0;
    for (const auto& e : fs::recursive_directory_iterator(root_))
        if (Lower(e.path().extension().string()) == ".mvm") {
            ReadMvm(e.path());
            ++models;
        }
    EXPECT_GT(models, 0);
    const std::vector<std::pair<std::string, uint32_t>> animated = {
        {Route("models\\signalist_stop.mvm"), 9},
        {Route("models\\puteec.mvm"), 2},
        {Route("models\\track100.mvm"), 3},
        {Route("models\\ukaz_ponab.mvm"), 2},
        {Route("models\\ks2.mvm"), 2},
        {"Data\\loc\\rb.mvm", 2},
        {"Data\\chs4\\001\\_epk.mvm", 2}};
    for (const auto& [name, frames] : animated) {
        const fs::path p = Need(name);
        if (!p.empty()) {
            EXPECT_GE(ReadMvm(p).frames, frames) << name;
        }
    }
}

// The ChS4's own files: cab models and pictures in its LocNum folder, machine-room

// views, controls, switches, doors and the frames of its animated devices. (Its

// two schematic sheets are laid out by the schematic tool.)

// Seen from its centre (where the sky is drawn: at the eye) the sky model covers every
// direction, down to straight below: beyond the ground's edge there is no empty view.
TEST_F(DemoFolder, SkyClosesUnderTheHorizon) {
    MvmModel sky;
    std::string error;
    ASSERT_TRUE(ReadMvm(Find(root_, "routes\\demo\\models\\sky.mvm").string(), sky, error))
        << error;
    for (int elevation = -89; elevation <= 89; elevation += 4)
        for (int azimuth = 7; azimuth < 360; azimuth += 30) {
            const double e = elevation * M_PI / 180.0, a = azimuth * M_PI / 180.0;
            const TRayPoint d{std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
            EXPECT_TRUE(std::isfinite(NearestHit(sky, {}, d)))
                << "elevation " << elevation << " azimuth " << azimuth;
        }
}

// The program centres the dome on the eye: whatever lies under the eye's level shows
// the pictures' ground band (rows from 15/16 of the height down), whatever lies above it
// the sky, so a look through a gap in the ground meets no pale line of the horizon.
TEST_F(DemoFolder, UnderTheEyesLevelTheSkyShowsTheGround) {
    MvmModel sky;
    std::string error;
    ASSERT_TRUE(ReadMvm(Find(root_, "routes\\demo\\models\\sky.mvm").string(), sky, error))
        << error;
    constexpr double kBand = 0.9375;
    for (double elevation : {-60.0, -10.0, -2.0, -0.3, 1.0, 5.0, 30.0})
        for (int azimuth = 3; azimuth < 360; azimuth += 20) {
            const double e = elevation * M_PI / 180.0, a = azimuth * M_PI / 180.0;
            const TRayPoint d{std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
            double v = -1;
            ASSERT_TRUE(std::isfinite(NearestHit(sky, {}, d, {}, &v)));
            if (elevation < 0)
                EXPECT_GE(v, kBand) << "elevation " << elevation << " azimuth " << azimuth;
            else
                EXPECT_LT(v, kBand) << "elevation " << elevation << " azimuth " << azimuth;
        }
}

// Each segment's ground tile starts at its segment's start and turns with it; in the
// route's tightest curves (750 m, a turn of 100/750 rad a segment) the outer corners of
// two tiles part. Looking down anywhere along the line between them, across the
// tiles' width, meets one tile or the other.
TEST_F(DemoFolder, GroundTilesLeaveNoGapInTheTightestCurve) {
    MvmModel grass;
    std::string error;
    ASSERT_TRUE(ReadMvm(Find(root_, "routes\\demo\\models\\grass.mvm").string(), grass, error))
        << error;
    const TRayPoint down{0, 0, -1};
    for (double turn : {100.0 / 750, -100.0 / 750})
        for (double x = -115; x <= 115; x += 2.5)
            for (double side : {-0.5, 0.5}) {
                // On the bisector of the two tiles' ends, half a metre either side of it.
                const double y = 100 + x * std::tan(turn / 2) + side;
                const bool first = std::isfinite(NearestHit(grass, {x, y, 5}, down));
                // The same point in the frame of the next tile, placed at (0, 100) and
                // turned by `turn`.
                const double c = std::cos(-turn), s = std::sin(-turn);
                const TRayPoint p{c * x - s * (y - 100), s * x + c * (y - 100), 5};
                const bool next = std::isfinite(NearestHit(grass, p, down));
                EXPECT_TRUE(first || next) << "turn " << turn << " x " << x << " side " << side;
            }
}

TEST_F(DemoFolder, ChS4UnitFilesExist) {
    std::vector<std::string> names;
    for (const char* n : {"cab_chs4_stenki.mvm",
                          "cab_chs4_pult.mvm",
                          "cab_chs_kontroller.mvm",
                          "cab_strelka_man.mvm",
                          "Cab_chs_paketnik.mvm",
                          "Cab_chs_limb_gv.mvm",
                          "Cab_chs_reversivka.mvm",
                          "ukaz_ps.mvm",
                          "Cab_chs_strelka_amp.mvm",
                          "lamp.mvm",
                          "chs4.mvm",
                          "rs.mvm",
                          "podsvetka_rs.mvm",
                          "Cab_chs_pss.mvm",
                          "chs4.bmp",
                          "cab_pult.tga",
                          "cab_chs4_inside.bmp",
                          "lamp_mv_td.bmp",
                          "lamp_mv_vu.bmp",
                          "lamp_mv_reak.bmp",
                          "lamp_nasos.bmp",
                          "lamp_0ps.bmp",
                          "lamp_ps.bmp",
                          "lamp_850.bmp",
                          "lamp_buh.bmp",
                          "lamp_bb.bmp",
                          "lamp_pesok.bmp",
                          "lamp_vspom.bmp",
                          "lamp_ept_t.bmp",
                          "lamp_ept_p.bmp",
                          "lamp_ept_s.bmp",
                          "lamp_zemlya.bmp",
                          "podsvetka_rs.bmp"})
        names.push_back(std::string("Data\\chs4\\001\\") + n);
    for (const char* n :
         {"blinker.bmp",  "blok270.bmp",     "door2.bmp",        "door3.bmp",     "door4.bmp",
          "door_pr.tga",  "down_of_cab.bmp", "energy_meter.bmp", "fuse-1.bmp",    "fuse0.bmp",
          "fuse2.bmp",    "handbrake0.bmp",  "handbrake1.bmp",   "knopka1.bmp",   "knopka2.bmp",
          "koleso.bmp",   "ks_proh.bmp",     "limb.bmp",         "machinnoe.bmp", "nozh1.bmp",
          "otkl_tp0.bmp", "otkl_tp1.bmp",    "p157_10.bmp",      "p157_15.bmp",   "p157_20.bmp",
          "p157_25.bmp",  "p157_30.bmp",     "p157_35.bmp",      "p157_40.bmp",   "p157_45.bmp",
          "p201_0.bmp",   "p201_1.bmp",      "pak0.bmp",         "pak1.bmp",      "pak2.bmp",
          "pak7.bmp",     "pnevmo.bmp",      "pr1.bmp",          "pr2.bmp",       "pr3.bmp",
          "rn-1.bmp",     "rn0.bmp",         "rn1.bmp",          "rn2.bmp",       "rog1.bmp",
          "rog2.bmp",     "shunt0.bmp",      "shunt1.bmp",       "sm-1.bmp",      "sm0.bmp",
          "sm1.bmp",      "stenka_kab1.bmp", "stenka_kab2.bmp",  "td_otkl-1.bmp", "td_otkl0.bmp",
          "td_otkl2.bmp", "telega.bmp",      "tlb-1.bmp",        "tlb0.bmp",      "tlb1.bmp",
          "v3c-1.bmp",    "v3c0.bmp",        "v3c1.bmp",         "vent_reak.bmp", "vent_td.bmp",
          "vent_vu.bmp",  "vu.bmp",          "vvk.bmp",          "wire-1.bmp",    "wire2.bmp",
          "zad_kab1.bmp", "zad_kab2.bmp"})
        names.push_back(std::string("data\\chs4\\") + n);
    for (const char* base : {"compr", "compressor", "vent_reak", "vent_td", "vent_vu", "vspom"})
        for (int f = 1; f <= 3; ++f)
            names.push_back(std::string("data\\chs4\\") + base + std::to_string(f) + ".bmp");
    names.push_back("data\\chs4kvr\\knopka1.bmp");
    names.push_back("data\\chs4kvr\\knopka2.bmp");
    for (const std::string& n : names) Need(n);
    // Panel views are drawn full screen: 1024 x 768, the plan as large as a 1920 x 1080
    // window, so no cab shows beside it.
    for (const char* v : {"machinnoe.bmp", "pr1.bmp", "vvk.bmp"}) {
        const Picture pic = ReadPicture(Need(std::string("data\\chs4\\") + v));
        const bool plan = std::string(v) == "machinnoe.bmp";
        EXPECT_EQ(pic.width, plan ? 1920 : 1024) << v;
        EXPECT_EQ(pic.height, plan ? 1080 : 768) << v;
    }
    // The cab models carry the frames the cab drawing asks for.
    const std::vector<std::pair<std::string, uint32_t>> frames = {
        {"Cab_chs_paketnik.mvm", 8}, {"Cab_chs_reversivka.mvm", 3}, {"Cab_chs_limb_gv.mvm", 3},
        {"cab_chs4_pult.mvm", 2},    {"cab_chs_kontroller.mvm", 2}, {"lamp.mvm", 2}};
    for (const auto& [name, count] : frames) {
        const fs::path p = Need("Data\\chs4\\001\\" + name);
        if (!p.empty()) {
            EXPECT_GE(ReadMvm(p).frames, count) << name;
        }
    }
}

} // namespace
