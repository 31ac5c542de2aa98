// The all-tracks screens over the running app, against the service stand-in: the letter groups
// of the user albums' tracks, a row playing from its track, a basket button adding one track (or
// telling the basket's limit), the total's currency, and the pick form adding the ticked tracks
// and telling how many the service refused.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kwd/ui/controls/header_footer.h"
#include "music/data/data_manager.h"
#include "music/form/all_tracks_form.h"
#include "music/form/all_tracks_to_basket_form.h"
#include "music/string/string_table.h"
#include "store_screen.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

BaseForm* MakeAllTracks() { return new AllTracksForm(); }
BaseForm* MakeAllTracksToBasket() { return new AllTracksToBasketForm(); }

constexpr const char* kAddPath = "/1.2/basket/additem";
constexpr const char* kArtPath = "/files/art.png";

const std::string kBasketWithT2 =
    "<response status=\"ok\" version=\"1.2\"><basket id=\"B1\"><basketItems><basketItem id=\"i9\"><type>track</type>"
    "<trackId>t2</trackId></basketItem></basketItems></basket></response>";

struct Tune {
    const char* title;
    const char* id;
};

// The app over the my-music probe with one user album of `tunes` (store tracks priced 0.99 in
// `currency`), the basket holding `basketItems` items, and the two screens registered.
class AllTracksScreen : public StoreScreen {
public:
    AllTracksScreen(const std::vector<Tune>& tunes, int basketItems = 0, const char* currency = "GBP")
        : StoreScreen(Setup())
    {
        FormManager::RegisterForm(FORM_TYPE_ALL_TRACKS, &MakeAllTracks);
        FormManager::RegisterForm(FORM_TYPE_ALL_TRACKS_TO_BASKET, &MakeAllTracksToBasket);
        json pictures = json::array();
        for (std::size_t i = 0; i < tunes.size(); ++i) {
            pictures.push_back({{"kind", "file"}, {"path", app.host.HostPath("/Res/Common/tab.png")}});
        }
        fixture.Script(kArtPath, pictures);
        const std::string art = "https://127.0.0.1:" + std::to_string(fixture.Port()) + kArtPath;
        app.OnApp([&] {
            MusicPlayer& player = *MusicPlayer::ms_this;
            player.RemoveAllMyAlbum();
            player.CreateMyAlbum(String(L"Mine"));
            for (const Tune& tune : tunes) {
                StreamingMp3AddInfo info;
                info.title = String(tune.title);
                info.trackId = String(tune.id);
                info.albumId = String(L"alb");
                info.artistName = String(L"Someone");
                info.imageUrl1 = String(art.c_str());
                info.currency = String(currency);
                info.formattedPrice = String(L"0.99");
                info.price = 0.99f;
                player.AddStreamingMp3InfoToMyAlbum(0, info, -1);
            }
            StoreScreen::FillBasket(basketItems);
        });
        app.Open(FORM_TYPE_MY_MUSIC, false);
    }

    static AppSetup Setup()
    {
        AppSetup setup;
        setup.commonPictures = {"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL", "RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL",
                                "RES_COMMON_IMAGE_MELVORA_BAR_BG",       "RES_COMMON_IMAGE_ALBUM_WISHLIST_NORAML",
                                "RES_COMMON_IMAGE_SELECT_ALL_BG",        "RES_COMMON_IMAGE_LOADING_SMALL"};
        return setup;
    }

    template <typename Form, typename Reader>
    auto Read(Reader read)
    {
        return On<Form>(read);
    }
    Kwd::Graphics::Rectangle ListBounds()
    {
        Kwd::Graphics::Rectangle r;
        app.OnApp([&] {
            auto* form = FormManager::ms_this->m_pFrame->GetCurrentForm();
            if (auto* all = dynamic_cast<AllTracksForm*>(form)) {
                r = all->GetListView()->ScreenBounds();
            } else if (auto* pick = dynamic_cast<AllTracksToBasketForm*>(form)) {
                r = pick->GetListView()->ScreenBounds();
            }
        });
        return r;
    }
    // Waits until the art of every track of the user album is held, as the all-tracks list's
    // answers leave it. A pick form opened before would ask for the art again, past the answers
    // scripted, and tell the failed picture in a box over its own.
    bool WaitForListArt()
    {
        auto held = [&] {
            bool all = true;
            app.OnApp([&] {
                const MusicPlayer& player = *MusicPlayer::ms_this;
                const auto* album = player.GetMyAlbum(player.m_selectedMyAlbumIndex);
                all = album != nullptr;
                for (int i = 0; all && i < album->GetCount(); ++i) {
                    const MP3Info* track = album->GetAt(i);
                    all = track != nullptr && !track->imageKeys[0].IsEmpty() &&
                          ResManager::ms_this->GetNetBitmap(track->imageKeys[0]) != nullptr;
                }
            });
            return all;
        };
        const bool arrived = app.host.WaitFor(held);
        app.host.RunUntilIdle();
        return arrived;
    }
    // A flat row of the list (group headers 32 high, rows 100) tapped at `x`.
    bool TapAt(int headers, int rows, int x, int firstHeader = 32)
    {
        const Kwd::Graphics::Rectangle r = ListBounds();
        return app.host.Tap(r.x + x, r.y + firstHeader + (headers - 1) * 32 + rows * 100 + 50);
    }
};

}  // namespace

TEST(AllTracksForm, AnEmptyLibraryShowsNoListAndOnlyTheBackButton)
{
    AllTracksScreen screen({});
    screen.app.Open(FORM_TYPE_ALL_TRACKS);
    EXPECT_EQ(screen.On<AllTracksForm>([](AllTracksForm& f) { return f.GetListView() == nullptr; }), true);
    EXPECT_EQ(screen.On<AllTracksForm>([](AllTracksForm& f) { return f.GetFooter()->GetItemCount(); }), 0);
}

TEST(AllTracksForm, GroupsByLetterPlaysFromARowAndAddsOneTrackToTheBasket)
{
    AllTracksScreen screen({{"beta", "t3"}, {"Apple", "t2"}, {"alpha", "t1"}});
    screen.fixture.Script(kAddPath, json::array({{{"body", kBasketWithT2}}}));
    screen.app.Open(FORM_TYPE_ALL_TRACKS);
    ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_ALL_TRACKS);
    EXPECT_EQ(screen.On<AllTracksForm>([](AllTracksForm& f) { return f.GetListView()->GetGroupCount(); }), 2);
    EXPECT_EQ(screen.On<AllTracksForm>([](AllTracksForm& f) { return f.GetListView()->GetFastScrollIndex().ToUtf8(); }),
              "AB");
    // Group A holds alpha then Apple; the basket button of Apple (group 0, item 1).
    ASSERT_TRUE(screen.TapAt(1, 1, 420));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kAddPath) == 1 && screen.PopupId() == 0; }));
    const json sent = screen.fixture.RequestsTo(kAddPath);
    EXPECT_EQ(StoreScreen::Param(sent[0], "trackid"), "t2");
    EXPECT_EQ(StoreScreen::Param(sent[0], "basketid"), "B1");
    ASSERT_TRUE(screen.app.host.WaitFor([&] {
        return !screen.On<AllTracksForm>([](AllTracksForm& f) { return f.GetBasketRenderer(0, 1)->GetEnable(); });
    }));
    // A disabled button asks nothing.
    ASSERT_TRUE(screen.TapAt(1, 1, 420));
    screen.app.host.RunUntilIdle();
    EXPECT_EQ(screen.Calls(kAddPath), 1u);
    // The row itself plays the library from its entry.
    ASSERT_TRUE(screen.TapAt(2, 2, 200));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_PLAYER; }));
    String now;
    screen.app.OnApp([&] {
        const MP3Info* info = MusicPlayer::ms_this->GetNowMP3Info();
        now = info != nullptr ? info->trackId : String(L"none");
    });
    EXPECT_EQ(now.ToUtf8(), "t3");
}

TEST(AllTracksForm, TheBasketsLimitIsToldAndNothingIsSent)
{
    struct Case {
        int held;
        std::size_t sent;
    };
    for (const Case c : {Case{400, 0}, Case{399, 1}}) {
        SCOPED_TRACE(c.held);
        AllTracksScreen screen({{"alpha", "t1"}}, c.held);
        screen.fixture.Script(kAddPath, json::array({{{"body", "<response status=\"ok\" version=\"1.2\"/>"}}}));
        screen.app.Open(FORM_TYPE_ALL_TRACKS);
        ASSERT_TRUE(screen.TapAt(1, 0, 420));
        if (c.sent == 0) {
            EXPECT_TRUE(screen.app.host.WaitFor([&] { return screen.LogHolds("Message box"); }));
            screen.app.host.RunUntilIdle();
            ASSERT_TRUE(screen.TapBoxOk());
        } else {
            EXPECT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kAddPath) == 1; }));
        }
        screen.app.host.RunUntilIdle();
        EXPECT_EQ(screen.Calls(kAddPath), c.sent);
    }
}

TEST(AllTracksForm, TheTotalPutsALoneEuroSignAfterTheNumber)
{
    AllTracksScreen screen({});
    struct Case {
        const wchar_t* currency;
        const char* tail;
    };
    for (const Case& c : {Case{L"\u20ac", "1.98\u20ac"}, Case{L"\u00a3", "\u00a31.98"}, Case{L"EUR", "EUR1.98"}}) {
        std::string line;
        screen.app.OnApp([&] { line = AllTracksForm::TotalText(1.98f, String(c.currency)).ToUtf8(); });
        EXPECT_EQ(line.substr(line.size() - std::string(c.tail).size()), c.tail) << line;
    }
}

TEST(AllTracksToBasketForm, TicksFollowTheSelectAllRowAndRefusedAddsAreTold)
{
    AllTracksScreen screen({{"alpha", "t1"}, {"beta", "t2"}, {"gamma", "t3"}});
    const json ok = {{"body", "<response status=\"ok\" version=\"1.2\"/>"}};
    const json refused = {{"status", 500}, {"body", "<response status=\"error\"><error code=\"9\"/></response>"}};
    screen.fixture.Script(kAddPath, json::array({ok, refused, ok}));
    screen.app.Open(FORM_TYPE_ALL_TRACKS);
    ASSERT_TRUE(screen.WaitForListArt());
    screen.app.Open(FORM_TYPE_ALL_TRACKS_TO_BASKET);
    ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_ALL_TRACKS_TO_BASKET);
    auto checked = [&] {
        return screen.On<AllTracksToBasketForm>([](AllTracksToBasketForm& f) { return f.GetCheckedCount(); });
    };
    auto allMarked = [&] {
        return screen.On<AllTracksToBasketForm>(
            [](AllTracksToBasketForm& f) { return f.GetListView()->IsItemChecked(0, 0); });
    };
    auto addEnabled = [&] {
        return screen.On<AllTracksToBasketForm>(
            [](AllTracksToBasketForm& f) { return f.GetFooter()->IsItemEnabled(0); });
    };
    EXPECT_FALSE(addEnabled());
    // The select-all row (group 0 has no header) ticks every track; one untick unticks it.
    ASSERT_TRUE(screen.TapAt(0, 0, 200, 0));
    EXPECT_EQ(checked(), 3);
    EXPECT_TRUE(addEnabled());
    ASSERT_TRUE(screen.TapAt(1, 1, 200, 0));  // alpha
    EXPECT_EQ(checked(), 2);
    EXPECT_FALSE(allMarked());
    // Ticking the last unticked track ticks it again.
    ASSERT_TRUE(screen.TapAt(1, 1, 200, 0));
    EXPECT_TRUE(allMarked());
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_ALL_TRACKS; }));
    EXPECT_EQ(screen.Calls(kAddPath), 3u);
    // The all-tracks form shows the tooltip on its notice: one of three refused, not "added".
    EXPECT_EQ(screen.On<AllTracksForm>([](AllTracksForm& f) { return f.GetNotifyPanel()->GetText().ToUtf8(); }),
              "1 could not be added");
}

TEST(AllTracksToBasketForm, TicksPastTheLimitAreToldAndTheFormLeaves)
{
    AllTracksScreen screen({{"alpha", "t1"}, {"beta", "t2"}, {"gamma", "t3"}}, 398);
    screen.app.Open(FORM_TYPE_ALL_TRACKS);
    ASSERT_TRUE(screen.WaitForListArt());
    screen.app.Open(FORM_TYPE_ALL_TRACKS_TO_BASKET);
    ASSERT_TRUE(screen.TapAt(0, 0, 200, 0));
    ASSERT_TRUE(screen.TapFooter(0));
    EXPECT_TRUE(screen.app.host.WaitFor([&] { return screen.LogHolds("Message box"); }));
    screen.app.host.RunUntilIdle();
    ASSERT_TRUE(screen.TapBoxOk());
    EXPECT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_ALL_TRACKS; }));
    EXPECT_EQ(screen.Calls(kAddPath), 0u);
}

// A back that comes while the pick form's box tells a failed picture (the last basket answer's
// back, in the nested loop of the box): the all-tracks form comes at once, and the pick form,
// whose call goes on once the box closes, is deleted only after that call.
TEST(AllTracksToBasketForm, ABackWhileItsPictureFailureIsToldLeavesAtOnceAndFreesTheFormAfterTheBox)
{
    AllTracksScreen screen(std::vector<Tune>{{"alpha", "t1"}});
    screen.fixture.Script(kArtPath, json::array({{{"status", 500}, {"body", "no"}}}));
    screen.app.Open(FORM_TYPE_ALL_TRACKS);
    // The list's picture takes the good answer; forgotten, the pick form asks again.
    // Held before it is forgotten: an answer still on its way would be held after, and the pick
    // form would then ask nothing.
    ASSERT_TRUE(screen.WaitForListArt());
    screen.app.OnApp([] { ResManager::ms_this->RemoveNetBitmap(true); });
    screen.app.Open(FORM_TYPE_ALL_TRACKS_TO_BASKET);
    ASSERT_TRUE(
        screen.app.host.WaitFor([&] { return screen.BoxShown(screen.TextOf("STR_NETWORK_CONNECTION_ERROR_MSG")); }));
    ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_ALL_TRACKS_TO_BASKET);
    screen.app.Back();
    EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_ALL_TRACKS);
    EXPECT_TRUE(screen.On<AllTracksForm>([](AllTracksForm& f) { return f.GetShowState(); }));
    ASSERT_TRUE(screen.app.host.Advance(2000));
    screen.app.host.RunUntilIdle();
    EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_ALL_TRACKS);
    int forms = 0;
    screen.app.OnApp([&] { forms = FormManager::ms_this->m_pFrame->GetControlCount(); });
    EXPECT_EQ(forms, 2);  // the manager and the all-tracks form
}
