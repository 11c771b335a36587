/*
 * Puts OpenAL behind the sound slots. The libraries load on first opening, one source and one
 * buffer are generated per slot from 1 to kSoundSlotCount, and the slot operations are published
 * through SoundBackend only once opening fully succeeds. CloseSoundDevice withdraws SoundBackend
 * first, then detaches and deletes sources and buffers, zeroes them and shuts ALUT down. The
 * operations use the slot as a direct array index.
 */
#include "equipment/sound_device.h"

#include "base/sound_slots.h"
#include "equipment/sound_wav.h"
#include "platform/lazy_library.h"

#include <AL/al.h>
#include <AL/alut.h>

#include <array>

namespace {

// OpenAL and ALUT are loaded when a sound device is first wanted.
#define AL_ENTRIES(X, api)                                                                         \
    X(api, alBufferData)                                                                           \
    X(api, alDeleteBuffers)                                                                        \
    X(api, alDeleteSources)                                                                        \
    X(api, alGenBuffers)                                                                           \
    X(api, alGenSources)                                                                           \
    X(api, alGetError)                                                                             \
    X(api, alSource3f)                                                                             \
    X(api, alSourcePlay)                                                                           \
    X(api, alSourceRewind)                                                                         \
    X(api, alSourceStop)                                                                           \
    X(api, alSourcef)                                                                              \
    X(api, alSourcei)
#define ALUT_ENTRIES(X, api) X(api, alutInit) X(api, alutExit)

// Each list is expanded twice, into these members with LAZY_CELL and into the libraries' entries
// with LAZY_ENTRY, so the calls and the symbols looked up come from one list.
struct {
    AL_ENTRIES(LAZY_CELL, )
    ALUT_ENTRIES(LAZY_CELL, )
} Al;
LazyLibrary OpenAlLibrary({"libopenal.so.1"}, {AL_ENTRIES(LAZY_ENTRY, Al)});
LazyLibrary AlutLibrary({"libalut.so.0"}, {ALUT_ENTRIES(LAZY_ENTRY, Al)});

bool deviceOpen = false;
// Element 0 stays 0 so slot numbers index directly; generation fills from element 1.
std::array<ALuint, kSoundSlotCount + 1> buffers{};
std::array<ALuint, kSoundSlotCount + 1> sources{};

// Rewinding first restarts a slot that is still playing from its start.
void SourcePlay(int32_t slot) {
    Al.alSourceRewind(sources[static_cast<size_t>(slot)]);
    Al.alSourcePlay(sources[static_cast<size_t>(slot)]);
}

void SourceStop(int32_t slot) {
    Al.alSourceStop(sources[static_cast<size_t>(slot)]);
}

void SourceSetGain(int32_t slot, double gain) {
    Al.alSourcef(sources[static_cast<size_t>(slot)], AL_GAIN, static_cast<ALfloat>(gain));
}

bool Fill(int32_t slot, const TWavSound& sound) {
    const ALuint source = sources[static_cast<size_t>(slot)];
    const ALuint buffer = buffers[static_cast<size_t>(slot)];
    // Clears any earlier error so the checks below see only this fill's.
    Al.alGetError();
    // A buffer can only be refilled while no source holds it.
    Al.alSourceStop(source);
    Al.alSourcei(source, AL_BUFFER, 0);
    // One channel is mono, anything else stereo; 8 bits is 8, anything else 16. CheckWavLayout
    // passes only 1 or 2 channels and 8 or 16 bits.
    const ALenum format = sound.Channels == 1
                              ? (sound.BitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                              : (sound.BitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
    Al.alBufferData(buffer, format, sound.Samples.data(),
                    static_cast<ALsizei>(sound.Samples.size()), sound.SampleRate);
    // On failure the source stays detached, so the slot plays nothing.
    if (Al.alGetError() != AL_NO_ERROR) return false;
    Al.alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    return Al.alGetError() == AL_NO_ERROR;
}

void SetLooping(int32_t slot, bool loop) {
    Al.alSourcei(sources[static_cast<size_t>(slot)], AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

} // namespace

bool OpenSoundDevice() {
    // A second call finds the device open and returns true without touching it.
    if (deviceOpen) return true;
    if (!OpenAlLibrary.Open() || !AlutLibrary.Open()) return false;
    if (Al.alutInit(nullptr, nullptr) != AL_TRUE) return false;
    Al.alGetError();
    Al.alGenBuffers(kSoundSlotCount, &buffers[1]);
    Al.alGenSources(kSoundSlotCount, &sources[1]);
    // A failed generation shuts ALUT down and zeroes both arrays, leaving the device closed.
    if (Al.alGetError() != AL_NO_ERROR) {
        Al.alutExit();
        buffers.fill(0);
        sources.fill(0);
        return false;
    }
    // Sound is not placed: every source sits at the listener without velocity.
    for (int32_t k = 1; k <= kSoundSlotCount; ++k) {
        const ALuint s = sources[static_cast<size_t>(k)];
        Al.alSourcef(s, AL_PITCH, 1.0f);
        Al.alSourcef(s, AL_GAIN, 1.0f);
        Al.alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
        Al.alSource3f(s, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    }
    // The hooks go in last, so no slot operation can reach a source not yet made.
    deviceOpen = true;
    SoundBackend.Play = SourcePlay;
    SoundBackend.Stop = SourceStop;
    SoundBackend.SetGain = SourceSetGain;
    SoundBackend.Fill = Fill;
    SoundBackend.SetLooping = SetLooping;
    return true;
}

void CloseSoundDevice() {
    if (!deviceOpen) return;
    // Emptying SoundBackend first keeps later slot calls away from sources about to be deleted.
    SoundBackend = TSoundBackend{};
    for (int32_t k = 1; k <= kSoundSlotCount; ++k) {
        Al.alSourceStop(sources[static_cast<size_t>(k)]);
        Al.alSourcei(sources[static_cast<size_t>(k)], AL_BUFFER, 0);
    }
    // Sources go first: a buffer still attached to one cannot be deleted.
    Al.alDeleteSources(kSoundSlotCount, &sources[1]);
    Al.alDeleteBuffers(kSoundSlotCount, &buffers[1]);
    buffers.fill(0);
    sources.fill(0);
    Al.alutExit();
    deviceOpen = false;
}

bool SoundDeviceIsOpen() {
    return deviceOpen;
}
