// The device music and downloaded tracks screens over the running app: pages of 20 over the
// phone and the card loading at the list's end behind the loading row, the list-by popup's
// three orders, a row playing its list, and the downloaded list dropping rows whose file went,
// judged by sqlite3 on the download table.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kwd/ui/controls/header_footer.h"
#include "music/data/db_manager.h"
#include "music/form/paged_tracks_form.h"
#include "music_harness.h"
#include "store_screen.h"
#include "tools_common/run_command.h"

using Kwd::Base::String;
namespace fs = std::filesystem;

namespace {

BaseForm* MakeMyDevice() { return new MyDeviceForm(); }
BaseForm* MakeDownloaded() { return new DownloadedForm(); }

AppSetup PagedSetup()
{
    AppSetup setup;
    setup.commonPictures = {"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL", "RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL",
                            "RES_COMMON_IMAGE_MELVORA_BAR_BG", "RES_COMMON_IMAGE_LOADING_SMALL"};
    return setup;
}

// The app over the featured probe with the two paged screens registered.
class PagedScreen {
public:
    PagedScreen() : app(PagedSetup())
    {
        FormManager::RegisterForm(FORM_TYPE_MY_DEVICE, &MakeMyDevice);
        FormManager::RegisterForm(FORM_TYPE_DOWNLOADED, &MakeDownloaded);
        app.Open(FORM_TYPE_FEATURED, false);
    }
    std::string HostPath(const std::string& path) { return app.host.HostPath(path); }

    template <typename Read>
    auto On(Read read)
    {
        decltype(read(*static_cast<PagedTracksForm*>(nullptr))) value{};
        app.OnApp([&] {
            if (auto* form = dynamic_cast<PagedTracksForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm())) {
                value = read(*form);
            }
        });
        return value;
    }
    int Rows()
    {
        return On([](PagedTracksForm& f) { return f.GetListView() != nullptr ? f.GetListView()->GetItemCount() : -1; });
    }
    std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        app.OnApp([&] {
            const Playlist* list = MusicPlayer::ms_this->GetLocalPlaylist();
            for (int i = 0; i < list->GetCount(); ++i) {
                titles.push_back(list->GetAt(i)->title.ToUtf8());
            }
        });
        return titles;
    }
    bool PullUp()
    {
        const auto r = On([](PagedTracksForm& f) { return f.GetListView()->ScreenBounds(); });
        for (int pull = 0; pull < 8; ++pull) {
            if (!app.host.Drag(240, r.y + r.height - 20, 240, r.y + 20, 8)) {
                return false;
            }
            if (On([](PagedTracksForm& f) { return f.IsLoading(); })) {
                return true;
            }
        }
        return true;
    }
    bool ListByEnabled()
    {
        bool enabled = false;
        app.OnApp([&] { enabled = FormManager::ms_this->m_pFrame->GetCurrentForm()->GetFooter()->IsItemEnabled(0); });
        return enabled;
    }
    bool TapListByRow(int row)
    {
        const auto r = On([](PagedTracksForm& f) { return f.GetListByListView()->ScreenBounds(); });
        return app.host.Tap(r.x + 200, r.y + 100 * row + 50);
    }
    bool PopupShown()
    {
        return On(
            [](PagedTracksForm& f) { return f.GetListByPopup() != nullptr && f.GetListByPopup()->GetShowState(); });
    }
    bool TapFooterItem()
    {
        Kwd::Graphics::Rectangle r;
        app.OnApp([&] { r = FormManager::ms_this->m_pFrame->GetCurrentForm()->GetFooter()->ScreenBounds(); });
        return app.host.Tap(r.x + (r.width - 96) / 2, r.y + r.height / 2);
    }
    std::string Sqlite(const std::string& sql)
    {
        return vorn::tools::run_command("sqlite3 -batch " +
                                        vorn::tools::shell_quoted(HostPath("/Home/DownFileListDB")) + " " +
                                        vorn::tools::shell_quoted(sql))
            .out;
    }

    AppHarness app;
};

}  // namespace

TEST(MyDeviceForm, NoFilesShowNoListAndOnlyTheBackButton)
{
    PagedScreen screen;
    screen.app.Open(FORM_TYPE_MY_DEVICE);
    EXPECT_EQ(screen.Rows(), -1);
    int items = -1;
    screen.app.OnApp([&] { items = FormManager::ms_this->m_pFrame->GetCurrentForm()->GetFooter()->GetItemCount(); });
    EXPECT_EQ(items, 0);
}

TEST(MyDeviceForm, PagesOfTwentyLoadAtTheEndBehindTheLoadingRow)
{
    PagedScreen screen;
    MakeTaggedLibrary([&](const std::string& path) { return screen.HostPath(path); }, 45);
    screen.app.Open(FORM_TYPE_MY_DEVICE);
    EXPECT_EQ(screen.Rows(), 20);
    ASSERT_TRUE(screen.PullUp());
    // The loading row stands at the end while the list-by item is off, for 15 ticks of 125 ms.
    EXPECT_TRUE(screen.On([](PagedTracksForm& f) { return f.IsLoading(); }));
    EXPECT_EQ(screen.Rows(), 21);
    EXPECT_FALSE(screen.ListByEnabled());
    ASSERT_TRUE(screen.app.host.Advance(PagedTracksForm::kLoadingMs * (PagedTracksForm::kLoadingTicks - 1)));
    EXPECT_EQ(screen.Rows(), 21);
    ASSERT_TRUE(screen.app.host.Advance(PagedTracksForm::kLoadingMs + 10));
    EXPECT_FALSE(screen.On([](PagedTracksForm& f) { return f.IsLoading(); }));
    EXPECT_EQ(screen.Rows(), 40);
    EXPECT_TRUE(screen.ListByEnabled());
    ASSERT_TRUE(screen.PullUp());
    ASSERT_TRUE(screen.app.host.Advance(PagedTracksForm::kLoadingMs * PagedTracksForm::kLoadingTicks + 10));
    EXPECT_EQ(screen.Rows(), 45);
    // All three pages in: the end asks for nothing more.
    ASSERT_TRUE(screen.PullUp());
    EXPECT_FALSE(screen.On([](PagedTracksForm& f) { return f.IsLoading(); }));
    EXPECT_EQ(screen.Rows(), 45);
}

TEST(MyDeviceForm, ExactlyOnePageAsksForNoMore)
{
    PagedScreen screen;
    MakeTaggedLibrary([&](const std::string& path) { return screen.HostPath(path); }, 20);
    screen.app.Open(FORM_TYPE_MY_DEVICE);
    EXPECT_EQ(screen.Rows(), 20);
    ASSERT_TRUE(screen.PullUp());
    EXPECT_FALSE(screen.On([](PagedTracksForm& f) { return f.IsLoading(); }));
    EXPECT_EQ(screen.Rows(), 20);
}

TEST(MyDeviceForm, TheListByPopupReloadsInAnotherOrderAndKeepsOneMarked)
{
    PagedScreen screen;
    MakeTaggedLibrary([&](const std::string& path) { return screen.HostPath(path); }, 25);
    screen.app.Open(FORM_TYPE_MY_DEVICE);
    EXPECT_EQ(screen.Titles().front(), "T00");
    ASSERT_TRUE(screen.TapFooterItem());
    ASSERT_TRUE(screen.PopupShown());
    EXPECT_TRUE(screen.On([](PagedTracksForm& f) { return f.GetListByListView()->IsItemChecked(0); }));
    // By artist: page 1 again, the titles the other way round, at the top.
    ASSERT_TRUE(screen.TapListByRow(1));
    EXPECT_FALSE(screen.PopupShown());
    EXPECT_EQ(screen.Titles().size(), 20u);
    EXPECT_EQ(screen.Titles().front(), "T24");
    EXPECT_EQ(screen.On([](PagedTracksForm& f) { return f.GetListView()->GetScrollPosition(); }), 0);
    EXPECT_EQ(screen.On([](PagedTracksForm& f) { return f.GetSortColumn().ToUtf8(); }), "Artist");
    // The marked row tapped again: marked still, the popup closed, nothing reloaded.
    ASSERT_TRUE(screen.TapFooterItem());
    ASSERT_TRUE(screen.TapListByRow(1));
    EXPECT_FALSE(screen.PopupShown());
    EXPECT_TRUE(screen.On([](PagedTracksForm& f) { return f.GetListByListView()->IsItemChecked(1); }));
    EXPECT_FALSE(screen.On([](PagedTracksForm& f) { return f.GetListByListView()->IsItemChecked(0); }));
    EXPECT_EQ(screen.Titles().front(), "T24");
}

TEST(MyDeviceForm, ARowPlaysTheDeviceListFromItsTrack)
{
    PagedScreen screen;
    MakeTaggedLibrary([&](const std::string& path) { return screen.HostPath(path); }, 5);
    screen.app.Open(FORM_TYPE_MY_DEVICE);
    const auto r = screen.On([](PagedTracksForm& f) { return f.GetListView()->ScreenBounds(); });
    ASSERT_TRUE(screen.app.host.Tap(r.x + 200, r.y + 100 * 2 + 50));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_PLAYER; }));
    std::string playing;
    int type = -1;
    screen.app.OnApp([&] {
        const MP3Info* now = MusicPlayer::ms_this->GetNowMP3Info();
        playing = now != nullptr ? now->title.ToUtf8() : "none";
        type = MusicPlayer::ms_this->m_playlistType;
    });
    EXPECT_EQ(playing, "T02");
    EXPECT_EQ(type, E_PLAYLIST_TYPE_DEVICE);
}

TEST(DownloadedForm, OnlyCompleteRowsWithTheirFileAreListedAndGoneFilesLeaveTheTable)
{
    PagedScreen screen;
    fs::create_directories(screen.HostPath("/Media/Sounds/A/B"));
    fs::copy_file(MakeMp3("one", 1), screen.HostPath("/Media/Sounds/A/B/kept_t1.mp3"));
    fs::copy_file(MakeMp3("one", 1), screen.HostPath("/Media/Sounds/A/B/partial_t3.TMP"));
    screen.app.OnApp([] {
        Kwd::Base::DateTime now;
        DBManager& db = *DBManager::ms_this;
        db.InsertFileInfoToDB(String(L"t1"), String(L"A"), String(L"B"), String(L"kept"),
                              String(L"/Media/Sounds/A/B/kept_t1.mp3"), 1000, now, 1);
        db.InsertFileInfoToDB(String(L"t2"), String(L"A"), String(L"B"), String(L"gone"),
                              String(L"/Media/Sounds/A/B/gone_t2.mp3"), 1000, now, 1);
        db.InsertFileInfoToDB(String(L"t3"), String(L"A"), String(L"B"), String(L"partial"),
                              String(L"/Media/Sounds/A/B/partial_t3.TMP"), 1000, now, 0);
    });
    ASSERT_EQ(screen.Sqlite("SELECT track_id, status FROM DownFileList ORDER BY track_id;"), "t1|1\nt2|1\nt3|0\n");
    // The player's "Title" order reaches the table as its title column.
    screen.app.Open(FORM_TYPE_DOWNLOADED);
    ASSERT_EQ(screen.Rows(), 1);
    std::string title;
    screen.app.OnApp([&] { title = MusicPlayer::ms_this->GetDownloadPlaylist()->GetAt(0)->filePath.ToUtf8(); });
    EXPECT_EQ(title, "/Media/Sounds/A/B/kept_t1.mp3");
    // The row of the removed file left the table; the unfinished one stays, unlisted.
    EXPECT_EQ(screen.Sqlite("SELECT track_id, status FROM DownFileList ORDER BY track_id;"), "t1|1\nt3|0\n");
    EXPECT_TRUE(fs::exists(screen.HostPath("/Media/Sounds/A/B/partial_t3.TMP")));
}
