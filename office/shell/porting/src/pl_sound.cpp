#include "common/pl_sound.h"

#include "common/pl_results.h"

extern "C" {

tqResult pl_ISound_Create(long* handle, int32_t)
{
    if (handle != nullptr) {
        *handle = 0;
    }
    return pl::kFailed;
}

tqResult pl_ISound_Destroy(long) { return pl::kFailed; }
tqResult pl_ISound_SetData(long, const void*) { return pl::kFailed; }
tqResult pl_ISound_Play(long, int32_t) { return pl::kFailed; }
tqResult pl_ISound_Stop(long) { return pl::kFailed; }
tqResult pl_ISound_SetVolume(long, int32_t) { return pl::kFailed; }
tqResult pl_ISound_Resume(long) { return pl::kFailed; }
tqResult pl_ISound_Pause(long) { return pl::kFailed; }
tqResult pl_ISound_Beep(int32_t) { return pl::kFailed; }
tqResult pl_ISound_RegisterStatus(PL_SoundStatusCallback, void*) { return pl::kFailed; }

tqResult pl_ISoundPlayer_Play() { return pl::kNotProvided; }
tqResult pl_ISoundPlayer_Resume() { return pl::kNotProvided; }
tqResult pl_ISoundPlayer_Pause() { return pl::kNotProvided; }
tqResult pl_ISoundPlayer_Stop() { return pl::kNotProvided; }
tqResult pl_ISoundPlayer_SetVolume(int32_t) { return pl::kNotProvided; }
tqResult pl_ISoundPlayer_SetMedia(const char*) { return pl::kNotProvided; }

}  // extern "C"
