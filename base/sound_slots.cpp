/*
 * Keeps each slot's remembered state in SoundSlotState. Play, stop and gain are passed to
 * SoundBackend's function pointers only when those are set, so the same calls work with no
 * backend.
 */
#include "base/sound_slots.h"

TSoundBackend SoundBackend;
std::array<float, kSoundSlotCount + 1> SoundSlotState{};

namespace {

void Play(int32_t slot) {
    if (SoundBackend.Play) SoundBackend.Play(slot);
}

void Stop(int32_t slot) {
    if (SoundBackend.Stop) SoundBackend.Stop(slot);
}

void SetGain(int32_t slot, double gain) {
    if (SoundBackend.SetGain) SoundBackend.SetGain(slot, gain);
}

} // namespace

bool IsSoundSlot(int32_t slot) {
    return slot >= 1 && slot <= kSoundSlotCount;
}

void SoundSet(int32_t on, int32_t slot, double gain) {
    if (!IsSoundSlot(slot)) return;
    SetGain(slot, gain > 1.0 ? 1.0 : gain);
    // Gain is sent on every call, but play or stop only on a change, so holding on at 1 each tick
    // starts the sound once.
    if (static_cast<float>(on) == SoundSlotState[slot]) return;
    SoundSlotState[slot] = static_cast<float>(on);
    if (on == 1)
        Play(slot);
    else
        Stop(slot);
}

void SoundPlay(int32_t slot) {
    if (IsSoundSlot(slot)) Play(slot);
}

void SoundFade(int32_t slot, double target, float step) {
    if (!IsSoundSlot(slot)) return;
    float& g = SoundSlotState[slot];
    // The source gets the gain from before this call's step: going from 0 toward 0.5 by 0.2, it
    // gets 0 and Play, and g becomes 0.2.
    SetGain(slot, g);
    if (target > 0 && g == 0.0f) Play(slot);
    if (g == 0.0f && target == 0) Stop(slot);
    if (g < target) {
        g += step;
        if (g > target) g = static_cast<float>(target);
    } else if (g > target) {
        g -= step;
        if (g < target) g = static_cast<float>(target);
    }
    // Even with a target above 1, the remembered gain ends at 1.
    if (g > 1.0f) g = 1.0f;
}

void SoundFadeDown(int32_t slot, double target, float step) {
    if (!IsSoundSlot(slot)) return;
    if (target > SoundSlotState[slot])
        SoundSlotState[slot] = static_cast<float>(target > 1.0 ? 1.0 : target);
    SoundFade(slot, target, step);
}

void ResetSoundSlots() {
    SoundSlotState.fill(0.0f);
    // Clearing the backend drops the device's functions, leaving the slots silent until a new one
    // is installed.
    SoundBackend = TSoundBackend{};
}
