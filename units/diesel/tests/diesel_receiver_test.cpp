// The 2TE10U's receiver frames: what a frame sets, what it is refused for, the reply,
// and the keyboard taking the controls back once the receiver's window is gone.
#include "units/diesel/tests/diesel_fixture.h"

#include "equipment/safety.h"
#include "units/kit/tests/frame_targets.h"

#include <string>

namespace {

// A frame with every field at its given place: rc, timers, diesel, reverser, controller
// (two characters), driver's valve, loco valve, vigilance, horn, whistle, lights 0.25
// and 0.7, sand, EPK key, traction.
std::string Frame(char pump, char diesel, char reverser, const char* controller, char valve,
                  char loco, char lights1 = '0', char lights2 = '0', char key = '1') {
    std::string f = "rc_" + std::string(1, pump) + "_" + diesel + "_" + reverser + "_" +
                    controller + "_" + valve + "_" + loco + "_0_0_0_" + lights1 + "_" + lights2 +
                    "_0_" + key + "_1";
    return f;
}

class ReceiverTest : public DieselTest {
protected:
    void SetUp() override {
        DieselTest::SetUp();
        Load(kTe10u);
        ReceiverPresent = 1;
    }
    void Apply(const std::string& frame) {
        ReceiverText = frame;
        Tick();
    }
};

TEST_F(ReceiverTest, AFrameSetsTheLocomotive) {
    const std::string frame = Frame('9', '1', '1', "07", '2', '1', '1', '0');
    ASSERT_EQ(frame.size(), 31u);
    Apply(frame);
    EXPECT_EQ(Diesel.Level[0], 1.0f);
    EXPECT_EQ(Diesel.Level[1], 1.0f);
    EXPECT_EQ(Diesel.FuelPumpTimer[1], 9.0f);
    for (int b = 1; b <= 4; ++b) EXPECT_EQ(Bogies[static_cast<size_t>(b)].Direction, 1) << b;
    EXPECT_EQ(Position(), 7.0f);
    EXPECT_EQ(DriverValvePosition, 5);
    EXPECT_EQ(LocoValvePosition, 4);
    EXPECT_EQ(HeadlightTarget, 0.25);
    EXPECT_EQ(kit::Control(1505), 1);
    EXPECT_EQ(ReceiverReply.rfind("zs=", 0), 0u);
}

TEST_F(ReceiverTest, FieldsReadAsTheFrameFormatSays) {
    struct TCase {
        const char* Name;
        std::string Frame;
        float Position;
        int8_t Direction;
        int32_t DriverValve;
        double Headlight;
    };
    const TCase cases[] = {
        {"controller 15", Frame('0', '0', '1', "15", '0', '0'), 15, 1, 1, 0.0},
        {"blank then 9", Frame('0', '0', '1', " 9", '1', '0'), 9, 1, 3, 0.0},
        {"x then 5 is no number: kept", Frame('0', '0', '1', "x5", '2', '0'), 9, 1, 5, 0.0},
        {"7 then a blank", Frame('0', '0', '1', "7 ", '0', '0'), 7, 1, 1, 0.0},
        {"reverser 0 is back, not neutral", Frame('0', '0', '0', "01", '0', '0'), 1, -1, 1, 0.0},
        {"both lights: the bright one", Frame('0', '0', '1', "02", '0', '0', '1', '1'), 2, 1, 1,
         0.7},
    };
    for (const TCase& c : cases) {
        Apply(c.Frame);
        EXPECT_EQ(Position(), c.Position) << c.Name;
        EXPECT_EQ(Bogies[1].Direction, c.Direction) << c.Name;
        EXPECT_EQ(DriverValvePosition, c.DriverValve) << c.Name;
        EXPECT_EQ(HeadlightTarget, c.Headlight) << c.Name;
    }
}

// Outside input: a value beyond what its field allows is ignored, never stored.
TEST_F(ReceiverTest, OutOfRangeFieldsAreIgnored) {
    Apply(Frame('5', '1', '1', "04", '0', '0'));
    Apply(Frame('5', '7', '1', "99", '0', '0', '0', '0', '3'));
    EXPECT_EQ(Diesel.Level[0], 1.0f);
    EXPECT_EQ(Position(), 4.0f);
    EXPECT_EQ(kit::Control(1505), 1);
}

// Garbage in any one field of a frame in force, or a frame of garbage, moves no control:
// such a field once read as 0 (reverser back, valves released, diesel stopped, lamps out).
TEST_F(ReceiverTest, GarbageInAFieldMovesNoControl) {
    const auto targets = [] {
        TFrameTargets t = FrameTargets();
        for (int s = 0; s < 2; ++s) {
            t["diesel " + std::to_string(s + 1)] = Diesel.Level[s];
            t["fuel pump timer " + std::to_string(s + 1)] = Diesel.FuelPumpTimer[s];
        }
        return t;
    };
    // Every field away from what garbage read as; the dim and the bright lamp each lit in
    // one of the two frames.
    const std::vector<size_t> offsets{3, 5, 7, 9, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
    for (const std::string frame :
         {"rc_9_1_1_07_2_1_1_1_1_1_0_1_1_1", "rc_8_1_1_15_1_1_1_1_1_0_1_1_1_1"}) {
        ASSERT_EQ(frame.size(), 31u);
        for (const std::string& text : DamagedFrames(frame, offsets)) {
            Te10u_ApplyFrame(frame);
            const TFrameTargets before = targets();
            Te10u_ApplyFrame(text);
            EXPECT_EQ(MovedTargets(before, targets()), "") << text;
        }
    }
}

TEST_F(ReceiverTest, ReplyRoundsTheSpeedHalfToEven) {
    CabSignalLight = 5;
    VigilanceAlarm = 0;
    VigilanceLate = 0;
    const struct {
        float Speed;
        const char* Reply;
    } cases[] = {{61.6f, "zs=5_0_0_62"},
                 {62.5f, "zs=5_0_0_62"},
                 {63.5f, "zs=5_0_0_64"},
                 {-3.0f, "zs=5_0_0_-3"}};
    for (const auto& c : cases) {
        Wheelsets[1].WheelSpeedKmh = c.Speed;
        Apply(Frame('0', '0', '1', "00", '0', '0'));
        EXPECT_EQ(ReceiverReply, c.Reply) << c.Speed;
    }
}

// The refused frames and the receiver's window, each from a frame in force: a refused
// frame sets nothing; with the window the frame in force overrides the keys, without it
// the keys own the controls again.
TEST_F(ReceiverTest, WhatTheReceiverMustNotDo) {
    struct TCase {
        const char* Name;
        std::string Text;
        uint8_t Present;
        std::set<int32_t> Keys;
        float Position;
        int32_t DriverValve;
    };
    const std::string held = Frame('0', '1', '1', "05", '1', '0');
    const std::string other = Frame('0', '1', '1', "09", '2', '0');
    const TCase cases[] = {
        {"a 30-character frame is ignored", other.substr(0, 30), 1, {}, 5, 2},
        {"another tag is ignored", "d9" + other.substr(2), 1, {}, 5, 2},
        {"with the window the frame overrides the keys", held, 1, {'Q'}, 5, 3},
        {"without the window the keys act", held, 0, {'Q'}, 6, 2},
    };
    for (const TCase& c : cases) {
        ReceiverPresent = 1;
        Apply(held);
        ASSERT_EQ(Position(), 5.0f) << c.Name;
        const std::string reply = ReceiverReply;
        ReceiverPresent = c.Present;
        keys = c.Keys;
        KeyRepeatDelay = 0;
        DriverValvePosition = 2; // the driver's valve key, taken before the tick
        Apply(c.Text);
        keys.clear();
        EXPECT_EQ(Position(), c.Position) << c.Name;
        EXPECT_EQ(DriverValvePosition, c.DriverValve) << c.Name;
        if (c.Present == 1) {
            EXPECT_EQ(ReceiverReply, reply) << c.Name;
        }
    }
}

// While the receiver drives, the pumps and the stops are the frame's: O and P change
// nothing of them; once it is gone the switches act again.
TEST_F(ReceiverTest, PumpSwitchesActOnlyWithoutTheWindow) {
    Apply(Frame('3', '1', '1', "00", '0', '0'));
    kit::SetControl(11, 0);
    kit::SetControl(12, 0);
    Diesel_Logic();
    EXPECT_EQ(Diesel.Level[0], 1.0f);
    EXPECT_EQ(Diesel.FuelPumpTimer[0], 3.0f);
    ReceiverPresent = 0;
    Diesel_Logic();
    EXPECT_EQ(Diesel.Level[0], 0.0f);
    EXPECT_EQ(Diesel.Level[1], 0.0f);
}

} // namespace
