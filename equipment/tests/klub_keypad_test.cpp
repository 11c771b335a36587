// The KLUB keypad and the texts of its display, read without drawing.
#include <cmath>
#include <numbers>

#include "base/run_values.h"
#include "equipment/panel_registries.h"
#include "safety_fixture.h"

namespace {

// One KLUB panel and kKlubKeyCount buttons, added in order so that key k is KlubButtons[k]. Digits
// '0' to '9' are keys 10 to 19, enter is key 8 and clear is key 20.
class KlubKeypadTest : public SafetyTest {
protected:
    void SetUp() override {
        SafetyTest::SetUp();
        KlubTrackData = 0;
        AddKlubPanel(576, 1, "");
        for (int k = 1; k <= kKlubKeyCount; ++k) AddKlubButton(1, 0, 0, 25, 25);
        ClockSecond = 1; // away from the 10 s clearing of the message line
    }

    // A click: held for a frame, taken on the frame after release.
    static void Press(int key) {
        KlubButtons[static_cast<size_t>(key)].Pressed = 1;
        KlubKeypadStep(true);
        KlubKeypadStep(false);
    }
    static void Type(const std::string& digits) {
        for (char c : digits) Press(10 + (c - '0'));
    }
    static void Enter() { Press(8); }

    // Returns the first text item equal to the whole of text, or nullptr. A text placed with
    // leading blanks must be searched with those blanks.
    static const TKlubItem* FindText(const std::vector<TKlubItem>& items, const std::string& text) {
        for (const TKlubItem& item : items)
            if (item.Kind == TKlubItem::kText && item.Text == text) return &item;
        return nullptr;
    }
    // The status row is picked out by its exact Z of 0.1215; the tests expect five items in it.
    static std::vector<std::string> StatusRow() {
        std::vector<std::string> row;
        for (const TKlubItem& item : KlubDisplayItems(1, 0, 9.0f))
            if (item.Z == 0.1215f) row.push_back(item.Text);
        return row;
    }
};

// The sign of the speed is ignored: -48 gives the same 61.5 degrees as 48. Between 47 (54) and 48
// (61.5) the scale jumps; each case pins one point of it.
TEST(KlubSpeedToAngle, ScaleOfTheDial) {
    struct Case {
        float speed, angle;
    } cases[] = {{0, 0},        {47, 54},   {48, 61.5f}, {-48, 61.5f}, {95, 129},
                 {100, 133.5f}, {145, 174}, {160, 192},  {12.5f, 12}}; // 2.5 rounds to 2
    for (const Case& c : cases) EXPECT_FLOAT_EQ(KlubSpeedToAngle(c.speed), c.angle) << c.speed;
}

// Two held steps leave the carrier at 25. The release step moves it to 50 and clears Pressed, and
// a further step with nothing pressed changes nothing.
TEST_F(KlubKeypadTest, KeysActOnReleaseOnly) {
    KlubButtons[3].Pressed = 1;
    AlsnFrequency = 25;
    KlubKeypadStep(true);
    KlubKeypadStep(true);
    EXPECT_EQ(AlsnFrequency, 25);
    KlubKeypadStep(false);
    EXPECT_EQ(AlsnFrequency, 50);
    EXPECT_EQ(KlubButtons[3].Pressed, 0);
    KlubKeypadStep(false);
    EXPECT_EQ(AlsnFrequency, 50);
}

// Key 3 cycles the carrier from 0 through 25, 50 and 75 and back to 25. Key 7 cycles the
// brightness through 63, 127, 191 and 255, then wraps to 63.
TEST_F(KlubKeypadTest, CarrierAndBrightnessCycles) {
    AlsnFrequency = 0;
    const int hz[] = {25, 50, 75, 25};
    for (int expected : hz) {
        Press(3);
        EXPECT_EQ(AlsnFrequency, expected);
    }
    const int brightness[] = {63, 127, 191, 255, 63};
    for (int expected : brightness) {
        Press(7);
        EXPECT_EQ(KlubBrightness, expected);
    }
}

// Key 2 switches to shunting only when standing and not on red or red-yellow.
TEST_F(KlubKeypadTest, ShuntingMode) {
    // With one wheelset, the speed is read from Wheelsets[1]. Standing means below 1 km/h in size:
    // -0.5 still counts, 1.0 does not. Lights 3 and 2 refuse the switch.
    WheelsetCount = 1;
    struct Case {
        int16_t light;
        float kmh;
        uint8_t shunting;
    } cases[] = {{4, 0.5f, 1}, {5, 0.0f, 1}, {1, -0.5f, 1},
                 {3, 0.5f, 0}, {2, 0.5f, 0}, {4, 1.0f, 0}};
    for (const Case& c : cases) {
        KlubShuntingMode = 0;
        CabSignalLight = c.light;
        Wheelsets[1].WheelSpeedKmh = c.kmh;
        Press(2);
        EXPECT_EQ(KlubShuntingMode, c.shunting) << c.light << " " << c.kmh;
    }
    // In shunting the code is dropped, the light turns white and the permitted speed is 60.
    CabSignalLight = 4;
    Wheelsets[1].WheelSpeedKmh = 0.0f;
    KlubShuntingMode = 0;
    Press(2);
    // The code taken after the switch is dropped on the next step, and the white light comes on.
    CodeInUse(2, 0);
    KlubKeypadStep(false);
    EXPECT_EQ(AlsnCode, 0);
    EXPECT_EQ(AlsnWhiteLight, 1);
    // Sixty supervision calls let the light settle to 1 and the permitted speed to 60. The display
    // then shows "М", and a second press of key 2 brings back "П".
    for (int call = 0; call < 60; ++call) Klub(0.0f, 0, 0, 0);
    EXPECT_EQ(CabSignalLight, 1);
    EXPECT_EQ(KlubPermittedSpeed, 60);
    EXPECT_NE(FindText(KlubDisplayItems(1, 0, 0.0f), "М"), nullptr);
    Press(2);
    EXPECT_EQ(KlubShuntingMode, 0);
    EXPECT_NE(FindText(KlubDisplayItems(1, 0, 0.0f), "П"), nullptr);
}

// Key 1 with both vigilance handles: white on red; back to red-yellow's floor when standing.
TEST_F(KlubKeypadTest, WhiteKeyNeedsBothHandles) {
    CabSignalLight = 2;
    AlsnWhiteLight = 0;
    VigilanceButton = 1;
    KlubButtons[1].Pressed = 1;
    KlubKeypadStep(true);
    EXPECT_EQ(AlsnWhiteLight, 0);
    VigilanceButton2 = 1;
    KlubButtons[1].Pressed = 1;
    KlubKeypadStep(true); // acts while held
    EXPECT_EQ(AlsnWhiteLight, 1);
    CabSignalLight = 3;
    KlubPermittedSpeed = 13;
    KlubButtons[1].Pressed = 1;
    KlubKeypadStep(true);
    EXPECT_EQ(AlsnWhiteLight, 0);
}

// Key 5 opens track entry, and its prompt shows only on the next step. The track number comes
// first, then the sign in input mode 21. KlubTrackData is set only once both are in.
TEST_F(KlubKeypadTest, TrackDataEntry) {
    Timetable.push_back(TTimetableEntry{});
    Timetable.back().StopSegment = 120;
    Timetable.back().StationName = "Берёзовая роща";
    TimetableCount = 1;
    CurrentSegment = 100;
    TrainChainage = 12345.6;
    SignalAheadDistance = 850;
    SignalAheadType = "СВЕТОФОР";
    SignalAheadName = "Н1";

    Press(5);
    KlubKeypadStep(false);
    EXPECT_EQ(KlubPrompt, "номер пути");
    Type("1");
    Enter();
    EXPECT_EQ(KlubInputMode, 21);
    KlubKeypadStep(false);
    EXPECT_EQ(KlubPrompt, "признак прав.");
    EXPECT_EQ(KlubTrackData, 0);
    Type("1");
    Enter();
    EXPECT_EQ(KlubInputMode, 0);
    EXPECT_EQ(KlubTrackData, 1);
    // The map lines replace the prompt while no entry is under way.
    EXPECT_EQ(KlubLine1, "850");
    EXPECT_EQ(KlubPrompt, "СВЕТОФОР");
    EXPECT_EQ(KlubInput, "Н1");

    // The station name is cut to eight characters, and chainage 12345.6 m shows as 12.346 km. The
    // signal type and name are placed by 11 and 52 leading blanks.
    const std::vector<TKlubItem> items = KlubDisplayItems(1, 0, 9.0f);
    EXPECT_NE(FindText(items, "Берёзова"), nullptr); // first 8 characters
    EXPECT_NE(FindText(items, "12.346"), nullptr);
    EXPECT_NE(FindText(items, std::string(11, ' ') + "СВЕТОФОР"), nullptr);
    EXPECT_NE(FindText(items, std::string(52, ' ') + "Н1"), nullptr);
    // Slot 2 reads "ЭК", and slot 3 joins the track and the sign as "1ПР". After track 0 it reads
    // just "0".
    const std::vector<std::string> row = StatusRow();
    ASSERT_EQ(row.size(), 5u);
    EXPECT_EQ(row[2], "ЭК");
    EXPECT_EQ(row[3], "1ПР");

    // Track 0 ends the entry at once and forgets the sign.
    Press(5);
    Type("0");
    Enter();
    EXPECT_EQ(KlubInputMode, 0);
    EXPECT_EQ(KlubTrackSign, 255);
    EXPECT_EQ(KlubTrackData, 0);
    EXPECT_EQ(StatusRow()[3], "0");
    EXPECT_EQ(FindText(KlubDisplayItems(1, 0, 9.0f), "Берёзова"), nullptr);
}

// Key 4 walks five prompts, each shown one step after the key or the previous Enter. The numbers
// typed are not kept, so the track number stays 0.
TEST_F(KlubKeypadTest, DriverEntryWalksItsPromptsAndKeepsNothing) {
    Press(4);
    const char* prompts[] = {"номер машиниста", "номер поезда", "количество осей",
                             "количество вагонов", "масса поезда"};
    for (const char* prompt : prompts) {
        KlubKeypadStep(false);
        EXPECT_EQ(KlubPrompt, prompt);
        Type("12");
        Enter();
    }
    EXPECT_EQ(KlubInputMode, 0);
    EXPECT_EQ(KlubTrackNumber, 0);
}

// Key 6 reads a command. 55 is not one and ends the entry. 809 opens the speed-on-white prompt,
// which then stores 55. 800 sets the white speed back to 40 and clears KlubWhiteEntry.
TEST_F(KlubKeypadTest, SpeedOnWhiteNeedsTheCommand) {
    Press(6);
    Type("55");
    Enter(); // not a command: the entry ends
    EXPECT_EQ(KlubInputMode, 0);
    Press(6);
    Type("809");
    Enter();
    KlubKeypadStep(false);
    EXPECT_EQ(KlubPrompt, "Скорость на белый");
    Type("55");
    Enter();
    EXPECT_EQ(KlubWhiteSpeed, 55);
    EXPECT_EQ(KlubInputMode, 0);
    Press(6);
    Type("800");
    Enter();
    EXPECT_EQ(KlubWhiteSpeed, 40);
    EXPECT_EQ(KlubWhiteEntry, 0);
}

TEST_F(KlubKeypadTest, DigitsAndClear) {
    Press(5);
    // Input holds at most five digits, so the sixth is dropped.
    Type("123456");
    EXPECT_EQ(KlubInput, "12345");
    Press(20);
    EXPECT_EQ(KlubInput, "");
    Enter(); // empty input stores 0, and track 0 ends the entry
    EXPECT_EQ(KlubTrackNumber, 0);
    EXPECT_EQ(KlubInputMode, 0);
    // With no entry under way digits, clear and enter change nothing.
    Type("7");
    Press(20);
    Enter();
    EXPECT_EQ(KlubInputMode, 0);
    EXPECT_EQ(KlubInput, "");
}

TEST_F(KlubKeypadTest, ServiceCommands) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {{"45", "Кабина 1"},
                 {"46", "Рестарт 1"},
                 {"81", "Давление ТЦ"},
                 {"80", "Давление ТМ"},
                 {"122", "давление в Паск"},
                 {"123", "давление в КгС/см"},
                 {"99", ""}};
    // Each command's message also becomes the prompt. An unknown command such as 99 leaves the
    // message empty.
    for (const Case& c : cases) {
        KlubMessage.clear();
        Press(6);
        Type(c.text);
        Enter();
        EXPECT_EQ(KlubMessage, c.message) << c.text;
        if (*c.message != 0) {
            EXPECT_EQ(KlubPrompt, c.message) << c.text;
        }
    }
    // The pressure display follows the last commands.
    AddLocoSection(2, 0, 0, 0, 0, 0);
    LocoSections[0].BrakeUnit.BrakePipe.Pressure = 5.04f;
    LocoSections[0].BrakeUnit.BrakeCylinder.Pressure = 3.8f;
    EXPECT_EQ(StatusRow()[0], "5.0");
    EXPECT_EQ(StatusRow()[1], "9.0");
    KlubShowCylinder = 1;
    KlubPascal = 1;
    EXPECT_EQ(StatusRow()[0], "0.38");
    EXPECT_EQ(StatusRow()[1], "0.90");
    // "2" steps the brightness on the next call.
    Press(6);
    Type("2");
    Enter();
    EXPECT_EQ(KlubBrightness, 255);
    KlubKeypadStep(false);
    EXPECT_EQ(KlubBrightness, 63);
    // "799" runs the KLUB on white whatever the code.
    Press(6);
    Type("799");
    Enter();
    AlsnCode = 3;
    KlubKeypadStep(false);
    EXPECT_EQ(AlsnCode, 0);
    EXPECT_EQ(AlsnWhiteLight, 1);
}

// Command 4 shows the time as plain numbers and keeps it until the train runs; any
// other message goes at the next second divisible by 10.
TEST_F(KlubKeypadTest, ClockMessage) {
    // The message is unpadded, as 9:5:0. It survives second 10 while the train stands and is gone
    // two steps after TrainSpeed reaches 3.0. Any other message is copied to the prompt on the
    // next step and cleared at second 20.
    ClockHour = 9;
    ClockMinute = 5;
    ClockSecond = 0;
    Press(6);
    Type("4");
    Enter();
    EXPECT_EQ(KlubMessage, "9:5:0");
    ClockSecond = 10;
    KlubKeypadStep(false);
    EXPECT_EQ(KlubMessage, "9:5:0");
    TrainSpeed = 3.0;
    KlubKeypadStep(false);
    KlubKeypadStep(false);
    EXPECT_EQ(KlubMessage, "");

    KlubMessage = "Срыв КОН";
    ClockSecond = 11;
    KlubKeypadStep(false);
    EXPECT_EQ(KlubPrompt, "Срыв КОН");
    ClockSecond = 20;
    KlubKeypadStep(false);
    EXPECT_EQ(KlubMessage, "");
}

// Out-of-range numbers, keys held across a mode change and a keypad that was never
// registered.
TEST_F(KlubKeypadTest, BadInput) {
    // 99999 does not fit. The track number and the sign both stop at 255, and track data stays 0.
    // The white speed stops at 32767, the largest int16 value.
    Press(5);
    Type("99999");
    Enter();
    EXPECT_EQ(KlubTrackNumber, 255); // saturates instead of wrapping
    Type("99999");
    Enter();
    EXPECT_EQ(KlubTrackSign, 255);
    EXPECT_EQ(KlubTrackData, 0);
    Press(6);
    Type("809");
    Enter();
    Type("99999");
    Enter();
    EXPECT_EQ(KlubWhiteSpeed, 32767);

    // Every key held while an entry starts, then all let go together.
    for (int k = 1; k <= kKlubKeyCount; ++k) KlubButtons[static_cast<size_t>(k)].Pressed = 1;
    KlubKeypadStep(true);
    KlubKeypadStep(false);
    EXPECT_LE(KlubInput.size(), 5u);
    for (int k = 1; k <= kKlubKeyCount; ++k)
        EXPECT_EQ(KlubButtons[static_cast<size_t>(k)].Pressed, 0) << k;

    // After ResetKlub, a release step and then a held step must start no entry.
    ResetKlub();
    KlubKeypadStep(false);
    KlubKeypadStep(true);
    EXPECT_EQ(KlubInputMode, 0);
}

// A wheel speed of -56.6 shows as "057": its size, rounded, in three digits. With permitted speed
// 61 the digits always show. At 60 they blink and are hidden at clock π/8, where |cos 4t| is 0. A
// first argument of 0 turns the speed part off, hiding "060".
TEST_F(KlubKeypadTest, SpeedDigitsBlinkNearThePermittedSpeed) {
    WheelsetCount = 1;
    Wheelsets[1].WheelSpeedKmh = -56.6f;
    KlubPermittedSpeed = 60;
    const double dark = std::numbers::pi / 8.0; // |cos(4t)| = 0
    struct Case {
        int16_t permitted;
        double clock;
        bool shown;
    } cases[] = {{61, 0.0, true}, {61, dark, true}, {60, 0.0, true}, {60, dark, false}};
    for (const Case& c : cases) {
        KlubPermittedSpeed = c.permitted;
        ClockSeconds = c.clock;
        EXPECT_EQ(FindText(KlubDisplayItems(1, 0, 0.0f), "057") != nullptr, c.shown)
            << c.permitted << " " << c.clock;
    }
    EXPECT_NE(FindText(KlubDisplayItems(1, 0, 0.0f), "060"), nullptr);
    EXPECT_EQ(FindText(KlubDisplayItems(0, 0, 0.0f), "060"), nullptr); // speed part off
}

// Model 77 acts as the lamp through CommonModels[3], and with no alarm there is no lamp item (-1).
// With the alarm on and the EPK armed, it reads 0 at π/8 and 255 at 0. With the EPK not armed, it
// stays at 255.
TEST_F(KlubKeypadTest, VigilanceLampBlinksWhileTheEpkIsHeld) {
    CommonModels.assign(4, 0);
    CommonModels[3] = 77;
    auto lamp = [] {
        for (const TKlubItem& item : KlubDisplayItems(1, 0, 0.0f))
            if (item.Kind == TKlubItem::kModel && item.Model == 77) return item.Intensity;
        return -1;
    };
    EXPECT_EQ(lamp(), -1);
    VigilanceAlarm = 1;
    EpkArmed = 1;
    ClockSeconds = std::numbers::pi / 8.0;
    EXPECT_EQ(lamp(), 0);
    ClockSeconds = 0.0;
    EXPECT_EQ(lamp(), 255);
    EpkArmed = 0;
    ClockSeconds = std::numbers::pi / 8.0;
    EXPECT_EQ(lamp(), 255);
}

TEST_F(KlubKeypadTest, DialMarksAndClock) {
    WheelsetCount = 1;
    Wheelsets[1].WheelSpeedKmh = 23.0f;
    KlubPermittedSpeed = 60;
    KlubTargetSpeed = 40;
    KlubTargetPoint = 1100;
    ClockHour = 9;
    ClockMinute = 5;
    ClockSecond = 7;
    int bar = 0, marks = 0;
    const std::vector<TKlubItem> items = KlubDisplayItems(1, 1, 0.0f);
    // Bar dots are those of colour 0x33FF33 and scale 0.035 away from x -0.005; marks are dots of
    // any other colour. The clock shows zero-padded, unlike the command message.
    for (const TKlubItem& item : items) {
        if (item.Text != ".") continue;
        if (item.Colour == 0x33FF33 && item.Scale == 0.035f && item.X != -0.005f) ++bar;
        if (item.Colour != 0x33FF33) ++marks;
    }
    EXPECT_EQ(bar, 6); // 0, 4, ... 20: up to 5 x trunc(23 / 5)
    EXPECT_EQ(marks, 2);
    EXPECT_NE(FindText(items, "09:05:07"), nullptr);
    // The permitted mark sits on the dial at 252 - (60 + 15 / 4) x 1.2 degrees.
    for (const TKlubItem& item : items)
        if (item.Text == "." && item.Colour == 0x3333FF) {
            // Worked: (60 + 3.75) × 1.2 = 76.5, so the mark sits at 175.5 degrees on an ellipse
            // with half-axes 0.0549 and 0.045 about (-0.005, 0.23).
            const double a = (252.0 - 76.5) * std::numbers::pi / 180.0;
            EXPECT_NEAR(item.X, 0.0549 * std::cos(a) - 0.005, 1e-6);
            EXPECT_NEAR(item.Z, 0.045 * std::sin(a) + 0.23, 1e-6);
        }
    // With the target point at 0, no dot of colour 0x33FFFF is drawn.
    KlubTargetPoint = 0;
    int targetMarks = 0;
    for (const TKlubItem& item : KlubDisplayItems(1, 1, 0.0f))
        if (item.Text == "." && item.Colour == 0x33FFFF) ++targetMarks;
    EXPECT_EQ(targetMarks, 0);
}

} // namespace
