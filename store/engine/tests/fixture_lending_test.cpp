// The store tests take one stand-in in turn: what a test leaves in it (a held request, answers
// it scripted and never used) the next never sees, and the next serves on a port of its own,
// which a request the test before still sends never finds.
#include <gtest/gtest.h>

#include "store_harness.h"

using nlohmann::json;

TEST(StoreFixtureLending, WhatATestLeavesTheNextNeverSees)
{
    int port = 0;
    std::string standIn;
    {
        StoreHarness left;
        port = left.fixture.HttpPort();
        standIn = left.fixture.CertificatePath();
        left.fixture.Script("categoryProductList",
                            json::array({{{"kind", "hold"}, {"then", {{"products", 2}}}}, {{"products", 3}}}));
        ASSERT_EQ(left.SendProductList(5, 3), E_SUCCESS);
        ASSERT_TRUE(left.WaitFor([&] { return left.fixture.InFlight() == 1; }));
    }
    StoreHarness next;
    ASSERT_EQ(next.fixture.CertificatePath(), standIn) << "the stand-in is taken again, not started anew";
    EXPECT_NE(next.fixture.HttpPort(), port);
    EXPECT_EQ(next.fixture.HttpsPort(), next.fixture.HttpPort());
    EXPECT_EQ(next.fixture.Requests(), json::array());
    EXPECT_EQ(next.fixture.MaxConnections(), 0);
    // Answered as a stand-in that has just started answers: the default document, no list.
    ASSERT_EQ(next.SendProductList(5, 3), E_SUCCESS);
    ASSERT_TRUE(next.WaitFor([&] { return !next.CompletionsOf(5).empty(); }));
    next.host.RunUntilIdle();
    const std::vector<Completion> done = next.CompletionsOf(5);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].listSize, -1);
    EXPECT_EQ(next.fixture.Requests().size(), 1u);
}
