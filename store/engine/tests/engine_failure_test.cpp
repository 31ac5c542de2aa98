#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "store_harness.h"

namespace {

// A response file left from an earlier answer of the same transaction.
void PlaceOldResponse(StoreHarness& store, int tId, std::size_t size)
{
    std::ofstream out(store.HostPath("/Home/Doc/response_" + std::to_string(tId) + ".xml"), std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) {
        out.put(static_cast<char>('a' + i % 26));
    }
}

std::string Alphabet(std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

}  // namespace

// Every way a transaction ends badly reaches the callbacks once, as an error of its own code,
// after as many attempts as the engine makes.
TEST(StoreFailures, EachBadEndGivesOneErrorWithItsCode)
{
    // clang-format off
    struct Case {
        const char* name;
        bool image;                 // an image request (else a product list)
        nlohmann::json answers;     // what the fixture answers, attempt by attempt
        std::size_t oldResponse;    // bytes of a response file already there
        std::uint32_t code;
        std::string content;
        std::size_t attempts;       // requests the fixture sees
    } cases[] = {
        {"document dropped twice", false, {{{"kind", "drop"}}, {{"kind", "drop"}}}, 0, 0xFF02, "", 2},
        {"document truncated twice", false, {{{"kind", "truncated"}, {"bytes", 40}, {"products", 20}},
                                             {{"kind", "truncated"}, {"bytes", 40}, {"products", 20}}}, 0, 0xFF02, "", 2},
        {"image dropped", true, {{{"kind", "drop"}}}, 0, 0xFF02, "", 1},
        {"image truncated", true, {{{"kind", "truncated"}, {"size", 5000}, {"bytes", 100}}}, 0, 0xFF02, "", 1},
        {"image 404", true, {{{"status", 404}, {"body", "not here"}}}, 0, 0xFF02, "", 1},
        {"document 302", false, {{{"status", 302}, {"location", "http://elsewhere.example/x"}, {"body", "moved"}}},
            0, 0xFF16, "", 1},
        {"document 302 over an old answer", false,
            {{{"status", 302}, {"location", "http://elsewhere.example/x"}}}, 20000, 0xFF16, Alphabet(10240), 1},
        {"document 500 page", false, {{{"status", 500}, {"content_type", "text/html"},
                                       {"body", "<html><body>oops</body></html>"}}}, 0, 0xFF03, "", 1},
        {"document over 4 MiB", false, {{{"size", 4 * 1024 * 1024 + 1}}, {{"size", 4 * 1024 * 1024 + 1}}},
            0, 0xFF02, "", 2},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHarness store("CacheSize=100000\n");
        const int tId = 40;
        if (c.oldResponse) {
            PlaceOldResponse(store, tId, c.oldResponse);
        }
        store.fixture.Script(c.image ? "/img/x.png" : "categoryProductList", c.answers);
        ASSERT_EQ(c.image ? store.SendImage(tId, "/img/x.png") : store.SendProductList(tId), E_SUCCESS);
        ASSERT_TRUE(store.WaitFor([&] { return !store.CompletionsOf(tId).empty(); }));
        store.host.RunUntilIdle();
        std::vector<Completion> done = store.CompletionsOf(tId);
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].type, EGOSTRA_INTERFACE_ERROR);
        EXPECT_EQ(done[0].errorCode, c.code);
        EXPECT_EQ(done[0].errContent, c.content);
        EXPECT_EQ(store.fixture.Requests().size(), c.attempts);
        // Nothing of a bad answer stays: no image in the cache, no half file anywhere.
        EXPECT_TRUE(std::filesystem::is_empty(store.HostPath("/Home/Img")));
        EXPECT_TRUE(std::filesystem::is_empty(store.HostPath("/Home/Temp")));
    }
}

TEST(StoreFailures, AnUntrustedCertificateAbortsTheSecureRequest)
{
    StoreHarness store("", /*trustFixture=*/false);
    CGostraReqSpecLogin login;
    login.SetPassword(Kwd::Base::String(L"pw"));
    login.SetTransactionId(5);
    ASSERT_EQ(store.Send(EGOSTRA_INTERFACE_SPEC, login), E_SUCCESS);
    ASSERT_TRUE(store.WaitFor([&] { return !store.CompletionsOf(5).empty(); }));
    store.host.RunUntilIdle();
    std::vector<Completion> done = store.CompletionsOf(5);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].errorCode, 0xFF02u);
    for (const auto& request : store.fixture.Requests()) {  // no request went through
        EXPECT_FALSE(request.contains("document")) << request.dump();
    }
}

TEST(StoreFailures, CancelledRequestsDeliverNothing)
{
    StoreHarness store;
    // One held request keeps the single slot busy, so the second stays queued.
    store.fixture.Script("/img/open.png", {{{"kind", "hold"}}});
    store.OnApp([&] { store.engine->EnableSingleTransactionMode(true); });
    ASSERT_EQ(store.SendImage(1, "/img/open.png"), E_SUCCESS);
    ASSERT_TRUE(store.WaitFor([&] { return store.fixture.InFlight() == 1; }));
    ASSERT_EQ(store.SendImage(2, "/img/queued.png"), E_SUCCESS);
    result openCancel = E_FAILURE, queuedCancel = E_FAILURE, unknownCancel = E_SUCCESS;
    store.OnApp([&] {
        queuedCancel = store.engine->CancelRequest(2);
        openCancel = store.engine->CancelRequest(1);
        unknownCancel = store.engine->CancelRequest(99);
    });
    EXPECT_EQ(queuedCancel, E_SUCCESS);
    EXPECT_EQ(openCancel, E_SUCCESS);
    EXPECT_EQ(unknownCancel, E_FAILURE);
    // The slot is free again: a later request goes through and is the only one heard of.
    ASSERT_EQ(store.SendImage(3, "/img/after.png"), E_SUCCESS);
    ASSERT_TRUE(store.WaitFor([&] { return !store.CompletionsOf(3).empty(); }));
    store.fixture.Release();
    store.host.RunUntilIdle();
    std::vector<Completion> done = store.Completions();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].tId, 3);
    EXPECT_EQ(done[0].type, EGOSTRA_INTERFACE_IMG);
    for (const auto& request : store.fixture.Requests()) {
        EXPECT_NE(request["path"], "/img/queued.png");
    }
}

namespace {

struct Listener : IGostraEngInterfaceCb {
    void RequestComplete(EGostraInterfaceType, CGostraRespBase*) override { ++heard; }
    int heard = 0;
};

}  // namespace

TEST(StoreFailures, SeventeenCallbacksAtMostEachOnce)
{
    StoreHarness store;  // the harness is the first
    std::vector<Listener> listeners(17);
    std::vector<result> appended;
    store.OnApp([&] {
        for (Listener& listener : listeners) {
            appended.push_back(store.engine->AppendInterfaceCb(&listener));
        }
        appended.push_back(store.engine->AppendInterfaceCb(&listeners[3]));  // again
    });
    EXPECT_EQ(std::count(appended.begin(), appended.end(), E_SUCCESS), 16);
    EXPECT_EQ(appended[16], E_FAILURE);  // the 18th
    EXPECT_EQ(appended[17], E_FAILURE);
    ASSERT_EQ(store.SendProductList(8), E_SUCCESS);
    ASSERT_TRUE(store.WaitFor([&] { return !store.CompletionsOf(8).empty(); }));
    store.host.RunUntilIdle();
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(listeners[i].heard, i < 16 ? 1 : 0) << i;
    }
    store.OnApp([&] {
        for (Listener& listener : listeners) {
            store.engine->ReleaseInterfaceCb(&listener);
        }
    });
}

// A callback may leave while it hears a completion (a screen that closes on its answer): the
// callbacks after it still hear that completion once, and one that left hears no more.
TEST(StoreFailures, ACallbackThatLeavesWhileHearingCostsTheOthersNothing)
{
    struct Leaver : IGostraEngInterfaceCb {
        void RequestComplete(EGostraInterfaceType, CGostraRespBase*) override
        {
            ++heard;
            engine->ReleaseInterfaceCb(this);
            engine->ReleaseInterfaceCb(other);  // and takes another with it
        }
        CGostraEngInterface* engine = nullptr;
        IGostraEngInterfaceCb* other = nullptr;
        int heard = 0;
    };
    StoreHarness store;  // the harness is the first
    Leaver leaver;
    Listener taken, after;
    leaver.engine = store.engine;
    leaver.other = &taken;
    store.OnApp([&] {
        store.engine->AppendInterfaceCb(&leaver);
        store.engine->AppendInterfaceCb(&after);
        store.engine->AppendInterfaceCb(&taken);
    });
    ASSERT_EQ(store.SendProductList(8), E_SUCCESS);
    ASSERT_EQ(store.SendProductList(9), E_SUCCESS);
    ASSERT_TRUE(store.WaitFor([&] { return store.Completions().size() == 2; }));
    store.host.RunUntilIdle();
    EXPECT_EQ(leaver.heard, 1);
    EXPECT_EQ(taken.heard, 0);  // released before its turn came
    EXPECT_EQ(after.heard, 2);
    store.OnApp([&] { store.engine->ReleaseInterfaceCb(&after); });
}

TEST(StoreFailures, RequestsOfNoKindAreRefused)
{
    StoreHarness store;
    CGostraReqBase plain;
    EXPECT_EQ(store.Send(EGOSTRA_INTERFACE_ERROR, plain), E_FAILURE);
    EXPECT_EQ(store.Send(static_cast<EGostraInterfaceType>(5), plain), E_FAILURE);
    store.host.RunUntilIdle();
    EXPECT_TRUE(store.Completions().empty());
}
