// The porting API's sound and sound-player families. The office application plays no sound on
// this platform: each entry answers a fixed word and does nothing.
#pragma once

#include <cstdint>

using tqResult = uint32_t;

// Told of a sound's status changes (none on this platform).
using PL_SoundStatusCallback = void (*)(void* data, int32_t status);

extern "C" {
// 0x80300000 each; `pl_ISound_Create` leaves the handle 0.
tqResult pl_ISound_Create(long* handle, int32_t kind);
tqResult pl_ISound_Destroy(long handle);
tqResult pl_ISound_SetData(long handle, const void* data);
tqResult pl_ISound_Play(long handle, int32_t count);
tqResult pl_ISound_Stop(long handle);
tqResult pl_ISound_SetVolume(long handle, int32_t volume);
tqResult pl_ISound_Resume(long handle);
tqResult pl_ISound_Pause(long handle);
tqResult pl_ISound_Beep(int32_t kind);
tqResult pl_ISound_RegisterStatus(PL_SoundStatusCallback callback, void* data);

// 0xC0300000 each: the player is not provided.
tqResult pl_ISoundPlayer_Play();
tqResult pl_ISoundPlayer_Resume();
tqResult pl_ISoundPlayer_Pause();
tqResult pl_ISoundPlayer_Stop();
tqResult pl_ISoundPlayer_SetVolume(int32_t volume);
tqResult pl_ISoundPlayer_SetMedia(const char* path);
}
