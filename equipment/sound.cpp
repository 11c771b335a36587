/*
 * Plays the cab's sounds through numbered slots. SoundInit opens the device when wanted, loads the
 * shared slots' files and hands the relay click, the driver's valve sound and the brake squeal to
 * other modules. SoundStep drives rail-joint clicks, the kEventPetarda sound, running noise,
 * wheel-flat knocks and curve squeal from speed, odometer and track segment. Each sound keeps its
 * last state in SoundSlotState, so play and stop go out only on a change. Without a device, files
 * are only header-checked, once each, through a set shared under a mutex.
 */
#include "equipment/sound.h"

#include "base/files.h"
#include "base/instructor_events.h"
#include "base/load_errors.h"
#include "base/run_values.h"
#include "base/settings.h"
#include "base/sim_state.h"
#include "base/sound_slots.h"
#include "base/text.h"
#include "base/unit_facts.h"
#include "equipment/circuit_hooks.h"
#include "equipment/dynamics.h"
#include "equipment/pneumatic_hooks.h"
#include "equipment/sound_device.h"
#include "equipment/sound_wav.h"
#include "equipment/vehicle_registries.h"
#include "world/track.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <unordered_set>

bool SoundDeviceWanted = true;
double LastJointOdometer = 0.0;
double KnockDistance = 0.0;

namespace {

// Ten minutes of 16-bit stereo at 48 kHz: far beyond any sound of a cab.
constexpr size_t kMaxWavBytes = size_t(128) << 20;
// Enough for the headers of any file a sound editor writes.
constexpr size_t kWavHeadBytes = 4096;
// Instructor event numbers read through EventOn and EventState by WheelFlat, RunningLevel and
// RunningNoise.
constexpr int32_t kEventWheelFlat = 52;
constexpr int32_t kEventSpeedometerDrive = 53;

// Both wrappers do nothing while SoundBackend lacks the hook: before OpenSoundDevice installs it,
// and after CloseSoundDevice clears it.
void SetGain(int32_t slot, double gain) {
    if (SoundBackend.SetGain) SoundBackend.SetGain(slot, gain);
}

void Stop(int32_t slot) {
    if (SoundBackend.Stop) SoundBackend.Stop(slot);
}

bool UnitHasKlub() {
    return KlubInstalled != 0 || KlubSoundOnly != 0;
}

// The leading section's pitch takes the bumps of joints and wheel flats.
void BumpLeadSection(double amount) {
    if (LocoSectionCount >= 1) LocoSections[0].Pitch += amount;
}

// Gives a pointer into Tracks only for route 1 or 2 and a segment from 1 to TrackSegmentCount that
// also lies inside that route's vector; otherwise null, which CurveSqueal takes as no curve.
const std::string* CurrentSegmentTag() {
    if (Route != 1 && Route != 2) return nullptr;
    const auto& track = Tracks[static_cast<size_t>(Route)];
    if (CurrentSegment < 1 || CurrentSegment > TrackSegmentCount ||
        static_cast<size_t>(CurrentSegment) >= track.size())
        return nullptr;
    return &track[static_cast<size_t>(CurrentSegment)].Tag;
}

bool IsCurveTag(const std::string& tag) {
    static constexpr std::string_view kCurves[] = {"2000", "-2000", "1000", "-1000", "-750", "750",
                                                   "1+22", "1-22",  "-500", "500",   "b"};
    for (std::string_view c : kCurves)
        if (tag == c) return true;
    return false;
}

void RailJoints() {
    if (TrackTagFlag <= 0 || BogieCount < 1) return;
    const double mass = static_cast<double>(SectionMass) * LocoSectionCount + TrainMass;
    // A mass of 1000 gives 0.01 × 1000^0.2 ≈ 0.040, a mass of 100 about 0.025, and a non-positive
    // mass 0.
    const double bump = 0.01 * std::pow(mass > 0 ? mass : 0.0, 0.2);
    float& click = SoundSlotState[kSlotRailJoint];
    if (std::fabs(LastJointOdometer - Odometer) > 50.0) {
        LastJointOdometer = Odometer;
        click = 1.0f;
        SetGain(kSlotRailJoint, 1.0);
        SoundPlay(kSlotRailJoint);
        BumpLeadSection(bump);
    }
    const int32_t axles = Bogies[1].Axles;
    for (int32_t i = 2; i <= 2 * axles; ++i) {
        const double gap = i - 1 == axles ? 5.0 : 2.5;
        // Resetting LastJointOdometer at each click makes every gap count from the previous click,
        // not from the joint.
        if (std::fabs(LastJointOdometer - Odometer) > gap && click == static_cast<float>(i - 1)) {
            LastJointOdometer = Odometer;
            click = static_cast<float>(i);
            SetGain(kSlotRailJoint, 1.0 / i + 0.25);
            SoundPlay(kSlotRailJoint);
            // Later clicks bump less: click 4 gets half the first click's bump.
            BumpLeadSection(bump / std::sqrt(static_cast<double>(i)));
            break;
        }
    }
}

// The running level: 0 at rest, then one step per 20 km/h (two more while the
// speedometer drive is broken).
int32_t RunningLevel() {
    // Example: TrainSpeed 65 gives nearbyint(3.25) = 3, plus 1 = 4, and 6 with the
    // speedometer-drive event state at 1; under the default round-to-even mode 50 gives 2 + 1 = 3.
    if (TrainSpeedAbsMs <= 0.5) return 0;
    // Summed as reals, then saturated: a runaway speed (or NaN) is no undefined behaviour.
    return RoundToInt(std::nearbyint(TrainSpeed / 20.0) + 1 +
                      2 * EventState(kEventSpeedometerDrive));
}

// Returns at once unless the level differs from the slot's state. Gain is level/12, so level 4
// plays at 0.33.
void RunningNoise(int32_t level) {
    float& state = SoundSlotState[kSlotRunning];
    if (static_cast<float>(level) == state) return;
    state = static_cast<float>(level);
    SetGain(kSlotRunning, level / 12.0);
    // With a KLUB, slot 6 holds the KLUB beep and is neither started nor stopped here.
    const bool klub = UnitHasKlub();
    if (level > 0) {
        SoundPlay(kSlotRunning);
        if (!klub) SoundPlay(kSlotSpeedometer);
    } else {
        Stop(kSlotRunning);
        if (!klub) Stop(kSlotSpeedometer);
    }
    // Reached only on a level change; it silences the speedometer even while running.
    if (!klub && EventOn(kEventSpeedometerDrive)) Stop(kSlotSpeedometer);
}

// Each step adds four times the step's distance; a knock plays once the magnitude reaches 4, so
// every 1.0 of distance, e.g. every 4 steps at 0.25. Below TrainSpeed 80 each knock also lowers
// the lead pitch by 0.05.
void WheelFlat() {
    if (!EventOn(kEventWheelFlat) || TrainSpeedAbsMs <= 0) return;
    KnockDistance += 4.0 * TickDistance;
    if (std::fabs(KnockDistance) < 4.0) return;
    SoundPlay(kSlotWheelFlat);
    KnockDistance = 0.0;
    if (TrainSpeed < 80.0) BumpLeadSection(-0.05);
}

// Squeals only on a listed curve tag above TrainSpeed 10. Gain is level/4 on "b" and level/10
// otherwise, so level 4 gives 1.0 or 0.4. It is set every step, while play and stop go out only on
// entering or leaving.
void CurveSqueal(int32_t level) {
    float& state = SoundSlotState[kSlotCurveSqueal];
    const std::string* tag = CurrentSegmentTag();
    if (tag != nullptr && IsCurveTag(*tag) && TrainSpeed > 10.0) {
        SetGain(kSlotCurveSqueal, *tag == "b" ? level / 4.0 : level / 10.0);
        if (state == 0.0f) SoundPlay(kSlotCurveSqueal);
        state = 1.0f;
    } else {
        if (state == 1.0f) Stop(kSlotCurveSqueal);
        state = 0.0f;
    }
}

// Reads and parses a whole file: the read's outcome, and with it Ok the parser's
// reason in `error` when the bytes are no playable sound.
TFileRead ReadWav(const std::string& fileName, TWavSound& sound, std::string& error) {
    std::string bytes;
    const TFileRead read = ReadFileBytesLimited(fileName, bytes, kMaxWavBytes);
    // A parse that fails without a reason still leaves a non-empty error, which is what callers
    // test.
    if (read == TFileRead::Ok && !ParseWav(bytes, sound, error) && error.empty())
        error = "unreadable";
    return read;
}

// A missing file gets its own message; another failed read is described by FileReadReason with the
// size limit; a good read carries the parser's reason.
void ReportWav(const std::string& fileName, TFileRead read, const std::string& error) {
    if (read == TFileRead::Missing)
        AddLoadError("не найден файл звука " + fileName);
    else
        AddLoadError("не загружен звук " + fileName + ": " +
                     (read != TFileRead::Ok ? FileReadReason(read, kMaxWavBytes) : error));
}

// Files already checked without a device; units load theirs on the worker.
std::mutex checkedMutex;
std::unordered_set<std::string> checkedWavs;

void CheckWavOnce(const std::string& fileName) {
    {
        std::lock_guard lock(checkedMutex);
        // The name goes into the set before checking, so a repeat returns at once even while the
        // first check runs; the lock covers only the set, not the file reads.
        if (!checkedWavs.insert(fileName).second) return;
    }
    const std::string path = ResolvePath(fileName);
    std::error_code ec;
    // With an error code nothing throws; a path that cannot be queried fails exists and counts as
    // missing.
    const auto status = std::filesystem::status(path, ec);
    TFileRead read = TFileRead::Ok;
    uint64_t size = 0;
    // The comma expression below stores the size and then tests its error code; a file over
    // kMaxWavBytes is refused before any byte is read.
    if (!std::filesystem::exists(status))
        read = TFileRead::Missing;
    else if (!std::filesystem::is_regular_file(status))
        read = TFileRead::NotAFile;
    else if ((size = std::filesystem::file_size(path, ec)), ec)
        read = TFileRead::Unreadable;
    else if (size > kMaxWavBytes)
        read = TFileRead::TooLarge;
    std::string head, error;
    if (read == TFileRead::Ok) {
        // Reads 4096 bytes, or the whole file if smaller; a short read marks it unreadable.
        head.resize(static_cast<size_t>(std::min<uint64_t>(size, kWavHeadBytes)));
        std::ifstream in(path, std::ios::binary);
        if (!in.read(head.data(), static_cast<std::streamsize>(head.size())))
            read = TFileRead::Unreadable;
    }
    TWavLayout layout;
    if (read == TFileRead::Ok) {
        // Headers past the first bytes (a long chunk before the format): the whole file.
        if (CheckWavLayout(head, size, layout, error) == TWavCheck::NeedMore) {
            TWavSound sound;
            read = ReadWav(fileName, sound, error);
        }
    }
    // A good layout, or NeedMore followed by a good full parse, leaves error empty and reports
    // nothing.
    if (read != TFileRead::Ok || !error.empty()) ReportWav(fileName, read, error);
}

struct SharedSlot {
    int32_t slot;
    const char* file;
    bool loop;
    double gain;
};

} // namespace

void (*SoundCheckWav)(const std::string& fileName) = CheckWavOnce;

void SoundInit() {
    SoundSlotState.fill(0.0f);
    // The device is opened before the files load, so SoundLoadWav finds the Fill hook and reads
    // whole files instead of checking headers.
    if (SoundDeviceWanted) OpenSoundDevice();
    const bool altValve = CurrentUnitFacts().AltValveSound;
    // Slots 5 and 16 take alternative valve files when the unit's facts ask, and slot 6 the KLUB
    // beep or the speedometer sound; each gain holds until a later SetGain.
    const SharedSlot slots[] = {
        {1, "Data\\sound\\395_1.wav", false, 1.0},
        {2, "Data\\sound\\395_2.wav", true, 0.5},
        {3, "Data\\sound\\epk.wav", true, 1.0},
        {4, "Data\\sound\\curve.wav", true, 0.75},
        {5, altValve ? "Data\\sound\\395_5_367.wav" : "Data\\sound\\395_5.wav", true, 1.0},
        {6, UnitHasKlub() ? "Data\\sound\\klub_beep.wav" : "Data\\sound\\skorostemer.wav", true,
         0.7},
        {8, "Data\\sound\\Petarda.wav", false, 1.0},
        {9, "Data\\sound\\Polzun.wav", false, 0.5},
        {11, "Data\\sound\\relay.wav", false, 0.75},
        {12, "Data\\sound\\brake_slipp.wav", true, 0.1},
        {14, "Data\\sound\\TCRelease.wav", true, 1.0},
        {15, "Data\\sound\\395_vpusk.wav", true, 1.0},
        {16, altValve ? "Data\\sound\\395_vypusk_367.wav" : "Data\\sound\\395_vypusk.wav", true,
         1.0},
    };
    for (const SharedSlot& s : slots) SoundLoadWav(s.file, s.slot, s.loop, s.gain);
    CircuitHooks.RelayClick = SoundRelayClick;
    AirBrakeValveSound = BrakeValveSound;
    DynamicsHooks.BrakeSqueal = BrakeSqueal;
    // The stopping screech loops; the unit fills its buffer.
    if (SoundBackend.SetLooping) SoundBackend.SetLooping(kSlotBrakeScreech, true);
}

void SoundLoadWav(const std::string& fileName, int32_t slot, bool loop, double gain) {
    // An out-of-range slot is ignored before any file is touched.
    if (!IsSoundSlot(slot)) return;
    // Without a device only the headers are read, once a file; a sound that cannot be
    // played stays silent, but the driver is told which and why either way.
    if (!SoundBackend.Fill) {
        SoundCheckWav(fileName);
        return;
    }
    TWavSound sound;
    std::string error;
    const TFileRead read = ReadWav(fileName, sound, error);
    if (read != TFileRead::Ok || !error.empty()) {
        ReportWav(fileName, read, error);
        return;
    }
    // A refused buffer leaves the slot silent, unreported, with gain and looping unchanged.
    if (!SoundBackend.Fill(slot, sound)) return;
    SetGain(slot, gain);
    if (SoundBackend.SetLooping) SoundBackend.SetLooping(slot, loop);
}

void SoundRelayClick(double gain) {
    SetGain(kSlotRelay, gain);
    SoundPlay(kSlotRelay);
}

// Index 0 sets the release slot's gain; others set the exhaust slot's, scaled 0.2 in VA and 0.8 in
// V, so index 4 at gain 1 gives 0.2. The last index sits in the release slot's state, so slots
// switch only on a position change; III and IV stop all three.
void BrakeValveSound(int32_t index, double gain) {
    if (index == 0)
        SetGain(kSlotValveRelease, gain);
    else
        SetGain(kSlotValveExhaust, index == 4 ? gain * 0.2 : index == 5 ? gain * 0.8 : gain);
    float& state = SoundSlotState[kSlotValveRelease];
    if (static_cast<float>(index) == state) return;
    state = static_cast<float>(index);
    auto turn = [](int32_t slot, bool on) { on ? SoundPlay(slot) : Stop(slot); };
    turn(kSlotValveRelease, index == 0);
    turn(kSlotValveTrain, index == 1);
    turn(kSlotValveExhaust, index >= 4);
}

void BrakeSqueal(double pressure, double speed) {
    int32_t s = pressure > 0.3 ? 1 : 0;
    if (s == 1 && std::fabs(speed) < 1.0) s = 2;
    if (std::fabs(speed) <= 0.2) s = 0;
    SetGain(kSlotBrakeSqueal, pressure / 20.0);
    float& state = SoundSlotState[kSlotBrakeSqueal];
    if (static_cast<float>(s) != state) {
        state = static_cast<float>(s);
        s == 1 ? SoundPlay(kSlotBrakeSqueal) : Stop(kSlotBrakeSqueal);
    }
    // The screech, looped since SoundInit, is faded, never started or stopped.
    SoundFade(kSlotBrakeScreech, s == 2 ? 1.0 : 0.0, 0.1f);
}

void SoundStep() {
    RailJoints();
    // Clearing the event as it plays gives one sound each time it is set.
    if (EventOn(kEventPetarda)) {
        SetEventState(kEventPetarda, 0);
        SoundPlay(kSlotPetarda);
    }
    // One level serves both running noise and curve squeal.
    const int32_t level = RunningLevel();
    RunningNoise(level);
    WheelFlat();
    CurveSqueal(level);
}

void SoundFree() {
    CloseSoundDevice();
}

bool SoundDeviceOpen() {
    return SoundDeviceIsOpen();
}

void ResetSound() {
    // Every module default returns, and clearing the checked set makes the next loads check their
    // files again.
    CloseSoundDevice();
    ResetSoundSlots();
    SoundDeviceWanted = true;
    LastJointOdometer = 0.0;
    KnockDistance = 0.0;
    SoundCheckWav = CheckWavOnce;
    std::lock_guard lock(checkedMutex);
    checkedWavs.clear();
}
