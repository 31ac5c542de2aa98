// The music tests take one stand-in in turn: what a test leaves in it (a held request, answers
// it scripted and never used, other credentials) the next never sees, and the next serves on a
// port of its own, which a request the test before still sends never finds.
#include <gtest/gtest.h>

#include "music/request/request_manager.h"
#include "music_harness.h"

using nlohmann::json;

TEST(MelvoraFixtureLending, WhatATestLeavesTheNextNeverSees)
{
    int port = 0;
    std::string standIn;
    {
        MusicHarness left;
        port = left.fixture.Port();
        standIn = left.fixture.CertificatePath();
        left.fixture.Script("/1.2/oauth/requesttoken",
                            json::array({{{"kind", "hold"}, {"then", {{"status", 500}}}}, {{"status", 500}}}));
        left.OnUi([] { RequestManager::ms_this->RequestOauthToken(); });
        ASSERT_TRUE(left.host.WaitFor([&] { return left.fixture.InFlight() == 1; }));
        left.fixture.Control({{"cmd", "credentials"}, {"consumer_key", "otherkey"}});
    }
    MusicHarness next;
    ASSERT_EQ(next.fixture.CertificatePath(), standIn) << "the stand-in is taken again, not started anew";
    EXPECT_NE(next.fixture.Port(), port);
    EXPECT_EQ(next.fixture.Requests(), json::array());
    EXPECT_EQ(next.fixture.MaxInFlight(), 0);
    // Answered as a stand-in that has just started answers: signed by the default key, the
    // default reply; the answer left queued and the held one never come.
    next.OnUi([] { RequestManager::ms_this->RequestOauthToken(); });
    ASSERT_TRUE(next.WaitForEvents(1));
    EXPECT_EQ(next.recorder.Lines(), std::vector<std::string>{"completed 26"});
    const json sent = next.fixture.Requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["oauth"]["ok"], true) << sent[0].dump();
}
