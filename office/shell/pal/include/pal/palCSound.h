// One piece of sound data played through the porting API's sound functions, its status
// changes told to one client callback; the media object keeps the sounds started through it
// and plays, pauses, resumes or stops them together.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "common/component.h"
#include "common/tqVoidList.h"
#include "framework/common_ISingleton.h"

class efIStreamObject;

// What the client hears.
enum EPAL_SOUND_STATUS : int32_t {
    kSoundStopped = 1,
    kSoundPlaying = 2,
    kSoundPaused = 3,
    kSoundResumed = 5,
};
// What the platform tells (0 to 4).
enum EPL_SOUND_STATUS : int32_t {};

using PAL_SOUND_STATUS_CB = unsigned int (*)(EPAL_SOUND_STATUS status, unsigned int user);

class efISoundObject : public common_IUnknown {
public:
    virtual tqResult Play(unsigned int count, unsigned char throughMedia) = 0;
    virtual tqResult Resume(unsigned char quiet) = 0;
    virtual tqResult Pause(unsigned char quiet) = 0;
    virtual tqResult Stop(unsigned char flag) = 0;
    virtual tqResult SetVolume(int volume) = 0;
    virtual tqResult SetStream(void* stream) = 0;
    virtual tqResult Create(unsigned int kind) = 0;
    virtual tqResult RegisterStatus(PAL_SOUND_STATUS_CB callback, unsigned int user) = 0;
};

class palCSound final : public efISoundObject {
public:
    static constexpr ECLSID kClassId = 4121;
    enum State : int32_t { kStopped = 1, kPlaying = 2, kPausedQuietly = 3, kPaused = 4 };

    palCSound() = default;
    ~palCSound() override;
    palCSound(const palCSound&) = delete;
    palCSound& operator=(const palCSound&) = delete;

    tqResult AddRef() override;
    tqResult Release() override;
    tqResult QueryInterface(ECLSID id, void** out) override;

    // Through the media, a sound waits for the media to play when it does not.
    tqResult Play(unsigned int count, unsigned char throughMedia) override;
    tqResult Resume(unsigned char quiet) override;
    tqResult Pause(unsigned char quiet) override;
    // Flag 1 also takes the sound off the media's list; any flag but 0 tells the client.
    tqResult Stop(unsigned char flag) override;
    tqResult SetVolume(int volume) override;
    // The data must lie in the stream in one piece from its start.
    tqResult SetStream(void* stream) override;
    tqResult Create(unsigned int kind) override;
    tqResult RegisterStatus(PAL_SOUND_STATUS_CB callback, unsigned int user) override;

    void SendStatus(EPAL_SOUND_STATUS status);
    // The platform's status, translated for the sound's client.
    static tqResult OnSoundStatusUpdateCB(int32_t status, palCSound* sound, unsigned int value);
    State GetState() const { return state_; }
    unsigned int PlayCount() const { return playCount_; }
    bool IsRegistered() const { return registered_; }
    void SetRegistered(bool on) { registered_ = on; }

private:
    static void OnPlatformStatus(void* sound, int32_t status);

    bool registered_ = false;
    State state_ = kStopped;
    PAL_SOUND_STATUS_CB callback_ = nullptr;
    efIStreamObject* stream_ = nullptr;  // referenced
    long handle_ = 0;
    unsigned int playCount_ = 1;
    unsigned int user_ = 0;
    int32_t refs_ = 0;
};

class efIMediaObject : public common_IUnknown {
public:
    virtual tqResult Stop() = 0;
    virtual tqResult Play() = 0;
    virtual tqResult Resume() = 0;
    virtual tqResult Pause() = 0;
    virtual tqResult SetConfiguration(unsigned int, unsigned int, unsigned int) = 0;
};

class palCMedia final : public efIMediaObject, public common_ISingleton {
public:
    static constexpr ECLSID kClassId = 4140;
    enum State : int32_t { kStopped = 1, kPlaying = 2, kPaused = 3 };

    // The one of this middleware, made on first use; null without the middleware's globals.
    static palCMedia* Instance();
    static palCMedia* CreateInstance() { return Instance(); }
    ~palCMedia() override;
    palCMedia(const palCMedia&) = delete;
    palCMedia& operator=(const palCMedia&) = delete;

    tqResult AddRef() override;
    tqResult Release() override;
    tqResult QueryInterface(ECLSID id, void** out) override;

    tqResult Stop() override;
    tqResult Play() override;
    tqResult Resume() override;
    tqResult Pause() override;
    tqResult SetConfiguration(unsigned int, unsigned int, unsigned int) override { return 0x40360100u; }

    // 1 when the sound is (now) on the list; 0 for null or a full list.
    int Register(palCSound* sound);
    int Unregister(palCSound* sound);
    int IsVaild(palCSound* sound);
    void SetMaximum(int32_t maximum) { maximum_ = maximum; }
    State GetState() const { return state_; }

private:
    palCMedia();
    // `act` on every registered sound in one of `states`.
    template <typename Act>
    void Each(std::initializer_list<palCSound::State> states, Act act);

    tqVoidList sounds_;
    int32_t maximum_ = 0;
    State state_ = kPlaying;
    int32_t refs_ = 0;
};
