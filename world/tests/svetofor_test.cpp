#include "world/tests/world_fixture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

class SvetoforTest : public WorldTest {
protected:
    // 30 segments of 10 m on each track; track 1 signals given as (segment, kind, name,
    // marker) lines, track 2 one signal.
    void LoadSignals(const std::vector<std::string>& track1, int segments = 30) {
        LoadStraightRoute(segments, 10.0);
        WriteLines("routes/r/svetofor1.dat", track1);
        WriteLines("routes/r/svetofor2.dat", {"; track 2", "20\tab_line\tD\t"});
        LoadSvetofors("routes\\r");
    }
    static std::string Line(int segment, const std::string& kind, const std::string& name,
                            const std::string& marker = "") {
        return std::to_string(segment) + "\t" + kind + "\t" + name + "\t" + marker;
    }
    std::vector<int32_t> Aspects() const {
        std::vector<int32_t> a;
        for (int32_t i = 1; i <= SvetoforTrack1Count; ++i) a.push_back(Svetofors[i].Aspect);
        return a;
    }
    std::vector<int32_t> Codes() const {
        std::vector<int32_t> c;
        for (int32_t i = 1; i <= SvetoforTrack1Count; ++i) c.push_back(Svetofors[i].Code);
        return c;
    }
};

TEST_F(SvetoforTest, PlacesSignalsAndTheirBlockSections) {
    LoadSignals({"", Line(5, "ab_line", "A"), Line(15, "ab_line", "B"), Line(25, "ab_line", "C")});
    ASSERT_EQ(SvetoforTrack1Count, 3);
    ASSERT_EQ(SvetoforCount, 4);
    const TSvetofor& a = Svetofors[1];
    EXPECT_EQ(a.SectionCount, 4);
    EXPECT_EQ(a.Section[1], 1);
    EXPECT_EQ(a.Section[4], 4);
    EXPECT_DOUBLE_EQ(a.X, 45.0); // the first 5 m step point on segment 5
    EXPECT_DOUBLE_EQ(a.Y, -2.5); // right of the direction of travel
    EXPECT_DOUBLE_EQ(a.Heading, 90.0);
    EXPECT_EQ(a.Aspect, 1);
    EXPECT_EQ(a.Code, 1);
    EXPECT_EQ(Svetofors[2].SectionCount, 10);
    EXPECT_EQ(Svetofors[2].Section[1], 5);
    // Track 2 walks back from its far end in 10 m steps.
    const TSvetofor& d = Svetofors[4];
    EXPECT_EQ(d.Section[1], 30);
    EXPECT_EQ(d.Section[d.SectionCount], 21);
    EXPECT_NEAR(d.X, 190.0, 1e-9);
    EXPECT_NEAR(d.Y, 7.5, 1e-9); // right of travel toward -x
    EXPECT_NEAR(std::fmod(d.Heading + 720.0, 360.0), 270.0, 1e-9);
}

// The walk never goes back: two lines naming one segment, or a lower segment after a
// higher one, give the later signal an empty block where the earlier one stands; named.
TEST_F(SvetoforTest, SignalsOutOfOrderGetAnEmptyBlockWhereTheOtherStands) {
    const std::string stands = ": the signal stands where that one stands, with an empty block";
    struct Case {
        const char* name;
        int track;
        std::vector<std::string> lines;
        std::string named; // empty: in order
    } cases[] = {
        {"rising on track 1", 1, {Line(5, "ab_line", "A"), Line(15, "ab_line", "B")}, ""},
        {"falling on track 2", 2, {Line(25, "ab_line", "A"), Line(15, "ab_line", "B")}, ""},
        {"a line repeated",
         1,
         {Line(5, "ab_line", "A"), Line(15, "ab_line", "B"), Line(15, "ab_line", "B")},
         "svetofor1.dat: line 3: segment 15 is that of the signal on line 2 (segment 15)" + stands},
        {"two lines swapped",
         1,
         {"; comment", Line(5, "ab_line", "A"), Line(25, "ab_line", "C"), Line(15, "ab_line", "B")},
         "svetofor1.dat: line 4: segment 15 lies behind the signal on line 3 (segment 25)" +
             stands},
        {"track 2 rising",
         2,
         {Line(15, "ab_line", "A"), Line(25, "ab_line", "B")},
         "svetofor2.dat: line 2: segment 25 lies ahead of the signal on line 1 (segment 15)" +
             stands},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadStraightRoute(30, 10.0);
        const std::vector<std::string> other = {c.track == 1 ? Line(20, "ab_line", "D")
                                                             : Line(5, "ab_line", "D")};
        WriteLines("routes/r/svetofor1.dat", c.track == 1 ? c.lines : other);
        WriteLines("routes/r/svetofor2.dat", c.track == 2 ? c.lines : other);
        ResetLoadErrors();
        ASSERT_NO_THROW(LoadSvetofors("routes\\r"));
        // Every line is a signal: the other track's keeps its number.
        const auto listed = std::count_if(c.lines.begin(), c.lines.end(),
                                          [](const std::string& l) { return l[0] != ';'; });
        EXPECT_EQ(SvetoforCount, listed + 1);
        const int32_t last = c.track == 1 ? SvetoforTrack1Count : SvetoforCount;
        const TSvetofor &later = Svetofors[last], &earlier = Svetofors[last - 1];
        if (c.named.empty()) {
            EXPECT_GT(later.SectionCount, 0);
            EXPECT_FALSE(HasErrorContaining("segment "));
            continue;
        }
        EXPECT_TRUE(HasErrorContaining("routes\\r\\" + c.named));
        EXPECT_EQ(later.SectionCount, 0);
        EXPECT_DOUBLE_EQ(later.X, earlier.X);
        EXPECT_DOUBLE_EQ(later.Y, earlier.Y);
    }
    // The signal after a repeated one has its block from where the walk stands.
    LoadSignals({Line(5, "ab_line", "A"), Line(15, "ab_line", "B"), Line(15, "ab_line", "B2"),
                 Line(25, "ab_line", "C")});
    EXPECT_EQ(Svetofors[4].SectionCount, 10);
    EXPECT_EQ(Svetofors[4].Section[1], 15);
}

// A kind is tested by its characters and none is refused: one that nothing reads is a
// plain block signal without a body, and named.
TEST_F(SvetoforTest, AKindNoneKnowsIsNamedAndWorks) {
    LoadSignals({Line(5, "ab_line", "A"), Line(10, "semaphore", "B"), Line(15, "zz", "C"),
                 Line(20, "ab_xo", "D")});
    ASSERT_EQ(SvetoforTrack1Count, 4);
    EXPECT_EQ(Svetofors[2].Kind, "semaphore");
    EXPECT_EQ(Svetofors[3].SectionCount, 5);
    for (const char* named : {"line 2: signal kind \"semaphore\"", "line 3: signal kind \"zz\""})
        EXPECT_TRUE(HasErrorContaining("routes\\r\\svetofor1.dat: " + std::string(named) +
                                       " is none the signals know"))
            << named;
    EXPECT_FALSE(HasErrorContaining("\"ab_xo\"")); // an exit signal's body, by its 5th
    UpdateSvetofors();
    EXPECT_EQ(Aspects(), (std::vector<int32_t>{4, 3, 2, 1}));
}

TEST_F(SvetoforTest, WalkStopsAtAChainEnd) {
    LoadSignals({Line(5, "ab_line", "A"), Line(30, "ab_line", "last")});
    EXPECT_EQ(Svetofors[2].Section[Svetofors[2].SectionCount], 29); // the walk ends on the track
    // A chain broken in the middle ends the walk with a message, not a hang.
    std::vector<std::string> broken = StraightTrack(30, 10.0);
    broken[2] = TrackLine(20, 0, 0, 30, 0, 0, 2, -2);
    WriteLines("routes/r/route1.trk", broken);
    WriteLines("routes/r/svetofor1.dat", {Line(5, "ab_line", "A"), Line(8, "ab_line", "B")});
    TrackLoadWith("routes\\r", false);
    ResetLoadErrors();
    LoadSvetofors("routes\\r");
    EXPECT_GE(ErrorLineCount, 1);
    EXPECT_EQ(Svetofors[2].SectionCount, 0);
    EXPECT_DOUBLE_EQ(Svetofors[2].X, Svetofors[1].X); // both where the walk stopped
}

// A segment is read leniently (the number that begins it, no number 0). One off the track
// is named and the walk stays on the track: past its end the signal stands at the end,
// before its start where the walk is, with an empty block. No line is refused or left
// out: the signals are numbered by their lines.
TEST_F(SvetoforTest, SegmentsAreReadLenientlyAndTheWalkStaysOnTheTrack) {
    const std::string notOn = " is not on track 1 (segments 1..30): the signal stands ";
    const std::string atEnd = notOn + "at the track's end";
    const std::string whereWalk = notOn + "where the walk is, with an empty block";
    struct Case {
        std::string field;
        int32_t segment;      // as read
        int32_t sectionCount; // of the second signal (the first stands on segment 5)
        double x;             // where it stands
        std::vector<std::string> named;
    } cases[] = {
        {"12", 12, 7, 115, {}},
        {"12abc", 12, 7, 115, {"segment=12abc лишнее после числа, взято 12"}},
        {"12.9", 12, 7, 115, {"segment=12.9 не целое число, взято 12"}},
        {"32.5", 32, 25, 295, {"segment=32.5 не целое число, взято 32", "segment 32" + atEnd}},
        {"999999", 999999, 25, 295, {"segment 999999" + atEnd}},
        {"70000000000",
         2147483647,
         25,
         295,
         {"segment=70000000000 вне -2147483648..2147483647, взято 2147483647",
          "segment 2147483647" + atEnd}},
        {"0", 0, 0, 45, {"segment 0" + whereWalk}},
        {"-1", -1, 0, 45, {"segment -1" + whereWalk}},
        {"x", 0, 0, 45, {"segment=x не целое число, взято 0", "segment 0" + whereWalk}},
        {"", 0, 0, 45, {"segment= пусто, взято 0", "segment 0" + whereWalk}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ResetLoadErrors();
        ASSERT_NO_THROW(LoadSignals({Line(5, "ab_line", "kept"), c.field + "\tab_line\tB\t"}));
        ASSERT_EQ(SvetoforTrack1Count, 2);
        EXPECT_EQ(SvetoforCount, 3); // track 2's signal keeps its number
        EXPECT_EQ(Svetofors[2].Segment, c.segment);
        EXPECT_EQ(Svetofors[2].SectionCount, c.sectionCount);
        EXPECT_DOUBLE_EQ(Svetofors[2].X, c.x);
        std::vector<std::string> named;
        for (const std::string& line : LoadErrorsSnapshot())
            if (line.starts_with("routes\\r\\svetofor1.dat")) named.push_back(line);
        std::vector<std::string> want;
        for (const std::string& text : c.named)
            want.push_back("routes\\r\\svetofor1.dat: line 2: " + text);
        EXPECT_EQ(named, want);
    }
    // Track 2 walks back: a segment below its start stands at the track's end (segment 1).
    LoadStraightRoute(30, 10.0);
    WriteLines("routes/r/svetofor1.dat", {Line(5, "ab_line", "A")});
    WriteLines("routes/r/svetofor2.dat", {Line(20, "ab_line", "D"), "-4\tab_line\tE"});
    ResetLoadErrors();
    LoadSvetofors("routes\\r");
    EXPECT_EQ(Svetofors[3].Section[Svetofors[3].SectionCount], 2);
    EXPECT_TRUE(HasErrorContaining(
        "svetofor2.dat: line 2: segment -4 is not on track 2 (segments 1..30): the signal stands "
        "at the track's end"));
    EXPECT_FALSE(HasErrorContaining("the track ends before"));
}

// A file saved with a UTF-8 byte-order mark reads as written; a last line without its line
// end is read and named; a file without a signal says so.
TEST_F(SvetoforTest, MarkedCutOrEmptyFilesAreNamed) {
    LoadStraightRoute(30, 10.0);
    for (const char* model :
         {"signal_enter", "signal_exit", "signal_line", "signal_pred", "sig_ukaz"})
        AddObjectType(model).Model = 1; // the signals' models, so only the files speak
    WriteBytes("routes/r/svetofor1.dat", "\xEF\xBB\xBF; signals\r\n" + Line(5, "ab_line", "A") +
                                             "\r\n" + Line(15, "ab_line", "B") + "\r\n");
    WriteLines("routes/r/svetofor2.dat", {Line(20, "ab_line", "D")});
    LoadSvetofors("routes\\r");
    EXPECT_EQ(LoadErrorsSnapshot(), std::vector<std::string>{});
    EXPECT_EQ(SvetoforTrack1Count, 2);

    // The last line without its line end (perhaps cut after its name's first letters).
    ResetLoadErrors();
    WriteBytes("routes/r/svetofor1.dat",
               CutLines({Line(5, "ab_line", "A"), Line(15, "ab_line", "B"),
                         Line(25, "ab_exit", "Chekhov")},
                        13));
    LoadSvetofors("routes\\r");
    EXPECT_EQ(SvetoforTrack1Count, 3);
    EXPECT_EQ(Svetofors[3].Name, "Ch");
    EXPECT_EQ(SvetoforCount, 4);
    EXPECT_EQ(LoadErrorsSnapshot(),
              std::vector<std::string>{"routes\\r\\svetofor1.dat: line 3: последняя строка без "
                                       "конца строки (файл мог быть обрезан), строка прочитана"});

    ResetLoadErrors();
    WriteLines("routes/r/svetofor1.dat", {"; no signals yet", ""});
    LoadSvetofors("routes\\r");
    EXPECT_EQ(SvetoforTrack1Count, 0);
    EXPECT_EQ(LoadErrorsSnapshot(),
              std::vector<std::string>{
                  "routes\\r\\svetofor1.dat: нет ни одного светофора, путь 1 без светофоров"});
}

TEST_F(SvetoforTest, LongSectionsAndFullTablesAreCut) {
    // A block of 597 segments, then signals a segment apart past the table's 500.
    std::vector<std::string> many = {Line(3, "ab_line", "S"), Line(600, "ab_line", "S")};
    for (int i = 3; i <= 510; ++i) many.push_back(Line(598 + i, "ab_line", "S"));
    LoadSignals(many, 1200);
    EXPECT_EQ(Svetofors[1].SectionCount, 2);
    const TSvetofor& longest = Svetofors[2];
    EXPECT_EQ(longest.SectionCount, 500);
    EXPECT_EQ(longest.Section[499], 501);
    EXPECT_EQ(longest.Section[500], 599); // the latest segment replaces the 500th
    EXPECT_EQ(SvetoforCount, 500);
    EXPECT_EQ(SvetoforTrack1Count, 500);
    EXPECT_GE(ErrorLineCount, 1);
    std::filesystem::remove("routes/r/svetofor2.dat");
    EXPECT_THROW(LoadSvetofors("routes\\r"), std::runtime_error);
}

TEST_F(SvetoforTest, AutomaticBlockFollowsOccupation) {
    LoadSignals({Line(5, "ab_line", "A"), Line(15, "ab_line", "B"), Line(25, "ab_line", "C")});
    struct Case {
        const char* name;
        int32_t traffic, obstacle;
        std::vector<int32_t> aspects, codes;
    } cases[] = {
        {"free line", 0, 0, {3, 2, 1}, {3, 2, 1}},
        {"traffic train in C's block", 20, 0, {2, 1, 1}, {2, 1, 0}},
        {"obstacle in B's block", 0, 10, {1, 2, 1}, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrafficTrain.Segment = c.traffic;
        ObstacleSegment = c.obstacle;
        for (int k = 0; k < 3; ++k) UpdateSvetofors(); // settles, then stays
        EXPECT_EQ(Aspects(), c.aspects);
        EXPECT_EQ(Codes(), c.codes);
    }
    // A traffic train on a shifted branch segment occupies nothing.
    TrafficTrain.Segment = 20;
    ObstacleSegment = 0;
    Tracks[1][19].BranchShift = 4.5f;
    UpdateSvetofors();
    UpdateSvetofors();
    EXPECT_EQ(Aspects(), (std::vector<int32_t>{3, 2, 1}));
}

TEST_F(SvetoforTest, DivergingRoutesShowTheirOwnAspects) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<int32_t> aspects;
    } cases[] = {
        {"marker Y before a closed signal",
         {Line(5, "ab_line", "1"), Line(10, "ab_line", "2"), Line(15, "ab_line", "3"),
          Line(20, "ab_line", "4", "Y"), Line(25, "ab_line", "5")},
         {4, 4, 22, 20, 1}},
        {"marker Y before a yellow signal",
         {Line(5, "ab_line", "1"), Line(10, "ab_line", "2"), Line(15, "ab_line", "3", "Y"),
          Line(20, "ab_line", "4"), Line(25, "ab_line", "5")},
         {4, 22, 21, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSvetofors();
        LoadSignals(c.lines);
        for (int k = 0; k < 5; ++k) UpdateSvetofors();
        EXPECT_EQ(Aspects(), c.aspects);
    }
    // A "b" tag without shift in front of a block marks the signal protecting it "Y".
    Tracks[1][15].Tag = "b"; // segment 16 lies in signal 4's block
    UpdateSvetofors();
    EXPECT_EQ(Svetofors[3].Marker, "Y");
    Tracks[1][15].Tag = "0";
    UpdateSvetofors();
    EXPECT_EQ(Svetofors[3].Marker, "Y"); // the marker stays
}

TEST_F(SvetoforTest, EventsCloseOrDarkenSignals) {
    LoadSignals({Line(5, "ab_entr", "A"), Line(10, "ab_line", "B"), Line(15, "ab_exit", "C"),
                 Line(20, "pb_line", "P"), Line(25, "ab_line", "E")});
    struct Case {
        const char* name;
        std::vector<std::pair<int, uint8_t>> events;
        std::vector<int32_t> aspects, codes;
    } cases[] = {
        {"nothing on", {}, {4, 4, 3, 2, 1}, {3, 3, 3, 0, 1}},
        {"entry closed", {{57, 1}}, {1, 4, 3, 2, 1}, {1, 3, 3, 0, 1}},
        {"switch thrown: exit closed, entry diverging",
         {{1, 1}},
         {21, 2, 1, 2, 1},
         {2, 2, 0, 0, 1}},
        {"no_signal", {{16, 1}}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {"signal_yellow", {{18, 1}}, {2, 2, 2, 2, 2}, {2, 2, 2, 2, 2}},
        {"no_signal wins over signal_green", {{16, 1}, {19, 1}}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int e : {1, 16, 17, 18, 19, 57, 58}) SetEventState(e, 0);
        for (int k = 0; k < 5; ++k) UpdateSvetofors(); // start from a settled line
        for (auto [event, state] : c.events) SetEventState(event, state);
        for (int k = 0; k < 5; ++k) UpdateSvetofors();
        EXPECT_EQ(Aspects(), c.aspects);
        EXPECT_EQ(Codes(), c.codes);
    }
}

TEST_F(SvetoforTest, SignalAheadAndReceivedCode) {
    LoadSignals({Line(5, "ab_line", "A"), Line(15, "ab_line", "B"), Line(25, "ab_line", "C")});
    UpdateSvetofors();
    UpdateSvetofors();
    Svetofors[2].Label = "НЧ3";
    LeadSection().X = 70;
    CurrentSegment = 7;
    FindSvetoforAhead();
    EXPECT_EQ(AlsnCode, 2);
    EXPECT_EQ(SignalAheadCode, 2);
    EXPECT_EQ(SignalAheadName, "B");
    EXPECT_EQ(SignalAheadType, "СВЕТОФОР");
    EXPECT_EQ(SignalAheadLabel, "НЧ3");
    EXPECT_EQ(SignalAheadDistance, 75);
    CurrentSegment = 27; // beyond the last signal: no block holds the train
    LeadSection().X = 265;
    FindSvetoforAhead();
    EXPECT_EQ(AlsnCode, 0);
    EXPECT_EQ(SignalAheadDistance, 75);
    EXPECT_EQ(SignalAheadName, "B");
    // Passing a signal marks the trip record.
    TrackTagFlag = 0;
    CurrentSegment = 5;
    UpdateSvetofors();
    EXPECT_EQ(TrackTagFlag, 2);
}

TEST_F(SvetoforTest, ServerAspectsGiveCodes) {
    LoadSignals({Line(5, "ab_line", "A"), Line(10, "pb_line", "P"), Line(15, "ab_line", "B"),
                 Line(25, "ab_line", "C")});
    const int32_t fromServer[] = {21, 3, 7, 4};
    for (int i = 0; i < 4; ++i) Svetofors[i + 1].Aspect = fromServer[i];
    CurrentSegment = 12;
    UpdateAlsnCodes();
    EXPECT_EQ(Codes(), (std::vector<int32_t>{2, 0, 7, 1})); // the last signal is always closed
    EXPECT_EQ(AlsnCode, 7);
    EXPECT_EQ(SignalAheadCode, 7);
}

} // namespace
