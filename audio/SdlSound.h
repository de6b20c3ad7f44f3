#pragma once

#include "GameSound.h"

#include <memory>

// Every sound effect and beep plays on this one mixer channel, so a new one cuts the last off.
// The channel is reserved: other mixer users picking a free channel never land on it.
inline constexpr int effectsChannel = 0;

// The game's sound over SDL2_mixer. Creating it costs nothing: the audio device is looked for on
// a worker thread by openAsync() (the main window calls it once it is on screen), or else by the
// first member that needs it, and closed when the object goes. Without a device, effects are
// silent and beeps fall back to the desktop's bell.
std::unique_ptr<GameSound> createSdlSound();
