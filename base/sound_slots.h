// The 32 numbered sound slots and the operations that switch them and set their gain.
// The slots remember their state here whether or not a sound device is open; the
// device itself is reached through SoundBackend, which the sound module installs
// when it opens the device (SoundInit). With no backend every operation only keeps
// the remembered state, so the simulator runs silent.
#pragma once

#include <array>
#include <cstdint>

struct TWavSound;

inline constexpr int32_t kSoundSlotCount = 32;

// Slots the world drives.
inline constexpr int32_t kSlotPetarda = 8;
inline constexpr int32_t kSlotPassingWhistle = 17;

// What a slot's source can be told; empty entries do nothing.
struct TSoundBackend {
    void (*Play)(int32_t slot) = nullptr; // from the start
    void (*Stop)(int32_t slot) = nullptr;
    void (*SetGain)(int32_t slot, double gain) = nullptr;
    // Puts the sound into the slot's buffer (stopping the slot first); false when the
    // device refuses it.
    bool (*Fill)(int32_t slot, const TWavSound& sound) = nullptr;
    void (*SetLooping)(int32_t slot, bool loop) = nullptr;
};

extern TSoundBackend SoundBackend;
// Remembered state per slot, 1-based (element 0 unused); its meaning depends on the
// operation that drives the slot (on/off for SoundSet, the gain for SoundFade).
extern std::array<float, kSoundSlotCount + 1> SoundSlotState;

// Gain := min(gain, 1); only when `on` differs from the remembered state: remember it
// and play the slot for 1, stop it for any other value.
void SoundSet(int32_t on, int32_t slot, double gain);
// Plays the slot from its start.
void SoundPlay(int32_t slot);
// Gain ramp toward target by step; the source gets the gain one call late, a slot
// starts when the ramp leaves 0 and stops on the call after it reached 0.
void SoundFade(int32_t slot, double target, float step);
// As SoundFade, but a target above the present gain is taken at once.
void SoundFadeDown(int32_t slot, double target, float step);

// True for slots 1..32; other numbers are ignored by every operation.
bool IsSoundSlot(int32_t slot);

void ResetSoundSlots();
