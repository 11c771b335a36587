/*
 * Checks loading of the route object catalogue, the traffic catalogue and the route map, as well
 * as the name lookups, the strict number reader and placing objects beside a track. ObjectsTest
 * builds on WorldTest and owns a FakeEngine, so each test's model and texture loads are logged as
 * paths and get fresh ids starting at 1. Tests count loads and check mipmap calls through
 * FakeLog(). Files are written under routes/r and data, then loaded by the backslashed paths the
 * loaders take; results are read from ObjectTypes, SceneryObjects and the load errors.
 */
#include "world/tests/fake_engine.h"
#include "world/tests/world_fixture.h"

#include <charconv>
#include <cmath>
#include <random>
#include <stdexcept>

#include "world/field_reading.h"

namespace {

class ObjectsTest : public WorldTest {
protected:
    // Each file gets the single line "x": the loaders only need the file to exist, and the fake
    // engine never reads it.
    void TouchFiles(const std::vector<std::string>& names) {
        for (const std::string& name : names) WriteLines("routes/r/" + name, {"x"});
    }
    // Looks for an exact match in the 1-based error table, entries 1..ErrorLineCount.
    bool HasError(const std::string& text) const {
        for (int32_t i = 1; i <= ErrorLineCount; ++i)
            if (ErrorLines[i] == text) return true;
        return false;
    }
    // Counts logged paths that end in tail. A leading '/' in tail, as in "/abc", makes only that
    // exact file name count, not a longer name ending the same way.
    static int Loads(const std::vector<std::string>& paths, const std::string& tail) {
        int n = 0;
        for (const std::string& p : paths)
            if (p.size() >= tail.size() &&
                p.compare(p.size() - tail.size(), tail.size(), tail) == 0)
                ++n;
        return n;
    }
    // Constructed after the WorldTest base, so the engine cells stay installed for the whole test
    // and are emptied when it ends.
    FakeEngine engine;
};

// The catalogue has five entries: tree, bush, short, lamp and gone; section lines such as
// "[optional]" add none. With Winter on, a.bmp is swapped for the existing a_snow.bmp, and through
// the texture cache that file is loaded once for tree's and bush's fields.
TEST_F(ObjectsTest, CatalogueTexturesFollowWinterAndTheCache) {
    SetSetting("Winter", 1);
    TouchFiles({"m.mvm", "a.bmp", "a_snow.bmp", "abc", "n.bmp"});
    WriteLines("routes/r/objects.ref",
               {"; catalogue", "[smooth]", "tree\tm.mvm\ta.bmp", "bush\tm.mvm\ta.bmp\ta.bmp",
                "[optional]", "[not_smooth]", "short\tm.mvm\tabc", "lamp\tm.mvm\tn.bmp\tn.bmp",
                "gone\tnone.mvm\tmissing.bmp"});
    LoadObjectsRef("routes\\r\\");
    ASSERT_EQ(ObjectTypeCount, 5);
    const TObjectType& tree = ObjectTypes[1];
    const TObjectType& bush = ObjectTypes[2];
    EXPECT_EQ(Loads(FakeLog().textures, "a_snow.bmp"), 1); // winter file, loaded once
    EXPECT_EQ(Loads(FakeLog().textures, "/a.bmp"), 0);
    EXPECT_EQ(bush.DayTexture, tree.DayTexture);
    EXPECT_EQ(bush.NightTexture, tree.DayTexture);     // the cache serves night fields too
    EXPECT_EQ(Loads(FakeLog().textures, "/abc"), 1);   // three characters: no winter name
    EXPECT_EQ(Loads(FakeLog().textures, "/n.bmp"), 1); // no n_snow.bmp: the plain file, once
    EXPECT_EQ(ObjectTypes[4].NightTexture, ObjectTypes[4].DayTexture);
    EXPECT_EQ(tree.Smooth, 1);
    EXPECT_EQ(bush.Smooth, 1);
    EXPECT_EQ(ObjectTypes[3].Smooth, 0);
    EXPECT_NE(tree.Model, 0);
    // A missing model and a missing texture leave 0 in both fields, and each file is named.
    const TObjectType& gone = ObjectTypes[5];
    EXPECT_EQ(gone.Model, 0);
    EXPECT_EQ(gone.DayTexture, 0);
    EXPECT_TRUE(HasError("не найден файл модели routes\\r\\none.mvm"));
    EXPECT_TRUE(HasError("не найден файл текстуры routes\\r\\missing.bmp"));
}

TEST_F(ObjectsTest, FailedTextureIsTriedAgain) {
    TouchFiles({"m.mvm", "broken.bmp"});
    ::LoadTextureFromFile = [](const char* file, int32_t, int32_t) -> int32_t {
        FakeLog().textures.push_back(file);
        return 0; // the engine cannot read it
    };
    WriteLines("routes/r/objects.ref", {"a\tm.mvm\tbroken.bmp", "b\tm.mvm\tbroken.bmp"});
    LoadObjectsRef("routes\\r\\");
    EXPECT_EQ(Loads(FakeLog().textures, "broken.bmp"), 2);
}

TEST_F(ObjectsTest, MipmapBlocksOnlyWithTheSetting) {
    TouchFiles({"m.mvm", "t.bmp"});
    const std::vector<std::string> catalogue = {"[mipmap]", "a\tm.mvm\tt.bmp", "[not_mipmap]",
                                                "b\tm.mvm\tt.bmp"};
    // Setting 1 must give the calls 1 then 0 in that order, while settings 0 and 2 give no call at
    // all. Settings and the log are reset for each case so that cases do not carry over.
    struct Case {
        int setting;
        std::vector<int> want;
    } cases[] = {{1, {1, 0}}, {0, {}}, {2, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        ResetSettings();
        SetSetting("MipMapping", c.setting);
        FakeLog().mipmaps.clear();
        WriteLines("routes/r/objects.ref", catalogue);
        LoadObjectsRef("routes\\r\\");
        EXPECT_EQ(FakeLog().mipmaps, c.want);
    }
}

// Two entries are named "x". The first has no day texture, so the model and day lookups fall
// through to the second (7 and 8), while the smooth lookup takes the first entry's 0. An unknown
// name is written to the errors, and an empty name returns 0 without one.
TEST_F(ObjectsTest, LookupsTakeTheFirstSuitableEntry) {
    TObjectType& first = AddObjectType("x");
    first.DayTexture = 0;
    TObjectType& second = AddObjectType("x");
    second.Model = 7;
    second.DayTexture = 8;
    second.NightTexture = 9;
    second.Smooth = 1;
    ObjectTypes[1].Smooth = 0;
    EXPECT_EQ(ObjectModelByName("x"), 7);
    EXPECT_EQ(ObjectTextureByName("x", 0), 8);
    EXPECT_EQ(ObjectTextureByName("x", 1), 0); // the first entry alone decides at night
    EXPECT_EQ(ObjectSmoothByName("x"), 0);
    EXPECT_EQ(ErrorLineCount, 0);
    EXPECT_EQ(ObjectModelByName("y"), 0);
    EXPECT_TRUE(HasError("не найдена запись или ошибка загрузки модели y"));
    ResetLoadErrors();
    EXPECT_EQ(ObjectModelByName(""), 0);
    EXPECT_EQ(ErrorLineCount, 0);
}

TEST_F(ObjectsTest, RouteMapPairsObjectLinesWithLabels) {
    TouchFiles({"m.mvm", "p.bmp"});
    WriteLines("routes/r/objects.ref", {"pole\tm.mvm\tp.bmp"});
    // Lines of route1.map come in pairs, object then label: pole takes "12" and sign takes the
    // blank line. In the comma-separated sign line the sixth field, 5, becomes AngleY. Type names
    // are cut to 20 characters and labels to 5.
    WriteLines("routes/r/route1.map", {"pole;10;20;0;0;0;90;", "12", "sign,1,2,3,4,5,6,7,8", "",
                                       "a_very_long_type_name_here;0;0;0;0;0;0;", "abcdefgh"});
    LoadRouteMap("routes\\r");
    ASSERT_EQ(SceneryObjectCount, 3);
    const TSceneryObject& pole = SceneryObjects[1];
    EXPECT_EQ(pole.TypeName, "pole");
    EXPECT_FLOAT_EQ(pole.X, 10);
    EXPECT_FLOAT_EQ(pole.Y, 20);
    EXPECT_FLOAT_EQ(pole.Heading, 90);
    EXPECT_EQ(pole.Label, "12");
    EXPECT_NE(pole.Model, 0);
    EXPECT_NE(pole.DayTexture, 0);
    EXPECT_FLOAT_EQ(SceneryObjects[2].AngleY, 5);
    EXPECT_EQ(SceneryObjects[2].Label, "");
    EXPECT_EQ(SceneryObjects[2].Model, 0);
    EXPECT_TRUE(HasError("не найдена запись или ошибка загрузки модели sign"));
    EXPECT_EQ(SceneryObjects[3].TypeName, "a_very_long_type_nam");
    EXPECT_EQ(SceneryObjects[3].Label, "abcde");
}

// The short decimals of the route files are read by a quicker path, which must give the
// same double as an exact reading, bit for bit, and leave everything else to it.
TEST(StrictReal, ShortDecimalsReadAsExactly) {
    // The fixed cases cover signs, a lone point on either side, repeated points, trailing text, a
    // lone sign, nan and inf, and long digit strings; random cases follow.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "-0.000",
                                      "120.000",
                                      "0.1",
                                      "2.675",
                                      "1e3",
                                      "1.",
                                      "-.5",
                                      ".5",
                                      "1..2",
                                      "1.2.3",
                                      "12a",
                                      "-",
                                      "nan",
                                      "inf",
                                      "9007199254740993",
                                      "123456789012345",
                                      "1234567890123456",
                                      "0.000000000000001",
                                      "+7.25"};
    // Seed 7 keeps the 20000 random cases the same on every run: each is an optional minus, 1 to 8
    // whole digits and up to 8 decimals after a point.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const int whole = static_cast<int>(random() % 8), decimals = static_cast<int>(random() % 9);
        std::string text = random() % 2 ? "-" : "";
        for (int k = 0; k <= whole; ++k) text += static_cast<char>('0' + random() % 10);
        if (decimals > 0) text += '.';
        for (int k = 0; k < decimals; ++k) text += static_cast<char>('0' + random() % 10);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        // std::from_chars does not accept a leading '+', so the reference reads "+7.25" without it
        // while ReadStrictReal gets the full text.
        const std::string_view digits =
            text[0] == '+' ? std::string_view(text).substr(1) : std::string_view(text);
        double exact = 0.0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), exact);
        // A text counts as a number only when from_chars reads all of it and the result is finite,
        // so "nan", "inf" and "12a" must all be refused.
        const bool number =
            ec == std::errc() && end == digits.data() + digits.size() && std::isfinite(exact);
        double value = 12345.0;
        ASSERT_EQ(ReadStrictReal(text, value), number) << text;
        if (number) {
            // == treats -0 and 0 as equal, so the sign bit is compared separately; "-0.000" must
            // read as -0.
            EXPECT_EQ(std::signbit(value), std::signbit(exact)) << text;
            EXPECT_EQ(value, exact) << text;
        }
    }
}

TEST_F(ObjectsTest, BrokenOrMissingRouteFilesStopTheStart) {
    TouchFiles({"m.mvm"});
    WriteLines("routes/r/objects.ref", {"pole\tm.mvm\tp.bmp"});
    const struct {
        std::vector<std::string> lines;
        std::string error; // after "routes\\r\\route1.map: ", the file named once
    } broken[] = {
        {{"pole;10;20;0;0;0;90", "12"}, "line 1: field 7 is not closed by ',' or ';'"},
        {{"pole;10;twenty;0;0;0;90;", "12"}, "line 1: field 3 (y)=twenty не число"},
        {{"", "x", "pole;1;2;3;4;5;6;", ""}, "line 1: field 1 is not closed by ',' or ';'"},
        {{"pole;1;2;3;4;5;6;", "", "pole;1;2;3;4;5;x;", ""},
         "line 3: field 7 (heading)=x не число"},
        {{"pole;1;2;3;4;5;6.5.2;", ""}, "line 1: field 7 (heading)=6.5.2 лишнее после числа"},
        {{"pole;1e300;2;3;4;5;6;", ""}, "line 1: field 2 (x)=1e300 вне -1e+07..1e+07"},
        {{"pole;1;2;nan;4;5;6;", ""}, "line 1: field 4 (z)=nan не конечное число"},
    };
    for (const auto& c : broken) {
        WriteLines("routes/r/route1.map", c.lines);
        std::string error;
        try {
            LoadRouteMap("routes\\r");
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, "routes\\r\\route1.map: " + c.error);
    }
    // After that, a missing map, a missing objects.ref behind an intact map, and a data folder
    // with no traffic.ref written in this test must each end the load.
    std::filesystem::remove("routes/r/route1.map");
    EXPECT_THROW(LoadRouteMap("routes\\r"), std::runtime_error);
    WriteLines("routes/r/route1.map", {"pole;1;2;3;4;5;6;", ""});
    std::filesystem::remove("routes/r/objects.ref");
    EXPECT_THROW(LoadRouteMap("routes\\r"), std::runtime_error);
    EXPECT_THROW(LoadTrafficRef("data\\"), std::runtime_error);
}

// Files saved with a UTF-8 byte-order mark read as written; a last line without its line
// end is read like the others and named once; a map without an object says so.
TEST_F(ObjectsTest, MarkedCutOrEmptyFilesAreNamed) {
    TouchFiles({"m.mvm", "p.bmp", "n.bmp"});
    WriteLines("data/w.mvm", {"x"});
    WriteLines("data/w.bmp", {"x"});
    // Each of the three files starts with the UTF-8 byte-order mark and uses \r\n line ends. No
    // load error may follow, and the first entry names must read without the mark.
    WriteBytes("routes/r/objects.ref", "\xEF\xBB\xBF[smooth]\r\npole\tm.mvm\tp.bmp\r\n");
    WriteBytes("routes/r/route1.map", "\xEF\xBB\xBFpole;1;2;3;0;0;90;\r\n12\r\n");
    WriteBytes("data/traffic.ref", "\xEF\xBB\xBFwagon\tw.mvm\tw.bmp\r\n");
    LoadTrafficRef("data\\");
    LoadRouteMap("routes\\r");
    EXPECT_EQ(LoadErrorsSnapshot(), std::vector<std::string>{});
    EXPECT_EQ(ObjectTypes[1].Name, "wagon");
    EXPECT_EQ(ObjectSmoothByName("pole"), 1);
    EXPECT_EQ(SceneryObjects[1].TypeName, "pole");

    // Each case cuts the last line end of one file and leaves the other two whole, expecting a
    // single message that names that file and line.
    const struct {
        const char* file;
        std::string bytes;
        std::string cutLine;
    } cuts[] = {
        // The second post's label "15" cut to "1".
        {"routes/r/route1.map",
         CutLines({"pole;1;2;3;0;0;90;", "12", "pole;7;8;9;0;0;90;", "15"}, 1),
         "routes\\r\\route1.map: line 4: "},
        // The second entry's night texture cut off at the tab before it.
        {"routes/r/objects.ref",
         CutLines({"pole\tm.mvm\tp.bmp\tn.bmp", "post\tm.mvm\tp.bmp\tn.bmp"}, 16),
         "routes\\r\\objects.ref: line 2: "},
        {"data/traffic.ref", CutLines({"wagon\tw.mvm\tw.bmp", "car\tw.mvm\tw.bmp\tn.bmp"}, 15),
         "data\\traffic.ref: line 2: "},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.file);
        // Objects and errors are cleared and all three files rewritten whole before the cut one is
        // written, so only that file's cut shows.
        ResetObjects();
        ResetLoadErrors();
        WriteBytes("routes/r/route1.map", "pole;1;2;3;0;0;90;\r\n12\r\n");
        WriteBytes("routes/r/objects.ref", "pole\tm.mvm\tp.bmp\r\n");
        WriteBytes("data/traffic.ref", "wagon\tw.mvm\tw.bmp\r\n");
        WriteBytes(c.file, c.bytes);
        LoadTrafficRef("data\\");
        LoadRouteMap("routes\\r");
        EXPECT_EQ(LoadErrorsSnapshot(),
                  std::vector<std::string>{c.cutLine + "последняя строка без конца строки (файл "
                                                       "мог быть обрезан), строка прочитана"});
    }
    // These counts come from the last case: wagon and car from the traffic catalogue, then pole
    // from objects.ref.
    EXPECT_EQ(ObjectTypeCount, 3); // the unended catalogue line is an entry
    EXPECT_EQ(ObjectTypes[2].Name, "car");
    EXPECT_NE(ObjectTypes[2].Model, 0);

    ResetObjects();
    ResetLoadErrors();
    WriteLines("routes/r/objects.ref", {"pole\tm.mvm\tp.bmp"});
    // A map holding only a blank line gives a single message naming the file, and no exception.
    WriteLines("routes/r/route1.map", {""});
    LoadRouteMap("routes\\r");
    EXPECT_EQ(LoadErrorsSnapshot(),
              std::vector<std::string>{"routes\\r\\route1.map: нет ни одного объекта"});
}

TEST_F(ObjectsTest, TrafficCatalogueReportsItsOwnTexts) {
    WriteLines("data/w.mvm", {"x"});
    WriteLines("data/w.bmp", {"x"});
    // Comment and blank lines add no entry. wagon's missing night texture leaves NightTexture at 0
    // while its model and day texture load, and car's missing model and texture are each named
    // with the traffic wording.
    WriteLines("data/traffic.ref",
               {"; wagons", "", "wagon\tw.mvm\tw.bmp\twn.bmp", "car\tc.mvm\tc.bmp"});
    LoadTrafficRef("data\\");
    ASSERT_EQ(ObjectTypeCount, 2);
    EXPECT_NE(ObjectTypes[1].Model, 0);
    EXPECT_NE(ObjectTypes[1].DayTexture, 0);
    EXPECT_EQ(ObjectTypes[1].NightTexture, 0);
    EXPECT_TRUE(HasError("не найден файл ночной текстуры траффика data\\wn.bmp"));
    EXPECT_TRUE(HasError("не найден файл модели траффика data\\c.mvm"));
    EXPECT_TRUE(HasError("не найден файл текстуры траффика data\\c.bmp"));
}

TEST_F(ObjectsTest, PlacementBesideTheTrack) {
    // By the expectations, on these 10 segments an object at segment k lands at X = 1 + 10 (k -
    // 1), 3 off the track; segment 99 clamps to 10 and gives 91. Route 2 heads -90, so its offset
    // is added to Y 5 instead of subtracted.
    LoadStraightRoute(10, 10.0);
    struct Case {
        const char* name;
        int route;
        int32_t segment;
        double wantX, wantY, wantHeading;
        int32_t wantSegment;
    } cases[] = {
        {"segment 0 clamps to 1", 1, 0, 1, -3, 90, 1},
        {"beyond the count clamps to the last", 1, 99, 91, -3, 90, 10},
        {"route 2 still moves toward the next segment", 2, 4, 31, 5 + 3, -90, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Route = c.route;
        TrackSegmentCount = TrackSegmentCounts[c.route];
        PlaceObjectAtSegment("board", c.segment, 3.0);
        const TSceneryObject& o = SceneryObjects[SceneryObjectCount];
        EXPECT_NEAR(o.X, c.wantX, 1e-4);
        EXPECT_NEAR(o.Y, c.wantY, 1e-4);
        EXPECT_NEAR(o.Heading, c.wantHeading, 1e-4);
        EXPECT_EQ(LastPlacedSegment, c.wantSegment);
        EXPECT_NEAR(LastPlacedX, c.wantX, 1e-4);
    }
    // PlaceObjectAhead measures 10 ahead of the lead section's X of 25 with CurrentSegment 3,
    // which gives X 35 on segment 4. LastPlacedY stays on the track line at 0, while the object
    // stands 3 to the side at Y -3 and 1.5 up.
    Route = 1;
    TrackSegmentCount = 10;
    LeadSection().X = 25;
    CurrentSegment = 3;
    PlaceObjectAhead("sign", 10.0, 3.0, 1.5f);
    const TSceneryObject& o = SceneryObjects[SceneryObjectCount];
    EXPECT_NEAR(o.X, 35, 1e-4);
    EXPECT_NEAR(o.Y, -3, 1e-4);
    EXPECT_NEAR(o.Z, 1.5, 1e-4);
    EXPECT_NEAR(o.Heading, 90, 1e-4);
    EXPECT_EQ(LastPlacedSegment, 4);
    EXPECT_NEAR(LastPlacedY, 0, 1e-9);
}

} // namespace
