// The VL80T's roles on the loaded unit: the battery switches, the receiver desk's frames
// and reply, the cab desk's switch array, the tap changer's contacts and the auxiliary
// machines' spin-up, the hint's check of the protection relay.
#include "units/kit/node_access.h"
#include "units/kit/tests/frame_targets.h"
#include "units/kit/tests/unit_load_fixture.h"
#include "units/vl80t/vl80t_receiver.h"
#include "units/vl80t/vl80t_state.h"

#include "base/language.h"
#include "base/lpt_inputs.h"
#include "base/receiver_frames.h"
#include "core/lpt.h"
#include "equipment/safety.h"
#include "equipment/score.h"

#include <string>

using namespace kit;

namespace {

class Vl80tRolesTest : public UnitLoadTest {
protected:
    void SetUp() override {
        UnitLoadTest::SetUp();
        LocomotiveType = kVl80t;
        Vl80t_Load();
        Vl80t_Reset();
    }
    void TearDown() override {
        ResetReceiver();
        ResetLpt();
        ResetSafety();
        LocomotiveType = 0;
        UnitLoadTest::TearDown();
    }
    static void Steps(int n) {
        for (int k = 0; k < n; ++k) CircuitStep();
    }
};

TEST_F(Vl80tRolesTest, ABatterySwitchOffKillsItsSectionAlone) {
    for (int s = 0; s < 2; ++s) LocoSections[s].BatteryCharge = LocoSections[s].BatteryCapacity;
    Steps(3);
    ASSERT_EQ(Plus(1501), 1);
    ASSERT_EQ(Plus(2111), 1); // a breaker fed by section 1's battery
    ASSERT_EQ(Plus(2112), 1); // its twin in section 2
    SetControl(151, 0);
    Steps(3);
    EXPECT_EQ(Closed(1501), 0);
    EXPECT_EQ(Plus(1501), 0);
    EXPECT_EQ(Plus(2111), 0);
    EXPECT_EQ(Plus(2112), 1);
    SetControl(151, 1);
    Steps(3);
    EXPECT_EQ(Plus(2111), 1);
}

std::string Frame(size_t length, char fill = '0') {
    std::string text = "d9";
    while (text.size() < length) text += fill;
    return text;
}

TEST_F(Vl80tRolesTest, ReceiverFramesActOnlyWholeAndWhileTheWindowIsThere) {
    ReceiverPresent = 1;
    std::string frame = Frame(49);
    frame[3] = '1'; // vigilance button
    ReceiverText = frame;
    Vl80t_Input();
    EXPECT_EQ(Vl80t.ReceiverShown, ""); // one character short: ignored
    EXPECT_EQ(ReceiverReply, "");
    EXPECT_EQ(VigilanceButton, 0);

    frame = Frame(50);
    frame[3] = '1';
    frame[9] = '0';  // reverser 0 means backward
    frame[17] = '7'; // EPK key: no such position, ignored
    ReceiverText = frame;
    Vl80t_Input();
    EXPECT_EQ(Vl80t.ReceiverShown, frame);
    EXPECT_EQ(VigilanceButton, 1);
    EXPECT_EQ(Bogies[1].Direction, -1);
    EXPECT_EQ(Bogies[4].Direction, -1);
    EXPECT_EQ(Control(1505), 0);
    ASSERT_TRUE(ReceiverReply.starts_with("zs="));
    EXPECT_EQ(std::count(ReceiverReply.begin(), ReceiverReply.end(), '_'), 18);

    // The window gone, the keyboard owns the controls again: nothing is taken.
    ReceiverPresent = 0;
    VigilanceButton = 0;
    ReceiverReply.clear();
    Vl80t_Input();
    EXPECT_EQ(VigilanceButton, 0);
    EXPECT_EQ(ReceiverReply, "");
    // Nor does the logic apply the last frame.
    SetClosed(11, true);
    frame[21] = '0';
    Vl80t.ReceiverShown = frame;
    Vl80t_Logic();
    EXPECT_EQ(Closed(11), 1);
}

// A frame whose fields are no digits leaves every target as it was: neither the input
// nor the logic reads a letter, a blank or a damaged byte as 0.
TEST_F(Vl80tRolesTest, FieldsThatAreNoDigitsAreIgnored) {
    ReceiverPresent = 1;
    for (const char fill : {'x', ' ', '-', '\xff'}) {
        for (const char* tag : {"d9", "rc"}) {
            SCOPED_TRACE(std::string(tag) + " filled with code " + std::to_string(fill & 0xFF));
            Vl80t.MainSwitchLatch = 1;
            for (int b = 1; b <= 4; ++b) Bogies[b].Direction = 1;
            for (int32_t id : {11, 124134, 127134, 51178}) SetClosed(id, true);
            SetControl(kVl80tReverseSelector, 1);
            SetControl(kVl80tController, 2);
            SetControl(2231, 1);
            VigilanceButton = 1;
            LocoValvePosition = 2;
            const int32_t ringIndex = Vl80t.DriverValveSampleIndex;
            std::string frame = Frame(50, fill);
            frame.replace(0, 2, tag);
            ReceiverText = frame;
            Vl80t_Input();
            Vl80t_ApplyReceiverFrame();
            EXPECT_EQ(Vl80t.MainSwitchLatch, 1);
            EXPECT_EQ(Bogies[1].Direction, 1);
            EXPECT_EQ(Bogies[4].Direction, 1);
            for (int32_t id : {11, 124134, 127134, 51178}) EXPECT_EQ(Closed(id), 1) << id;
            EXPECT_EQ(Control(kVl80tReverseSelector), 1);
            EXPECT_EQ(Control(kVl80tController), 2);
            EXPECT_EQ(Control(2231), 1);
            EXPECT_EQ(VigilanceButton, 1);
            EXPECT_EQ(LocoValvePosition, 2);
            EXPECT_EQ(Vl80t.DriverValveSampleIndex, ringIndex);
            EXPECT_TRUE(ReceiverReply.starts_with("zs=")); // the frame was taken all the same
            ReceiverReply.clear();
        }
    }
}

// An "rc" frame of `length` characters: the tag, `digits` at the odd offsets 3, 5, ...
// one per field ('0' past them), and filler at the even offsets, which are not read.
std::string RcFrame(const std::string& digits, size_t length) {
    std::string text(length, '_');
    text[0] = 'r';
    text[1] = 'c';
    for (size_t k = 0; 3 + 2 * k < length; ++k)
        text[3 + 2 * k] = k < digits.size() ? digits[k] : '0';
    return text;
}

// The desk switches in the order of their fields, and of the cab desk's inputs.
constexpr int32_t kDesk[] = {2231, 2233, 2235, 2237, 2239, 22311, 22315,
                             2241, 2243, 2245, 2247, 2249, 22411, 22413};

TEST_F(Vl80tRolesTest, RcFrameSetsTheDeskTheHandlesAndTheValvesThroughTheRing) {
    ReceiverPresent = 1;
    // Desk, reverse selector 3 (position 2), controller 4, driver's valve 4, locomotive
    // valve 2, both vigilance buttons, the EPK key and controls 2285, 2281, 2283.
    const std::string desk = "10101120101010";
    ReceiverText = RcFrame(desk + "3442" + "11" + "1111", 50);
    Vl80t_Input();
    for (size_t k = 0; k < std::size(kDesk); ++k)
        EXPECT_EQ(Control(kDesk[k]), desk[k] - '0') << kDesk[k];
    EXPECT_EQ(Control(kVl80tReverseSelector), 2);
    EXPECT_EQ(Control(kVl80tController), 4);
    EXPECT_EQ(LocoValvePosition, 2);
    EXPECT_EQ(VigilanceButton, 1);
    EXPECT_EQ(VigilanceButton2, 1);
    for (int32_t id : {1505, 2285, 2281, 2283}) EXPECT_EQ(Control(id), 1) << id;

    // The driver's valve is the mean of the last 51 digits: from 0 after start it reaches
    // 4 on the 45th frame (45 x 4 / 51 = 3.53), not before.
    EXPECT_EQ(DriverValvePosition, 0);
    int calls = 1;
    while (DriverValvePosition != 4 && calls < 60) {
        Vl80t_Input();
        ++calls;
    }
    EXPECT_EQ(calls, 45);
    // The bogies take the selector from the next tick's keyboard step on.
    for (int b = 1; b <= 4; ++b) EXPECT_EQ(Bogies[static_cast<size_t>(b)].Direction, 2) << b;
    // A "d9" frame shares the ring's first 31 slots: the index the "rc" frames left is
    // written once more, then it wraps, so 0s take 28 more frames to bring it to 0.
    std::string d9 = "d9" + std::string(48, '1');
    d9[49] = '0';
    ReceiverText = d9;
    Vl80t_Input();
    EXPECT_EQ(DriverValvePosition, 4);
    calls = 0;
    while (DriverValvePosition != 0 && calls < 60) {
        Vl80t_Input();
        ++calls;
    }
    EXPECT_EQ(calls, 28); // 3 x 4 / 31 = 0.39
}

// Garbage in any one field of a frame in force, or a frame of garbage, moves no control,
// contact or handle: an unreadable direction with the move field at 1 once ran the
// controller down by 0.2 a step.
TEST_F(Vl80tRolesTest, GarbageInAReceiverFieldMovesNoControl) {
    ReceiverPresent = 1;
    SetControl(kVl80tReverseSelector, 1);
    std::string d9 = Frame(50, '1');
    d9[5] = '2';  // locomotive valve
    d9[49] = '0'; // the driver's valve ring, as it stands after the reset
    const std::string rc = RcFrame(std::string(14, '1') + "1302" + "11" + "1111", 50);
    std::vector<size_t> offsets;
    for (size_t offset = 3; offset < 50; offset += 2) offsets.push_back(offset);
    for (const std::string& frame : {rc, d9}) {
        for (const std::string& text : DamagedFrames(frame, offsets)) {
            // The controller at its top, where a readable "up" leaves it.
            LocoSections[0].ControllerPosition = 38.0f;
            ReceiverText = frame;
            Vl80t_InputFrames();
            Vl80t_ApplyReceiverFrame();
            TFrameTargets before = FrameTargets();
            before["main switch latch"] = Vl80t.MainSwitchLatch;
            ReceiverText = text;
            Vl80t_InputFrames();
            Vl80t_ApplyReceiverFrame();
            TFrameTargets after = FrameTargets();
            after["main switch latch"] = Vl80t.MainSwitchLatch;
            EXPECT_EQ(MovedTargets(before, after), "") << text;
        }
    }
}

// The reverse selector's digits 0..5 stand for 0, 1, -1, 2, 3, 4; a digit past a field's
// range or a non-digit is ignored, and a frame shorter than 38 is not taken.
TEST_F(Vl80tRolesTest, RcFrameDigitsAndLengths) {
    ReceiverPresent = 1;
    const int32_t selector[] = {0, 1, -1, 2, 3, 4};
    for (int digit = 0; digit <= 5; ++digit) {
        SetControl(kVl80tController, 0);
        ReceiverText = RcFrame(std::string(14, '0') + static_cast<char>('0' + digit), 38);
        Vl80t_Input();
        EXPECT_EQ(Control(kVl80tReverseSelector), selector[digit]) << digit;
    }
    SetControl(kVl80tReverseSelector, 1);
    ReceiverText = RcFrame("x" + std::string(13, '1') + "6" + "97", 38);
    SetControl(2231, 1);
    const int32_t ringIndex = Vl80t.DriverValveSampleIndex;
    Vl80t_Input();
    EXPECT_EQ(Control(2231), 1);                        // 'x': no digit, ignored
    EXPECT_EQ(Control(kVl80tReverseSelector), 1);       // 6: no such selector digit
    EXPECT_EQ(Control(kVl80tController), 0);            // 9: past the handle's 6
    EXPECT_EQ(Vl80t.DriverValveSampleIndex, ringIndex); // 7: past the valve's 6

    // The trailing fields count only when the frame reaches them; a shorter frame leaves
    // what the keys gave.
    struct TLength {
        size_t Length;
        int32_t Vigilance, Vigilance2, Epk, Last; // Last: control 2283, offset 49
        bool Taken;
    };
    const TLength lengths[] = {{37, 0, 0, 0, 0, false}, {38, 0, 0, 0, 0, true},
                               {39, 0, 0, 0, 0, true},  {40, 1, 0, 0, 0, true},
                               {42, 1, 1, 0, 0, true},  {44, 1, 1, 1, 0, true},
                               {50, 1, 1, 1, 1, true}};
    for (const TLength& c : lengths) {
        VigilanceButton = VigilanceButton2 = 0;
        for (int32_t id : {1505, 2283, 2241}) SetControl(id, 0);
        ReceiverReply.clear();
        ReceiverText = RcFrame(std::string(14, '1') + "0000" + "111111", c.Length);
        Vl80t_Input();
        EXPECT_EQ(Control(2241), c.Taken ? 1 : 0) << c.Length;
        EXPECT_EQ(ReceiverReply.empty(), !c.Taken) << c.Length;
        EXPECT_EQ(VigilanceButton, c.Vigilance) << c.Length;
        EXPECT_EQ(VigilanceButton2, c.Vigilance2) << c.Length;
        EXPECT_EQ(Control(1505), c.Epk) << c.Length;
        EXPECT_EQ(Control(2283), c.Last) << c.Length;
    }
}

// The reply: signal, alarm, late flag, speed, four meters rounded half to even, four
// gauges with two decimals, the seven desk lamps' circuit states.
TEST_F(Vl80tRolesTest, ReplyCarriesSignalSpeedGaugesAndLamps) {
    ReceiverPresent = 1;
    ReceiverText = RcFrame("", 38);
    CabSignalLight = 4;
    VigilanceAlarm = 1;
    VigilanceLate = 2; // the roll-away's 2 is no late acknowledgement
    ASSERT_GE(WheelsetCount, 1);
    Wheelsets[1].WheelSpeedKmh = 36.5f;
    ASSERT_GE(GaugeCount, 8);
    const double shown[] = {5.0, 4.987, 9.1, 0.0, 512.5, 513.5, 25.2, -3.6};
    for (int k = 1; k <= 8; ++k) Gauges[static_cast<size_t>(k)].Shown = shown[k - 1];
    CircuitNodeById(30101).Minus = 1;
    CircuitNodeById(30201).Minus = 2;
    CircuitNodeById(31901).Minus = 1;
    Vl80t_Input();
    EXPECT_EQ(ReceiverReply, "zs=4_1_0_36_512_514_25_-4_5.00_4.99_9.10_0.00_1_2_0_0_0_0_1");
    VigilanceLate = 1;
    Vl80t_Input();
    EXPECT_TRUE(ReceiverReply.starts_with("zs=4_1_1_36_")) << ReceiverReply;
}

// Cab desk mode 2: the switch array sets the desk switches, the reverse selector and the
// controller (first matching row; none keeps it); no frame is taken. Mode 1 reads nothing.
TEST_F(Vl80tRolesTest, CabDeskModeTwoReadsTheSwitchArray) {
    LptCabMode = 2;
    const int inputs[] = {18, 17, 16, 21, 19, 26, 20, 25, 27, 24, 28, 29, 30};
    const int32_t controls[] = {2231, 2233, 2235, 2237, 2239,  22311, 2241,
                                2243, 2245, 2247, 2249, 22411, 22413};
    for (size_t k = 0; k < std::size(inputs); ++k) {
        LptInputs.fill(0);
        LptInputs[static_cast<size_t>(inputs[k])] = 1;
        Vl80t_Input();
        for (size_t j = 0; j < std::size(controls); ++j)
            EXPECT_EQ(Control(controls[j]), j == k ? 1 : 0) << inputs[k] << " " << controls[j];
    }

    struct TSelector {
        uint8_t In6, In0;
        int32_t R;
    };
    for (const TSelector& c : {TSelector{0, 0, 0}, {1, 0, 1}, {0, 1, -1}, {1, 1, 1}}) {
        LptInputs.fill(0);
        LptInputs[6] = c.In6;
        LptInputs[0] = c.In0;
        Vl80t_Input();
        EXPECT_EQ(Control(kVl80tReverseSelector), c.R) << int(c.In6) << int(c.In0);
        EXPECT_EQ(Bogies[4].Direction, c.R);
    }

    struct TController {
        uint8_t Bits[5]; // inputs 5, 4, 37, 33, 38
        int32_t C;
    };
    const TController rows[] = {
        {{1, 1, 1, 1, 0}, 6}, {{1, 1, 0, 1, 0}, 5}, {{1, 1, 1, 0, 0}, 4}, {{1, 0, 1, 0, 0}, 3},
        {{1, 0, 0, 0, 1}, 2}, {{1, 0, 1, 0, 1}, 1}, {{0, 0, 0, 0, 1}, 0}, {{1, 0, 0, 0, 1}, 2},
        {{1, 1, 1, 1, 1}, 2}}; // the last matches no row
    const int columns[] = {5, 4, 37, 33, 38};
    for (const TController& c : rows) {
        LptInputs.fill(0);
        for (int k = 0; k < 5; ++k) LptInputs[static_cast<size_t>(columns[k])] = c.Bits[k];
        Vl80t_Input();
        EXPECT_EQ(Control(kVl80tController), c.C) << c.C;
    }

    // Neither mode takes a receiver frame; mode 1 leaves even the switches.
    ReceiverPresent = 1;
    ReceiverText = RcFrame(std::string(14, '1') + "15", 50);
    LptInputs.fill(0);
    Vl80t_Input();
    EXPECT_EQ(Control(2231), 0);
    EXPECT_EQ(ReceiverReply, "");
    LptCabMode = 1;
    LptInputs[18] = 1;
    Vl80t_Input();
    EXPECT_EQ(Control(2231), 0);
    EXPECT_EQ(ReceiverReply, "");
}

TEST_F(Vl80tRolesTest, TapChangerContactsByPosition) {
    struct TCase {
        float Position;
        std::vector<int32_t> Closed, Open;
    };
    const TCase cases[] = {
        {0.0f,
         {4161112, 4170112, 417031, 4170321, 4170191, 4171112},
         {4178112, 4171321, 4171331, 4177112, 4174112, 4173112}},
        {38.0f,
         {4161112, 4171331, 4170191, 4173112},
         {4178112, 4170112, 4171321, 417031, 4170321, 4177112, 4174112, 4171112}},
        {20.4f, {4178112, 4173112, 4177112}, {4161112, 4174112, 4171112}},
        {22.0f, {4177112, 4174112}, {4170191}}, // 22 gives the notch 18 does
    };
    for (const TCase& c : cases) {
        LocoSections[0].ControllerPosition = c.Position;
        LocoSections[1].ControllerPosition = 0.0f;
        Vl80t_Logic();
        for (int32_t id : c.Closed) EXPECT_EQ(Closed(id), 1) << c.Position << " " << id;
        for (int32_t id : c.Open) EXPECT_EQ(Closed(id), 0) << c.Position << " " << id;
        // Section 2 follows its own position.
        EXPECT_EQ(Closed(4170212), 1) << c.Position;
    }
    LocoSections[0].ControllerPosition = 38.6f;
    LocoSections[1].ControllerPosition = -0.4f;
    Vl80t_Logic();
    EXPECT_EQ(LocoSections[0].ControllerPosition, 38.0f);
    EXPECT_EQ(LocoSections[1].ControllerPosition, 0.0f);
}

TEST_F(Vl80tRolesTest, MachinesSpinUpInFiveStepsAndTwoTogetherOpenTheStartContact) {
    // Feed the compressor and fan 1 of section 1 by hand: their nodes A, B and C.
    for (int32_t id : {182061, 181061, 1831, 182071, 181091}) CircuitNodeById(id).Plus = 1;
    const float spins[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    for (int call = 0; call < 5; ++call) {
        for (int32_t id : {182061, 181061, 1831, 182071, 181091}) CircuitNodeById(id).Plus = 1;
        Vl80t_Logic();
        EXPECT_NEAR(Vl80t.MachineSpin[0], spins[call], 1e-5) << call;
        EXPECT_NEAR(Vl80t.MachineSpin[2], spins[call], 1e-5) << call;
        EXPECT_EQ(Closed(141201), call >= 2 ? 1 : 0) << call; // running from 0.6
        // 0.6 + 0.6 and 0.8 + 0.8 exceed 1.1: the start-current contact opens.
        EXPECT_EQ(Closed(113112), call == 2 || call == 3 ? 0 : 1) << call;
    }
    // Fan 4 stops at once when its feed goes; fan 1 runs down.
    Vl80t.MachineSpin[8] = 1.0f;
    for (int32_t id : {182061, 181061, 1831, 182071, 181091}) CircuitNodeById(id).Plus = 0;
    Vl80t_Logic();
    EXPECT_EQ(Vl80t.MachineSpin[8], 0.0f);
    EXPECT_NEAR(Vl80t.MachineSpin[2], 0.8f, 1e-5);
}

TEST_F(Vl80tRolesTest, ProtectionHintNeedsTheReverseSelectorOffZero) {
    LangStrings[178] = "protection";
    LangStrings[179] = "notched";
    SetClosed(271112, true);
    SetControl(kVl80tReverseSelector, 1);
    SetControl(kVl80tController, 0);
    Vl80t_BuildHint();
    EXPECT_EQ(HintText, "protection S");
    SetControl(kVl80tController, 2);
    Vl80t_BuildHint();
    EXPECT_EQ(HintText, "notched D");
    SetControl(kVl80tController, 0);
    SetControl(kVl80tReverseSelector, 0);
    Vl80t_BuildHint();
    EXPECT_NE(HintText, "protection S");
}

} // namespace
