// The sound device behind the slots: OpenAL through ALUT, one source and one buffer
// per slot. Opening installs SoundBackend; closing removes it again.
#pragma once

// False (and the run stays silent) when no device or context can be had.
bool OpenSoundDevice();
void CloseSoundDevice();
bool SoundDeviceIsOpen();
