// DruvanIM end to end against the fake engine: start-up, the account list, signing in to the
// buddy list, the engine's events on the tick, sign-out and the end, judged by the texts the
// screen draws.
#include <algorithm>
#include <fstream>

#include "app_fixture.h"
#include "tools_common/run_command.h"

namespace im::test {

namespace {

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

int IndexOf(const std::vector<std::string>& texts, const std::string& text)
{
    const auto at = std::find(texts.begin(), texts.end(), text);
    return at == texts.end() ? -1 : static_cast<int>(at - texts.begin());
}

}  // namespace

TEST_F(ImApp, AccountListHasOneRowPerOfferedNetworkOnlineFirst)
{
    // MSN signed in with 3 unread, two signed-out Yahoo accounts, GTalk, AIM and ICQ none.
    AnswerAccounts({EngineAccount(1, "me", "me@x", "msn", 283, 1, 1, nullptr, 3),
                    EngineAccount(2, "y1", "bob@y", "yahoo", 283, 2, 7), EngineAccount(3, "y2", "Al@y", "yahoo", 283, 2, 7)});
    Start();
    ASSERT_TRUE(WaitForText("MSN (3)"));
    const std::vector<std::string> texts = Texts();
    // Online first, then the other accounts, then the networks without one, in service order.
    const int msn = IndexOf(texts, "MSN (3)");
    const int yahoo = IndexOf(texts, "Yahoo");
    const int gtalk = IndexOf(texts, "Google Talk");
    const int aim = IndexOf(texts, "Network A");
    const int icq = IndexOf(texts, "Network I");
    ASSERT_GE(msn, 0);
    EXPECT_LT(msn, yahoo);
    EXPECT_LT(yahoo, gtalk);
    EXPECT_LT(gtalk, aim);
    EXPECT_LT(aim, icq);
    EXPECT_EQ(texts[static_cast<std::size_t>(msn + 1)], "me@x") << "the user id under the network";
    EXPECT_EQ(texts[static_cast<std::size_t>(yahoo + 1)], "2 accounts") << "two accounts: their count";
    EXPECT_TRUE(Contains(texts, "Instant messenger"));
    const auto second = Find("me@x");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->size, 30);
    EXPECT_EQ(std::vector<unsigned>({second->red, second->green, second->blue}), std::vector<unsigned>({144, 148, 159}));
    const auto first = Find("MSN (3)");
    EXPECT_EQ(first->size, 44);
    EXPECT_EQ(first->red, 255u);
}

TEST_F(ImApp, AnEngineOutOfReachShowsServiceNotReadyAndEnds)
{
    engine.stop();
    Start();
    ASSERT_TRUE(WaitForText("Service not ready try later"));
    EXPECT_EQ(State(), STATE_STARTUP);
    ASSERT_TRUE(TapText("OK"));
    EXPECT_TRUE(WaitForEnd());
}

TEST_F(ImApp, AFailedAccountRequestAtStartShowsItsTextAndEnds)
{
    Answer("Application.GetAccounts", json::array({{{"code", 101}, {"result", 0xC0010002LL}, {"desc", "refused"}}}));
    Start();
    ASSERT_TRUE(WaitForText("Service not ready try later"));
    ASSERT_TRUE(TapText("OK"));
    EXPECT_TRUE(WaitForEnd());
}

TEST_F(ImAppWithoutSim, NoAccountAndNoSimShowsTheSimPopup)
{
    AnswerAccounts({});
    Start();
    ASSERT_TRUE(WaitForText("Yahoo"));
    ASSERT_TRUE(WaitFor([&] { return !Animating(); })) << "the accounts stop the animation";
    ASSERT_TRUE(TapText("Yahoo"));
    ASSERT_TRUE(WaitForText("Insert sim card"));
    ASSERT_TRUE(TapText("OK"));
    EXPECT_EQ(State(), STATE_ACCOUNTLIST);
    bool launched = false;
    OnApp([&] { launched = app->Controller()->gotoAppCtrl == GOTO_MYACCOUNT; });
    EXPECT_FALSE(launched) << "without a SIM the account application is not started";
}

}  // namespace im::test
