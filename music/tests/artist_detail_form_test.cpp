// The artist's screen over the running app, against the service stand-in: an artist without
// albums held asks the top tracks and the first page of albums; the albums come 20 a page, and a
// screen made again over pages held asks for the page after them; a failed page tells the
// network and steps back; the basket pick takes the ticked albums only when all fit its 400.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "music/data/data_manager.h"
#include "music/form/artist_detail_form.h"
#include "store_screen.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

constexpr FormType kArtistDetail = 28, kArtistToBasket = 30;
constexpr const char* kArtistAlbumsPath = "/1.2/artist/releases";
constexpr const char* kArtistTracksPath = "/1.2/artist/toptracks";
constexpr const char* kArtistAddPath = "/1.2/basket/additem";

json ArtistAlbums(int from, int n, int total)
{
    std::string xml = "<releases><totalItems>" + std::to_string(total) + "</totalItems>";
    for (int i = from; i < from + n; ++i) {
        xml += "<release id=\"b" + std::to_string(i) + "\"><title>B" + std::to_string(i) +
               "</title><artist id=\"a1\"><name>Ann</name></artist></release>";
    }
    return {{"body", "<response status=\"ok\">" + xml + "</releases></response>"}};
}

class ArtistScreen : public StoreScreen {
public:
    explicit ArtistScreen(int basketItems = 0) : StoreScreen(StoreScreen::PickSetup())
    {
        FormManager::RegisterForm(kArtistDetail, &MakeForm<ArtistDetailForm>);
        FormManager::RegisterForm(kArtistToBasket, &MakeForm<ArtistDetailToBasketForm>);
        fixture.Script(kArtistTracksPath,
                       json::array({{{"body",
                                      "<response status=\"ok\"><tracks><totalItems>0</totalItems></tracks>"
                                      "</response>"}}}));
        app.OnApp([&] {
            StoreScreen::FillBasket(basketItems);
            DataManager& data = *DataManager::ms_this;
            data.SetBasketLoaded(true);
            data.SetCurrentArtistID(String(L"a1"));
            data.SetCurrentArtistName(String(L"Ann"));
        });
        app.Open(FORM_TYPE_MY_MUSIC, false);
    }
    int AlbumRows()
    {
        return On<ArtistDetailForm>([](ArtistDetailForm& f) { return f.GetListView()->GetItemCountAt(1); });
    }
    void ReachTheEnd()
    {
        app.OnApp([] {
            auto* form = dynamic_cast<ArtistDetailForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
            form->GetListView()->ScrollToItem(0, 0);
            form->GetListView()->ScrollToItem(1, form->GetListView()->GetItemCountAt(1) - 1);
        });
        app.host.RunUntilIdle();
    }
};

}  // namespace

TEST(ArtistDetailForm, AlbumsComeByPagesAndAScreenMadeAgainAsksThePageAfterThoseHeld)
{
    ArtistScreen screen;
    screen.fixture.Script(kArtistAlbumsPath,
                          json::array({ArtistAlbums(0, 20, 50), ArtistAlbums(20, 20, 50), ArtistAlbums(40, 10, 50)}));
    screen.app.Open(kArtistDetail);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.AlbumRows() == 20 && screen.PopupId() == 0; }));
    EXPECT_EQ(screen.Calls(kArtistTracksPath), 1u) << "the top tracks asked with the first page";
    EXPECT_TRUE(screen.On<ArtistDetailForm>([](ArtistDetailForm& f) { return f.GetFooterBar()->IsItemEnabled(2); }));
    screen.ReachTheEnd();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.AlbumRows() == 40; }));
    // Made again (back from an album's screen) over the forty held: nothing asked at once.
    screen.app.Open(FORM_TYPE_PLAYER);
    screen.app.Back();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kArtistDetail; }));
    ASSERT_EQ(screen.AlbumRows(), 40);
    EXPECT_EQ(screen.PopupId(), 0);
    screen.ReachTheEnd();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.AlbumRows() == 50; }));
    screen.ReachTheEnd();
    const std::vector<std::string> pages = screen.PagesAsked(kArtistAlbumsPath, "artistid", "a1");
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3"})) << "no page twice, nothing past the total";
    EXPECT_EQ(screen.Calls(kArtistTracksPath), 1u);
    EXPECT_EQ(screen.AlbumRows(), 50);
}

TEST(ArtistDetailForm, AFailedPageTellsTheNetworkAndStepsBack)
{
    ArtistScreen screen;
    screen.fixture.Script(kArtistAlbumsPath, json::array({{{"status", 500}, {"body", "no"}}}));
    screen.app.Open(kArtistDetail);
    ASSERT_NO_FATAL_FAILURE(screen.ExpectNetworkBoxThenBack(FORM_TYPE_MY_MUSIC));
}

TEST(ArtistDetailToBasketForm, TheTickedAlbumsFitTheBasketOrNoneIsSent)
{
    struct Row {
        const char* what;
        int held;
        std::vector<std::string> sent;
    };
    const Row rows[] = {{"398 held take two", 398, {"b0", "b1"}}, {"399 held take none of two", 399, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ArtistScreen screen(row.held);
        screen.fixture.Script(kArtistAlbumsPath, json::array({ArtistAlbums(0, 2, 2)}));
        screen.fixture.Script(kArtistAddPath, json::array({{{"body", "<response status=\"ok\"></response>"}},
                                                           {{"body", "<response status=\"ok\"></response>"}}}));
        screen.app.Open(kArtistDetail);
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.AlbumRows() == 2 && screen.PopupId() == 0; }));
        screen.app.Open(kArtistToBasket);
        ASSERT_TRUE(screen.app.host.WaitFor([&] {
            return screen.On<CataloguePickForm>([](CataloguePickForm& f) { return f.GetListView() != nullptr; });
        }));
        const auto r =
            screen.On<CataloguePickForm>([](CataloguePickForm& f) { return f.GetListView()->ScreenBounds(); });
        ASSERT_TRUE(screen.app.host.Tap(r.x + 200, r.y + 50));
        ASSERT_TRUE(screen.TapFooter(0));
        if (row.sent.empty()) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Maximum 400 tracks"); }));
            ASSERT_TRUE(screen.TapBoxOk());
        }
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == kArtistDetail; }));
        screen.app.host.RunUntilIdle();
        std::vector<std::string> albums;
        for (const json& sent : screen.fixture.RequestsTo(kArtistAddPath)) {
            albums.push_back(StoreScreen::Param(sent, "releaseid"));
        }
        std::sort(albums.begin(), albums.end());
        EXPECT_EQ(albums, row.sent);
    }
}
