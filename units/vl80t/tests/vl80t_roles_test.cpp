// The VL80T's roles on the loaded unit: the battery switches, the receiver desk's frames,
// the tap changer's contacts and the auxiliary machines' spin-up, the hint's check of the
// protection relay.
#include "units/kit/node_access.h"
#include "units/kit/tests/unit_load_fixture.h"
#include "units/vl80t/vl80t_state.h"

#include "base/language.h"
#include "base/receiver_frames.h"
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
