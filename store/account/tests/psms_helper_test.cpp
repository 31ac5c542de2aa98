// The premium SMS helper against the stand-in and the device's SMS log: the order, the two
// texts to their codes, the delivery result, the confirms, and every way the purchase ends.
#include <gtest/gtest.h>

#include "account/gostra_psms_helper.h"
#include "kwd/host/messaging.h"
#include "kwd/net/http/http_session.h"
#include "purchase_harness.h"

using Kwd::Base::String;
using Kwd::Host::MessageChannel;
using nlohmann::json;

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

Values Order(const std::string& tnc = "Terms", const std::string& sendSms = "Y", const std::string& retry = "3",
             const std::string& texts = "T1;T2", const std::string& codes = "1234;5678")
{
    return {{"productID", "P1"},   {"orderID", "O1"},      {"paymentID", "PAY1"}, {"shortCode", codes},
            {"message", texts},    {"responseTime", "5"},  {"sendSMS", sendSms},  {"randomKey", "4711"},
            {"retryCount", retry}, {"confirmMsg", "Pay?"}, {"tncMsg", tnc}};
}

json Confirms(const std::vector<std::string>& successes)
{
    json answers = json::array();
    for (const std::string& yes : successes) {
        answers.push_back(OneAnswer({{"successYn", yes}, {"downLoadURI", "http://dl/p1"}, {"productID", "P1"}})[0]);
    }
    return answers;
}

// The helper's observer: it records, answers the waits as a buyer who agrees and types the
// key, and deletes the helper from inside the final report, as the billing form does.
class Buyer : public IGostraPsmsHelperObserver {
public:
    void NotifyPsmsHelperStatus(EGostraPsmsHelperState state, CGostraRespBase* response) override
    {
        record.events.push_back("status:" + std::to_string(state) + ":" + std::to_string(response->GetErrorCode()));
        record.finalState = state;
        record.errorCode = response->GetErrorCode();
        ++record.reports;
        if (auto* purchase = dynamic_cast<CGostraRespSpecPurchase*>(response)) {
            record.successYn = purchase->GetSuccessYn();
            record.downloadUri = purchase->GetDownloadUri().ToUtf8();
        }
        delete helper;
        helper = nullptr;
    }
    void NotifyPsmsHelperWaitRandomKey(String& key) override { record.events.push_back("key:" + key.ToUtf8()); }
    void NotifyPsmsHelperWaitUserConfirm(String& text) override { record.events.push_back("confirm:" + text.ToUtf8()); }
    void NotifyPsmsHelperWaitUserAgree(String& text) override { record.events.push_back("agree:" + text.ToUtf8()); }

    CGostraPsmsHelper* helper = nullptr;
    HelperRecord record;
};

class PsmsRun {
public:
    explicit PsmsRun(AccountShell& account) : account_(account) {}
    ~PsmsRun()
    {
        account_.shell.OnApp([&] { delete buyer.helper; });
    }
    void Start()
    {
        account_.shell.OnApp([&] {
            buyer.helper = new CGostraPsmsHelper();
            ASSERT_EQ(buyer.helper->Construct(GostraViewManager::Existing()->EngInterface(), &buyer), E_SUCCESS);
            ASSERT_EQ(buyer.helper->PsmsPurchase(String(L"P1"), String(L"G1"), String(L"1.99"), String()), E_SUCCESS);
        });
        Settle();
    }
    // Lets the loops, the stand-in and the SMS reports run out.
    void Settle() { SettlePurchase(account_); }
    result Resume(const std::function<result(CGostraPsmsHelper&)>& step)
    {
        result r = E_FAILURE;
        account_.shell.OnApp([&] { r = buyer.helper != nullptr ? step(*buyer.helper) : Kwd::E_INVALID_STATE; });
        Settle();
        return r;
    }
    void Advance(long long ms)
    {
        account_.shell.host.Advance(ms);
        Settle();
    }
    // Agree, confirm and the right key: up to the delivery result.
    void AgreeConfirmAndKey()
    {
        EXPECT_EQ(Resume([](CGostraPsmsHelper& h) { return h.ResumeAfterTnc(); }), E_SUCCESS);
        EXPECT_EQ(Resume([](CGostraPsmsHelper& h) { return h.ResumeAfterUserConfirm(); }), E_SUCCESS);
        EXPECT_EQ(Resume([](CGostraPsmsHelper& h) { return h.ResumeAfterRandomKey(String(L" 4711 ")); }), E_SUCCESS);
    }
    Buyer buyer;

private:
    AccountShell& account_;
};

std::vector<std::string> Sends(AccountShell& account)
{
    std::vector<std::string> sends;
    for (const std::string& line : account.shell.host.DeviceLog("sms")) {
        if (line.rfind("send\t", 0) == 0 || line.rfind("refused\t", 0) == 0) {
            sends.push_back(line);
        }
    }
    return sends;
}

}  // namespace

// The whole road: the order carries the SIM's number and IMSI, blanks and the language; terms,
// confirmation and key reach the buyer; both texts go to both codes, unsaved; the delivery
// result says 1; the confirms come 5 s apart with N, N, Y, and the third one's success ends it.
TEST(StorePsmsHelper, APurchaseRunsToTheConfirmThatSaysPaid)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("InitiatePSMSPurchaseNS", OneAnswer(Order()));
    account.shell.fixture.Script("ConfirmSMSPurchaseNS", Confirms({"N", "N", "Y"}));
    PsmsRun run(account);
    run.Start();
    const auto initiate = account.shell.RequestsNamed("InitiatePSMSPurchaseNS");
    ASSERT_EQ(initiate.size(), 1u);
    EXPECT_EQ(ParamLines(initiate[0]),
              (std::vector<std::string>{"productID=P1", "imei=356938035643809", "guid=G1", "mcc=450", "mnc=5",
                                        "reserved01=+821055501234", "reserved02=450051234567890",
                                        "reserved03= ", "reserved04= ", "reserved05= ", "rentalTerm="}));
    EXPECT_EQ(initiate[0]["document"]["root"].value("lang", "none"), "en");
    EXPECT_EQ(run.buyer.record.events, (std::vector<std::string>{"agree:Terms"}));

    // A wrong key (another letter case would do too) leaves it waiting for the key.
    EXPECT_EQ(run.Resume([](CGostraPsmsHelper& h) { return h.ResumeAfterTnc(); }), E_SUCCESS);
    EXPECT_EQ(run.Resume([](CGostraPsmsHelper& h) { return h.ResumeAfterUserConfirm(); }), E_SUCCESS);
    EXPECT_EQ(run.Resume([](CGostraPsmsHelper& h) { return h.ResumeAfterRandomKey(String(L"4712")); }), E_FAILURE);
    EXPECT_EQ(run.Resume([](CGostraPsmsHelper& h) { return h.ResumeAfterTnc(); }), E_FAILURE);
    EXPECT_EQ(run.Resume([](CGostraPsmsHelper& h) { return h.ResumeAfterRandomKey(String(L" 4711 ")); }), E_SUCCESS);
    EXPECT_EQ(run.buyer.record.events, (std::vector<std::string>{"agree:Terms", "confirm:Pay?", "key:4711"}));
    EXPECT_EQ(Sends(account),
              (std::vector<std::string>{"send\t1\t1234\t\t\tT1\tunsaved", "send\t2\t5678\t\t\tT2\tunsaved"}));
    const auto delivery = account.shell.RequestsNamed("MODeliveryResult");
    ASSERT_EQ(delivery.size(), 1u);
    EXPECT_EQ(ParamLines(delivery[0]), (std::vector<std::string>{"paymentID=PAY1", "result=1"}));

    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        // The confirm the last step asked may still be on its way.
        EXPECT_TRUE(account.shell.WaitFor(
            [&] { return account.shell.RequestsNamed("ConfirmSMSPurchaseNS").size() >= static_cast<std::size_t>(i); }));
        EXPECT_EQ(account.shell.RequestsNamed("ConfirmSMSPurchaseNS").size(), static_cast<std::size_t>(i));
        run.Advance(4999);
        EXPECT_EQ(account.shell.RequestsNamed("ConfirmSMSPurchaseNS").size(), static_cast<std::size_t>(i));
        run.Advance(1);
    }
    EXPECT_TRUE(account.shell.WaitFor([&] { return account.shell.RequestsNamed("ConfirmSMSPurchaseNS").size() >= 3; }));
    const auto confirms = account.shell.RequestsNamed("ConfirmSMSPurchaseNS");
    ASSERT_EQ(confirms.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ParamLines(confirms[i]), (std::vector<std::string>{"paymentID=PAY1", "orderID=O1", "randomKey=4711",
                                                                     std::string("lastReqYn=") + "NNY"[i]}));
    }
    EXPECT_EQ(run.buyer.record.events.back(), "status:10:0");
    EXPECT_TRUE(run.buyer.record.successYn);
    EXPECT_EQ(run.buyer.record.downloadUri, "http://dl/p1");
    EXPECT_EQ(run.buyer.record.reports, 1);
}

// Without terms one text goes; empty confirmation and key skip their waits; with one confirm
// allowed the first one already says "Y" and its "N" is final (the observer sees it unpaid).
TEST(StorePsmsHelper, WithoutTermsOneTextAndTheLastConfirmIsFinal)
{
    AccountShell account(PurchaseSetup());
    Values order = Order("", "Y", "1", "ONLY", "999");
    for (auto& [name, value] : order) {
        if (name == "confirmMsg" || name == "randomKey") {
            value.clear();
        }
    }
    account.shell.fixture.Script("InitiatePSMSPurchaseNS", OneAnswer(order));
    account.shell.fixture.Script("ConfirmSMSPurchaseNS", Confirms({"N"}));
    PsmsRun run(account);
    run.Start();
    EXPECT_EQ(Sends(account), (std::vector<std::string>{"send\t1\t999\t\t\tONLY\tunsaved"}));
    run.Advance(5000);
    const auto confirms = account.shell.RequestsNamed("ConfirmSMSPurchaseNS");
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(confirms[0], "lastReqYn"), "Y");
    EXPECT_EQ(run.buyer.record.events, (std::vector<std::string>{"status:10:0"}));
    EXPECT_FALSE(run.buyer.record.successYn);
}

// Each way the texts cannot go ends the purchase once with 0xFF04 and nothing more is asked:
// a refused send, a failed report, no report in 60 s, and texts that do not pair with codes
// (none sent then).
TEST(StorePsmsHelper, ATextThatCannotGoFailsWithFF04)
{
    struct Row {
        const char* name;
        std::string texts, codes;
        std::function<void()> steer;
        long long wait;
        std::size_t sends;
    };
    const std::vector<Row> rows = {
        {"refused", "T1;T2", "1234;5678",
         [] { Kwd::Host::RefuseMessageSends(MessageChannel::Sms, Kwd::E_SERVICE_BUSY); }, 0, 1},
        {"failed report", "T1;T2", "1234;5678",
         [] { Kwd::Host::FailMessageSends(MessageChannel::Sms, Kwd::E_NETWORK_FAILED); }, 0, 1},
        {"no report", "T1;T2", "1234;5678", [] { Kwd::Host::HoldMessageReports(MessageChannel::Sms); }, 60000, 1},
        {"a code missing", "T1;T2", "1234", [] {}, 0, 0},
        {"an empty code", "T1;T2", "1234;", [] {}, 0, 0},
        {"one text with terms", "T1", "1234", [] {}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AccountShell account(PurchaseSetup());
        account.shell.fixture.Script("InitiatePSMSPurchaseNS",
                                     OneAnswer(Order("Terms", "Y", "3", row.texts, row.codes)));
        row.steer();
        PsmsRun run(account);
        run.Start();
        EXPECT_EQ(run.Resume([](CGostraPsmsHelper& h) { return h.ResumeAfterTnc(); }), E_SUCCESS);
        if (row.wait > 0) {
            run.Advance(row.wait - 1);
            EXPECT_EQ(run.buyer.record.reports, 0);
            run.Advance(1);
        }
        EXPECT_EQ(run.buyer.record.events, (std::vector<std::string>{"agree:Terms", "status:11:65284"}));
        EXPECT_EQ(Sends(account).size(), row.sends);
        run.Advance(120000);
        EXPECT_EQ(run.buyer.record.reports, 1);
        EXPECT_TRUE(account.shell.RequestsNamed("MODeliveryResult").empty());
        Kwd::Host::RefuseMessageSends(MessageChannel::Sms, E_SUCCESS);
        Kwd::Host::FailMessageSends(MessageChannel::Sms, E_SUCCESS);
        Kwd::Host::ReleaseMessageReports(MessageChannel::Sms);
    }
}

// A server that takes the payment without texts (sendSMS "N"): nothing is sent, the delivery
// result and the confirm follow, and the confirm decides.
TEST(StorePsmsHelper, WithoutSendSmsTheConfirmDecides)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("InitiatePSMSPurchaseNS", OneAnswer(Order("Terms", "N", "1")));
    account.shell.fixture.Script("ConfirmSMSPurchaseNS", Confirms({"Y"}));
    PsmsRun run(account);
    run.Start();
    run.AgreeConfirmAndKey();
    EXPECT_TRUE(Sends(account).empty());
    EXPECT_TRUE(account.shell.WaitFor([&] { return !account.shell.RequestsNamed("MODeliveryResult").empty(); }));
    EXPECT_EQ(account.shell.RequestsNamed("MODeliveryResult").size(), 1u);
    run.Advance(5000);
    EXPECT_EQ(run.buyer.record.events.back(), "status:10:0");
    EXPECT_TRUE(run.buyer.record.successYn);
}

// Server codes end the purchase with the answer that carries them (state 10): on the order,
// on the delivery result, on a confirm.
TEST(StorePsmsHelper, ServerCodesEndWithTheirAnswer)
{
    struct Row {
        const char* function;
        std::size_t sends;
    };
    for (const Row& row :
         {Row{"InitiatePSMSPurchaseNS", 0}, Row{"MODeliveryResult", 2}, Row{"ConfirmSMSPurchaseNS", 2}}) {
        SCOPED_TRACE(row.function);
        AccountShell account(PurchaseSetup());
        account.shell.fixture.Script("InitiatePSMSPurchaseNS", std::string(row.function) == "InitiatePSMSPurchaseNS"
                                                                   ? AnswerWithError(Order(), 3301)
                                                                   : OneAnswer(Order()));
        if (std::string(row.function) != "InitiatePSMSPurchaseNS") {
            account.shell.fixture.Script(row.function, AnswerWithError({}, 3301));
        }
        PsmsRun run(account);
        run.Start();
        if (row.sends > 0) {
            run.AgreeConfirmAndKey();
            run.Advance(5000);
        }
        EXPECT_EQ(run.buyer.record.events.back(), "status:10:3301");
        EXPECT_EQ(run.buyer.record.reports, 1);
        EXPECT_EQ(Sends(account).size(), row.sends);
    }
}

// Dropped answers of the delivery result are asked again 5 s apart, four times; the fifth
// drop ends the purchase with the engine's own code (0xFF02 for a cut connection).
// (The engine itself sends a document once more when its connection closes unanswered, so
// each attempt reaches the stand-in twice.)
TEST(StorePsmsHelper, DroppedAnswersAreRetriedFourTimes)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("InitiatePSMSPurchaseNS", OneAnswer(Order()));
    account.shell.fixture.Script("MODeliveryResult", Drops(10));
    PsmsRun run(account);
    run.Start();
    run.AgreeConfirmAndKey();
    const auto deliveriesReach = [&](std::size_t count) {
        return account.shell.WaitFor([&] { return account.shell.RequestsNamed("MODeliveryResult").size() >= count; });
    };
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(deliveriesReach(2u * i));
        EXPECT_EQ(account.shell.RequestsNamed("MODeliveryResult").size(), 2u * i);
        EXPECT_EQ(run.buyer.record.reports, 0);
        run.Advance(5000);
    }
    EXPECT_TRUE(deliveriesReach(10));
    EXPECT_EQ(account.shell.RequestsNamed("MODeliveryResult").size(), 10u);
    EXPECT_EQ(run.buyer.record.events.back(), "status:11:65282");
    run.Advance(60000);
    EXPECT_EQ(account.shell.RequestsNamed("MODeliveryResult").size(), 10u);
    EXPECT_TRUE(account.shell.RequestsNamed("ConfirmSMSPurchaseNS").empty());
}

// A delivery result that cannot even leave the phone (every HTTP session taken) fails five
// times with the engine's 0xFF01, 5 s apart, and the purchase ends with that code, no confirm.
TEST(StorePsmsHelper, FiveUnsentDeliveryResultsEndWithTheirCode)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("InitiatePSMSPurchaseNS", OneAnswer(Order()));
    PsmsRun run(account);
    run.Start();
    std::vector<std::unique_ptr<Kwd::Net::Http::HttpSession>> taken;
    account.shell.OnApp([&] {
        for (;;) {
            auto session = std::make_unique<Kwd::Net::Http::HttpSession>();
            if (IsFailed(session->Construct(Kwd::Net::Http::NET_HTTP_SESSION_MODE_NORMAL, nullptr,
                                            String(account.shell.StoreUrl().c_str()), nullptr))) {
                break;
            }
            taken.push_back(std::move(session));
        }
    });
    ASSERT_FALSE(taken.empty());
    run.AgreeConfirmAndKey();
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(run.buyer.record.reports, 0) << "attempt " << i;
        run.Advance(5000);
    }
    account.shell.OnApp([&] { taken.clear(); });
    EXPECT_EQ(run.buyer.record.reports, 1);
    EXPECT_EQ(run.buyer.record.events.back(), "status:11:65281");
    EXPECT_TRUE(account.shell.RequestsNamed("MODeliveryResult").empty());
    run.Advance(60000);
    EXPECT_TRUE(account.shell.RequestsNamed("ConfirmSMSPurchaseNS").empty());
}

// A confirm whose answer is dropped twice is asked again 5 s apart, and the later answer counts.
TEST(StorePsmsHelper, ALaterConfirmAnswerStillCounts)
{
    AccountShell again(PurchaseSetup());
    again.shell.fixture.Script("InitiatePSMSPurchaseNS", OneAnswer(Order("Terms", "Y", "1")));
    again.shell.fixture.Script("ConfirmSMSPurchaseNS", Drops(4));
    again.shell.fixture.Script("ConfirmSMSPurchaseNS", Confirms({"Y"}));
    PsmsRun second(again);
    second.Start();
    second.AgreeConfirmAndKey();
    second.Advance(5000);
    second.Advance(5000);
    second.Advance(5000);
    EXPECT_TRUE(again.shell.WaitFor([&] { return again.shell.RequestsNamed("ConfirmSMSPurchaseNS").size() >= 5; }));
    EXPECT_EQ(again.shell.RequestsNamed("ConfirmSMSPurchaseNS").size(), 5u);
    EXPECT_EQ(second.buyer.record.events.back(), "status:10:0");
    EXPECT_TRUE(second.buyer.record.successYn);
}
