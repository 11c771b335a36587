// The driver's desk on a fake parallel port: status decoding, the scan's writes and
// reads, the lamps.
#include "base/message_log.h"
#include "base/settings.h"
#include "core/lpt.h"
#include "equipment/circuit.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Records every transfer; status reads answer from a queue (then 0xFF).
struct TFakePort final : TLptPort {
    bool IsReady = true;
    std::vector<std::string> Log;
    // Queued status bytes, one taken per read; once the queue is empty each read answers 0xFF,
    // which decodes to lines {0,1,0,0,0}.
    std::deque<uint8_t> Status;
    bool Ready() const override { return IsReady; }
    // Every read in these tests must use code 0x21, which LptRegisterAddress maps to 0x379; each
    // one logs "r".
    bool Read(TLptPair* pairs, int count) override {
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(pairs[i].Code, 0x21);
            pairs[i].Value = Status.empty() ? 0xFF : Status.front();
            if (!Status.empty()) Status.pop_front();
            Log.push_back("r");
        }
        return true;
    }
    // Writes must use code 0x20; each logs "w" and the byte in decimal, so 0x18 | 1 shows as
    // "w25".
    bool Write(const TLptPair* pairs, int count) override {
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(pairs[i].Code, 0x20);
            Log.push_back("w" + std::to_string(pairs[i].Value));
        }
        return true;
    }
};

class LptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLpt();
        ResetSettings();
        // The fixture keeps a raw pointer while LptPort owns the fake, so port is usable only
        // while LptPort still holds it.
        auto fake = std::make_unique<TFakePort>();
        port = fake.get();
        LptPort = std::move(fake);
        LptCabMode = 1;
    }
    void TearDown() override {
        ResetLpt();
        ResetSettings();
        ResetCircuit();
    }
    TFakePort* port = nullptr;
};

std::vector<int> Lines() {
    return {LptStatusLines[1], LptStatusLines[2], LptStatusLines[3], LptStatusLines[4],
            LptStatusLines[5]};
}

} // namespace

TEST(LptStatus, EachLineReadsOneWhileItsPinIsLow) {
    ResetLpt();
    const std::pair<uint8_t, std::vector<int>> accepted[] = {
        {0xFF, {0, 1, 0, 0, 0}}, {0x07, {1, 0, 1, 1, 1}}, {0xBF, {1, 1, 0, 0, 0}},
        {0x77, {0, 0, 0, 0, 1}}, {0xDF, {0, 1, 1, 0, 0}}, {0xEF, {0, 1, 0, 1, 0}},
        {0xF7, {0, 1, 0, 0, 1}},
    };
    for (const auto& [status, lines] : accepted) {
        DecodeLptStatus(status);
        EXPECT_EQ(Lines(), lines) << int(status);
    }
    // Bits 0-2 not all set: the last accepted byte stands.
    for (uint8_t ignored : {0xF8, 0x00, 0x06, 0x03}) {
        DecodeLptStatus(ignored);
        EXPECT_EQ(Lines(), (std::vector<int>{0, 1, 0, 0, 1})) << int(ignored);
    }
    EXPECT_EQ(LptRegisterAddress(0x21), 0x379);
    EXPECT_EQ(LptRegisterAddress(0x10), 0x3BC);
    EXPECT_EQ(LptRegisterAddress(0x3F), 0x27F);
}

TEST_F(LptTest, AScanWritesTheRowCodesBitByBitAndReadsEachRow) {
    // Bits 3 and 4 are the lamps; every write of the scan must keep them while it changes the low
    // three bits.
    LptDataByte = 0x18; // both lamps on
    // Before the rows, then row 0..7; row 5 rejected (bits 0-2 not all set).
    port->Status = {0xFF, 0x07, 0xFF, 0xBF, 0x77, 0xDF, 0x00, 0xEF, 0xF7};
    ScanLptMatrix();
    // Row r ends on code (r + 1) mod 8 and each write flips exactly one bit of the code: from 5 to
    // row 5's 6 it goes 1, 0, 4, 6. Row 7 ends on 0.
    const std::vector<std::string> expected = {
        "r",                                    // status first
        "w25", "r",                             // row 0: 1
        "w24", "w26", "r",                      // row 1: 0, 2
        "w24", "w26", "w27", "r",               // row 2: 0, 2, 3
        "w26", "w24", "w28", "r",               // row 3: 2, 0, 4
        "w24", "w28", "w29", "r",               // row 4: 0, 4, 5
        "w25", "w24", "w28", "w30", "r",        // row 5: 1, 0, 4, 6
        "w26", "w24", "w28", "w30", "w31", "r", // row 6: 2, 0, 4, 6, 7
        "w27", "w25", "w24", "r",               // row 7: 3, 1, 0
    };
    EXPECT_EQ(port->Log, expected);
    EXPECT_EQ(LptDataByte, 0x18); // row code back at 0, lamps kept
    // LptInputs is laid out line by line, eight rows per line: row r of line n sits at r + 8 * (n
    // - 1).
    auto row = [](int r) {
        std::vector<int> v;
        for (int line = 1; line <= 5; ++line)
            v.push_back(LptInputs[static_cast<size_t>(r + 8 * (line - 1))]);
        return v;
    };
    EXPECT_EQ(row(0), (std::vector<int>{1, 0, 1, 1, 1}));
    EXPECT_EQ(row(1), (std::vector<int>{0, 1, 0, 0, 0}));
    EXPECT_EQ(row(2), (std::vector<int>{1, 1, 0, 0, 0}));
    EXPECT_EQ(row(3), (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(row(4), (std::vector<int>{0, 1, 1, 0, 0}));
    EXPECT_EQ(row(5), row(4)); // the rejected read repeats the last accepted lines
    EXPECT_EQ(row(6), (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(row(7), (std::vector<int>{0, 1, 0, 0, 1}));
}

TEST_F(LptTest, ModeTwoReadsTheStatusOnceAndAPortNotReadyChangesNothing) {
    // Mode 2 reads the status once and writes no row code; LptInputs is left alone, so entry 3
    // keeps its 1.
    LptCabMode = 2;
    LptInputs[3] = 1;
    port->Status = {0x07};
    ScanLptMatrix();
    EXPECT_EQ(port->Log, std::vector<std::string>{"r"});
    EXPECT_EQ(Lines(), (std::vector<int>{1, 0, 1, 1, 1}));
    EXPECT_EQ(LptInputs[3], 1);

    LptCabMode = 1;
    // A port that is not ready gets no transfer, yet every row takes the last accepted lines,
    // {1,0,1,1,1} from the 0x07 above.
    port->IsReady = false;
    port->Log.clear();
    ScanLptMatrix();
    EXPECT_TRUE(port->Log.empty());
    EXPECT_EQ(LptInputs[0], 1); // every row took the last accepted lines
    EXPECT_EQ(LptInputs[8], 0);
}

TEST_F(LptTest, LampsFollowTheirOutputsAndTheChs4Nodes) {
    // Output 4 drives bit 3 and output 5 bit 4 of the data byte; a byte is written only when it
    // changes.
    SetLptOutput(4, 1);
    SetLptOutput(4, 1); // unchanged: no write
    SetLptOutput(5, 1);
    SetLptOutput(4, 0);
    SetLptOutput(9, 1); // not a lamp output
    EXPECT_EQ(port->Log, (std::vector<std::string>{"w8", "w24", "w16"}));

    // On a ChS4 the scan copies node 3781's Minus into LptOutputStates[9], setting bit 3 for 1 and
    // clearing it for 2; an unchanged byte is not written.
    LocomotiveType = kChs4;
    AddCircuitNode(3781, 0, 0, 1, 0, 0, 0, 0);
    AddCircuitNode(3782, 0, 0, 1, 0, 0, 0, 0);
    CircuitNodeById(3781).Minus = 1;
    port->Log.clear();
    ScanLptMatrix();
    // After the rows: node 3781's Minus 1 turns bit 3 on; 3782's 0 equals its entry.
    ASSERT_GE(port->Log.size(), 1u);
    EXPECT_EQ(port->Log.back(), "w24");
    EXPECT_EQ(LptOutputStates[9], 1);

    CircuitNodeById(3781).Minus = 2;
    port->Log.clear();
    ScanLptMatrix();
    EXPECT_EQ(port->Log.back(), "w16");
    EXPECT_EQ(LptOutputStates[9], 2);
    port->Log.clear();
    ScanLptMatrix();
    EXPECT_EQ(port->Log.back(), "r"); // unchanged: nothing written after the rows
}

TEST(LptStart, WithoutTheDeviceTheDeskStaysOffAndSaysSo) {
    ResetLpt();
    ResetMessageLog();
    ResetSettings();
    StartLptCab(); // not asked for
    EXPECT_EQ(LptCabMode, 0);
    EXPECT_EQ(LogLinesSnapshot()[1], "");

    // These two settings ask for the desk on /dev/parport97; when that device does not open, the
    // mode stays 0, no port is kept and the log says so.
    Settings.push_back(ParseSettingLine("LptCab=1"));
    Settings.push_back(ParseSettingLine("LptPort=97"));
    SettingCount = static_cast<uint16_t>(Settings.size() - 1);
    StartLptCab();
    EXPECT_EQ(LptCabMode, 0);
    EXPECT_EQ(LptPort, nullptr);
    EXPECT_NE(LogLinesSnapshot()[1].find("LPT desk off: /dev/parport97"), std::string::npos);
    ResetSettings();
    ResetMessageLog();
}
