/*
 * Builds the ordered lists of shared models and textures for the current settings and feeds each
 * entry to AddCommonModel or AddCommonTexture. A file's position in its list is the index drawers
 * use. A choice that has no file therefore yields an empty name rather than a missing entry: the
 * KLUB fitting, the freight or passenger wagon set, and the 013 and 367 valves all keep fixed
 * slots. Paths are made from UnitFolder, RoutePath and the WagsName setting. The sky pictures may
 * switch to snow variants.
 */
#include "core/common_assets.h"

#include "base/files.h"
#include "base/load_errors.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/unit_facts.h"
#include "core/init.h"
#include "equipment/panel_registries.h"

namespace {

// Path of a file in the current unit's own folder under Data.
std::string UnitFile(const std::string& name) {
    return "Data\\" + UnitFolder + "\\" + name;
}

std::string Loc(const std::string& name) {
    return "Data\\loc\\" + name;
}

// The snow variant of a sky picture when it exists and the Winter key reads 1 (not its
// low byte, which the windscreen's snow takes).
std::string Sky(const std::string& name) {
    const std::string base = "routes\\" + RoutePath + "\\textures\\" + name;
    const std::string snow = base + "_snow.bmp";
    // The snow picture is used only if it can be opened, so a route without one falls back to the
    // plain picture.
    if (GetSetting("Winter").IntValue == 1 && CanOpenFile(snow)) return snow;
    return base + ".bmp";
}

std::string WagonFolder() {
    const std::string wags = GetSetting("WagsName").Value;
    // Freight 1 selects the freight wagon folder; any other value selects the passenger one.
    return Freight == 1 ? "Data\\freight_wags\\" + wags + "\\" : "Data\\pass_wags\\" + wags + "\\";
}

} // namespace

std::vector<TCommonAsset> CommonModelList() {
    const bool klub = KlubInstalled == 1;
    const bool klubSound = KlubSoundOnly == 1;
    const bool valve013 = CurrentUnitFacts().Valve013;
    const bool freight = Freight == 1;
    std::vector<TCommonAsset> m;
    // Model entries carry no colour key. An empty name still appends an entry, keeping every later
    // index in place.
    auto add = [&](const std::string& file) { m.push_back({file, -1}); };
    add("routes\\" + RoutePath + "\\models\\sky.mvm");
    // With KLUB fitted, its models fill these two slots. With KLUB sound only, both stay empty.
    // Otherwise they hold the unit's _skor model and strelka_skor.
    add(klub ? Loc("klub_bil_v.mvm") : klubSound ? "" : UnitFile("_skor.mvm"));
    add(klub ? Loc("klub_bil_v_pss.mvm") : klubSound ? "" : Loc("strelka_skor.mvm"));
    add(Loc("strelka_skor_time.mvm"));
    add(Loc("pisec1.mvm"));
    add(Loc("pisec2.mvm"));
    add(Loc("skor_privod1.mvm"));
    add(Loc("skor_privod2.mvm"));
    // Six ls models, one per suffix in this order, take six consecutive slots. KLUB replaces them
    // with its own, and KLUB sound only leaves all six empty.
    for (const char* lens : {"", "_b", "_k", "_kzh", "_zh", "_z"})
        add(klub        ? Loc(std::string("klub_ls") + lens + ".mvm")
            : klubSound ? ""
                        : Loc(std::string("ls") + lens + ".mvm"));
    add(Loc("raz_kran.mvm"));
    // Valve013 picks the 013 or 254 file for each of these two slots; either way each takes
    // exactly one slot.
    add(UnitFile(valve013 ? "_013pod.mvm" : "_254pod.mvm"));
    add(UnitFile(valve013 ? "_013ruk.mvm" : "_254ruk.mvm"));
    add(UnitFile("_395pod.mvm"));
    add(UnitFile("_epk.mvm"));
    for (const char* part :
         {"podstavka", "ski", "lever1bot", "lever1top", "lever2bot", "lever2top"})
        add(Loc(std::string("tp_") + part + ".mvm"));
    add(Loc(CurrentUnitFacts().DieselWheelsets ? "kolpara_tepl.mvm" : "kolpara_el.mvm"));
    add(Loc("kolodka.mvm"));
    for (const char* part :
         {"podstavka", "ski", "lever1bot", "lever1top", "lever2bot", "lever2top"})
        add(Loc(std::string("l13u_") + part + ".mvm"));
    add(UnitFile("_395ruk.mvm"));
    add(Loc("rb.mvm"));
    // Counted from 1, the wagon models sit in slots 36 and 37. A freight train fills 36 and leaves
    // 37 empty, and SetWagonLooks reads these same slots.
    add(WagonFolder() + (freight ? "wag.mvm" : "plac_wagon.mvm"));
    add(freight ? "" : WagonFolder() + "cup_wagon.mvm");
    add(CurrentUnitFacts().Valve367 ? UnitFile("_367.mvm") : "");
    add("Data\\global\\siglight\\siglight.mvm");
    add("Data\\global\\dvornik.mvm");
    add("Data\\global\\drop_on_glass.mvm");
    add("Data\\global\\car0.mvm");
    add(Loc("mirror.mvm"));
    add(Loc("mirror_korp.mvm"));
    return m;
}

std::vector<TCommonAsset> CommonTextureList() {
    const bool klubAny = KlubInstalled == 1 || KlubSoundOnly == 1;
    const bool freight = Freight == 1;
    const std::string wags = WagonFolder();
    // Entries with a key pass it to AddCommonTexture as one int; -1 passes no key.
    constexpr int kBlue = 0xFF0000;
    // Counted from 1, textures 36 to 39 are the day and night pictures of the two passenger car
    // types that SetWagonLooks reads. Freight keeps only 36.
    return {
        {Sky("sky_night"), -1},
        {"data\\loc\\kran.jpg", 0},
        {Loc("azv1a.bmp"), -1},
        {Loc("azv1b.bmp"), -1},
        {Loc("add_jumper.bmp"), 255},
        {Loc("del_jumper.bmp"), 255},
        {Loc("smoke.bmp"), -1},
        {Loc("dark.tga"), -1},
        {Loc("ventil0.bmp"), kBlue},
        {Loc("ventil1.bmp"), kBlue},
        {Loc("manometr.bmp"), kBlue},
        {Loc("manometr_str.bmp"), kBlue},
        {Loc("ognegas.bmp"), -1},
        {Loc("kolodka.bmp"), kBlue},
        {Loc("azv2a.bmp"), -1},
        {Loc("azv2b.bmp"), -1},
        {Loc("azv2c.bmp"), -1},
        {Loc("fire1.tga"), -1},
        {Loc("fire2.tga"), -1},
        {Loc("fire3.tga"), -1},
        {Winter == 1 ? "Data\\snow.tga" : "Data\\rain.tga", -1},
        {"Data\\quit.bmp", kBlue},
        {Loc("azv3a.bmp"), -1},
        {Loc("azv3b.bmp"), -1},
        {klubAny ? "" : UnitFile("_skor.bmp"), -1},
        {Loc("klub_bil.bmp"), -1},
        {Loc("ls.bmp"), -1},
        {UnitFile("_254_395.bmp"), -1},
        {UnitFile("_epk.bmp"), -1},
        {Loc("2sls1.bmp"), -1},
        {Loc(CurrentUnitFacts().DieselWheelsets ? "kolpara_tepl.bmp" : "kolpara_el.bmp"), -1},
        {Sky("sky_sunrise"), -1},
        {Sky("sky_day"), -1},
        {Sky("sky_sunset"), -1},
        {Loc("rb.bmp"), -1},
        {wags + (freight ? "wag.tga" : "plac_wagon.bmp"), -1},
        {freight ? "" : wags + "cup_wagon.bmp", -1},
        {freight ? "" : wags + "plac_wagon_night.bmp", -1},
        {freight ? "" : wags + "cup_wagon_night.bmp", -1},
        {Loc("ventil2.bmp"), kBlue},
        {CurrentUnitFacts().Valve367 ? UnitFile("_367.bmp") : "", -1},
        {"data\\global\\siglight\\redlight.bmp", -1},
        {"data\\global\\siglight\\yellowlight.bmp", -1},
        {"data\\global\\siglight\\greenlight.bmp", -1},
        {"data\\global\\siglight\\whitelight.bmp", -1},
        {"data\\global\\siglight\\bluelight.bmp", -1},
        {"data\\global\\drop_on_glass.tga", -1},
        {CurrentUnitFacts().Valve013 ? UnitFile("_013.bmp") : "", -1},
        {"data\\global\\car0.tga", -1},
        {"data\\paper.bmp", -1},
        {"data\\global\\loc_light.tga", -1},
    };
}

// Models load before textures. A refused file does not stop the loop, so every later entry keeps
// its position.
void LoadCommonAssets() {
    // Each refused file is reported by its loader, with the engine's reason.
    for (const TCommonAsset& model : CommonModelList()) AddCommonModel(model.File);
    for (const TCommonAsset& texture : CommonTextureList())
        AddCommonTexture(texture.File, texture.ColourKey);
}
