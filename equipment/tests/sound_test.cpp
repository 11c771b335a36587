/*
 * Tests the WAV reader, the per-step sound logic and the loading of sound files, all against a
 * recording backend instead of an audio device. Test WAV files are built in memory by
 * little-endian helpers, so each case can damage one header field at a known offset. The step
 * tests set global train and track state, call one sound routine, and compare the recorded gain,
 * play and stop calls per slot with the expected list. The file tests run in a temporary working
 * directory whose Data/Sound folder holds the files the loader looks for.
 */
#include "equipment/tests/run_fixture.h"

#include "base/files.h"
#include "base/load_errors.h"
#include "equipment/sound_device.h"
#include "equipment/sound_wav.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Writes the low `bytes` bytes of v, least significant first, as RIFF expects: Le(16, 4) gives
// 0x10 0 0 0, and Le(0x7F000010, 4) gives 0x10 0 0 0x7F.
std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int k = 0; k < bytes; ++k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
    return s;
}

// A PCM WAVE file; `extra` chunks go between the format and the data.
std::string Wav(int channels, int bits, int rate, const std::string& data,
                const std::string& extra = "", int encoding = 1) {
    // The frame and byte rate are derived so the header agrees with itself: mono 16 bits at 22050
    // Hz gives a 2-byte frame and 44100 bytes a second.
    const int frame = channels * bits / 8;
    // The 16-byte format body puts the encoding at file offset 20, the channels at 22, the rate at
    // 24, the byte rate at 28, the frame size at 32 and the bits at 34.
    std::string fmt = "fmt " + Le(16, 4) + Le(static_cast<uint32_t>(encoding), 2) +
                      Le(static_cast<uint32_t>(channels), 2) + Le(static_cast<uint32_t>(rate), 4) +
                      Le(static_cast<uint32_t>(rate * frame), 4) +
                      Le(static_cast<uint32_t>(frame), 2) + Le(static_cast<uint32_t>(bits), 2);
    // With no extra chunk, the data chunk's size sits at offset 40 and its samples start at 44,
    // the offsets the patching tests below overwrite.
    std::string body =
        "WAVE" + fmt + extra + "data" + Le(static_cast<uint32_t>(data.size()), 4) + data;
    // The RIFF size counts everything after its own 8 bytes, so 100 sample bytes give a body of 4
    // + 24 + 8 + 100 = 136 and a file of 144 bytes.
    return "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body;
}

// The extensible form as mixers write it: a 40-byte format with the encoding in its
// sub-format GUID (1 PCM, 3 float); stereo 16 bits at 44100 Hz.
std::string Extensible(uint16_t subFormat) {
    // Format tag 0xFFFE, 2 channels, 44100 Hz, byte rate 176400, frame 4, 16 bits, then 22
    // extension bytes: valid bits 16, channel mask 3 and a 16-byte GUID whose first two bytes
    // carry the encoding, the rest filled with 0x01.
    std::string fmt = "fmt " + Le(40, 4) + Le(0xFFFE, 2) + Le(2, 2) + Le(44100, 4) +
                      Le(44100 * 4, 4) + Le(4, 2) + Le(16, 2) + Le(22, 2) + Le(16, 2) + Le(3, 4) +
                      Le(subFormat, 2) + std::string(14, '\x01');
    // Four sample bytes are exactly one stereo 16-bit frame.
    std::string body = "WAVE" + fmt + "data" + Le(4, 4) + "abcd";
    return "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body;
}

TEST(WavReaderTest, ReadsPcmAndRefusesWhatCannotPlay) {
    const std::string four(4, '\x10');
    // The format fields and sample count are checked only in cases that should parse; refused
    // cases leave them zero.
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        int channels, bits, rate;
        size_t samples;
    } cases[] = {
        {"mono 16", Wav(1, 16, 22050, four), true, 1, 16, 22050, 4},
        {"stereo 8", Wav(2, 8, 11025, four), true, 2, 8, 11025, 4},
        {"extensible PCM", Extensible(1), true, 2, 16, 44100, 4},
        {"extensible float", Extensible(3), false, 0, 0, 0, 0},
        // An odd-sized chunk before the data is padded to an even length.
        {"padded list chunk",
         Wav(1, 8, 8000, four, "LIST" + Le(3, 4) + "abc" + std::string(1, '\0')), true, 1, 8, 8000,
         4},
        // Sample data is whole frames: a half frame says the chunk's size is damaged.
        {"half frame", Wav(1, 16, 22050, "abc"), false, 0, 0, 0, 0},

        {"empty", "", false, 0, 0, 0, 0},
        {"not riff", "RIFX" + Wav(1, 8, 8000, four).substr(4), false, 0, 0, 0, 0},
        {"compressed", Wav(1, 16, 8000, four, "", 2), false, 0, 0, 0, 0},
        {"six channels", Wav(6, 16, 8000, std::string(12, 'x')), false, 0, 0, 0, 0},
        {"24 bits", Wav(1, 24, 8000, std::string(6, 'x')), false, 0, 0, 0, 0},
        {"rate 0", Wav(1, 8, 0, four), false, 0, 0, 0, 0},
        {"no data", Wav(1, 8, 8000, ""), false, 0, 0, 0, 0},
        {"format cut", Wav(1, 8, 8000, four).substr(0, 30), false, 0, 0, 0, 0},
        {"huge chunk before data", Wav(1, 8, 8000, four, "junk" + Le(0xFFFFFFF0u, 4)), false, 0, 0,
         0, 0},
    };
    for (const Case& c : cases) {
        TWavSound sound;
        std::string error;
        // The reader's error text is streamed with the case name, so a failure shows why the file
        // was refused.
        EXPECT_EQ(ParseWav(c.bytes, sound, error), c.ok) << c.what << ": " << error;
        if (!c.ok) {
            // Every refusal must come with a reason, since the loader writes that reason to the
            // error log.
            EXPECT_FALSE(error.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(sound.Channels, c.channels) << c.what;
        EXPECT_EQ(sound.BitsPerSample, c.bits) << c.what;
        EXPECT_EQ(sound.SampleRate, c.rate) << c.what;
        // Samples holds bytes, not frames: four bytes are two mono 16-bit frames, four mono 8-bit
        // frames or one stereo 16-bit frame.
        EXPECT_EQ(sound.Samples.size(), c.samples) << c.what;
    }
}

// A file cut short or whose headers lie is refused with the reader's reason, whether the
// whole file is read or only its first bytes and its size.
TEST(WavReaderTest, NamesCutAndLyingFilesFromTheHeadersAlone) {
    // Mono 16 bits at 22050 Hz with 100 sample bytes: a 144-byte file whose data starts at offset
    // 44.
    const std::string good = Wav(1, 16, 22050, std::string(100, 'x'));
    // Overwrites `bytes` bytes at offset `at` with a little-endian value, keeping the file's
    // length, so exactly one header field lies.
    const auto patched = [&](size_t at, uint32_t value, int bytes) {
        return good.substr(0, at) + Le(value, bytes) + good.substr(at + static_cast<size_t>(bytes));
    };
    // A 70000-byte LIST chunk moves the data chunk far past the first 64 bytes, so the layout
    // check cannot find it in the head alone.
    const std::string wordy =
        Wav(1, 16, 22050, std::string(100, 'x'), "LIST" + Le(70000, 4) + std::string(70000, 'i'));
    const struct {
        const char* What;
        std::string Bytes;
        const char* Error; // empty: playable
    } cases[] = {
        {"whole", good, ""},
        {"trailing bytes after the RIFF chunk", good + "tail", ""},
        {"a long chunk before the format", wordy, ""},
        {"cut in the samples", good.substr(0, 100),
         "cut short: the header says 144 bytes, the file holds 100"},
        {"cut, the RIFF size mended to match", patched(4, 92, 4).substr(0, 100),
         "cut short: the data chunk says 100 bytes, the file holds 56"},
        {"frame size that is not the format's", patched(32, 4, 2),
         "the format says 4 bytes a frame, its channels and sample size 2"},
        {"byte rate that is not the format's", patched(28, 1000, 4),
         "the format says 1000 bytes a second, its rate 44100"},
        {"format chunk claiming 2 GB", patched(16, 0x7F000010u, 4),
         "chunk 'fmt ' runs past the end of the file"},
        {"data chunk claiming 3 bytes of the 100", patched(40, 3, 4),
         "the data chunk holds 3 bytes, no whole number of 2-byte frames"},
        {"data chunk claiming 1 byte", patched(40, 1, 4),
         "the data chunk holds 1 byte, less than one 2-byte frame"},
    };
    for (const auto& c : cases) {
        TWavSound sound;
        std::string whole;
        // An empty expected error means the file must parse; any text means it must be refused
        // with exactly that text.
        EXPECT_EQ(ParseWav(c.Bytes, sound, whole), !*c.Error) << c.What;
        if (*c.Error) {
            EXPECT_EQ(whole, c.Error) << c.What;
        }
        // The first 64 bytes only, as a run without a device reads them.
        TWavLayout layout;
        std::string fromHead;
        // The check receives only the first 64 bytes plus the real file size, so a file cut short
        // can be judged from the size its headers claim.
        TWavCheck check = CheckWavLayout(std::string_view(c.Bytes).substr(0, 64), c.Bytes.size(),
                                         layout, fromHead);
        // When the head does not reach the data chunk, the check answers NeedMore and is repeated
        // with the whole file, as for the long LIST chunk.
        if (check == TWavCheck::NeedMore)
            check = CheckWavLayout(c.Bytes, c.Bytes.size(), layout, fromHead);
        EXPECT_EQ(check, *c.Error ? TWavCheck::Bad : TWavCheck::Ok) << c.What;
        // Both paths must report the same reason, so a run that reads only the head logs the same
        // line as one that reads the whole file.
        EXPECT_EQ(fromHead, *c.Error ? c.Error : "") << c.What;
        if (!*c.Error) {
            // DataOffset is 44 for the plain file and lies past the LIST chunk for the long one;
            // both must point at the 100 'x' bytes.
            EXPECT_EQ(layout.DataBytes, 100u) << c.What;
            EXPECT_EQ(c.Bytes.substr(layout.DataOffset, 100), std::string(100, 'x')) << c.What;
        }
    }
}

class SoundStepTest : public RunTest {};

TEST_F(SoundStepTest, BrakeValvePositionsSwitchTheirSlotsOnChangeOnly) {
    // With no previous position, the first call counts as a change and sets up every slot.
    SoundSlotState[kSlotValveRelease] = -1; // no position yet
    // Each expected call is a kind ('g' gain, 'p' play, 's' stop), a slot and a gain; play and
    // stop carry 0.
    struct Step {
        int32_t index;
        double gain;
        std::vector<TSoundCall> calls;
    } steps[] = {
        {0, 0.7, {{'g', 1, 0.7}, {'p', 1, 0}, {'s', 2, 0}, {'s', 5, 0}}},
        {0, 0.6, {{'g', 1, 0.6}}}, // same position: only the gain
        {1, 1.0, {{'g', 5, 1.0}, {'s', 1, 0}, {'p', 2, 0}, {'s', 5, 0}}},
        {4, 1.0, {{'g', 5, 0.2}, {'s', 1, 0}, {'s', 2, 0}, {'p', 5, 0}}},
        {5, 1.0, {{'g', 5, 0.8}, {'s', 1, 0}, {'s', 2, 0}, {'p', 5, 0}}},
        {6, 0.5, {{'g', 5, 0.5}, {'s', 1, 0}, {'s', 2, 0}, {'p', 5, 0}}},
        {3, 1.0, {{'g', 5, 1.0}, {'s', 1, 0}, {'s', 2, 0}, {'s', 5, 0}}},
    };
    // Calls are cleared before each step, so each list holds only what that one position change
    // produced.
    for (const Step& s : steps) {
        SoundCalls().clear();
        BrakeValveSound(s.index, s.gain);
        EXPECT_EQ(SoundCalls(), s.calls) << "position " << s.index;
    }
}

TEST_F(SoundStepTest, BrakeSquealStatesAndTheStoppingScreech) {
    struct Case {
        double pressure, speed;
        float state; // slot 12's state afterwards
    } cases[] = {
        {0.5, 10.0, 1}, // braking while running: squeal
        {0.5, 0.8, 2},  // about to stop: screech instead
        {0.5, 0.2, 0},  // standing: nothing
        {0.2, 10.0, 0}, // released
    };
    for (const Case& c : cases) {
        ResetSoundSlots();
        InstallRecordingBackend();
        BrakeSqueal(c.pressure, c.speed);
        EXPECT_FLOAT_EQ(SoundSlotState[kSlotBrakeSqueal], c.state) << c.pressure << " " << c.speed;
        // The squeal slot's gain is set in every case, even a silent one, as pressure over 20: 0.5
        // gives 0.025.
        EXPECT_EQ(CallsFor(kSlotBrakeSqueal, 'g').at(0).Gain, c.pressure / 20.0);
        EXPECT_EQ(CallsFor(kSlotBrakeSqueal, 'p').size(), c.state == 1 ? 1u : 0u);
        // The screech starts with its ramp only in state 2.
        EXPECT_EQ(CallsFor(kSlotBrakeScreech, 'p').size(), c.state == 2 ? 1u : 0u);
    }
    // The screech ramps in by 0.1 a step and out again once the train stands.
    ResetSoundSlots();
    InstallRecordingBackend();
    // A speed of -0.5 keeps the screech rising, and five steps at 0.1 each bring its state to 0.5.
    for (int k = 0; k < 5; ++k) BrakeSqueal(1.0, -0.5);
    EXPECT_FLOAT_EQ(SoundSlotState[kSlotBrakeScreech], 0.5f);
    // Eight standing steps are more than the five that 0.1 a step needs to bring 0.5 down to 0;
    // the stop call must come on the way down.
    for (int k = 0; k < 8; ++k) BrakeSqueal(1.0, 0.1);
    EXPECT_FLOAT_EQ(SoundSlotState[kSlotBrakeScreech], 0.0f);
    EXPECT_FALSE(CallsFor(kSlotBrakeScreech, 's').empty());
}

TEST_F(SoundStepTest, RailJointsClickEveryAxleInTurn) {
    MakeTrack(10);
    MakeLocomotive(3);
    // Clicks need recent track tags; this flag stands for them.
    TrackTagFlag = 1;
    // Quarter-metre steps: each click comes on the first step past its gap.
    std::vector<double> clicks;
    std::vector<double> gains;
    // At most 400 quarter-metre steps, 100 m of travel, looking for the six axles' clicks.
    for (int step = 1; step <= 400 && clicks.size() < 6; ++step) {
        Odometer = step * 0.25;
        SoundCalls().clear();
        SoundStep();
        for (const TSoundCall& c : SoundCalls()) {
            if (c.Slot == kSlotRailJoint && c.What == 'p') clicks.push_back(Odometer);
            if (c.Slot == kSlotRailJoint && c.What == 'g') gains.push_back(c.Gain);
        }
    }
    ASSERT_EQ(clicks.size(), 6u);
    EXPECT_DOUBLE_EQ(clicks[0], 50.25); // the leading axle at the 50 m joint
    // Then 2.5, 2.5, 5.0 (between the bogies), 2.5 and 2.5 m later.
    const double gaps[] = {2.5, 2.5, 5.0, 2.5, 2.5};
    // Each expected interval is the axle gap plus one step: 50.25 + 2.5 reaches 52.75, which is
    // not past it, so the second click comes at 53.0.
    for (size_t k = 1; k < 6; ++k) EXPECT_DOUBLE_EQ(clicks[k] - clicks[k - 1], gaps[k - 1] + 0.25);
    // The first click has full gain; from the second on, the k-th click's gain is 1/k + 0.25, so
    // the second gives 0.75 and the sixth 0.4167.
    EXPECT_DOUBLE_EQ(gains[0], 1.0);
    EXPECT_DOUBLE_EQ(gains[1], 1.0 / 2 + 0.25);
    EXPECT_DOUBLE_EQ(gains[5], 1.0 / 6 + 0.25);
    // Each click bumps the leading section; nothing clicks without recent track tags.
    EXPECT_GT(LocoSections[0].Pitch, 0.0);
    // Clearing the tag flag and moving 100 m on must produce no click at all.
    TrackTagFlag = 0;
    Odometer += 100.0;
    SoundCalls().clear();
    SoundStep();
    EXPECT_TRUE(CallsFor(kSlotRailJoint, 'p').empty());
}

TEST_F(SoundStepTest, RunningNoiseAndSpeedometerFollowTheSpeed) {
    MakeTrack(10);
    struct Case {
        double kmh;
        int32_t level;
    } cases[] = {{0.0, 0},  {1.7, 0},  {2.0, 1},  {29.0, 2},
                 {30.0, 3}, {50.0, 3}, {70.0, 5}, {0.0, 0}};
    for (const Case& c : cases) {
        SetSpeedKmh(c.kmh);
        SoundCalls().clear();
        SoundStep();
        EXPECT_FLOAT_EQ(SoundSlotState[kSlotRunning], static_cast<float>(c.level)) << c.kmh;
    }
    // Halves round to even: 30/20 = 1.5 gives 2, 50/20 = 2.5 gives 2 as well, 90/20 gives 4.
    SetSpeedKmh(90.0);
    SoundCalls().clear();
    SoundStep();
    // 90/20 = 4.5 rounds to 4, so the level is 5, the gain is 5/12, and slots 7 and 6 start again
    // because the previous step had stopped them at 0 km/h.
    EXPECT_EQ(SoundCalls(),
              (std::vector<TSoundCall>{{'g', 7, 5 / 12.0}, {'p', 7, 0}, {'p', 6, 0}}));
    SoundCalls().clear();
    // The level is unchanged at the same speed, so no play or gain is issued again.
    SoundStep(); // unchanged: nothing
    EXPECT_TRUE(CallsFor(kSlotRunning, 'p').empty());
    EXPECT_TRUE(CallsFor(kSlotRunning, 'g').empty());
    // A broken speedometer drive raises the noise and stops the tick.
    SetEventState(53, 1);
    SoundCalls().clear();
    SoundStep();
    EXPECT_FLOAT_EQ(SoundSlotState[kSlotRunning], 7.0f);
    EXPECT_EQ(CallsFor(kSlotSpeedometer, 's').size(), 1u);
    // Once the event is cleared and the train stands, each slot receives exactly one stop.
    SetEventState(53, 0);
    SetSpeedKmh(0.0);
    SoundCalls().clear();
    SoundStep();
    EXPECT_EQ(CallsFor(kSlotRunning, 's').size(), 1u);
    EXPECT_EQ(CallsFor(kSlotSpeedometer, 's').size(), 1u);
}

// Calls are not cleared between the three speeds, so the counts cover all three steps: the running
// slot plays twice and the beep slot never plays or stops.
TEST_F(SoundStepTest, AKlubUnitLeavesTheBeepSlotAlone) {
    MakeTrack(10);
    KlubInstalled = 1;
    for (double kmh : {40.0, 80.0, 0.0}) {
        SetSpeedKmh(kmh);
        SoundStep();
    }
    EXPECT_TRUE(CallsFor(kSlotSpeedometer, 'p').empty());
    EXPECT_TRUE(CallsFor(kSlotSpeedometer, 's').empty());
    EXPECT_EQ(CallsFor(kSlotRunning, 'p').size(), 2u);
}

// The detonator event is consumed: one play, and the event is reset to 0 so the next step stays
// silent.
TEST_F(SoundStepTest, DetonatorAndWheelFlat) {
    MakeTrack(10);
    MakeLocomotive(3);
    SetEventState(kEventPetarda, 1);
    SoundStep();
    EXPECT_EQ(CallsFor(kSlotPetarda, 'p').size(), 1u);
    EXPECT_EQ(EventState(kEventPetarda), 0);
    SoundCalls().clear();
    SoundStep();
    EXPECT_TRUE(CallsFor(kSlotPetarda, 'p').empty());

    // 36 km/h: 0.25 m a tick, counted four times over: a knock every fourth step.
    SetEventState(52, 1);
    SetSpeedKmh(36.0);
    SoundCalls().clear();
    for (int k = 0; k < 8; ++k) SoundStep();
    EXPECT_EQ(CallsFor(kSlotWheelFlat, 'p').size(), 2u);
    EXPECT_NEAR(LocoSections[0].Pitch, -0.1, 1e-9);
    // At 90 km/h the pitch is reset and must stay 0 over four more steps.
    SetSpeedKmh(90.0); // fast: knocks without the jolt
    LocoSections[0].Pitch = 0.0;
    for (int k = 0; k < 4; ++k) SoundStep();
    EXPECT_DOUBLE_EQ(LocoSections[0].Pitch, 0.0);
}

// Segments 1 to 4 carry the tags "b", "750", "0" and "1+22"; segment 5 has none.
TEST_F(SoundStepTest, CurveSquealByTagAndSpeed) {
    MakeTrack(6, {"b", "750", "0", "1+22"});
    struct Case {
        int32_t segment;
        double kmh;
        bool squeals;
        double gain; // level / 4 in a "b" curve, level / 10 in the others
    } cases[] = {
        {1, 40.0, true, 3 / 4.0},  {2, 40.0, true, 3 / 10.0}, {3, 40.0, false, 0},
        {4, 40.0, true, 3 / 10.0}, {4, 10.0, false, 0},       {5, 60.0, false, 0},
    };
    // Play is expected only when the squeal starts and stop only when it ends, so each case
    // compares against the previous case's state.
    bool wasOn = false;
    for (const Case& c : cases) {
        CurrentSegment = c.segment;
        SetSpeedKmh(c.kmh);
        SoundCalls().clear();
        SoundStep();
        EXPECT_FLOAT_EQ(SoundSlotState[kSlotCurveSqueal], c.squeals ? 1.0f : 0.0f) << c.segment;
        EXPECT_EQ(CallsFor(kSlotCurveSqueal, 'p').size(), c.squeals && !wasOn ? 1u : 0u);
        EXPECT_EQ(CallsFor(kSlotCurveSqueal, 's').size(), !c.squeals && wasOn ? 1u : 0u);
        if (c.squeals) {
            EXPECT_DOUBLE_EQ(CallsFor(kSlotCurveSqueal, 'g').at(0).Gain, c.gain);
        }
        wasOn = c.squeals;
    }
    // A segment past the track's end must neither squeal nor crash the step.
    CurrentSegment = 99; // off the track: no tag, no squeal, no crash
    SoundStep();
}

class SoundFilesTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // The process id keeps concurrent test processes from sharing one directory.
        root = std::filesystem::temp_directory_path() /
               ("magistral_sound_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Data" / "Sound");
        previous = std::filesystem::current_path();
        // The loader resolves relative names, so the run works inside the temporary directory
        // until TearDown restores the old one.
        std::filesystem::current_path(root);
        Filled().clear();
        // These lambdas capture nothing, so they record through the function-level static that
        // Filled returns.
        SoundBackend.Fill = [](int32_t slot, const TWavSound& s) {
            Filled().push_back({slot, s.SampleRate});
            return true;
        };
        SoundBackend.SetLooping = [](int32_t slot, bool loop) {
            SoundCalls().push_back({loop ? 'L' : 'l', slot, 0});
        };
    }
    void TearDown() override {
        // The old working directory is restored before the tree is removed, so the process is not
        // left inside a deleted directory.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
        RunTest::TearDown();
    }
    static std::vector<std::pair<int32_t, int32_t>>& Filled() {
        static std::vector<std::pair<int32_t, int32_t>> filled;
        return filled;
    }
    static void Write(const std::string& path, const std::string& bytes) {
        // Binary mode writes the bytes unchanged, including the "\r\n" in text.wav.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::filesystem::path root, previous;
};

// A broken sound stays silent, and errors.log names it and says why.
TEST_F(SoundFilesTest, LoadsGoodFilesAndNamesTheBadOnes) {
    ResetLoadErrors();
    const std::string good = Wav(1, 16, 22050, std::string(100, 'x'));
    std::string lying = good, cut = good;
    // Byte 19 is the high byte of the format chunk's size, so 16 becomes 0x7F000010.
    lying[19] = '\x7f'; // the format chunk claims 2 GB
    // Byte 40 is the low byte of the data chunk's size, so 100 becomes 127 while only 100 bytes
    // follow.
    cut[40] = '\x7f';   // the data chunk claims more than the file holds
    std::string noChannels = good, noRate = good;
    // The channel count at offset 22 becomes 0, and the four rate bytes at 24 to 27 are zeroed.
    noChannels[22] = 0;
    noRate[24] = noRate[25] = noRate[26] = noRate[27] = 0;
    const struct {
        const char* File;
        std::string Bytes;
        const char* Error; // empty: loads
    } cases[] = {
        {"Good.WAV", good, ""},
        {"junk.wav", std::string("RIFF\x08\0\0\0WAVEjunk", 16),
         "не загружен звук data\\sound\\junk.wav: no format chunk"},
        {"text.wav", "just some text\r\n",
         "не загружен звук data\\sound\\text.wav: not a RIFF WAVE file"},
        {"nodata.wav", good.substr(0, 36),
         "не загружен звук data\\sound\\nodata.wav: cut short: the header says 144 bytes, the "
         "file holds 36"},
        {"mute.wav", noChannels, "не загружен звук data\\sound\\mute.wav: not mono or stereo"},
        {"rate0.wav", noRate, "не загружен звук data\\sound\\rate0.wav: sample rate out of range"},
        {"lying.wav", lying,
         "не загружен звук data\\sound\\lying.wav: chunk 'fmt ' runs past the end of the file"},
        {"cut.wav", cut,
         "не загружен звук data\\sound\\cut.wav: cut short: the data chunk says 127 bytes, the "
         "file holds 100"},
    };
    // The cases load into slots 21 to 28 in order, so only the first, Good.WAV, should fill slot
    // 21.
    int32_t slot = 20;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        Write(std::string("Data/Sound/") + c.File, c.Bytes);
        std::string name = std::string("data\\sound\\") + c.File;
        // The loader gets the lower-case, backslash form of the name and must still find the
        // mixed-case file on disk.
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        SoundLoadWav(name, ++slot, true, 0.3);
        if (*c.Error) expected.push_back(c.Error);
    }
    SoundLoadWav("data\\sound\\missing.wav", 30, false, 1.0);
    expected.push_back("не найден файл звука data\\sound\\missing.wav");
    // Slot 40 has no place to go: it must neither fill nor add a line to the error log.
    SoundLoadWav("data\\sound\\good.wav", 40, false, 1.0); // no such slot
    // The seven broken files must not reach the backend; only the good one fills, with its 22050
    // Hz rate.
    EXPECT_EQ(Filled(), (std::vector<std::pair<int32_t, int32_t>>{{21, 22050}}));
    EXPECT_EQ(LoadErrorsSnapshot(), expected);

    // Without a device the same files get the same lines, each file read once.
    ResetLoadErrors();
    ResetSound();
    SoundBackend = {};
    // Two passes over the same files and the missing one must leave the log exactly as one pass
    // would, with no repeated lines.
    for (int pass = 0; pass < 2; ++pass) {
        slot = 20;
        for (const auto& c : cases) {
            std::string name = std::string("data\\sound\\") + c.File;
            for (char& ch : name)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            SoundLoadWav(name, ++slot, true, 0.3);
        }
        SoundLoadWav("data\\sound\\missing.wav", 30, false, 1.0);
    }
    EXPECT_EQ(LoadErrorsSnapshot(), expected);
    ResetLoadErrors();
}

TEST_F(SoundFilesTest, InitFillsTheSharedSlotsWithTheirVariants) {
    SoundDeviceWanted = false; // the recording backend stands in for the device
    // Each file's rate is 8000 plus the length of its name, so a fill shows which variant went
    // where: "395_5" gives 8005 and "395_5_367" gives 8009.
    for (const char* name : {"395_1", "395_2", "epk", "curve", "395_5", "395_5_367", "klub_beep",
                             "skorostemer", "Petarda", "Polzun", "relay", "brake_slipp",
                             "TCRelease", "395_vpusk", "395_vypusk", "395_vypusk_367"})
        Write(std::string("Data/Sound/") + name + ".wav",
              Wav(1, 8, 8000 + static_cast<int>(std::string(name).size()), "ab"));
    SoundInit();
    std::vector<int32_t> slots;
    for (const auto& [slot, rate] : Filled()) slots.push_back(slot);
    // Slots 7, 10 and 13 receive no fill from these files.
    EXPECT_EQ(slots, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 14, 15, 16}));
    EXPECT_EQ(Filled()[4].second, 8000 + 5);   // 395_5
    EXPECT_EQ(Filled()[5].second, 8000 + 11);  // skorostemer without a KLUB
    EXPECT_EQ(Filled()[12].second, 8000 + 10); // 395_vypusk
    Filled().clear();
    // Locomotive type 880 with a KLUB unit swaps three slots to their other variants, while the
    // order of slots stays the same.
    LocomotiveType = 880;
    KlubInstalled = 1;
    SoundInit();
    EXPECT_EQ(Filled()[4].second, 8000 + 9);   // 395_5_367
    EXPECT_EQ(Filled()[5].second, 8000 + 9);   // klub_beep
    EXPECT_EQ(Filled()[12].second, 8000 + 14); // 395_vypusk_367
    // Slot 1 plays once, the screech loops before the unit fills it.
    EXPECT_EQ(CallsFor(1, 'L').size(), 0u);
    EXPECT_EQ(CallsFor(13, 'L').size(), 2u);
}

// A device that cannot be opened, or none wanted, leaves a silent run that works.
TEST_F(SoundStepTest, WithoutADeviceEverythingStaysSilent) {
    // With no device wanted, every routine must still run and the slot state must still be
    // tracked.
    ResetSoundSlots();
    SoundDeviceWanted = false;
    SoundInit();
    EXPECT_FALSE(SoundDeviceOpen());
    MakeTrack(4);
    MakeLocomotive(2);
    TrackTagFlag = 1;
    SetSpeedKmh(60.0);
    Odometer = 100.0;
    SoundStep();
    BrakeValveSound(4, 1.0);
    BrakeSqueal(2.0, 5.0);
    SoundRelayClick(0.5);
    SoundLoadWav("none.wav", 7, true, 1.0);
    SoundFree();
    // At 60 km/h, 60/20 = 3 plus 1 gives level 4, even though no sound played.
    EXPECT_FLOAT_EQ(SoundSlotState[kSlotRunning], 4.0f);
}

// OpenAL's null backend: a real device and context that play into nothing.
TEST_F(SoundStepTest, NullDeviceOpensAndCloses) {
    ResetSoundSlots();
    // OpenAL Soft reads ALSOFT_DRIVERS to choose a backend; "null" opens a device that outputs
    // nothing.
    setenv("ALSOFT_DRIVERS", "null", 1);
    ASSERT_TRUE(OpenSoundDevice());
    EXPECT_TRUE(SoundDeviceOpen());
    // 4410 bytes of mono 16-bit audio at 22050 Hz are 2205 frames, a tenth of a second.
    TWavSound sound{1, 16, 22050, std::string(4410, '\x20')};
    EXPECT_TRUE(SoundBackend.Fill(3, sound));
    SoundSet(1, 3, 0.5);
    SoundRelayClick(0.3);
    SoundFade(3, 0.0, 1.0f);
    SoundFree();
    EXPECT_FALSE(SoundDeviceOpen());
    // Closing the device must also clear the backend's play hook, so later calls are not sent to
    // the freed device.
    EXPECT_EQ(SoundBackend.Play, nullptr);
}

} // namespace
