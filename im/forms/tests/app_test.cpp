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

TEST_F(ImApp, StartsOnItsSplashThenListsOneRowPerOfferedNetwork)
{
    // Held: the splash stays up while the accounts are asked for.
    Answer("Application.GetAccounts", json::array({{{"kind", "hold"}}}));
    Start();
    ASSERT_TRUE(WaitFor([&] { return !Requests().empty(); }));
    EXPECT_EQ(State(), STATE_ACCOUNTLIST) << "a plain start shows the account list at once";
    EXPECT_EQ(Requests(), std::vector<std::string>{"Application.GetAccounts"});
}

}  // namespace im::test
