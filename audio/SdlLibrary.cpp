#include "SdlLibrary.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>
#include <mutex>

namespace {

void *mixerLibrary = nullptr;

void openLibraries() {
    // SDL first, then the mixer built on it; both stay loaded until the program ends.
    if (dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL))
        mixerLibrary = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
}

// The real function, looked up through the mixer, whose dependencies include SDL itself.
template <typename F> F realFunction(F, const char *name) {
    if (!loadSdlLibrary())
        return nullptr;
    return reinterpret_cast<F>(dlsym(mixerLibrary, name));
}

} // namespace

bool loadSdlLibrary() {
    static std::once_flag once;
    std::call_once(once, openLibraries);
    return mixerLibrary != nullptr;
}

// Each definition must match SDL's own declaration, which the compiler checks; failed is what
// the call answers when the libraries are missing.
#define TW_SDL_CALL(result, name, failed, params, args)                                            \
    extern "C" result name params {                                                                \
        static const auto real = realFunction(&name, #name);                                       \
        return real ? real args : failed;                                                          \
    }
#define TW_SDL_VOID_CALL(name, params, args)                                                       \
    extern "C" void name params {                                                                  \
        static const auto real = realFunction(&name, #name);                                       \
        if (real)                                                                                  \
            real args;                                                                             \
    }

// clang-format off
TW_SDL_CALL(int, SDL_InitSubSystem, -1, (Uint32 flags), (flags))
TW_SDL_VOID_CALL(SDL_QuitSubSystem, (Uint32 flags), (flags))
TW_SDL_CALL(Uint32, SDL_WasInit, 0, (Uint32 flags), (flags))
TW_SDL_CALL(SDL_bool, SDL_SetHint, SDL_FALSE, (const char *name, const char *value), (name, value))
TW_SDL_CALL(const char *, SDL_GetError, "SDL2 or SDL2_mixer is not installed", (void), ())
TW_SDL_CALL(SDL_RWops *, SDL_RWFromConstMem, nullptr, (const void *mem, int size), (mem, size))
TW_SDL_CALL(SDL_AudioSpec *, SDL_LoadWAV_RW, nullptr,
            (SDL_RWops *src, int freesrc, SDL_AudioSpec *format, Uint8 **audio_buf, Uint32 *audio_len),
            (src, freesrc, format, audio_buf, audio_len))
TW_SDL_VOID_CALL(SDL_FreeWAV, (Uint8 *audio_buf), (audio_buf))
TW_SDL_VOID_CALL(SDL_TLSCleanup, (void), ())

TW_SDL_CALL(int, Mix_OpenAudio, -1, (int frequency, Uint16 format, int channels, int chunksize),
            (frequency, format, channels, chunksize))
TW_SDL_VOID_CALL(Mix_CloseAudio, (void), ())
TW_SDL_CALL(int, Mix_QuerySpec, 0, (int *frequency, Uint16 *format, int *channels),
            (frequency, format, channels))
TW_SDL_CALL(int, Mix_AllocateChannels, 0, (int numchans), (numchans))
TW_SDL_CALL(int, Mix_ReserveChannels, 0, (int num), (num))
TW_SDL_CALL(Mix_Chunk *, Mix_LoadWAV_RW, nullptr, (SDL_RWops *src, int freesrc), (src, freesrc))
TW_SDL_VOID_CALL(Mix_FreeChunk, (Mix_Chunk *chunk), (chunk))
TW_SDL_CALL(int, Mix_PlayChannel, -1, (int channel, Mix_Chunk *chunk, int loops),
            (channel, chunk, loops))
TW_SDL_CALL(int, Mix_HaltChannel, 0, (int channel), (channel))
TW_SDL_CALL(int, Mix_Playing, 0, (int channel), (channel))
TW_SDL_CALL(Mix_Chunk *, Mix_GetChunk, nullptr, (int channel), (channel))
TW_SDL_CALL(Mix_Music *, Mix_LoadMUSType_RW, nullptr,
            (SDL_RWops *src, Mix_MusicType type, int freesrc), (src, type, freesrc))
TW_SDL_VOID_CALL(Mix_FreeMusic, (Mix_Music *music), (music))
TW_SDL_CALL(int, Mix_PlayMusic, -1, (Mix_Music *music, int loops), (music, loops))
TW_SDL_CALL(int, Mix_HaltMusic, 0, (void), ())
TW_SDL_VOID_CALL(Mix_PauseMusic, (void), ())
TW_SDL_VOID_CALL(Mix_ResumeMusic, (void), ())
TW_SDL_CALL(int, Mix_PlayingMusic, 0, (void), ())
TW_SDL_CALL(int, Mix_PausedMusic, 0, (void), ())
TW_SDL_VOID_CALL(Mix_HookMusicFinished, (void (*music_finished)(void)), (music_finished))
TW_SDL_CALL(int, Mix_SetSoundFonts, 0, (const char *paths), (paths))
TW_SDL_CALL(int, Mix_RegisterEffect, 0,
            (int chan, Mix_EffectFunc_t f, Mix_EffectDone_t d, void *arg), (chan, f, d, arg))
TW_SDL_CALL(int, Mix_UnregisterEffect, 0, (int channel, Mix_EffectFunc_t f), (channel, f))
// clang-format on
