// The basket screen over the running app, by taps, against the service stand-in: its rows,
// the whole-basket and buy-now purchases with each call failing or answered badly, removals.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kwd/ui/controls/header_footer.h"
#include "kwdhost/golden.h"
#include "music/data/data_manager.h"
#include "music/form/basket_album_detail_form.h"
#include "music/form/basket_list_form.h"
#include "music/form/store_text.h"
#include "music/request/basket_requests.h"
#include "store_screen.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

BaseForm* MakeBasketListForm() { return new BasketListForm(); }

json BasketReply(const std::string& inner, int status = 200)
{
    return {{"status", status}, {"body", "<response status=\"ok\" version=\"1.2\">" + inner + "</response>"}};
}

const json kServerError = {{"status", 500}, {"body", "<response status=\"error\"><error code=\"9\"/></response>"}};
const json kUnreadable = {{"body", "this is no reply"}};
// Cut after its "ok": the service took the order, so it counts as bought.
const json kCutAfterOk = {{"body", "<response status=\"ok\"><purchase"}};
const json kDropped = {{"kind", "drop"}};
const char* const kDroppedText = "Network connection error msg\nPurchase error";

const std::string kDefaultCard =
    "<cards><card id=\"C1\"><last4digits>4242</last4digits><type>Vorncard</type><default>true</default></card>"
    "<card id=\"C2\"><last4digits>1111</last4digits><type>Other</type></card></cards>";
const std::string kNewBasket = "<basket id=\"B2\"><price><formattedPrice>0.00 GBP</formattedPrice></price></basket>";

struct BasketContent {
    int albums = 2;
    int tracks = 1;
    // The first album's release date in the catalogue; none when empty.
    std::string firstReleaseDate;
};

// The app signed in with a basket "B1", its screen opened over the featured tab.
class BasketScreen : public StoreScreen {
public:
    explicit BasketScreen(const AppSetup& setup = Setup()) : StoreScreen(setup)
    {
        FormManager::RegisterForm(FORM_TYPE_BASKET_LIST, &MakeBasketListForm);
        fixture.Control({{"cmd", "credentials"}, {"tokens", {{"acc1", "acc-secret"}}}});
    }
    ~BasketScreen() { FormManager::RegisterForm(FORM_TYPE_BASKET_LIST, &MakeBasketListForm); }

    static AppSetup Setup()
    {
        AppSetup setup;
        setup.commonPictures = {"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL", "RES_COMMON_IMAGE_GROUPTITLE_BG",
                                "RES_COMMON_IMAGE_LOADING_SMALL", "RES_COMMON_IMAGE_NO_ITEMS_MUSIC",
                                "RES_COMMON_IMAGE_MELVORA_BAR_BG"};
        return setup;
    }

    void Show(const BasketContent& content, bool signedIn = true)
    {
        fixture.Control({{"cmd", "reset"}});
        app.OnApp([&] {
            DataManager& data = *DataManager::ms_this;
            data.SetSignedIn(signedIn);
            data.SetOauthAccessToken(String(L"acc1"));
            data.SetOauthAccessTokenSecret(String(L"acc-secret"));
            data.SetBasketID(String(L"B1"));
            data.SetBasketLoaded(true);
            data.SaveBasket(String(BasketInfoRequest::kBasketFile));
            data.SetBasketFormattedPrice(String(L"3.47 GBP"));
            data.RemoveAllBasketItem();
            for (int i = 0; i < content.albums + content.tracks; ++i) {
                const bool album = i < content.albums;
                auto* item = new BasketItem();
                item->strId = String(("i" + std::to_string(i)).c_str());
                item->strType = String(album ? "release" : "track");
                item->strItemName = String(((album ? "Album " : "Track ") + std::to_string(i)).c_str());
                item->strArtistName = String(L"Artist");
                item->strReleaseId = String(("r" + std::to_string(i)).c_str());
                item->strTrackId = album ? String() : String(("t" + std::to_string(i)).c_str());
                item->strFormattedPrice = String(album ? "1.99 GBP" : "0.79 GBP");
                item->fPrice = album ? 1.99f : 0.79f;
                data.AddBasketItem(item);
            }
            data.RemoveAlbum(String(L"r0"));
            if (!content.firstReleaseDate.empty()) {
                auto* album = new Album();
                album->strId = String(L"r0");
                album->strReleaseDate = String(content.firstReleaseDate.c_str());
                data.AddAlbum(album);
            }
        });
        app.Open(FORM_TYPE_FEATURED, false);
        app.Open(FORM_TYPE_BASKET_LIST);
    }

    Kwd::Graphics::Rectangle ListBounds()
    {
        return On<BasketListForm>([](BasketListForm& f) {
            return f.GetListView() != nullptr ? f.GetListView()->ScreenBounds() : Kwd::Graphics::Rectangle();
        });
    }
    // The top of a row: group titles are 38 high, items 100.
    int RowTop(int row)
    {
        int albums = 0;
        app.OnApp([&] { albums = DataManager::ms_this->GetAlbumBasketItemCount(); });
        int y = ListBounds().y;
        for (int r = 0; r < row; ++r) {
            y += r == 0 || r == albums + 1 ? BasketListForm::kGroupTitleHeight : BasketListForm::kRowHeight;
        }
        return y;
    }
    // The context element at `slot` (0 buy now, 1 remove) of a row, after a long press.
    bool TapContext(int row, int slot)
    {
        const Kwd::Graphics::Rectangle list = ListBounds();
        const int y = RowTop(row) + BasketListForm::kRowHeight / 2;
        return app.host.LongPress(list.x + 200, y) && app.host.Tap(list.x + list.width * (2 * slot + 1) / 4, y);
    }
    // Waits for the popup; its id.
    int AwaitPopup(int id)
    {
        app.host.WaitFor([&] { return PopupId() == id; });
        return PopupId();
    }
    int Items()
    {
        int count = 0;
        app.OnApp([&] { count = DataManager::ms_this->GetBasketItemCount(); });
        return count;
    }
    std::string BasketId()
    {
        std::string id;
        app.OnApp([&] { id = DataManager::ms_this->GetBasketID().ToUtf8(); });
        return id;
    }
    // Buy all up to the card confirmation's OK.
    void BuyAllToCardConfirmation()
    {
        ASSERT_TRUE(TapFooter(0));
        ASSERT_EQ(AwaitPopup(BasketListForm::POPUP_CONFIRM_PURCHASE), BasketListForm::POPUP_CONFIRM_PURCHASE);
        ASSERT_TRUE(TapPopupButton(0));
        ASSERT_EQ(AwaitPopup(BasketListForm::POPUP_CARD_OR_ERROR), BasketListForm::POPUP_CARD_OR_ERROR);
    }
};

}  // namespace

TEST(BasketListForm, TheRowsFooterAndTotalFollowTheBasket)
{
    struct Row {
        const char* name;
        BasketContent content;
        bool list;
        int rows, footerItems;
        const char* golden;
    };
    const Row rows[] = {
        {"empty", {0, 0, ""}, false, 0, 0, "basket_empty.png"},
        {"tracks only", {0, 2, ""}, true, 4, 2, nullptr},
        {"albums and tracks", {2, 1, ""}, true, 5, 2, "basket_items.png"},
    };
    BasketScreen screen;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        screen.Show(row.content);
        ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_BASKET_LIST);
        EXPECT_EQ(screen.On<BasketListForm>([](BasketListForm& f) { return f.GetListView() != nullptr; }), row.list);
        EXPECT_EQ(screen.On<BasketListForm>([](BasketListForm& f) { return f.GetFooter()->GetItemCount(); }),
                  row.footerItems);
        EXPECT_EQ(screen.On<BasketListForm>([](BasketListForm& f) { return f.GetHeader()->GetTitleText().ToUtf8(); }),
                  "Basket");
        if (row.list) {
            EXPECT_EQ(screen.On<BasketListForm>([](BasketListForm& f) { return f.GetListView()->GetItemCount(); }),
                      row.rows);
        }
        if (row.golden != nullptr) {
            const std::string shot = screen.app.host.DeviceFolder() + "/" + row.golden;
            ASSERT_TRUE(screen.app.host.Snapshot(shot));
            EXPECT_TRUE(kwdhost::MatchesGolden(shot, std::string(ORVANE_GOLDEN_DIR) + "/" + row.golden));
        }
        // Nothing was asked of the service for a basket whose records are missing but art.
        screen.app.Back();
    }
}

TEST(BasketListForm, TheWholeBasketIsBoughtOnceAndANewBasketFollows)
{
    BasketScreen screen;
    screen.Show({2, 1, ""});
    screen.fixture.Script("/1.2/user/payment/card", BasketReply(kDefaultCard));
    screen.fixture.Script("/1.2/user/purchase/basket", BasketReply("<purchase id=\"P1\"/>"));
    screen.fixture.Script("/1.2/basket/create", BasketReply(kNewBasket));
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_EQ(screen.AwaitPopup(BasketListForm::POPUP_CONFIRM_PURCHASE), BasketListForm::POPUP_CONFIRM_PURCHASE);
    EXPECT_EQ(screen.PopupText(), "Buy 3 items now\n(2 albums, 1 tracks)\nTotal: 3.47 GBP");
    ASSERT_TRUE(screen.TapPopupButton(0));
    ASSERT_EQ(screen.AwaitPopup(BasketListForm::POPUP_CARD_OR_ERROR), BasketListForm::POPUP_CARD_OR_ERROR);
    EXPECT_EQ(screen.PopupText(), "Pay with Vorncard(4242)?");
    EXPECT_EQ(screen.Calls("/1.2/user/purchase/basket"), 0u);
    ASSERT_TRUE(screen.TapPopupButton(0));
    ASSERT_EQ(screen.AwaitPopup(BasketListForm::POPUP_PURCHASE_COMPLETE), BasketListForm::POPUP_PURCHASE_COMPLETE);
    const json purchases = screen.fixture.RequestsTo("/1.2/user/purchase/basket");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(StoreScreen::Param(purchases[0], "basketid"), "B1");
    EXPECT_EQ(screen.RefusedSignatures(), "");
    EXPECT_EQ(screen.Calls("/1.2/basket/create"), 1u);
    EXPECT_EQ(screen.Items(), 0);
    EXPECT_EQ(screen.BasketId(), "B2");
    EXPECT_FALSE(screen.On<BasketListForm>([](BasketListForm& f) { return f.GetListView() != nullptr; }));
    EXPECT_EQ(screen.On<BasketListForm>([](BasketListForm& f) { return f.GetFooter()->GetItemCount(); }), 0);
    // No card number went anywhere but the screen.
    EXPECT_FALSE(screen.AnyFileHolds("4242"));
    // OK opens the purchased list.
    ASSERT_TRUE(screen.TapPopupButton(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_PURCHASED_LIST; }));
}

TEST(BasketListForm, AFailureAtEachStepOfThePurchaseNeitherChargesTwiceNorLosesTheBasket)
{
    struct Row {
        const char* name;
        json cards, purchase, create;
        // The popup the road ends on, its text, and what is left.
        int popup;
        const char* text;
        std::size_t purchases;
        int itemsLeft;
        const char* basketId;
    };
    const json cards = BasketReply(kDefaultCard);
    const json bought = BasketReply("<purchase id=\"P1\"/>");
    const json created = BasketReply(kNewBasket);
    const Row rows[] = {
        {"card list refused", kServerError, bought, created, 6002, "Purchase error", 0, 3, "B1"},
        {"card list dropped", kDropped, bought, created, 6002, kDroppedText, 0, 3, "B1"},
        {"purchase refused", cards, kServerError, created, 6002, "Purchase error", 1, 3, "B1"},
        {"purchase unreadable", cards, kUnreadable, created, 6002, "Purchase error", 1, 3, "B1"},
        {"purchase dropped", cards, kDropped, created, 6002, kDroppedText, 1, 3, "B1"},
        {"purchase cut after ok", cards, kCutAfterOk, created, 6003, "Purchase complete", 1, 0, "B2"},
        {"new basket refused", cards, bought, kServerError, 6003, "Purchase complete", 1, 0, ""},
        {"new basket without id", cards, bought, BasketReply("<basket/>"), 6003, "Purchase complete", 1, 0, ""},
    };
    BasketScreen screen;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        screen.Show({2, 1, ""});
        screen.fixture.Script("/1.2/user/payment/card", row.cards);
        screen.fixture.Script("/1.2/user/purchase/basket", row.purchase);
        screen.fixture.Script("/1.2/basket/create", row.create);
        ASSERT_TRUE(screen.TapFooter(0));
        ASSERT_EQ(screen.AwaitPopup(6001), 6001);
        ASSERT_TRUE(screen.TapPopupButton(0));
        if (row.cards == cards) {
            ASSERT_EQ(screen.AwaitPopup(6002), 6002);
            ASSERT_TRUE(screen.TapPopupButton(0));
        }
        screen.app.host.WaitFor(
            [&] { return screen.PopupId() == row.popup && screen.PopupText() != "Pay with Vorncard(4242)?"; });
        EXPECT_EQ(screen.PopupId(), row.popup);
        EXPECT_EQ(screen.PopupText(), row.text);
        EXPECT_EQ(screen.Calls("/1.2/user/purchase/basket"), row.purchases);
        EXPECT_EQ(screen.Items(), row.itemsLeft);
        EXPECT_EQ(screen.BasketId(), row.basketId);
        EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_BASKET_LIST);
        // Buy all once more: a kept basket is offered again, a bought one is not.
        screen.TapPopupButton(row.popup == 6003 ? 1 : 0);
        screen.app.host.WaitFor([&] { return screen.PopupId() == 0; });
        ASSERT_TRUE(screen.TapFooter(0));
        screen.app.OnApp([] {});
        EXPECT_EQ(screen.PopupId(), row.itemsLeft > 0 ? 6001 : 0);
        if (screen.PopupId() != 0) {
            screen.TapPopupButton(1);
        }
        EXPECT_EQ(screen.Calls("/1.2/user/purchase/basket"), row.purchases);
        screen.app.Back();
    }
}

TEST(BasketListForm, NoDefaultCardLeadsToTheAddCardForm)
{
    BasketScreen screen;
    screen.Show({0, 1, ""});
    screen.fixture.Script("/1.2/user/payment/card",
                          BasketReply("<cards><card id=\"C2\"><last4digits>1111</last4digits></card></cards>"));
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_EQ(screen.AwaitPopup(6001), 6001);
    EXPECT_EQ(screen.PopupText(), "Buy 1 item now\n(0 albums, 1 track)\nTotal: 0.79 GBP");
    ASSERT_TRUE(screen.TapPopupButton(0));
    ASSERT_EQ(screen.AwaitPopup(6007), 6007);
    EXPECT_EQ(screen.PopupText(), "Register a card first");
    ASSERT_TRUE(screen.TapPopupButton(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_ADD_CARD; }));
    EXPECT_EQ(screen.Calls("/1.2/user/purchase/basket"), 0u);
    EXPECT_EQ(screen.Calls("/1.2/user/purchase/item"), 0u);
}

TEST(BasketListForm, BuyNowAndRemovalTakeOneItemOutAndAFailedRemovalKeepsIt)
{
    BasketScreen screen;
    // Buy now on the track (row 4 of 2 albums and 1 track): bought, then taken out.
    screen.Show({2, 1, ""});
    screen.fixture.Script("/1.2/user/payment/card", BasketReply(kDefaultCard));
    screen.fixture.Script("/1.2/user/purchase/item", BasketReply("<purchase id=\"P2\"/>"));
    // The service's removal fails: what was bought leaves the basket all the same.
    screen.fixture.Script("/1.2/basket/removeitem", kServerError);
    ASSERT_TRUE(screen.TapContext(4, 0));
    ASSERT_EQ(screen.AwaitPopup(6001), 6001);
    EXPECT_EQ(screen.PopupText(), "Buy 1 item now\n(0 albums, 1 track)\nTotal: 0.79 GBP");
    ASSERT_TRUE(screen.TapPopupButton(0));
    ASSERT_EQ(screen.AwaitPopup(6002), 6002);
    ASSERT_TRUE(screen.TapPopupButton(0));
    ASSERT_EQ(screen.AwaitPopup(6003), 6003);
    screen.app.host.WaitFor([&] { return screen.Calls("/1.2/basket/removeitem") == 1; });
    const json bought = screen.fixture.RequestsTo("/1.2/user/purchase/item");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(StoreScreen::Param(bought[0], "trackId"), "t2");
    EXPECT_EQ(StoreScreen::Param(bought[0], "releaseId"), "r2");
    EXPECT_EQ(StoreScreen::Param(bought[0], "price"), "0.79");
    EXPECT_EQ(StoreScreen::Param(screen.fixture.RequestsTo("/1.2/basket/removeitem")[0], "itemid"), "i2");
    EXPECT_EQ(screen.RefusedSignatures(), "");
    EXPECT_EQ(screen.Items(), 2);
    EXPECT_EQ(screen.On<BasketListForm>([](BasketListForm& f) { return f.GetListView()->GetItemCount(); }), 4);
    EXPECT_EQ(screen.On<BasketListForm>([](BasketListForm& f) { return f.IsBuyNow(); }), false);
    ASSERT_TRUE(screen.TapPopupButton(1));
    screen.app.host.WaitFor([&] { return screen.PopupId() == 0; });

    // Remove the first album: the service answers with the basket left.
    screen.fixture.Script("/1.2/basket/removeitem",
                          BasketReply("<basket id=\"B1\"><basketItems><basketItem id=\"i1\"><type>release</type>"
                                      "<itemName>Album 1</itemName><releaseId>r1</releaseId></basketItem>"
                                      "</basketItems></basket>"));
    ASSERT_TRUE(screen.TapContext(1, 1));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Items() == 1 && screen.PopupId() == 0; }));
    EXPECT_EQ(StoreScreen::Param(screen.fixture.RequestsTo("/1.2/basket/removeitem").back(), "itemid"), "i0");
    EXPECT_EQ(screen.On<BasketListForm>([](BasketListForm& f) { return f.GetListView()->GetItemCount(); }), 3);

    // A refused removal keeps the item.
    screen.fixture.Script("/1.2/basket/removeitem", kServerError);
    ASSERT_TRUE(screen.TapContext(1, 1));
    screen.app.host.WaitFor([&] { return screen.Calls("/1.2/basket/removeitem") == 3 && screen.PopupId() == 0; });
    EXPECT_EQ(screen.Items(), 1);

    // Remove all makes a new, empty basket without the purchase box.
    screen.fixture.Script("/1.2/basket/create", BasketReply(kNewBasket));
    ASSERT_TRUE(screen.TapFooter(1));
    ASSERT_EQ(screen.AwaitPopup(6008), 6008);
    ASSERT_TRUE(screen.TapPopupButton(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BasketId() == "B2"; }));
    screen.app.OnApp([] {});
    EXPECT_EQ(screen.PopupId(), 0);
    EXPECT_EQ(screen.Items(), 0);
    EXPECT_FALSE(screen.On<BasketListForm>([](BasketListForm& f) { return f.GetListView() != nullptr; }));
    EXPECT_EQ(screen.Calls("/1.2/user/purchase/basket"), 0u);
}

TEST(BasketListForm, PreOrdersAreNamedAndSignedOutBuyingOpensTheSignIn)
{
    struct Row {
        const char* name;
        std::string releaseDate;
        bool signedIn;
        // 0 buy all, 1 buy now on the first album.
        int entry;
        int firstPopup;
        const char* firstText;
        const char* confirmation;
    };
    const Row rows[] = {
        {"pre-order, buy all", "2999-01-01T00:00:00Z", true, 0, 6006, "Pre-order only",
         "Buy 3 items now\n(2 albums, 1 tracks)\nTotal: 3.47 GBP"},
        {"pre-order, buy now", "2999-01-01", true, 1, 6006, "Pre-order one item",
         "Buy 1 item now\n(1 album, 0 tracks)\nTotal: 1.99 GBP"},
        {"released, buy now", "2001-05-04", true, 1, 6001, "", "Buy 1 item now\n(1 album, 0 tracks)\nTotal: 1.99 GBP"},
        {"unreadable date, buy all", "soon", true, 0, 6001, "",
         "Buy 3 items now\n(2 albums, 1 tracks)\nTotal: 3.47 GBP"},
        {"signed out, buy all", "", false, 0, 0, "", ""},
        {"signed out, buy now", "", false, 1, 0, "", ""},
    };
    BasketScreen screen;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        screen.Show({2, 1, row.releaseDate}, row.signedIn);
        ASSERT_TRUE(row.entry == 0 ? screen.TapFooter(0) : screen.TapContext(1, 0));
        screen.app.OnApp([] {});
        if (!row.signedIn) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_SIGN_IN; }));
            screen.app.Back();
            continue;
        }
        ASSERT_EQ(screen.AwaitPopup(row.firstPopup), row.firstPopup);
        if (row.firstPopup == 6006) {
            EXPECT_EQ(screen.PopupText(), row.firstText);
            ASSERT_TRUE(screen.TapPopupButton(0));
            ASSERT_EQ(screen.AwaitPopup(6001), 6001);
        }
        EXPECT_EQ(screen.PopupText(), row.confirmation);
        ASSERT_TRUE(screen.TapPopupButton(1));
        EXPECT_EQ(screen.On<BasketListForm>([](BasketListForm& f) { return f.GetBuyNowIndex(); }), -1);
        EXPECT_EQ(screen.Calls("/1.2/user/payment/card"), 0u);
        screen.app.Back();
    }
}

TEST(BasketListForm, StoreTextsFillTheirConversionsWithoutAFormattingCall)
{
    struct Row {
        const wchar_t* format;
        std::vector<std::wstring> arguments;
        int limit;
        const char* result;
    };
    const Row rows[] = {
        {L"Buy %d items (%d, %d): %ls", {L"3", L"2", L"1", L"3.47 GBP"}, 1000, "Buy 3 items (2, 1): 3.47 GBP"},
        // A price that carries conversions is taken as it stands.
        {L"Total: %ls", {L"%ls%n%d"}, 1000, "Total: %ls%n%d"},
        // More conversions than arguments, and a literal percent.
        {L"%d%% of %s and %ls", {L"5"}, 1000, "5% of %s and %ls"},
        {L"Pay with %ls?", {L"Vorncard(4242)"}, 9, "Pay with "},
        {L"ends with %", {}, 1000, "ends with %"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.result);
        String filled;
        switch (row.arguments.size()) {
            case 0: filled = StoreText::Fill(String(row.format), {}, row.limit); break;
            case 1: filled = StoreText::Fill(String(row.format), {String(row.arguments[0].c_str())}, row.limit); break;
            default:
                filled = StoreText::Fill(String(row.format),
                                         {String(row.arguments[0].c_str()), String(row.arguments[1].c_str()),
                                          String(row.arguments[2].c_str()), String(row.arguments[3].c_str())},
                                         row.limit);
        }
        EXPECT_EQ(filled.ToUtf8(), row.result);
    }
}

TEST(BasketListForm, TheProgressBarShowsTheDownloadThenThePlayedPart)
{
    struct Row {
        int buffering, position, duration;
        BasketTrackRenderer::BarWidths widths;
    };
    const Row rows[] = {
        {0, 0, 0, {280, 0, -1}},         {50, 9000, 30000, {280, 140, -1}},    {99, 1, 1, {280, 277, -1}},
        {100, 0, 30000, {280, 280, -1}}, {100, 15000, 30000, {280, 280, 140}}, {100, 30000, 30000, {280, 280, 280}},
        {100, 5, 0, {280, 280, -1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.buffering) + " " + std::to_string(row.position));
        const BasketTrackRenderer::BarWidths widths =
            BasketTrackRenderer::Widths(row.buffering, row.position, row.duration);
        EXPECT_EQ(widths.background, row.widths.background);
        EXPECT_EQ(widths.buffering, row.widths.buffering);
        EXPECT_EQ(widths.played, row.widths.played);
    }
}

TEST(BasketListForm, ATappedTrackPreviewsPausesAndResumesAndAFailedClipIsTold)
{
    BasketScreen screen;
    screen.Show({2, 1, ""});
    screen.app.OnApp([] {
        auto* track = new Track();
        track->strId = String(L"t2");
        track->strTitle = String(L"Track 2");
        DataManager::ms_this->AddTrack(track);
    });
    screen.fixture.Script("/1.2/track/preview",
                          json{{"body", "<response status=\"ok\"><url>http://127.0.0.1:" +
                                            std::to_string(screen.fixture.Port()) + "/clips/t2.mp3</url></response>"}});
    screen.fixture.Script("/clips/t2.mp3", json{{"kind", "file"}, {"path", MakeMp3("four", 4)}});
    const Kwd::Graphics::Rectangle list = screen.ListBounds();
    const int trackY = screen.RowTop(4) + BasketListForm::kRowHeight / 2;
    auto playState = [&] {
        return screen.On<BasketListForm>([](BasketListForm& f) {
            const BasketTrackPlayRenderer* play = f.GetPlayRenderer(0);
            return play != nullptr ? static_cast<int>(play->GetState()) : -1;
        });
    };
    auto playerState = [&] {
        MusicPlayerState state = E_PLAYER_STATE_STOPPED;
        screen.app.OnApp([&] { state = MusicPlayer::ms_this->GetPlayerState(); });
        return state;
    };
    ASSERT_TRUE(screen.app.host.Tap(list.x + 200, trackY));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return playerState() == E_PLAYER_STATE_PLAYING; }));
    screen.app.host.Advance(BasketListForm::kPlayTimerMs * 3);
    EXPECT_EQ(playState(), 1);
    EXPECT_TRUE(screen.On<BasketListForm>([](BasketListForm& f) { return f.IsPlayTimerRunning(); }));
    EXPECT_TRUE(screen.On<BasketListForm>([](BasketListForm& f) { return f.GetTrackRenderer(0)->GetPlay(); }));
    EXPECT_GT(screen.On<BasketListForm>([](BasketListForm& f) { return f.GetTrackRenderer(0)->GetDuration(); }), 0);
    // An active row offers no buy now or removal.
    EXPECT_EQ(screen.On<BasketListForm>([](BasketListForm& f) { return f.GetListView()->GetItemCount(); }), 5);
    ASSERT_TRUE(screen.app.host.Tap(list.x + 200, trackY));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return playerState() == E_PLAYER_STATE_PAUSED; }));
    EXPECT_EQ(playState(), 2);
    EXPECT_FALSE(screen.On<BasketListForm>([](BasketListForm& f) { return f.IsPlayTimerRunning(); }));
    ASSERT_TRUE(screen.app.host.Tap(list.x + 200, trackY));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return playerState() == E_PLAYER_STATE_PLAYING; }));
    EXPECT_EQ(playState(), 1);
    // Leaving the basket stops the preview.
    screen.app.Back();
    EXPECT_EQ(playerState(), E_PLAYER_STATE_STOPPED);

    // A clip the service cannot give is told for three seconds and the row is cleared.
    screen.Show({2, 1, ""});
    screen.fixture.Script("/1.2/track/preview", kServerError);
    ASSERT_TRUE(screen.app.host.Tap(list.x + 200, trackY));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Network connection error"); }));
    screen.app.host.Advance(3000);
    screen.app.OnApp([] {});
    EXPECT_EQ(playerState(), E_PLAYER_STATE_STOPPED);
    EXPECT_EQ(screen.On<BasketListForm>([](BasketListForm& f) { return f.GetTrackRenderer(0)->GetBuffering(); }), 0);
    EXPECT_FALSE(screen.On<BasketListForm>([](BasketListForm& f) { return f.IsPlayTimerRunning(); }));
}

namespace {

BaseForm* MakeBasketAlbumDetailForm() { return new BasketAlbumDetailForm(); }

// The basket of BasketScreen with its first album's record and two tracks: t10 for sale,
// t11 "N/A"; opened from the basket by a tap on the album's row.
class BasketAlbumScreen : public BasketScreen {
public:
    BasketAlbumScreen() : BasketScreen(AlbumSetup())
    {
        FormManager::RegisterForm(FORM_TYPE_BASKET_ALBUM_DETAIL, &MakeBasketAlbumDetailForm);
    }
    ~BasketAlbumScreen() { FormManager::RegisterForm(FORM_TYPE_BASKET_ALBUM_DETAIL, &MakeBasketAlbumDetailForm); }

    static AppSetup AlbumSetup()
    {
        AppSetup setup = BasketScreen::Setup();
        for (const char* id : {"RES_COMMON_IMAGE_ARTIST_INFO_NORMAL", "RES_COMMON_IMAGE_ARTIST_INFO_PRESSED",
                               "RES_COMMON_IMAGE_ALBUM_INFO_NORMAL", "RES_COMMON_IMAGE_ALBUM_INFO_PRESSED"}) {
            setup.commonPictures.push_back(id);
        }
        return setup;
    }

    // `complete`: the album's record has its price and label, and its tracks are held;
    // `tracksAnswer`: the service's answer to the album's track list.
    void Open(bool complete = true, const json& tracksAnswer = json())
    {
        Show({2, 1, "2001-05-04"});
        if (!tracksAnswer.is_null()) {
            fixture.Script("/1.2/release/tracks", tracksAnswer);
        }
        app.OnApp([&] {
            DataManager& data = *DataManager::ms_this;
            Album* album = data.GetAlbum(String(L"r0"));
            album->strTitle = String(L"Album Zero");
            album->strArtistName = String(L"Artist");
            album->strArtistId = String(L"a0");
            if (complete) {
                album->strLabel = String(L"Label");
                album->strFormattedPrice = String(L"1.99 GBP");
                album->fPrice = 1.99f;
            }
            const char* prices[] = {"0.79 GBP", "N/A"};
            for (int i = 0; i < 2; ++i) {
                const std::string id = "t1" + std::to_string(i);
                data.RemoveTrack(String(id.c_str()));
                auto* track = new Track();
                track->strId = String(id.c_str());
                track->strTitle = String(("Song " + std::to_string(i)).c_str());
                track->strReleaseId = String(L"r0");
                track->strFormattedPrice = String(prices[i]);
                track->fPrice = i == 0 ? 0.79f : 0;
                data.AddTrack(track);
            }
        });
        app.OnApp([&] {
            DataManager& data = *DataManager::ms_this;
            data.SetCurrentAlbumID(String());
            if (complete) {
                data.SetCurrentAlbumID(String(L"r0"));
                data.AddTrackUnderAlbum(String(L"t10"));
                data.AddTrackUnderAlbum(String(L"t11"));
            }
        });
        const Kwd::Graphics::Rectangle list = ListBounds();
        app.host.Tap(list.x + 200, RowTop(1) + BasketListForm::kRowHeight / 2);
        // A failing album goes back at once: its track list asked is as good a sign.
        app.host.WaitFor(
            [&] { return app.CurrentType() == FORM_TYPE_BASKET_ALBUM_DETAIL || Calls("/1.2/release/tracks") > 0; });
    }
    int TrackRowY(int track)
    {
        const Kwd::Graphics::Rectangle list =
            On<BasketAlbumDetailForm>([](BasketAlbumDetailForm& f) { return f.GetListView()->ScreenBounds(); });
        return list.y + BasketAlbumDetailForm::kHeaderRowHeight + BasketAlbumDetailForm::kTrackRowHeight * track +
               BasketAlbumDetailForm::kTrackRowHeight / 2;
    }
    bool TapBasketButton(int track)
    {
        const Kwd::Graphics::Rectangle list =
            On<BasketAlbumDetailForm>([](BasketAlbumDetailForm& f) { return f.GetListView()->ScreenBounds(); });
        return app.host.Tap(list.x + list.width - 41, TrackRowY(track));
    }
    bool BasketButtonEnabled(int track)
    {
        return On<BasketAlbumDetailForm>([track](BasketAlbumDetailForm& f) {
            const BasketAlbumDetailTrackBasketRenderer* r = f.GetTrackBasketRenderer(track);
            return r != nullptr && r->GetEnable();
        });
    }
};

}  // namespace

TEST(BasketAlbumDetailForm, TracksAreAddedOnceAndTheAlbumIsBoughtOrTakenOut)
{
    BasketAlbumScreen screen;
    screen.Open();
    ASSERT_EQ(screen.app.CurrentType(), FORM_TYPE_BASKET_ALBUM_DETAIL);
    EXPECT_EQ(screen.On<BasketAlbumDetailForm>([](BasketAlbumDetailForm& f) { return f.GetAlbumId().ToUtf8(); }), "r0");
    EXPECT_EQ(screen.On<BasketAlbumDetailForm>(
                  [](BasketAlbumDetailForm& f) { return f.GetHeader()->GetTitleText().ToUtf8(); }),
              "Album Zero");
    // A complete record with its tracks is shown at once, without the progress popup.
    EXPECT_EQ(screen.PopupId(), 0);
    EXPECT_EQ(screen.Calls("/1.2/release/tracks"), 0u);
    EXPECT_TRUE(screen.BasketButtonEnabled(0));
    EXPECT_FALSE(screen.BasketButtonEnabled(1));

    // A track for sale is added; "N/A" is not offered.
    screen.fixture.Script(
        "/1.2/basket/additem",
        BasketReply("<basket id=\"B1\"><basketItems><basketItem id=\"i9\"><type>track</type><trackId>t10</trackId>"
                    "<releaseId>r0</releaseId></basketItem></basketItems></basket>"));
    ASSERT_TRUE(screen.TapBasketButton(1));
    screen.app.OnApp([] {});
    EXPECT_EQ(screen.Calls("/1.2/basket/additem"), 0u);
    ASSERT_TRUE(screen.TapBasketButton(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return !screen.BasketButtonEnabled(0); }));
    const json added = screen.fixture.RequestsTo("/1.2/basket/additem");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(StoreScreen::Param(added[0], "trackid"), "t10");
    ASSERT_TRUE(screen.TapBasketButton(0));
    screen.app.OnApp([] {});
    EXPECT_EQ(screen.Calls("/1.2/basket/additem"), 1u);

    // A full basket takes no more.
    screen.app.OnApp([] {
        for (int i = 0; i < BasketAlbumDetailForm::kMaxBasketItems; ++i) {
            auto* item = new BasketItem();
            item->strId = String(("full" + std::to_string(i)).c_str());
            item->strType = String(L"track");
            DataManager::ms_this->AddBasketItem(item);
        }
        DataManager::ms_this->RemoveTrack(String(L"t10"));
    });
    screen.app.OnApp([] {
        auto* track = new Track();
        track->strId = String(L"t10");
        track->strFormattedPrice = String(L"0.79 GBP");
        track->fPrice = 0.79f;
        DataManager::ms_this->AddTrack(track);
    });
    ASSERT_TRUE(screen.TapBasketButton(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Maximum 400 tracks"); }));
    ASSERT_TRUE(screen.TapBoxOk());
    EXPECT_EQ(screen.Calls("/1.2/basket/additem"), 1u);
}

TEST(BasketAlbumDetailForm, BuyNowAndRemovalAndAFailedTrackListGoesBack)
{
    BasketAlbumScreen screen;
    screen.Open();
    screen.fixture.Script("/1.2/user/payment/card", BasketReply(kDefaultCard));
    screen.fixture.Script("/1.2/user/purchase/item", BasketReply("<purchase id=\"P3\"/>"));
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_EQ(screen.AwaitPopup(BasketAlbumDetailForm::POPUP_BUY_NOW), BasketAlbumDetailForm::POPUP_BUY_NOW);
    ASSERT_TRUE(screen.TapPopupButton(0));
    ASSERT_EQ(screen.AwaitPopup(BasketAlbumDetailForm::POPUP_CARD_OR_ERROR),
              BasketAlbumDetailForm::POPUP_CARD_OR_ERROR);
    EXPECT_EQ(screen.PopupText(), "Pay with Vorncard(4242)?");
    ASSERT_TRUE(screen.TapPopupButton(0));
    ASSERT_EQ(screen.AwaitPopup(BasketAlbumDetailForm::POPUP_PURCHASE_COMPLETE),
              BasketAlbumDetailForm::POPUP_PURCHASE_COMPLETE);
    const json bought = screen.fixture.RequestsTo("/1.2/user/purchase/item");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(StoreScreen::Param(bought[0], "releaseId"), "r0");
    EXPECT_EQ(StoreScreen::Param(bought[0], "trackId"), "");
    EXPECT_EQ(StoreScreen::Param(bought[0], "price"), "1.99");
    EXPECT_EQ(screen.RefusedSignatures(), "");
    EXPECT_EQ(screen.Items(), 3);
    ASSERT_TRUE(screen.TapPopupButton(1));

    // Taking the album out goes back to the basket.
    screen.fixture.Script("/1.2/basket/removeitem", BasketReply("<basket id=\"B1\"/>"));
    ASSERT_TRUE(screen.TapFooter(1));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_BASKET_LIST; }));
    EXPECT_EQ(StoreScreen::Param(screen.fixture.RequestsTo("/1.2/basket/removeitem")[0], "itemid"), "i0");

    // An incomplete record and no tracks: both are asked for; the tracks failing goes back.
    screen.Open(false, kServerError);
    // The network box waits two seconds of the phone's clock.
    EXPECT_TRUE(screen.app.host.WaitFor([&] {
        screen.app.host.Advance(500);
        return screen.app.CurrentType() == FORM_TYPE_BASKET_LIST;
    }));
    EXPECT_GE(screen.CallsWith("/1.2/release/details", "releaseid", "r0"), 1u);
    EXPECT_EQ(screen.Calls("/1.2/release/tracks"), 1u);
}

TEST(BasketAlbumDetailForm, TheWholeAlbumPreviewsAsOneListAndATrackTapReplacesIt)
{
    BasketAlbumScreen screen;
    screen.Open();
    const std::string clipUrl = "http://127.0.0.1:" + std::to_string(screen.fixture.Port()) + "/clips/c.mp3";
    const json address = {{"body", "<response status=\"ok\"><url>" + clipUrl + "</url></response>"}};
    // The album's first clip cannot be had and is told, the next one plays; then the tapped
    // track's plays.
    screen.fixture.Script("/1.2/track/preview", json::array({kServerError, address, address}));
    screen.fixture.Script("/clips/c.mp3", json::array({{{"kind", "file"}, {"path", MakeMp3("four", 4)}},
                                                       {{"kind", "file"}, {"path", MakeMp3("four", 4)}}}));
    auto now = [&] {
        std::string id;
        screen.app.OnApp([&] {
            const MusicPlayer& player = *MusicPlayer::ms_this;
            if (player.GetPlayerState() == E_PLAYER_STATE_PLAYING && player.GetNowMP3Info() != nullptr) {
                id = player.GetNowMP3Info()->trackId.ToUtf8();
            }
        });
        return id;
    };
    auto previews = [&] {
        int count = 0;
        screen.app.OnApp([&] { count = MusicPlayer::ms_this->GetPreviewCount(); });
        return count;
    };
    const Kwd::Graphics::Rectangle list =
        screen.On<BasketAlbumDetailForm>([](BasketAlbumDetailForm& f) { return f.GetListView()->ScreenBounds(); });
    ASSERT_TRUE(screen.app.host.Tap(list.x + 56, list.y + 54));
    EXPECT_EQ(previews(), 2);
    EXPECT_TRUE(screen.On<BasketAlbumDetailForm>([](BasketAlbumDetailForm& f) { return f.IsAlbumPreview(); }));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Network connection error"); }));
    // Told for three seconds: the next clip is not asked before the box has gone.
    screen.app.host.Advance(2900);
    screen.app.host.RunUntilIdle();
    EXPECT_EQ(screen.fixture.RequestsTo("/1.2/track/preview").size(), 1u);
    screen.app.host.Advance(100);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return now() == "t11"; }));
    EXPECT_TRUE(screen.On<BasketAlbumDetailForm>([](BasketAlbumDetailForm& f) { return f.IsAlbumPreview(); }));
    // One track tapped: the preview list is that track alone.
    ASSERT_TRUE(screen.app.host.Tap(list.x + 200, screen.TrackRowY(0)));
    EXPECT_EQ(previews(), 1);
    EXPECT_FALSE(screen.On<BasketAlbumDetailForm>([](BasketAlbumDetailForm& f) { return f.IsAlbumPreview(); }));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return now() == "t10"; }));
    EXPECT_EQ(screen.On<BasketAlbumDetailForm>(
                  [](BasketAlbumDetailForm& f) { return static_cast<int>(f.GetTrackPlayRenderer(0)->GetState()); }),
              1);
}
