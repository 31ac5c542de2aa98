// The prepaid card, operator billing and Korean phone-bill helpers against the stand-in:
// what each request carries, and how each recovers from or reports a lost answer.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "account/gostra_direct_bill_helper.h"
#include "account/gostra_korean_psms_helper.h"
#include "account/gostra_prepaid_card_helper.h"
#include "engine/gostra_net_http_connection.h"
#include "engine/gostra_net_thread.h"
#include "kwd/host/network.h"
#include "purchase_harness.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

// One observer for the three helpers: it records each report and deletes the helper from
// inside the final one, as the forms do.
template <typename Helper>
struct Recorder : IGostraPrepaidCardHelperObserver, IGostraDirectBillHelperObserver, IGostraKoreanPsmsHelperObserver {
    void Record(int state, CGostraRespBase* response, bool final)
    {
        record.events.push_back("status:" + std::to_string(state) + ":" + std::to_string(response->GetErrorCode()));
        record.finalState = state;
        record.errorCode = response->GetErrorCode();
        ++record.reports;
        if (auto* purchase = dynamic_cast<CGostraRespSpecPurchase*>(response)) {
            record.successYn = purchase->GetSuccessYn();
            record.downloadUri = purchase->GetDownloadUri().ToUtf8();
        }
        if (auto* registered = dynamic_cast<CGostraRespSpecRegisterPrepaidCard*>(response)) {
            record.downloadUri = registered->GetBalance().ToUtf8();
        }
        if (final) {
            delete helper;
            helper = nullptr;
        }
    }
    void NotifyPrepaidCardHelperStatus(EGostraPrepaidCardHelperState state, CGostraRespBase* response) override
    {
        Record(state, response, true);
    }
    void NotifyDirectBillHelperStatus(EGostraDirectBillHelperState state, CGostraRespBase* response) override
    {
        Record(state, response, state != EGOSTRA_DIRECT_BILL_URL_RECEIVED);
    }
    void NotifyKoreanPsmsHelperStatus(EGostraKoreanPsmsHelperState state, CGostraRespBase* response) override
    {
        Record(state, response, true);
    }
    Helper* helper = nullptr;
    HelperRecord record;
};

template <typename Helper>
class HelperRun {
public:
    explicit HelperRun(AccountShell& shell) : account(shell) {}
    ~HelperRun()
    {
        account.shell.OnApp([&] { delete recorder.helper; });
    }
    void Start(const std::function<void(Helper&)>& start)
    {
        account.shell.OnApp([&] {
            recorder.helper = new Helper();
            ASSERT_EQ(recorder.helper->Construct(GostraViewManager::Existing()->EngInterface(), &recorder), E_SUCCESS);
            start(*recorder.helper);
        });
        SettlePurchase(account);
    }
    void Advance(long long ms)
    {
        account.shell.host.Advance(ms);
        SettlePurchase(account);
    }
    std::size_t Sent(const std::string& name) { return account.shell.RequestsNamed(name).size(); }
    AccountShell& account;
    Recorder<Helper> recorder;
};

void Register(CGostraPrepaidCardHelper& helper)
{
    helper.RegisterPrepaidCard(String(L"7"), String(L"123456"), String(L"pw"), String(L"10.00"));
}

void Buy(CGostraPrepaidCardHelper& helper)
{
    helper.PrepaidCardPurchase(String(L"P1"), String(L"G1"), String(L"12.50"), String(L"PM1"), String(L"C9"), String());
}

}  // namespace

// A lost registration answer is checked against the card list every 10 s; only an entry
// whose number is the card's whole counts (not "X123456" nor "1234567"), and five checks
// without it fail with 0xFF02. The registration itself goes once (the engine sends no
// second one either).
TEST(StorePrepaidCardHelper, ALostRegistrationIsFoundOnlyByItsWholeNumber)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("registerPrepaidCard", Drops(1));
    json checks = json::array();
    for (const char* info : {"X123456@10.00", "1234567@1.00;99@2.00", "", "X123456@10.00", "0123456@3.00"}) {
        checks.push_back(OneAnswer({{"balanceInfo", info}})[0]);
    }
    account.shell.fixture.Script("checkPrepaidCard", checks);
    HelperRun<CGostraPrepaidCardHelper> run(account);
    run.Start(Register);
    const auto registered = account.shell.RequestsNamed("registerPrepaidCard");
    ASSERT_FALSE(registered.empty());
    EXPECT_EQ(ParamLines(registered[0]),
              (std::vector<std::string>{"cardNumber=123456", "cardPassword=pw", "cardValue=10.00", "cardCorpSEQ=7"}));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(run.Sent("checkPrepaidCard"), static_cast<std::size_t>(i));
        EXPECT_EQ(run.recorder.record.reports, 0);
        run.Advance(10000);
    }
    EXPECT_EQ(run.recorder.record.events, (std::vector<std::string>{"status:8:65282"}));
    run.Advance(60000);
    EXPECT_EQ(run.Sent("checkPrepaidCard"), 5u);
    EXPECT_EQ(run.Sent("registerPrepaidCard"), 1u);
}

TEST(StorePrepaidCardHelper, ALostRegistrationListedReportsTheCardValue)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("registerPrepaidCard", Drops(1));
    account.shell.fixture.Script("checkPrepaidCard", OneAnswer({{"balanceInfo", "99@1.00;123456@10.00"}}));
    HelperRun<CGostraPrepaidCardHelper> run(account);
    run.Start(Register);
    run.Advance(10000);
    EXPECT_EQ(run.recorder.record.events, (std::vector<std::string>{"status:3:0"}));
    EXPECT_EQ(run.recorder.record.downloadUri, "10.00");
}

// A lost purchase answer: product details every 10 s until one shows an order (three at
// most), then its download; never a second purchase.
TEST(StorePrepaidCardHelper, ALostPurchaseIsRecoveredFromTheOrder)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("PrepaidCardPurchase", Drops(1));
    json details =
        json::array({OneAnswer({{"orderID", "1"}})[0], OneAnswer({{"orderID", "OR1"}, {"orderItemSeq", "3"}})[0]});
    account.shell.fixture.Script("productDetail", details);
    account.shell.fixture.Script("download", OneAnswer({{"downloadURI", "http://dl/p1"}, {"productID", "P1"}}));
    HelperRun<CGostraPrepaidCardHelper> run(account);
    run.Start(Buy);
    const auto bought = account.shell.RequestsNamed("PrepaidCardPurchase");
    ASSERT_FALSE(bought.empty());
    EXPECT_EQ(ShellHarness::Param(bought[0], "paymentMethodID"), "PM1");
    EXPECT_EQ(ShellHarness::Param(bought[0], "paymentAmountPrice"), "12.50");
    EXPECT_EQ(ShellHarness::Param(bought[0], "couponIssuedSEQ"), "");
    run.Advance(10000);
    run.Advance(10000);
    EXPECT_EQ(run.Sent("productDetail"), 2u);
    const auto download = account.shell.RequestsNamed("download");
    ASSERT_EQ(download.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(download[0], "orderID"), "OR1");
    EXPECT_EQ(ShellHarness::Param(download[0], "orderItemSEQ"), "3");
    EXPECT_EQ(run.recorder.record.events, (std::vector<std::string>{"status:7:0"}));
    EXPECT_TRUE(run.recorder.record.successYn);
    EXPECT_EQ(run.recorder.record.downloadUri, "http://dl/p1");
    EXPECT_EQ(run.Sent("PrepaidCardPurchase"), 1u);
}

TEST(StorePrepaidCardHelper, ThreeDetailsWithoutAnOrderFail)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("PrepaidCardPurchase", Drops(1));
    HelperRun<CGostraPrepaidCardHelper> run(account);
    run.Start(Buy);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(run.recorder.record.reports, 0);
        run.Advance(10000);
    }
    EXPECT_EQ(run.Sent("productDetail"), 3u);
    EXPECT_EQ(run.recorder.record.events, (std::vector<std::string>{"status:8:65282"}));
    EXPECT_EQ(run.Sent("download"), 0u);
    EXPECT_EQ(run.Sent("PrepaidCardPurchase"), 1u);
}

namespace {

json Initiate(const std::string& optUrl, const std::string& apn, const std::string& retry)
{
    return OneAnswer(
        {{"orderID", "O1"}, {"paymentID", "PAY1"}, {"optUrl", optUrl}, {"apnName", apn}, {"retryCount", retry}});
}

json Pending(int count)
{
    json answers = json::array();
    for (int i = 0; i < count; ++i) {
        answers.push_back(OneAnswer({{"successYn", "N"}})[0]);
    }
    return answers;
}

void BuyByBill(CGostraDirectBillHelper& helper)
{
    helper.DirectBillPurchase(String(L"P1"), String(L"G1"), String(L"1.99"), String(), String());
}

// How many requests the stand-in saw for that path.
std::size_t TimesAsked(StoreFixture& fixture, const std::string& path)
{
    std::size_t times = 0;
    for (const json& request : fixture.Requests()) {
        times += request["path"] == path ? 1 : 0;
    }
    return times;
}

}  // namespace

// The order goes with the SIM's values; Resume calls the billing address over the second
// access point name the phone has (another letter case), follows a 302, and confirms; a
// pending answer is asked again 10 s apart, retryCount more times, then 0xFF1B.
TEST(StoreDirectBillHelper, TheBillingCallFollowsARedirectAndPendingEndsInFF1B)
{
    AccountShell account(PurchaseSetup());
    const std::string billing = account.shell.StoreUrl() + "/bill/start";
    account.shell.fixture.Script("InitiateOptBillingPurchase", Initiate(billing, "none.apn;operator.apn", "2"));
    account.shell.fixture.Script(
        "/bill/start", json::array({{{"status", 302}, {"location", account.shell.StoreUrl() + "/bill/done"}}}));
    account.shell.fixture.Script("ConfirmOptBillingPurchase", Pending(3));
    HelperRun<CGostraDirectBillHelper> run(account);
    run.Start(BuyByBill);
    const auto initiate = account.shell.RequestsNamed("InitiateOptBillingPurchase");
    ASSERT_EQ(initiate.size(), 1u);
    EXPECT_EQ(ParamLines(initiate[0]),
              (std::vector<std::string>{"productID=P1", "imei=356938035643809", "guid=G1", "mcc=450", "mnc=5",
                                        "msisdn=+821055501234", "imsi=450051234567890",
                                        "rentalTerm=", "reserved01=", "reserved02=", "reserved03=", "reserved04="}));
    EXPECT_EQ(run.recorder.record.events, (std::vector<std::string>{"status:1:0"}));
    account.shell.OnApp([&] {
        EXPECT_EQ(run.recorder.helper->Resume(), E_SUCCESS);
        EXPECT_EQ(run.recorder.helper->Connection().AccountId(), 2);
    });
    account.shell.WaitFor([&] { return run.Sent("ConfirmOptBillingPurchase") == 1; });
    SettlePurchase(account);
    std::vector<std::string> gets;
    for (const auto& request : account.shell.fixture.Requests()) {
        if (request["method"] == "GET" && request["path"].get<std::string>().rfind("/bill/", 0) == 0) {
            gets.push_back(request["path"]);
        }
    }
    EXPECT_EQ(gets, (std::vector<std::string>{"/bill/start", "/bill/done"}));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(run.Sent("ConfirmOptBillingPurchase"), static_cast<std::size_t>(i));
        run.Advance(10000);
    }
    EXPECT_EQ(run.Sent("ConfirmOptBillingPurchase"), 3u);
    EXPECT_EQ(run.recorder.record.events.back(), "status:5:65307");
}

// A billing address that redirects for ever is left after five redirects: state 5, 0xFF01,
// and no confirm.
TEST(StoreDirectBillHelper, RedirectsAreBounded)
{
    AccountShell account(PurchaseSetup());
    const std::string loop = account.shell.StoreUrl() + "/bill/loop";
    account.shell.fixture.Script("InitiateOptBillingPurchase", Initiate(loop, "", "0"));
    json redirects = json::array();
    for (int i = 0; i < 10; ++i) {
        redirects.push_back({{"status", 302}, {"location", loop}});
    }
    account.shell.fixture.Script("/bill/loop", redirects);
    HelperRun<CGostraDirectBillHelper> run(account);
    run.Start(BuyByBill);
    account.shell.OnApp([&] { run.recorder.helper->Resume(); });
    account.shell.WaitFor([&] {
        int reports = 0;
        account.shell.OnApp([&] { reports = run.recorder.record.reports; });
        return reports == 2;
    });
    SettlePurchase(account);
    EXPECT_EQ(TimesAsked(account.shell.fixture, "/bill/loop"), 6u);
    EXPECT_EQ(run.recorder.record.events.back(), "status:5:65281");
    EXPECT_EQ(run.Sent("ConfirmOptBillingPurchase"), 0u);
}

// While the helper lives the engine opens one store connection at a time: a picture asked
// for while the order is out waits for it; once the helper is gone two go out together.
TEST(StoreDirectBillHelper, OneStoreConnectionAtATimeWhileItLives)
{
    AccountShell account(PurchaseSetup());
    StoreFixture& fixture = account.shell.fixture;
    // What signing in took at once does not count, once it is all over: the featured list's
    // pictures may still wait in the engine's queue or be on their way out after the shell
    // settled, and one of them beside the order would count as a second connection.
    ASSERT_TRUE(account.shell.WaitFor([&] {
        int engaged = -1;
        account.shell.OnApp([&] {
            CGostraNetThread* worker = GostraViewManager::Existing()->EngInterface()->HttpConnection()->Worker();
            engaged = worker->QueuedCount() + worker->OpenTransactionCount();
        });
        return engaged == 0 && fixture.InFlight() == 0;
    }));
    fixture.Control({{"cmd", "reset"}});
    const json held = {{"kind", "hold"}};
    fixture.Script(
        "InitiateOptBillingPurchase",
        json::array({{{"kind", "hold"}, {"then", Initiate(account.shell.StoreUrl() + "/bill", "", "0")[0]}}}));
    for (const char* path : {"/img/beside.png", "/img/after1.png", "/img/after2.png"}) {
        fixture.Script(path, json::array({held}));
    }
    auto picture = [&](const char* path) {
        CGostraReqImgBase image(String((account.shell.StoreUrl() + path).c_str()), 0);
        image.SetTransactionId(CGostraUtil::GetExisting()->GenerateUniqueTransactionId());
        EXPECT_EQ(GostraViewManager::Existing()->EngInterface()->SendRequest(EGOSTRA_INTERFACE_IMG, &image), E_SUCCESS);
    };
    HelperRun<CGostraDirectBillHelper> run(account);
    account.shell.OnApp([&] {
        run.recorder.helper = new CGostraDirectBillHelper();
        ASSERT_EQ(run.recorder.helper->Construct(GostraViewManager::Existing()->EngInterface(), &run.recorder),
                  E_SUCCESS);
        BuyByBill(*run.recorder.helper);
        picture("/img/beside.png");
    });
    ASSERT_TRUE(account.shell.WaitFor([&] { return fixture.InFlight() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the worker's turn, in real time
    EXPECT_EQ(fixture.InFlight(), 1);
    // Until the picture itself went out after the order and was answered: another request
    // of the helper's, or a gap before the picture's turn, is no end.
    ASSERT_TRUE(account.shell.WaitFor([&] {
        fixture.Release();
        return account.shell.RequestsNamed("InitiateOptBillingPurchase").size() == 1 &&
               TimesAsked(fixture, "/img/beside.png") == 1 && fixture.InFlight() == 0;
    }));
    EXPECT_EQ(fixture.MaxConnections(), 1);
    EXPECT_TRUE(account.shell.WaitFor([&] {
        int reports = 0;
        account.shell.OnApp([&] { reports = run.recorder.record.reports; });
        return reports == 1;
    }));
    EXPECT_EQ(run.recorder.record.events, (std::vector<std::string>{"status:1:0"}));
    account.shell.OnApp([&] {
        delete run.recorder.helper;
        run.recorder.helper = nullptr;
        picture("/img/after1.png");
        picture("/img/after2.png");
    });
    EXPECT_TRUE(account.shell.WaitFor([&] { return fixture.InFlight() == 2; }));
    ASSERT_TRUE(account.shell.WaitFor([&] {
        fixture.Release();
        return fixture.InFlight() == 0;
    }));
}

// Access point names the phone lacks fall back to the default packet-data account; a data
// connection that cannot start ends the purchase with 0xFF01 and no confirm.
TEST(StoreDirectBillHelper, TheOperatorConnectionFallsBackAndItsFailureEnds)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("InitiateOptBillingPurchase",
                                 Initiate(account.shell.StoreUrl() + "/bill/start", "missing.apn;other.apn", "0"));
    HelperRun<CGostraDirectBillHelper> run(account);
    run.Start(BuyByBill);
    Kwd::Host::FailDataConnectionStarts(Kwd::E_NETWORK_UNAVAILABLE);
    account.shell.OnApp([&] {
        EXPECT_EQ(run.recorder.helper->Resume(), E_SUCCESS);
        EXPECT_EQ(run.recorder.helper->Connection().AccountId(), 1);
    });
    account.shell.WaitFor([&] {
        int reports = 0;
        account.shell.OnApp([&] { reports = run.recorder.record.reports; });
        return reports == 2;
    });
    SettlePurchase(account);
    Kwd::Host::FailDataConnectionStarts(E_SUCCESS);
    EXPECT_EQ(run.recorder.record.events.back(), "status:5:65281");
    EXPECT_EQ(run.Sent("ConfirmOptBillingPurchase"), 0u);
}

// A phone without a packet-data account cannot start the operator's connection: 0xFF1C.
TEST(StoreDirectBillHelper, NoDataAccountFailsWithFF1C)
{
    ShellSetup setup = PurchaseSetup();
    setup.profile = setup.profile.substr(0, setup.profile.find("[accounts]")) + "[accounts]\nWIFI=3:3\n";
    AccountShell account(setup);
    account.shell.fixture.Script("InitiateOptBillingPurchase",
                                 Initiate(account.shell.StoreUrl() + "/bill/start", "", "0"));
    HelperRun<CGostraDirectBillHelper> run(account);
    run.Start(BuyByBill);
    account.shell.OnApp([&] { EXPECT_NE(run.recorder.helper->Resume(), E_SUCCESS); });
    SettlePurchase(account);
    EXPECT_EQ(run.recorder.record.events.back(), "status:5:65308");
}

// Without a billing address: a server code ends it with the answer (4), none with 0xFF1A.
TEST(StoreDirectBillHelper, NoBillingAddress)
{
    for (int code : {0, 3350}) {
        SCOPED_TRACE(code);
        AccountShell account(PurchaseSetup());
        account.shell.fixture.Script("InitiateOptBillingPurchase", AnswerWithError({{"orderID", "O1"}}, code));
        HelperRun<CGostraDirectBillHelper> run(account);
        run.Start(BuyByBill);
        EXPECT_EQ(run.recorder.record.events,
                  (std::vector<std::string>{code == 0 ? "status:5:65306" : "status:4:3350"}));
    }
}

// Entered number: "K", "K", the given carrier and the otp; detected: "U", "U", the SIM's
// operator and no otp; both with agreeCD "01" and the IMEI as udid.
TEST(StoreKoreanPsmsHelper, TheMicroPurchaseCarriesTheBuyersWay)
{
    struct Row {
        bool entered;
        const char *code, *carrier, *otp;
    };
    for (const Row& row : {Row{true, "K", "LGT", "777"}, Row{false, "U", "KT", ""}}) {
        SCOPED_TRACE(row.code);
        AccountShell account(PurchaseSetup("KT"));
        account.shell.fixture.Script("MicroPurchase", OneAnswer({{"orderID", "O1"}, {"downloadUri", "http://dl/k"}}));
        HelperRun<GostraKoreanPsmsHelper> run(account);
        run.Start([&](GostraKoreanPsmsHelper& helper) {
            helper.PsmsPurchase(String(L"P1"), String(L"G1"), String(L"9001011234567"), String(L"01012345678"),
                                row.entered, String(L"777"), String(L"LGT"), String());
        });
        const auto sent = account.shell.RequestsNamed("MicroPurchase");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(ParamLines(sent[0]), (std::vector<std::string>{"productID=P1",
                                                                 "imei=356938035643809",
                                                                 "guid=G1",
                                                                 "mcc=450",
                                                                 "mnc=5",
                                                                 "authNID=9001011234567",
                                                                 "authPNum=01012345678",
                                                                 std::string("usimCD=") + row.code,
                                                                 "agreeCD=01",
                                                                 std::string("carrier=") + row.carrier,
                                                                 std::string("typeCD=") + row.code,
                                                                 std::string("otp=") + row.otp,
                                                                 "udid=356938035643809",
                                                                 "reserved01=",
                                                                 "reserved02=",
                                                                 "reserved03=",
                                                                 "reserved04=",
                                                                 "reserved05=",
                                                                 "rentalTerm=",
                                                                 "couponIssuedSEQ="}));
        EXPECT_EQ(run.recorder.record.events, (std::vector<std::string>{"status:2:0"}));
    }
}

TEST(StoreKoreanPsmsHelper, ALostAnswerFailsWithTheEnginesCode)
{
    AccountShell account(PurchaseSetup("KT"));
    account.shell.fixture.Script("MicroPurchase", Drops(1));
    HelperRun<GostraKoreanPsmsHelper> run(account);
    run.Start([](GostraKoreanPsmsHelper& helper) {
        helper.PsmsPurchase(String(L"P1"), String(L"G1"), String(L"1"), String(L"2"), false, String(), String(),
                            String());
    });
    EXPECT_EQ(run.recorder.record.events, (std::vector<std::string>{"status:3:65282"}));
    EXPECT_EQ(run.Sent("MicroPurchase"), 1u);
}
