#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "store_harness.h"

namespace {

std::vector<std::string> PathsSeen(StoreHarness& store)
{
    std::vector<std::string> paths;
    for (const auto& request : store.fixture.Requests()) {
        paths.push_back(request.contains("document") ? request["document"]["transactionId"].get<std::string>()
                                                     : request["path"].get<std::string>());
    }
    return paths;
}

// Real time for the worker's turns: what it would hand over, it has by then.
void LetTheWorkerTurn() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

}  // namespace

TEST(StoreAdmission, AtMostFiveTransactionsAreOpenAndOneInSingleMode)
{
    for (bool single : {false, true}) {
        SCOPED_TRACE(single ? "single" : "normal");
        StoreHarness store;
        if (single) {
            store.OnApp([&] { store.engine->EnableSingleTransactionMode(true); });
        }
        const int limit = single ? 1 : 5;
        for (int i = 1; i <= 8; ++i) {
            std::string path = "/img/" + std::to_string(i) + ".png";
            store.fixture.Script(path, {{{"kind", "hold"}}});
            ASSERT_EQ(store.SendImage(i, path), E_SUCCESS);
        }
        ASSERT_TRUE(store.WaitFor([&] { return store.fixture.InFlight() == limit; }));
        LetTheWorkerTurn();
        EXPECT_EQ(store.fixture.InFlight(), limit);
        store.fixture.Release();
        // Answers released later are held no more: the rest go through as slots free up.
        ASSERT_TRUE(store.WaitFor([&] {
            store.fixture.Release();
            return store.Completions().size() == 8;
        }));
        EXPECT_EQ(store.fixture.MaxConnections(), limit);
        for (const Completion& c : store.Completions()) {
            EXPECT_EQ(c.type, EGOSTRA_INTERFACE_IMG) << c.tId;
        }
    }
}

TEST(StoreAdmission, TheNewestDocumentGoesFirstThenTheNewestImage)
{
    StoreHarness store;
    store.OnApp([&] { store.engine->EnableSingleTransactionMode(true); });
    store.fixture.Script("/img/busy.png", {{{"kind", "hold"}}});
    ASSERT_EQ(store.SendImage(1, "/img/busy.png"), E_SUCCESS);
    ASSERT_TRUE(store.WaitFor([&] { return store.fixture.InFlight() == 1; }));
    // Queued oldest first: image A, document B, image C, document D.
    ASSERT_EQ(store.SendImage(2, "/img/A.png"), E_SUCCESS);
    ASSERT_EQ(store.SendProductList(3), E_SUCCESS);
    ASSERT_EQ(store.SendImage(4, "/img/C.png"), E_SUCCESS);
    ASSERT_EQ(store.SendProductList(5), E_SUCCESS);
    store.fixture.Release();
    ASSERT_TRUE(store.WaitFor([&] { return store.Completions().size() == 5; }));
    EXPECT_EQ(PathsSeen(store), (std::vector<std::string>{"/img/busy.png", "5", "3", "/img/C.png", "/img/A.png"}));
}

TEST(StoreAdmission, SingleModeSendsOpenImagesAgainAndLetsTheDocumentFinish)
{
    StoreHarness store;
    for (const char* path : {"/img/1.png", "/img/2.png", "/img/3.png"}) {
        store.fixture.Script(path, {{{"kind", "hold"}}});
    }
    store.fixture.Script("categoryProductList",
                         {{{"kind", "hold"}, {"then", {{"kind", "document"}, {"products", 2}}}}});
    ASSERT_EQ(store.SendImage(1, "/img/1.png"), E_SUCCESS);
    ASSERT_EQ(store.SendImage(2, "/img/2.png"), E_SUCCESS);
    ASSERT_EQ(store.SendImage(3, "/img/3.png"), E_SUCCESS);
    ASSERT_EQ(store.SendProductList(4), E_SUCCESS);
    ASSERT_TRUE(store.WaitFor([&] { return store.fixture.InFlight() == 4; }));
    int stillOpen = -1;
    store.OnApp([&] {
        store.engine->EnableSingleTransactionMode(true);
        stillOpen = store.engine->HttpConnection()->OpenTransactionCount();
    });
    EXPECT_EQ(stillOpen, 1);  // the document
    store.fixture.Release();
    ASSERT_TRUE(store.WaitFor([&] { return store.Completions().size() == 4; }));
    for (int tId = 1; tId <= 4; ++tId) {
        ASSERT_EQ(store.CompletionsOf(tId).size(), 1u) << tId;
        EXPECT_EQ(store.CompletionsOf(tId)[0].type, tId == 4 ? EGOSTRA_INTERFACE_SPEC : EGOSTRA_INTERFACE_IMG);
    }
    EXPECT_EQ(store.CompletionsOf(4)[0].listSize, 2);
    std::vector<std::string> paths = PathsSeen(store);
    for (const char* path : {"/img/1.png", "/img/2.png", "/img/3.png"}) {
        EXPECT_EQ(std::count(paths.begin(), paths.end(), path), 2) << path;  // closed, then sent again
    }
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "4"), 1);
}

// Ends counted twice must not open a second slot in single mode.
TEST(StoreAdmission, SurplusEndsDoNotAdmitOneMore)
{
    StoreHarness store;
    store.OnApp([&] { store.engine->EnableSingleTransactionMode(true); });
    store.fixture.Script("/img/1.png", {{{"kind", "hold"}}});
    store.fixture.Script("/img/2.png", {{{"kind", "hold"}}});
    ASSERT_EQ(store.SendImage(1, "/img/1.png"), E_SUCCESS);
    ASSERT_TRUE(store.WaitFor([&] { return store.fixture.InFlight() == 1; }));
    int count = -1;
    store.OnApp([&] {
        CGostraNetThread* worker = store.engine->HttpConnection()->Worker();
        worker->DecreaseTransactionCount();  // the one open: 0
        worker->DecreaseTransactionCount();  // a surplus end: stays 0
        count = worker->OpenTransactionCount();
        worker->IncreaseTransactionCount();  // the open one again
    });
    EXPECT_EQ(count, 0);
    ASSERT_EQ(store.SendImage(2, "/img/2.png"), E_SUCCESS);
    LetTheWorkerTurn();
    EXPECT_EQ(store.fixture.InFlight(), 1);
    ASSERT_TRUE(store.WaitFor([&] {
        store.fixture.Release();
        return store.Completions().size() == 2;
    }));
    EXPECT_EQ(store.fixture.MaxConnections(), 1);
}
