#include "pal/palCSound.h"

#include "common/pl_sound.h"
#include "framework/palCGlVarList.h"
#include "pal/ref_counted.h"
#include "pal/window_results.h"
#include "shell_graphics/palCStream.h"

using namespace palwin;

namespace {

constexpr tqResult kPortingOk = 0x40300000u;

using common::Succeeded;

}  // namespace

// Sound.

palCSound::~palCSound()
{
    Stop(1);
    if (handle_ != 0) {
        pl_ISound_Destroy(handle_);
        handle_ = 0;
    }
    if (stream_ != nullptr) {
        stream_->Release();
        stream_ = nullptr;
    }
    // A sound going away leaves the media's list whatever its state.
    if (registered_) {
        if (palCMedia* media = palCMedia::Instance()) {
            media->Unregister(this);
        }
    }
}

tqResult palCSound::AddRef() { return palref::AddRef(refs_); }

tqResult palCSound::Release() { return palref::Release(this, refs_); }

tqResult palCSound::QueryInterface(ECLSID id, void** out) { return palref::Query(this, id, {kClassId}, out); }

tqResult palCSound::Create(unsigned int kind) { return pl_ISound_Create(&handle_, static_cast<int32_t>(kind)); }

tqResult palCSound::SetStream(void* stream)
{
    if (stream == nullptr) {
        return kBadArgument;
    }
    auto* given = static_cast<efIStreamObject*>(stream);
    given->AddRef();
    if (stream_ != nullptr) {
        stream_->Release();
    }
    stream_ = given;
    void* buffer = nullptr;
    unsigned int length = 0, size = 0;
    stream_->IGetBuffer(&buffer, &length);
    stream_->IGetSize(&size);
    if (buffer == nullptr || length != size) {
        return kFailed;  // the data is not in one piece from the start
    }
    return pl_ISound_SetData(handle_, buffer);
}

tqResult palCSound::Play(unsigned int count, unsigned char throughMedia)
{
    if (handle_ == 0) {
        return kFailed;
    }
    if (count != 0) {
        playCount_ = count;
    }
    if (throughMedia != 0) {
        palCMedia* media = palCMedia::Instance();
        if (media == nullptr || media->Register(this) == 0) {
            return kFailed;
        }
        if (media->GetState() != palCMedia::kPlaying) {
            return kOk;  // waits for the media's Play or Resume
        }
    }
    const tqResult played = pl_ISound_Play(handle_, static_cast<int32_t>(playCount_));
    if (Succeeded(played)) {
        state_ = kPlaying;
        if (throughMedia == 0) {
            SendStatus(kSoundPlaying);
        }
    }
    return played;
}

tqResult palCSound::Stop(unsigned char flag)
{
    if (handle_ == 0 || state_ == kStopped) {
        return kFailed;
    }
    if (flag == 1) {
        if (palCMedia* media = palCMedia::Instance()) {
            media->Unregister(this);
        }
    }
    const tqResult stopped = pl_ISound_Stop(handle_);
    if (Succeeded(stopped)) {
        state_ = kStopped;
        if (flag != 0) {
            SendStatus(kSoundStopped);
        }
    }
    return stopped;
}

tqResult palCSound::Pause(unsigned char quiet)
{
    if (handle_ == 0) {
        return kFailed;
    }
    const tqResult paused = pl_ISound_Pause(handle_);
    if (Succeeded(paused)) {
        state_ = quiet != 0 ? kPausedQuietly : kPaused;
        if (quiet == 0) {
            SendStatus(kSoundPaused);
        }
    }
    return paused;
}

tqResult palCSound::Resume(unsigned char quiet)
{
    if (handle_ == 0) {
        return kFailed;
    }
    palCMedia* media = palCMedia::Instance();
    if (media != nullptr && media->GetState() != palCMedia::kPlaying) {
        // The media holds its sounds: this one resumes with it.
        if (media->GetState() == palCMedia::kPaused && state_ == kPausedQuietly) {
            state_ = kPaused;
        }
        return kOk;
    }
    const tqResult resumed = pl_ISound_Resume(handle_);
    if (Succeeded(resumed) && quiet == 0) {
        state_ = kPlaying;
        SendStatus(kSoundResumed);
    }
    return resumed;
}

tqResult palCSound::SetVolume(int volume) { return handle_ != 0 ? pl_ISound_SetVolume(handle_, volume) : kFailed; }

tqResult palCSound::RegisterStatus(PAL_SOUND_STATUS_CB callback, unsigned int user)
{
    if (callback == nullptr) {
        return kBadArgument;
    }
    callback_ = callback;
    user_ = user;
    return pl_ISound_RegisterStatus(&OnPlatformStatus, this) == kPortingOk ? kOk : kFailed;
}

void palCSound::SendStatus(EPAL_SOUND_STATUS status)
{
    if (callback_ != nullptr) {
        callback_(status, user_);
    }
}

void palCSound::OnPlatformStatus(void* sound, int32_t status)
{
    OnSoundStatusUpdateCB(status, static_cast<palCSound*>(sound), 0);
}

tqResult palCSound::OnSoundStatusUpdateCB(int32_t status, palCSound* sound, unsigned int)
{
    if (sound == nullptr) {
        return kBadArgument;
    }
    static constexpr int32_t kTold[] = {0, 1, 2, 3, 5};
    const int32_t told = status >= 0 && status <= 4 ? kTold[status] : 1;
    if (sound->callback_ == nullptr) {
        return kFailed;
    }
    sound->callback_(static_cast<EPAL_SOUND_STATUS>(told), sound->user_);
    return kOk;
}

// Media.

palCMedia::palCMedia() : common_ISingleton(framework::kMiddlewareScope) {}

palCMedia::~palCMedia()
{
    while (sounds_.GetCount() > 0) {
        static_cast<palCSound*>(sounds_.RemoveElementAt(0))->SetRegistered(false);
    }
    void* registered = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarMedia, &registered)) && registered == this) {
        palIGlVarMgr_UnRegisterVar(kGlVarMedia);
    }
}

palCMedia* palCMedia::Instance()
{
    void* registered = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarMedia, &registered)) && registered != nullptr) {
        return static_cast<palCMedia*>(registered);
    }
    if (palCGlVarList::Instance() == nullptr) {
        return nullptr;
    }
    auto* made = new palCMedia;
    if (made != nullptr) {
        palIGlVarMgr_RegisterVar(kGlVarMedia, made);
    }
    return made;
}

tqResult palCMedia::AddRef() { return palref::AddRef(refs_); }

tqResult palCMedia::Release() { return palref::Release(this, refs_); }

tqResult palCMedia::QueryInterface(ECLSID id, void** out)
{
    return palref::Query(static_cast<efIMediaObject*>(this), id, {kClassId}, out);
}

int palCMedia::Register(palCSound* sound)
{
    if (sound == nullptr || (maximum_ > 0 && sounds_.GetCount() >= maximum_ && !sound->IsRegistered())) {
        return 0;
    }
    if (!sound->IsRegistered()) {
        sounds_.AddTail(sound);
        sound->SetRegistered(true);
    }
    return 1;
}

int palCMedia::Unregister(palCSound* sound)
{
    if (sound == nullptr || !sound->IsRegistered() || sounds_.RemoveElement(sound) == nullptr) {
        return 0;
    }
    sound->SetRegistered(false);
    return 1;
}

int palCMedia::IsVaild(palCSound* sound) { return sound != nullptr && sounds_.IndexOf(sound) >= 0 ? 1 : 0; }

template <typename Act>
void palCMedia::Each(std::initializer_list<palCSound::State> states, Act act)
{
    // A sound may leave the list while acted on: walk a count taken first, by index.
    for (int k = sounds_.GetCount() - 1; k >= 0; --k) {
        if (k >= sounds_.GetCount()) {
            continue;
        }
        auto* sound = static_cast<palCSound*>(sounds_.ElementAt(k));
        for (palCSound::State s : states) {
            if (sound->GetState() == s) {
                act(sound);
                break;
            }
        }
    }
}

tqResult palCMedia::Stop()
{
    state_ = kStopped;
    Each({palCSound::kPlaying}, [](palCSound* s) { s->Stop(0); });
    return kOk;
}

tqResult palCMedia::Play()
{
    state_ = kPlaying;
    Each({palCSound::kStopped, palCSound::kPausedQuietly, palCSound::kPaused},
         [](palCSound* s) { s->Play(s->PlayCount(), 0); });
    return kOk;
}

tqResult palCMedia::Pause()
{
    state_ = kPaused;
    Each({palCSound::kPlaying}, [](palCSound* s) { s->Pause(0); });
    return kOk;
}

tqResult palCMedia::Resume()
{
    state_ = kPlaying;
    Each({palCSound::kPaused}, [](palCSound* s) { s->Resume(0); });
    return kOk;
}
