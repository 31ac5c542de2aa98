#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "kwd/host/write_faults.h"
#include "store_harness.h"

namespace {

// The completions of `tId` once it has ended, with the fault seam off again.
std::vector<Completion> EndsOf(StoreHarness& store, int tId)
{
    store.WaitFor([&] { return !store.CompletionsOf(tId).empty(); });
    store.host.RunUntilIdle();
    Kwd::Host::WriteFaults::FailAt(0);
    return store.CompletionsOf(tId);
}

}  // namespace

// The promise: an answer counts only when all of it is on the phone. A write that fails at any
// step of a transaction (the request file, a chunk of the answer, its flush, the move into
// place) gives an error or a complete answer, never a partial one, and leaves no partial file.
TEST(StoreWriteFaults, AFailedWriteAtAnyStepNeverCountsAsAnAnswer)
{
    StoreHarness store("DebugMode=1\n");
    const int products = 400;  // an answer of several chunks
    // A clean run first, to count the steps one transaction takes.
    Kwd::Host::WriteFaults::Reset();
    store.fixture.Script("categoryProductList", {{{"kind", "document"}, {"products", products}}});
    ASSERT_EQ(store.SendProductList(1000), E_SUCCESS);
    ASSERT_TRUE(store.WaitFor([&] { return !store.CompletionsOf(1000).empty(); }));
    long steps = Kwd::Host::WriteFaults::Steps();
    ASSERT_GT(steps, 3);

    std::map<int, int> outcomes;
    for (long n = 1; n <= steps; ++n) {
        SCOPED_TRACE("failing write step " + std::to_string(n));
        const int tId = 1000 + static_cast<int>(n);
        // Both attempts get the same answer; the fault hits the first attempt only.
        store.fixture.Script("categoryProductList", {{{"kind", "document"}, {"products", products}},
                                                     {{"kind", "document"}, {"products", products}}});
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(n);
        result sent = store.SendProductList(tId);
        if (IsFailed(sent)) {  // the request file could not be written: refused at once
            store.host.RunUntilIdle();
            EXPECT_TRUE(store.CompletionsOf(tId).empty());
            EXPECT_FALSE(
                std::filesystem::exists(store.HostPath("/Home/Doc") + "/request_" + std::to_string(tId) + ".xml"));
            continue;
        }
        std::vector<Completion> done = EndsOf(store, tId);
        ASSERT_EQ(done.size(), 1u);
        if (done[0].type == EGOSTRA_INTERFACE_SPEC) {
            EXPECT_EQ(done[0].listSize, products);
        } else {
            EXPECT_EQ(done[0].type, EGOSTRA_INTERFACE_ERROR);
            EXPECT_EQ(done[0].errorCode, 0xFF02u);
            EXPECT_FALSE(
                std::filesystem::exists(store.HostPath("/Home/Doc") + "/response_" + std::to_string(tId) + ".xml"));
        }
        ++outcomes[done[0].type];
        EXPECT_TRUE(std::filesystem::is_empty(store.HostPath("/Home/Temp")));
    }
    Kwd::Host::WriteFaults::Reset();
    RecordProperty("steps", static_cast<int>(steps));
    EXPECT_GT(outcomes[EGOSTRA_INTERFACE_SPEC], 0);  // retried after a lost chunk
}

// The same promise for images, which are not retried: a failed write at any step gives 0xFF02
// and leaves the image folder without the image, or the whole image is cached.
TEST(StoreWriteFaults, AFailedWriteAtAnyStepNeverCachesAPartialImage)
{
    StoreHarness store;
    const int size = 300000;  // several chunks
    std::string served(size, '\0');
    for (int i = 0; i < size; ++i) {
        served[i] = static_cast<char>(i % 251);
    }
    Kwd::Host::WriteFaults::Reset();
    store.fixture.Script("/img/clean.png", {{{"size", size}}});
    ASSERT_EQ(store.SendImage(1, "/img/clean.png"), E_SUCCESS);
    ASSERT_TRUE(store.WaitFor([&] { return !store.CompletionsOf(1).empty(); }));
    long steps = Kwd::Host::WriteFaults::Steps();
    ASSERT_GT(steps, 2);

    for (long n = 1; n <= steps; ++n) {
        SCOPED_TRACE("failing write step " + std::to_string(n));
        const int tId = 100 + static_cast<int>(n);
        const std::string path = "/img/fault" + std::to_string(n) + ".png";
        store.fixture.Script(path, {{{"size", size}}});
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(n);
        ASSERT_EQ(store.SendImage(tId, path), E_SUCCESS);
        std::vector<Completion> done = EndsOf(store, tId);
        ASSERT_EQ(done.size(), 1u);
        if (done[0].type == EGOSTRA_INTERFACE_IMG) {
            std::ifstream image(store.HostPath(done[0].path), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
            EXPECT_TRUE(bytes == served) << bytes.size();
        } else {
            EXPECT_EQ(done[0].type, EGOSTRA_INTERFACE_ERROR);
            EXPECT_EQ(done[0].errorCode, 0xFF02u);
        }
        // Only the clean image and whole ones: as many files as image completions.
        int images = 0;
        for (const Completion& c : store.Completions()) {
            images += c.type == EGOSTRA_INTERFACE_IMG;
        }
        int files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(store.HostPath("/Home/Img"))) {
            ++files;
        }
        EXPECT_EQ(files, images);
        EXPECT_TRUE(std::filesystem::is_empty(store.HostPath("/Home/Temp")));
    }
    Kwd::Host::WriteFaults::Reset();
}
