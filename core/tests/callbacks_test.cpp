#include "base/clock.h"
#include "base/driver_input.h"
#include "base/instructor_events.h"
#include "base/message_log.h"
#include "base/morvane_header.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/tests/quiet_engine.h"
#include "base/widgets.h"
#include "core/callbacks.h"
#include "core/init.h"
#include "core/worker.h"
#include "equipment/brake_valves.h"
#include "equipment/panel_registries.h"
#include "equipment/score.h"
#include "equipment/sound.h"
#include "equipment/train_brake.h"
#include "equipment/vehicle_registries.h"
#include "world/lead_section.h"
#include "world/scenario.h"
#include "world/svetofor.h"
#include "world/track.h"
#include "world/traffic.h"
#include "world/windscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

// The engine cells are plain procedure pointers, so a test stands in for the engine
// and records what the core asks of it.
namespace {

struct TCall {
    std::string What;
    int32_t A, B, C, D, Colour, Alpha;
};
std::vector<TCall> calls;
// Each 2-D text drawn, with its box by the fake measures.
struct TDrawnText {
    std::string Text;
    int32_t X, Y, W, H;
};
std::vector<TDrawnText> drawnTexts;
MorvanePoint mouse{0, 0};
bool leftHeld = false;

void FakeMouse(MorvanePoint* p) {
    *p = mouse;
}
bool FakeLeft() {
    return leftHeld;
}
int32_t FakeWidth(int32_t, const char* text, double scale) {
    return static_cast<int32_t>(std::string(text).size() * 8 * scale);
}
int32_t FakeHeight(int32_t, const char*, double scale) {
    return static_cast<int32_t>(14 * scale);
}
void FakeRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int32_t alpha, int32_t) {
    calls.push_back({"rect", x, y, w, h, colour, alpha});
}
void FakeText(int32_t, int32_t x, int32_t y, const char* text, int32_t colour, int32_t alpha,
              double scale) {
    calls.push_back({std::string("text ") + text, x, y, 0, 0, colour, alpha});
    drawnTexts.push_back({text, x, y, FakeWidth(0, text, scale), FakeHeight(0, text, scale)});
}
void FakeLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t alpha,
              double width, int32_t) {
    calls.push_back({"line", x1, y1, x2, y2, colour, static_cast<int32_t>(width) * 1000 + alpha});
}
int32_t FakeFps() {
    return 40;
}
void Nothing() {}
std::vector<std::string> console;
void FakeConsoleLine(const char* text) {
    console.push_back(text);
}

std::string fog;
void FakeFog(int32_t colour, float start, float end) {
    fog =
        std::to_string(colour) + " " + std::to_string(int(start)) + " " + std::to_string(int(end));
}
void FakeNoFog() {
    fog = "off";
}

class EngineFakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        drawnTexts.clear();
        console.clear();
        mouse = {0, 0};
        leftHeld = false;
        GetMousePos = FakeMouse;
        IsLeftMouseButtonPressed = FakeLeft;
        GetTextWidth = FakeWidth;
        GetTextHeight = FakeHeight;
        DrawRectangle2D = FakeRect;
        DrawText2D = FakeText;
        DrawLine2D = FakeLine;
        GetFPS = FakeFps;
        ProcessConsole = Nothing;
        AddStringToConsole = FakeConsoleLine;
        SetFog = FakeFog;
        DeactiveFog = FakeNoFog;
        fog.clear();
        ResetSimState();
        ResetSettings();
        ResetClock();
        ResetMessageLog();
        ResetCallbacks();
        ResetWorker();
        QuietEngine();
    }
    void TearDown() override {
        EmptyEngine();
        GetMousePos = nullptr;
        IsLeftMouseButtonPressed = nullptr;
        GetTextWidth = nullptr;
        GetTextHeight = nullptr;
        DrawRectangle2D = nullptr;
        DrawText2D = nullptr;
        DrawLine2D = nullptr;
        GetFPS = nullptr;
        ProcessConsole = nullptr;
        AddStringToConsole = nullptr;
        SetFog = nullptr;
        DeactiveFog = nullptr;
        ResetWorker();
    }
};

} // namespace

TEST_F(EngineFakeTest, ButtonHighlightsUnderTheCursorAndAnswersTheHeldButton) {
    // "Пуск" is 8 bytes in UTF-8: 64 pixels wide, 14 high, box 64 + 7.
    mouse = {500, 500};
    EXPECT_FALSE(DrawTextButton("Пуск", 100, 200, 0xFFFFFF, 0x0000FF, 100, 50, 1.0));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].What, "rect");
    EXPECT_EQ(calls[0].C, 71);
    EXPECT_EQ(calls[0].Alpha, 50);
    EXPECT_EQ(calls[1].Alpha, 100);
    EXPECT_EQ(calls[1].A, 104); // 100 - 7 + 11
    EXPECT_EQ(calls[1].B, 200);

    calls.clear();
    mouse = {171, 214}; // the far corner counts as inside
    EXPECT_FALSE(DrawTextButton("Пуск", 100, 200, 0xFFFFFF, 0x0000FF, 100, 50, 1.0));
    EXPECT_EQ(calls[0].Alpha, 204);
    EXPECT_EQ(calls[1].Alpha, 254);
    leftHeld = true;
    EXPECT_TRUE(DrawTextButton("Пуск", 100, 200, 0xFFFFFF, 0x0000FF, 100, 50, 1.0));

    calls.clear();
    DrawTextLabel("Пуск", 100, 200, 0xFFFFFF, 0x0000FF, 100, 50, 1.0);
    EXPECT_EQ(calls[0].Alpha, 50); // a label never highlights
}

TEST_F(EngineFakeTest, ArrowButtonUncouplesTheWagonsWhenTheCouplersAreFree) {
    CouplerSlackLimit = 1.0f;
    CouplerSlack = 0.2f;
    mouse = {305, 305};
    DrawArrowButton(300, 300, 1.0f);
    EXPECT_EQ(WagonsCoupled, 1); // not held
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Colour, 255);
    leftHeld = true;
    DrawArrowButton(300, 300, 1.0f);
    EXPECT_EQ(WagonsCoupled, 0);

    WagonsCoupled = 1;
    CouplerSlack = 1.0f; // stretched couplers under a pulling locomotive do not part
    LocoNetForce = 50.0;
    DrawArrowButton(300, 300, 1.0f);
    EXPECT_EQ(WagonsCoupled, 1);
}

TEST_F(EngineFakeTest, TickScheduleRunsTheBlocksAndReArmsTheJobs) {
    // Jobs reported done and no worker: a request shows as a flag back at 0.
    auto doneAll = [] {
        WorkerJobA.store(2);
        WorkerJobB.store(2);
        WorkerJobC.store(2);
    };
    doneAll();
    ClockSeconds = 36000.0;
    MessageTimer = 10;
    std::vector<int> tenth, second, five;
    for (int tick = 1; tick <= 402; ++tick) {
        TrackTagFlag = 1; // cleared by the five-second block
        ProcessProc();
        EXPECT_EQ(WorkerJobC.load(), 0) << tick; // every tick
        if (WorkerJobB.load() == 0) tenth.push_back(tick);
        if (WorkerJobA.load() == 0) second.push_back(tick);
        if (TrackTagFlag == 0) five.push_back(tick);
        doneAll();
    }
    ASSERT_GE(tenth.size(), 3u);
    EXPECT_EQ(tenth[0], 4);
    EXPECT_EQ(tenth[1], 8);
    EXPECT_EQ(tenth.size(), 100u);
    EXPECT_EQ(second, (std::vector<int>{41, 82, 123, 164, 205, 246, 287, 328, 369}));
    EXPECT_EQ(five, (std::vector<int>{201, 402}));
    EXPECT_NEAR(ClockSeconds, 36010.0, 1e-6);
    EXPECT_EQ(ClockHourText, "10");
    EXPECT_LE(MessageTimer, 0); // no longer shown (it settles between 0 and -2)
    EXPECT_EQ(TickCounter, 402 % 41);
    EXPECT_EQ(Fps, 40);
    EXPECT_EQ(ProcessTickTotal, 402);
}

TEST_F(EngineFakeTest, ConsoleElementIsAnsweredOnceInTheSecondBlock) {
    ConsoleElement = 12345;
    for (int tick = 1; tick <= 41; ++tick) ProcessProc();
    EXPECT_EQ(console, std::vector<std::string>{"Element Not found"});
    EXPECT_EQ(ConsoleElement, 0);
}

TEST_F(EngineFakeTest, DrawShowsTheLogAndTheFadingMessage) {
    DrawText2D = FakeText;
    Begin2D = Nothing;
    End2D = Nothing;
    DrawConsole = Nothing;
    ScreenWidth = 1024;
    ScreenHeight = 768;
    AddLogLine("Connected");
    MessageText = "Сохранено";
    MessageTimer = 200;
    DrawProc();
    bool logLine = false, message = false;
    for (const TCall& c : calls) {
        if (c.What == "text 0.0 Connected") logLine = c.A == 724 && c.B == 37 && c.Alpha == 128;
        if (c.What == "text Сохранено") message = c.B == 384 && c.Alpha == 200;
    }
    EXPECT_TRUE(logLine);
    EXPECT_TRUE(message);
    Begin2D = End2D = DrawConsole = nullptr;
}

std::vector<std::string> alphaTests;
MorvaneCamera lastCamera{};
void FakeAlphaTest(int32_t on, float threshold) {
    alphaTests.push_back(on ? "on " + std::to_string(threshold).substr(0, 3) : "off");
}
void FakeCamera(const MorvaneCamera* c) {
    lastCamera = *c;
}
double Elevation(const MorvaneCamera& c) {
    const double dx = c.TargetX - c.EyeX, dy = c.TargetY - c.EyeY, dz = c.TargetZ - c.EyeZ;
    return std::atan2(dz, std::hypot(dx, dy)) * 180.0 / 3.14159265358979;
}

// The world is drawn with the alpha test at one half; it is off for the cab, and off
// at once while the viewer stands in the cab, where the own train is not drawn.
TEST_F(EngineFakeTest, AlphaTestIsOnForTheWorldAndOffForTheCab) {
    Begin2D = End2D = DrawConsole = Nothing;
    MorvaneAlphaTest = FakeAlphaTest;
    struct Case {
        uint8_t mode;
        double offsetX;
        std::vector<std::string> expected;
    };
    const Case cases[] = {{0, 0.0, {"on 0.5", "off", "off"}},
                          {0, 3.0, {"on 0.5", "off"}},
                          {1, 0.0, {"on 0.5", "off"}}};
    for (const Case& c : cases) {
        alphaTests.clear();
        CameraMode = c.mode;
        ViewOffsetX = c.offsetX;
        DrawProc();
        EXPECT_EQ(alphaTests, c.expected) << int(c.mode) << " " << c.offsetX;
    }
    CameraMode = 0;
    ViewOffsetX = 0.0;
    Begin2D = End2D = DrawConsole = nullptr;
}

// The train's acceleration tips the view in the cab and outside alike, unless crashed.
TEST_F(EngineFakeTest, CabPitchTipsTheViewInEveryCameraMode) {
    Begin2D = End2D = DrawConsole = Nothing;
    SetCamera = FakeCamera;
    for (uint8_t mode : {0, 1}) {
        CameraMode = mode;
        CrashLevel = 0.0f;
        AccelTilt = 0.0;
        DrawProc();
        const double level = Elevation(lastCamera);
        AccelTilt = 4.0;
        DrawProc();
        EXPECT_NEAR(Elevation(lastCamera) - level, 4.0, 1e-3) << int(mode);
        CrashLevel = 1.0f;
        DrawProc();
        EXPECT_NEAR(Elevation(lastCamera), level, 1e-3) << int(mode);
    }
    CameraMode = 0;
    AccelTilt = 0.0;
    CrashLevel = 0.0f;
    Begin2D = End2D = DrawConsole = nullptr;
}

std::vector<int32_t> pictureAlphas;
void FakePicture(int32_t, int32_t, int32_t, int32_t, int32_t, float, int32_t alpha, int32_t,
                 int32_t, int32_t, int32_t) {
    pictureAlphas.push_back(alpha);
}

// Heavy rain (its level reaches 320) and a long message stay within alpha 255.
TEST_F(EngineFakeTest, DisplayAlphasStopAt255) {
    Begin2D = End2D = DrawConsole = Nothing;
    DrawTexture2D = FakePicture;
    CommonTextures.assign(30, 7);
    pictureAlphas.clear();
    RainLevel = 320;
    MessageText = "x";
    MessageTimer = 400;
    DrawProc();
    ASSERT_FALSE(pictureAlphas.empty());
    for (int32_t a : pictureAlphas) EXPECT_LE(a, 255);
    bool message = false;
    for (const TCall& c : calls)
        if (c.What == "text x") message = c.Alpha == 255;
    EXPECT_TRUE(message);
    RainLevel = 0;
    MessageTimer = 0;
    CommonTextures.clear();
    Begin2D = End2D = DrawConsole = nullptr;
}

// A message that answers a click in the Esc dialog lies over the dialog.
TEST_F(EngineFakeTest, MessageIsDrawnOverTheEscDialog) {
    Begin2D = End2D = DrawConsole = Nothing;
    ScreenWidth = 1024;
    ScreenHeight = 768;
    EscDialog = 1;
    MessageText = "только в сценарии";
    MessageTimer = 200;
    DrawProc();
    ptrdiff_t dim = -1, message = -1;
    for (size_t i = 0; i < calls.size(); ++i) {
        const TCall& c = calls[i];
        if (c.What == "rect" && c.A == 0 && c.B == 0 && c.C == 1024 && c.D == 768) dim = i;
        if (c.What == "text только в сценарии") message = i;
    }
    ASSERT_GE(dim, 0);
    EXPECT_GT(message, dim);
    EscDialog = 0;
    Begin2D = End2D = DrawConsole = nullptr;
}

// Fog by day and night; a long view at night has none.
TEST_F(EngineFakeTest, DrawSetsTheFogByTimeOfDay) {
    Begin2D = End2D = DrawConsole = Nothing;
    struct Case {
        uint8_t night;
        double distance;
        const char* expected;
    } cases[] = {
        {0, 4500, "15658734 0 4500"}, // 0xEEEEEE
        {0, 800, "15658734 0 800"},
        {1, 4400, "2236962 0 4400"}, // 0x222222
        {1, 4500, "off"},
    };
    for (const Case& c : cases) {
        IsNight = c.night;
        FogDistance = c.distance;
        DrawProc();
        EXPECT_EQ(fog, c.expected) << int(c.night) << " " << c.distance;
    }
    Begin2D = End2D = DrawConsole = nullptr;
}

// The instructor forces the cab's code; a crash vents the pipe at the train's end and
// takes the code away whatever is forced.
TEST_F(EngineFakeTest, InstructorCodesAndACrashReachTheCabAndTheBrakePipe) {
    RegisterInstructorEvents();
    BrakeGroups.assign(3, TCarBrakeUnit{});
    BrakeGroupCount = 2;
    for (TCarBrakeUnit& group : BrakeGroups) {
        group.BrakePipe.Volume = 100.0f;
        group.BrakePipe.Pressure = 5.0f;
    }
    struct Case {
        std::vector<const char*> events;
        int32_t code;
    } cases[] = {
        {{"code_yellow"}, 2},
        {{"no_code", "code_green"}, 3},
        {{"code_red", "no_code"}, 1}, // the later of the table wins, not the later switched
    };
    for (const Case& c : cases) {
        for (int32_t e = 1; e <= InstructorEventCount; ++e) SetEventState(e, 0);
        for (const char* name : c.events) SetEventState(InstructorEventByName(name), 1);
        AlsnCode = 9;
        ProcessProc();
        EXPECT_EQ(AlsnCode, c.code) << c.events.front();
    }

    CrashLevel = 1.0f;
    ProcessProc();
    EXPECT_EQ(AlsnCode, 0);
    EXPECT_LT(BrakeGroups[2].BrakePipe.Pressure, 5.0f);
    EXPECT_EQ(BrakeGroups[1].BrakePipe.Pressure, 5.0f);
    EXPECT_EQ(EventState(InstructorEventByName("tolk_vp")), 2); // the jolt of the crash
    ResetTrainBrake();
    ResetInstructorEvents();
}

TEST_F(EngineFakeTest, RunningIntoTheTrafficTrainsTailCrashesUnlessDebugging) {
    for (const uint8_t debug : {uint8_t{0}, uint8_t{1}}) {
        ResetSimState();
        ResetTraffic();
        DebugMode = debug;
        // A standing one-car train whose car is 2 m off in x and in y.
        TrafficTrain.VehicleCount = 1;
        TrafficTrain.Speed = 0.0;
        TrafficTrain.Vehicles[1].X = LeadSection().X + 2.0;
        TrafficTrain.Vehicles[1].Y = LeadSection().Y - 2.0;
        ProcessProc();
        EXPECT_EQ(CrashLevel, debug ? 0.0f : 1.0f) << int(debug);
    }
    ResetTraffic();
}

// The EPT line current follows 0.2 A a coupled wagon while the EPT brakes; a broken
// line carries one wagon's current.
TEST_F(EngineFakeTest, EptCurrentFollowsTheBrakingWagons) {
    RegisterInstructorEvents();
    struct Case {
        const char* What;
        uint8_t Command, Enabled, Coupled;
        bool LineDown;
        double Current;
    };
    const Case cases[] = {
        {"braking, ten wagons", 1, 1, 1, false, 2.0},
        {"holding", 0, 1, 1, false, 0.0},
        {"EPT switched off", 1, 0, 1, false, 0.0},
        {"wagons uncoupled", 1, 1, 0, false, 0.0},
        {"line down: one wagon's worth", 1, 1, 1, true, 0.2},
        {"line down without wagons coupled", 1, 1, 0, true, 0.2},
    };
    for (const Case& c : cases) {
        ResetSimState();
        WagonsAmount = 10;
        WagonsCoupled = c.Coupled;
        EptCommand = c.Command;
        EptEnabled = c.Enabled;
        SetEventState(InstructorEventByName("ept_down"), c.LineDown ? 1 : 0);
        ProcessProc();
        EXPECT_NEAR(EptCurrent, c.Current * 3.0 / 40.0, 1e-9) << c.What; // rate 3 a tick
        for (int tick = 0; tick < 400; ++tick) ProcessProc();
        EXPECT_NEAR(EptCurrent, c.Current, 1e-6) << c.What;
    }
    EptCommand = 0;
    EptEnabled = 0;
    ResetInstructorEvents();
    ResetSimState();
}

// The rail joints bump the leading section's pitch for the cab; on a level route the
// grade pulls with nothing, bump or not.
TEST_F(EngineFakeTest, RailJointBumpsLeaveTheGradeForceOnALevelRouteAtZero) {
    std::vector<std::string> lines;
    for (int k = 1; k <= 40; ++k) {
        const int x = 50 * (k - 1);
        lines.push_back(std::to_string(x) + ",0,7," + std::to_string(x + 50) + ",0,7," +
                        std::to_string(k == 1 ? -1 : k - 1) + "," +
                        std::to_string(k == 40 ? -2 : k + 1) + ",1000,25," + std::to_string(x));
    }
    Route = 1;
    RouteDirection = 1;
    ReadTrackLines(lines, 1, true, "route1.trk");
    TrackSegmentCount = 40;
    LocoSectionCount = 1;
    SectionMass = 123;
    BogieCount = 2;
    Bogies[1].Axles = 3;
    CurrentSegment = 2;
    LeadSection().X = 60.0;
    LeadSection().Z = 7.0;
    TrainSpeedMs = TrainSpeedAbsMs = 20.0;
    TickDistance = 0.5;
    TrackTagFlag = 1;
    double bumped = 0.0;
    for (int tick = 0; tick < 400; ++tick) {
        ProcessProc();
        ASSERT_EQ(LocoGradeForce, 0.0) << "tick " << tick << " at " << Odometer << " m";
        if (tick % 4 == 3) {
            TrackTagFlag = 1;
            SoundStep();
            bumped = std::max(bumped, LeadSection().Pitch);
        }
    }
    EXPECT_GT(bumped, 0.01); // the joints did bump the cab
    EXPECT_GT(Odometer, 150.0);
    ResetTrack();
    ResetVehicleRegistries();
    ResetSound();
}

// The timetable under the panel and the score are drawn after it: a kilometre post whose
// place lies on the timetable's first row (its late departure at x 350, y 150) and a
// station whose name would run into the score at the top right move off them.
TEST_F(EngineFakeTest, ProfileLabelsKeepOffTheTextsDrawnOverThePanel) {
    Begin2D = End2D = DrawConsole = Nothing;
    ScreenWidth = 1280;
    ScreenHeight = 720;
    Route = 1;
    RouteDirection = 1;
    auto& track = Tracks[1];
    track.assign(1, TTrackSegment{});
    for (int s = 1; s <= 200; ++s) {
        TTrackSegment seg; // 100 m: 10 pixels of the profile
        seg.Y1 = 100.0f * static_cast<float>(s - 1);
        seg.Y2 = 100.0f * static_cast<float>(s);
        if (s == 1) seg.Z1 = 18.75f;  // down 75 pixels, to the panel's foot at y 145
        if (s == 90) seg.Z2 = 18.75f; // and up again, to its top at y 45 from segment 92
        if (s == 91) seg.Z2 = 6.25f;
        seg.Chainage = 100 * (s - 1);
        track.push_back(seg);
    }
    TrackSegmentCount = 200;
    TailSegment = CurrentSegment = 1;
    Timetable.assign(3, TTimetableEntry{});
    Timetable[1].StopSegment = 150;
    Timetable[1].StationName = "Сосновка";
    Timetable[1].Departure = 8.0 / 24.0;
    Timetable[1].ActualDeparture = 8.0 / 24.0 + 20.0 / 86400.0; // 20 s late: "+0.00"
    Timetable[2].StopSegment = 96; // at x 1225, its name 40 higher, at the window's top
    Timetable[2].StationName = "Каменка";
    TimetableCount = 2;
    scenery = 4;
    TextPage = 2;
    InfoPanelShown = 1;
    DriverScore = 12345;
    DrawProc();
    const auto find = [](const std::string& text, int32_t x) {
        return std::find_if(drawnTexts.begin(), drawnTexts.end(), [&](const TDrawnText& t) {
            return t.Text == text && (x < 0 || t.X == x);
        });
    };
    const auto late = find("+0.00", 350);
    ASSERT_NE(late, drawnTexts.end());
    EXPECT_EQ(late->Y, 150);
    ASSERT_NE(find("12345", -1), drawnTexts.end());
    // Kilometre 1 stands on segment 11, at x 375; the station's name ends at the window's
    // edge.
    const auto post = find("1", 375);
    const auto station = find("Каменка", ScreenWidth - FakeWidth(0, "Каменка", 0.6));
    ASSERT_NE(post, drawnTexts.end()) << "the post of kilometre 1 is drawn at its x";
    ASSERT_NE(station, drawnTexts.end()) << "the station is drawn at the window's edge";
    for (const auto& label : {post, station})
        for (const TDrawnText& t : drawnTexts) {
            if (&t == &*label) continue;
            const bool apart = label->X + label->W <= t.X || t.X + t.W <= label->X ||
                               label->Y + label->H <= t.Y || t.Y + t.H <= label->Y;
            EXPECT_TRUE(apart) << "\"" << label->Text << "\" at " << label->X << "," << label->Y
                               << " on \"" << t.Text << "\" at " << t.X << "," << t.Y;
        }
    Begin2D = End2D = DrawConsole = nullptr;
    DriverScore = 0;
    ResetTrack();
    ResetScenario();
    ResetDriverInput();
}
