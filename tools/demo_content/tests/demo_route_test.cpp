// The generated route, language file, settings and scenarios, in the formats their
// loaders read.
#include "tools/demo_content/tests/demo_folder.h"

#include <gtest/gtest.h>

namespace {

using namespace demo_test;

// Checks the generated route, language file, settings and scenarios against the layouts their
// loaders read. Each test reads files from the DemoFolder fixture through Need and Route, turns
// them into CR LF lines decoded from code page 1251 with TextLines, and cuts fields with Split.
// The line count of route1.trk is the segment count, and the speed, signal, settings and scenario
// tests bound every segment reference by it. The tests only read the folder, so they need no order
// among themselves.
TEST_F(DemoFolder, TrackFilesAreIndexAlignedParallelChains) {
    const auto t1 = TextLines(Need(Route("route1.trk")));
    const auto t2 = TextLines(Need(Route("route2.trk")));
    // Both tracks must have the same segment count, since line k of each file describes the same
    // stretch of line.
    ASSERT_EQ(t1.size(), t2.size());
    ASSERT_GE(t1.size(), 250u);
    std::set<int> kinds;
    double length = 0;
    int lastChainage = -1;
    for (size_t k = 0; k < t1.size(); ++k) {
        // Splitting on both ',' and ';' yields twelve fields; by their use below, fields 0 to 2
        // are the start point and 3 to 5 the end point.
        const auto a = Split(t1[k], ",;"), b = Split(t2[k], ",;");
        ASSERT_EQ(a.size(), 12u) << "route1.trk line " << k + 1;
        ASSERT_EQ(b.size(), 12u) << "route2.trk line " << k + 1;
        const int index = static_cast<int>(k) + 1, count = static_cast<int>(t1.size());
        for (const auto* f : {&a, &b}) {
            EXPECT_EQ(std::stoi((*f)[6]), index == 1 ? -1 : index - 1);
            EXPECT_EQ(std::stoi((*f)[7]), index == count ? -2 : index + 1);
            EXPECT_LE((*f)[8].size(), 5u);
        }
        const double dx = std::stod(a[3]) - std::stod(a[0]), dy = std::stod(a[4]) - std::stod(a[1]);
        // Plan length uses x and y only, so a climbing segment is measured along the ground.
        const double plan = std::hypot(dx, dy);
        EXPECT_GE(plan, 10.0) << index;
        EXPECT_LE(plan, 150.0) << index;
        length += plan;
        // Track 2 lies about 5 m to the left of track 1, segment for segment.
        const double ox = std::stod(b[0]) - std::stod(a[0]), oy = std::stod(b[1]) - std::stod(a[1]);
        EXPECT_NEAR(std::hypot(ox, oy), 5.0, 0.2) << index;
        // The cross product of the segment direction and the offset is positive when the offset
        // points left. Example: direction (10, 0) and offset (0, 5) give 10*5 - 0*0 = 50.
        EXPECT_GT(dx * oy - dy * ox, 0) << index << ": track 2 is not on the left";
        // Consecutive segments join.
        if (k > 0) {
            const auto p = Split(t1[k - 1], ",;");
            // Each start must repeat the previous end to within 2 mm in all three coordinates.
            EXPECT_NEAR(std::stod(p[3]), std::stod(a[0]), 0.002);
            EXPECT_NEAR(std::stod(p[4]), std::stod(a[1]), 0.002);
            EXPECT_NEAR(std::stod(p[5]), std::stod(a[2]), 0.002);
        }
        // Field 9 is the catenary kind, and it must match on both tracks.
        EXPECT_EQ(a[9], b[9]);
        kinds.insert(std::stoi(a[9]));
        const int chainage = std::stoi(a[10]);
        // Field 10 must rise strictly; since lastChainage starts at -1, the first value may be 0.
        EXPECT_GT(chainage, lastChainage);
        lastChainage = chainage;
    }
    // The summed plan length must lie between 27000 and 33000.
    EXPECT_NEAR(length, 30000.0, 3000.0);
    // AC in both kinds, DC and a stretch without wires.
    for (int kind : {25, 1, 3, 0}) EXPECT_TRUE(kinds.count(kind)) << "catenary kind " << kind;
}

TEST_F(DemoFolder, SpeedAndSignalFilesReferToRealSegments) {
    const int count = static_cast<int>(TextLines(Need(Route("route1.trk"))).size());
    for (const std::string file : {"speeds1.dat", "speeds2.dat"})
        for (const std::string& line : TextLines(Need(Route(file)))) {
            if (line.empty() || line[0] == ';') continue;
            const auto f = Split(line, "\t");
            ASSERT_EQ(f.size(), 4u) << line;
            // Fields 0 and 1 must lie from 1 up to count - 1, so no entry may name the last
            // segment.
            for (int i : {0, 1}) {
                EXPECT_GE(std::stoi(f[static_cast<size_t>(i)]), 1) << line;
                EXPECT_LT(std::stoi(f[static_cast<size_t>(i)]), count) << line;
            }
            EXPECT_GT(std::stoi(f[2]), 0) << line;
        }
    for (int track : {1, 2}) {
        std::vector<std::vector<std::string>> signals;
        for (const std::string& line :
             TextLines(Need(Route("svetofor" + std::to_string(track) + ".dat"))))
            if (!line.empty() && line[0] != ';') signals.push_back(Split(line, "\t"));
        ASSERT_GE(signals.size(), 10u);
        // The previous value starts just outside the range: 0 for track 1, which rises, and count
        // + 1 for track 2, which falls.
        int last = track == 1 ? 0 : count + 1;
        for (const auto& s : signals) {
            ASSERT_EQ(s.size(), 4u);
            const int seg = std::stoi(s[0]);
            EXPECT_GE(seg, 1);
            EXPECT_LE(seg, count);
            // File order is the order a train meets them.
            if (track == 1) {
                EXPECT_GT(seg, last);
            } else {
                EXPECT_LT(seg, last);
            }
            last = seg;
            const std::string& kind = s[1];
            ASSERT_GE(kind.size(), 5u);
            // The test accepts a kind by letter positions alone. "ab_entr", which the last signal
            // must be, passes because its character at index 4 is 'n'.
            EXPECT_TRUE(kind[3] == 'l' || kind[4] == 'n' || kind[4] == 'x') << kind;
            EXPECT_FALSE(s[2].empty());
        }
        EXPECT_EQ(signals.back()[1], "ab_entr")
            << "track " << track << " must end at a closed signal";
    }
}

TEST_F(DemoFolder, CataloguesNameEveryPlacedAndLookedUpObject) {
    std::map<std::string, std::vector<std::string>> route, traffic;
    // Comment lines starting with ';' and section lines starting with '[' are skipped. Field 0 is
    // the object name, and every later field is a file looked up under routes\demo.
    for (const std::string& line : TextLines(Need(Route("objects.ref")))) {
        if (line.empty() || line[0] == ';' || line[0] == '[') continue;
        const auto f = Split(line, "\t");
        ASSERT_GE(f.size(), 3u) << line;
        // A repeated name keeps its last line.
        route[f[0]] = f;
        for (size_t i = 1; i < f.size(); ++i)
            EXPECT_FALSE(Find(root_, "routes\\demo\\" + f[i]).empty()) << f[i];
    }
    // Find ignores case, so "data" here and "Data" below reach the same folder.
    for (const std::string& line : TextLines(Need("data\\traffic.ref"))) {
        if (line.empty() || line[0] == ';') continue;
        const auto f = Split(line, "\t");
        ASSERT_GE(f.size(), 3u) << line;
        traffic[f[0]] = f;
        for (size_t i = 1; i < f.size(); ++i)
            EXPECT_FALSE(Find(root_, "Data\\" + f[i]).empty()) << f[i];
    }
    for (const char* name :
         {"signal_line",   "signal_enter", "signal_exit", "signal_pred", "sig_ukaz",
          "plate",         "light",        "stolbik",     "piket",       "yellow_board",
          "nachalo_board", "konec_board",  "s_board1",    "s_board2",    "bad_track",
          "bad_track2",    "opk_curvedR",  "puteec",      "prep_wagon",  "prepTPdown",
          "TPdown",        "TPup",         "zaraza",      "signalistY",  "signalistR",
          "signalistStop", "road_cross"})
        EXPECT_TRUE(route.count(name)) << "objects.ref lacks " << name;
    for (const char* name : {"plac_wagon", "er9_pric", "er9_gol", "er9_hv", "gondola", "ed4m_mot",
                             "ed4m_gol", "ed4m_hvost", "chs4kvr", "chs4t", "m62", "chs8a", "chs8b",
                             "vl80t_a", "vl80t_b", "vl82a", "vl82b", "2te10u_a", "2te10u_b"})
        EXPECT_TRUE(traffic.count(name)) << "traffic.ref lacks " << name;

    // route1.map: pairs of lines, seven ';'-ended fields, labels of at most 5
    // characters, every name in the catalogue.
    const auto map = TextLines(Need(Route("route1.map")));
    // Each placement is an object line followed by its label line, so the count must be even.
    ASSERT_EQ(map.size() % 2, 0u);
    std::set<std::string> placed;
    for (size_t i = 0; i < map.size(); i += 2) {
        const auto f = Split(map[i], ";");
        // Seven fields each ended by ';' split into eight pieces, and the last one is empty.
        ASSERT_EQ(f.size(), 8u) << map[i];
        EXPECT_TRUE(f[7].empty()) << map[i];
        EXPECT_LE(f[0].size(), 20u);
        for (size_t k = 1; k < 7; ++k) EXPECT_NO_THROW((void)std::stod(f[k])) << map[i];
        EXPECT_TRUE(route.count(f[0])) << f[0] << " is placed but not in objects.ref";
        // Labels are counted in characters, not bytes, because TextLines has already produced
        // UTF-8, where each Cyrillic letter takes two bytes.
        EXPECT_LE(CharCountUtf8(map[i + 1]), 5u);
        placed.insert(f[0]);
    }
    for (const char* name :
         {"_track100", "stolbik", "piket", "light", "platform", "opora", "tree_pine", "house"})
        EXPECT_TRUE(placed.count(name)) << name;
}

TEST_F(DemoFolder, LanguageFileHoldsTwoHundredTexts) {
    const auto lines = TextLines(Need("lang\\russian.txt"));
    std::vector<std::string> texts;
    for (const std::string& line : lines) {
        // Blank lines and lines holding only ';' are separators.
        if (line.empty() || line == ";") continue;
        const size_t dot = line.find('.');
        ASSERT_NE(dot, std::string::npos) << line;
        // The text runs from after the first '.' to the next ';', or to the end of the line. For
        // "12.Hello;", dot is 2 and semi is 8, so the text is substr(3, 5), "Hello".
        const size_t semi = line.find(';', dot + 1);
        texts.push_back(
            line.substr(dot + 1, semi == std::string::npos ? std::string::npos : semi - dot - 1));
        // The number before the dot must equal the running count, so texts are numbered from 1
        // without gaps or repeats.
        EXPECT_EQ(std::stoi(line.substr(0, dot)), static_cast<int>(texts.size())) << line;
    }
    ASSERT_EQ(texts.size(), 200u);
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_FALSE(texts[i].empty()) << "text " << i + 1;
    // Texts the code joins with numbers keep their blanks.
    EXPECT_EQ(texts[85 - 1].back(), ' ');
    EXPECT_EQ(texts[86 - 1].front(), ' ');
    EXPECT_EQ(texts[102 - 1], "Сила тяги ");
    // Every byte is code page 1251 text: no stray UTF-8 lead bytes of Cyrillic.
    const std::string raw = Bytes(Need("lang\\russian.txt"));
    EXPECT_EQ(raw.find("\xD0\x9F"), std::string::npos);
}

// The key is everything before the first '=' and the value everything after it, with no trimming.
// Lines without '=' are ignored, and a repeated key keeps its last value.
std::map<std::string, std::string> ReadIni(const fs::path& p) {
    std::map<std::string, std::string> keys;
    for (const std::string& line : TextLines(p)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

TEST_F(DemoFolder, SettingsCarryEveryKeyAndPointAtRealFiles) {
    const std::vector<std::string> keys = {"WagonsAmount",
                                           "WagonsWithCondition",
                                           "BrakePressureOn100",
                                           "Adhesion",
                                           "CompoundPercent",
                                           "WheelDiametr",
                                           "SpeedometerWearFactor",
                                           "Hour",
                                           "Minute",
                                           "ScreenWidth",
                                           "ScreenHeight",
                                           "ScreenFrequency",
                                           "StartMeter",
                                           "ChargingPressure",
                                           "LocomotiveType",
                                           "Route",
                                           "RoutePath",
                                           "WeakComputer",
                                           "TMdensity",
                                           "scenery",
                                           "student",
                                           "FullScreen",
                                           "NoAir",
                                           "SceneryName",
                                           "MultiPlayer",
                                           "Professional",
                                           "CullFace",
                                           "Lang",
                                           "Winter",
                                           "PixelShaders",
                                           "IsWriteStrip",
                                           "Vsync",
                                           "Freight",
                                           "FreightWeight",
                                           "Mirrors",
                                           "WagsName",
                                           "LocNum",
                                           "TMPressure",
                                           "IP",
                                           "TrainNum",
                                           "MipMapping"};
    const int count = static_cast<int>(TextLines(Need(Route("route1.trk"))).size());
    for (const char* file :
         {"Settings.ini", "Settings_passenger.ini", "Settings_freight.ini", "Settings_winter.ini",
          "Settings_chs4kvr.ini", "Settings_chs4kvr_passenger.ini"}) {
        auto ini = ReadIni(Need(file));
        for (const std::string& k : keys) EXPECT_TRUE(ini.count(k)) << file << " lacks " << k;
        // Files whose names contain "chs4kvr" must select type 524; all the others must select
        // 523.
        const bool kvr = std::string(file).find("chs4kvr") != std::string::npos;
        EXPECT_EQ(ini["LocomotiveType"], kvr ? "524" : "523") << file;
        EXPECT_TRUE(ini["Route"] == "1" || ini["Route"] == "2") << file;
        // StartMeter is bounded by the segment count, from 2 up to count - 1.
        const int start = std::stoi(ini["StartMeter"]);
        EXPECT_GE(start, 2) << file;
        EXPECT_LT(start, count) << file;
        EXPECT_EQ(ini["ScreenWidth"], "1024");
        EXPECT_EQ(ini["ScreenHeight"], "768");
        // Need only reports a missing file; the returned path is unused.
        Need("lang\\" + ini["Lang"]);
        Need("routes\\" + ini["RoutePath"] + "\\route1.trk");
        // The scenario file is required only when scenery is above 3.
        if (std::stoi(ini["scenery"]) > 3)
            Need("routes\\" + ini["RoutePath"] + "\\scenaries\\" + ini["SceneryName"]);
        // Since ReadIni does not trim, this also catches blanks around '='.
        for (const auto& [k, v] : ini)
            EXPECT_EQ(v.find(' '), std::string::npos) << file << ": " << k;
    }
}

TEST_F(DemoFolder, ScenariosUseKnownSegmentsAndVehicles) {
    std::set<std::string> vehicles;
    // Vehicle names are field 0 of each uncommented traffic.ref line.
    for (const std::string& line : TextLines(Need("data\\traffic.ref")))
        if (!line.empty() && line[0] != ';') vehicles.insert(Split(line, "\t")[0]);
    const int count = static_cast<int>(TextLines(Need(Route("route1.trk"))).size());
    for (const char* name : {"passenger.scn", "freight.scn"}) {
        std::vector<std::string> headers;
        std::string section;
        int stops = 0, traffic = 0;
        for (const std::string& line : TextLines(Need(Route("scenaries\\") + name))) {
            // The first two lines that are neither blank nor ';' comments are the headers, read
            // before any section.
            if (headers.size() < 2) {
                if (!line.empty() && line[0] != ';') headers.push_back(line);
                continue;
            }
            if (line.empty()) continue;
            // A '[' line sets the section for the lines after it, and lines in any other section
            // go unchecked.
            if (line[0] == '[') {
                section = line;
                continue;
            }
            const auto f = Split(line, "\t");
            if (section == "[timetable]") {
                ASSERT_EQ(f.size(), 4u) << line;
                EXPECT_GE(std::stoi(f[0]), 1);
                EXPECT_LE(std::stoi(f[0]), count);
                ++stops;
            } else if (section == "[removal traffic]" || section == "[oncoming traffic]") {
                // A later entry for the train ahead may change only its speed.
                const bool removal = section == "[removal traffic]";
                // Vehicle names sit at every second field, from field 2 in removal lines and from
                // field 5 in oncoming lines.
                const size_t first = removal ? 2 : 5;
                // Once any traffic line has been counted, a removal line may have just two fields.
                // It then names no vehicle, and the loop below checks nothing.
                ASSERT_GT(f.size() + (removal && traffic > 0 ? 1 : 0), first) << line;
                for (size_t i = first; i < f.size(); i += 2)
                    EXPECT_TRUE(vehicles.count(f[i])) << f[i];
                // One counter covers both traffic sections.
                ++traffic;
            } else if (section == "[troubles]") {
                ASSERT_EQ(f.size(), 5u) << line;
            }
        }
        ASSERT_EQ(headers.size(), 2u) << name;
        // The two header lines must have 14 and 13 tab-separated fields.
        EXPECT_EQ(Split(headers[0], "\t").size(), 14u) << name;
        EXPECT_EQ(Split(headers[1], "\t").size(), 13u) << name;
        // Each scenario must list exactly three timetable stops, and freight.scn exactly three
        // traffic lines.
        EXPECT_EQ(stops, 3) << name;
        if (std::string(name) == "freight.scn") {
            EXPECT_EQ(traffic, 3);
        }
    }
}

} // namespace
