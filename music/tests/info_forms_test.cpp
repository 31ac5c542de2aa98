// The two information screens over the running app: a featured album's text with the album
// screen's navigation, or only the way back when the basket's album screen opened it, and an
// empty page for an album that is not featured; the playing track's eight rows read from its
// file, with its times as hours, minutes and seconds.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "music/data/data_manager.h"
#include "music/form/info_forms.h"
#include "store_screen.h"

using Kwd::Base::String;

namespace {

constexpr FormType kAlbumInfo = 35, kTrackInfo = 34, kBasketAlbum = 60;

class InfoScreen : public StoreScreen {
public:
    InfoScreen() : StoreScreen(StoreScreen::PickSetup())
    {
        FormManager::RegisterForm(kAlbumInfo, &MakeForm<AlbumInfoForm>);
        FormManager::RegisterForm(kTrackInfo, &MakeForm<TrackInfoForm>);
        app.Open(FORM_TYPE_MY_MUSIC, false);
    }
};

}  // namespace

TEST(TrackInfoForm, SecondsReadAsHoursMinutesAndSeconds)
{
    const struct {
        int seconds;
        const char* text;
    } rows[] = {{3725, "01:02:05"}, {59, "00:00:59"}, {0, "00:00:00"}, {360000, "100:00:00"}};
    for (const auto& row : rows) {
        EXPECT_EQ(TrackInfoForm::GetStringBySeconds(row.seconds).ToUtf8(), row.text) << row.seconds;
    }
}

TEST(AlbumInfoForm, AFeaturedAlbumsTextUnderTheAlbumScreensNavigation)
{
    struct Row {
        const char* what;
        bool featured;
        bool fromBasket;
    };
    const Row rows[] = {
        {"featured, from the album screen", true, false},
        {"featured, from the basket's album screen", true, true},
        {"not featured", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        InfoScreen screen;
        screen.app.OnApp([&] {
            DataManager& data = *DataManager::ms_this;
            data.SetCurrentAlbumID(String(L"r1"));
            if (row.featured) {
                auto* entry = new FeaturedAlbum();
                entry->releaseId = String(L"r1");
                entry->title = String(L"Album r1");
                entry->description = String(L"Recorded in one night.");
                data.AddFeaturedAlbum(entry);
            }
        });
        if (row.fromBasket) {
            screen.app.Open(kBasketAlbum);
        }
        screen.app.Open(kAlbumInfo);
        ASSERT_EQ(screen.app.CurrentType(), kAlbumInfo);
        EXPECT_EQ(screen.On<AlbumInfoForm>([](AlbumInfoForm& f) {
            return f.GetTextBox() != nullptr ? f.GetTextBox()->GetText().ToUtf8() : std::string("(none)");
        }),
                  row.featured ? "Recorded in one night." : "(none)");
        EXPECT_EQ(screen.On<AlbumInfoForm>([](AlbumInfoForm& f) { return f.GetHeader()->GetTitleText().ToUtf8(); }),
                  screen.TextOf("STR_ALBUM_DETAILS"));
        EXPECT_EQ(screen.On<AlbumInfoForm>([](AlbumInfoForm& f) {
            return f.GetHeader()->IsButtonSet(Kwd::Ui::Controls::BUTTON_POSITION_RIGHT);
        }),
                  !row.fromBasket)
            << "the basket button";
        EXPECT_EQ(screen.On<AlbumInfoForm>([](AlbumInfoForm& f) { return f.GetFooter()->GetItemCount(); }),
                  row.fromBasket ? 0 : 3);

        // Back from a screen it opened: the album comes from the history record.
        screen.app.Open(FORM_TYPE_PLAYER);
        screen.app.OnApp([] { DataManager::ms_this->SetCurrentAlbumID(String(L"other")); });
        screen.app.Back();
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kAlbumInfo; }));
        EXPECT_EQ(screen.On<AlbumInfoForm>([](AlbumInfoForm& f) { return f.GetTextBox() != nullptr; }), row.featured);
    }
}

TEST(TrackInfoForm, ThePlayingFilesRowsAndNothingWithoutAFile)
{
    InfoScreen screen;
    namespace fs = std::filesystem;
    fs::create_directories(screen.app.host.HostPath("/Media/Sounds"));
    fs::copy_file(MakeMp3("four", 4), screen.app.host.HostPath("/Media/Sounds/t0.mp3"),
                  fs::copy_options::overwrite_existing);
    screen.app.OnApp([] {
        MusicPlayer& player = *MusicPlayer::ms_this;
        player.RemoveAllRecentPlaylist();
        player.AddLocalMp3InfoToRecentPlaylist(String(L"/Media/Sounds/t0.mp3"), 0);
        player.PlayRecentTracks(0);
    });
    screen.app.host.Advance(100);
    screen.app.Open(kTrackInfo);
    ASSERT_EQ(screen.app.CurrentType(), kTrackInfo);
    std::vector<std::string> captions, values;
    screen.app.OnApp([&] {
        auto* form = dynamic_cast<TrackInfoForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
        for (int i = 0; form != nullptr && i < TrackInfoForm::kRowCount; ++i) {
            String caption, value;
            if (form->GetRow(i, caption, value)) {
                captions.push_back(caption.ToUtf8());
                values.push_back(value.ToUtf8());
            }
        }
    });
    ASSERT_EQ(values.size(), 8u);
    EXPECT_EQ(captions[0], screen.TextOf("STR_TITLE"));
    EXPECT_EQ(captions[7], screen.TextOf("STR_RECORDING_DATE"));
    EXPECT_EQ(values[3], "00:00:04");
    const std::string unknown = screen.TextOf("STR_UNKNOWN");
    EXPECT_EQ(values[4], unknown) << "an untagged file has no genre";
    EXPECT_EQ(values[5], unknown) << "nor a track number";
    EXPECT_EQ(values[7], unknown) << "nor a year";
    ASSERT_FALSE(values[6].empty());
    EXPECT_EQ(values[6].back(), 'k');
    EXPECT_EQ(screen.On<TrackInfoForm>([](TrackInfoForm& f) { return f.GetListView()->GetItemCount(); }), 8);

    // Once the file is gone the rows are empty.
    fs::remove(screen.app.host.HostPath("/Media/Sounds/t0.mp3"));
    EXPECT_FALSE(screen.On<TrackInfoForm>([](TrackInfoForm& f) {
        String caption, value;
        return f.GetRow(0, caption, value);
    }));
}
