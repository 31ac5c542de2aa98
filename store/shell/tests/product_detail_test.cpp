// The product detail form: the get button's road for each kind of product (adult warning,
// name check, the download-address request "new" or "update", sign-in first), the progress
// panel that follows the product's transaction and moves the buttons below it, and a free
// product fetched and installed by the real agent.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/gostra_util.h"
#include "kwd/base/collection/array_list.h"
#include "shell/gostra_popup_base.h"
#include "shell/gostra_product_detail_forms.h"
#include "shell_harness.h"
#include "store_testing/package_judge.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

std::vector<std::pair<std::string, std::string>> ProductValues(const std::string& age, const std::string& nameCheck,
                                                               const std::string& loadType = "0")
{
    return {{"productID", "P1"},
            {"productName", "Pocket Chess"},
            {"productImgUrl", "@STORE@/img/p1.png"},
            {"sellerName", "Knight Works"},
            {"sellerID", "S9"},
            {"GUID", "com.knight.chess"},
            {"version", "2.0"},
            {"contentType", "application"},
            {"loadType", loadType},
            {"restrictedAge", age},
            {"nameCheckFlag", nameCheck},
            {"realContentSize", "5000"},
            {"installSize", "0"},
            {"productCommentCount", "3"},
            {"sellingPrice", "0"},
            {"averageRating", "7"}};
}

GostraProductDetailFormBase* DetailForm()
{
    return dynamic_cast<GostraProductDetailFormBase*>(GostraViewManager::Existing()->CurrentForm());
}

// A ready store that shows product P1's detail form, filled from the scripted answer.
struct DetailShell {
    explicit DetailShell(ShellSetup setup)
        : shell([&] {
              setup.settings += "StoreWebHost=web.store.test\n";
              return setup;
          }())
    {
        shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
        shell.Settle();
    }

    // Opens the detail of P1 as the answer describes it; true once the form is filled.
    bool Open(const std::vector<std::pair<std::string, std::string>>& values, const wchar_t* bundleOrder = nullptr)
    {
        std::vector<std::pair<std::string, std::string>> resolved = values;
        for (auto& [name, value] : resolved) {
            if (value.rfind("@STORE@", 0) == 0) {
                value = shell.StoreUrl() + value.substr(7);
            }
        }
        shell.fixture.Script("productDetail", OneAnswer(resolved));
        shell.OnApp([&] {
            GostraViewParam param;
            param.AddParam(VP_PRODUCT_ID, String(L"P1"));
            if (bundleOrder != nullptr) {
                param.AddParam(VP_BUNDLE_ORDER_ID, String(bundleOrder));
            }
            GostraViewManager::Existing()->StackForm(GOSTRA_FORM_PRODUCT_DETAIL, &param);
        });
        bool filled = shell.WaitFor([&] {
            bool ready = false;
            shell.OnApp([&] { ready = DetailForm() != nullptr && DetailForm()->CommentsButton() != nullptr; });
            return ready;
        });
        shell.Settle();
        return filled;
    }

    void Tap(int actionId)
    {
        shell.OnApp([&] { DetailForm()->HandleButtonAction(actionId); });
        // A request shows the wait popup until its answer is in.
        shell.WaitFor([&] { return shell.PopupId() != GOSTRA_POPUP_WAIT; });
        shell.Settle();
    }

    ShellHarness shell;
};

ShellSetup SignedInSetup() { return ReadyStoreSetup(); }

// The store of a country, switched after the start (a Korean start asks for the carrier).
void SetCountry(ShellHarness& shell, const char* country)
{
    shell.OnApp([&] { CGostraUtil::ExistingConfig()->SetLastCountryCode(String(country), false); });
}

void SignIn(ShellHarness& shell)
{
    shell.OnApp([] { CGostraUtil::ExistingConfig()->loggedIn = true; });
}

}  // namespace

TEST(StoreProductDetail, TheGetButtonTakesTheRoadOfEachProduct)
{
    struct Row {
        const char* name;
        const char* country;
        const char* age;
        const char* nameCheck;
        const char* installed;     // the version on the phone, "" for none
        GostraPopupId popup;       // the popup the tap opens, or 0
        GostraFormId form;         // the form on top afterwards
        const char* downloadType;  // "downloadEx"'s downloadType, or null for no request
    };
    const Row rows[] = {
        // An adult product only warns: no checker, no request.
        {"Adult", "GBR", "18+", "N", "", GOSTRA_POPUP_RESTRICTED_AGE_WARNING, GOSTRA_FORM_PRODUCT_DETAIL, nullptr},
        {"AdultKoreanNameChecked", "KOR", "19+", "Y", "", GOSTRA_POPUP_RESTRICTED_AGE_WARNING,
         GOSTRA_FORM_PRODUCT_DETAIL, nullptr},
        // A Korean 12+ product with the name check goes through form 1055.
        {"Korean12NameChecked", "KOR", "12+", "Y", "", 0, GOSTRA_FORM_NAME_AUTH, nullptr},
        // The same product elsewhere, or without the flag, goes straight to the request.
        {"Other12NameChecked", "GBR", "12+", "Y", "", 0, GOSTRA_FORM_PRODUCT_DETAIL, "new"},
        {"Korean12Unchecked", "KOR", "12+", "N", "", 0, GOSTRA_FORM_PRODUCT_DETAIL, "new"},
        {"Free", "GBR", "0+", "N", "", 0, GOSTRA_FORM_PRODUCT_DETAIL, "new"},
        {"OlderVersionInstalled", "GBR", "0+", "N", "1.5", 0, GOSTRA_FORM_PRODUCT_DETAIL, "update"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShellSetup setup = SignedInSetup();
        if (*row.installed) {
            setup.packages = std::string("com.knight.chess=1:") + row.installed + "\n";
        }
        DetailShell detail(setup);
        SignIn(detail.shell);
        SetCountry(detail.shell, row.country);
        ASSERT_TRUE(detail.Open(ProductValues(row.age, row.nameCheck)));
        detail.Tap(GOSTRA_ACTION_GET);
        EXPECT_EQ(detail.shell.PopupId(), row.popup ? row.popup : GostraPopupId(-1));
        EXPECT_EQ(detail.shell.TopFormId(), row.form);
        std::vector<json> requests = detail.shell.RequestsNamed("downloadEx");
        if (row.downloadType == nullptr) {
            EXPECT_TRUE(requests.empty());
        } else {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(ShellHarness::Param(requests[0], "productID"), "P1");
            EXPECT_EQ(ShellHarness::Param(requests[0], "downloadType"), row.downloadType);
        }
        if (row.popup == GOSTRA_POPUP_RESTRICTED_AGE_WARNING) {
            String message;
            detail.shell.OnApp([&] {
                GostraViewManager::Existing()->CurrentPopup()->ViewParam().GetParam(VP_POPUP_MESSAGE, message);
                EXPECT_EQ(DetailForm()->AgeChecker(), nullptr);
            });
            EXPECT_NE(message.ToUtf8().find("at least 18 years"), std::string::npos) << message.ToUtf8();
        }
    }
}

TEST(StoreProductDetail, TheButtonsAndPricesFollowTheProductAndSignInComesFirst)
{
    // One store at a time: each block ends its own.
    {
        DetailShell detail(SignedInSetup());
        // Not signed in: the flow remembers the get and asks for the store sign-in first.
        ASSERT_TRUE(detail.Open(ProductValues("0+", "N")));
        detail.shell.OnApp([&] {
            GostraProductDetailFormBase* form = DetailForm();
            EXPECT_EQ(form->DownloadButton()->GetText().ToUtf8(), "Get");
            EXPECT_EQ(form->DownloadButton()->GetActionId(), GOSTRA_ACTION_GET);
            EXPECT_EQ(form->CommentsButton()->GetText().ToUtf8(), "3 user comments");
            EXPECT_FALSE(form->ProgressPanel()->GetShowState());
        });
        // The platform sign-in it starts stays open: no wait for the wait popup to go.
        detail.shell.OnApp([&] { DetailForm()->HandleButtonAction(GOSTRA_ACTION_GET); });
        detail.shell.Settle();
        EXPECT_TRUE(detail.shell.RequestsNamed("downloadEx").empty());
        detail.shell.OnApp([&] { EXPECT_TRUE(DetailForm() == nullptr || DetailForm()->GetAfterSignIn()); });
    }
    {
        // The comments button carries the product on.
        DetailShell again(SignedInSetup());
        ASSERT_TRUE(again.Open(ProductValues("0+", "N")));
        again.Tap(GOSTRA_ACTION_COMMENTS);
        EXPECT_EQ(again.shell.TopFormId(), GOSTRA_FORM_COMMENT_LIST);
        String link, product;
        again.shell.OnApp([&] {
            const GostraViewParam& param = GostraViewManager::Existing()->CurrentForm()->ViewParam();
            param.GetParam(VP_SNS_LINK, link);
            param.GetParam(VP_PRODUCT_ID, product);
        });
        EXPECT_EQ(link.ToUtf8(), "http://web.store.test/t.as?o=P1");
        EXPECT_EQ(product.ToUtf8(), "P1");
    }

    // A paid product of load type 2: "Buy", the struck old price beside the current one.
    auto paid = ProductValues("0+", "N", "2");
    paid.push_back({"discountFlag", "Y"});
    paid.push_back({"reducePrice", "1.99"});
    paid.push_back({"currencyUnit", "$"});
    for (auto& [name, value] : paid) {
        if (name == "sellingPrice") {
            value = "3.99";
        }
    }
    DetailShell bought(SignedInSetup());
    bought.shell.OnApp([] { CGostraUtil::ExistingConfig()->currencyUnitHasPenny = true; });
    ASSERT_TRUE(bought.Open(paid));
    bought.shell.OnApp([&] {
        GostraProductDetailFormBase* form = DetailForm();
        EXPECT_EQ(form->DownloadButton()->GetText().ToUtf8(), "Buy");
        ASSERT_NE(form->PriceLabel(), nullptr);
        EXPECT_NE(form->PriceLabel()->GetText().ToUtf8().find("1.99"), std::string::npos);
        // "3.99$" and "1.99$" side by side need more than 480 - 172 - 134: only the current one.
        EXPECT_EQ(form->PriceLabel()->GetX(), 122);
        // A creator run twice leaves the button it made.
        Kwd::Ui::Controls::Button* comments = form->CommentsButton();
        EXPECT_EQ(form->CreateCommentsButton(), E_FAILURE);
        EXPECT_EQ(form->CommentsButton(), comments);
    });
    SignIn(bought.shell);
    bought.Tap(GOSTRA_ACTION_GET);
    std::vector<json> purchases = bought.shell.RequestsNamed("ReraruzPurchase");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(purchases[0], "paymentAmt"), "1.99");
    EXPECT_EQ(ShellHarness::Param(purchases[0], "GUID"), "com.knight.chess");
}

TEST(StoreProductDetail, TheProgressPanelFollowsTheTransactionAndMovesTheButtons)
{
    DetailShell detail(SignedInSetup());
    ASSERT_TRUE(detail.Open(ProductValues("0+", "N")));
    int commentsY = 0;
    detail.shell.OnApp([&] { commentsY = DetailForm()->CommentsButton()->GetY(); });
    String product(L"P1");
    struct Step {
        EGostraProgressType type;
        int value;
        int bar;
        const char* text;
    };
    detail.shell.OnApp([&] {
        GostraViewManager* manager = GostraViewManager::Existing();
        manager->AddProductIdByTransactionId(31, product);
        for (const Step& step : {Step{EGOSTRA_PROGRESS_DOWNLOAD, 0, 0, "Downloading...(0%)"},
                                 Step{EGOSTRA_PROGRESS_DOWNLOAD, 50, 50, "Downloading...(50%)"},
                                 Step{EGOSTRA_PROGRESS_DOWNLOAD, 100, 100, "Downloading...(100%)"},
                                 Step{EGOSTRA_PROGRESS_INSTALL, 100, 100, "Installing...(100%)"}}) {
            SCOPED_TRACE(step.value);
            manager->ReportAppDownloadProgress(step.type, product, step.value);
            GostraProductDetailFormBase* form = DetailForm();
            EXPECT_TRUE(form->ProgressPanel()->GetShowState());
            EXPECT_EQ(form->ProgressBar()->GetValue(), step.bar);
            EXPECT_EQ(form->StatusLabel()->GetText().ToUtf8(), step.text);
            // Shown once: the buttons below moved down by the panel and its gap, no further.
            EXPECT_EQ(form->CommentsButton()->GetY(), commentsY + 100 + 24);
        }
        // A refresh turns the download button off while the transaction runs.
        DetailForm()->Refresh();
        EXPECT_FALSE(DetailForm()->DownloadButton()->IsEnabled());
        // A report of another product changes nothing here.
        String other(L"P2");
        manager->ReportAppDownloadProgress(EGOSTRA_PROGRESS_DOWNLOAD, other, 10);
        EXPECT_EQ(DetailForm()->ProgressBar()->GetValue(), 100);

        // A store restarted mid-download: the agent's pending job comes back paused, halved.
        manager->RemoveAllProductIdByTransactionId();
        Kwd::Base::Collection::ArrayList jobs;
        auto* job = new CGostraReqAppBase();
        job->SetTransactionId(32);
        job->SetProductId(product);
        job->SetReqStatus(9);
        job->SetDownloadPercentage(61);
        job->SetContentSize(5000);
        jobs.Add(*job);
        manager->ReportPendingJobs(&jobs);
        jobs.RemoveAll(true);
        DetailForm()->Refresh();
        EXPECT_EQ(DetailForm()->ProgressBar()->GetValue(), 30);
        EXPECT_EQ(DetailForm()->StatusLabel()->GetText().ToUtf8(), "Paused(30%)");
        EXPECT_EQ(DetailForm()->CommentsButton()->GetY(), commentsY + 124);

        // The transaction ends: the panel hides and the buttons move back.
        manager->RemoveAllProductIdByTransactionId();
        DetailForm()->Refresh();
        EXPECT_FALSE(DetailForm()->ProgressPanel()->GetShowState());
        EXPECT_EQ(DetailForm()->CommentsButton()->GetY(), commentsY);
        EXPECT_TRUE(DetailForm()->DownloadButton()->IsEnabled());
    });
}

TEST(StoreProductDetail, AnswersThatCannotBeDownloadedSendNothingToTheAgent)
{
    struct Row {
        const char* name;
        const char* size;
        json answer;          // the downloadEx answer
        GostraPopupId popup;  // what the user sees afterwards
    };
    auto address = [](const char* uri) { return OneAnswer({{"productID", "P1"}, {"downloadURI", uri}}); };
    json refused = OneAnswer({{"productID", "P1"}, {"downloadURI", "@STORE@/pkg/p1.oap"}});
    refused[0]["returnCode"] = 1;
    const Row rows[] = {
        // A size the server cannot mean, or no address: the agent hears of no download.
        {"NaNSize", "nan", address("@STORE@/pkg/p1.oap"), -1},
        {"NegativeSize", "-5", address("@STORE@/pkg/p1.oap"), -1},
        {"NoAddress", "5000", address(""), -1},
        // The server refuses: the error box, no job.
        {"Refused", "5000", refused, GOSTRA_POPUP_ERROR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShellSetup setup = SignedInSetup();
        setup.answers.push_back({"downloadEx", row.answer});
        DetailShell detail(setup);
        SignIn(detail.shell);
        auto values = ProductValues("0+", "N");
        for (auto& [name, value] : values) {
            if (name == "realContentSize") {
                value = row.size;
            }
        }
        ASSERT_TRUE(detail.Open(values));
        detail.Tap(GOSTRA_ACTION_GET);
        EXPECT_GE(detail.shell.RequestsNamed("downloadEx").size(), 1u);
        if (row.popup != -1) {
            EXPECT_TRUE(detail.shell.WaitFor([&] { return detail.shell.PopupId() == row.popup; }));
        }
        EXPECT_EQ(detail.shell.PopupId(), row.popup);
        detail.shell.OnApp([&] {
            EXPECT_FALSE(GostraViewManager::Existing()->ContainsProductIdByTransactionId(String(L"P1")));
            EXPECT_FALSE(DetailForm()->ProgressPanel()->GetShowState());
            EXPECT_TRUE(DetailForm()->DownloadButton()->IsEnabled());
        });
    }
}

TEST(StoreProductDetail, AFreeProductIsFetchedAndInstalledByTheRealAgent)
{
    ShellSetup setup = SignedInSetup();
    // The agent's ports join the profile's [system] section, its module the [apps] one.
    const std::string agent = AgentAppProfile(VODUVUR_APP);
    const std::size_t apps = agent.find("[apps]");
    setup.system = agent.substr(9, apps - 9);
    setup.profile = agent.substr(apps);
    setup.answers.push_back({"downloadEx", OneAnswer({{"productID", "P1"}, {"downloadURI", "@STORE@/pkg/p1.oap"}})});
    DetailShell detail(setup);
    detail.shell.fixture.Script(
        "/pkg/p1.oap", json::array({{{"status", 200}, {"content_type", "application/octet-stream"}, {"size", 5000}}}));
    SignIn(detail.shell);
    // The start-up's pending-jobs request finds the agent silent: the store starts it.
    detail.shell.host.Advance(1500);
    ASSERT_TRUE(detail.shell.WaitFor([&] { return detail.shell.LogHas("BD Awake!!"); }));
    ASSERT_TRUE(detail.Open(ProductValues("0+", "N")));
    detail.Tap(GOSTRA_ACTION_GET);
    std::vector<json> requests = detail.shell.RequestsNamed("downloadEx");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(requests[0], "downloadType"), "new");
    // The job runs: the panel shows until the agent's completion ends it.
    bool shown = false;
    detail.shell.OnApp([&] { shown = DetailForm()->ProgressPanel()->GetShowState(); });
    EXPECT_TRUE(shown);
    ASSERT_TRUE(detail.shell.WaitFor([&] { return !InstalledDigest(detail.shell.host, "com.knight.chess").empty(); }));
    EXPECT_EQ(InstalledDigest(detail.shell.host, "com.knight.chess"), FixturePackageDigest(5000));
    ASSERT_TRUE(detail.shell.WaitFor([&] {
        bool done = false;
        detail.shell.OnApp([&] {
            done = !GostraViewManager::Existing()->ContainsProductIdByTransactionId(String(L"P1")) &&
                   !DetailForm()->ProgressPanel()->GetShowState();
        });
        return done;
    }));
    detail.shell.OnApp([&] { EXPECT_TRUE(DetailForm()->DownloadButton()->IsEnabled()); });
}

// A paid product that lists payment methods is bought through the integrated billing form
// (1043), which gets the methods the product offers; a store sign-in not yet confirmed is
// confirmed first (1031, reloading the detail when left back). The billing form's purchase
// hands the product's download to the agent; a billing form left without one hands nothing.
// (A paid product without methods keeps the easy-buy request: `TheButtonsAndPrices...`.)
TEST(StoreProductDetail, APaidProductIsBoughtByThePaymentMethodsItOffers)
{
    // Form 1031 shows the platform account it confirms: the phone has one.
    ShellSetup setup = SignedInSetup();
    setup.profile += "[identity]\nlogin_id=me@example.com\npassword=secret\n";
    DetailShell detail(setup);
    SignIn(detail.shell);
    std::string network;
    detail.shell.OnApp([&] {
        CGostraConfiguration* config = CGostraUtil::ExistingConfig();
        network = (config->GetMcc() + config->GetMnc()).ToUtf8();
    });
    ASSERT_FALSE(network.empty());
    auto paid = ProductValues("0+", "N", "2");
    for (auto& [name, value] : paid) {
        if (name == "sellingPrice") {
            value = "3.99";
        }
    }
    paid.push_back({"currencyUnit", "$"});
    using Fields = std::vector<std::pair<std::string, std::string>>;
    struct Row {
        const char* name;
        Fields fields;
        int methods;
    };
    const std::vector<Row> rows = {
        {"none", {}, 0},
        {"operator billing on this network", {{"operatorBillingFlag", "Y"}, {"operatorList", "00101, " + network}}, 1},
        {"operator billing elsewhere", {{"operatorBillingFlag", "Y"}, {"operatorList", "00101"}}, 0},
        {"an operator list without the flag", {{"operatorList", network}}, 0},
        {"premium SMS", {{"psmsFlag", "Y"}}, 2},
        {"card", {{"creditCardFlag", "Y"}}, 4},
        {"CyberCash", {{"cyberCashProviderList", "K1,K2"}}, 8},
        {"a blank CyberCash list", {{"cyberCashProviderList", "  "}}, 0},
        {"prepaid card", {{"prepaidCardList", "C1"}}, 16},
        {"all",
         {{"operatorBillingFlag", "Y"},
          {"operatorList", network},
          {"psmsFlag", "Y"},
          {"creditCardFlag", "Y"},
          {"cyberCashProviderList", "K1"},
          {"prepaidCardList", "C1"}},
         31},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fields values = paid;
        values.insert(values.end(), row.fields.begin(), row.fields.end());
        ASSERT_TRUE(detail.Open(values));
        int methods = -1;
        detail.shell.OnApp([&] {
            methods = dynamic_cast<GostraProductDetailForm*>(DetailForm())->GetAvailablePaymentMethod();
            GostraViewManager::Existing()->RemoveForm(false);
        });
        detail.shell.Settle();
        EXPECT_EQ(methods, row.methods);
    }

    Fields sold = paid;
    sold.insert(sold.end(), {{"psmsFlag", "Y"}, {"creditCardFlag", "Y"}});
    ASSERT_TRUE(detail.Open(sold));
    // Signed in, not confirmed: form 1031 first.
    detail.shell.OnApp([] { CGostraUtil::ExistingConfig()->loginConfirmed = false; });
    detail.Tap(GOSTRA_ACTION_GET);
    ASSERT_EQ(detail.shell.TopFormId(), GOSTRA_FORM_LOGIN_CONFIRM);
    bool reload = false;
    detail.shell.OnApp([&] {
        GostraViewManager::Existing()->CurrentForm()->ViewParam().GetParam(VP_RELOAD_ON_BACK, reload);
        GostraViewManager::Existing()->RemoveForm(false);
        CGostraUtil::ExistingConfig()->loginConfirmed = true;
    });
    detail.shell.Settle();
    EXPECT_TRUE(reload);

    auto openBilling = [&] {
        detail.Tap(GOSTRA_ACTION_GET);
        return detail.shell.TopFormId() == GOSTRA_FORM_INTEGRATED_BILLING;
    };
    ASSERT_TRUE(openBilling());
    detail.shell.OnApp([&] {
        const GostraViewParam& param = GostraViewManager::Existing()->CurrentForm()->ViewParam();
        for (auto [key, offered] : {std::pair{VP_PAY_OPERATOR_BILL, false}, std::pair{VP_PAY_PREMIUM_SMS, true},
                                    std::pair{VP_PAY_CREDIT_CARD, true}, std::pair{VP_PAY_CYBER_CASH, false},
                                    std::pair{VP_PAY_PREPAID_CARD, false}}) {
            bool value = !offered;
            EXPECT_EQ(param.GetParam(key, value), E_SUCCESS) << key;
            EXPECT_EQ(value, offered) << key;
        }
        String product, price, currency;
        param.GetParam(VP_PRODUCT_ID, product);
        param.GetParam(VP_SELLING_PRICE, price);
        param.GetParam(VP_CURRENCY_UNIT, currency);
        EXPECT_EQ(product.ToUtf8(), "P1");
        EXPECT_EQ(price.ToUtf8(), "3.99");
        EXPECT_EQ(currency.ToUtf8(), "$");
    });
    // The billing form hands the purchase down and closes: with 7002 only it counts.
    auto closeBilling = [&](GostraReturnValueId value) {
        detail.shell.OnApp([&] {
            GostraViewManager* manager = GostraViewManager::Existing();
            GostraFormBase* billing = manager->CurrentForm();
            GostraViewParam bought;
            bought.AddParam(VP_PRODUCT_ID, String(L"P1"));
            bought.AddParam(VP_ORDER_ID, String(L"O77"));
            bought.AddParam(VP_DOWNLOAD_URI, String((detail.shell.StoreUrl() + "/pkg/paid.oap").c_str()));
            manager->LowerForm(billing)->SetViewParam(bought);
            billing->SetReturnValue(value);
            manager->RemoveForm(false);
        });
        detail.shell.Settle();
        int tId = -1;
        detail.shell.OnApp([&] { tId = GostraViewManager::Existing()->TransactionIdByProductId(String(L"P1")); });
        return tId;
    };
    EXPECT_EQ(closeBilling(GOSTRA_RETURN_NONE), -1);
    ASSERT_TRUE(openBilling());
    EXPECT_NE(closeBilling(GOSTRA_RETURN_PURCHASED), -1);
    EXPECT_EQ(detail.shell.TopFormId(), GOSTRA_FORM_PRODUCT_DETAIL);
    EXPECT_TRUE(detail.shell.RequestsNamed("ReraruzPurchase").empty());
}
