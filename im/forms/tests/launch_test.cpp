// Launch requests: the start-code table of the application class, before the app runs, and
// launches carried out against the fake engine.
#include "app_fixture.h"
#include "kwd/base/collection/array_list.h"
#include "tools_common/run_command.h"

namespace im::test {

namespace {

struct LaunchCase {
    const char* parameter;
    int type;
    int account;
    int saved;
    const char* buddy;
};

// What a request leaves in the application's launch fields before it runs.
LaunchCase Parsed(const char* parameter, bool withList = true)
{
    DruvanIM app;
    Kwd::Base::Collection::ArrayList* data = nullptr;
    if (withList) {
        data = new Kwd::Base::Collection::ArrayList();
        if (parameter != nullptr) {
            data->Add(*new Kwd::Base::String(parameter));
        }
    }
    app.OnAppControlOperationRequestedN(Kwd::Base::String(), Kwd::Base::String(), data);
    return {parameter, app.LaunchType(), app.LaunchAccountID(), app.LaunchSavedConvID(), nullptr};
}

}  // namespace

TEST(DruvanLaunch, StartCodesFillTheLaunchFieldsAsTheTableSays)
{
    const LaunchCase cases[] = {
        {"", LAUNCH_NORMAL, 0, 0, ""},           {"0::7", LAUNCH_ULOG, 0, 7, ""},
        {"0", LAUNCH_NORMAL, 0, 0, ""},          {"1::5::bob", LAUNCH_TICKER_EXTERNAL, 5, 0, "bob"},
        {"1::5", LAUNCH_NORMAL, 0, 0, ""},       {"2::12", LAUNCH_MESSENGER, 12, 0, ""},
        {"3::12", LAUNCH_MESSENGER, 12, 0, ""},  {"4::3::bob", LAUNCH_TICKER_EXTERNAL, 3, 0, "bob"},
        {"4", LAUNCH_TICKER_EXTERNAL, 0, 0, ""}, {"6::3::amy", LAUNCH_INVITE_MESSAGE, 3, 0, "amy"},
        {"5::1::x", LAUNCH_NORMAL, 0, 0, ""},    {"9", LAUNCH_NORMAL, 0, 0, ""},
        {"x::1::y", LAUNCH_NORMAL, 0, 0, ""},    {"::::", LAUNCH_NORMAL, 0, 0, ""},
        {"2::zz", LAUNCH_MESSENGER, 0, 0, ""},
    };
    for (const LaunchCase& c : cases) {
        DruvanIM app;
        auto* data = new Kwd::Base::Collection::ArrayList();
        data->Add(*new Kwd::Base::String(c.parameter));
        app.OnAppControlOperationRequestedN(Kwd::Base::String(), Kwd::Base::String(), data);
        EXPECT_EQ(app.LaunchType(), c.type) << c.parameter;
        EXPECT_EQ(app.LaunchAccountID(), c.account) << c.parameter;
        EXPECT_EQ(app.LaunchSavedConvID(), c.saved) << c.parameter;
        EXPECT_EQ(app.LaunchBuddyID().ToUtf8(), c.buddy) << c.parameter;
    }
    EXPECT_EQ(Parsed(nullptr, false).type, LAUNCH_NORMAL) << "no data list";
    EXPECT_EQ(Parsed(nullptr, true).type, LAUNCH_NORMAL) << "an empty list";
}

TEST_F(ImApp, ATickerLaunchOpensTheBuddysChat)
{
    AnswerAccounts({EngineAccount(3, "me", "me@x", "msn", 283, 1, 1)});
    AnswerRoster({Entry("bob", "Bob", 1)});
    Start("4::3::bob");
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_CHATSCREEN; }));
    OnApp([&] {
        ICL_Manager* icl = app->Controller();
        EXPECT_EQ(icl->gLauchType, LAUNCH_NORMAL) << "the launch is carried out";
        Entry_Account* account = icl->account_Manager->current_account;
        ASSERT_NE(account, nullptr);
        EXPECT_EQ(account->GetAccountID(), 3);
        EXPECT_EQ(account->GetChatBuddyID().ToUtf8(), "bob");
        EXPECT_EQ(account->conversation_List->GetCount(), 1);
    });
}

TEST_F(ImApp, AMessengerLaunchOfAMissingAccountSaysSoAndEnds)
{
    AnswerAccounts({EngineAccount(3, "me", "me@x", "msn", 283, 1, 1)});
    Start("2::12");
    ASSERT_TRUE(WaitForText("Account does not exist"));
    ASSERT_TRUE(TapText("OK"));
    EXPECT_TRUE(WaitForEnd());
}

TEST_F(ImApp, AFailureDuringATickerLaunchShowsItsTextAndEnds)
{
    AnswerAccounts({EngineAccount(3, "me", "me@x", "msn", 283, 1, 1)});
    Answer("IM.GetRoster", json::array({{{"code", 101}, {"result", 0xC0010002LL}, {"desc", "refused"}}}));
    Start("4::3::bob");
    ASSERT_TRUE(WaitForText("Unable to launch im"));
    EXPECT_EQ(State(), STATE_STARTUP);
    ASSERT_TRUE(TapText("OK"));
    EXPECT_TRUE(WaitForEnd());
}

TEST(DruvanApp, TheSharedObjectExportsKwdMain)
{
    const auto symbols = vorn::tools::run_command(std::string("readelf --dyn-syms -W ") + DRUVAN_APP);
    EXPECT_NE(symbols.out.find(" KwdMain"), std::string::npos) << symbols.out;
}

}  // namespace im::test
