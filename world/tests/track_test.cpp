#include "world/tests/world_fixture.h"

#include <cmath>
#include <stdexcept>

namespace {

struct MoveCase {
    const char* name;
    int32_t segment;
    double x, y, z;
    double distance;
    int32_t wantSegment;
    double wantX, wantY;
};

class TrackMoveTest : public WorldTest {};

TEST_F(TrackMoveTest, MovesAlongTheChainAndStopsAtItsEnds) {
    LoadStraightRoute(300, 10.0); // segment k runs from 10(k-1) to 10k
    const MoveCase cases[] = {
        {"zero move", 5, 43, 0, 0, 0, 5, 43, 0},
        {"within the segment", 5, 41, 0, 0, 3.5, 5, 44.5, 0},
        {"onto the end point (bounds included)", 5, 43, 0, 0, 7, 5, 50, 0},
        {"exact joint forward", 5, 43, 0, 0, 7.00005, 6, 50, 0},
        {"exact joint backward", 5, 43, 0, 0, -3.00005, 4, 40, 0},
        {"across joints backward", 5, 43, 0, 0, -25, 2, 18, 0},
        {"past the chain end forward", 300, 2995, 0, 0, 20, 300, 2995, 0},
        {"past the chain start backward", 1, 4, 0, 0, -20, 1, 4, 0},
        {"2000 m over 200 segments", 1, 5, 0, 0, 2000, 201, 2005, 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        double x = c.x, y = c.y, z = c.z, heading = -1, pitch = -1;
        int32_t segment = c.segment;
        TrackMove(x, y, z, c.distance, heading, pitch, segment, 1);
        EXPECT_EQ(segment, c.wantSegment);
        EXPECT_NEAR(x, c.wantX, 1e-3);
        EXPECT_NEAR(y, c.wantY, 1e-3);
        EXPECT_DOUBLE_EQ(heading, 0.0);
        EXPECT_DOUBLE_EQ(pitch, 0.0);
    }
}

TEST_F(TrackMoveTest, LongMoveAnswersTheLastSegmentsHeadingAndPitch) {
    std::vector<std::string> lines = StraightTrack(250, 10.0);
    // Segment 201 climbs 1 m while running along +y.
    lines[200] = TrackLine(2000, 0, 0, 2000, 10, 1, 200, 202);
    lines[201] = TrackLine(2000, 10, 1, 2010, 10, 1, 201, -2);
    lines.resize(202);
    WriteLines("routes/r/route1.trk", lines);
    WriteLines("routes/r/route2.trk", StraightTrack(5, 10.0));
    TrackLoadWith("routes\\r", false);
    double x = 0, y = 0, z = 0, heading = 0, pitch = 0;
    int32_t segment = 1;
    TrackMove(x, y, z, 2005, heading, pitch, segment, 1);
    EXPECT_EQ(segment, 201);
    EXPECT_DOUBLE_EQ(heading, 90.0);
    EXPECT_NEAR(pitch, std::asin(1 / std::sqrt(101.0)), 1e-6);
}

TEST_F(TrackMoveTest, TrackTwoTurnsHeadingAndPitchButItsCopyDoesNot) {
    Route = 2;
    // Track 2 runs along -y (heading 270) and falls 1 m per 10 m.
    std::vector<std::string> two;
    for (int i = 1; i <= 3; ++i)
        two.push_back(TrackLine(0, -10.0 * (i - 1), -(i - 1.0), 0, -10.0 * i, -i,
                                i == 1 ? -1 : i - 1, i == 3 ? -2 : i + 1));
    WriteLines("routes/r/route1.trk", StraightTrack(10, 10.0));
    WriteLines("routes/r/route2.trk", two);
    TrackLoadWith("routes\\r", false);
    ASSERT_EQ(TrackSegmentCounts[3], 3); // sized to the active track, not to track 1
    const double slope = std::asin(-1 / std::sqrt(101.0));
    for (uint8_t track : {uint8_t{2}, uint8_t{3}}) {
        SCOPED_TRACE(track);
        double x = 0, y = -5, z = -0.5, heading = 0, pitch = 0;
        int32_t segment = 1;
        TrackMove(x, y, z, 0.0, heading, pitch, segment, track);
        EXPECT_DOUBLE_EQ(heading, track == 2 ? 450.0 : 270.0);
        EXPECT_NEAR(pitch, track == 2 ? -slope : slope, 1e-6);
    }
}

TEST_F(TrackMoveTest, LoopedOrDegenerateChainsEndTheMove) {
    // Two zero-length segments linked to each other in a circle.
    WriteLines("routes/r/route1.trk",
               {TrackLine(0, 0, 0, 0, 0, 0, 2, 2), TrackLine(0, 0, 0, 0, 0, 0, 1, 1)});
    WriteLines("routes/r/route2.trk", StraightTrack(2, 10.0));
    TrackLoadWith("routes\\r", false);
    double x = 0, y = 0, z = 0, heading = 0, pitch = 0;
    int32_t segment = 1;
    TrackMove(x, y, z, 1e9, heading, pitch, segment, 1);
    EXPECT_TRUE(segment == 1 || segment == 2);
    EXPECT_DOUBLE_EQ(x, 0.0);
    // Out-of-range segments and tracks leave the point alone.
    segment = 3;
    TrackMove(x, y, z, 5, heading, pitch, segment, 1);
    EXPECT_EQ(segment, 3);
    segment = 1;
    TrackMove(x, y, z, 5, heading, pitch, segment, 4);
    EXPECT_DOUBLE_EQ(x, 0.0);
}

TEST_F(TrackMoveTest, RingOfRealSegmentsIsFollowedRoundAndRound) {
    // A 40 m square ring: a long move laps it many times rather than stopping short.
    WriteLines("routes/r/route1.trk",
               {TrackLine(0, 0, 0, 10, 0, 0, 4, 2), TrackLine(10, 0, 0, 10, 10, 0, 1, 3),
                TrackLine(10, 10, 0, 0, 10, 0, 2, 4), TrackLine(0, 10, 0, 0, 0, 0, 3, 1)});
    WriteLines("routes/r/route2.trk", StraightTrack(2, 10.0));
    TrackLoadWith("routes\\r", false);
    const MoveCase cases[] = {
        {"25 laps and 5 m forward", 1, 0, 0, 0, 1005, 1, 5, 0},
        {"25 laps and 5 m backward", 1, 0, 0, 0, -1005, 4, 0, 5},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        double x = c.x, y = c.y, z = c.z, heading = 0, pitch = 0;
        int32_t segment = c.segment;
        TrackMove(x, y, z, c.distance, heading, pitch, segment, 1);
        EXPECT_EQ(segment, c.wantSegment);
        EXPECT_NEAR(x, c.wantX, 1e-3);
        EXPECT_NEAR(y, c.wantY, 1e-3);
    }
}

TEST(TrackSegmentHeadingTest, CountsCounterclockwiseFromX) {
    struct Case {

        float x2, y2;
        double want;
    } cases[] = {{1, 0, 0},     {1, 1, 45},   {0, 1, 90},  {-1, 0, 180},
                 {-1, -1, 225}, {0, -1, 270}, {1, -1, 315}};
    for (const Case& c : cases) {
        TTrackSegment s;
        s.X2 = c.x2;
        s.Y2 = c.y2;
        EXPECT_NEAR(TrackSegmentHeading(s), c.want, 1e-9) << c.x2 << "," << c.y2;
    }
}

class JointCurveTest : public WorldTest {};

TEST_F(JointCurveTest, HeadingFollowsTheChordsThenTheSegment) {
    // Segment 1 along +x; segment 2 starts 100 m on, shifted 10 m to the left. The curve
    // joins neighbours by index: the two are not linked, as they do not meet.
    const std::vector<std::string> lines = {TrackLine(0, 0, 0, 100, 0, 0, -1, -2, "b"),
                                            TrackLine(100, 10, 0, 200, 10, 0, -1, -2)};
    WriteLines("routes/r/route1.trk", lines);
    WriteLines("routes/r/route2.trk", lines);
    TrackLoadWith("routes\\r", false);
    struct Case {
        double x, wantHeading;
    } cases[] = {
        {0, std::atan2(10, 100) * 180 / M_PI}, // t = 0: chord P0 -> P3
        {50, std::atan2(10, 30) * 180 / M_PI}, // t = 0.5: chord P1 -> P2
        {75, 0.0},                             // t = 0.75: the segment itself
    };
    for (const Case& c : cases) {
        double ox = 0, oy = 0, oh = 0;
        TrackJointCurvePoint(1, ox, oy, c.x, 0, oh);
        EXPECT_NEAR(oh, c.wantHeading, 1e-3) << c.x;
    }
    double ox = 0, oy = 0, oh = 0;
    TrackJointCurvePoint(1, ox, oy, 50, 0, oh);
    EXPECT_NEAR(ox, 50.0, 1e-9); // the Bezier's midpoint of P0, P1, P2, P3
    EXPECT_NEAR(oy, 5.0, 1e-9);
    // Route 2 uses the segment before by index and turns the late heading by 180.
    Route = 2;
    TrackSegmentCount = 2;
    TrackJointCurvePoint(2, ox, oy, 200 - 75, 10, oh);
    EXPECT_NEAR(oh, 180.0, 1e-9);
    // No neighbour by index: the point stays on the straight track.
    TrackJointCurvePoint(1, ox, oy, 30, 0, oh);
    EXPECT_DOUBLE_EQ(ox, 30.0);
}

class TrackLoadTest : public WorldTest {
protected:
    // Loads `route1` beside a short track 2: what the start's failure says, or nothing.
    static std::string LoadFailure(const std::vector<std::string>& route1) {
        WriteLines("routes/r/route1.trk", route1);
        WriteLines("routes/r/route2.trk", StraightTrack(2, 10.0));
        try {
            TrackLoadWith("routes\\r", false);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(TrackLoadTest, SpeedFileLimitsRangesInEitherOrder) {
    struct Case {
        const char* name;
        bool klub;
        std::vector<std::string> lines;
        std::vector<std::pair<int, int>> want; // segment, limit
        std::string error = "";                // the load errors, after the file name
        std::string error2 = "";
    } cases[] = {
        {"reversed range", false, {"20\t10\t60\tx"}, {{9, 0}, {10, 60}, {20, 60}, {21, 0}}},
        {"KLUB adds 3", true, {"10\t20\t60\t0"}, {{10, 63}, {20, 63}}},
        {"ends never limited", false, {"0\t50\t40\t0"}, {{1, 40}, {49, 40}, {50, 0}}},
        {"comments and later lines",
         false,
         {";c", "", "1\t5\t40\t0", "3\t3\t25\t0"},
         {{2, 40}, {3, 25}}},
        // The files' integer reading: no number is 0, a fraction is cut off.
        {"a first segment that is no number",
         false,
         {"a\t5\t40\t0", "6\t6\t30\t0"},
         {{1, 40}, {5, 40}, {6, 30}},
         "line 1: first segment=a не целое число, взято 1"},
        {"text after the speed",
         false,
         {"1\t5\t40km\t0"},
         {{3, 40}},
         "line 1: speed=40km лишнее после числа, взято 40"},
        {"a speed with a fraction",
         false,
         {"1\t5\t100.5\t0"},
         {{3, 100}},
         "line 1: speed=100.5 не целое число, взято 100"},
        // Its 0 would lift the limit.
        {"a speed that is no number",
         false,
         {"1\t30\t80\t0", "10\t20\tx\t0"},
         {{10, 80}},
         "line 2: speed=x не целое число, строка пропущена"},
        // Limits are kept in 16 bits: none of these may wrap into another limit.
        {"65536 is no 'no limit'",
         false,
         {"1\t30\t80\t0", "10\t20\t65536\t0"},
         {{10, 80}, {20, 80}},
         "line 2: speed=65536 вне 0..400, строка пропущена"},
        {"40000 is no negative limit",
         true,
         {"10\t20\t40000\t0"},
         {{10, 0}, {20, 0}},
         "line 1: speed=40000 вне 0..400, строка пропущена"},
        {"negative limit",
         false,
         {"10\t20\t-5\t0"},
         {{10, 0}},
         "line 1: speed=-5 вне 0..400, строка пропущена"},
        {"highest limit", true, {"10\t20\t400\t0"}, {{10, 403}}},
        // Indices off the track are passed over: the line limits the rest.
        {"range beyond the track",
         false,
         {"40\t70\t60\t0"},
         {{39, 0}, {40, 60}, {49, 60}, {50, 0}},
         "line 1: last segment=70 вне 1..49, взято 49"},
        {"range before the track",
         true,
         {"-3\t12\t120\t0"},
         {{1, 123}, {12, 123}, {13, 0}},
         "line 1: first segment=-3 вне 1..49, взято 1"},
        {"range over the whole track and beyond",
         false,
         {"1\t400\t120\t0", "-3\t49\t100\t0"},
         {{1, 100}, {49, 100}, {50, 0}},
         "line 1: last segment=400 вне 1..49, взято 49",
         "line 2: first segment=-3 вне 1..49, взято 1"},
        {"range wholly off the track",
         false,
         {"-20\t-1\t60\t0", "60\t50\t60\t0"},
         {{1, 0}, {49, 0}, {50, 0}},
         "line 1: отрезки -20..-1 вне пути (ограничения на 1..49), строка ничего не ограничивает",
         "line 2: отрезки 50..60 вне пути (ограничения на 1..49), строка ничего не ограничивает"},
        {"no line of limits",
         false,
         {"; first\tlast\tkm/h", ""},
         {{1, 0}},
         "нет ни одной строки ограничений, путь без ограничений скорости"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLoadErrors();
        WriteLines("routes/r/speeds1.dat", c.lines);
        LoadStraightRoute(50, 10.0, c.klub);
        for (auto [segment, limit] : c.want)
            EXPECT_EQ(Tracks[1][segment].SpeedLimit, limit) << segment;
        EXPECT_EQ(Tracks[3][10].SpeedLimit, 0); // the copy keeps no limits
        std::vector<std::string> want;
        for (const std::string& error : {c.error, c.error2})
            if (!error.empty()) want.push_back("routes\\r\\speeds1.dat: " + error);
        EXPECT_EQ(LoadErrorsSnapshot(), want);
    }
}

// Lines are segments by place and links by number: a line repeated, dropped or moved
// breaks the chain where its links meet, and the route would no longer be the file's.
TEST_F(TrackLoadTest, ChainBrokenByItsLinesStopsTheStart) {
    struct Case {
        const char* name;
        void (*damage)(std::vector<std::string>&);
        std::string error; // empty: the track loads
    } cases[] = {
        {"whole", [](std::vector<std::string>&) {}, ""},
        {"line 5 repeated", [](std::vector<std::string>& l) { l.insert(l.begin() + 5, l[4]); },
         "line 6: field 8 (next segment)=6: segment 6 is linked to itself"},
        {"line 5 missing", [](std::vector<std::string>& l) { l.erase(l.begin() + 4); },
         "line 5: field 7 (previous segment)=5: segment 5 is linked to itself"},
        {"lines 5 and 6 swapped", [](std::vector<std::string>& l) { std::swap(l[4], l[5]); },
         "line 5: field 7 (previous segment)=5: segment 5 is linked to itself"},
        {"lines 3 and 8 swapped", [](std::vector<std::string>& l) { std::swap(l[2], l[7]); },
         "line 2: field 8 (next segment)=3: segment 2 ends 50.0 m from the start of segment 3, its "
         "next one"},
        {"a link to the wrong segment",
         [](std::vector<std::string>& l) { l[6] = TrackLine(60, 0, 0, 70, 0, 0, 3, 8); },
         "line 7: field 7 (previous segment)=3: segment 7 starts 30.0 m from the end of segment 3, "
         "its previous one"},
        {"a branch joining the line",
         [](std::vector<std::string>& l) { l.push_back(TrackLine(40, 30, 0, 40, 0, 0, -1, 5)); },
         ""},
        {"joints within half a metre",
         [](std::vector<std::string>& l) { l[6] = TrackLine(60.4, 0, 0, 70, 0, 0, 6, 8); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = StraightTrack(10, 10.0);
        c.damage(lines);
        EXPECT_EQ(LoadFailure(lines), c.error.empty()
                                          ? ""
                                          : "routes\\r\\route1.trk: " + c.error +
                                                ": a line repeated, missing or out of order");
    }
}

// The catenary kind and the distance mark are integers of the files' reading: the number
// that begins the field, no number 0; the catenary keeps its low 8 bits. What is not used
// as written is named.
TEST_F(TrackLoadTest, CatenaryAndDistanceFieldsAreReadAsTheFilesIntegers) {
    struct Case {
        const char* fields; // line 3's fields 10 and 11
        int catenary, chainage;
        std::string named = ""; // the load error, after the file and line
    } cases[] = {
        {"2,2500", 2, 2500},
        {",", 0, 0},
        {" 3 ,+700", 3, 700},
        {"255,-20000000", 255, -20000000},
        {"281,2500", 25, 2500, "field 10 (catenary)=281 взяты младшие 8 бит, взято 25"},
        {"-1,2500", 255, 2500, "field 10 (catenary)=-1 взяты младшие 8 бит, взято 255"},
        {"25Hz,2500", 25, 2500, "field 10 (catenary)=25Hz лишнее после числа, взято 25"},
        {"x,2500", 0, 2500, "field 10 (catenary)=x не целое число, взято 0"},
        {"2,400.5", 2, 400, "field 11 (distance mark)=400.5 не целое число, взято 400"},
        {"2,-40.5", 2, 40, "field 11 (distance mark)=-40.5 не целое число, взято 40"},
        {"2,km", 2, 0, "field 11 (distance mark)=km не целое число, взято 0"},
        {"2,2147483648", 2, 2147483647,
         "field 11 (distance mark)=2147483648 вне -2147483648..2147483647, взято 2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        std::vector<std::string> lines = StraightTrack(5, 10.0);
        lines[2] = std::string("20,0,0,30,0,0,2,4,0,") + c.fields + ";";
        ResetLoadErrors();
        EXPECT_EQ(LoadFailure(lines), "");
        EXPECT_EQ(Tracks[1][3].Catenary, c.catenary);
        EXPECT_EQ(Tracks[1][3].Chainage, c.chainage);
        EXPECT_EQ(LoadErrorsSnapshot(),
                  c.named.empty()
                      ? std::vector<std::string>{}
                      : std::vector<std::string>{"routes\\r\\route1.trk: line 3: " + c.named});
    }
}

// A link names a segment of the file or none: one to nowhere would end the chain where
// the file does not. A link is an integer of the files' reading ("2.5" is 2).
TEST_F(TrackLoadTest, LinksNameSegmentsOfTheFileOrStopTheStart) {
    struct Case {
        const char *prev, *next;
        std::string error;      // empty: the track loads
        int32_t wantPrev = 0;   // where it loads
        std::string named = ""; // where it loads: the load error
    } cases[] = {
        {"-1", "-2", "", -1},
        {"2", "-2", "", 2},
        {"2.5", "-2", "", 2, "field 7 (previous segment)=2.5 не целое число, взято 2"},
        {"9", "-2", "field 7 (previous segment)=9 вне -1..3"},
        {"0", "-2", "field 7 (previous segment)=0 не отрезок и не -1 (нет соседа)"},
        {"-2", "-2", "field 7 (previous segment)=-2 вне -1..2147483647"},
        {"-1", "-1", "field 8 (next segment)=-1 не отрезок и не -2 (нет соседа)"},
        {"-1", "0", "field 8 (next segment)=0 не отрезок и не -2 (нет соседа)"},
        {"-1", "4", "field 8 (next segment)=4 вне -2..3"},
        {"-1", "x", "field 8 (next segment)=x не целое число"},
        // "-1.5" reads 1, which does not join: the refusal names the link as it was used.
        {"-1.5", "-2",
         "field 7 (previous segment)=1: segment 3 starts 10.0 m from the end of segment 1, its "
         "previous one: a line repeated, missing or out of order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        ResetLoadErrors();
        // Segment 3 continues segment 2 where it ends.
        const std::vector<std::string> lines = {
            TrackLine(0, 0, 0, 10, 0, 0, -1, -2), TrackLine(10, 0, 0, 20, 0, 0, -1, -2),
            std::string("20,0,0,30,0,0,") + c.prev + "," + c.next + ",0,1,;"};
        const std::string error = LoadFailure(lines);
        EXPECT_EQ(error, c.error.empty() ? "" : "routes\\r\\route1.trk: line 3: " + c.error);
        if (c.error.empty()) {
            EXPECT_EQ(Tracks[1][3].PrevSegment, c.wantPrev);
            EXPECT_EQ(LoadErrorsSnapshot(),
                      c.named.empty()
                          ? std::vector<std::string>{}
                          : std::vector<std::string>{"routes\\r\\route1.trk: line 3: " + c.named});
        }
    }
}

TEST_F(TrackLoadTest, FieldsAndDerivedValues) {
    WriteLines("routes/r/route1.trk",
               {"0;0;0,3.5,4,0;-1;-2;abcdefg;4;12345;extra", TrackLine(-1, 0, 0, 0, 0, 0, -1, 1)});
    WriteLines("routes/r/route2.trk", StraightTrack(1, 10.0));
    TrackLoadWith("routes\\r", false);
    const TTrackSegment& s = Tracks[1][1];
    EXPECT_FLOAT_EQ(s.PlanLength, std::sqrt(3.5f * 3.5f + 16.0f));
    EXPECT_EQ(s.Tag, "abcde");
    EXPECT_EQ(s.Catenary, 4);
    EXPECT_EQ(s.Chainage, 12345);
    EXPECT_EQ(ChainageKilometre(s.Chainage), 13);
    EXPECT_EQ(ChainagePicket(s.Chainage), 3);
    EXPECT_EQ(ChainagePicket(12960), 10);
    EXPECT_EQ(ChainagePicket(12250), 2); // 2.5 rounds to even
    EXPECT_EQ(Tracks[1][2].PrevSegment, -1);
    EXPECT_EQ(Tracks[1][2].NextSegment, 1);
    EXPECT_EQ(LoadErrorsSnapshot(), std::vector<std::string>{});
}

// A file saved with a UTF-8 byte-order mark reads as written; a last line without its
// line end is read like the others and named once (the file may have been cut there).
TEST_F(TrackLoadTest, MarkedOrUnendedFiles) {
    const std::vector<std::string> track = StraightTrack(4, 10.0);
    WriteLines("routes/r/route2.trk", StraightTrack(4, 10.0));
    WriteBytes("routes/r/route1.trk", "\xEF\xBB\xBF" + CutLines(track, std::string::npos) + "\r\n");
    WriteBytes("routes/r/speeds1.dat", "\xEF\xBB\xBF"
                                       "1\t3\t40\tx\r\n");
    TrackLoadWith("routes\\r", false);
    EXPECT_EQ(LoadErrorsSnapshot(), std::vector<std::string>{});
    EXPECT_EQ(TrackSegmentCount, 4);
    EXPECT_EQ(Tracks[1][1].SpeedLimit, 40);

    const std::string unended =
        ": последняя строка без конца строки (файл мог быть обрезан), строка прочитана";
    ResetLoadErrors();
    WriteBytes("routes/r/speeds1.dat", CutLines({";first\tlast\tkm/h", "1\t3\t60"}, 7));
    TrackLoadWith("routes\\r", false);
    EXPECT_EQ(Tracks[1][3].SpeedLimit, 60);
    EXPECT_EQ(LoadErrorsSnapshot(),
              std::vector<std::string>{"routes\\r\\speeds1.dat: line 2" + unended});

    ResetLoadErrors();
    WriteBytes("routes/r/speeds1.dat", "1\t3\t40\tx\r\n");
    WriteBytes("routes/r/route1.trk", CutLines(track, std::string::npos));
    TrackLoadWith("routes\\r", false);
    EXPECT_EQ(TrackSegmentCount, 4);
    EXPECT_EQ(Tracks[1][4].Chainage, 4000);
    EXPECT_EQ(LoadErrorsSnapshot(),
              std::vector<std::string>{"routes\\r\\route1.trk: line 4" + unended});
}

TEST_F(TrackLoadTest, MissingOrMalformedFilesStopTheStart) {
    struct Case {
        const char* name;
        std::vector<std::string> route1;
    } cases[] = {
        {"empty line",
         {TrackLine(0, 0, 0, 1, 0, 0, -1, 2), "", TrackLine(1, 0, 0, 2, 0, 0, 1, -2)}},
        {"text coordinate", {"0,0,zero,1,0,0,-1,-2,0,1;"}},
        {"missing link", {"0,0,0,1,0,0,-1"}},
    };
    WriteLines("routes/r/route2.trk", StraightTrack(2, 10.0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLines("routes/r/route1.trk", c.route1);
        EXPECT_THROW(TrackLoadWith("routes\\r", false), std::runtime_error);
    }
    std::filesystem::remove("routes/r/route2.trk");
    WriteLines("routes/r/route1.trk", StraightTrack(2, 10.0));
    EXPECT_THROW(TrackLoadWith("routes\\r", false), std::runtime_error);
}

} // namespace
