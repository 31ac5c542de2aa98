// Deleting tracks from a user album over the running app: the ticked tracks go from the end
// backwards and the written play-list file (read by Python's xml.etree) holds the rest; a write
// failing at any step of the save is told, never passed off as removed, and the change stays
// marked unsaved until a later save writes it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kwd/host/write_faults.h"
#include "music/form/delete_my_album_form.h"
#include "music/form/delete_my_album_tracks_form.h"
#include "music/form/my_album_form.h"
#include "music/string/string_table.h"
#include "store_screen.h"

using Kwd::Base::String;

namespace {

BaseForm* MakeMyAlbum() { return new MyAlbumForm(); }
BaseForm* MakeDeleteTracks() { return new DeleteMyAlbumTracksForm(); }
BaseForm* MakeDeleteAlbums() { return new DeleteMyAlbumForm(); }

// The app with one user album "Mine" of five tracks t1..t5, saved, shown, and the delete form over it.
class DeleteTracksScreen : public StoreScreen {
public:
    DeleteTracksScreen() : StoreScreen(Setup())
    {
        FormManager::RegisterForm(FORM_TYPE_MY_ALBUM, &MakeMyAlbum);
        FormManager::RegisterForm(FORM_TYPE_DELETE_MY_ALBUM_TRACKS, &MakeDeleteTracks);
        app.OnApp([&] {
            MusicPlayer& player = *MusicPlayer::ms_this;
            player.RemoveAllMyAlbum();
            player.CreateMyAlbum(String(L"Mine"));
            for (int i = 1; i <= 5; ++i) {
                StreamingMp3AddInfo info;
                const std::string id = "t" + std::to_string(i);
                info.title = String(id.c_str());
                info.trackId = String(id.c_str());
                info.albumId = String(L"alb");
                info.formattedPrice = String(L"0.99");
                player.AddStreamingMp3InfoToMyAlbum(0, info, -1);
            }
            player.m_selectedMyAlbumIndex = 0;
            player.SavePlaylist();
        });
        app.Open(FORM_TYPE_MY_MUSIC, false);
        app.Open(FORM_TYPE_MY_ALBUM);
        app.Open(FORM_TYPE_DELETE_MY_ALBUM_TRACKS);
    }
    static AppSetup Setup()
    {
        AppSetup setup;
        setup.commonPictures = {"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL", "RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL",
                                "RES_COMMON_IMAGE_SELECT_ALL_BG", "RES_COMMON_IMAGE_LOADING_SMALL"};
        return setup;
    }
    bool TapRow(int row)
    {
        const Kwd::Graphics::Rectangle r =
            On<DeleteMyAlbumTracksForm>([](DeleteMyAlbumTracksForm& f) { return f.GetListView()->ScreenBounds(); });
        return app.host.Tap(r.x + 200, r.y + 100 * row + 50);
    }
    std::string InMemory()
    {
        std::string ids;
        app.OnApp([&] {
            const Playlist* album = MusicPlayer::ms_this->GetMyAlbum(0);
            for (int i = 0; album != nullptr && i < album->GetCount(); ++i) {
                ids += album->GetAt(i)->trackId.ToUtf8() + " ";
            }
        });
        return ids;
    }
    // The track ids of the album in the file a next start reads (the one beside it when a cut
    // left only that one), as Python's XML parser reads them.
    std::string OnDisk()
    {
        return PlaylistFileHolds("print(' '.join(t.findtext('TrackID') for t in a.findall('Mp3Info')), end=' ')");
    }
    bool Unsaved() { return PlaylistUnsaved(); }
};

}  // namespace

TEST(DeleteMyAlbumTracksForm, TicksGoFromTheEndBackwardsAndTheFileHoldsTheRest)
{
    DeleteTracksScreen screen;
    ASSERT_TRUE(screen.app.host.WaitFor([&] {
        return screen.On<DeleteMyAlbumTracksForm>(
            [](DeleteMyAlbumTracksForm& f) { return f.GetListView() != nullptr; });
    }));
    // Rows 2 and 4 are t2 and t4: t3 between them must survive.
    ASSERT_TRUE(screen.TapRow(2));
    ASSERT_TRUE(screen.TapRow(4));
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_MY_ALBUM; }));
    EXPECT_EQ(screen.InMemory(), "t1 t3 t5 ");
    EXPECT_EQ(screen.OnDisk(), "t1 t3 t5 ");
    EXPECT_FALSE(screen.Unsaved());
    EXPECT_EQ(screen.On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetNotifyPanel()->GetText().ToUtf8(); }),
              StoreScreen::Text(L"STR_REMOVED"));
}

TEST(DeleteMyAlbumTracksForm, AFailedDeletionIsToldAndEndsTheDeleting)
{
    DeleteTracksScreen screen;
    ASSERT_TRUE(screen.app.host.WaitFor([&] {
        return screen.On<DeleteMyAlbumTracksForm>(
            [](DeleteMyAlbumTracksForm& f) { return f.GetListView() != nullptr; });
    }));
    ASSERT_TRUE(screen.TapRow(1));
    ASSERT_TRUE(screen.TapRow(3));
    ASSERT_TRUE(screen.TapRow(5));
    // Behind the form the album loses its last track: row 5, the first deleted, fails; rows 3
    // and 1 after it are left alone, and the album is written as it stands.
    screen.app.OnApp([] { MusicPlayer::ms_this->DeleteMp3InMyAlbum(0, 4); });
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.LogHolds("Message box"); }));
    ASSERT_TRUE(screen.BoxShown(StoreScreen::Text(L"STR_REQUEST_FAILED")));
    screen.app.host.RunUntilIdle();
    ASSERT_TRUE(screen.TapBoxOk());
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_MY_ALBUM; }));
    EXPECT_EQ(screen.InMemory(), "t1 t2 t3 t4 ");
    EXPECT_EQ(screen.OnDisk(), "t1 t2 t3 t4 ");
    EXPECT_FALSE(screen.Unsaved());
}

TEST(DeleteMyAlbumTracksForm, AWriteFailingAtAnyStepIsToldAndTheChangeStaysUnsaved)
{
    const long steps = DeleteTracksScreen().PlaylistSaveSteps();
    ASSERT_GE(steps, 3);
    for (long n = 1; n <= steps; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        DeleteTracksScreen screen;
        ASSERT_TRUE(screen.app.host.WaitFor([&] {
            return screen.On<DeleteMyAlbumTracksForm>(
                [](DeleteMyAlbumTracksForm& f) { return f.GetListView() != nullptr; });
        }));
        ASSERT_TRUE(screen.TapRow(1));
        ASSERT_TRUE(screen.SaveFailureTold(n, [&] { return screen.TapFooter(0); }));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_MY_ALBUM; }));
        EXPECT_NE(screen.On<MyAlbumForm>([](MyAlbumForm& f) { return f.GetNotifyPanel()->GetText().ToUtf8(); }),
                  StoreScreen::Text(L"STR_REMOVED"));
        EXPECT_EQ(screen.InMemory(), "t2 t3 t4 t5 ");
        EXPECT_TRUE(screen.Unsaved());
        // The old lists or the new ones whole; the next save writes the change and clears the mark.
        const std::string held = screen.OnDisk();
        EXPECT_TRUE(held == "t1 t2 t3 t4 t5 " || held == "t2 t3 t4 t5 ") << held;
        screen.app.OnApp([] { MusicPlayer::ms_this->SavePlaylist(); });
        EXPECT_FALSE(screen.Unsaved());
        EXPECT_EQ(screen.OnDisk(), "t2 t3 t4 t5 ");
    }
}

TEST(DeleteMyAlbumForm, TheTickedAlbumsGoNewestFirstAndAFailedSaveIsTold)
{
    // Rows list A2, A1, A0: rows 1 and 3 are A2 and A0.
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failed save" : "saved");
        StoreScreen screen(DeleteTracksScreen::Setup());
        FormManager::RegisterForm(FORM_TYPE_DELETE_MY_ALBUM, &MakeDeleteAlbums);
        screen.app.OnApp([] {
            MusicPlayer& player = *MusicPlayer::ms_this;
            player.RemoveAllMyAlbum();
            for (const wchar_t* name : {L"A0", L"A1", L"A2"}) {
                player.CreateMyAlbum(String(name));
            }
            player.SavePlaylist();
        });
        screen.app.Open(FORM_TYPE_MY_MUSIC, false);
        screen.app.Open(FORM_TYPE_DELETE_MY_ALBUM);
        ASSERT_TRUE(screen.app.host.WaitFor([&] {
            return screen.On<DeleteMyAlbumForm>([](DeleteMyAlbumForm& f) { return f.GetListView() != nullptr; });
        }));
        const Kwd::Graphics::Rectangle r =
            screen.On<DeleteMyAlbumForm>([](DeleteMyAlbumForm& f) { return f.GetListView()->ScreenBounds(); });
        ASSERT_TRUE(screen.app.host.Tap(r.x + 200, r.y + 150));
        ASSERT_TRUE(screen.app.host.Tap(r.x + 200, r.y + 350));
        screen.app.OnApp([fail] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(fail ? 1 : 0);
        });
        ASSERT_TRUE(screen.TapFooter(0));
        if (fail) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.LogHolds("Message box"); }));
            screen.app.OnApp([] { Kwd::Host::WriteFaults::Reset(); });
            EXPECT_TRUE(screen.BoxShown(StoreScreen::Text(L"STR_DOWNLOAD_MSG_DISK_FULL")));
            screen.app.host.RunUntilIdle();
            ASSERT_TRUE(screen.TapBoxOk());
        }
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_MY_MUSIC; }));
        std::string names;
        bool unsaved = false;
        screen.app.OnApp([&] {
            MusicPlayer& player = *MusicPlayer::ms_this;
            for (int i = 0; i < player.GetMyAlbumCount(); ++i) {
                names += player.GetMyAlbum(i)->name.ToUtf8() + " ";
            }
            unsaved = player.IsPlaylistUnsaved();
        });
        EXPECT_EQ(names, "A1 ");
        EXPECT_EQ(unsaved, fail);
    }
}
