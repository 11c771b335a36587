// The ChS8's steps on its loaded tables: the cam drives turned by their valves, the
// contacts they carry, the panel overlay of the drives, and receiver frames.
#include "units/chs8/tests/chs8_unit_fixture.h"
#include "units/kit/tests/frame_targets.h"

#include "base/unit_io.h"
#include "units/chs8/chs8_air.h"
#include "units/chs8/chs8_draw_panel.h"
#include "units/chs8/chs8_roles.h"
#include "units/kit/node_access.h"

#include <algorithm>

namespace {

using Chs8StepsTest = Chs8UnitTest;

void SetPressure(int32_t id, float p) {
    TAirVolume* v = FindAirVolume(id);
    ASSERT_NE(v, nullptr) << id;
    v->Pressure = p;
}

// The drive of section 1 under one valve pattern for `calls` logic steps.
void Drive(float a, float b, int calls) {
    for (int k = 0; k < calls; ++k) {
        SetPressure(15801, a);
        SetPressure(15901, b);
        Chs8_Logic();
    }
}

TEST_F(Chs8StepsTest, EachValvePatternPullsTheDriveToItsRest) {
    Chs8_Load();
    Chs8_Reset();
    ASSERT_EQ(AirCockState(10041), 1);
    struct Case {
        float A, B;
        int32_t From, To;
        float Moved; // controller positions
    } cases[] = {
        {3, 0, 10, 20, 0.5f},   // (high, low) rests at 20, two steps on
        {3, 3, 20, 30, 0.5f},   // (high, high) at 30
        {0, 3, 30, 40, 0.5f},   // (low, high) at 40
        {0, 0, 40, 10, 0.5f},   // (low, low) at 10, over the turn
        {0, 0, 15, 10, -0.25f}, // from the side before its rest it steps back
        {3, 0, 40, 40, 0.0f},   // out of reach of the pattern: no move
        {2, 0, 10, 10, 0.0f},   // exactly 2.0 is neither high nor low
    };
    for (const Case& c : cases) {
        Chs8.CamDrive[0] = c.From;
        LocoSections[0].ControllerPosition = 5.0f;
        Drive(c.A, c.B, 4);
        EXPECT_EQ(Chs8.CamDrive[0], c.To) << c.From << " " << c.A << "/" << c.B;
        EXPECT_EQ(LocoSections[0].ControllerPosition, 5.0f + c.Moved) << c.From;
    }
    // With its cock shut the drive stands whatever its valves do.
    FindAirCock(10041)->State = 0;
    Chs8.CamDrive[0] = 10;
    Drive(3, 0, 4);
    EXPECT_EQ(Chs8.CamDrive[0], 10);
}

TEST_F(Chs8StepsTest, DriveContactsFollowThePositionByTheAuxiliaryStep) {
    Chs8_Load();
    Chs8_Reset();
    // Closed contacts of each section's drive, by the last digits of their ids.
    struct Case {
        int32_t Position;
        std::vector<int32_t> Closed;
    } cases[] = {
        {15, {12, 11}},
        {35, {34, 56, 78, 910, 11}},
        {30, {34, 78, 910, 11, 13, 19, 23, 27}},
    };
    const int32_t all[] = {12, 34, 56, 78, 910, 11, 13, 15, 17, 19, 21, 23, 25, 27};
    for (const Case& c : cases) {
        Chs8.CamDrive[0] = c.Position;
        Chs8.CamDrive[1] = c.Position;
        Chs8_AuxStep();
        for (int s = 1; s <= 2; ++s)
            for (int32_t suffix : all) {
                const int32_t id = (1570 + s) * (suffix == 910 ? 1000 : 100) + suffix;
                const bool closed =
                    std::find(c.Closed.begin(), c.Closed.end(), suffix) != c.Closed.end();
                EXPECT_EQ(kit::Closed(id), closed ? 1 : 0) << c.Position << " " << id;
            }
    }
}

TEST_F(Chs8StepsTest, CamContactsFollowEachSectionsPosition) {
    Chs8_Load();
    Chs8_Reset();
    // The drives stand (their cocks shut), so only the positions set here act.
    FindAirCock(10041)->State = 0;
    FindAirCock(10042)->State = 0;
    LocoSections[0].ControllerPosition = 0.0f;
    LocoSections[1].ControllerPosition = 32.0f;
    Chs8_Logic();
    EXPECT_EQ(kit::Closed(1511117), 1);
    EXPECT_EQ(kit::Closed(1511178), 0);
    EXPECT_EQ(kit::Closed(1511121), 1);
    EXPECT_EQ(kit::Closed(1511221), 0); // 32 and above
    EXPECT_EQ(kit::Closed(1511278), 1);
    EXPECT_EQ(kit::Closed(1511256), 0);
}

TEST_F(Chs8StepsTest, PanelShowsTheDriveAndItsCrankZones) {
    Chs8_Load();
    CurrentView = 15;
    Chs8.CamDrive[0] = 25;
    LocoSections[0].ControllerPosition = 12.25f;
    const auto texts = [](const TDrawList& ops) {
        std::vector<std::string> out;
        for (const TDrawOp& op : ops)
            if (!op.Text.empty()) out.push_back(op.Text);
        return out;
    };
    TDrawList ops;
    Chs8PanelOps(ops, 143, 600);
    EXPECT_EQ(texts(ops), (std::vector<std::string>{"12.25", "вращать против часовой"}));
    ops.clear();
    Chs8PanelOps(ops, 144, 600); // between the zones
    EXPECT_EQ(texts(ops), std::vector<std::string>{"12.25"});
    ops.clear();
    CurrentView = 16;
    LocoSections[1].ControllerPosition = -0.25f;
    Chs8PanelOps(ops, 145, 600);
    EXPECT_EQ(texts(ops), (std::vector<std::string>{"-0.25", "вращать по часовой"}));
    ops.clear();
    CurrentView = 2;
    Chs8PanelOps(ops, 145, 600);
    EXPECT_TRUE(ops.empty());
}

TEST_F(Chs8StepsTest, ReceiverFramesActOnlyWhileTheWindowIsThere) {
    Chs8_Load();
    Chs8_Reset();
    // A frame: reverser field "0" (forward, 0 reads back as 1 swapped), controller "7",
    // driver's valve "2" (service), vigilance "1"; other fields zero.
    std::string frame(50, '0');
    frame[0] = 'r';
    frame[1] = 'c';
    frame[31] = '1';
    frame[33] = '7';
    frame[41] = '2';
    frame[21] = '1';
    frame[29] = '9'; // out of 1..4: ignored
    ReceiverText = frame;
    ReceiverPresent = 0;
    const int32_t reverser = kit::Control(34031);
    Chs8_Input();
    EXPECT_EQ(kit::Control(34031), reverser);
    EXPECT_EQ(kit::Control(340211), 0);
    EXPECT_EQ(VigilanceButton, 0);
    ReceiverPresent = 1;
    Chs8_Input();
    EXPECT_EQ(kit::Control(34031), 0);
    EXPECT_EQ(kit::Control(340211), 7);
    EXPECT_EQ(DriverValvePosition, 5);
    EXPECT_EQ(VigilanceButton, 1);
    EXPECT_EQ(kit::Control(3311), 0);
    // A short frame or one of another kind does nothing.
    kit::SetControl(340211, 0);
    ReceiverText = "rc" + std::string(20, '7');
    Chs8_Input();
    EXPECT_EQ(kit::Control(340211), 0);
    ReceiverPresent = 0;
    ReceiverText.clear();
    VigilanceButton = 0;
}

// Garbage in any one field of a frame in force, or a frame of garbage, moves no control:
// the field is read through the digit check or not at all (a driver's valve field of
// "x" once read as release, and a loco valve field as released).
TEST_F(Chs8StepsTest, GarbageInAReceiverFieldMovesNoControl) {
    Chs8_Load();
    Chs8_Reset();
    ReceiverPresent = 1;
    // Every field at a value none of them reads from garbage: the controller at 7 and the
    // handle at 1, where the keyboard steps leave them.
    std::string frame(50, '0');
    frame.replace(0, 2, "rc");
    const std::pair<size_t, char> fields[] = {
        {3, '1'},  {5, '1'},  {7, '1'},  {9, '2'},  {11, '1'}, {15, '1'}, {17, '1'}, {19, '1'},
        {21, '1'}, {23, '1'}, {25, '2'}, {27, '1'}, {29, '3'}, {31, '2'}, {33, '7'}, {37, '1'},
        {39, '1'}, {41, '2'}, {43, '1'}, {45, '1'}, {47, '3'}, {49, '1'}};
    for (const auto& [offset, digit] : fields) frame[offset] = digit;
    std::vector<size_t> offsets;
    for (const auto& field : fields) offsets.push_back(field.first);
    for (const std::string& text : DamagedFrames(frame, offsets)) {
        ReceiverText = frame;
        Chs8_Input();
        const TFrameTargets before = FrameTargets();
        ReceiverText = text;
        Chs8_Input();
        EXPECT_EQ(MovedTargets(before, FrameTargets()), "") << text;
    }
    ReceiverPresent = 0;
    ReceiverText.clear();
}

} // namespace
