// The forms' place on the request manager's and the player's lists: taken while a form is
// shown, given up when it goes however it goes (hidden, or destroyed after an initialisation
// that failed half-way), so that no event reaches a form that is gone (ASan judges).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app_harness.h"
#include "music/data/data_manager.h"
#include "music/form/form_listening.h"
#include "music/form/form_manager.h"
#include "music/player/music_player.h"
#include "music/request/request_manager.h"

namespace {

// A listener that counts what it hears.
struct Ear : IRequestEventListener, IMusicPlayerEventListener {
    explicit Ear(bool followsPlayer) : listening(this, followsPlayer ? this : nullptr) {}
    void OnRequestHeaderCompleted(RequestType, RequestData*) override {}
    void OnRequestProgress(RequestType, long, long, RequestData*) override {}
    void OnRequestCompleted(RequestType, RequestData*) override { ++requests; }
    void OnRequestErrorOccurred(RequestType, RequestError, RequestData*) override { ++requests; }
    void OnPlayerOpened(MusicPlayerType, const MP3Info*, Kwd::result) override {}
    void OnPlayerEndOfClip(MusicPlayerType, const MP3Info*) override {}
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info*, Kwd::result) override {}
    void OnPlayerStateChanged(MusicPlayerType, const MP3Info*, MusicPlayerState) override {}
    void OnPlayerPreviewDownloadProgress(MusicPlayerType, const MP3Info*, int, long long, long long) override {}
    void OnPlayerPreviewDownloadCompleted(MusicPlayerType, const MP3Info*) override {}
    void OnPlayerPreviewDownloadErrorOccurred(MusicPlayerType, const MP3Info*, Kwd::result) override {}
    void OnPlayerEndOfPlaylist(MusicPlayerType, PlaylistType) override {}
    void OnPlayerReadyToPlayNext() override { ++player; }
    int requests = 0, player = 0;
    FormListening listening;
};

constexpr RequestType kTypes[] = {REQUEST_IMAGE, REQUEST_ADD_TO_BASKET};

struct Lists {
    int requests = 0, player = 0;
    bool operator==(const Lists&) const = default;
};

Lists Now() { return {RequestManager::ms_this->ListenerCount(), MusicPlayer::ms_this->ListenerCount()}; }

// Every listener of the player hears this: no track, so it stops and is ready for the next.
void PlayerEvent() { MusicPlayer::ms_this->OnPlayerEndOfClip(); }

// A probe form the table never makes real (the card types, which listen to nothing): where each
// form is left for.
constexpr FormType kAway = FORM_TYPE_CARD_TYPE;

}  // namespace

TEST(FormListening, OnFromStartToStopOnceEachAndOffWhenDestroyed)
{
    AppHarness app;
    app.host.RunUntilIdle();
    app.OnApp([] {
        const Lists before = Now();
        for (const bool followsPlayer : {true, false}) {
            SCOPED_TRACE(followsPlayer ? "requests and player" : "requests alone");
            const Lists on = {before.requests + 2, before.player + (followsPlayer ? 1 : 0)};
            Ear ear(followsPlayer);
            EXPECT_FALSE(ear.listening.IsListening());
            ear.listening.Start(kTypes);
            ear.listening.Start(kTypes);
            EXPECT_TRUE(ear.listening.IsListening());
            EXPECT_EQ(Now(), on);
            PlayerEvent();
            EXPECT_EQ(ear.player, followsPlayer ? 1 : 0);
            ear.listening.Stop();
            ear.listening.Stop();
            EXPECT_EQ(Now(), before);
            PlayerEvent();
            EXPECT_EQ(ear.player, followsPlayer ? 1 : 0);
            ear.listening.Start(kTypes);
            EXPECT_EQ(Now(), on);
            // Destroyed while listening: nothing of it stays on a list.
            auto gone = std::make_unique<Ear>(followsPlayer);
            gone->listening.Start(kTypes);
            gone.reset();
            EXPECT_EQ(Now(), on);
            PlayerEvent();
            EXPECT_EQ(ear.player, followsPlayer ? 2 : 0);
        }
        EXPECT_EQ(Now(), before);
    });
}

// Each of the app's forms in turn, made real over the harness's few pictures: many fail their
// initialisation half-way and are destroyed unshown, the others are shown and then left. Either
// way, once the probe is back on screen the lists are as they were before the form, and an
// event heard by every listener reaches no form that is gone. A first round makes what the
// forms start once for the app (the player, the downloader), which stays on the lists.
TEST(FormListening, NoFormLeavesAListenerBehindWhetherShownOrNot)
{
    AppHarness app;
    // A basket held: the sign-in form asks for none as it starts.
    app.OnApp([] {
        DataManager::ms_this->SetBasketID(Kwd::Base::String("B1"));
        DataManager::ms_this->SetBasketLoaded(true);
    });
    app.Open(kAway, false);
    int shownAndListening = 0;
    for (const bool judged : {false, true}) {
        for (int type = 1; type <= 66; ++type) {
            if (type == kAway) {
                continue;
            }
            SCOPED_TRACE("form " + std::to_string(type));
            FormManager::RegisterForm(static_cast<FormType>(type), nullptr);
            Lists before, shown, after;
            bool real = false;
            app.OnApp([&] { before = Now(); });
            app.Open(static_cast<FormType>(type), false);
            app.host.RunUntilIdle();
            app.OnApp([&] {
                auto* form = FormManager::ms_this->m_pFrame->GetCurrentForm();
                real = dynamic_cast<ProbeForm*>(form) == nullptr && dynamic_cast<ProbeTabForm*>(form) == nullptr;
                shown = Now();
            });
            app.Open(kAway, false);
            app.host.RunUntilIdle();
            app.OnApp([&] {
                after = Now();
                PlayerEvent();
            });
            if (judged) {
                EXPECT_EQ(after.requests, before.requests);
                EXPECT_EQ(after.player, before.player);
                shownAndListening += real && !(shown == before) ? 1 : 0;
            }
        }
    }
    // The shown forms listened while they were on screen.
    EXPECT_GT(shownAndListening, 0);
}
