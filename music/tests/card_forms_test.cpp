// The payment card screens over the running app, by taps, against the service stand-in: the
// card list and its default, a new card checked, sent and judged by Python's form parser and
// oauthlib, the card type list and back, the removal with its check marks; each call failing.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kwd/ui/controls/header_footer.h"
#include "kwdhost/golden.h"
#include "music/data/data_manager.h"
#include "music/form/add_card_form.h"
#include "music/form/card_type_form.h"
#include "music/form/payment_info_form.h"
#include "music/form/remove_card_form.h"
#include "store_screen.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

BaseForm* MakePaymentInfoForm() { return new PaymentInfoForm(); }
BaseForm* MakeAddCardForm() { return new AddCardForm(); }
BaseForm* MakeCardTypeForm() { return new CardTypeForm(); }
BaseForm* MakeRemoveCardForm() { return new RemoveCardForm(); }

constexpr const char* kCardListPath = "/1.2/user/payment/card";
constexpr const char* kCardAddPath = "/1.2/user/payment/card/add";
constexpr const char* kCardSelectPath = "/1.2/user/payment/card/select";
constexpr const char* kCardDeletePath = "/1.2/user/payment/card/delete";
constexpr const char* kCardTypePath = "/1.2/payment/card/type";
constexpr const char* kNetworkBox = "Network connection error msg";

json CardReply(const std::string& inner)
{
    return {{"body", "<response status=\"ok\" version=\"1.2\">" + inner + "</response>"}};
}

const json kCardServerError = {{"status", 500}, {"body", "<response status=\"error\"><error code=\"9\"/></response>"}};
const json kCardDropped = {{"kind", "drop"}};
const json kCardUnreadable = {{"body", "this is no reply"}};

std::string CardsXml(int count, int defaultIndex)
{
    std::string xml = "<cards>";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i + 1);
        xml += "<card id=\"C" + n + "\"><last4digits>" + n + n + n + n + "</last4digits><type>Vorncard</type>" +
               (i == defaultIndex ? "<default>true</default>" : "") + "</card>";
    }
    return xml + "</cards>";
}

const json kTwoCards = CardReply(CardsXml(2, 0));
const json kCardTypes =
    CardReply("<cardTypes><cardType id=\"VC\">Vorncard</cardType><cardType id=\"OT\">Other</cardType></cardTypes>");

// The app signed in, over the featured tab, with the four card screens registered.
class CardScreen : public StoreScreen {
public:
    CardScreen() : StoreScreen(Setup())
    {
        FormManager::RegisterForm(FORM_TYPE_PAYMENT_INFO, &MakePaymentInfoForm);
        FormManager::RegisterForm(FORM_TYPE_ADD_CARD, &MakeAddCardForm);
        FormManager::RegisterForm(FORM_TYPE_CARD_TYPE, &MakeCardTypeForm);
        FormManager::RegisterForm(FORM_TYPE_REMOVE_CARD, &MakeRemoveCardForm);
        fixture.Control({{"cmd", "credentials"}, {"tokens", {{"acc1", "acc-secret"}}}});
        app.OnApp([] {
            DataManager& data = *DataManager::ms_this;
            data.SetSignedIn(true);
            data.SetOauthAccessToken(String(L"acc1"));
            data.SetOauthAccessTokenSecret(String(L"acc-secret"));
            data.SetCountryCode(String(L"GB"));
        });
        app.Open(FORM_TYPE_FEATURED, false);
    }

    static AppSetup Setup()
    {
        AppSetup setup;
        setup.commonPictures = {"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL",
                                "RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL",
                                "RES_MYPAGE_NOCARD_ICON",
                                "RES_MYPAGE_CARD_ICON",
                                "RES_COMMON_IMAGE_MELVORA_BAR_BG",
                                "RES_COMMON_IMAGE_SELECT_ALL_BG",
                                "RES_COMMON_IMAGE_SELECT_POPUP_BG"};
        return setup;
    }

    // The payment list opened with the stand-in's answer to the card list; waits for it.
    void OpenPayment(const json& answer)
    {
        fixture.Control({{"cmd", "reset"}});
        fixture.Script(kCardListPath, json::array({answer}));
        app.Open(FORM_TYPE_PAYMENT_INFO);
        app.host.WaitFor([&] { return Calls(kCardListPath) == 1 && PopupId() == 0; });
    }
    bool TapPaymentRow(int row)
    {
        const Kwd::Graphics::Rectangle list =
            On<PaymentInfoForm>([](PaymentInfoForm& f) { return f.GetListView()->ScreenBounds(); });
        return app.host.Tap(list.x + 200, list.y + 100 * row + 50);
    }
    std::vector<bool> PaymentMarks()
    {
        return On<PaymentInfoForm>([](PaymentInfoForm& f) {
            std::vector<bool> marks;
            for (int i = 0; i < f.GetListView()->GetItemCount(); ++i) {
                marks.push_back(f.GetListView()->IsItemChecked(i));
            }
            return marks;
        });
    }
    std::vector<bool> DefaultFlags()
    {
        std::vector<bool> flags;
        app.OnApp([&] {
            for (int i = 0; i < DataManager::ms_this->GetUserCardCount(); ++i) {
                flags.push_back(DataManager::ms_this->GetUserCardAt(i)->bDefault);
            }
        });
        return flags;
    }
    int FooterItems()
    {
        int count = 0;
        app.OnApp([&] { count = FormManager::ms_this->m_pFrame->GetCurrentForm()->GetFooter()->GetItemCount(); });
        return count;
    }
    void Fill(const AddCardForm::Values& values)
    {
        app.OnApp([&] {
            auto* form = dynamic_cast<AddCardForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
            for (int i = 0; form != nullptr && i < AddCardForm::VALUE_COUNT; ++i) {
                form->GetField(AddCardForm::Value(i))->SetText(values[static_cast<std::size_t>(i)]);
            }
        });
    }
    AddCardForm::Values Typed()
    {
        return On<AddCardForm>([](AddCardForm& f) {
            AddCardForm::Values values;
            for (int i = 0; i < AddCardForm::VALUE_COUNT; ++i) {
                values[static_cast<std::size_t>(i)] = f.GetField(AddCardForm::Value(i))->GetText();
            }
            return values;
        });
    }
    // The card type chosen through its list, by taps.
    bool ChooseType(int row)
    {
        if (!TapControl(On<AddCardForm>([](AddCardForm& f) { return f.GetCardTypeButton(); })) ||
            !app.host.WaitFor([&] { return app.CurrentType() == FORM_TYPE_CARD_TYPE; })) {
            return false;
        }
        const Kwd::Graphics::Rectangle list =
            On<CardTypeForm>([](CardTypeForm& f) { return f.GetListView()->ScreenBounds(); });
        return app.host.Tap(list.x + 200, list.y + 100 * row + 50) &&
               app.host.WaitFor([&] { return app.CurrentType() == FORM_TYPE_ADD_CARD; });
    }
    std::string TypeButtonText()
    {
        return On<AddCardForm>([](AddCardForm& f) { return f.GetCardTypeButton()->GetText().ToUtf8(); });
    }
    bool CloseKeypad()
    {
        const bool open = On<AddCardForm>([](AddCardForm& f) {
            for (int i = 0; i < AddCardForm::VALUE_COUNT; ++i) {
                if (f.GetField(AddCardForm::Value(i))->IsKeypadOpened()) {
                    return true;
                }
            }
            return false;
        });
        return !open || app.host.Key(Kwd::Ui::KEY_BACK);
    }
    int CardTypeCount()
    {
        int count = 0;
        app.OnApp([&] { count = DataManager::ms_this->GetPaymentCardTypeCount(); });
        return count;
    }
    bool Snapshot(const char* golden)
    {
        const std::string shot = app.host.DeviceFolder() + "/" + golden;
        return app.host.Snapshot(shot) && kwdhost::MatchesGolden(shot, std::string(ORVANE_GOLDEN_DIR) + "/" + golden);
    }
};

}  // namespace

TEST(PaymentInfoForm, TheDefaultCardIsMarkedAndATapOnAnotherAsksForIt)
{
    CardScreen screen;
    // No card: the empty list's picture and text, and no removal item.
    screen.OpenPayment(CardReply("<cards/>"));
    EXPECT_EQ(screen.On<PaymentInfoForm>([](PaymentInfoForm& f) { return f.GetCards().size(); }), 0u);
    EXPECT_EQ(screen.FooterItems(), 1);
    EXPECT_TRUE(screen.Snapshot("payment_no_cards.png"));
    screen.app.Back();

    screen.OpenPayment(kTwoCards);
    ASSERT_EQ(screen.PaymentMarks(), (std::vector<bool>{true, false}));
    EXPECT_EQ(screen.FooterItems(), 2);
    EXPECT_TRUE(screen.Snapshot("payment_cards.png"));
    // The default card again: nothing is sent and the mark stays.
    ASSERT_TRUE(screen.TapPaymentRow(0));
    screen.app.host.Advance(500);
    EXPECT_EQ(screen.Calls(kCardSelectPath), 0u);
    EXPECT_EQ(screen.PaymentMarks(), (std::vector<bool>{true, false}));

    // The other card: asked for, signed, and marked once the service took it.
    ASSERT_TRUE(screen.TapPaymentRow(1));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kCardSelectPath) == 1 && screen.PopupId() == 0; }));
    EXPECT_EQ(StoreScreen::Param(screen.fixture.RequestsTo(kCardSelectPath)[0], "cardId"), "C2");
    EXPECT_EQ(screen.RefusedSignatures(), "");
    EXPECT_EQ(screen.DefaultFlags(), (std::vector<bool>{false, true}));
    EXPECT_EQ(screen.PaymentMarks(), (std::vector<bool>{false, true}));

    // Refused, unreadable, or the connection gone: the box for an unreadable reply (kind 1)
    // only, and the marks stay on C2.
    struct Refusal {
        const char* name;
        json answer;
        bool box;
    };
    const Refusal refusals[] = {{"server error", kCardServerError, false},
                                {"unreadable", kCardUnreadable, true},
                                {"dropped", kCardDropped, false}};
    for (const Refusal& row : refusals) {
        SCOPED_TRACE(row.name);
        screen.fixture.Control({{"cmd", "reset"}});
        screen.fixture.Script(kCardSelectPath, json::array({row.answer, row.answer, row.answer, row.answer}));
        ASSERT_TRUE(screen.TapPaymentRow(0));
        ASSERT_TRUE(
            screen.app.host.WaitFor([&] { return screen.Calls(kCardSelectPath) >= 1 && screen.PopupId() == 0; }));
        if (row.box) {
            ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(kNetworkBox); }));
            screen.app.host.Advance(2000);
        }
        EXPECT_EQ(screen.DefaultFlags(), (std::vector<bool>{false, true}));
        EXPECT_EQ(screen.PaymentMarks(), (std::vector<bool>{false, true}));
        EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_PAYMENT_INFO);
    }
}

TEST(PaymentInfoForm, ThePlayerButtonFollowsTheBasicPlayerAndOpensThePlayer)
{
    CardScreen screen;
    screen.OpenPayment(kTwoCards);
    auto buttonSet = [&] {
        return screen.On<PaymentInfoForm>(
            [](PaymentInfoForm& f) { return f.GetHeader()->IsButtonSet(Kwd::Ui::Controls::BUTTON_POSITION_LEFT); });
    };
    EXPECT_FALSE(buttonSet());
    struct Event {
        const char* name;
        MusicPlayerType type;
        MusicPlayerState state;
        bool shown;
    };
    const Event events[] = {
        {"preview playing: not the basic player", E_PLAYER_TYPE_PREVIEW, E_PLAYER_STATE_PLAYING, false},
        {"basic playing", E_PLAYER_TYPE_BASIC, E_PLAYER_STATE_PLAYING, true},
        {"basic paused keeps it", E_PLAYER_TYPE_BASIC, E_PLAYER_STATE_PAUSED, true},
        {"preview stopped keeps it", E_PLAYER_TYPE_PREVIEW, E_PLAYER_STATE_STOPPED, true},
        {"basic stopped", E_PLAYER_TYPE_BASIC, E_PLAYER_STATE_STOPPED, false},
        {"basic playing again", E_PLAYER_TYPE_BASIC, E_PLAYER_STATE_PLAYING, true},
    };
    for (const Event& event : events) {
        SCOPED_TRACE(event.name);
        screen.app.OnApp([&] {
            if (auto* form = dynamic_cast<PaymentInfoForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm())) {
                form->OnPlayerStateChanged(event.type, nullptr, event.state);
            }
        });
        EXPECT_EQ(buttonSet(), event.shown);
    }
    Kwd::Graphics::Rectangle header;
    screen.app.OnApp([&] { header = FormManager::ms_this->m_pFrame->GetCurrentForm()->GetHeader()->ScreenBounds(); });
    ASSERT_TRUE(screen.app.host.Tap(header.x + 40, header.y + header.height / 2));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_PLAYER; }));
}

TEST(PaymentInfoForm, AFailedCardListTellsAndGoesBack)
{
    CardScreen screen;
    struct Row {
        const char* name;
        json answer;
    };
    const Row rows[] = {{"server error", kCardServerError}, {"unreadable", kCardUnreadable}, {"dropped", kCardDropped}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        screen.fixture.Control({{"cmd", "reset"}});
        screen.fixture.Script(kCardListPath, json::array({row.answer, row.answer, row.answer, row.answer}));
        screen.app.Open(FORM_TYPE_PAYMENT_INFO);
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(kNetworkBox); }));
        screen.app.host.Advance(2000);
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_FEATURED; }));
        EXPECT_EQ(screen.PopupId(), 0);
    }
}

namespace {

// The add-card screen opened over the featured tab, the card types answered.
class AddCardScreen : public CardScreen {
public:
    AddCardScreen()
    {
        fixture.Script(kCardTypePath, json::array({kCardTypes}));
        app.Open(FORM_TYPE_ADD_CARD);
        app.host.WaitFor([&] { return CardTypeCount() == 2 && PopupId() == 0; });
    }
};

AddCardForm::Values CompleteCard()
{
    AddCardForm::Values values;
    values[AddCardForm::HOLDER_NAME] = String(L"Ann Holder");
    values[AddCardForm::CARD_NUMBER] = String(L"4929000011112222");
    values[AddCardForm::POST_CODE] = String(L"12345");
    values[AddCardForm::START_MONTH] = String(L"01");
    values[AddCardForm::START_YEAR] = String(L"2024");
    values[AddCardForm::EXPIRY_MONTH] = String(L"07");
    values[AddCardForm::EXPIRY_YEAR] = String(L"2027");
    values[AddCardForm::VALIDATION_NUMBER] = String(L"321");
    return values;
}

}  // namespace

TEST(AddCardForm, RequiredInputsAreAskedForInOrderAndNothingElseIsChecked)
{
    AddCardScreen screen;
    EXPECT_EQ(screen.Calls(kCardTypePath), 1u);
    EXPECT_TRUE(screen.Snapshot("add_card.png"));
    struct Row {
        const char* name;
        std::vector<AddCardForm::Value> empty;
        bool typeChosen;
        const char* message;
        // The input focused after the OK; -1 the card type (the panel scrolled to it).
        int focused;
    };
    const Row rows[] = {
        {"nothing",
         {AddCardForm::HOLDER_NAME, AddCardForm::CARD_NUMBER, AddCardForm::POST_CODE, AddCardForm::EXPIRY_MONTH,
          AddCardForm::EXPIRY_YEAR, AddCardForm::VALIDATION_NUMBER},
         false,
         "Enter the card holder",
         AddCardForm::HOLDER_NAME},
        {"no type", {}, false, "Choose the card type", -1},
        {"no number", {AddCardForm::CARD_NUMBER}, true, "Enter the card number", AddCardForm::CARD_NUMBER},
        {"no post code", {AddCardForm::POST_CODE}, true, "Enter the post code", AddCardForm::POST_CODE},
        {"no expiry month", {AddCardForm::EXPIRY_MONTH}, true, "Enter the expiry date", AddCardForm::EXPIRY_MONTH},
        {"no expiry year", {AddCardForm::EXPIRY_YEAR}, true, "Enter the expiry date", AddCardForm::EXPIRY_YEAR},
        {"no security code",
         {AddCardForm::VALIDATION_NUMBER},
         true,
         "Enter the security code",
         AddCardForm::VALIDATION_NUMBER},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AddCardForm::Values values = CompleteCard();
        for (AddCardForm::Value v : row.empty) {
            values[v] = String();
        }
        screen.Fill(values);
        screen.app.OnApp([&] {
            DataManager::ms_this->m_selectedCardTypeIndex = row.typeChosen ? 0 : -1;
            auto* form = dynamic_cast<AddCardForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
            form->GetCardTypeButton()->SetText(String(row.typeChosen ? L"Vorncard" : L"Card type"));
            form->GetScrollPanel()->SetScrollPosition(0);
        });
        ASSERT_TRUE(screen.TapFooter(0));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(row.message); }));
        ASSERT_TRUE(screen.TapBoxOk());
        screen.app.host.RunUntilIdle();
        if (row.focused >= 0) {
            EXPECT_TRUE(screen.On<AddCardForm>(
                [&](AddCardForm& f) { return f.GetField(AddCardForm::Value(row.focused))->IsKeypadOpened(); }));
        } else {
            EXPECT_EQ(screen.On<AddCardForm>([](AddCardForm& f) { return f.GetScrollPanel()->GetScrollPosition(); }),
                      screen.On<AddCardForm>([](AddCardForm& f) { return f.GetCardTypeScrollPosition(); }));
        }
        ASSERT_TRUE(screen.CloseKeypad());
        EXPECT_EQ(screen.Calls(kCardAddPath), 0u);
        EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_ADD_CARD);
    }
    // A number of three digits and no start date or issue number: nothing more is asked.
    AddCardForm::Values shortCard = CompleteCard();
    shortCard[AddCardForm::CARD_NUMBER] = String(L"123");
    shortCard[AddCardForm::START_MONTH] = String();
    shortCard[AddCardForm::START_YEAR] = String();
    screen.Fill(shortCard);
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Added"); }));
    ASSERT_EQ(screen.Calls(kCardAddPath), 1u);
    EXPECT_EQ(StoreScreen::Param(screen.fixture.RequestsTo(kCardAddPath)[0], "cardNumber"), "123");
    ASSERT_TRUE(screen.TapBoxOk());
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_FEATURED; }));
}

TEST(AddCardForm, TheCardArrivesAsTypedSignedAndTheOldDefaultIsAskedBack)
{
    struct Row {
        const char* name;
        const wchar_t* holder;
        const wchar_t* expiryMonth;
        const char* expiry;
        // The box unticked after a card was chosen as default earlier in the run.
        bool untickAfterChoice;
    };
    const Row rows[] = {
        {"form-body characters in the holder", L"O'Brien & Sons = Ltd", L"7", "20277", true},
        {"escapes and separators", L"a+b%20c;d#e?f/g", L"07", "202707", false},
    };
    CardScreen screen;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        screen.fixture.Control({{"cmd", "reset"}});
        // Asked for only while none are loaded: by the first row.
        screen.fixture.Script(kCardTypePath, json::array({kCardTypes}));
        screen.app.OnApp([&] { DataManager::ms_this->SetCurrentCardID(String(row.untickAfterChoice ? L"C1" : L"")); });
        screen.app.Open(FORM_TYPE_ADD_CARD);
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.CardTypeCount() == 2 && screen.PopupId() == 0; }));
        AddCardForm::Values values = CompleteCard();
        values[AddCardForm::HOLDER_NAME] = String(row.holder);
        values[AddCardForm::EXPIRY_MONTH] = String(row.expiryMonth);
        screen.Fill(values);
        if (row.untickAfterChoice) {
            ASSERT_TRUE(screen.TapControl(screen.On<AddCardForm>([](AddCardForm& f) { return f.GetDefaultCheck(); })));
        }
        // To the type list and back: every value and the tick as they were.
        ASSERT_TRUE(screen.ChooseType(1));
        EXPECT_EQ(screen.Typed(), values);
        EXPECT_EQ(screen.TypeButtonText(), "Other");
        EXPECT_EQ(screen.On<AddCardForm>([](AddCardForm& f) { return f.GetDefaultCheck()->IsSelected(); }),
                  !row.untickAfterChoice);
        ASSERT_TRUE(screen.TapFooter(0));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Added"); }));
        const json added = screen.fixture.RequestsTo(kCardAddPath);
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(screen.RefusedSignatures(), "");
        // Python's form parser reads back each field as typed, and no other.
        std::vector<std::pair<std::string, std::string>> fields;
        for (const auto& pair : added[0]["params"]) {
            if (pair[0].get<std::string>().rfind("oauth_", 0) != 0) {
                fields.emplace_back(pair[0], pair[1]);
            }
        }
        std::sort(fields.begin(), fields.end());
        std::vector<std::pair<std::string, std::string>> expected = {{"cardNumber", "4929000011112222"},
                                                                     {"cardType", "OT"},
                                                                     {"cardHolderName", String(row.holder).ToUtf8()},
                                                                     {"cardExpiryDate", row.expiry},
                                                                     {"cardIssueNumber", ""},
                                                                     {"cardVerificationCode", "321"},
                                                                     {"cardCountry", "GB"},
                                                                     {"cardPostCode", "12345"}};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(fields, expected);
        // The earlier default is asked back before "Added" only when the box was unticked.
        EXPECT_EQ(screen.CallsWith(kCardSelectPath, "cardId", "C1"), row.untickAfterChoice ? 1u : 0u);
        EXPECT_EQ(screen.Calls(kCardSelectPath), row.untickAfterChoice ? 1u : 0u);
        ASSERT_TRUE(screen.TapBoxOk());
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_FEATURED; }));
        int chosen = 0;
        screen.app.OnApp([&] { chosen = DataManager::ms_this->m_selectedCardTypeIndex; });
        EXPECT_EQ(chosen, -1);
    }
    // The card's number, code and holder reached the service only.
    EXPECT_FALSE(screen.AnyFileHolds("4929000011112222"));
    EXPECT_FALSE(screen.LogHolds("4929000011112222"));
    EXPECT_FALSE(screen.LogHolds("O'Brien"));
}

// A switch made while "Added" waits is where the user goes: the added form's back after the box
// does not leave the screen switched to.
TEST(AddCardForm, ASwitchWhileAddedIsToldIsNotUndoneByTheFormsBack)
{
    CardScreen screen;
    screen.fixture.Script(kCardTypePath, json::array({kCardTypes}));
    screen.app.Open(FORM_TYPE_ADD_CARD);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.CardTypeCount() == 2 && screen.PopupId() == 0; }));
    screen.Fill(CompleteCard());
    ASSERT_TRUE(screen.ChooseType(1));
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Added"); }));
    screen.app.Open(FORM_TYPE_CARD_TYPE);
    const std::vector<int> history = screen.app.History();
    ASSERT_TRUE(screen.TapBoxOk());
    screen.app.host.RunUntilIdle();
    EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_CARD_TYPE);
    EXPECT_EQ(screen.app.History(), history);
}

TEST(AddCardForm, AFailedAddKeepsEveryValueAndAnAddedCardIsNeverSentTwice)
{
    AddCardScreen screen;
    screen.app.OnApp([] {
        DataManager::ms_this->m_selectedCardTypeIndex = 0;
        DataManager::ms_this->SetCurrentCardID(String(L"C1"));
    });
    ASSERT_TRUE(screen.ChooseType(0));
    const AddCardForm::Values values = CompleteCard();
    screen.Fill(values);
    // Refused, unreadable or dropped: told, and the form keeps what was typed.
    const json failures[] = {kCardServerError, kCardUnreadable, kCardDropped};
    for (const json& failure : failures) {
        SCOPED_TRACE(failure.dump());
        screen.fixture.Control({{"cmd", "reset"}});
        screen.fixture.Script(kCardAddPath, json::array({failure, failure, failure, failure}));
        ASSERT_TRUE(screen.TapFooter(0));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Request failed"); }));
        ASSERT_TRUE(screen.TapBoxOk());
        screen.app.host.RunUntilIdle();
        EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_ADD_CARD);
        EXPECT_EQ(screen.Typed(), values);
        EXPECT_EQ(screen.PopupId(), 0);
        EXPECT_EQ(screen.Calls(kCardSelectPath), 0u);
    }
    // Added, but the old default cannot be asked back: the card is there, so the form ends.
    screen.fixture.Control({{"cmd", "reset"}});
    ASSERT_TRUE(screen.TapControl(screen.On<AddCardForm>([](AddCardForm& f) { return f.GetDefaultCheck(); })));
    screen.fixture.Script(kCardSelectPath, json::array({kCardUnreadable}));
    ASSERT_TRUE(screen.TapFooter(0));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(kNetworkBox); }));
    screen.app.host.Advance(2000);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown("Added"); }));
    ASSERT_TRUE(screen.TapBoxOk());
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_FEATURED; }));
    EXPECT_EQ(screen.Calls(kCardAddPath), 1u);
    EXPECT_EQ(screen.CallsWith(kCardSelectPath, "cardId", "C1"), 1u);
}

TEST(AddCardForm, CardTypesThatCannotBeHadAreToldAndTheFormStays)
{
    CardScreen screen;
    screen.fixture.Script(kCardTypePath, json::array({kCardUnreadable, kCardTypes}));
    screen.app.Open(FORM_TYPE_ADD_CARD);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.BoxShown(kNetworkBox); }));
    screen.app.host.Advance(2000);
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.PopupId() == 0; }));
    EXPECT_EQ(screen.app.CurrentType(), FORM_TYPE_ADD_CARD);
    // Cancel, and the back key alike, forget the chosen type and go back.
    for (const bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "cancel");
        if (backKey) {
            screen.app.Open(FORM_TYPE_ADD_CARD);
            // The form up and its card types in (their wait box takes the key meanwhile): the
            // app holding the types, not the request seen, says the answer was taken.
            ASSERT_TRUE(screen.app.host.WaitFor([&] {
                int types = 0;
                screen.app.OnApp([&] { types = DataManager::ms_this->GetPaymentCardTypeCount(); });
                return screen.app.CurrentType() == FORM_TYPE_ADD_CARD && types == 2 && screen.PopupId() == 0;
            }));
            ASSERT_TRUE(screen.app.host.RunUntilIdle());
        }
        screen.app.OnApp([] { DataManager::ms_this->m_selectedCardTypeIndex = 0; });
        ASSERT_TRUE(backKey ? screen.app.host.Key(Kwd::Ui::KEY_BACK) : screen.TapFooter(1));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_FEATURED; }));
        int chosen = 0;
        screen.app.OnApp([&] { chosen = DataManager::ms_this->m_selectedCardTypeIndex; });
        EXPECT_EQ(chosen, -1);
    }
}

namespace {

// The removal opened from the payment list of three cards.
class RemoveCardScreen : public CardScreen {
public:
    RemoveCardScreen() { OpenRemoval(); }
    void OpenRemoval()
    {
        OpenPayment(CardReply(CardsXml(3, 0)));
        TapFooter(1);
        app.host.WaitFor([&] { return app.CurrentType() == FORM_TYPE_REMOVE_CARD; });
    }
    // Group 0 holds the select-all row, group 1 the cards; both headers are 0 high.
    bool TapRow(int group, int item)
    {
        const Kwd::Graphics::Rectangle list =
            On<RemoveCardForm>([](RemoveCardForm& f) { return f.GetListView()->ScreenBounds(); });
        return app.host.Tap(list.x + 200, list.y + (group == 0 ? 0 : 100 + 100 * item) + 50);
    }
    // The select-all mark, then each card's.
    std::vector<bool> Marks()
    {
        return On<RemoveCardForm>([](RemoveCardForm& f) {
            std::vector<bool> marks{f.GetListView()->IsItemChecked(0, 0)};
            for (int i = 0; i < 3; ++i) {
                marks.push_back(f.GetListView()->IsItemChecked(1, i));
            }
            return marks;
        });
    }
    bool RemoveEnabled()
    {
        return On<RemoveCardForm>([](RemoveCardForm& f) { return f.GetFooter()->IsItemEnabled(0); });
    }
};

}  // namespace

TEST(RemoveCardForm, MarksFollowTheSelectAllRowAndTheDeleteItemTheCount)
{
    RemoveCardScreen screen;
    using Marks = std::vector<bool>;
    EXPECT_EQ(screen.Marks(), (Marks{false, false, false, false}));
    EXPECT_FALSE(screen.RemoveEnabled());
    EXPECT_TRUE(screen.Snapshot("remove_cards_none.png"));
    struct Step {
        const char* name;
        int group, item;
        Marks after;
    };
    const Step steps[] = {
        {"select all", 0, 0, {true, true, true, true}},
        {"one card unticked", 1, 1, {false, true, false, true}},
        {"ticked again: all", 1, 1, {true, true, true, true}},
        {"select all unticked", 0, 0, {false, false, false, false}},
        {"one card", 1, 2, {false, false, false, true}},
        {"the other two", 1, 0, {false, true, false, true}},
        {"the last ticks select all", 1, 1, {true, true, true, true}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(screen.TapRow(step.group, step.item));
        screen.app.host.RunUntilIdle();
        EXPECT_EQ(screen.Marks(), step.after);
        EXPECT_EQ(screen.RemoveEnabled(), step.after[1] || step.after[2] || step.after[3]);
    }
    EXPECT_TRUE(screen.Snapshot("remove_cards_all.png"));
    // Cancel sends nothing.
    ASSERT_TRUE(screen.TapFooter(1));
    ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_PAYMENT_INFO; }));
    EXPECT_EQ(screen.Calls(kCardDeletePath), 0u);
}

TEST(RemoveCardForm, EveryTickedCardIsAskedForAndFailuresAreCountedAndTold)
{
    struct Row {
        const char* name;
        std::vector<json> answers;
        const char* told;
    };
    const Row rows[] = {
        {"all removed", {CardReply(""), CardReply(""), CardReply("")}, "Removed"},
        {"one refused", {CardReply(""), kCardServerError, CardReply("")}, "1 could not be removed"},
        {"two gone", {kCardDropped, CardReply(""), kCardUnreadable}, "2 could not be removed"},
    };
    RemoveCardScreen screen;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (screen.app.CurrentType() != FORM_TYPE_REMOVE_CARD) {
            screen.app.Back();
            screen.OpenRemoval();
        }
        screen.fixture.Control({{"cmd", "reset"}});
        screen.fixture.Script(kCardDeletePath, json(row.answers));
        // The list the payment form asks for once it is back.
        screen.fixture.Script(kCardListPath, json::array({CardReply(CardsXml(1, 0))}));
        ASSERT_TRUE(screen.TapRow(0, 0));
        ASSERT_TRUE(screen.TapFooter(0));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.app.CurrentType() == FORM_TYPE_PAYMENT_INFO; }));
        ASSERT_TRUE(screen.app.host.WaitFor([&] { return screen.Calls(kCardListPath) == 1 && screen.PopupId() == 0; }));
        for (const char* id : {"C1", "C2", "C3"}) {
            EXPECT_EQ(screen.CallsWith(kCardDeletePath, "cardId", id), 1u) << id;
        }
        EXPECT_EQ(screen.Calls(kCardDeletePath), 3u);
        EXPECT_EQ(screen.RefusedSignatures(), "");
        EXPECT_EQ(screen.On<PaymentInfoForm>([](PaymentInfoForm& f) { return f.GetNotifyPanel()->GetText().ToUtf8(); }),
                  row.told);
        EXPECT_EQ(screen.On<PaymentInfoForm>([](PaymentInfoForm& f) { return f.GetCards().size(); }), 1u);
    }
}
