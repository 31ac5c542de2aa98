// The genre's album pick screens over the running app, against the service stand-in: the
// popular albums and the new releases are one list of ticks with one select-all row; the ticks
// of both groups ride through the album choice and back; the basket takes the ticked albums only
// when all of them fit in its 400, and tells how many of them it refused.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "music/data/data_manager.h"
#include "music/form/genre_album_pick_forms.h"
#include "music/form/genres_form.h"
#include "music/form/select_my_album_form.h"
#include "store_screen.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

constexpr FormType kGenreAlbumsBrowse = 22, kGenreToMyAlbum = 23, kGenreToBasket = 24;
constexpr const char* kGenrePickAddPath = "/1.2/basket/additem";

json GenrePickOk() { return {{"body", "<response status=\"ok\"></response>"}}; }

// The genre holding the popular albums t0, t1 and the new releases n0, n1, the basket B1
// `basketItems`, then its albums screen and the pick screen `pick` over it.
class GenrePickScreen : public StoreScreen {
public:
    GenrePickScreen(FormType pick, int basketItems = 0) : StoreScreen(Setup())
    {
        FormManager::RegisterForm(kGenreAlbumsBrowse, &MakeForm<GenreAlbumsForm>);
        FormManager::RegisterForm(kGenreToMyAlbum, &MakeForm<GenreAlbumsToMyAlbumForm>);
        FormManager::RegisterForm(kGenreToBasket, &MakeForm<GenreAlbumsToBasketForm>);
        FormManager::RegisterForm(FORM_TYPE_SELECT_MY_ALBUM, &MakeForm<SelectMyAlbumForm>);
        app.OnApp([&] {
            StoreScreen::FillBasket(basketItems);
            DataManager& data = *DataManager::ms_this;
            data.SetBasketLoaded(true);
            data.m_currentGenre = 3;
            for (const char* id : {"t0", "t1", "n0", "n1"}) {
                auto* album = new Album();
                album->strId = String(id);
                album->strTitle = String(id);
                album->strArtistName = String(L"Ann");
                data.AddAlbum(album);
                data.AddToList(id[0] == 't' ? DataManager::List::GenreTopAlbum : DataManager::List::GenreNewAlbum,
                               String(id));
            }
            data.SetListTotal(DataManager::List::GenreNewAlbum, 2);
            MusicPlayer::ms_this->RemoveAllMyAlbum();
            MusicPlayer::ms_this->CreateMyAlbum(String(L"Mine"));
        });
        app.Open(FORM_TYPE_MY_MUSIC, false);
        app.Open(kGenreAlbumsBrowse);
        app.Open(pick);
    }
    static AppSetup Setup()
    {
        AppSetup setup = StoreScreen::PickSetup();
        for (const char* id : {"RES_COMMON_IMAGE_LOADING_MIDDLE", "RES_COMMON_IMAGE_GROUPTITLE_BG"}) {
            setup.commonPictures.push_back(id);
        }
        return setup;
    }
};

}  // namespace

TEST(GenreAlbumsToMyAlbumForm, BothGroupsTickAsOneListAndRideThroughTheAlbumChoice)
{
    struct Row {
        const char* what;
        std::vector<int> taps;
        std::vector<int> ticked;
    };
    const Row rows[] = {
        {"select all ticks both groups", {0}, {0, 1, 2, 3, 4}},
        {"every row of both groups ticks select all", {1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {"a popular album left out leaves select all", {0, 1}, {2, 3, 4}},
        {"one of each group", {2, 3}, {2, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GenrePickScreen screen(kGenreToMyAlbum);
        EXPECT_EQ(screen.On<CataloguePickForm>([](CataloguePickForm& f) { return f.GetListView()->GetItemCount(); }),
                  5);
        ASSERT_TRUE(screen.TapRows(row.taps));
        EXPECT_EQ(screen.Ticked(), row.ticked);
        // The choice left without an album: the ticks of both groups come back.
        ASSERT_TRUE(screen.TapFooter(0));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_SELECT_MY_ALBUM; }));
        ASSERT_TRUE(screen.TapFooter(0));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kGenreToMyAlbum; }));
        EXPECT_EQ(screen.Ticked(), row.ticked);
    }
}

TEST(GenreAlbumsToBasketForm, TheTickedAlbumsOfBothGroupsFitTheBasketOrNoneIsSent)
{
    struct Row {
        const char* what;
        int held;
        std::vector<int> taps;
        std::vector<std::string> sent;
    };
    const Row rows[] = {
        {"396 held take four", 396, {0}, {"n0", "n1", "t0", "t1"}},
        {"397 held take none of four", 397, {0}, {}},
        {"399 held take one new release", 399, {4}, {"n1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GenrePickScreen screen(kGenreToBasket, row.held);
        screen.fixture.Script(kGenrePickAddPath,
                              json::array({GenrePickOk(), GenrePickOk(), GenrePickOk(), GenrePickOk()}));
        ASSERT_TRUE(screen.TapRows(row.taps));
        ASSERT_TRUE(screen.TapFooter(0));
        if (row.sent.empty()) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Maximum 400 tracks"); }));
            ASSERT_TRUE(screen.TapBoxOk());
        }
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kGenreAlbumsBrowse; }));
        screen.app.host.RunUntilIdle();
        std::vector<std::string> albums;
        for (const json& sent : screen.fixture.RequestsTo(kGenrePickAddPath)) {
            albums.push_back(StoreScreen::Param(sent, "releaseid"));
        }
        std::sort(albums.begin(), albums.end());
        EXPECT_EQ(albums, row.sent);
    }
}
