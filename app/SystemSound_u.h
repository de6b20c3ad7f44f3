#pragma once

#include "Sound_u.h"

#include <memory>

// Every sound effect and beep plays on this one mixer channel, so a new one cuts the last off.
// The channel is reserved: other mixer users picking a free channel never land on it.
inline constexpr int EffectsChannel = 0;

// The game's sound over SDL2_mixer. Creating it costs nothing: the audio device is opened on the
// first call of any member (the main window's first show asks HasOutput) and closed when the
// object goes. Without a device, effects are silent and beeps fall back to the desktop's bell.
std::unique_ptr<TGameSound> CreateSystemSound();
