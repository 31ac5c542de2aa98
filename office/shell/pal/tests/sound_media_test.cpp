// Sounds and the media object. This platform's porting layer gives no sound handle, so a
// sound refuses to play, pause, resume, stop or change volume; what is checked here is those
// refusals, the status words the client hears, and the media's list and state.
#include <gtest/gtest.h>

#include <vector>

#include "pal/palCSound.h"
#include "window_fixture.h"

namespace {

class SoundAndMedia : public WindowTest {
protected:
    static unsigned int Heard(EPAL_SOUND_STATUS status, unsigned int user)
    {
        heard.push_back({status, user});
        return 0;
    }
    struct Told {
        EPAL_SOUND_STATUS status;
        unsigned int user;
    };
    static inline std::vector<Told> heard;
};

TEST_F(SoundAndMedia, ASoundWithoutAPlatformHandleRefusesEverything)
{
    OnDevice([&] {
        Up();
        auto* sound = new palCSound;
        sound->AddRef();
        EXPECT_EQ(sound->Create(1), 0x80300000u) << "the platform's own word";
        EXPECT_EQ(sound->Play(3, 0), palwin::kFailed);
        EXPECT_EQ(sound->PlayCount(), 1u) << "nothing taken from a refused call";
        EXPECT_EQ(sound->Pause(0), palwin::kFailed);
        EXPECT_EQ(sound->Resume(0), palwin::kFailed);
        EXPECT_EQ(sound->Stop(1), palwin::kFailed);
        EXPECT_EQ(sound->SetVolume(5), palwin::kFailed);
        EXPECT_EQ(sound->Play(1, 1), palwin::kFailed);
        EXPECT_FALSE(sound->IsRegistered()) << "a refused play through the media leaves no entry";
        EXPECT_EQ(sound->GetState(), palCSound::kStopped);
        EXPECT_EQ(sound->SetStream(nullptr), palwin::kBadArgument);
        EXPECT_EQ(sound->RegisterStatus(nullptr, 0), palwin::kBadArgument);
        void* found = nullptr;
        EXPECT_EQ(sound->QueryInterface(palCSound::kClassId, &found), 0x40360100u);
        EXPECT_EQ(found, sound);
        sound->Release();
        EXPECT_EQ(sound->QueryInterface(4140, &found), palwin::kFailed);
        EXPECT_EQ(found, nullptr);
        sound->Release();
    });
}

// The platform's statuses 0 to 4 reach the client as 0, 1, 2, 3 and 5, any other as 1.
TEST_F(SoundAndMedia, PlatformStatusesReachTheClientTranslated)
{
    OnDevice([&] {
        Up();
        auto* sound = new palCSound;
        sound->AddRef();
        EXPECT_EQ(palCSound::OnSoundStatusUpdateCB(0, sound, 0), palwin::kFailed) << "no client yet";
        EXPECT_EQ(palCSound::OnSoundStatusUpdateCB(0, nullptr, 0), palwin::kBadArgument);
        sound->RegisterStatus(&Heard, 77);
        heard.clear();
        const struct {
            int32_t platform;
            int32_t told;
        } table[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 1}, {99, 1}, {-1, 1}};
        for (const auto& row : table) {
            ASSERT_EQ(palCSound::OnSoundStatusUpdateCB(row.platform, sound, 0), palwin::kOk);
            ASSERT_FALSE(heard.empty());
            EXPECT_EQ(heard.back().status, row.told) << "platform status " << row.platform;
            EXPECT_EQ(heard.back().user, 77u);
        }
        sound->Release();
    });
}

// The media keeps each sound once, up to its maximum, and forgets one that goes away.
TEST_F(SoundAndMedia, TheMediaKeepsItsSoundsAndItsState)
{
    OnDevice([&] {
        Up();
        palCMedia* media = palCMedia::Instance();
        ASSERT_NE(media, nullptr);
        EXPECT_EQ(palCMedia::CreateInstance(), media);
        EXPECT_EQ(media->GetState(), palCMedia::kPlaying);
        std::vector<palCSound*> sounds;
        for (int k = 0; k < 3; ++k) {
            sounds.push_back(new palCSound);
            sounds.back()->AddRef();
        }
        EXPECT_EQ(media->Register(nullptr), 0);
        media->SetMaximum(2);
        EXPECT_EQ(media->Register(sounds[0]), 1);
        EXPECT_EQ(media->Register(sounds[0]), 1) << "once";
        EXPECT_EQ(media->Register(sounds[1]), 1);
        EXPECT_EQ(media->Register(sounds[2]), 0) << "the list is full";
        EXPECT_EQ(media->IsVaild(sounds[1]), 1);
        EXPECT_EQ(media->IsVaild(sounds[2]), 0);
        EXPECT_EQ(media->Unregister(sounds[2]), 0);
        EXPECT_EQ(media->Unregister(sounds[0]), 1);
        EXPECT_EQ(media->IsVaild(sounds[0]), 0);
        EXPECT_EQ(media->Register(sounds[2]), 1);

        // The media's state follows its calls; its sounds, refused by the platform, stay.
        EXPECT_EQ(media->Pause(), palwin::kOk);
        EXPECT_EQ(media->GetState(), palCMedia::kPaused);
        EXPECT_EQ(media->Stop(), palwin::kOk);
        EXPECT_EQ(media->GetState(), palCMedia::kStopped);
        EXPECT_EQ(media->Play(), palwin::kOk);
        EXPECT_EQ(media->Resume(), palwin::kOk);
        EXPECT_EQ(media->GetState(), palCMedia::kPlaying);
        EXPECT_EQ(media->SetConfiguration(1, 2, 3), palwin::kOk);
        for (palCSound* s : sounds) {
            EXPECT_EQ(s->GetState(), palCSound::kStopped);
        }

        // A sound that goes away leaves the list.
        sounds[1]->Release();
        EXPECT_EQ(media->IsVaild(sounds[2]), 1);
        EXPECT_EQ(media->Register(sounds[0]), 1) << "room again";
        sounds[0]->Release();
        sounds[2]->Release();
    });
}

}  // namespace
