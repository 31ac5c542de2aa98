// The purchased list and album screens over the running app, by taps and drags, against the
// service stand-in: the locker paged to its end and capped at 50 albums, the empty locker,
// each page failing, the sort popup, album and track downloads queued and stopped, and the
// way back from an album; and the pieces the rows draw.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/popup.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/basket_track_renderer.h"
#include "music/form/purchased_album_details.h"
#include "music/form/purchased_elements.h"
#include "music/form/paged_tracks_form.h"
#include "music/form/purchased_list_form.h"
#include "music/request/file_downloader.h"
#include "music_harness.h"
#include "store_screen.h"
#include "tools_common/run_command.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

long long fs_size(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return static_cast<long long>(in.tellg());
}

BaseForm* MakePurchasedList() { return new PurchasedListForm(); }
BaseForm* MakePurchasedAlbum() { return new PurchasedAlbumDetails(); }
BaseForm* MakeDownloadedForm() { return new DownloadedForm(); }

constexpr const char* kLockerPath = "/1.2/user/locker";
constexpr const char* kNetworkBox = "Network connection error msg";
// Where the locker's tracks are served: the stand-in of the screen made last.
std::string gLockerFiles;

// Albums "a<first>" on: each with `tracks` tracks "a<n>t<k>", downloadable twice; the first
// track of album `noUrlAlbum` has no address.
std::string LockerPage(int first, int count, int tracks = 2, int noUrlAlbum = -1)
{
    std::string xml = "<response status=\"ok\" version=\"1.2\"><locker><lockerReleases>";
    for (int a = first; a < first + count; ++a) {
        const std::string id = "a" + std::to_string(a);
        xml += "<lockerRelease><release id=\"" + id + "\"><title>Album " + std::to_string(a) +
               "</title><artist id=\"ar\"><name>Artist " + std::to_string(a) +
               "</name></artist></release><lockerTracks>";
        for (int t = 1; t <= tracks; ++t) {
            const std::string url = a == noUrlAlbum && t == 1 ? "" : gLockerFiles + id + ".mp3";
            xml += "<lockerTrack><track id=\"" + id + "t" + std::to_string(t) + "\"><title>Track " + std::to_string(t) +
                   "</title><artist><name>Artist " + std::to_string(a) +
                   "</name></artist></track><remainingDownloads>2</remainingDownloads><downloadUrls>"
                   "<downloadUrl><url>" +
                   url +
                   "</url><format><fileFormat>MP3</fileFormat><bitRate>320</bitRate>"
                   "</format></downloadUrl></downloadUrls></lockerTrack>";
        }
        xml += "</lockerTracks></lockerRelease>";
    }
    return xml + "</lockerReleases></locker></response>";
}

json Page(int first, int count, int tracks = 2, int noUrlAlbum = -1)
{
    return {{"body", LockerPage(first, count, tracks, noUrlAlbum)}};
}

// The app signed in over the featured tab, with the two purchased screens registered.
class PurchasedScreen : public StoreScreen {
public:
    PurchasedScreen() : StoreScreen(Setup())
    {
        gLockerFiles = "https://127.0.0.1:" + std::to_string(fixture.Port()) + "/files/";
        FormManager::RegisterForm(FORM_TYPE_PURCHASED_LIST, &MakePurchasedList);
        FormManager::RegisterForm(FORM_TYPE_PURCHASED_ALBUM_DETAILS, &MakePurchasedAlbum);
        fixture.Control({{"cmd", "credentials"}, {"tokens", {{"acc1", "acc-secret"}}}});
        SignIn(true);
        app.Open(FORM_TYPE_FEATURED, false);
    }

    static AppSetup Setup()
    {
        AppSetup setup;
        setup.profile += "[storage]\nMedia=100000000\nStoragecard=100000000\n";
        setup.commonPictures = {"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL", "RES_COMMON_IMAGE_MELVORA_BAR_BG",
                                "RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL",  "RES_COMMON_IMAGE_NO_ITEMS_MUSIC",
                                "RES_COMMON_IMAGE_LOADING_SMALL",        "RES_CATEGORIES_IMAGE_ALBUM_WISHLIST_BG",
                                "RES_COMMON_IMAGE_ICON_DOWNLOAD",        "RES_MYPAGE_DOWNLOAD_STOP_NORMAL"};
        return setup;
    }

    void SignIn(bool signedIn)
    {
        app.OnApp([signedIn] {
            DataManager& data = *DataManager::ms_this;
            data.SetSignedIn(signedIn);
            data.SetOauthAccessToken(String(L"acc1"));
            data.SetOauthAccessTokenSecret(String(L"acc-secret"));
        });
    }

    // The list opened with the stand-in's answers to the locker pages; waits for the first.
    void OpenList(const json& answers)
    {
        fixture.Script(kLockerPath, answers);
        app.Open(FORM_TYPE_PURCHASED_LIST);
        ASSERT_TRUE(app.host.WaitFor([&] { return Calls(kLockerPath) >= 1 && PopupId() == 0; }));
    }
    int Rows()
    {
        return On<PurchasedListForm>([](PurchasedListForm& f) { return f.GetListView()->GetItemCount(); });
    }
    bool Loading()
    {
        return On<PurchasedListForm>([](PurchasedListForm& f) { return f.IsLoading(); });
    }
    // A drag of the list from its bottom to its top, as a finger pulls for more.
    bool PullUp()
    {
        const Kwd::Graphics::Rectangle list =
            On<PurchasedListForm>([](PurchasedListForm& f) { return f.GetListView()->ScreenBounds(); });
        return app.host.Drag(240, list.y + list.height - 20, 240, list.y + 20, 8);
    }
    // Pulled until the next page is asked for, which is waited for.
    bool PullNextPage()
    {
        const std::size_t before = Calls(kLockerPath);
        for (int pull = 0; pull < 12 && !Loading() && Calls(kLockerPath) == before; ++pull) {
            if (!PullUp()) {
                return false;
            }
        }
        return app.host.WaitFor([&] { return Calls(kLockerPath) == before + 1 && !Loading(); });
    }
    bool TapRow(int row, int x = 200)
    {
        const Kwd::Graphics::Rectangle list =
            On<PurchasedListForm>([](PurchasedListForm& f) { return f.GetListView()->ScreenBounds(); });
        const int scroll =
            On<PurchasedListForm>([](PurchasedListForm& f) { return f.GetListView()->GetScrollPosition(); });
        return app.host.Tap(list.x + x, list.y + 100 * row - scroll + 50);
    }
    bool TapTrackIcon(int row)
    {
        const Kwd::Graphics::Rectangle list =
            On<PurchasedAlbumDetails>([](PurchasedAlbumDetails& f) { return f.GetListView()->ScreenBounds(); });
        return app.host.Tap(list.x + 440, list.y + 100 * row + 50);
    }
    std::vector<std::string> AlbumIds()
    {
        std::vector<std::string> ids;
        app.OnApp([&] {
            for (int i = 0; i < DataManager::ms_this->GetPurchasedAlbumCount(); ++i) {
                ids.push_back(DataManager::ms_this->GetPurchasedAlbumAt(i)->strAlbumId.ToUtf8());
            }
        });
        return ids;
    }
    int TracksOf(const std::string& albumId)
    {
        int count = 0;
        app.OnApp([&] {
            for (int i = 0; i < DataManager::ms_this->GetPurchasedTrackCount(); ++i) {
                count += DataManager::ms_this->GetPurchasedTrackAt(i)->strAlbumId.ToUtf8() == albumId;
            }
        });
        return count;
    }
    int Status(const std::string& trackId)
    {
        int status = -1;
        app.OnApp([&] {
            if (auto* t = DataManager::ms_this->GetPurchasedTrackInfoByTrackId(String(trackId.c_str()))) {
                status = t->eStatus;
            }
        });
        return status;
    }
    bool SortItemEnabled()
    {
        bool enabled = false;
        app.OnApp([&] { enabled = FormManager::ms_this->m_pFrame->GetCurrentForm()->GetFooter()->IsItemEnabled(0); });
        return enabled;
    }
    // The download error on screen.
    bool DownloadErrorShown()
    {
        bool shown = false;
        app.OnApp([&] {
            const SimplePopup* popup = SimplePopup::ms_pGlobalSimplePopup;
            shown = popup != nullptr && popup->GetShowState() && popup->GetPopupId() == 0;
        });
        return shown && PopupText() == Text(L"STR_DOWNLOAD_ERROR") + ", " + Text(L"STR_TRY_AGAIN");
    }
    std::string LockerParam(std::size_t call, const char* name)
    {
        const json sent = fixture.RequestsTo(kLockerPath);
        return call < sent.size() ? Param(sent[call], name) : "(no call)";
    }
};

}  // namespace

TEST(PurchasedList, PagesOfTenKeepTheFiftyNewestAndAnEmptyPageOnlyEndsTheLoading)
{
    PurchasedScreen screen;
    json pages = json::array();
    for (int p = 0; p < 6; ++p) {
        pages.push_back(Page(1 + 10 * p, 10));
    }
    pages.push_back(Page(0, 0));
    pages.push_back(Page(0, 0));
    screen.OpenList(pages);
    EXPECT_EQ(screen.Rows(), 10);
    EXPECT_EQ(screen.LockerParam(0, "page"), "1");
    EXPECT_EQ(screen.LockerParam(0, "pagesize"), "10");
    EXPECT_EQ(screen.LockerParam(0, "sort"), "purchaseDate desc");
    EXPECT_EQ(screen.RefusedSignatures(), "");
    for (int page = 2; page <= 6; ++page) {
        ASSERT_TRUE(screen.PullNextPage()) << "page " << page;
        EXPECT_EQ(screen.LockerParam(static_cast<std::size_t>(page - 1), "page"), std::to_string(page));
    }
    // Sixty loaded: the first ten albums left the list and the shared lists, tracks and all.
    EXPECT_EQ(screen.Rows(), 50);
    const std::vector<std::string> ids = screen.AlbumIds();
    ASSERT_EQ(ids.size(), 50u);
    EXPECT_EQ(ids.front(), "a11");
    EXPECT_EQ(ids.back(), "a60");
    EXPECT_EQ(screen.TracksOf("a1"), 0);
    EXPECT_EQ(screen.TracksOf("a10"), 0);
    EXPECT_EQ(screen.TracksOf("a11"), 2);
    EXPECT_EQ(screen.On<PurchasedListForm>([](PurchasedListForm& f) { return f.GetElementCount(); }), 50);

    // The page past the last: the loading row comes and goes, nothing else changes.
    ASSERT_TRUE(screen.PullNextPage());
    EXPECT_EQ(screen.LockerParam(6, "page"), "7");
    EXPECT_EQ(screen.Rows(), 50);
    EXPECT_EQ(screen.On<PurchasedListForm>([](PurchasedListForm& f) { return f.GetLoadingIndex(); }), -1);
    EXPECT_TRUE(screen.SortItemEnabled());
    // Pulled again at the end, it asks for the page after the last one with albums again.
    ASSERT_TRUE(screen.PullNextPage());
    EXPECT_EQ(screen.LockerParam(7, "page"), "7");
    EXPECT_EQ(screen.Calls(kLockerPath), 8u);
    EXPECT_EQ(screen.RefusedSignatures(), "");
}

TEST(PurchasedList, TheLoadingRowStandsAtTheEndAndAnimatesWhileAPageLoads)
{
    PurchasedScreen screen;
    screen.OpenList(json::array({Page(1, 10), {{"kind", "hold"}, {"then", Page(11, 3)}}}));
    ASSERT_TRUE(screen.PullUp());
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kLockerPath) == 2; }));
    EXPECT_TRUE(screen.Loading());
    EXPECT_EQ(screen.Rows(), 11);
    EXPECT_EQ(screen.On<PurchasedListForm>([](PurchasedListForm& f) { return f.GetLoadingIndex(); }), 10);
    EXPECT_FALSE(screen.SortItemEnabled());
    // A second pull while the page loads asks for nothing.
    ASSERT_TRUE(screen.PullUp());
    const int frame = screen.On<PurchasedListForm>([](PurchasedListForm& f) {
        return f.GetLoadingAnimation() != nullptr ? f.GetLoadingAnimation()->GetLoadingFrame() : -9;
    });
    ASSERT_TRUE(screen.app.host.Advance(PurchasedListForm::kLoadingMs * 3));
    const int later = screen.On<PurchasedListForm>([](PurchasedListForm& f) {
        return f.GetLoadingAnimation() != nullptr ? f.GetLoadingAnimation()->GetLoadingFrame() : -9;
    });
    EXPECT_NE(frame, -9);
    EXPECT_NE(later, frame);
    screen.fixture.Release();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return !screen.Loading(); }));
    EXPECT_EQ(screen.Calls(kLockerPath), 2u);
    EXPECT_EQ(screen.Rows(), 13);
    EXPECT_TRUE(screen.SortItemEnabled());
}

TEST(PurchasedList, AnEmptyLockerSaysSoAndTheSortItemIsOff)
{
    PurchasedScreen screen;
    screen.OpenList(json::array({Page(0, 0)}));
    EXPECT_EQ(screen.Rows(), 0);
    EXPECT_FALSE(screen.SortItemEnabled());
    EXPECT_EQ(screen.On<PurchasedListForm>([](PurchasedListForm& f) { return f.GetListView()->GetItemCount(); }), 0);
    EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_PURCHASED_LIST);
}

TEST(PurchasedList, SignedOutTheSignInFormComesInstead)
{
    PurchasedScreen screen;
    screen.SignIn(false);
    screen.app.Open(FORM_TYPE_PURCHASED_LIST);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_SIGN_IN; }));
    EXPECT_EQ(screen.Calls(kLockerPath), 0u);
}

TEST(PurchasedList, AFailedPageEndsTheLoadingTellsTheNetworkAndKeepsTheAlbums)
{
    struct Case {
        const char* name;
        json answer;
    };
    const Case cases[] = {
        {"server error", {{"status", 500}, {"body", "<response status=\"error\"><error code=\"9\"/></response>"}}},
        {"unreadable", {{"body", "this is no reply"}}},
        {"dropped", {{"kind", "drop"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The first page failing: an empty list, the box, the loading popup gone.
            PurchasedScreen screen;
            screen.OpenList(json::array({c.answer}));
            EXPECT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(kNetworkBox); }));
            // The box goes by itself.
            ASSERT_TRUE(screen.app.host.Advance(2000));
            EXPECT_EQ(screen.PopupId(), 0);
            EXPECT_EQ(screen.Rows(), 0);
        }
        PurchasedScreen screen;
        screen.OpenList(json::array({Page(1, 10), c.answer, Page(11, 2)}));
        ASSERT_TRUE(screen.PullNextPage());
        EXPECT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(kNetworkBox); }));
        ASSERT_TRUE(screen.app.host.Advance(2000));
        EXPECT_EQ(screen.Rows(), 10);
        EXPECT_EQ(screen.On<PurchasedListForm>([](PurchasedListForm& f) { return f.GetLoadingIndex(); }), -1);
        EXPECT_TRUE(screen.SortItemEnabled());
        // The same page is asked again on the next pull.
        ASSERT_TRUE(screen.PullNextPage());
        EXPECT_EQ(screen.LockerParam(2, "page"), "2");
        EXPECT_EQ(screen.Rows(), 12);
    }
}

TEST(PurchasedList, ARepeatedOrIdlessReleaseAddsNoRow)
{
    PurchasedScreen screen;
    std::string page = LockerPage(1, 2);
    // a1 again with a third track, and a release without an id.
    const std::string extra =
        "<lockerRelease><release id=\"a1\"/><lockerTracks><lockerTrack><track id=\"a1t3\"/>"
        "<remainingDownloads>1</remainingDownloads></lockerTrack></lockerTracks></lockerRelease>"
        "<lockerRelease><lockerTracks><lockerTrack><track id=\"x1\"/></lockerTrack></lockerTracks></lockerRelease>";
    page.insert(page.find("</lockerReleases>"), extra);
    screen.OpenList(json::array({{{"body", page}}}));
    EXPECT_EQ(screen.Rows(), 2);
    EXPECT_EQ(screen.AlbumIds(), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(screen.TracksOf("a1"), 3);
    int counted = 0;
    screen.app.OnApp(
        [&] { counted = DataManager::ms_this->GetPurchasedAlbumInfoByAlbumId(String(L"a1"))->iTrackCount; });
    EXPECT_EQ(counted, 3);
    EXPECT_EQ(screen.Status("x1"), -1);
}

TEST(PurchasedList, TheSortPopupReloadsByItsRowAndAnUntickOnlyClosesIt)
{
    PurchasedScreen screen;
    screen.OpenList(json::array({Page(1, 10), Page(11, 3), Page(1, 4)}));
    ASSERT_TRUE(screen.PullNextPage());
    EXPECT_EQ(screen.Rows(), 13);
    auto popupShown = [&] {
        return screen.On<PurchasedListForm>([](PurchasedListForm& f) { return f.GetSortPopup()->GetShowState(); });
    };
    auto tapSortRow = [&](int row) {
        const Kwd::Graphics::Rectangle r =
            screen.On<PurchasedListForm>([](PurchasedListForm& f) { return f.GetSortListView()->ScreenBounds(); });
        return screen.app.host.Tap(r.x + 200, r.y + 100 * row + 50);
    };
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_TRUE(popupShown());
    EXPECT_TRUE(
        screen.On<PurchasedListForm>([](PurchasedListForm& f) { return f.GetSortListView()->IsItemChecked(0); }));
    // By title: from page 1, in that order.
    ASSERT_TRUE(tapSortRow(1));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kLockerPath) == 3 && !screen.PopupId(); }));
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(screen.LockerParam(2, "page"), "1");
    EXPECT_EQ(screen.LockerParam(2, "sort"), "releaseTitle asc");
    EXPECT_EQ(screen.Rows(), 4);
    EXPECT_EQ(screen.AlbumIds().front(), "a1");
    EXPECT_EQ(screen.On<PurchasedListForm>([](PurchasedListForm& f) { return f.GetCurrentPage(); }), 1);
    // The marked row tapped again unticks it: the popup closes, nothing is asked.
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_TRUE(popupShown());
    EXPECT_TRUE(
        screen.On<PurchasedListForm>([](PurchasedListForm& f) { return f.GetSortListView()->IsItemChecked(1); }));
    ASSERT_TRUE(tapSortRow(1));
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(screen.Calls(kLockerPath), 3u);
    // Cancel closes it too.
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_TRUE(popupShown());
    Kwd::Graphics::Rectangle popup;
    screen.app.OnApp([&] {
        auto* form = dynamic_cast<PurchasedListForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
        popup = form->GetSortPopup()->GetClientAreaBounds();
        popup.x += form->GetSortPopup()->ScreenBounds().x;
        popup.y += form->GetSortPopup()->ScreenBounds().y;
    });
    ASSERT_TRUE(screen.app.host.Tap(popup.x + 44 + 180, popup.y + 224 + 34));
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(screen.Calls(kLockerPath), 3u);
}

TEST(PurchasedList, AnAlbumsIconQueuesItsTracksTellsTheAddressLessOnesAndStopsThem)
{
    PurchasedScreen screen;
    // a2's first track has no address.
    screen.OpenList(json::array({Page(1, 3, 2, 2)}));
    screen.app.OnApp([] { FileDownloader::ms_this->StopWaitingList(); });
    // The service holds every file transfer, so the queue stays as it is.
    screen.fixture.Script("/files/a1.mp3", json::array({{{"kind", "hold"}, {"then", {{"status", 404}}}}}));
    // Any album's icon tells of the address-less track of a2, and still queues its own tracks.
    ASSERT_TRUE(screen.TapRow(0, 440));
    EXPECT_TRUE(screen.DownloadErrorShown()) << screen.PopupText();
    EXPECT_EQ(screen.Status("a1t1"), PurchasedTrackInfo::QUEUED);
    EXPECT_EQ(screen.Status("a1t2"), PurchasedTrackInfo::QUEUED);
    EXPECT_EQ(screen.Status("a2t2"), PurchasedTrackInfo::DOWNLOADABLE);
    ASSERT_TRUE(screen.TapPopupButton());
    ASSERT_TRUE(screen.TapRow(1, 440));
    EXPECT_TRUE(screen.DownloadErrorShown());
    EXPECT_EQ(screen.Status("a2t1"), PurchasedTrackInfo::DOWNLOADABLE);
    EXPECT_EQ(screen.Status("a2t2"), PurchasedTrackInfo::QUEUED);
    ASSERT_TRUE(screen.TapPopupButton());
    ASSERT_TRUE(screen.TapRow(2, 440));
    EXPECT_EQ(screen.Status("a3t1"), PurchasedTrackInfo::QUEUED);
    ASSERT_TRUE(screen.TapPopupButton());
    // Stopping a1 stops all its tracks; a3 goes on.
    ASSERT_TRUE(screen.TapRow(0, 440));
    EXPECT_NE(screen.Status("a1t1"), PurchasedTrackInfo::QUEUED);
    EXPECT_NE(screen.Status("a1t2"), PurchasedTrackInfo::QUEUED);
    EXPECT_EQ(screen.Status("a3t1"), PurchasedTrackInfo::QUEUED);
    screen.app.OnApp([] { FileDownloader::ms_this->StopWaitingList(); });
    screen.fixture.Release();
}

TEST(PurchasedList, BackFromAnAlbumShowsTheSameListWithoutARequest)
{
    PurchasedScreen screen;
    screen.OpenList(json::array({Page(1, 10), Page(11, 10)}));
    ASSERT_TRUE(screen.PullNextPage());
    const int top =
        screen.On<PurchasedListForm>([](PurchasedListForm& f) { return f.GetListView()->GetTopDrawnItemIndex(); });
    EXPECT_GT(top, 0);
    // The album under the top row opens with its two tracks.
    ASSERT_TRUE(screen.TapRow(top + 1));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_PURCHASED_ALBUM_DETAILS; }));
    String selected;
    screen.app.OnApp([&] { selected = DataManager::ms_this->GetSelectedPurchasedAlbumID(); });
    EXPECT_EQ(selected.ToUtf8(), "a" + std::to_string(top + 2));
    EXPECT_EQ(
        screen.On<PurchasedAlbumDetails>([](PurchasedAlbumDetails& f) { return f.GetListView()->GetItemCount(); }), 2);
    screen.app.Back();
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_PURCHASED_LIST; }));
    EXPECT_EQ(screen.Calls(kLockerPath), 2u);
    EXPECT_EQ(screen.Rows(), 20);
    EXPECT_EQ(
        screen.On<PurchasedListForm>([](PurchasedListForm& f) { return f.GetListView()->GetTopDrawnItemIndex(); }),
        top);
    EXPECT_EQ(screen.On<PurchasedListForm>([](PurchasedListForm& f) { return f.GetCurrentPage(); }), 2);
    for (int type : screen.app.History()) {
        EXPECT_NE(type, FORM_TYPE_PURCHASED_ALBUM_DETAILS);
    }
    // Paging goes on from page 3.
    screen.fixture.Script(kLockerPath, json::array({Page(21, 1)}));
    ASSERT_TRUE(screen.PullNextPage());
    EXPECT_EQ(screen.LockerParam(2, "page"), "3");
}

TEST(PurchasedAlbum, ATracksIconQueuesStopsAndTellsAMissingAddress)
{
    PurchasedScreen screen;
    screen.OpenList(json::array({Page(1, 1, 3, 1)}));
    screen.fixture.Script("/files/a1.mp3", json::array({{{"kind", "hold"}, {"then", {{"status", 404}}}}}));
    ASSERT_TRUE(screen.TapRow(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_PURCHASED_ALBUM_DETAILS; }));
    // The address-less first track: the error, nothing queued.
    ASSERT_TRUE(screen.TapTrackIcon(0));
    EXPECT_TRUE(screen.DownloadErrorShown()) << screen.PopupText();
    EXPECT_EQ(screen.Status("a1t1"), PurchasedTrackInfo::DOWNLOADABLE);
    ASSERT_TRUE(screen.TapPopupButton());
    // The second starts, the third waits behind it; a tap on the waiting one takes it out.
    ASSERT_TRUE(screen.TapTrackIcon(1));
    ASSERT_TRUE(screen.TapTrackIcon(2));
    EXPECT_EQ(screen.Status("a1t2"), PurchasedTrackInfo::QUEUED);
    EXPECT_EQ(screen.Status("a1t3"), PurchasedTrackInfo::QUEUED);
    ASSERT_TRUE(screen.TapTrackIcon(2));
    EXPECT_NE(screen.Status("a1t3"), PurchasedTrackInfo::QUEUED);
    EXPECT_EQ(screen.Status("a1t2"), PurchasedTrackInfo::QUEUED);
    screen.app.OnApp([] {
        FileDownloader::ms_this->StopDownload(String(L"a1t2"));
        FileDownloader::ms_this->StopWaitingList();
    });
    screen.fixture.Release();
}

TEST(PurchasedProgressBar, TheFillFollowsThePercentageAndItsCaps)
{
    struct Case {
        int percent, fill;
    };
    // 284 x p / 100 in single precision, cut toward zero.
    for (const Case& c :
         {Case{0, 0}, Case{-5, 0}, Case{1, 2}, Case{3, 8}, Case{50, 142}, Case{100, 284}, Case{101, 286}}) {
        EXPECT_EQ(PurchasedProgressBar::FillWidth(c.percent), c.fill) << c.percent;
    }
    struct Lay {
        int width;
        int count;
        PreviewBar::Piece left, right;
    };
    // Caps of 4 and 6: two halves up to 10, then both caps with the middle between; none past the end.
    for (const Lay& l : {Lay{2, 2, {0, 1}, {1, 1}}, Lay{10, 2, {0, 5}, {5, 5}}, Lay{11, 3, {0, 4}, {5, 6}},
                         Lay{284, 3, {0, 4}, {278, 6}}, Lay{285, 0, {}, {}}, Lay{1, 0, {}, {}}, Lay{-1, 0, {}, {}}}) {
        const PreviewBar::Pieces pieces = PreviewBar::Lay(l.width, 284, 4, 6);
        ASSERT_EQ(pieces.count, l.count) << l.width;
        if (l.count > 0) {
            EXPECT_EQ(pieces.piece[0].x, l.left.x) << l.width;
            EXPECT_EQ(pieces.piece[0].width, l.left.width) << l.width;
            EXPECT_EQ(pieces.piece[l.count - 1].x, l.right.x) << l.width;
            EXPECT_EQ(pieces.piece[l.count - 1].width, l.right.width) << l.width;
        }
    }
    EXPECT_EQ(TrackDetailsCustomElement::Percent(1500000, 4250000), 35);
    EXPECT_EQ(TrackDetailsCustomElement::Percent(5, 0), 0);
}

TEST(PurchasedTrackIcon, EachStatusHasItsPictures)
{
    struct Case {
        PurchasedTrackInfo::Status status;
        bool pressed;
        const wchar_t* icon;
        const wchar_t* overlay;
    };
    const Case cases[] = {
        {PurchasedTrackInfo::DOWNLOADABLE, false, L"RES_COMMON_IMAGE_ICON_DOWNLOAD", nullptr},
        {PurchasedTrackInfo::DOWNLOADABLE, true, L"RES_COMMON_IMAGE_ICON_DOWNLOAD_PRESS", nullptr},
        {PurchasedTrackInfo::PARTLY, false, L"RES_COMMON_IMAGE_ICON_DOWNLOAD", L"RES_COMMON_IMAGE_ICON_DOWNLOAD_ERROR"},
        // Queued but not yet connecting (no downloader runs here): the cancel icon.
        {PurchasedTrackInfo::QUEUED, false, L"RES_COMMON_IMAGE_ICON_DOWNLOAD_CANCEL", nullptr},
        {PurchasedTrackInfo::QUEUED, true, L"RES_COMMON_IMAGE_ICON_DOWNLOAD_CANCEL_PRESS", nullptr},
        {PurchasedTrackInfo::DOWNLOADED, false, nullptr, nullptr},
        {PurchasedTrackInfo::NO_DOWNLOADS_LEFT, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        PurchasedTrackInfo track;
        track.eStatus = c.status;
        const auto pictures = DownloadTrackIconCustomElement::PicturesOf(track, c.pressed);
        EXPECT_EQ(String(pictures.icon != nullptr ? pictures.icon : L"-"), String(c.icon != nullptr ? c.icon : L"-"))
            << int(c.status) << c.pressed;
        EXPECT_EQ(String(pictures.overlay != nullptr ? pictures.overlay : L"-"),
                  String(c.overlay != nullptr ? c.overlay : L"-"))
            << int(c.status);
    }
}

TEST(PurchasedList, AnAlbumDownloadsAsServedIsListedInTheTableAndPlaysFromTheDownloadedScreen)
{
    PurchasedScreen screen;
    FormManager::RegisterForm(FORM_TYPE_DOWNLOADED, &MakeDownloadedForm);
    const std::string& mp3 = MakeMp3("three", 3);
    screen.fixture.Script("/files/a1.mp3",
                          json::array({{{"kind", "file"}, {"path", mp3}}, {{"kind", "file"}, {"path", mp3}}}));
    screen.OpenList(json::array({Page(1, 1, 2)}));
    ASSERT_TRUE(screen.TapRow(0, 440));
    ASSERT_TRUE(screen.app.host.WaitFor([&] {
        return screen.Status("a1t1") == PurchasedTrackInfo::DOWNLOADED &&
               screen.Status("a1t2") == PurchasedTrackInfo::DOWNLOADED;
    }));
    // sqlite3 reads the download table: both rows complete, at their files.
    const auto rows = vorn::tools::run_command(
        "sqlite3 -batch " + vorn::tools::shell_quoted(screen.app.host.HostPath("/Home/DownFileListDB")) +
        " 'SELECT track_id, status, file_path FROM DownFileList ORDER BY track_id;'");
    ASSERT_EQ(rows.exit_code, 0) << rows.err;
    EXPECT_EQ(rows.out,
              "a1t1|1|/Media/Sounds/Artist 1/Album 1/Track 1_a1t1.MP3\n"
              "a1t2|1|/Media/Sounds/Artist 1/Album 1/Track 2_a1t2.MP3\n");
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string served = bytes(mp3);
    // Each file holds the bytes served, no more, no fewer.
    EXPECT_TRUE(bytes(screen.app.host.HostPath("/Media/Sounds/Artist 1/Album 1/Track 1_a1t1.MP3")) == served);
    EXPECT_TRUE(bytes(screen.app.host.HostPath("/Media/Sounds/Artist 1/Album 1/Track 2_a1t2.MP3")) == served);
    // The album's icon is gone: nothing is left to download.
    EXPECT_EQ(screen.On<PurchasedListForm>([](PurchasedListForm&) {
        return DownloadIconCustomElement::IconOf(String(L"a1"), false) == nullptr;
    }),
              true);
    // The downloaded screen lists both and plays from the row tapped.
    screen.app.Open(FORM_TYPE_DOWNLOADED);
    ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_DOWNLOADED);
    ASSERT_TRUE(screen.On<PagedTracksForm>([](PagedTracksForm& f) { return f.GetListView() != nullptr; }));
    ASSERT_EQ(screen.On<PagedTracksForm>([](PagedTracksForm& f) { return f.GetListView()->GetItemCount(); }), 2);
    const Kwd::Graphics::Rectangle list =
        screen.On<PagedTracksForm>([](PagedTracksForm& f) { return f.GetListView()->ScreenBounds(); });
    ASSERT_TRUE(screen.app.host.Tap(list.x + 200, list.y + 150));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_PLAYER; }));
    std::string playing;
    screen.app.OnApp([&] {
        const MP3Info* now = MusicPlayer::ms_this->GetNowMP3Info();
        playing = now != nullptr ? now->filePath.ToUtf8() : "none";
    });
    EXPECT_EQ(playing, "/Media/Sounds/Artist 1/Album 1/Track 2_a1t2.MP3");
}

TEST(PurchasedAlbum, ATransferTellsItsSizesUntilItIsDone)
{
    PurchasedScreen screen;
    const std::string& mp3 = MakeMp3("three", 3);
    screen.fixture.Script("/files/a1.mp3", json::array({{{"kind", "file"}, {"path", mp3}, {"hold_at", 50000}}}));
    screen.OpenList(json::array({Page(1, 1, 1)}));
    ASSERT_TRUE(screen.TapRow(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_PURCHASED_ALBUM_DETAILS; }));
    ASSERT_TRUE(screen.TapTrackIcon(0));
    // Held at 50,000 bytes of the file: the row tells both sizes in MB, its lines lifted.
    std::string line;
    bool lifted = false;
    ASSERT_TRUE(screen.app.host.WaitFor([&] {
        screen.app.OnApp([&] {
            const PurchasedTrackInfo* track = DataManager::ms_this->GetPurchasedTrackInfoByTrackId(String(L"a1t1"));
            line = PurchasedAlbumDetails::SecondLineOf(*track, lifted).ToUtf8();
        });
        return line.find(" MB / ") != std::string::npos && line.rfind("0.05", 0) == 0;
    })) << line;
    char expected[64];
    std::snprintf(expected, sizeof expected, "0.05 MB / %4.2f MB", static_cast<double>(fs_size(mp3)) / 1000000.0);
    EXPECT_EQ(line, expected);
    EXPECT_TRUE(lifted);
    screen.fixture.Release();
    EXPECT_TRUE(screen.app.host.WaitFor([&] { return screen.Status("a1t1") == PurchasedTrackInfo::DOWNLOADED; }));
    screen.app.OnApp([&] {
        const PurchasedTrackInfo* track = DataManager::ms_this->GetPurchasedTrackInfoByTrackId(String(L"a1t1"));
        line = PurchasedAlbumDetails::SecondLineOf(*track, lifted).ToUtf8();
    });
    EXPECT_EQ(line, "Artist 1");
    EXPECT_FALSE(lifted);
}
