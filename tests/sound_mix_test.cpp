// The real mix: OpenAL Soft's wave-file writer records what the sound device plays, and
// the recording is checked for sound where the train runs and the horn blows.
#include "run_program.h"

#include "base/instructor_events.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "equipment/sound.h"
#include "equipment/sound_wav.h"
#include "equipment/vehicle_registries.h"
#include "world/track.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMixRate = 22050;

// A configuration that sends the mix to `file` as 16-bit stereo.
std::string WaveConfig(const std::filesystem::path& file) {
    return "[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\nfrequency = " +
           std::to_string(kMixRate) + "\n[wave]\nfile = " + file.string() + "\n";
}

// Root mean square of the 16-bit samples between two times (seconds) of a stereo mix.
double Loudness(const TWavSound& mix, double from, double to) {
    const size_t frames = mix.Samples.size() / 4;
    const auto first = static_cast<size_t>(from * mix.SampleRate);
    const size_t last = std::min(frames, static_cast<size_t>(to * mix.SampleRate));
    if (first >= last) return 0.0;
    double sum = 0.0;
    for (size_t k = 2 * first; k < 2 * last; ++k) {
        const auto lo = static_cast<uint8_t>(mix.Samples[2 * k]);
        const auto hi = static_cast<uint8_t>(mix.Samples[2 * k + 1]);
        const double v = static_cast<int16_t>(static_cast<uint16_t>(lo | hi << 8));
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(2 * (last - first)));
}

bool ReadMix(const std::filesystem::path& file, TWavSound& mix, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    return ParseWav(bytes, mix, error);
}

class SoundMixTest : public RunFolderTest {
protected:
    // Runs `part` in a child process whose device writes its mix to `name` (OpenAL Soft
    // reads its configuration once a process), with the shared slots and the unit's
    // running noise, joint and horn filled from the demo's sounds; then reads the mix
    // back. The child's exit code is `part`'s result, 255 when no device opened.
    TWavSound Mix(const std::string& name, int (*part)(), int& result) {
        const std::filesystem::path demo = buildDir / "demo";
        EXPECT_TRUE(std::filesystem::exists(demo / "Data")) << demo;
        Write(name + ".conf", WaveConfig(dir / name));
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("ALSOFT_CONF", (dir / (name + ".conf")).string().c_str(), 1);
            setenv("ALSOFT_DRIVERS", "wave", 1);
            std::filesystem::current_path(demo);
            SoundInit();
            SoundLoadWav("Data\\sound\\chs4\\ezda.wav", kSlotRunning, true, 1.0);
            SoundLoadWav("Data\\sound\\chs4\\perestuk.wav", kSlotRailJoint, false, 1.0);
            SoundLoadWav("Data\\sound\\chs4\\tifon.wav", kHornSlot, true, 1.0);
            if (!SoundDeviceOpen()) _exit(255);
            const int code = part();
            SoundFree(); // the writer finishes the file
            _exit(code);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        TWavSound mix;
        std::string error;
        EXPECT_TRUE(ReadMix(dir / name, mix, error)) << name << ": " << error;
        EXPECT_EQ(mix.Channels, 2);
        EXPECT_EQ(mix.BitsPerSample, 16);
        return mix;
    }
    // The demo run headless with the device asked for, `script` as its input, for
    // `until` seconds in real time; the mix it wrote. Each of the script's dumps is seen
    // on the program's stdout as its tick runs: `beforeEnd` has, by the dump's time
    // ("3.000"), how many seconds before the program's end that came.
    TWavSound ProgramMix(const std::string& script, const std::string& until,
                         std::map<std::string, double>* beforeEnd = nullptr) {
        CopyDemo();
        Write("in.txt", script);
        Write("alsoft.conf", WaveConfig(dir / "mix.wav"));
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe for the program's stdout";
            return {};
        }
        // The program's stdout is the pipe: the test's own, for as long as it starts.
        std::fflush(stdout);
        const int saved = dup(STDOUT_FILENO);
        dup2(out[1], STDOUT_FILENO);
        const pid_t pid =
            Start(dir,
                  {"--headless", "--sound", "--realtime", "--until", until, "--seed", "3",
                   "--input", (dir / "in.txt").string()},
                  {"ALSOFT_CONF=" + (dir / "alsoft.conf").string(), "ALSOFT_DRIVERS=wave"});
        dup2(saved, STDOUT_FILENO);
        close(saved);
        close(out[1]);
        std::vector<std::pair<std::string, Clock::time_point>> dumps;
        std::string pending;
        char buffer[4096];
        for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;) {
            if (got < 0) {
                if (errno == EINTR) continue;
                break;
            }
            const auto now = Clock::now();
            pending.append(buffer, static_cast<size_t>(got));
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                if (pending.starts_with("dump "))
                    dumps.emplace_back(pending.substr(5, end - 5), now);
                pending.erase(0, end + 1);
            }
        }
        const auto ended = Clock::now(); // the pipe's end is the program's
        close(out[0]);
        if (beforeEnd)
            for (const auto& [time, at] : dumps)
                (*beforeEnd)[time] = std::chrono::duration<double>(ended - at).count();
        const TRunResult run = Wait(pid, dir);
        EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
        TWavSound mix;
        std::string error;
        EXPECT_TRUE(ReadMix(dir / "mix.wav", mix, error)) << error;
        return mix;
    }
    static void Sleep100ms() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }
    void SetUp() override {
        RunFolderTest::SetUp();
        ResetSound();
        ResetInstructorEvents();
        RegisterInstructorEvents();
        // A one-section locomotive on a three-axle bogie over tagged track.
        Route = 1;
        CurrentSegment = 0; // no curve squeal
        LocoSectionCount = 1;
        SectionMass = 120;
        BogieCount = 1;
        Bogies[1].Axles = 3;
        TrackTagFlag = 1;
    }
    void TearDown() override {
        ResetSound();
        RunFolderTest::TearDown();
    }
    static constexpr int32_t kHornSlot = 27;
};

// The sound steps with the demo's sounds through the real device and its mixer; each
// part of the drive goes to a file of its own, so a mixer that runs late on a busy
// machine still mixes what that part played.
TEST_F(SoundMixTest, RunningOverJointsAndTheHornAreHeardAndStandingIsSilent) {
    int joints = 0;
    // 72 km/h: 2 m per 0.1 s step, from just before a joint; the result is the clicks.
    const TWavSound running = Mix(
        "running.wav",
        [] {
            TrainSpeed = 72.0;
            TrainSpeedAbsMs = 20.0;
            int clicks = 0;
            for (int step = 1; step <= 15; ++step) {
                Odometer = 40.0 + 2.0 * step;
                const float before = SoundSlotState[kSlotRailJoint];
                SoundStep();
                clicks += SoundSlotState[kSlotRailJoint] != before ? 1 : 0;
                Sleep100ms();
            }
            return clicks;
        },
        joints);
    EXPECT_GT(joints, 3);
    EXPECT_GT(running.Samples.size(), 4u * kMixRate / 2);
    EXPECT_GT(Loudness(running, 0.0, 10.0), 300.0);

    int result = 0;
    const TWavSound standing = Mix(
        "standing.wav",
        [] {
            for (int step = 1; step <= 10; ++step) {
                SoundStep(); // at rest: starts nothing
                Sleep100ms();
            }
            return 0;
        },
        result);
    EXPECT_EQ(result, 0);
    EXPECT_GT(standing.Samples.size(), 4u * kMixRate / 4);
    EXPECT_LT(Loudness(standing, 0.0, 10.0), 30.0);

    const TWavSound horn = Mix(
        "horn.wav",
        [] {
            SoundSet(1, kHornSlot, 1.0);
            for (int k = 0; k < 10; ++k) Sleep100ms();
            return 0;
        },
        result);
    EXPECT_EQ(result, 0);
    EXPECT_GT(horn.Samples.size(), 4u * kMixRate / 4);
    EXPECT_GT(Loudness(horn, 0.0, 10.0), 300.0);
}

// The program itself, headless with the device asked for: the console sets the train
// running and the speedometer's tick and the running noise reach the mix.
TEST_F(SoundMixTest, AHeadlessRunMixesItsSound) {
    const TWavSound mix = ProgramMix(TypeIntoConsole(0.5, "speed 60"), "6");
    EXPECT_GT(mix.Samples.size(), 4u * kMixRate * 3);
    EXPECT_GT(Loudness(mix, 2.0, 6.0), 100.0);
}

// The horn through the whole program: Space held from 3 s to 6 s in a headless run
// opens the horn valve (the circuit, the air and the unit's sound step) and the mix is
// loud while it blows, louder than before and after. The device opens before the clock
// starts and writes as the wall clock goes, to the run's end; a busy machine stretches
// the load, and a run that falls behind real time catches up later: the moments the run
// took the key down and up are placed in the mix by how long before the run's end they
// came.
TEST_F(SoundMixTest, TheHornKeyIsHeardInTheProgramsMix) {
    std::map<std::string, double> beforeEnd;
    const TWavSound mix =
        ProgramMix("3.0 key SPACE down\n3.0 dump\n6.0 key SPACE up\n6.0 dump\n", "9", &beforeEnd);
    const double seconds = static_cast<double>(mix.Samples.size()) / 4 / kMixRate;
    ASSERT_EQ(beforeEnd.count("3.000"), 1u) << "the run never reported the key down";
    ASSERT_EQ(beforeEnd.count("6.000"), 1u) << "the run never reported the key up";
    const double down = seconds - beforeEnd["3.000"], up = seconds - beforeEnd["6.000"];
    // The mixer may lag the run by some tenths: half a second kept clear of each change.
    const double end = std::min(up + 1.8, seconds);
    ASSERT_GE(down, 1.5) << seconds << " s of mix";
    ASSERT_GE(up - down, 1.5) << "the run held the key for less than 1.5 s of real time";
    ASSERT_GE(end - up, 1.2) << "the run ended less than 1.2 s after the key went up";
    const double before = Loudness(mix, down - 1.5, down - 0.5),
                 blowing = Loudness(mix, down + 0.5, up - 0.5),
                 after = Loudness(mix, up + 0.8, end);
    EXPECT_GT(blowing, 1000.0);
    EXPECT_GT(blowing, 2 * before) << before;
    EXPECT_GT(blowing, 2 * after) << after;
}

// No device to be had: the run stays silent and ends normally.
TEST_F(SoundMixTest, WithoutAnyDeviceTheRunIsSilentAndEndsNormally) {
    CopyDemo();
    const TRunResult run = Run({"--headless", "--sound", "--until", "3", "--seed", "3"},
                               {"ALSOFT_DRIVERS=nothing_here"});
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    const TRunResult plain = Run({"--headless", "--until", "3"}, {"ALSOFT_DRIVERS=null"});
    EXPECT_EQ(plain.ExitCode, 0) << plain.Stderr;
}

} // namespace
