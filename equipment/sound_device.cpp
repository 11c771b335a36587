#include "equipment/sound_device.h"

#include "equipment/sound_slots.h"
#include "equipment/sound_wav.h"

#include <AL/al.h>
#include <AL/alut.h>

#include <array>

namespace {

bool deviceOpen = false;
std::array<ALuint, kSoundSlotCount + 1> buffers{};
std::array<ALuint, kSoundSlotCount + 1> sources{};

void Play(int32_t slot) {
    alSourceRewind(sources[static_cast<size_t>(slot)]);
    alSourcePlay(sources[static_cast<size_t>(slot)]);
}

void Stop(int32_t slot) {
    alSourceStop(sources[static_cast<size_t>(slot)]);
}

void SetGain(int32_t slot, double gain) {
    alSourcef(sources[static_cast<size_t>(slot)], AL_GAIN, static_cast<ALfloat>(gain));
}

bool Fill(int32_t slot, const TWavSound& sound) {
    const ALuint source = sources[static_cast<size_t>(slot)];
    const ALuint buffer = buffers[static_cast<size_t>(slot)];
    alGetError();
    // A buffer can only be refilled while no source holds it.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    const ALenum format = sound.Channels == 1
                              ? (sound.BitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                              : (sound.BitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
    alBufferData(buffer, format, sound.Samples.data(), static_cast<ALsizei>(sound.Samples.size()),
                 sound.SampleRate);
    if (alGetError() != AL_NO_ERROR) return false;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    return alGetError() == AL_NO_ERROR;
}

void SetLooping(int32_t slot, bool loop) {
    alSourcei(sources[static_cast<size_t>(slot)], AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

} // namespace

bool OpenSoundDevice() {
    if (deviceOpen) return true;
    if (alutInit(nullptr, nullptr) != AL_TRUE) return false;
    alGetError();
    alGenBuffers(kSoundSlotCount, &buffers[1]);
    alGenSources(kSoundSlotCount, &sources[1]);
    if (alGetError() != AL_NO_ERROR) {
        alutExit();
        buffers.fill(0);
        sources.fill(0);
        return false;
    }
    // Sound is not placed: every source sits at the listener without velocity.
    for (int32_t k = 1; k <= kSoundSlotCount; ++k) {
        const ALuint s = sources[static_cast<size_t>(k)];
        alSourcef(s, AL_PITCH, 1.0f);
        alSourcef(s, AL_GAIN, 1.0f);
        alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSource3f(s, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    }
    deviceOpen = true;
    SoundBackend.Play = Play;
    SoundBackend.Stop = Stop;
    SoundBackend.SetGain = SetGain;
    SoundBackend.Fill = Fill;
    SoundBackend.SetLooping = SetLooping;
    return true;
}

void CloseSoundDevice() {
    if (!deviceOpen) return;
    SoundBackend = TSoundBackend{};
    for (int32_t k = 1; k <= kSoundSlotCount; ++k) {
        alSourceStop(sources[static_cast<size_t>(k)]);
        alSourcei(sources[static_cast<size_t>(k)], AL_BUFFER, 0);
    }
    // Sources go first: a buffer still attached to one cannot be deleted.
    alDeleteSources(kSoundSlotCount, &sources[1]);
    alDeleteBuffers(kSoundSlotCount, &buffers[1]);
    buffers.fill(0);
    sources.fill(0);
    alutExit();
    deviceOpen = false;
}

bool SoundDeviceIsOpen() {
    return deviceOpen;
}
