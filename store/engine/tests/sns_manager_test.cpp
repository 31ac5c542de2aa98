// The store's SNS sign-in: Authenticate clears the browser's cookies, shows the provider's
// sign-in for the store's app (its keys from the installation settings) and tells the
// observer how it ended; the device keeps a completed sign-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "engine/gostra_sns_manager.h"
#include "kwd/host/social.h"
#include "store_harness.h"

namespace {

struct SnsEndsHeard : ISnsManagerObserver {
    void NotifySnsManagerAuthenticated(result r, bool authenticated, SnsProviderID provider) override
    {
        ends.emplace_back(r, authenticated, provider);
    }
    std::vector<std::tuple<result, bool, SnsProviderID>> ends;
};

}  // namespace

TEST(StoreSns, AuthenticateSignsInAfreshAndReportsHowItEnded)
{
    // Only the Facebook app is set up in this installation.
    StoreHarness store("FacebookConsumerKey=fk\nFacebookConsumerSecret=fs\n");
    const std::string cookies = store.HostPath("/Home/_WebPrivateData/Cookie");
    std::filesystem::create_directories(cookies);
    std::ofstream(cookies + "/session").put('x');
    SnsEndsHeard heard;
    std::unique_ptr<GostraSnsManager> manager;
    store.OnApp([&] {
        manager = std::make_unique<GostraSnsManager>(&heard);
        ASSERT_EQ(manager->Construct(), E_SUCCESS);
    });
    auto authenticate = [&](SnsProviderID provider) {
        result r = E_FAILURE;
        store.OnApp([&] { r = manager->Authenticate(provider); });
        store.host.RunUntilIdle();
        return r;
    };
    using End = std::tuple<result, bool, SnsProviderID>;
    // The user leaves the sign-in unfinished (no account to sign in with).
    ASSERT_EQ(authenticate(SNS_PROVIDER_FACEBOOK), E_SUCCESS);
    ASSERT_TRUE(store.WaitFor([&] { return heard.ends.size() == 1; }));
    EXPECT_EQ(heard.ends[0], End(E_SUCCESS, false, SNS_PROVIDER_FACEBOOK));
    EXPECT_FALSE(std::filesystem::exists(cookies));
    EXPECT_FALSE(Kwd::Host::SnsSignedIn("facebook"));
    // Signed in: the device keeps it.
    Kwd::Host::SetSnsAccount("facebook", "me@example.com", "pw");
    ASSERT_EQ(authenticate(SNS_PROVIDER_FACEBOOK), E_SUCCESS);
    ASSERT_TRUE(store.WaitFor([&] { return heard.ends.size() == 2; }));
    EXPECT_EQ(heard.ends[1], End(E_SUCCESS, true, SNS_PROVIDER_FACEBOOK));
    EXPECT_TRUE(Kwd::Host::SnsSignedIn("facebook"));
    // The provider unreachable: its failure, not signed in.
    Kwd::Host::FailSocialCalls(Kwd::Host::SocialService::SnsAuthenticator, Kwd::E_SNS_NETWORK_ERROR);
    ASSERT_EQ(authenticate(SNS_PROVIDER_FACEBOOK), E_SUCCESS);
    ASSERT_TRUE(store.WaitFor([&] { return heard.ends.size() == 3; }));
    EXPECT_EQ(heard.ends[2], End(Kwd::E_SNS_NETWORK_ERROR, false, SNS_PROVIDER_FACEBOOK));
    Kwd::Host::FailSocialCalls(Kwd::Host::SocialService::SnsAuthenticator, E_SUCCESS);

    // Refused at once, nothing heard: a provider without the app's keys, one the store does not
    // know.
    EXPECT_EQ(authenticate(SNS_PROVIDER_TWITTER), Kwd::E_INVALID_STATE);
    EXPECT_EQ(authenticate(static_cast<SnsProviderID>(2)), Kwd::E_INVALID_ARG);
    // A manager gone before the end hears nothing, and nothing is called on it.
    store.OnApp([&] {
        ASSERT_EQ(manager->Authenticate(SNS_PROVIDER_FACEBOOK), E_SUCCESS);
        manager.reset();
    });
    store.host.RunUntilIdle();
    EXPECT_EQ(heard.ends.size(), 3u);
}
