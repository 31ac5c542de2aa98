// The bought applications: the list (form 1017) with its pages, Update buttons, update all
// and row taps, and the purchase detail (form 1018) with its request, its facts, its main
// button and the store's update badge; against the stand-in.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/gostra_util.h"
#include "kwd/app/notification_manager.h"
#include "kwd/host/home_screen.h"
#include "kwd/host/write_faults.h"
#include "protocol/gostra_resp.h"
#include "shell/gostra_purchased_detail_form.h"
#include "shell/gostra_purchased_list_form.h"
#include "shell/gostra_standin_views.h"
#include "shell_harness.h"

using Kwd::Base::String;
using Kwd::Graphics::Point;
using nlohmann::json;

namespace {

GostraViewManager& Stack() { return *GostraViewManager::Existing(); }
GostraPurchasedListForm* BoughtList() { return dynamic_cast<GostraPurchasedListForm*>(Stack().CurrentForm()); }
GostraPurchasedDetailForm* BoughtDetail() { return dynamic_cast<GostraPurchasedDetailForm*>(Stack().CurrentForm()); }

using BoughtValues = std::vector<std::pair<std::string, std::string>>;

json BoughtItem(const BoughtValues& values)
{
    json item = json::array();
    for (const auto& [name, value] : values) {
        item.push_back(json::array({name, value}));
    }
    return item;
}

// A bought product B<n>; `more` adds or overrides fields.
BoughtValues Bought(int n, const BoughtValues& more)
{
    BoughtValues values = {{"productID", "B" + std::to_string(n)},
                           {"productName", "Bought " + std::to_string(n)},
                           {"productImgUrl", "http://127.0.0.1:1/img/b" + std::to_string(n) + ".png"},
                           {"averageRating", "6"},
                           {"contentType", "application"},
                           {"GUID", "com.b" + std::to_string(n)},
                           {"version", "2.0"},
                           {"loadType", "1"},
                           {"contentsSize", "1000"},
                           {"installSize", "2000"}};
    for (const auto& field : more) {
        auto same = std::find_if(values.begin(), values.end(), [&](const auto& p) { return p.first == field.first; });
        if (same != values.end()) {
            same->second = field.second;
        } else {
            values.push_back(field);
        }
    }
    return values;
}

json BoughtPage(int first, int count, const std::vector<BoughtValues>& extra = {})
{
    json items = json::array();
    for (int i = 0; i < count; ++i) {
        items.push_back(BoughtItem(Bought(first + i, i < static_cast<int>(extra.size()) ? extra[i] : BoughtValues{})));
    }
    return json::object({{"items", items}});
}

// The phone has com.b1 1.0 and com.b3 2.0 installed and the store's badge at 2.
ShellSetup BoughtSetup()
{
    ShellSetup setup = ReadyStoreSetup();
    setup.packages = "com.b1=1:1.0\ncom.b3=1:2.0\ncom.b5=1:1.0\n";
    setup.settings += "PreDeployment=1\n";
    return setup;
}

bool BoughtAnswered(ShellHarness& shell)
{
    const bool done = shell.WaitFor([&] {
        bool idle = false;
        shell.OnApp([&] { idle = Stack().CurrentForm() != nullptr && Stack().CurrentForm()->ExpectedCount() == 0; });
        return idle;
    });
    shell.Settle();
    return done;
}

int BoughtRowElement(int index, const Point& point)
{
    std::unique_ptr<Kwd::Ui::Controls::ListItemBase> item(BoughtList()->CreateItem(index, 480));
    return item ? item->ElementAt(point) : -2;
}

std::vector<std::string> BoughtBadgeLines(ShellHarness& shell)
{
    std::vector<std::string> lines;
    for (const std::string& line : shell.host.DeviceLog("notifications")) {
        if (line.find("badge") != std::string::npos && line.find("gostra") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Once the store stands on its featured list with nothing in flight.
void BoughtReady(ShellHarness& shell)
{
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    shell.Settle();
}

// The badge number of an app as the notification manager keeps it, and setting it.
int BadgeOf(const wchar_t* appId)
{
    Kwd::App::NotificationManager badges;
    badges.Construct();
    return badges.GetBadgeNumber(String(appId));
}

result SetBadgeOf(const wchar_t* appId, int number)
{
    Kwd::App::NotificationManager badges;
    badges.Construct();
    return badges.NotifyByAppId(String(appId), number);
}

// A download address answer for `productId`.
std::unique_ptr<CGostraRespSpecBase> AddressAnswer(EGostraXmlFunctionId function, const std::string& productId,
                                                   const std::string& uri)
{
    std::unique_ptr<CGostraRespSpecBase> address = GostraNewResponseFor(function);
    address->SetFunctionId(function);
    address->AddValue("productID", productId);
    address->AddValue("downloadURI", uri);
    return address;
}

// Installs go to a card with room for the small ones only; the phone has room.
ShellSetup SmallCardSetup()
{
    ShellSetup setup = BoughtSetup();
    setup.profile = "[storage]\nStoragecard=5000000\n[settings]\nAppInstallLocation=External\n";
    return setup;
}

// A marked update too big for the card.
const BoughtValues kHugeUpdate = {{"updateClsf", "Y"}, {"contentsSize", "10000000"}, {"installSize", "0"}};

// Answers the install-location question that must be showing.
void AnswerInstallLocation(ShellHarness& shell, GostraReturnValueId value)
{
    shell.OnApp([&] {
        ASSERT_NE(Stack().CurrentPopup(), nullptr);
        ASSERT_EQ(Stack().CurrentPopup()->PopupId(), GOSTRA_POPUP_CHANGE_INSTALL_LOCATION);
        Stack().CurrentPopup()->SetReturnValue(value);
        Stack().ClosePopup(GOSTRA_POPUP_ANY);
    });
    ASSERT_TRUE(BoughtAnswered(shell));
}

const Point kBoughtUpdateButton(400, 50);

}  // namespace

TEST(StoreBoughtList, PagesRowsUpdateButtonsAndTaps)
{
    // A widget and a font besides the apps: the installed packages the list request names.
    ShellSetup setup = BoughtSetup();
    setup.packages += "com.w9=2:1.5\nfont.x=256:1.0\n";
    ShellHarness shell(setup);
    BoughtReady(shell);
    // B1 installed older with the mark: Update. B2 not installed, load type 1, marked: Update.
    // B3 installed at the offered version, marked: none. B4 bought (load type 2) with an order.
    // B5 installed older but not marked, and without a picture: none. B6 rented, B7 bought
    // without an order, B8 bought on trial. B9, B10 and B11 not installed and marked: only
    // load types other than 0, 2 and 3 are updates.
    const std::vector<BoughtValues> first = {{{"updateClsf", "Y"}, {"orderID", "O1"}},
                                             {{"updateClsf", "Y"}},
                                             {{"updateClsf", "Y"}},
                                             {{"loadType", "2"}, {"orderID", "O4"}},
                                             {{"productImgUrl", ""}},
                                             {{"loadType", "2"}, {"orderID", "O6"}, {"rentalYn", "Y"}},
                                             {{"loadType", "2"}},
                                             {{"loadType", "2"}, {"orderID", "O8"}, {"tnbYn", "Y"}},
                                             {{"loadType", "0"}, {"updateClsf", "Y"}},
                                             {{"loadType", "3"}, {"updateClsf", "Y"}},
                                             {{"loadType", "4"}, {"updateClsf", "Y"}}};
    shell.fixture.Script("purchaseListEx",
                         json::array({BoughtPage(1, 25, first), BoughtPage(26, 25), json::object({{"kind", "drop"}}),
                                      json::object({{"kind", "drop"}}), BoughtPage(51, 0)}));
    // The featured list's footer item opens the list.
    shell.OnApp([&] { Stack().CurrentForm()->HandleButtonAction(GOSTRA_BUTTON_FEATURED_DOWNLOADS); });
    ASSERT_TRUE(BoughtAnswered(shell));
    auto sent = shell.RequestsNamed("purchaseListEx");
    ASSERT_EQ(sent.size(), 1u);
    const std::pair<const char*, const char*> params[] = {{"startNum", "1"},
                                                          {"endNum", "25"},
                                                          {"imgWidth", "128"},
                                                          {"imgHeight", "128"},
                                                          {"contentType", "all"},
                                                          {"predeployed", "1"},
                                                          {"imei", "356938035643809"},
                                                          {"alignOrder", "updated"},
                                                          {"preloadCount", "1"},
                                                          {"postloadCount", "1"},
                                                          {"preloadApp", "com.w9@1.5||"},
                                                          {"postloadApp", "font.x@1.0||"}};
    for (const auto& [name, value] : params) {
        EXPECT_EQ(ShellHarness::Param(sent[0], name), value) << name;
    }
    shell.OnApp([&] {
        ASSERT_NE(BoughtList(), nullptr);
        EXPECT_EQ(BoughtList()->ListViewControl()->GetItemCount(), 26);
        EXPECT_EQ(BoughtList()->OrderIdCount(), 25);
        const int updateRows[] = {0, 1, 10};
        for (int row : updateRows) {
            EXPECT_EQ(BoughtRowElement(row, kBoughtUpdateButton), GOSTRA_PURCHASED_ROW_UPDATE_BUTTON) << row;
        }
        for (int row : {2, 3, 4, 8, 9}) {
            EXPECT_NE(BoughtRowElement(row, kBoughtUpdateButton), GOSTRA_PURCHASED_ROW_UPDATE_BUTTON) << row;
        }
        // B5 came without a picture: its row stands, with the stand-in icon.
        EXPECT_EQ(BoughtRowElement(4, Point(50, 50)), GOSTRA_PRODUCT_ROW_ICON);
        // The first Update button drawn brought the update-all footer.
        EXPECT_TRUE(BoughtList()->UpdateAllShown());
        ASSERT_EQ(BoughtList()->GetFooter()->GetItemCount(), 1);
        EXPECT_EQ(BoughtList()->GetFooter()->GetItemAt(0)->GetActionId(), GOSTRA_BUTTON_UPDATE_ALL);
        EXPECT_EQ(BoughtRowElement(25, Point(240, 50)), GOSTRA_PRODUCT_ROW_MORE);
        BoughtList()->OnListViewItemStateChanged(*BoughtList()->ListViewControl(), 25, -1,
                                                 Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
    });
    ASSERT_TRUE(BoughtAnswered(shell));
    sent = shell.RequestsNamed("purchaseListEx");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(ShellHarness::Param(sent[1], "startNum"), "26");
    EXPECT_EQ(ShellHarness::Param(sent[1], "endNum"), "50");
    // The third page is cut twice (the engine tries once more): the rows stay and the
    // get-more row offers the same page again, which then comes empty.
    for (const std::size_t asked : {std::size_t{4}, std::size_t{5}}) {
        shell.OnApp([&] {
            EXPECT_EQ(BoughtList()->ListViewControl()->GetItemCount(), 51);
            EXPECT_EQ(BoughtList()->MoreState(), 1);
            BoughtList()->OnListViewItemStateChanged(*BoughtList()->ListViewControl(), 50, -1,
                                                     Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
        });
        ASSERT_TRUE(BoughtAnswered(shell));
        shell.OnApp([&] {
            if (Stack().CurrentPopup() != nullptr) {
                Stack().CurrentPopup()->SetReturnValue(7001);
                Stack().ClosePopup(GOSTRA_POPUP_ANY);
            }
        });
        shell.Settle();
        sent = shell.RequestsNamed("purchaseListEx");
        ASSERT_EQ(sent.size(), asked);
        EXPECT_EQ(ShellHarness::Param(sent.back(), "startNum"), "51");
        EXPECT_EQ(ShellHarness::Param(sent.back(), "endNum"), "75");
    }
    // The empty third page takes the get-more row away.
    shell.OnApp([&] { EXPECT_EQ(BoughtList()->ListViewControl()->GetItemCount(), 50); });

    // A tap opens the form that fits the row, with the product and, for 1018, the order.
    struct Tap {
        int row;
        GostraFormId form;
        const char* product;
        const char* order;  // null: no order parameter
    };
    for (const Tap& tap :
         {Tap{3, GOSTRA_FORM_PURCHASED_DETAIL, "B4", "O4"}, Tap{0, GOSTRA_FORM_MINI_PRODUCT_DETAIL, "B1", nullptr},
          Tap{5, GOSTRA_FORM_PRODUCT_DETAIL, "B6", nullptr}, Tap{6, GOSTRA_FORM_MINI_PRODUCT_DETAIL, "B7", nullptr},
          Tap{7, GOSTRA_FORM_PRODUCT_DETAIL, "B8", nullptr}}) {
        SCOPED_TRACE(tap.product);
        shell.OnApp([&] {
            BoughtList()->OnListViewItemStateChanged(*BoughtList()->ListViewControl(), tap.row, -1,
                                                     Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
            ASSERT_EQ(Stack().CurrentForm()->FormId(), tap.form);
            String product, order;
            Stack().CurrentForm()->ViewParam().GetParam(VP_PRODUCT_ID, product);
            EXPECT_EQ(product, String(tap.product));
            const bool hasOrder = !IsFailed(Stack().CurrentForm()->ViewParam().GetParam(VP_ORDER_ID, order));
            EXPECT_EQ(hasOrder, tap.order != nullptr);
            if (tap.order != nullptr) {
                EXPECT_EQ(order, String(tap.order));
            }
        });
        shell.Settle();
        shell.OnApp([&] { Stack().RemoveForm(false); });
        shell.Settle();
    }
}

TEST(StoreBoughtList, UpdateAllAsksForEachUpdatableRowOrSaysThereIsNone)
{
    ShellHarness shell(BoughtSetup());
    BoughtReady(shell);
    // B1 installed older and marked, B2 not installed (load type 1) and marked: two updates.
    // B3 marked at the offered version, B4 unmarked: none. B5 bought (load type 2, order O5),
    // installed older and marked: its own "download".
    shell.fixture.Script("purchaseListEx",
                         json::array({BoughtPage(1, 5,
                                                 {{{"updateClsf", "Y"}},
                                                  {{"updateClsf", "Y"}},
                                                  {{"updateClsf", "Y"}},
                                                  {},
                                                  {{"loadType", "2"}, {"orderID", "O5"}, {"updateClsf", "Y"}}}),
                                      BoughtPage(3, 1, {{{"updateClsf", "Y"}}})}));
    shell.fixture.Script("download", OneAnswer({{"productID", "B5"}, {"downloadURI", shell.StoreUrl() + "/p/b5"}}));
    shell.OnApp([&] {
        SetBadgeOf(L"gostra", 2);
        ASSERT_EQ(Stack().StackForm(GOSTRA_FORM_PURCHASED_LIST, nullptr), E_SUCCESS);
    });
    ASSERT_TRUE(BoughtAnswered(shell));
    // No: nothing is asked.
    std::thread no([&] { shell.OnApp([&] { BoughtList()->HandleButtonAction(GOSTRA_BUTTON_UPDATE_ALL); }); });
    ASSERT_TRUE(shell.WaitFor([&] { return shell.LogHas("update all: asking"); }));
    shell.host.Key(Kwd::Ui::KEY_BACK);
    no.join();
    shell.Settle();
    EXPECT_TRUE(shell.RequestsNamed("download").empty());
    EXPECT_TRUE(shell.RequestsNamed("downloadEx").empty());
    // Yes (the box's left button): "download" with the order for the bought one, "downloadEx"
    // "update" for the other.
    std::thread yes([&] { shell.OnApp([&] { BoughtList()->HandleButtonAction(GOSTRA_BUTTON_UPDATE_ALL); }); });
    ASSERT_TRUE(shell.WaitFor([&] {
        int asked = 0;
        for (const std::string& line : shell.LogLines()) {
            asked += line.find("update all: asking") != std::string::npos;
        }
        return asked == 2;
    }));
    shell.host.Tap(130, 518);
    yes.join();
    ASSERT_TRUE(BoughtAnswered(shell));
    const auto updates = shell.RequestsNamed("downloadEx");
    ASSERT_EQ(updates.size(), 2u);
    // Both go at once; the engine may put them on the wire in either order.
    std::vector<std::string> updated;
    for (const auto& update : updates) {
        updated.push_back(ShellHarness::Param(update, "productID"));
        EXPECT_EQ(ShellHarness::Param(update, "downloadType"), "update");
    }
    std::sort(updated.begin(), updated.end());
    EXPECT_EQ(updated, (std::vector<std::string>{"B1", "B2"}));
    const auto bought = shell.RequestsNamed("download");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(bought[0], "productID"), "B5");
    EXPECT_EQ(ShellHarness::Param(bought[0], "orderID"), "O5");
    // The bought one's address lowered the store's badge by one and took its mark away.
    EXPECT_EQ(BoughtBadgeLines(shell), (std::vector<std::string>{"badge\tgostra\t2", "badge\tgostra\t1"}));
    shell.OnApp([&] {
        EXPECT_EQ(BadgeOf(L"gostra"), 1);
        EXPECT_FALSE(BoughtList()->GetPurchasedProductElement(4)->GetUpdateFlag());
        EXPECT_NE(BoughtRowElement(4, kBoughtUpdateButton), GOSTRA_PURCHASED_ROW_UPDATE_BUTTON);
        EXPECT_EQ(BoughtRowElement(1, kBoughtUpdateButton), GOSTRA_PURCHASED_ROW_UPDATE_BUTTON);
        // An address for a product the list does not hold starts nothing.
        std::unique_ptr<CGostraRespSpecBase> stray =
            AddressAnswer(EGOSTRA_FUNC_DOWNLOAD_EX, "Z9", "http://127.0.0.1:1/z9");
        EXPECT_EQ(BoughtList()->FillForm(stray.get()), E_FAILURE);
        EXPECT_FALSE(Stack().ContainsProductIdByTransactionId(String(L"Z9")));
    });

    // A list with nothing to update: error 0 with the no-updates text, nothing sent.
    shell.OnApp([&] {
        Stack().RemoveForm(false);
        ASSERT_EQ(Stack().StackForm(GOSTRA_FORM_PURCHASED_LIST, nullptr), E_SUCCESS);
    });
    ASSERT_TRUE(BoughtAnswered(shell));
    const std::size_t before = shell.RequestsNamed("downloadEx").size();
    shell.OnApp([&] {
        EXPECT_FALSE(BoughtList()->UpdateAllShown());
        EXPECT_EQ(BoughtList()->SendUpdateAllRequest(), E_SUCCESS);
        ASSERT_NE(Stack().CurrentPopup(), nullptr);
        EXPECT_EQ(Stack().CurrentPopup()->PopupId(), GOSTRA_POPUP_ERROR);
        int code = -1;
        String text;
        Stack().CurrentPopup()->ViewParam().GetParam(VP_ERROR_CODE, code);
        Stack().CurrentPopup()->ViewParam().GetParam(VP_MESSAGE_TEXT, text);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(text, GostraViewUtil::LocalizedString(L"IDS_VENDRA_BUTTON_NO_UPDATES"));
    });
    shell.Settle();
    EXPECT_EQ(shell.RequestsNamed("downloadEx").size(), before);
}

TEST(StoreBoughtDetail, AsksForTheOrderShowsItsFactsAndTheRightButton)
{
    ShellSetup setup = BoughtSetup();
    setup.packages += "com.w=2:1.0\ncom.t=16:1.0\n";
    ShellHarness shell(setup);
    BoughtReady(shell);
    // Without its order the form asks nothing.
    shell.OnApp([&] {
        GostraViewParam param;
        param.AddParam(VP_PRODUCT_ID, String(L"B1"));
        Stack().StackForm(GOSTRA_FORM_PURCHASED_DETAIL, &param);
    });
    shell.Settle();
    EXPECT_TRUE(shell.RequestsNamed("purchaseDetail").empty());
    shell.OnApp([&] { Stack().RemoveAllForms(1); });
    shell.Settle();

    struct Row {
        const char* name;
        BoughtValues answer;
        const char* lastLines;  // the voucher line's end, after the compatible OS line
        const wchar_t* title;
        int action;
        const char* oldPrice;  // formatted in the answer's currency, or " " for none
    };
    const Row rows[] = {
        {"NoOsNoVoucher",
         {{"GUID", "com.b1"}, {"version", "2.0"}, {"updateClsf", "Y"}, {"normalPrice", "3"}, {"paymentAmount", "3"}},
         "nuvra 1.0",
         L"IDS_VENDRA_SK_UPDATE",
         GOSTRA_ACTION_GET,
         " "},
        {"InstalledWidget",
         {{"GUID", "com.w"},
          {"contentType", "widget"},
          {"version", "1.0"},
          {"compatibleOS", "2.1"},
          {"couponName", "Spring"},
          {"normalPrice", "3"},
          {"paymentAmount", "2"}},
         "nuvra 2.1",
         L"IDS_VENDRA_BODY_INSTALLED_M_NOUN",
         -1,
         "3"},
        {"InstalledTheme",
         {{"GUID", "com.t"}, {"contentType", "theme"}, {"version", "1.0"}},
         "nuvra 1.0",
         L"IDS_VENDRA_SK_SET",
         GOSTRA_ACTION_APPLY,
         " "},
        {"NotInstalled",
         {{"GUID", "com.none"}, {"version", "1.0"}, {"loadType", "2"}},
         "nuvra 1.0",
         L"IDS_VENDRA_BUTTON_GET",
         GOSTRA_ACTION_GET,
         " "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The row's own values first: a reader takes the first of a name.
        BoughtValues answer = row.answer;
        for (const auto& value : BoughtValues{{"productID", "B1"},
                                              {"productName", "Bought 1"},
                                              {"currencyUnit", "EUR"},
                                              {"contentType", "application"},
                                              {"loadType", "1"},
                                              {"normalPrice", "3"},
                                              {"purchaseDate", "2011;4;2"},
                                              {"settlementType", "Card"}}) {
            answer.push_back(value);
        }
        shell.fixture.Script("purchaseDetail", OneAnswer(answer));
        const std::size_t before = shell.RequestsNamed("purchaseDetail").size();
        shell.OnApp([&] {
            GostraViewParam param;
            param.AddParam(VP_PRODUCT_ID, String(L"B1"));
            param.AddParam(VP_ORDER_ID, String(L"O1"));
            ASSERT_EQ(Stack().StackForm(GOSTRA_FORM_PURCHASED_DETAIL, &param), E_SUCCESS);
        });
        ASSERT_TRUE(BoughtAnswered(shell));
        const auto sent = shell.RequestsNamed("purchaseDetail");
        ASSERT_EQ(sent.size(), before + 1);
        for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{{"productID", "B1"},
                                                                                          {"orderID", "O1"},
                                                                                          {"ordItemSeq", "1"},
                                                                                          {"imgWidth", "256"},
                                                                                          {"imgHeight", "256"}}) {
            EXPECT_EQ(ShellHarness::Param(sent.back(), name), value) << name;
        }
        shell.OnApp([&] {
            ASSERT_NE(BoughtDetail(), nullptr);
            ASSERT_NE(BoughtDetail()->PurchaseInfo(), nullptr);
            const std::string info = BoughtDetail()->PurchaseInfo()->GetText().ToUtf8();
            EXPECT_NE(info.find(row.lastLines), std::string::npos) << info;
            const std::string voucher = info.substr(info.rfind('\n') + 1);
            auto coupon = std::find_if(row.answer.begin(), row.answer.end(),
                                       [](const auto& field) { return field.first == "couponName"; });
            const std::string used = coupon == row.answer.end() ? "-" : coupon->second;
            EXPECT_EQ(voucher.substr(voucher.size() - used.size()), used) << voucher;
            EXPECT_NE(info.find("Card"), std::string::npos);
            String title;
            int action = 0;
            ASSERT_EQ(BoughtDetail()->GetDownloadButtonTitleAndActionId(title, action), E_SUCCESS);
            EXPECT_EQ(title, GostraViewUtil::LocalizedString(row.title));
            EXPECT_EQ(action, row.action);
            String oldPrice, price;
            ASSERT_EQ(BoughtDetail()->GetPriceString(oldPrice, price), E_SUCCESS);
            if (std::string(row.oldPrice) == " ") {
                EXPECT_EQ(oldPrice, String(L" "));
                EXPECT_EQ(price,
                          GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String(L"EUR"), String(L"3")));
            } else {
                EXPECT_EQ(oldPrice,
                          GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String(L"EUR"), String(L"3")));
                EXPECT_EQ(price,
                          GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String(L"EUR"), String(L"2")));
            }
            // Its close button takes it away.
            BoughtDetail()->HandleButtonAction(GOSTRA_ACTION_CLOSE_FORM);
        });
        shell.Settle();
        EXPECT_EQ(shell.TopFormId(), GOSTRA_FORM_FEATURED_LIST);
    }
}

// A download answer for a marked bought product lowers the store's badge once and takes the
// Update offer away; at 0 the badge stays.
TEST(StoreBoughtDetail, ADownloadAnswerLowersTheBadgeOnce)
{
    ShellHarness shell(BoughtSetup());
    BoughtReady(shell);
    for (const int badge : {1, 0}) {
        SCOPED_TRACE(badge);
        shell.fixture.Script("purchaseDetail", OneAnswer({{"productID", "B1"},
                                                          {"productName", "Bought 1"},
                                                          {"GUID", "com.b1"},
                                                          {"version", "2.0"},
                                                          {"contentType", "application"},
                                                          {"loadType", "2"},
                                                          {"updateClsf", "Y"},
                                                          {"realContentSize", "1000"},
                                                          {"installSize", "2000"}}));
        shell.fixture.Script("download", OneAnswer({{"productID", "B1"}, {"downloadURI", shell.StoreUrl() + "/p/b1"}}));
        shell.OnApp([&] {
            SetBadgeOf(L"gostra", badge);
            CGostraUtil::ExistingConfig()->loggedIn = true;
            GostraViewParam param;
            param.AddParam(VP_PRODUCT_ID, String(L"B1"));
            param.AddParam(VP_ORDER_ID, String(L"O1"));
            ASSERT_EQ(Stack().StackForm(GOSTRA_FORM_PURCHASED_DETAIL, &param), E_SUCCESS);
        });
        ASSERT_TRUE(BoughtAnswered(shell));
        const std::size_t asked = shell.RequestsNamed("download").size();
        shell.OnApp([&] {
            EXPECT_TRUE(BoughtDetail()->IsUpdatedOnServer());
            BoughtDetail()->HandleButtonAction(GOSTRA_ACTION_GET);
        });
        ASSERT_TRUE(BoughtAnswered(shell));
        const auto sent = shell.RequestsNamed("download");
        ASSERT_EQ(sent.size(), asked + 1);
        EXPECT_EQ(ShellHarness::Param(sent.back(), "orderID"), "O1");
        shell.OnApp([&] {
            EXPECT_EQ(BadgeOf(L"gostra"), badge == 0 ? 0 : badge - 1);
            EXPECT_FALSE(BoughtDetail()->IsUpdatedOnServer());
            String title;
            int action = 0;
            ASSERT_EQ(BoughtDetail()->GetDownloadButtonTitleAndActionId(title, action), E_SUCCESS);
            EXPECT_NE(title, GostraViewUtil::LocalizedString(L"IDS_VENDRA_SK_UPDATE"));
            Stack().RemoveAllForms(1);
        });
        shell.Settle();
    }
    // One lowering, from 1 to 0; the badge at 0 was only set, never lowered.
    EXPECT_EQ(BoughtBadgeLines(shell),
              (std::vector<std::string>{"badge\tgostra\t1", "badge\tgostra\t0", "badge\tgostra\t0"}));
}

// A room check that fails ends update all where it stands (those before it are asked); the
// single update of that row waits for the install-location answer: yes sends it, no sends
// nothing.
TEST(StoreBoughtList, AFailedRoomCheckStopsUpdateAllAndHoldsTheSingleUpdate)
{
    ShellHarness shell(SmallCardSetup());
    BoughtReady(shell);
    shell.fixture.Script("purchaseListEx",
                         json::array({BoughtPage(6, 3, {{{"updateClsf", "Y"}}, kHugeUpdate, {{"updateClsf", "Y"}}})}));
    shell.OnApp([&] { ASSERT_EQ(Stack().StackForm(GOSTRA_FORM_PURCHASED_LIST, nullptr), E_SUCCESS); });
    ASSERT_TRUE(BoughtAnswered(shell));
    auto asked = [&] {
        std::vector<std::string> ids;
        for (const auto& request : shell.RequestsNamed("downloadEx")) {
            ids.push_back(ShellHarness::Param(request, "productID"));
        }
        return ids;
    };
    shell.OnApp([&] { EXPECT_TRUE(IsFailed(BoughtList()->SendUpdateAllRequest())); });
    ASSERT_TRUE(BoughtAnswered(shell));
    EXPECT_EQ(asked(), std::vector<std::string>{"B6"});
    // No: there is no room; update all remembered nothing to resume.
    AnswerInstallLocation(shell, GOSTRA_RETURN_INSTALL_ELSEWHERE_NO);
    shell.OnApp([&] {
        ASSERT_NE(Stack().CurrentPopup(), nullptr);
        EXPECT_EQ(Stack().CurrentPopup()->PopupId(), GOSTRA_POPUP_ERROR);
        EXPECT_EQ(BoughtList()->WaitingUpdateIndex(), -1);
        EXPECT_TRUE(IsFailed(BoughtList()->PostProcessCheckSizeAvailable()));
        Stack().ClosePopup(GOSTRA_POPUP_ANY);
    });
    shell.Settle();
    EXPECT_EQ(asked(), std::vector<std::string>{"B6"});
    // The row's own Update button: it waits for the answer, and yes sends it.
    shell.OnApp([&] {
        BoughtList()->OnItemStateChanged(*BoughtList()->CustomListControl(), 1, 0, GOSTRA_CUSTOM_ROW_UPDATE_BUTTON,
                                         Kwd::Ui::ITEM_SELECTED);
        EXPECT_EQ(BoughtList()->WaitingUpdateIndex(), 1);
    });
    shell.Settle();
    EXPECT_EQ(asked(), std::vector<std::string>{"B6"});
    AnswerInstallLocation(shell, GOSTRA_RETURN_INSTALL_ELSEWHERE_YES);
    EXPECT_EQ(asked(), (std::vector<std::string>{"B6", "B7"}));
    shell.OnApp([&] { EXPECT_EQ(BoughtList()->WaitingUpdateIndex(), -1); });
    // A row that fits goes at once.
    shell.OnApp([&] {
        BoughtList()->OnItemStateChanged(*BoughtList()->CustomListControl(), 2, 0, GOSTRA_CUSTOM_ROW_UPDATE_BUTTON,
                                         Kwd::Ui::ITEM_SELECTED);
    });
    ASSERT_TRUE(BoughtAnswered(shell));
    EXPECT_EQ(asked(), (std::vector<std::string>{"B6", "B7", "B8"}));
}

// The badge write that fails ends the download answer's step before the download: the mark
// stays, nothing starts, the badge keeps its number; the same answer then goes through.
TEST(StoreBoughtList, AFailedBadgeWriteStartsNoDownloadAndKeepsTheMark)
{
    ShellHarness shell(BoughtSetup());
    BoughtReady(shell);
    shell.fixture.Script(
        "purchaseListEx",
        json::array({BoughtPage(5, 1, {{{"loadType", "2"}, {"orderID", "O5"}, {"updateClsf", "Y"}}})}));
    shell.OnApp([&] {
        SetBadgeOf(L"gostra", 2);
        ASSERT_EQ(Stack().StackForm(GOSTRA_FORM_PURCHASED_LIST, nullptr), E_SUCCESS);
    });
    ASSERT_TRUE(BoughtAnswered(shell));
    std::unique_ptr<CGostraRespSpecBase> address =
        AddressAnswer(EGOSTRA_FUNC_DOWNLOAD, "B5", shell.StoreUrl() + "/p/b5");
    for (const bool fail : {true, false}) {
        SCOPED_TRACE(fail ? "failed write" : "written");
        shell.OnApp([&] {
            if (fail) {
                Kwd::Host::WriteFaults::FailAt(1);
            }
            const result r = BoughtList()->FillForm(address.get());
            Kwd::Host::WriteFaults::Reset();
            EXPECT_EQ(IsFailed(r), fail);
            EXPECT_EQ(BadgeOf(L"gostra"), fail ? 2 : 1);
            EXPECT_EQ(BoughtList()->GetPurchasedProductElement(0)->GetUpdateFlag(), fail);
            EXPECT_EQ(Stack().ContainsProductIdByTransactionId(String(L"B5")), !fail);
        });
        shell.Settle();
    }
}

// 1018's download answer with a write failing at each step in turn: the mark goes only with
// the badge's lowering, never one without the other.
TEST(StoreBoughtDetail, AFailedWriteAtAnyStepKeepsTheMarkAndTheBadgeTogether)
{
    ShellHarness shell(BoughtSetup());
    BoughtReady(shell);
    std::unique_ptr<CGostraRespSpecBase> address =
        AddressAnswer(EGOSTRA_FUNC_DOWNLOAD, "B1", shell.StoreUrl() + "/p/b1");
    bool reachedEnd = false;
    for (long step = 1; step < 50 && !reachedEnd; ++step) {
        SCOPED_TRACE(step);
        // A fresh form each time: its answer brings the mark again.
        shell.fixture.Script("purchaseDetail", OneAnswer({{"productID", "B1"},
                                                          {"GUID", "com.b1"},
                                                          {"version", "2.0"},
                                                          {"loadType", "2"},
                                                          {"updateClsf", "Y"},
                                                          {"realContentSize", "1000"}}));
        shell.OnApp([&] {
            Stack().CancelRequest(Stack().TransactionIdByProductId(String(L"B1")));
            GostraViewParam param;
            param.AddParam(VP_PRODUCT_ID, String(L"B1"));
            param.AddParam(VP_ORDER_ID, String(L"O1"));
            ASSERT_EQ(Stack().StackForm(GOSTRA_FORM_PURCHASED_DETAIL, &param), E_SUCCESS);
        });
        ASSERT_TRUE(BoughtAnswered(shell));
        shell.OnApp([&] {
            ASSERT_TRUE(BoughtDetail()->IsUpdatedOnServer());
            ASSERT_EQ(SetBadgeOf(L"gostra", 2), E_SUCCESS);
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            BoughtDetail()->FillForm(address.get());
            reachedEnd = Kwd::Host::WriteFaults::Steps() < step;
            Kwd::Host::WriteFaults::Reset();
            const int badge = BadgeOf(L"gostra");
            EXPECT_EQ(BoughtDetail()->IsUpdatedOnServer(), badge == 2) << "badge " << badge;
            EXPECT_TRUE(badge == 2 || badge == 1) << badge;
            if (reachedEnd) {
                EXPECT_EQ(badge, 1);
            }
            Stack().RemoveAllForms(1);
        });
        shell.Settle();
    }
    EXPECT_TRUE(reachedEnd);
}

// The detail's last soft key makes the list below load again from its first page: the rows,
// the order ids and the taps are the fresh answer's, not the old ones doubled. An empty
// answer shows the no-data panel.
TEST(StoreBoughtList, ReloadedFromTheDetailItStartsOverAndAnEmptyAnswerShowsNoData)
{
    ShellHarness shell(BoughtSetup());
    BoughtReady(shell);
    const std::vector<BoughtValues> page = {{{"loadType", "2"}, {"orderID", "O1"}},
                                            {{"loadType", "2"}, {"orderID", "O2"}}};
    shell.fixture.Script("purchaseListEx",
                         json::array({BoughtPage(1, 2, page), BoughtPage(7, 2, {page[1], page[0]}), BoughtPage(1, 0)}));
    shell.fixture.Script("purchaseDetail", OneAnswer({{"productID", "B1"}, {"GUID", "com.b1"}, {"version", "2.0"}}));
    shell.OnApp([&] { ASSERT_EQ(Stack().StackForm(GOSTRA_FORM_PURCHASED_LIST, nullptr), E_SUCCESS); });
    ASSERT_TRUE(BoughtAnswered(shell));
    shell.OnApp([&] {
        BoughtList()->OnListViewItemStateChanged(*BoughtList()->ListViewControl(), 0, -1,
                                                 Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
    });
    ASSERT_TRUE(BoughtAnswered(shell));
    shell.OnApp([&] {
        ASSERT_NE(BoughtDetail(), nullptr);
        BoughtDetail()->HandleSoftkeyAction(GOSTRA_ACTION_SOFTKEY_LAST);
    });
    shell.WaitFor([&] { return shell.RequestsNamed("purchaseListEx").size() == 2; });
    ASSERT_TRUE(BoughtAnswered(shell));
    const auto sent = shell.RequestsNamed("purchaseListEx");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(ShellHarness::Param(sent[1], "startNum"), "1");
    EXPECT_EQ(ShellHarness::Param(sent[1], "endNum"), "25");
    shell.OnApp([&] {
        ASSERT_NE(BoughtList(), nullptr);
        EXPECT_EQ(BoughtList()->ListViewControl()->GetItemCount(), 2);
        EXPECT_EQ(BoughtList()->OrderIdCount(), 2);
        // The new first row is B7 bought under O2.
        BoughtList()->OnListViewItemStateChanged(*BoughtList()->ListViewControl(), 0, -1,
                                                 Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
        ASSERT_EQ(Stack().CurrentForm()->FormId(), GOSTRA_FORM_PURCHASED_DETAIL);
        String product, order;
        Stack().CurrentForm()->ViewParam().GetParam(VP_PRODUCT_ID, product);
        Stack().CurrentForm()->ViewParam().GetParam(VP_ORDER_ID, order);
        EXPECT_EQ(product, String(L"B7"));
        EXPECT_EQ(order, String(L"O2"));
        Stack().RemoveForm(false);
    });
    shell.Settle();
    shell.OnApp([&] {
        Stack().RemoveForm(false);
        ASSERT_EQ(Stack().StackForm(GOSTRA_FORM_PURCHASED_LIST, nullptr), E_SUCCESS);
    });
    ASSERT_TRUE(BoughtAnswered(shell));
    shell.OnApp([&] {
        ASSERT_NE(BoughtList(), nullptr);
        EXPECT_EQ(BoughtList()->ListViewControl()->GetItemCount(), 0);
        ASSERT_NE(BoughtList()->NoDataPanel(), nullptr);
        EXPECT_TRUE(BoughtList()->NoDataPanel()->GetShowState());
    });
}

// A single update that was declined, or stopped by a full home screen, is forgotten: the
// install-location question update all raises later resumes nothing, and only a new tap asks
// for that row.
TEST(StoreBoughtList, ADeclinedSingleUpdateIsNotResumedByUpdateAll)
{
    ShellHarness shell(SmallCardSetup());
    BoughtReady(shell);
    const BoughtValues widget = {{"updateClsf", "Y"}, {"contentType", "widget"}};
    shell.fixture.Script("purchaseListEx", json::array({BoughtPage(6, 3, {kHugeUpdate, kHugeUpdate, widget})}));
    // No room for another widget.
    Kwd::Host::SetHomeScreenRoom(3, 0);
    shell.OnApp([&] { ASSERT_EQ(Stack().StackForm(GOSTRA_FORM_PURCHASED_LIST, nullptr), E_SUCCESS); });
    ASSERT_TRUE(BoughtAnswered(shell));
    // B7's own Update, declined.
    shell.OnApp([&] {
        BoughtList()->OnItemStateChanged(*BoughtList()->CustomListControl(), 1, 0, GOSTRA_CUSTOM_ROW_UPDATE_BUTTON,
                                         Kwd::Ui::ITEM_SELECTED);
    });
    shell.Settle();
    AnswerInstallLocation(shell, GOSTRA_RETURN_INSTALL_ELSEWHERE_NO);
    shell.OnApp([&] {
        EXPECT_EQ(BoughtList()->WaitingUpdateIndex(), -1);
        Stack().ClosePopup(GOSTRA_POPUP_ANY);
    });
    shell.Settle();
    // B8's own Update: the home screen is full.
    shell.OnApp([&] {
        BoughtList()->OnItemStateChanged(*BoughtList()->CustomListControl(), 2, 0, GOSTRA_CUSTOM_ROW_UPDATE_BUTTON,
                                         Kwd::Ui::ITEM_SELECTED);
        ASSERT_NE(Stack().CurrentPopup(), nullptr);
        EXPECT_EQ(Stack().CurrentPopup()->PopupId(), GOSTRA_POPUP_ERROR);
        Stack().ClosePopup(GOSTRA_POPUP_ANY);
    });
    shell.Settle();
    // Update all stops at B6; yes to its question moves the installs and sends nothing.
    shell.OnApp([&] { EXPECT_TRUE(IsFailed(BoughtList()->SendUpdateAllRequest())); });
    shell.Settle();
    AnswerInstallLocation(shell, GOSTRA_RETURN_INSTALL_ELSEWHERE_YES);
    EXPECT_TRUE(shell.RequestsNamed("downloadEx").empty());
    // A new tap on B7 now fits the phone and goes at once.
    shell.OnApp([&] {
        BoughtList()->OnItemStateChanged(*BoughtList()->CustomListControl(), 1, 0, GOSTRA_CUSTOM_ROW_UPDATE_BUTTON,
                                         Kwd::Ui::ITEM_SELECTED);
    });
    ASSERT_TRUE(BoughtAnswered(shell));
    const auto sent = shell.RequestsNamed("downloadEx");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(sent[0], "productID"), "B7");
}

// The badge lowered is the one of the store's id from the settings, and only while that
// store is installed; the mark goes and the download starts either way.
TEST(StoreBoughtList, TheBadgeLoweredIsTheInstalledStoresOwn)
{
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "installed" : "not installed");
        ShellSetup setup = BoughtSetup();
        setup.settings += "StoreAppId=vendra.store\n";
        if (installed) {
            setup.packages += "vendra.store=1:3.0\n";
        }
        ShellHarness shell(setup);
        BoughtReady(shell);
        shell.fixture.Script(
            "purchaseListEx",
            json::array({BoughtPage(5, 1, {{{"loadType", "2"}, {"orderID", "O5"}, {"updateClsf", "Y"}}})}));
        shell.OnApp([&] {
            SetBadgeOf(L"gostra", 2);
            SetBadgeOf(L"vendra.store", 2);
            ASSERT_EQ(Stack().StackForm(GOSTRA_FORM_PURCHASED_LIST, nullptr), E_SUCCESS);
        });
        ASSERT_TRUE(BoughtAnswered(shell));
        std::unique_ptr<CGostraRespSpecBase> address =
            AddressAnswer(EGOSTRA_FUNC_DOWNLOAD, "B5", shell.StoreUrl() + "/p/b5");
        shell.OnApp([&] {
            EXPECT_EQ(BoughtList()->FillForm(address.get()), E_SUCCESS);
            EXPECT_EQ(BadgeOf(L"vendra.store"), installed ? 1 : 2);
            EXPECT_EQ(BadgeOf(L"gostra"), 2);
            EXPECT_FALSE(BoughtList()->GetPurchasedProductElement(0)->GetUpdateFlag());
            EXPECT_TRUE(Stack().ContainsProductIdByTransactionId(String(L"B5")));
        });
        shell.Settle();
    }
}
